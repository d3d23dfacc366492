/*
 * Turns the program's questions and messages into MessageDialog boxes made on the stack; exec()
 * holds the caller in a nested event loop until the box is answered, then returns the answer.
 * Message and error boxes drop that answer, having one button.
 */
#include "WindowDialogs.h"

#include "MessageDialog.h"

#include <QApplication>
#include <QFile>
#include <QFileDialog>

namespace vellicot {

int WindowDialogs::messageDlg(const std::string& text, DialogType type, DialogButtons buttons)
{
    MessageDialog box(MessageDialog::captionFor(type), MessageDialog::iconFor(type), QString::fromStdString(text),
                      buttons);
    return box.exec();
}

int WindowDialogs::ask(const std::string& text, DialogType type, const std::vector<DialogChoice>& choices,
                       int escapeAnswer)
{
    MessageDialog box(MessageDialog::captionFor(type), MessageDialog::iconFor(type), QString::fromStdString(text),
                      choices, escapeAnswer);
    return box.exec();
}

void WindowDialogs::showMessage(const std::string& text)
{
    MessageDialog box(QString::fromStdString(applicationTitle()), MessageDialog::Icon::None,
                      QString::fromStdString(text), mbOK);
    box.exec();
}

void WindowDialogs::showError(const std::string& message)
{
    MessageDialog box(QString::fromStdString(applicationTitle()), MessageDialog::Icon::Stop,
                      QString::fromStdString(errorBoxText(message)), mbOK);
    box.exec();
}

void WindowDialogs::beep()
{
    QApplication::beep();
}

// The path crosses Qt as a QString, so decodeName and encodeName must stay a pair for the name to
// come back in the file system's encoding. A cancelled chooser gives an empty string.
std::string WindowDialogs::chooseFolder(const std::string& title, const std::string& start)
{
    const QString chosen = QFileDialog::getExistingDirectory(QApplication::activeWindow(), QString::fromStdString(title),
                                                             QFile::decodeName(QByteArray::fromStdString(start)));
    return QFile::encodeName(chosen).toStdString();
}

}  // namespace vellicot
