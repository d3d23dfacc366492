/*
 * Clicks files in the real window's list and checks what the preview box then holds and paints,
 * and which error boxes were raised. A click ends in one of three states on Image4: a JPEG in
 * picture(), another format's pixels in decodedPicture(), or a kind name in neutralKind(). Plain
 * JPEGs can be looked at as soon as the click returns, while the formats decoded off the window's
 * thread are waited for. Some errors come only with a paint, so a test that expects one has to
 * grab the box first. ScriptedDialogs collects the error boxes instead of showing them, and tests
 * read them from there.
 */
#include "FileListBox.h"
#include "FilterComboBox.h"
#include "FormFixture.h"
#include "JpegFixtures.h"
#include "JpegPicture.h"
#include "PhotoFixtures.h"
#include "PreviewBox.h"
#include "ScriptedDialogs.h"

#include <QCheckBox>
#include <QPushButton>
#include <QTimer>
#include <QTest>

#include <filesystem>
#include <fstream>

namespace vellicot {
namespace {

using test::JpegKind;

// A window open on a card of seven small files. The pictures differ in width (120, 90, 64 and 48),
// so a test can tell from the width alone whose picture is in the box.
class PreviewTest : public FormFixture {
protected:
    // The files are written before the window opens, so its first reading of the folder finds
    // them. A test that adds files later has to make the list read the folder again before it
    // clicks them.
    PreviewTest()
    {
        test::writeBytes(card / "IMG_0001.JPG", test::makeJpeg(120, 90, JpegKind::Colour));
        test::writeBytes(card / "IMG_0002.jpg", test::makeJpeg(90, 120, JpegKind::Greyscale));
        // No bytes at all, unlike the next file, which has content but does not start as a JPEG
        // does. The two fail at different moments: this one when painted, the other when clicked.
        test::writeBytes(card / "IMG_0003.JPG", {});
        card.write("IMG_0004.jpg", "BM\x36\x00\x00\x00 not a JPEG at all");
        card.write("IMG_0005.bmp", "BM");
        test::writeBytes(card / "IMG_0006.jpeg", test::makeJpeg(64, 48, JpegKind::Colour));
        test::writeBytes(card / "IMG_0007.JPE", test::makeJpeg(48, 64, JpegKind::Colour));
        form = open("[PATH]\nLoadFolder=" + card.path() + "\n");
        showActive(*form);
    }

    // The match is exact, letter case included. The result is -1 for a file that the current mask
    // hides or that was written after the list was last read.
    int rowOf(const char* name) const
    {
        for (int i = 0; i < form->FileListBox1->count(); ++i) {
            if (form->FileListBox1->itemName(i) == name)
                return i;
        }
        return -1;
    }

    void click(const char* name)
    {
        const int row = rowOf(name);
        // A failed assertion returns from this helper only, so the calling test runs on without
        // its click. The name in the message shows which file was not listed.
        ASSERT_GE(row, 0) << name;
        // visualItemRect answers in the viewport's coordinates, which is why the click is sent to
        // viewport() and not to the list itself.
        const QRect box = form->FileListBox1->visualItemRect(form->FileListBox1->item(row));
        QTest::mouseClick(form->FileListBox1->viewport(), Qt::LeftButton, {}, box.center());
    }

    // What the box shows, after its paint.
    QImage shown()
    {
        // grab() paints the box there and then, which also brings out errors that a picture raises
        // only when painted. RGB32 makes every pixel opaque, so it can be compared directly with
        // qRgb(). The events handled afterwards let anything the paint posted take effect before
        // the caller looks.
        const QImage image = form->Image4->grab().toImage().convertToFormat(QImage::Format_RGB32);
        QCoreApplication::processEvents();
        return image;
    }

    // A HEIC photo of 3000 x 2000 on the card, which takes a while to decode.
    bool writeLargeHeic(const char* name) const
    {
        // The shell's && makes the result false if either tool fails, so callers assert on it. The
        // intermediate big.jpg stays on the card and is listed and copied like any other file.
        return test::runTool({"sh", "-c", "ffmpeg -loglevel error -y -f lavfi -i testsrc=s=3000x2000:d=1 -frames:v 1 '" +
                                              (card / "big.jpg") + "' && heif-enc -q 50 '" + (card / "big.jpg") +
                                              "' -o '" + (card / name) + "'"});
    }

    void showAllFiles()
    {
        // The combo box and the list's mask are set together, so they agree. Tests write their
        // extra files before calling this, and find them in the list afterwards.
        form->FilterComboBox1->setCurrentIndex(1);
        form->FileListBox1->setMask("*.*");
    }

