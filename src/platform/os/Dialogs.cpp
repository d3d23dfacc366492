#include "Dialogs.h"

#include <stdexcept>

namespace vellicot {
namespace {

Dialogs* installed = nullptr;
std::string title;

}  // namespace

Dialogs& Dialogs::current()
{
    if (!installed)
        throw std::logic_error("no dialogs are installed");
    return *installed;
}

void Dialogs::setCurrent(Dialogs* dialogs)
{
    installed = dialogs;
}

const std::string& applicationTitle()
{
    return title;
}

void setApplicationTitle(const std::string& newTitle)
{
    title = newTitle;
}

std::string errorBoxText(const std::string& message)
{
    // The last byte of a UTF-8 character beyond ASCII is above "." too.
    if (!message.empty() && static_cast<unsigned char>(message.back()) > '.')
        return message + '.';
    return message;
}

}  // namespace vellicot
