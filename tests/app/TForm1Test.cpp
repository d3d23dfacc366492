/*
 * Opens the real main window and checks what a user meets in it: layout, texts, keys, tab order,
 * sharpness of pictures, folders and settings restored at start, and what closing writes back. The
 * usual path is one text: a settings file is handed to open, the form reads it, the test acts on
 * the form's public controls, FormDestroy writes vellicot.ini, and the test reads that file again.
 * FormDestroy has to run before the file is read. The current directory, the locale values and the
 * scripted dialogs are shared by the whole process, so several tests put them back before the next
 * form opens.
 */
#include "Application.h"
#include "AutoSizeLabel.h"
#include "ClickableImage.h"
#include "Clock.h"
#include "CurrentLocale.h"
#include "DirectoryListBox.h"
#include "DriveComboBox.h"
#include "FileListBox.h"
#include "FilterComboBox.h"
#include "Paths.h"
#include "PhotoKinds.h"
#include "ScriptedDialogs.h"
#include "SharpPicture.h"
#include "TForm1.h"
#include "FormFixture.h"
#include "PreviewBox.h"

#include <QCheckBox>
#include <QFontInfo>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QSignalSpy>
#include <QTest>
#include <QTextDocument>
#include <QToolTip>

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <link.h>
#include <memory>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

