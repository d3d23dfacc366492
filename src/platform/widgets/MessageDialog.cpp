/*
 * Builds a modal box of icon, text and a row of buttons, and hands the chosen answer to done(),
 * which exec() returns. A set of button flags is first turned into a list of choices by choicesOf,
 * so both constructors end in the same layout code. Three paths give an answer: a button's click,
 * Esc through keyPressEvent, and the close box through reject().
 */
#include "MessageDialog.h"

#include "CentreOnScreen.h"
#include "PushButton.h"
#include "Wording.h"

#include <QApplication>
#include <QCoreApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

#include <array>

namespace vellicot {
namespace {

struct ButtonInfo {
    DialogButton button;
    const char* text;
    ModalResult answer;
};

// Table order is the order on screen, whatever order the flags were combined in: mbCancel | mbYes
// shows はい, then キャンセル. The texts are just marked for translation here; choicesOf looks them up
// when a box is built.
constexpr std::array<ButtonInfo, 10> buttonOrder = {{
    {mbYes, QT_TRANSLATE_NOOP("MessageDialog", "はい(&Y)"), mrYes},
    {mbNo, QT_TRANSLATE_NOOP("MessageDialog", "いいえ(&N)"), mrNo},
    {mbOK, "OK", mrOk},
    {mbCancel, QT_TRANSLATE_NOOP("MessageDialog", "キャンセル"), mrCancel},
    {mbAbort, QT_TRANSLATE_NOOP("MessageDialog", "中止(&A)"), mrAbort},
    {mbRetry, QT_TRANSLATE_NOOP("MessageDialog", "再試行(&R)"), mrRetry},
    {mbIgnore, QT_TRANSLATE_NOOP("MessageDialog", "無視(&I)"), mrIgnore},
    {mbAll, QT_TRANSLATE_NOOP("MessageDialog", "すべて(&A)"), mrAll},
    {mbNoToAll, QT_TRANSLATE_NOOP("MessageDialog", "すべていいえ(&O)"), mrNoToAll},
    {mbYesToAll, QT_TRANSLATE_NOOP("MessageDialog", "すべてはい(&A)"), mrYesToAll},
}};

std::vector<DialogChoice> choicesOf(DialogButtons buttons)
{
    std::vector<DialogChoice> choices;
    for (const ButtonInfo& info : buttonOrder) {
        if (buttons & info.button)
            choices.push_back({translate("MessageDialog", info.text), info.answer});
    }
    return choices;
}

// Yes with No gives mrNo; Abort, Retry and Ignore give mrNone, which keyPressEvent takes as Esc
// doing nothing.
int escapeAnswerFor(DialogButtons buttons)
{
    if (buttons & mbCancel)
        return mrCancel;
    if (buttons & mbNo)
        return mrNo;
    if (buttons & mbOK)
        return mrOk;
    return mrNone;
}

// The default serves Question; None does not get here, as the constructor draws no picture for it.
QStyle::StandardPixmap pixmapFor(MessageDialog::Icon icon)
{
    switch (icon) {
    case MessageDialog::Icon::Warning:
        return QStyle::SP_MessageBoxWarning;
    case MessageDialog::Icon::Stop:
        return QStyle::SP_MessageBoxCritical;
    case MessageDialog::Icon::Information:
        return QStyle::SP_MessageBoxInformation;
    default:
        return QStyle::SP_MessageBoxQuestion;
    }
}

}  // namespace

MessageDialog::MessageDialog(const QString& caption, Icon icon, const QString& text, DialogButtons buttons,
                             QWidget* parent)
    : MessageDialog(caption, icon, text, choicesOf(buttons), escapeAnswerFor(buttons), parent)
{
    // The other constructor has set this to the Esc answer; with Yes and No, Esc still gives mrNo
    // but the close box gives mrCancel.
    closeAnswer_ = mrCancel;
}

MessageDialog::MessageDialog(const QString& caption, Icon icon, const QString& text,
                             const std::vector<DialogChoice>& choices, int escapeAnswer, QWidget* parent)
    : QDialog(parent), icon_(icon), escapeAnswer_(escapeAnswer), closeAnswer_(escapeAnswer), text_(text)
{
    setWindowTitle(caption);
    setModal(true);

    auto* message = new QHBoxLayout;
    if (icon != Icon::None) {
        auto* picture = new QLabel(this);
        picture->setPixmap(style()->standardIcon(pixmapFor(icon)).pixmap(32, 32));
        picture->setAlignment(Qt::AlignTop);
        message->addWidget(picture);
    }
    auto* label = new QLabel(text, this);
    // Without this the label would guess the format, and text with tags in it could be drawn as
    // markup.
    label->setTextFormat(Qt::PlainText);
    message->addWidget(label, 1);

    auto* row = new QHBoxLayout;
    row->addStretch();
    for (const DialogChoice& choice : choices) {
        auto* button = new PushButton(QString::fromStdString(choice.text), this);
        button->setAutoDefault(true);
        // Copied, because the click comes when the list of choices may be gone.
        const int answer = choice.answer;
        connect(button, &QPushButton::clicked, this, [this, answer] { done(answer); });
        row->addWidget(button);
        buttons_.append(button);
    }
    row->addStretch();

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(message);
    layout->addLayout(row);
    // Holds the box at the size its contents ask for, so it cannot be resized.
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

QString MessageDialog::captionFor(DialogType type)
{
    switch (type) {
    case DialogType::Warning:
        return QCoreApplication::translate("MessageDialog", "警告");
    case DialogType::Error:
        return QCoreApplication::translate("MessageDialog", "エラー");
    case DialogType::Information:
        return QCoreApplication::translate("MessageDialog", "情報");
    default:
        return QCoreApplication::translate("MessageDialog", "確認");
    }
}

MessageDialog::Icon MessageDialog::iconFor(DialogType type)
{
    switch (type) {
    case DialogType::Warning:
        return Icon::Warning;
    case DialogType::Error:
        return Icon::Stop;
    case DialogType::Information:
        return Icon::Information;
    default:
        return Icon::Question;
    }
}

QString MessageDialog::text() const
{
    return text_;
}

// QDialog calls this when the box is closed by its frame; its own version would answer 0.
void MessageDialog::reject()
{
    done(closeAnswer_);
}

void MessageDialog::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        if (escapeAnswer_ != mrNone)
            done(escapeAnswer_);
        // Esc ends here even without an answer: QDialog would turn it into reject() and so into
        // closeAnswer_.
        return;
    }
    QDialog::keyPressEvent(event);
}

void MessageDialog::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    centreOnScreen(*this);
    // A box given no choices has nothing to focus.
    if (!buttons_.isEmpty())
        buttons_.front()->setFocus(Qt::OtherFocusReason);
}

}  // namespace vellicot