    test::ScriptedDialogs& dialogs = test::ScriptedDialogs::instance();
    // Declared before the form, so it is destroyed after it: the window is gone before the folder
    // it lists.
    const test::TempFolder card;
    std::unique_ptr<TForm1> form;
};

TEST_F(PreviewTest, AClickedPhotoFillsTheBoxPixelForPixelFromItsStore)
{
    click("IMG_0001.JPG");
    EXPECT_TRUE(form->FileListBox1->Selected(rowOf("IMG_0001.JPG")));
    EXPECT_FALSE(form->CheckBox1->isChecked());
    ASSERT_NE(form->Image4->picture(), nullptr);
    const QImage image = shown();
    const PixelStore& store = form->Image4->picture()->store();
    ASSERT_EQ(store.width(), 120);
    // Every device pixel of the box, nearest neighbour: at a scale of 2
    // (QT_SCALE_FACTOR=2) the box's 75 x 60 logical pixels are 150 x 120.
    const int scale = qRound(form->Image4->devicePixelRatioF());
    ASSERT_EQ(image.size(), QSize(75, 60) * scale);
    int wrong = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            // Integer division picks the source pixel, and each axis is scaled by itself, so the
            // 4:3 photo is stretched to the 5:4 box. At a scale of 1, x = 74 reads column 74 * 120
            // / 75 = 118 and y = 59 reads row 59 * 90 / 60 = 88. The factor 3 is the bytes of one
            // pixel.
            const std::uint8_t* pixel = store.row(y * 90 / image.height()) + 3 * (x * 120 / image.width());
            // Mismatches are counted and checked once after the loops, so a wrong picture gives
            // one failure, not thousands.
            wrong += image.pixel(x, y) != qRgb(pixel[0], pixel[1], pixel[2]);
        }
    }
    EXPECT_EQ(wrong, 0) << "at a scale of " << scale;
    EXPECT_TRUE(dialogs.shown().empty());
}

TEST_F(PreviewTest, ClickingAgainDeselectsAndLeavesThePicture)
{
    click("IMG_0001.JPG");
    const JpegPicture* picture = form->Image4->picture();
    // The first click unticked the box, so it is ticked again here; otherwise the check below
    // could not show that a deselecting click clears it too.
    form->CheckBox1->setChecked(true);
    click("IMG_0001.JPG");
    EXPECT_FALSE(form->FileListBox1->Selected(rowOf("IMG_0001.JPG")));
    EXPECT_FALSE(form->CheckBox1->isChecked());
    // The same pointer, not merely an equal picture: the second click loaded nothing.
    EXPECT_EQ(form->Image4->picture(), picture);
}

TEST_F(PreviewTest, AGreyscalePhotoShowsInGrey)
{
    click("IMG_0002.jpg");
    const QImage image = shown();
    for (const QPoint at : {QPoint(3, 3), QPoint(60, 40)})
        EXPECT_TRUE(qRed(image.pixel(at)) == qGreen(image.pixel(at)) && qGreen(image.pixel(at)) == qBlue(image.pixel(at)));
    EXPECT_EQ(form->Image4->picture()->store().palette.size(), 236u);
}

TEST_F(PreviewTest, WithPreviewOffOrAnotherKindOfFileOnlyCopyAllIsCleared)
{
    showAllFiles();
    form->CheckBox2->setChecked(false);
    click("IMG_0001.JPG");
    EXPECT_FALSE(form->CheckBox1->isChecked());
    EXPECT_EQ(form->Image4->picture(), nullptr);

    // Both boxes are ticked again, so the second half differs from the first only in the kind of
    // file: preview is on, and the bitmap still brings no picture.
    form->CheckBox2->setChecked(true);
    form->CheckBox1->setChecked(true);
    click("IMG_0005.bmp");
    EXPECT_FALSE(form->CheckBox1->isChecked());
    EXPECT_EQ(form->Image4->picture(), nullptr);
    EXPECT_TRUE(dialogs.shown().empty());
}