namespace vellicot {
namespace {

using TForm1Test = FormFixture;

// Finds a control's text by trying one widget kind after another; qobject_cast gives null where
// the kind does not match, and none of the four kinds derives from another, so their order is
// free. A control of no listed kind, such as a tree or the progress bar, yields a null QString,
// which compares equal to the "" in the layout table.
QString textOf(const QWidget* control)
{
    if (const auto* label = qobject_cast<const QLabel*>(control))
        return label->text();
    // QAbstractButton is the common base of push buttons and check boxes. The text keeps the
    // ampersand that marks the shortcut letter, which is why the table spells "終了(&Q)".
    if (const auto* button = qobject_cast<const QAbstractButton*>(control))
        return button->text();
    if (const auto* edit = qobject_cast<const QLineEdit*>(control))
        return edit->text();
    if (const auto* combo = qobject_cast<const QComboBox*>(control))
        return combo->currentText();
    return {};
}

TEST_F(TForm1Test, EveryControlStandsWhereDesignedWithItsTexts)
{
    // With no settings given, the window shows its built-in defaults, such as the pattern
    // yyyymmdd-hhnnss and the preview switched on.
    const auto form = open();
    // An optional without a value skips the comparison, while "" is compared and demands an empty
    // text or hint. A new row whose content depends on the machine or the time needs std::nullopt.
    struct Row {
        const QWidget* control;
        const char* name;
        QRect bounds;
        std::optional<QString> text;  // none for the drive boxes, which show this machine's volumes
        std::optional<QString> hint;  // none for Edit1, whose hint shows the time now, and the drive
                                      // boxes, whose hints show their mount points
    };
    // Bounds are x, y, width and height relative to the parent. The numbers depend on one another:
    // Button3 begins at 446 and is 83 wide, so it ends at 529, the window's full width, and
    // Button4 ends at 261 + 21 = 282, inside the height of 285.
    const Row rows[] = {
        {form->Label1, "Label1", {72, 16, 135, 15}, "メモリカードフォルダ", ""},
        {form->Label3, "Label3", {392, 16, 115, 15}, "コピー先フォルダ", ""},
        {form->Label4, "Label4", {344, 226, 73, 12}, "フォルダ書式：", ""},
        {form->Image1, "Image1", {26, 5, 33, 33}, "", ""},
        {form->Bevel1, "Bevel1", {345, 203, 184, 17}, "", ""},
        {form->Image2, "Image2", {344, 8, 33, 33}, "", ""},
        {form->Image3, "Image3", {120, 40, 16, 16}, "", "リスト更新"},
        {form->Image4, "Image4", {259, 45, 75, 60}, "", "画像プレビュー"},
        {form->Bevel2, "Bevel2", {254, 40, 86, 70}, "", ""},
        {form->DriveComboBox1, "DriveComboBox1", {344, 40, 185, 18}, std::nullopt, std::nullopt},
        {form->DirectoryListBox1, "DirectoryListBox1", {344, 56, 185, 145}, "", ""},
        {form->DriveComboBox2, "DriveComboBox2", {0, 40, 121, 18}, std::nullopt, std::nullopt},
        {form->Button1, "Button1", {256, 144, 81, 25}, ">> コピー(&C)", ""},
        {form->Button2, "Button2", {256, 176, 81, 25}, "終了(&Q)", ""},
        {form->Edit1, "Edit1", {416, 221, 112, 20}, "yyyymmdd-hhnnss", std::nullopt},
        {form->DirectoryListBox2, "DirectoryListBox2", {0, 56, 137, 145}, "", ""},
        {form->FileListBox1, "FileListBox1", {136, 40, 113, 161}, "", "部分コピー時に選択（複数選択可）"},
        {form->FilterComboBox1, "FilterComboBox1", {0, 202, 137, 20}, "JPEGファイル(*.jpg)", ""},
        {form->ProgressBar1, "ProgressBar1", {0, 243, 529, 16}, "", ""},
        {form->CheckBox1, "CheckBox1", {144, 205, 97, 17}, "全てコピーする", ""},
        {form->CheckBox2, "CheckBox2", {264, 112, 65, 17}, "Preview", ""},
        // The backup row, below the rest.
        {form->Button4, "Button4", {2, 261, 104, 21}, "カードを消去(&E)...",
         "検証済みのコピーがある写真を、コピーを読み直して確かめてからカードから消去します"},
        {form->Label6, "Label6", {110, 266, 228, 12}, "", ""},
        {form->CheckBox4, "CheckBox4", {344, 263, 100, 17}, "バックアップ(&B)", "バックアップ先：（未選択）"},
        {form->Button3, "Button3", {446, 261, 83, 21}, "選ぶ(&F)...",
         "バックアップ先のフォルダを選びます。いま：（未選択）"},
    };
    // The EXPECT checks go on after a failure, so one run reports all the controls that moved, by
    // name.
    for (const Row& row : rows) {
        EXPECT_EQ(row.control->geometry(), row.bounds) << row.name;
        if (row.text) {
            EXPECT_EQ(textOf(row.control), *row.text) << row.name;
        }
        if (row.hint) {
            EXPECT_EQ(row.control->toolTip(), *row.hint) << row.name;
        }
    }
    EXPECT_TRUE(form->Edit1->toolTip().startsWith("実例："));
    EXPECT_EQ(form->windowTitle(), "Vellicot ver.0.11");
    // Equal minimum and maximum sizes keep the user from resizing the window, so the fixed
    // positions above hold.
    EXPECT_EQ(form->minimumSize(), QSize(529, 285));
    EXPECT_EQ(form->maximumSize(), QSize(529, 285));
    EXPECT_FALSE(form->CheckBox4->isChecked());
    EXPECT_TRUE(form->Button1->isDefault());
    EXPECT_TRUE(form->CheckBox1->isChecked());
    EXPECT_TRUE(form->CheckBox2->isChecked());
    EXPECT_EQ(form->ProgressBar1->minimum(), 0);
    EXPECT_EQ(form->ProgressBar1->maximum(), 100);
    // The mask belongs to the filter box's first entry. The order of the entries counts beyond the
    // display, because the settings file stores the index: FilterIndex=2 means the photos and
    // videos entry.
    EXPECT_EQ(form->FileListBox1->Mask(), "*.jpg");
    EXPECT_EQ(form->FilterComboBox1->count(), 3);
    EXPECT_EQ(form->FilterComboBox1->itemText(1), "すべてのファイル (*.*)");
    EXPECT_EQ(form->FilterComboBox1->itemText(2), "写真と動画");
    EXPECT_EQ(form->Label5->text(), "");
    EXPECT_EQ(form->Label2->geometry(), QRect(348, 206, 180, 12));
    // The amount of free space differs between machines, so only the fixed text around the number
    // is compared.
    EXPECT_TRUE(form->Label2->text().startsWith("ディスク空き：") && form->Label2->text().endsWith(" KB."));
    EXPECT_EQ(form->Label5->pos(), QPoint(2, 227));
    EXPECT_FALSE(form->Image1->pixmap().isNull());
    EXPECT_EQ(form->Image4->picture(), nullptr);
}

// At the designed row height of 12 pixels, every character of a name shows: the
// underscore of a camera's file name puts ink below the digits' baseline. Run on
// the X server too, whose fonts are drawn otherwise.
TEST_F(TForm1Test, EveryCharacterOfAFileNameShows)
{
    const test::TempFolder card;
    // The two names differ in a single character, underscore against blank, so a difference in
    // where their ink ends can only come from the underscore.
    for (const char* name : {"IMG_0001.JPG", "IMG 0001.JPG"})
        card.write(name, "x");
    const auto form = open("[PATH]\nLoadFolder=" + card.path() + "\n");
    ASSERT_EQ(form->FileListBox1->count(), 2);
    showActive(*form);
    const QImage picture = form->FileListBox1->viewport()->grab().toImage();
    // Returns how far below the top of its row a name's lowest dark pixel lies, from 0 to 11 in a
    // row 12 pixels high, or -1 if the row has no dark pixel. Rows are scanned downwards, so the
    // last assignment is the lowest one.
    const auto lowestInk = [&form, &picture](const char* name) {
        const auto items = form->FileListBox1->findItems(QString::fromUtf8(name), Qt::MatchExactly);
        const QRect row = form->FileListBox1->visualItemRect(items.value(0));
        EXPECT_EQ(row.height(), 12) << name;
        int lowest = -1;
        for (int y = row.top(); y <= row.bottom(); ++y) {
            for (int x = row.left(); x <= row.right(); ++x) {
                if (picture.pixelColor(x, y).lightness() < 128)
                    lowest = y - row.top();
            }
        }
        return lowest;
    };
    // Were the underscore clipped, both names would end at the bottom of the digits and give equal
    // numbers. The comparison therefore has to be strictly greater.
    EXPECT_GT(lowestInk("IMG_0001.JPG"), lowestInk("IMG 0001.JPG")) << "the underscore does not show";
}

TEST_F(TForm1Test, TextIsSetInAJapaneseGothicFace)
{
    const auto form = open();
    EXPECT_EQ(form->font().pixelSize(), 12);
    // QFontInfo tells the face the system really chose, whereas font().family() would only repeat
    // the one asked for. Two name patterns are accepted because the installed Japanese font
    // differs between machines.
    const QString family = QFontInfo(form->font()).family();
    EXPECT_TRUE(family.contains("Gothic") || family.contains("CJK JP")) << family.toStdString();
    EXPECT_TRUE(form->Label1->font().bold());
    EXPECT_EQ(form->Label1->font().pixelSize(), 15);
}

TEST_F(TForm1Test, TabVisitsTheControlsInDesignOrder)
{
    const auto form = open();
    // The list ends with the control it starts from, so the last step also proves that the chain
    // closes into a circle. Its 17 entries give 16 checked stops.
    const QWidget* expected[] = {form->DriveComboBox1,    form->DirectoryListBox1, form->DriveComboBox2,
                                 form->Button1,           form->Button2,           form->CheckBox3,
                                 form->Edit1,             form->CheckBox4,         form->Button3,
                                 form->DirectoryListBox2, form->FileListBox1,      form->FilterComboBox1,
                                 form->Button4,           form->Button5,           form->CheckBox1,
                                 form->CheckBox2,         form->DriveComboBox1};
    QWidget* at = form->DriveComboBox1;
    for (size_t i = 1; i < std::size(expected); ++i) {
        // The focus chain also holds the window itself and widgets that Tab passes over, so the
        // loop walks on until the policy contains the TabFocus bit. Only the policy is looked at:
        // a disabled or hidden control still counts as a stop here.
        do
            at = at->nextInFocusChain();
        while (!(at->focusPolicy() & Qt::TabFocus) || at == form.get());
        EXPECT_EQ(at, expected[i]) << "stop " << i;
    }
}

TEST_F(TForm1Test, EnterPressesTheCopyButtonUnlessAnotherButtonHasFocus)
{
    const auto form = open();
    showActive(*form);
    QSignalSpy copies(form->Button1, &QPushButton::clicked);
    // Five controls without a button's own Enter handling each pass the key on to the copy button;
    // the keypad's Enter below makes the sixth click.
    for (QWidget* control : std::initializer_list<QWidget*>{form->Edit1, form->FileListBox1, form->DirectoryListBox1,
                                                            form->CheckBox1, form->FilterComboBox1})
        QTest::keyClick(control, Qt::Key_Return);
    QTest::keyClick(form->Edit1, Qt::Key_Enter, Qt::KeypadModifier);
    EXPECT_EQ(copies.count(), 6);
    QTest::keyClick(form->Edit1, Qt::Key_Return, Qt::ShiftModifier);
    QTest::keyClick(form->Edit1, Qt::Key_Return, Qt::ControlModifier);
    EXPECT_EQ(copies.count(), 6);
    // With the copy button disabled, Enter must do nothing. It must not fall through to the quit
    // button either, hence the check that the window is still visible.
    form->Button1->setEnabled(false);
    QTest::keyClick(form->Edit1, Qt::Key_Return);
    EXPECT_EQ(copies.count(), 6);
    EXPECT_TRUE(form->isVisible());

    // With a modifier, Enter presses no button, not even the focused one.
    form->Button1->setEnabled(true);
    form->Button1->setFocus();
    QTest::keyClick(form->Button1, Qt::Key_Return, Qt::ControlModifier);
    EXPECT_EQ(copies.count(), 6);
    form->Button2->setFocus();
    // Both Enter keys are tried with three modifiers on the focused quit button. The keypad's
    // Enter also carries KeypadModifier, as a real key press does, so code that compares modifiers
    // has to leave that flag out.
    for (const auto modifier : {Qt::ShiftModifier, Qt::AltModifier, Qt::ControlModifier}) {
        QTest::keyClick(form->Button2, Qt::Key_Return, modifier);
        QTest::keyClick(form->Button2, Qt::Key_Enter, modifier | Qt::KeypadModifier);
    }
    EXPECT_TRUE(form->isVisible());
    // Plain Enter presses the button that has the focus instead of the default one: the window
    // closes.
    QTest::keyClick(form->Button2, Qt::Key_Return);
    EXPECT_FALSE(form->isVisible());
}

TEST_F(TForm1Test, EscQuitsOnlyWhileTheQuitButtonIsEnabled)
{
    const auto form = open();
    showActive(*form);
    // Esc goes by the state of the quit button, so disabling the button is enough to keep the
    // window open. The key is sent to two different controls to show that the focus does not
    // matter.
    form->Button2->setEnabled(false);
    QTest::keyClick(form->Edit1, Qt::Key_Escape);
    EXPECT_TRUE(form->isVisible());
    form->Button2->setEnabled(true);
    QTest::keyClick(form->FileListBox1, Qt::Key_Escape);
    EXPECT_FALSE(form->isVisible());
}

TEST_F(TForm1Test, AltWithTheUnderlinedLetterPressesItsButton)
{
    const auto form = open();
    showActive(*form);
    // At the moment of the key, as a click: not a moment later.
    QSignalSpy copies(form->Button1, &QPushButton::clicked);
    // The letters are those marked in the captions, C in ">> コピー(&C)" and Q in "終了(&Q)". The focus
    // stays in the pattern box, which must not take the key as typing.
    QTest::keyClick(form->Edit1, Qt::Key_C, Qt::AltModifier);
    EXPECT_EQ(copies.count(), 1);
    QTest::keyClick(form->Edit1, Qt::Key_Q, Qt::AltModifier);
    EXPECT_FALSE(form->isVisible());
}

TEST_F(TForm1Test, StartUpPlacesTheWindow)
{
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    // Integer division rounds down: on a screen of 1920 by 1080 the window stands at (1391 / 2,
    // 795 / 2) = (695, 397).
    const QPoint centred((screen.width() - 529) / 2, (screen.height() - 285) / 2);
    // Only -1 in both values means "centre"; with one of them -1, it is an ordinary coordinate.
    // Numbers may be hexadecimal, so 0x20 gives 32, and text that is no number gives -1, which
    // next to a valid Left is again taken as it stands.
    const std::pair<std::string, QPoint> cases[] = {
        {"", centred},
        {"[Window]\nLeft=-1\nTop=-1\n", centred},
        {"[Window]\nLeft=-1\nTop=200\n", {-1, 200}},
        {"[Window]\nLeft=0x20\nTop=abc\n", {32, -1}},
        {"[Window]\nLeft=224\nTop=128\n", {224, 128}},
    };
    for (const auto& [settings, position] : cases) {
        // A lone newline makes a settings file that exists but has no keys, since open without a
        // text puts no file beside the program.
        const auto form = open(settings.empty() ? "\n" : settings);
        EXPECT_EQ(form->pos(), position) << settings;
    }
}

// A Wayland compositor places the window itself and tells no program where: the
// place saved in an X session stays for the next. (Run on Wayland too.)
TEST_F(TForm1Test, ClosingKeepsTheSavedPlaceWhereThePlatformDoesNotTellIt)
{
    const auto form = open("[Window]\nLeft=224\nTop=128\n");
    form->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
    form->move(300, 200);
    // The place is saved here and not by move, so the file must be read after this call.
    form->FormDestroy();
    const bool wayland = QGuiApplication::platformName() == "wayland";
    const std::string written = test::readFile(program / "vellicot.ini");
    // Only the part before [PATH] is compared, as the folders written after it depend on the run.
    // The [Window] section stays at the top because the file began with it; where the file had no
    // sections, it is written last.
    EXPECT_EQ(written.substr(0, written.find("[PATH]")),
              wayland ? "[Window]\nLeft=224\nTop=128\n" : "[Window]\nLeft=300\nTop=200\n")
        << QGuiApplication::platformName().toStdString();
}

// Every picture has pixels for the screen's scale: none is blown up at 200 % (run
// at QT_SCALE_FACTOR=2 too).
TEST_F(TForm1Test, ThePicturesHavePixelsForTheScreensScale)
{
    const auto form = open();
    const qreal scale = qApp->devicePixelRatio();
    const struct {
        QLabel* label;
        int size;
        const char* drawn;  // the picture at this scale
    } pictures[] = {
        {form->Image1, 32, scale > 1 ? ":/images/card@2x.png" : ":/images/card.png"},
        {form->Image2, 32, scale > 1 ? ":/images/disk@2x.png" : ":/images/disk.png"},
        {form->Image3, 16, scale > 1 ? ":/images/refresh@2x.bmp" : ":/images/refresh.bmp"},
    };
    for (const auto& picture : pictures) {
        SCOPED_TRACE(picture.drawn);
        const QPixmap pixmap = picture.label->pixmap();
        EXPECT_EQ(pixmap.devicePixelRatio(), scale);
        // The size is pixels divided by the ratio: at scale 2 a 32-point picture must hold 64 by
        // 64 pixels. A picture merely stretched would fail the pixel comparison below.
        EXPECT_EQ(pixmap.deviceIndependentSize(), QSizeF(picture.size, picture.size));
        // Both sides are brought to one pixel format first, because images of different formats do
        // not compare as equal even when they look the same.
        const QImage expected = QImage(QString::fromUtf8(picture.drawn)).convertToFormat(QImage::Format_ARGB32);
        ASSERT_EQ(expected.size(), QSize(picture.size, picture.size) * scale);
        EXPECT_TRUE(pixmap.toImage().convertToFormat(QImage::Format_ARGB32) == expected);
    }
    const QIcon folder = form->DirectoryListBox1->item(0)->icon();
    // availableSizes counts in pixels, so at scale 2 the folder icon needs a version of 32 by 32
    // to be drawn sharply at 16.
    EXPECT_TRUE(folder.availableSizes().contains(QSize(16, 16) * scale));
    EXPECT_EQ(folder.pixmap(QSize(16, 16), scale).size(), QSize(16, 16) * scale);
}

// Asks the dynamic linker for the libraries in the process and looks for the folder name in which
// Qt keeps its image plugins. A callback that returns non-zero ends the walk, and dl_iterate_phdr
// returns that value, so the result is non-zero exactly when one was found.
bool anImagePluginIsLoaded()
{
    return ::dl_iterate_phdr(
               [](dl_phdr_info* library, size_t, void*) {
                   return std::strstr(library->dlpi_name, "/imageformats/") != nullptr ? 1 : 0;
               },
               nullptr) != 0;
}

// The window's pictures and its icon are read by the toolkit's own readers of their
// kinds: read by their contents, every image plugin of the toolkit would be loaded,
// with its libraries, before the first paint.
TEST_F(TForm1Test, ItsFirstPaintLoadsNoImagePlugin)
{
    // A plugin once loaded stays in the process, so after an earlier load the final check could no
    // longer tell what this window did. The assertion stops the test at once in that case.
    ASSERT_FALSE(anImagePluginIsLoaded()) << "run on its own: a picture was read by its contents before";
    qApp->setWindowIcon(sharpPicture(QStringLiteral(":/images/vellicot.png")));
    const auto form = open();
    form->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
    form->repaint();
    settle(*form);
    // This has to stand before the icon is read by its contents further down, since that reading
    // may load the plugins itself.
    EXPECT_FALSE(anImagePluginIsLoaded());
    EXPECT_FALSE(qApp->windowIcon().isNull());
    EXPECT_FALSE(form->Image4->grab().toImage().isNull());
    // Read by its contents, as before, the icon has the same pixels.
    const QImage icon = QImage(QStringLiteral(":/images/vellicot.png")).convertToFormat(QImage::Format_ARGB32);
    EXPECT_TRUE(qApp->windowIcon().pixmap(icon.size()).toImage().convertToFormat(QImage::Format_ARGB32) == icon);
}

TEST_F(TForm1Test, StartUpReopensTheSavedFoldersPatternAndPreview)
{
    const test::TempFolder card;
    const test::TempFolder disk;
    // The default mask *.jpg must match without regard to case: of these three files the .JPG and
    // the .jpg are listed and the .MOV is not, which gives the count of 2.
    card.write("DCIM/100TEST/IMG_0001.JPG");
    card.write("DCIM/100TEST/img_0002.jpg");
    card.write("DCIM/100TEST/MVI_0003.MOV");
    const auto form = open("[PATH]\nSaveFolder=" + disk.path() + "\nLoadFolder=" + (card / "DCIM/100TEST") +
                           "\n[Settings]\nFolderNameFormat=yyyy\nPreview=0\n");
    EXPECT_EQ(form->SettingsPath, program / "vellicot.ini");
    EXPECT_EQ(form->DirectoryListBox1->Directory(), disk.path());
    EXPECT_EQ(form->DirectoryListBox2->Directory(), card / "DCIM/100TEST");
    EXPECT_EQ(form->FileListBox1->count(), 2);
    EXPECT_EQ(form->FileListBox1->itemName(0), "IMG_0001.JPG");
    EXPECT_EQ(form->Edit1->text(), "yyyy");
    EXPECT_FALSE(form->CheckBox2->isChecked());
    // Of the two saved folders, the destination is the one left as the process's current
    // directory. A form without usable saved folders opens its trees at the current directory, so
    // tests that open another form change back to startFolder first.
    EXPECT_EQ(currentDirectory(), disk.path());
}

TEST_F(TForm1Test, SavedFoldersThatAreGoneAreIgnored)
{
    const std::string gone = program / "gone";
    const auto form = open("[PATH]\nSaveFolder=" + gone + "\nLoadFolder=" + gone + "\n");
    // Both trees fall back to the folder the program was started in, and no dialog is shown for
    // it.
    EXPECT_EQ(form->DirectoryListBox1->Directory(), startFolder);
    EXPECT_EQ(form->DirectoryListBox2->Directory(), startFolder);
    EXPECT_TRUE(test::ScriptedDialogs::instance().shown().empty());
}

TEST_F(TForm1Test, AStartInAFolderThatIsGoneKeepsTheSavedFoldersAndTheWholeDesignText)
{
    const std::string settings = "[PATH]\nSaveFolder=/gone/photos\nLoadFolder=/gone/card/DCIM\n";
    std::unique_ptr<TForm1> form;
    {
        // The temporary folder is deleted at the end of this block while it is still the current
        // directory, so the window starts in a place that no longer exists.
        const test::TempFolder gone;
        changeDirectory(gone.path());
    }
    form = open(settings);
    const auto& shown = test::ScriptedDialogs::instance().shown();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].kind, test::ScriptedDialogs::Shown::Kind::Error);
    // A normal start empties this label. Here the start ends in an error before that, so the
    // design text remains and must fit its label.
    EXPECT_EQ(form->Label5->text(), "Label5");
    EXPECT_GE(form->Label5->width(), form->Label5->sizeHint().width()) << "the design text is cut";
    form->FormDestroy();
    // Neither tree ever showed these folders, yet closing must write them back as they were read.
    // Otherwise one failed start would lose the user's choice.
    const std::string written = test::readFile(program / "vellicot.ini");
    EXPECT_NE(written.find("SaveFolder=/gone/photos\n"), std::string::npos) << written;
    EXPECT_NE(written.find("LoadFolder=/gone/card/DCIM\n"), std::string::npos) << written;
}

