#include "FileMask.h"
#include "PhotoKinds.h"
#include "PhotoPairs.h"

#include <gtest/gtest.h>

#include <cctype>
#include <string>
#include <vector>

namespace vellicot {
namespace {

// The file-type box's entries against what cameras and phones write.
TEST(PhotoKinds, NamesAgainstTheMasks)
{
    const struct {
        const char* name;
        bool jpeg;   // "*.jpg"
        bool photo;  // photos and videos
    } cases[] = {
        {"IMG_0001.JPG", true, true},
        {"img_0001.jpg", true, true},
        {"IMG_0001.Jpeg", false, true},
        {"DSC00001.JPE", false, true},
        {"IMG_0001.CR3", false, true},
        {"IMG_0001.cr2", false, true},
        {"_DSC0001.NEF", false, true},
        {"DSCF0001.RAF", false, true},
        {"P1000001.RW2", false, true},
        {"IMG_0001.DNG", false, true},
        {"IMG_0001.HEIC", false, true},
        {"IMG_0001.hif", false, true},
        {"PXL_20261216.avif", false, true},
        {"MVI_0001.MP4", false, true},
        {"C0001.MXF", false, true},
        {"00001.MTS", false, true},
        {"00001.m2ts", false, true},
        {"MVI_0001.MOV", false, true},
        {"MVI_0001.THM", false, true},
        {"IMG_0001.XMP", false, true},
        {"MEMO0001.WAV", false, true},
        {"screen.PNG", false, true},
        {"scan.tiff", false, true},
        // double extensions: the last one counts
        {"IMG_0001.JPG.CR3", false, true},
        {"IMG_0001.CR3.JPG", true, true},
        {"IMG_0001.JPG.bak", false, false},
        {"IMG_0001.jpg.xml", false, false},
        // names without one, or only one
        {"CR3", false, false},
        {"JPG", false, false},
        {"IMG_0001.", false, false},
        {"IMG_0001", false, false},
        // near misses
        {"IMG_0001.JPGX", false, false},
        {"IMG_0001.CR", false, false},
        {"IMG_0001.MP", false, false},
        {"INDEX.DAT", false, false},
        {"MISC.CTG", false, false},
        {"写真.HEIC", false, true},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(matchesMask(c.name, "*.jpg"), c.jpeg) << c.name;
        EXPECT_EQ(matchesMask(c.name, photoAndVideoMask()), c.photo) << c.name;
        EXPECT_EQ(isPhotoOrVideo(c.name), c.photo) << c.name;
    }
}

// Every kind the file-type box's entry claims, in both letter cases: a photo, a
// video (whose moment is read as a movie's) or a file that only goes with a photo.
TEST(PhotoKinds, EveryKindClaimedIsKnownForWhatItIs)
{
    enum class Kind { Photo, Video, Companion };
    const struct {
        Kind kind;
        std::vector<std::string> extensions;
    } kinds[] = {
        {Kind::Photo, {"jpg", "jpeg", "jpe", "heic", "heif", "hif", "avif", "png", "tif", "tiff"}},
        {Kind::Photo, {"dng", "cr2", "cr3", "crw", "nef", "nrw", "arw", "srf", "sr2", "raf", "orf", "rw2",
                       "rwl", "pef", "srw", "x3f", "3fr", "iiq", "erf", "mef", "mos", "kdc", "dcr", "mrw"}},
        {Kind::Video, {"mp4", "mov", "m4v", "mts", "m2ts", "avi", "3gp", "mxf"}},
        {Kind::Companion, {"xmp", "thm", "wav"}},
    };
    size_t claimed = 0;
    for (const auto& [kind, extensions] : kinds) {
        for (const std::string& extension : extensions) {
            for (std::string name : {"DSC00001." + extension, "dsc00001." + extension}) {
                if (name[0] == 'D')
                    for (char& c : name)
                        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
                EXPECT_TRUE(isPhotoOrVideo(name)) << name;
                EXPECT_TRUE(matchesMask(name, photoAndVideoMask())) << name;
                EXPECT_EQ(isVideo(name), kind == Kind::Video) << name;
                EXPECT_EQ(isPhotoCompanion(name), kind == Kind::Companion) << name;
            }
            ++claimed;
        }
    }
    EXPECT_EQ(photoAndVideoExtensions().size(), claimed);
}

TEST(PhotoKinds, HiddenAreThePhotosAndVideosTheMaskLeavesOut)
{
    const std::vector<std::string> card = {"IMG_0001.CR3", "IMG_0001.JPG", "IMG_0002.JPG", "MVI_0003.MP4",
                                           "MVI_0003.THM", "INDEX.DAT",     "notes.txt"};
    EXPECT_EQ(hiddenPhotoCount(card, "*.jpg"), 3);
    EXPECT_EQ(hiddenPhotoCount(card, photoAndVideoMask()), 0);
    EXPECT_EQ(hiddenPhotoCount(card, "*.*"), 0);
    EXPECT_EQ(hiddenPhotoCount({"INDEX.DAT"}, "*.jpg"), 0);
    // A JPEG under another extension is a JPEG, counted apart.
    const std::vector<std::string> jpegs = {"IMG_0001.jpeg", "IMG_0002.JPE", "IMG_0003.JPG", "IMG_0004.CR3"};
    EXPECT_EQ(hiddenPhotoCount(jpegs, "*.jpg"), 1);
    EXPECT_EQ(hiddenPhotoCount(jpegs, "*.jpg", true), 2);
    EXPECT_EQ(hiddenPhotoCount(jpegs, photoAndVideoMask(), true), 0);
}

// A RAW file and its JPEG, a video and its thumbnail: one photo, whose files the
// hint names when only some of them were copied.
TEST(PhotoPairs, AHalfCopiedPhotoIsSaid)
{
    const std::vector<std::string> names = {"IMG_0001.CR3", "img_0001.jpg", "IMG_0001.XMP", "IMG_0002.CR3",
                                            "IMG_0002.JPG", "IMG_0003.JPG", "IMG_0003.txt", "MVI_0004.MP4",
                                            "MVI_0004.THM", "IMG_00010.JPG"};
    const std::vector<bool> copied = {false, true, false, true, true, true, false, false, true, false};
    const struct {
        int row;
        const char* note;
    } cases[] = {
        {0, "同じ写真の img_0001.jpg はコピー済みです"},
        {1, "同じ写真の IMG_0001.CR3、IMG_0001.XMP はまだコピーしていません"},
        {2, "同じ写真の img_0001.jpg はコピー済みです"},
        {3, ""},  // both copied
        {5, ""},  // a text file is no part of a photo
        {7, "同じ写真の MVI_0004.THM はコピー済みです"},
        {8, "同じ写真の MVI_0004.MP4 はまだコピーしていません"},
        {9, ""},  // IMG_0001 is not IMG_00010
        {10, ""},  // no such row
    };
    for (const auto& c : cases)
        EXPECT_EQ(halfCopiedNote(names, copied, c.row), c.note) << c.row;
}

}  // namespace
}  // namespace vellicot
