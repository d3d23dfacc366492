/*
 * Holds the dialogs in use and the application title for the whole program; current() falls back
 * to a WindowDialogs of its own while none is installed.
 */
#include "Dialogs.h"

#include "WindowDialogs.h"

namespace vellicot {
namespace {

Dialogs* installed = nullptr;
QString title;

}  // namespace

Dialogs& Dialogs::current()
{
    static WindowDialogs real;
    return installed ? *installed : real;
}

void Dialogs::setCurrent(Dialogs* dialogs)
{
    installed = dialogs;
}

QString applicationTitle()
{
    return title;
}

void setApplicationTitle(const QString& newTitle)
{
    title = newTitle;
}

QString errorBoxText(const QString& message)
{
    // The test compares character codes: a letter or digit lies above "." and gets a full stop,
    // while a closing ")" or "!" lies below it and stays as it is.
    if (!message.isEmpty() && message.back() > QChar(u'.'))
        return message + u'.';
    return message;
}

}  // namespace vellicot