TEST_F(TForm1Test, ShutdownWritesTheSettingsThatTheNextStartRestores)
{
    const test::TempFolder card;
    const test::TempFolder disk;
    card.makeFolder("DCIM");
    program.write("vellicot.ini");  // a portable install, by the user's choice
    {
        // The block destroys the first window before the second opens, so what the second shows
        // can only come from the file.
        const auto form = open();
        form->DirectoryListBox1->setDirectory(disk.path());
        form->DirectoryListBox2->setDirectory(card / "DCIM");
        form->Edit1->setText("yyyy年mm月dd日");
        form->CheckBox2->setChecked(false);
        form->Verify = false;
        form->NewOnly = false;
        // Chosen as the user does, by the keyboard.
        form->FilterComboBox1->setFocus();
        // End picks the last of the three entries, index 2, which appears below as FilterIndex=2.
        QTest::keyClick(form->FilterComboBox1, Qt::Key_End);
        form->CheckBox3->setFocus();
        QTest::keyClick(form->CheckBox3, Qt::Key_Space);
        form->DayStartHour = 4;
        form->move(224, 128);
        form->FormDestroy();
    }
    // The whole file is compared, so a key added, dropped or moved fails here. A new setting must
    // be entered in this text as well.
    EXPECT_EQ(test::readFile(program / "vellicot.ini"), "[PATH]\nSaveFolder=" + disk.path() +
                                                            "\nLoadFolder=" + (card / "DCIM") +
                                                            "\n[Settings]\nFolderNameFormat=yyyy年mm月dd日\n"
                                                            "Preview=0\nVerify=0\nNewOnly=0\nFilterIndex=2\n"
                                                            "ByShootingDay=1\nDayStartHour=4\n"
                                                            "[Window]\nLeft=224\nTop=128\n");
    // Closing leaves the current directory in a folder used above. Going back makes sure that the
    // reopened trees follow the saved paths and not the current directory.
    changeDirectory(startFolder);
    const auto reopened = open();
    EXPECT_EQ(reopened->DirectoryListBox1->Directory(), disk.path());
    EXPECT_EQ(reopened->DirectoryListBox2->Directory(), card / "DCIM");
    EXPECT_EQ(reopened->Edit1->text(), "yyyy年mm月dd日");
    EXPECT_FALSE(reopened->CheckBox2->isChecked());
    EXPECT_FALSE(reopened->Verify);
    EXPECT_FALSE(reopened->NewOnly);
    EXPECT_EQ(reopened->FilterComboBox1->currentIndex(), 2);
    EXPECT_EQ(reopened->FileListBox1->Mask(), photoAndVideoMask());
    EXPECT_TRUE(reopened->CheckBox3->isChecked());
    EXPECT_EQ(reopened->DayStartHour, 4);
    EXPECT_EQ(reopened->pos(), QPoint(224, 128));
}

