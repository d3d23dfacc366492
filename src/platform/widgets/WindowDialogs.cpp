#include "WindowDialogs.h"

#include "MessageDialog.h"

namespace vellicot {

int WindowDialogs::messageDlg(const QString& text, DialogType type, DialogButtons buttons)
{
    MessageDialog box(MessageDialog::captionFor(type), MessageDialog::iconFor(type), text, buttons);
    return box.exec();
}

void WindowDialogs::showMessage(const QString& text)
{
    MessageDialog box(applicationTitle(), MessageDialog::Icon::None, text, mbOK);
    box.exec();
}

void WindowDialogs::showError(const QString& message)
{
    MessageDialog box(applicationTitle(), MessageDialog::Icon::Stop, errorBoxText(message), mbOK);
    box.exec();
}

}  // namespace vellicot
