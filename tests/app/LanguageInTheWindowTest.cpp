/*
 * Checks the texts a user meets in the window (labels, buttons, hints, accessible names, dialog
 * buttons, the edit box's menu, run results) against a Japanese and an English wording. Each
 * expectation passes both wordings to inLanguage(), which picks one by the environment, so one run
 * of the program covers one language. The tests open a real form through FormFixture, in places
 * run a copy between temporary folders, and then read the controls directly. The last test runs in
 * English only and measures whether texts fit their controls and stay clear of their neighbours.
 */
#include "AutoSizeLabel.h"
#include "ClickableImage.h"
#include "CurrentLocale.h"
#include "DirectoryListBox.h"
#include "FileListBox.h"
#include "FilterComboBox.h"
#include "FormFixture.h"
#include "MessageDialog.h"
#include "ScriptedDialogs.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QStyle>

#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <sys/stat.h>

// A failure shows the texts.
void PrintTo(const QString& text, std::ostream* out)
{
    *out << '"' << text.toStdString() << '"';
}

// The window as the program shows it in the language of the test's environment,
// which EXPECTED_LANGUAGE names ("ja" or "en"): ctest runs these tests under each
// desktop language of the table in CMakeLists.txt.
namespace vellicot {
namespace {

// Only the exact value "en" selects English. Any other value, and an unset variable too, makes the
// tests expect Japanese.
bool english()
{
    return qEnvironmentVariable("EXPECTED_LANGUAGE") == QLatin1String("en");
}

// Japanese comes first and English second, the same order as in the tables below. Both are decoded
// as UTF-8, so this source has to stay in that encoding.
QString inLanguage(const char* japanese, const char* inEnglish)
{
    return QString::fromUtf8(english() ? inEnglish : japanese);
}

class LanguageInTheWindowTest : public FormFixture {
protected:
    // Runs before each test body, so the default locale values are set before a form or dialog is
    // built there.
    LanguageInTheWindowTest() { CurrentLocale::set(LocaleValues::defaults()); }