// A hand edit of a key the window has no control for, made while it was open, is
// kept at close.
TEST_F(TForm1Test, AHandEditWhileTheWindowIsOpenIsKept)
{
    const auto form = open("[Settings]\nDayStartHour=0\nVerify=1\n");
    const std::string path = program / "vellicot.ini";
    const std::string edited = "[Settings]\nDayStartHour=5\nVerify=0\n";
    // The stream is a temporary and closes at the end of this statement, so the edit is on disk
    // before the window closes.
    std::ofstream(path, std::ios::trunc) << edited;
    // The window still holds the values it read, 0 and 1. It may write such a key only if its own
    // value changed since the start, as DayStartHour=4 does in the shutdown test; writing it
    // regardless would undo the edit.
    form->FormDestroy();
    const std::string written = test::readFile(path);
    EXPECT_NE(written.find("DayStartHour=5\n"), std::string::npos) << written;
    EXPECT_NE(written.find("Verify=0\n"), std::string::npos) << written;
}

// A saved place that no screen shows now (a monitor unplugged) centres the window
// as a first start does; one a screen shows is kept.
TEST_F(TForm1Test, ASavedPlaceNoScreenShowsCentresTheWindow)
{
    const QPoint centred = open()->pos();
    EXPECT_EQ(open("[Window]\nLeft=3000\nTop=2000\n")->pos(), centred);
    // With a width of 529, a window at -2000 ends at -1471, left of a screen that begins at 0. A
    // negative Left alone is no reason to centre: -1 is kept where the window is still visible.
    EXPECT_EQ(open("[Window]\nLeft=-2000\nTop=40\n")->pos(), centred);
    EXPECT_EQ(open("[Window]\nLeft=24\nTop=40\n")->pos(), QPoint(24, 40));
}