// A phone's portrait photo, stored on its side (its left half red, its right half
// blue) with the EXIF orientation of a quarter turn clockwise, shows upright: red
// above, blue below.
TEST_F(PreviewTest, APhotoStoredOnItsSideShowsUpright)
{
    const std::string ppm = test::halvesPicture(64, 48);
    card.write("side.ppm", ppm);
    const std::string photo = card / "IMG_0008.JPG";
    ASSERT_TRUE(test::runTool({"sh", "-c", "cjpeg -quality 95 '" + (card / "side.ppm") + "' > '" + photo + "'"}));
    ASSERT_TRUE(test::runTool({"exiv2", "-Mset Exif.Image.Orientation Short 6", "modify", photo}));
    // The photo was written after the window opened, so the list must be read again before it has
    // a row to click.
    form->FileListBox1->Update();
    click("IMG_0008.JPG");
    ASSERT_TRUE(QTest::qWaitFor([&] { return form->Image4->picture() && form->Image4->picture()->orientation() == 6; }));
    const QImage image = shown();
    // Sampled at a fifth and four fifths of the height, well away from the middle, where JPEG
    // compression blends the two colours. The limits of 200 and 60 leave room for its losses.
    const QRgb above = image.pixel(image.width() / 2, image.height() / 5);
    const QRgb below = image.pixel(image.width() / 2, image.height() * 4 / 5);
    EXPECT_GT(qRed(above), 200);
    EXPECT_LT(qBlue(above), 60);
    EXPECT_GT(qBlue(below), 200);
    EXPECT_LT(qRed(below), 60);
}

