/*
 * Shows message boxes and the folder chooser, answers them by key or close box, and checks the
 * answers, texts, icons and focus. Where a test makes the MessageDialog itself, it shows the box
 * without blocking and reads the answer right after the key. The calls of WindowDialogs return
 * only once their dialog is closed, so there the answer is queued beforehand on a zero timer,
 * which fires inside the dialog's own event loop and finds it as the active modal widget.
 */
#include "MessageDialog.h"
#include "WindowDialogs.h"

#include <QApplication>
#include <QFileDialog>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include "TempFolder.h"

#include <gtest/gtest.h>

namespace vellicot {
namespace {

constexpr DialogButtons overwriteButtons = mbYes | mbNo | mbAbort | mbNoToAll | mbYesToAll;
// Neither No, Cancel nor OK is among these, which is why Esc has no answer to give in this box.
constexpr DialogButtons driveButtons = mbAbort | mbRetry;

// The texts keep their "&", so a comparison covers the accelerator letters too.
QStringList buttonTexts(const MessageDialog& box)
{
    QStringList texts;
    for (const QPushButton* button : box.buttons())
        texts << button->text();
    return texts;
}

TEST(MessageDialog, ButtonsStandInTheFixedOrder)
{
    // The flags are combined in another order than the buttons are expected in: the order comes
    // from the dialog, not from the caller.
    const std::pair<DialogButtons, QStringList> cases[] = {
        {mbYesToAll | mbNoToAll | mbAbort | mbNo | mbYes,
         {"はい(&Y)", "いいえ(&N)", "中止(&A)", "すべていいえ(&O)", "すべてはい(&A)"}},
        {mbRetry | mbAbort, {"中止(&A)", "再試行(&R)"}},
        {mbOK, {"OK"}},
        {mbCancel | mbOK | mbIgnore | mbAll, {"OK", "キャンセル", "無視(&I)", "すべて(&A)"}},
    };
    for (const auto& [buttons, texts] : cases) {
        const MessageDialog box("警告", MessageDialog::Icon::Warning, "text", buttons);
        EXPECT_EQ(buttonTexts(box), texts);
    }
}

struct KeyCase {
    const char* what;
    DialogButtons buttons;
    Qt::Key key;
    int answer;  // mrNone: the box stays open
};

TEST(MessageDialog, KeysAnswerAsDesigned)
{
    const KeyCase cases[] = {
        {"Enter on the first button of the overwrite box", overwriteButtons, Qt::Key_Return, mrYes},
        {"Esc in the overwrite box", overwriteButtons, Qt::Key_Escape, mrNo},
        {"Enter in the drive box", driveButtons, Qt::Key_Return, mrAbort},
        {"Space in the drive box", driveButtons, Qt::Key_Space, mrAbort},
        {"Esc in the drive box", driveButtons, Qt::Key_Escape, mrNone},
        {"Esc in a notice", mbOK, Qt::Key_Escape, mrOk},
        {"Esc with Cancel", mbYes | mbNo | mbCancel, Qt::Key_Escape, mrCancel},
        {"Alt+R in the drive box", driveButtons, Qt::Key_R, mrRetry},
        {"Alt+Y in the overwrite box", overwriteButtons, Qt::Key_Y, mrYes},
        {"Alt+O in the overwrite box", overwriteButtons, Qt::Key_O, mrNoToAll},
    };
    for (const KeyCase& c : cases) {
        MessageDialog box("警告", MessageDialog::Icon::Warning, "text", c.buttons);
        // Stays mrNone unless the box finishes, which is how a key that leaves the box open is
        // told from one that answers.
        int answer = mrNone;
        QObject::connect(&box, &QDialog::finished, [&answer](int result) { answer = result; });
        box.show();
        box.activateWindow();
        // Focus and accelerators work only in an active window, so the key must not be sent before
        // this.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&box)) << c.what;
        ASSERT_EQ(box.focusWidget(), box.buttons().front()) << c.what;
        // Letters are sent with Alt, as accelerators, so Key_R becomes Alt+R; Enter, Esc and Space
        // go as they are.
        const bool letter = c.key >= Qt::Key_A && c.key <= Qt::Key_Z;
        QTest::keyClick(box.focusWidget(), c.key, letter ? Qt::AltModifier : Qt::NoModifier);
        // An accelerator presses its button at the moment of the key, as a click does.
        EXPECT_EQ(answer, c.answer) << c.what;
        EXPECT_EQ(box.isVisible(), c.answer == mrNone) << c.what;
    }
}

// Closing answers mrCancel even though none of these boxes has a Cancel button, and even in the
// drive box, where Esc does nothing. In the overwrite box it differs from Esc, which answers mrNo.
TEST(MessageDialog, TheCloseBoxAnswersTwo)
{
    for (DialogButtons buttons : {overwriteButtons, driveButtons, DialogButtons(mbOK)}) {
        MessageDialog box("警告", MessageDialog::Icon::Warning, "text", buttons);
        box.show();
        box.close();
        EXPECT_EQ(box.result(), mrCancel);
    }
}

// A question of the program's own buttons: the focus on the first, Esc and the
// close box answering what it was given.
TEST(MessageDialog, ABoxOfItsOwnButtonsAnswersByThem)
{
    // Each choice pairs a button's text with the answer it gives. The 102 passed to the box below
    // is the answer for Esc and the close box, here the same as that of the second button.
    const std::vector<DialogChoice> choices = {{"両方残す(&K)", 100}, {"コピーしない(&N)", 102}, {"上書きする(&R)", 103}};
    const struct {
        const char* what;
        Qt::Key key;  // 0: the close box
        int answer;
    } cases[] = {
        {"Enter", Qt::Key_Return, 100}, {"Esc", Qt::Key_Escape, 102}, {"Alt+R", Qt::Key_R, 103}, {"close box", Qt::Key(0), 102},
    };
    for (const auto& c : cases) {
        MessageDialog box("警告", MessageDialog::Icon::Warning, "text", choices, 102);
        EXPECT_EQ(buttonTexts(box), (QStringList{"両方残す(&K)", "コピーしない(&N)", "上書きする(&R)"}));
        box.show();
        box.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&box)) << c.what;
        ASSERT_EQ(box.focusWidget(), box.buttons().front()) << c.what;
        // Key 0 is the table's mark for the close box and is never sent as a key.
        if (c.key == Qt::Key(0))
            box.close();
        else
            QTest::keyClick(box.focusWidget(), c.key, c.key == Qt::Key_R ? Qt::AltModifier : Qt::NoModifier);
        EXPECT_EQ(box.result(), c.answer) << c.what;
        EXPECT_FALSE(box.isVisible()) << c.what;
    }
}