// A saved file type the box does not have (a hand edit, another version's file)
// chooses its first entry: the box is never blank, nor the list of every file.
TEST_F(TForm1Test, AFileTypeOutOfRangeChoosesTheFirst)
{
    const test::TempFolder card;
    card.write("DCIM/IMG_0001.JPG", "x");
    card.write("DCIM/IMG_0001.CR3", "x");
    card.write("DCIM/notes.txt", "x");
    // The valid indexes are 0 to 2, so 3 is the first one past the end. -1 is the combo box's own
    // value for "nothing selected" and would leave it blank, and x is not a number.
    for (const char* index : {"-1", "3", "99", "x"}) {
        const auto form = open("[PATH]\nLoadFolder=" + (card / "DCIM") + "\n[Settings]\nFilterIndex=" + index + "\n");
        EXPECT_EQ(form->FilterComboBox1->currentIndex(), 0) << index;
        EXPECT_FALSE(form->FilterComboBox1->currentText().isEmpty()) << index;
        EXPECT_EQ(form->FileListBox1->names(), std::vector<std::string>{"IMG_0001.JPG"}) << index;
        changeDirectory(startFolder);
    }
}

// A program in a folder it may write (a build folder) is no portable install
// unless the user put a settings file beside it: the settings go to the user's.
TEST_F(TForm1Test, AWritableProgramFolderKeepsNoSettingsUnlessItHoldsSome)
{
    // No settings file is put beside the program here, unlike the shutdown test, which writes an
    // empty one there first. The presence of the file alone decides where the settings go.
    open()->FormDestroy();
    EXPECT_FALSE(std::filesystem::exists(program / "vellicot.ini"));
    EXPECT_NE(test::readFile(program / "config/vellicot.ini").find("[Settings]\nFolderNameFormat=yyyymmdd-hhnnss\n"),
              std::string::npos);
}

