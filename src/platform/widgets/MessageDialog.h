#pragma once

#include "Dialogs.h"

#include <QDialog>
#include <QList>

class QPushButton;

namespace vellicot {

// A modal box with a fixed button order (Yes, No, OK, Cancel, Abort, Retry,
// Ignore, All, No to all, Yes to all), focus on the leftmost button, Esc answering
// Cancel, else No, else OK, else nothing, and the close box answering mrCancel.
class MessageDialog : public QDialog {
    Q_OBJECT

public:
    enum class Icon { None, Warning, Stop, Information, Question };

    MessageDialog(const QString& caption, Icon icon, const QString& text, DialogButtons buttons,
                  QWidget* parent = nullptr);
    // A box of the program's own buttons, left to right; Esc and the close box
    // answer escapeAnswer.
    MessageDialog(const QString& caption, Icon icon, const QString& text, const std::vector<DialogChoice>& choices,
                  int escapeAnswer, QWidget* parent = nullptr);

    static QString captionFor(DialogType type);
    static Icon iconFor(DialogType type);

    // The buttons from left to right.
    const QList<QPushButton*>& buttons() const { return buttons_; }
    QString text() const;
    Icon icon() const { return icon_; }

    void reject() override;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    QList<QPushButton*> buttons_;
    Icon icon_;
    int escapeAnswer_ = mrNone;
    int closeAnswer_ = mrCancel;
    QString text_;
};

}  // namespace vellicot