// A CR3 file shows the JPEG preview it holds; a RAW file that holds none, or a
// damaged one, shows the neutral picture with its kind's name, and no box.
TEST_F(PreviewTest, ARawFileShowsItsPreviewOrTheNeutralPicture)
{
    std::string ppm = "P6\n64 48\n255\n";
    // The length is given because the pixel begins with a zero byte: without it the string would
    // end there and nothing would be appended.
    for (int pixel = 0; pixel < 64 * 48; ++pixel)
        ppm += std::string("\x00\xC0\x00", 3);
    card.write("green.ppm", ppm);
    ASSERT_TRUE(test::runTool({"sh", "-c", "cjpeg '" + (card / "green.ppm") + "' > '" + (card / "green.jpg") + "'"}));
    card.write("IMG_0009.CR3", test::cr3WithPreview(test::readFile(card / "green.jpg"), 64, 48, 300'000));
    card.write("IMG_0010.NEF", "not a RAW file");
    showAllFiles();
    click("IMG_0009.CR3");
    ASSERT_TRUE(QTest::qWaitFor([&] { return form->Image4->picture() != nullptr; }));
    const QRgb middle = shown().pixel(30, 25);
    EXPECT_GT(qGreen(middle), 150);
    EXPECT_LT(qRed(middle), 60);

    click("IMG_0010.NEF");
    // The wait is for the kind's name, since an empty picture() alone would not tell a finished
    // failure from a load still going on.
    ASSERT_TRUE(QTest::qWaitFor([&] { return form->Image4->neutralKind() == "NEF"; }));
    const QImage neutral = shown();
    EXPECT_EQ(neutral.pixel(2, 2), qRgb(0x80, 0x80, 0x80));
    EXPECT_TRUE(dialogs.shown().empty());
}

// A HEIC file from a phone shows, decoded as it loads; a damaged one shows the
// neutral picture, and no box.
TEST_F(PreviewTest, AHeifFileShowsItsPictureOrTheNeutralOne)
{
    const std::string ppm = test::halvesPicture(160, 120);
    card.write("halves.ppm", ppm);
    ASSERT_TRUE(test::runTool({"sh", "-c", "cjpeg -quality 95 '" + (card / "halves.ppm") + "' > '" + (card / "halves.jpg") +
                                               "' && heif-enc -q 90 '" + (card / "halves.jpg") + "' -o '" +
                                               (card / "IMG_0011.HEIC") + "'"}));
    // The first 200 bytes of the good file: its beginning is intact, but the picture data is cut
    // off.
    card.write("IMG_0012.heic", test::readFile(card / "IMG_0011.HEIC").substr(0, 200));
    showAllFiles();
    click("IMG_0011.HEIC");
    ASSERT_TRUE(QTest::qWaitFor([&] { return form->Image4->decodedPicture() != nullptr; }));
    EXPECT_EQ(form->Image4->decodedPicture()->width(), 160);
    const QImage image = shown();
    const QRgb left = image.pixel(image.width() / 4, image.height() / 2);
    const QRgb right = image.pixel(image.width() * 3 / 4, image.height() / 2);
    EXPECT_GT(qRed(left), 200);
    EXPECT_LT(qBlue(left), 60);
    EXPECT_GT(qBlue(right), 200);
    EXPECT_LT(qRed(right), 60);

    click("IMG_0012.heic");
    // The kind is given in capitals although the file's extension is in small letters.
    ASSERT_TRUE(QTest::qWaitFor([&] { return form->Image4->neutralKind() == "HEIC"; }));
    EXPECT_EQ(shown().pixel(2, 2), qRgb(0x80, 0x80, 0x80));
    EXPECT_TRUE(dialogs.shown().empty());
}

// A video shows a frame of its first seconds, or its camera's thumbnail beside it;
// a sidecar, which holds no picture, shows the neutral one.
TEST_F(PreviewTest, AVideoShowsAFrameOrItsCamerasThumbnail)
{
    ASSERT_TRUE(test::runTool({"ffmpeg", "-loglevel", "error", "-y", "-f", "lavfi", "-i", "color=c=red:s=320x240:d=2",
                               "-pix_fmt", "yuv420p", card / "MVI_0013.MP4"}));
    ASSERT_TRUE(test::runTool({"cp", card / "MVI_0013.MP4", card / "MVI_0014.MOV"}));
    // Shares its stem with the .MOV. At 160 wide against the video's 320, and as a JPEG in
    // picture() rather than a frame in decodedPicture(), it shows which of the two was used.
    test::writeBytes(card / "MVI_0014.THM", test::makeJpeg(160, 120, JpegKind::Colour));
    card.write("IMG_0015.XMP", "<x:xmpmeta/>");
    showAllFiles();
    click("MVI_0013.MP4");
    ASSERT_TRUE(QTest::qWaitFor([&] { return form->Image4->decodedPicture() != nullptr; }));
    const QRgb middle = shown().pixel(37, 30);
    EXPECT_GT(qRed(middle), 200);
    EXPECT_LT(qGreen(middle), 60);

    click("MVI_0014.MOV");
    ASSERT_TRUE(QTest::qWaitFor([&] { return form->Image4->picture() != nullptr; }));
    EXPECT_EQ(form->Image4->picture()->width(), 160);
    EXPECT_EQ(form->Image4->decodedPicture(), nullptr);
    shown();

    click("IMG_0015.XMP");
    ASSERT_TRUE(QTest::qWaitFor([&] { return form->Image4->neutralKind() == "XMP"; }));
    EXPECT_TRUE(dialogs.shown().empty());
}

// A photo clicked while another still decodes off the window's thread shows, and
// the late answer of the first is dropped.
TEST_F(PreviewTest, AQuickSecondClickWinsOverASlowFirst)
{
    ASSERT_TRUE(writeLargeHeic("IMG_0016.HEIC"));
    showAllFiles();
    // The second click comes while the window waits for the first's picture.
    bool clickedAgain = false;
    // The timer fires inside the event loop that the click below runs while it waits for the large
    // photo, so the second click is nested in the first.
    QTimer::singleShot(5, form.get(), [&] {
        click("IMG_0001.JPG");
        clickedAgain = true;
    });
    click("IMG_0016.HEIC");
    ASSERT_TRUE(QTest::qWaitFor([&] { return clickedAgain && form->Image4->picture() != nullptr; }));
    // Longer than the large photo takes to decode.
    QTest::qWait(1500);
    ASSERT_NE(form->Image4->picture(), nullptr);
    EXPECT_EQ(form->Image4->picture()->width(), 120);
    // A late answer from the HEIC would have landed here, as its pixels go to decodedPicture() and
    // not to picture().
    EXPECT_EQ(form->Image4->decodedPicture(), nullptr);
}

// PNG and TIFF files show, through Qt's readers.
TEST_F(PreviewTest, PngAndTiffFilesShow)
{
    card.write("halves.ppm", test::halvesPicture(64, 48));
    for (const char* name : {"IMG_0017.PNG", "IMG_0018.TIF"})
        ASSERT_TRUE(test::runTool({"ffmpeg", "-loglevel", "error", "-y", "-i", card / "halves.ppm", card / name}));
    showAllFiles();
    for (const char* name : {"IMG_0017.PNG", "IMG_0018.TIF"}) {
        SCOPED_TRACE(name);
        const PixelStore* before = form->Image4->decodedPicture();
        click(name);
        // The PNG's pixels are still in the box when the TIFF is clicked, so waiting for any
        // picture would end at once. The pointer must also differ from the one held before the
        // click.
        ASSERT_TRUE(QTest::qWaitFor([&] {
            return form->Image4->decodedPicture() != nullptr && form->Image4->decodedPicture() != before;
        }));
        EXPECT_EQ(form->Image4->decodedPicture()->width(), 64);
        const QImage image = shown();
        EXPECT_GT(qRed(image.pixel(image.width() / 4, image.height() / 2)), 200);
        EXPECT_GT(qBlue(image.pixel(image.width() * 3 / 4, image.height() / 2)), 200);
    }
    EXPECT_TRUE(dialogs.shown().empty());
}

// The copy button pressed while a large HEIC still decodes copies at once; the run
// ends before the picture comes.
TEST_F(PreviewTest, TheCopyButtonWorksWhileAPictureDecodes)
{
    ASSERT_TRUE(writeLargeHeic("IMG_0016.HEIC"));
    const test::TempFolder disk;
    // The save folder and the filter are read from the settings when the window opens, so the
    // fixture's window is closed and another opened with them.
    form->FormDestroy();
    form = open("[PATH]\nLoadFolder=" + card.path() + "\nSaveFolder=" + disk.path() + "\n[Settings]\nFilterIndex=1\n");
    showActive(*form);
    // The look-ups end first; otherwise the press could spend its time waiting for the copied
    // marks and the picture might come before the run ends.
    settle(*form);
    bool ranBeforeThePicture = false;
    QTimer::singleShot(5, form.get(), [&] {
        // The click on the HEIC unticked this box. Ticked again, it makes the run copy the whole
        // list.
        form->CheckBox1->setChecked(true);
        QTest::mouseClick(form->Button1, Qt::LeftButton);
        // Read as soon as the press returns, when the run is over: no decoded picture yet means
        // the copy did not wait for it.
        ranBeforeThePicture = form->Image4->decodedPicture() == nullptr;
    });
    click("IMG_0016.HEIC");
    ASSERT_TRUE(QTest::qWaitFor([&] { return form->Image4->decodedPicture() != nullptr; }));
    EXPECT_TRUE(ranBeforeThePicture);
    std::vector<std::string> runs;
    for (const auto& run : std::filesystem::directory_iterator(disk.path()))
        runs.push_back(run.path().string());
    ASSERT_EQ(runs.size(), 1u);
    // Compared inside EXPECT_TRUE, so a difference does not print two whole photos into the log.
    EXPECT_TRUE(test::readFile(runs[0] + "/IMG_0016.HEIC") == test::readFile(card / "IMG_0016.HEIC"));
}

// A JPEG under each of its extensions, in any letter case, shows.
TEST_F(PreviewTest, EveryNameOfAJpegShows)
{
    showAllFiles();
    for (const char* name : {"IMG_0006.jpeg", "IMG_0007.JPE"}) {
        click(name);
        const int width = std::string(name) == "IMG_0006.jpeg" ? 64 : 48;
        // The wait is for the expected width because the first file's picture, 64 wide, is still
        // there when the second is clicked.
        EXPECT_TRUE(QTest::qWaitFor([&] { return form->Image4->picture() && form->Image4->picture()->width() == width; }))
            << name;
        shown();
    }
    EXPECT_TRUE(dialogs.shown().empty());
}

TEST_F(PreviewTest, ABitmapNamedJpgIsReportedAndThePreviousPictureStays)
{
    click("IMG_0001.JPG");
    const JpegPicture* picture = form->Image4->picture();
    click("IMG_0004.jpg");
    ASSERT_EQ(dialogs.shown().size(), 1u);
    EXPECT_EQ(dialogs.shown()[0].text, "JPEG エラー #52.");
    // The failed load happens at the click, without a paint, and leaves the very same picture
    // object in the box.
    EXPECT_EQ(form->Image4->picture(), picture);
}

TEST_F(PreviewTest, AnEmptyFileIsReportedOnceAtItsFirstPaint)
{
    click("IMG_0003.JPG");
    EXPECT_TRUE(dialogs.shown().empty());
    shown();
    // The second paint shows that the error is not raised again: the count below stays at one.
    shown();
    ASSERT_EQ(dialogs.shown().size(), 1u);
    EXPECT_EQ(dialogs.shown()[0].kind, test::ScriptedDialogs::Shown::Kind::Error);
    EXPECT_EQ(dialogs.shown()[0].text, "JPEG エラー #41.");
}

TEST_F(PreviewTest, AFileOpenForWritingElsewhereCannotBeOpened)
{
    // Append mode leaves the photo's bytes as they are, so only the open writer can make the click
    // fail. It stays open until the test ends.
    std::ofstream writer(card / "IMG_0001.JPG", std::ios::app);
    click("IMG_0001.JPG");
    ASSERT_EQ(dialogs.shown().size(), 1u);
    EXPECT_EQ(dialogs.shown()[0].text, "ファイル " + (card / "IMG_0001.JPG") + " は開けません.");
    EXPECT_EQ(form->Image4->picture(), nullptr);
}

}  // namespace
}  // namespace vellicot