// A pattern written by a Japanese Windows program, in Shift-JIS: shown right, and
// written back byte for byte unless the user changed it.
TEST_F(TForm1Test, APatternInShiftJisShowsRightAndStaysAsItWas)
{
    const std::string shiftJis = "yyyy\x94\x4E mm\x8C\x8E";  // yyyy年 mm月
    // The first round leaves the pattern untouched and expects the Shift-JIS bytes back; the
    // second replaces it and expects the typed text in UTF-8.
    for (const char* typed : {"", "yyyy年"}) {
        const auto form = open("[Settings]\nFolderNameFormat=" + shiftJis + "\n");
        EXPECT_EQ(form->Edit1->text(), "yyyy年 mm月");
        if (*typed)
            form->Edit1->setText(typed);
        form->FormDestroy();
        const std::string written = test::readFile(program / "vellicot.ini");
        // Preview is the key written after the pattern, so cutting there leaves just the pattern's
        // line, compared byte by byte.
        EXPECT_EQ(written.substr(0, written.find("\nPreview")),
                  "[Settings]\nFolderNameFormat=" + (*typed ? std::string(typed) : shiftJis))
            << typed;
        changeDirectory(startFolder);
    }
}

// A folder written in Shift-JIS opens as the folder of that name, and goes back
// into the file as it was while the tree stays there.
TEST_F(TForm1Test, AFolderInShiftJisOpensAndStaysAsItWas)
{
    const test::TempFolder disk;
    const std::string photos = disk.makeFolder("写真");
    const std::string shiftJis = disk.path() + "/\x8E\xCA\x90\x5E";  // 写真
    const std::string settings = "[PATH]\nSaveFolder=" + shiftJis + "\n";
    {
        const auto form = open(settings);
        // The tree gives the name as the disk spells it, in UTF-8, while the file keeps the bytes
        // it had. Both spellings must be kept for the same folder until the user moves the tree.
        EXPECT_EQ(form->DirectoryListBox1->Directory(), photos);
        form->FormDestroy();
    }
    const std::string written = test::readFile(program / "vellicot.ini");
    EXPECT_EQ(written.substr(0, written.find("\nLoadFolder")), "[PATH]\nSaveFolder=" + shiftJis);
}