TEST(MessageDialog, RealBoxesShowCaptionTextAndButtons)
{
    // What the box showed, copied while it was open, since it can no longer be asked once the call
    // that opened it has returned.
    struct Seen {
        QString caption, text;
        QStringList buttons;
        MessageDialog::Icon icon = MessageDialog::Icon::None;
    } seen;
    // Must be called before each dialog: the timer fires once, and without it the call would wait
    // for an answer for ever.
    auto answerWithEsc = [&seen] {
        QTimer::singleShot(0, [&seen] {
            auto* box = qobject_cast<MessageDialog*>(QApplication::activeModalWidget());
            ASSERT_NE(box, nullptr);
            // Read before Esc is sent, because Esc closes the box.
            seen = {box->windowTitle(), box->text(), buttonTexts(*box), box->icon()};
            QTest::keyClick(box, Qt::Key_Escape);
        });
    };
    WindowDialogs dialogs;

    answerWithEsc();
    EXPECT_EQ(dialogs.messageDlg("メディア\n再試行", DialogType::Warning, overwriteButtons), mrNo);
    EXPECT_EQ(seen.caption, "警告");
    EXPECT_EQ(seen.text, "メディア\n再試行");
    EXPECT_EQ(seen.icon, MessageDialog::Icon::Warning);

    answerWithEsc();
    dialogs.showMessage("フォルダが作成できません");
    EXPECT_EQ(seen.caption, "Vellicot ver.0.11");
    EXPECT_EQ(seen.buttons, QStringList{"OK"});
    EXPECT_EQ(seen.icon, MessageDialog::Icon::None);

    answerWithEsc();
    dialogs.showError("ファイルが見つかりません");
    EXPECT_EQ(seen.caption, "Vellicot ver.0.11");
    // showError adds a full stop to the text it is given; showMessage and messageDlg are not
    // expected to.
    EXPECT_EQ(seen.text, "ファイルが見つかりません.");
    EXPECT_EQ(seen.buttons, QStringList{"OK"});
    EXPECT_EQ(seen.icon, MessageDialog::Icon::Stop);
}

// The folder chooser, answered by the keyboard: a folder pasted, then Enter, gives
// that folder, Esc gives none.
TEST(WindowDialogs, TheFolderChooserGivesTheFolderTypedOrNoneAtEsc)
{
    const test::TempFolder home;
    const std::string japanese = home.makeFolder("バックアップ 2026");
    WindowDialogs dialogs;
    // Queues the answer to the next chooser: a path to paste, or an empty string for Esc. The path
    // is captured by value because the timer runs after this function has returned.
    const auto answer = [](const std::string& typed) {
        QTimer::singleShot(0, [typed] {
            auto* chooser = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
            ASSERT_NE(chooser, nullptr);
            EXPECT_EQ(chooser->windowTitle(), "バックアップ先のフォルダ");
            if (typed.empty()) {
                QTest::keyClick(chooser, Qt::Key_Escape);
                return;
            }
            // The object name of the name field in Qt's own file dialog; a native dialog would
            // have no such child.
            auto* name = chooser->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
            ASSERT_NE(name, nullptr);
            // Pasted (key presses cannot spell a name out of ASCII): Enter opens the
            // folder, and Enter again chooses the folder open.
            name->setText(QFile::decodeName(QByteArray::fromStdString(typed)));
            QTest::keyClick(name, Qt::Key_Return);
            // The second Enter waits for another turn of the event loop, so that the first has
            // been dealt with. The QPointer turns null if the first Enter has already closed the
            // chooser and its field is gone.
            QTimer::singleShot(0, [name = QPointer<QLineEdit>(name)] {
                if (name)
                    QTest::keyClick(name, Qt::Key_Return);
            });
        });
    };
    answer(japanese);
    EXPECT_EQ(dialogs.chooseFolder("バックアップ先のフォルダ", home.path()), japanese);
    // Nothing typed means Esc, and a chooser left that way gives an empty path and not the folder
    // it started in.
    answer({});
    EXPECT_EQ(dialogs.chooseFolder("バックアップ先のフォルダ", home.path()), "");
}

}  // namespace
}  // namespace vellicot