    // The instance is reached through a static accessor rather than made per test, so a test that
    // counts dialogs calls reset() first.
    test::ScriptedDialogs& dialogs = test::ScriptedDialogs::instance();
};

// Push buttons and check boxes both come through QAbstractButton, with the "&" of their shortcut
// still in the text. Other widgets give an empty string, which the width test takes as nothing to
// measure.
QString textOf(const QWidget* control)
{
    if (const auto* label = qobject_cast<const QLabel*>(control))
        return label->text();
    if (const auto* button = qobject_cast<const QAbstractButton*>(control))
        return button->text();
    return {};
}

QStringList entriesOf(const QComboBox& box)
{
    QStringList entries;
    for (int i = 0; i < box.count(); ++i)
        entries << box.itemText(i);
    return entries;
}

TEST_F(LanguageInTheWindowTest, EveryControlsTextHintAndNameIsInTheLanguage)
{
    const auto form = open();
    struct InBoth {
        const QWidget* control;
        const char* japanese;
        const char* english;
    };
    // The "&" is compared as well, so a moved shortcut fails the test. Each shortcut letter is the
    // same in both languages: "取り出す(&J)" and "E&ject" both answer to Alt+J.
    const InBoth texts[] = {
        {form->Label1, "メモリカードフォルダ", "Card folder"},
        {form->Label3, "コピー先フォルダ", "Destination"},
        {form->Label4, "フォルダ書式：", "Pattern:"},
        {form->Button1, ">> コピー(&C)", ">> &Copy"},
        {form->Button2, "終了(&Q)", "&Quit"},
        {form->Button3, "選ぶ(&F)...", "&Folder..."},
        {form->Button4, "カードを消去(&E)...", "&Erase card..."},
        {form->Button5, "取り出す(&J)", "E&ject"},
        {form->CheckBox1, "全てコピーする", "Copy all"},
        {form->CheckBox2, "Preview", "Preview"},
        {form->CheckBox3, "撮影日ごと", "By day"},
        {form->CheckBox4, "バックアップ(&B)", "&Backup"},
    };
    for (const auto& row : texts)
        EXPECT_EQ(textOf(row.control), inLanguage(row.japanese, row.english)) << row.japanese;
    // CheckBox3, Button5 and Button3 are in both tables because their accessible names say more
    // than their short captions: "By day" is announced as "One folder per shooting day".
    const InBoth names[] = {
        {form->DirectoryListBox2, "カードのフォルダ", "Card folders"},
        {form->FileListBox1, "ファイル一覧", "Files"},
        {form->ProgressBar1, "コピーの進み具合", "Copy progress"},
        {form->CheckBox3, "撮影日ごとのフォルダに分ける", "One folder per shooting day"},
        {form->Button5, "カードを取り出す", "Eject the card"},
        {form->Button3, "バックアップ先のフォルダを選ぶ", "Choose the backup folder"},
    };
    for (const auto& row : names)
        EXPECT_EQ(row.control->accessibleName(), inLanguage(row.japanese, row.english)) << row.japanese;
    EXPECT_EQ(form->Image3->toolTip(), inLanguage("リスト更新", "Refresh the list"));
    EXPECT_EQ(form->Button5->toolTip(), inLanguage("カードをシステムから外して、抜いても大丈夫な状態にします",
                                                   "Takes the card off the system so that it can be pulled out safely"));
    // Joining the entries checks their number and order along with their wording.
    EXPECT_EQ(entriesOf(*form->FilterComboBox1).join(u'|'),
              inLanguage("JPEGファイル(*.jpg)|すべてのファイル (*.*)|写真と動画",
                         "JPEG files (*.jpg)|All files (*.*)|Photos and videos"));
    // Only the start is compared here and for Edit1, which leaves the part after the prefix open.
    EXPECT_TRUE(form->Label2->text().startsWith(inLanguage("ディスク空き：", "Free: "))) << form->Label2->text().toStdString();
    EXPECT_TRUE(form->Edit1->toolTip().startsWith(inLanguage("実例：", "Example: ")));
}

// A question's caption and buttons, and the toolkit's own menu of the pattern box.
TEST_F(LanguageInTheWindowTest, AQuestionsButtonsAndTheToolkitsMenuAreInTheLanguage)
{
    // The dialog is built but never shown, so nothing waits for an answer. The flags are combined
    // with "|", which carries no order; the joined string below pins the order in which the dialog
    // lists its buttons.
    const MessageDialog box(MessageDialog::captionFor(DialogType::Warning), MessageDialog::Icon::Warning,
                            QStringLiteral("?"), mbYes | mbNo | mbAbort | mbNoToAll | mbYesToAll);
    QStringList buttons;
    for (const QPushButton* button : box.buttons())
        buttons << button->text();
    EXPECT_EQ(box.windowTitle(), inLanguage("警告", "Warning"));
    EXPECT_EQ(buttons.join(u'|'), inLanguage("はい(&Y)|いいえ(&N)|中止(&A)|すべていいえ(&O)|すべてはい(&A)",
                                             "&Yes|&No|&Abort|N&o to All|Yes to &All"));

    const auto form = open();
    // A tab parts each entry's text from its shortcut. Separators are left out by menuTexts(), so
    // they do not appear as empty entries.
    EXPECT_EQ(menuTexts(*form->Edit1),
              inLanguage("元に戻す(&U)\tCtrl+Z|やり直す(&R)\tCtrl+Y|切り取り(&T)\tCtrl+X|"
                         "コピー(&C)\tCtrl+C|貼り付け(&P)\tCtrl+V|削除|すべてを選択\tCtrl+A",
                         "&Undo\tCtrl+Z|&Redo\tCtrl+Y|Cu&t\tCtrl+X|&Copy\tCtrl+C|&Paste\tCtrl+V|Delete|Select All\tCtrl+A"));
}

TEST_F(LanguageInTheWindowTest, ARunsResultAndANoticeAreInTheLanguage)
{
    const test::TempFolder card;
    const test::TempFolder disk;
    // Two JPEGs and one CR2 give the numbers expected below: 2 copied, and 1 not JPEG that is
    // counted but not copied.
    card.write("DCIM/IMG_0001.JPG", test::photo('a', 1000));
    card.write("DCIM/IMG_0002.JPG", test::photo('b', 1000));
    card.write("DCIM/IMG_0003.CR2", test::photo('c', 1000));
    const test::TempFolder backup;
    // "/" binds tighter than "+", so card / "DCIM" is a whole path before it is joined. Backup=1
    // brings the words about both disks, and Verify=0 the words that the copies were not read
    // back.
    const auto form = open("[PATH]\nSaveFolder=" + disk.path() + "\nLoadFolder=" + card / "DCIM" +
                           "\nBackupFolder=" + backup.path() + "\n[Settings]\nBackup=1\nVerify=0\n");
    // There is no settle() after this, so the result has to be in Label5 by the time click()
    // returns.
    form->Button1->click();
    EXPECT_EQ(form->Label5->text(),
              inLanguage("2個コピーしました。両方のディスクにある写真 2個。コピーは読み返して確認していません。　JPEG以外 1個",
                         "2 copied. 2 photos on both disks. The copies were not read back. · 1 not JPEG"));
    EXPECT_EQ(form->Label5->toolTip(),
              inLanguage("JPEG以外の写真・動画が 1 個あります（種類「写真と動画」で表示）",
                         "1 photo or video is not a JPEG (shown with “Photos and videos”)"));
    EXPECT_TRUE(form->Label6->text().startsWith(inLanguage("バックアップ：", "Backup: ")));
    form->close();

    // A settings file that is a folder is told as the window opens.
    const test::TempFolder other;
    // The folder takes the very name of the settings file, so the path exists but cannot be read
    // as a file.
    ASSERT_EQ(::mkdir((other / "vellicot.ini").c_str(), 0755), 0);
    // Forgets dialogs recorded earlier, so the count of one below belongs to the constructor that
    // follows.
    dialogs.reset();
    // Built directly because open() uses the fixture's own program folder, while this window must
    // start in the folder prepared above.
    TForm1 told(system.services(), desktop.services(), AppFolders{other.path(), other / "config"}, {});
    ASSERT_EQ(dialogs.shown().size(), 1u);
    EXPECT_EQ(QString::fromStdString(dialogs.shown()[0].text),
              (english() ? QStringLiteral("%1 cannot be read as a settings file.\nThe program starts with the default settings.")
                         : QStringLiteral("%1 は設定ファイルとして読めません。\n既定の設定で始めます。"))
                  .arg(QString::fromStdString(other / "vellicot.ini")));
}

// Where a text is wider than its control, the control's hint holds all of it.
TEST_F(LanguageInTheWindowTest, NoEnglishTextIsWiderThanItsControl)
{
    if (!english())
        GTEST_SKIP() << "the Japanese window keeps its design";
    const test::TempFolder card;
    const test::TempFolder disk;
    const test::TempFolder backup;
    card.write("DCIM/IMG_0001.JPG", test::photo('a', 1000));
    card.write("DCIM/IMG_0002.CR2", test::photo('b', 1000));
    const auto form = open("[PATH]\nLoadFolder=" + card / "DCIM" + "\nSaveFolder=" + disk.path() +
                           "\nBackupFolder=" + backup.path() + "\n[Settings]\nBackup=1\n");
    // The window is shown first because isVisible() is false for the children of a hidden window,
    // and the loop would then skip them all.
    form->show();
    form->Button1->click();
    // An empty label is skipped by the loop, so without these two checks the run's result texts
    // could go unmeasured.
    ASSERT_FALSE(form->Label5->text().isEmpty());
    ASSERT_FALSE(form->Label6->text().isEmpty());
    int measured = 0;
    for (const QWidget* control : form->findChildren<QWidget*>()) {
        if (!control->isVisible())
            continue;
        QString text = textOf(control);
        // The shortcut mark is not drawn as a character, so it must not add to the width: "E&ject"
        // is measured as "Eject". The hint is searched for this stripped text too.
        text.remove(QLatin1Char('&'));
        if (text.isEmpty())
            continue;
        // Starts from the bare text. A check box adds its indicator and the gap beside it, a push
        // button a margin on both sides, and a label nothing.
        int needed = control->fontMetrics().horizontalAdvance(text);
        const QStyle* style = control->style();
        if (qobject_cast<const QCheckBox*>(control))
            needed += style->pixelMetric(QStyle::PM_IndicatorWidth) + style->pixelMetric(QStyle::PM_CheckBoxLabelSpacing);
        else if (qobject_cast<const QPushButton*>(control))
            needed += 2 * style->pixelMetric(QStyle::PM_ButtonMargin);
        ++measured;
        // A label that grows with its text must not write over its neighbours.
        const QRect written(control->pos(), QSize(std::min(needed, control->width()), control->height()));
        // Geometry is relative to the parent, so only direct children of the form are compared
        // with one another. A text needing 80 px in a 200 px label claims 80, and one needing 250
        // claims 200.
        for (const QWidget* other : form->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
            // Compares the exact class, since QLabel derives from QFrame: a qobject_cast would
            // exempt the labels as well. Plain frames may lie around or under other controls.
            const bool bevel = other->metaObject() == &QFrame::staticMetaObject;
            if (other != control && other->isVisible() && !bevel && control->parentWidget() == form.get()) {
                EXPECT_FALSE(written.intersects(other->geometry()))
                    << text.toStdString() << " over a " << other->metaObject()->className();
            }
        }
        // A text exactly as wide as its control still fits and needs no hint.
        if (needed > control->width()) {
            EXPECT_TRUE(control->toolTip().contains(text))
                << text.toStdString() << ": " << needed << " px in " << control->width();
        }
    }
    // Keeps the test from passing because the loop skipped nearly everything.
    EXPECT_GE(measured, 12);
}

}  // namespace
}  // namespace vellicot