// A settings file that is no file (a folder, a FIFO, a link that leads nowhere) is
// never opened: the start says so and goes on with the defaults, and the close says
// that the settings could not be written, as for a read-only file.
TEST_F(TForm1Test, ASettingsFileThatIsNoFileIsToldAtStartAndAtShutdown)
{
    using Kind = test::ScriptedDialogs::Shown::Kind;
    for (const char* kind : {"folder", "FIFO", "dangling link", "loop of links"}) {
        // The dialogs are collected for the whole process; without the reset, the entries checked
        // below would include those of the previous kind.
        test::ScriptedDialogs::instance().reset();
        const test::TempFolder programFolder;
        const std::string path = programFolder / "vellicot.ini";
        if (std::string(kind) == "folder")
            programFolder.makeFolder("vellicot.ini");
        else if (std::string(kind) == "FIFO")
            ASSERT_EQ(::mkfifo(path.c_str(), 0644), 0);
        else if (std::string(kind) == "dangling link")
            std::filesystem::create_symlink(programFolder / "gone.ini", path);
        else {
            // Two links that point at each other: following either one never arrives at a file.
            std::filesystem::create_symlink(programFolder / "other.ini", path);
            std::filesystem::create_symlink(path, programFolder / "other.ini");
        }
        // Beside the program, as a portable install keeps it (a link that leads
        // nowhere is none to the system: the user's folder is taken then).
        const bool beside = ::access(path.c_str(), F_OK) == 0;
        const std::string settings = beside ? path : programFolder / "config/vellicot.ini";
        if (!beside) {
            std::filesystem::create_directories(programFolder / "config");
            // Copies the link itself and not what it leads to. The targets are full paths, so the
            // copy is as broken in config as it was beside the program.
            std::filesystem::copy_symlink(path, settings);
        }
        // Built directly, since each round needs a program folder of its own. Opening the FIFO for
        // reading would wait for a writer, so a start that did not check the kind of file first
        // would hang here.
        const auto form = std::make_unique<TForm1>(system.services(), desktop.services(),
                                                   AppFolders{programFolder.path(), programFolder / "config"});
        EXPECT_EQ(form->Edit1->text(), "yyyymmdd-hhnnss") << kind;
        // The guard turns the failed write into the error dialog checked below, so it does not end
        // the test.
        Application::guard([&form] { form->FormDestroy(); });
        const auto& shown = test::ScriptedDialogs::instance().shown();
        ASSERT_EQ(shown.size(), 2u) << kind;
        EXPECT_EQ(shown[0].kind, Kind::Notice) << kind;
        EXPECT_EQ(shown[0].text, settings + " は設定ファイルとして読めません。\n既定の設定で始めます。") << kind;
        EXPECT_EQ(shown[1].kind, Kind::Error) << kind;
        EXPECT_EQ(shown[1].text, settings + " に書き込めません.") << kind;
        changeDirectory(startFolder);
    }
}

TEST_F(TForm1Test, ThePatternBoxShowsAnExampleNameAsItsHint)
{
    // The example for an empty pattern uses the locale's separators and its am/pm texts, so the
    // locale is fixed first.
    CurrentLocale::set(LocaleValues::defaults());
    const auto form = open("[Settings]\nFolderNameFormat=yyyymmdd-hhnnss\n");
    EXPECT_EQ(form->Edit1->toolTip(), "実例：19991110-184332");
    form->Edit1->selectAll();
    // Typed key by key, which shows that the hint follows the box while the user edits it.
    QTest::keyClicks(form->Edit1, "yyyy-mm");
    EXPECT_EQ(form->Edit1->toolTip(), "実例：1999-11");
    form->Edit1->setText("hh時mm分");
    // Here mm gives the month, 11, even after the hour; the minutes of the example time, 43, are
    // written nn.
    EXPECT_EQ(form->Edit1->toolTip(), "実例：18時11分");
    form->Edit1->clear();
    EXPECT_EQ(form->Edit1->toolTip(), "実例：11/10/99 6:43:32 pm");
}

// Tags show as they are, and so does every blank of the folder's name.
TEST_F(TForm1Test, TheExampleHintIsPlainText)
{
    CurrentLocale::set(LocaleValues::defaults());
    const std::pair<const char*, const char*> cases[] = {
        {"\"'<u>'yyyy'</u><br>'\"", "実例：<u>1999</u><br>"},
        {"\"  yyyy     mm  \"", "実例：  1999     11  "},
    };
    for (const auto& [pattern, hint] : cases) {
        const auto form = open(std::string("[Settings]\nFolderNameFormat=") + pattern + "\n");
        ASSERT_EQ(form->Edit1->toolTip(), hint);
        showActive(*form);
        // The event is sent directly, so the test need not wait for the mouse to rest over the
        // box.
        QHelpEvent help(QEvent::ToolTip, QPoint(5, 5), form->Edit1->mapToGlobal(QPoint(5, 5)));
        QCoreApplication::sendEvent(form->Edit1, &help);
        const QLabel* tip = nullptr;
        for (QWidget* window : QApplication::topLevelWidgets()) {
            // QTipLabel is private to Qt and has no public header, so the tip window is recognised
            // by its class name.
            if (std::string(window->metaObject()->className()) == "QTipLabel" && window->isVisible())
                tip = qobject_cast<QLabel*>(window);
        }
        ASSERT_NE(tip, nullptr);
        QTextDocument shown;
        // Renders the tip as rich text and reads back what a user would see. Tags taken as markup
        // would vanish from the result, and five blanks would shrink to one.
        shown.setHtml(tip->text());
        EXPECT_EQ(shown.toPlainText(), hint);
        QToolTip::hideText();
    }
}

// The toolkit's own texts are Japanese too in the Japanese window.
TEST_F(TForm1Test, ThePatternBoxsMenuIsJapanese)
{
    const auto form = open();
    // The whole menu is compared as one string, so a single entry left untranslated or a changed
    // order fails.
    EXPECT_EQ(menuTexts(*form->Edit1).toStdString(), "元に戻す(&U)\tCtrl+Z|やり直す(&R)\tCtrl+Y|切り取り(&T)\tCtrl+X|"
                                               "コピー(&C)\tCtrl+C|貼り付け(&P)\tCtrl+V|削除|すべてを選択\tCtrl+A");
}

TEST_F(TForm1Test, ALocaleChangeReloadsTheLocaleValues)
{
    const auto form = open();
    const QByteArray saved = qgetenv("LC_ALL");
    // LC_ALL overrides the other locale variables, so the German values hold whatever the machine
    // has set.
    qputenv("LC_ALL", "de_DE.UTF-8");
    QEvent change(QEvent::LocaleChange);
    QCoreApplication::sendEvent(form.get(), &change);
    EXPECT_EQ(CurrentLocale::values().dateSeparator, '.');
    // The month names count from 0, so index 2 is March.
    EXPECT_EQ(CurrentLocale::values().longMonthNames[2], "März");
    // The environment and the locale values belong to the process, so both are put back for later
    // tests. An LC_ALL that was unset returns as an empty one, which the C library treats alike.
    qputenv("LC_ALL", saved);
    CurrentLocale::set(LocaleValues::defaults());
}

}  // namespace
}  // namespace vellicot
