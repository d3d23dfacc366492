#include "CardFolder.h"
#include "TempFolder.h"

#include <gtest/gtest.h>

#include <vector>

namespace vellicot {
namespace {

// The folder a card opens at, for cards laid out as a camera leaves them.
struct CardCase {
    const char* name;
    std::vector<const char*> files;  // relative to the card; a name ending in / is an empty folder
    const char* opens;               // relative to the card
};

const CardCase cardCases[] = {
    {"the last numbered folder with a photo", {"DCIM/100CANON/IMG_0001.JPG", "DCIM/101CANON/IMG_0100.JPG"},
     "DCIM/101CANON"},
    {"a later folder without a listed file is passed over",
     {"DCIM/100CANON/IMG_0001.JPG", "DCIM/101CANON/MVI_0002.MOV", "DCIM/102CANON/"}, "DCIM/100CANON"},
    {"name order, not the order of creation", {"DCIM/999_FUJI/A.JPG", "DCIM/100_FUJI/B.JPG"}, "DCIM/999_FUJI"},
    {"a lower-case dcim on a FAT card", {"dcim/100msdcf/DSC00001.jpg"}, "dcim/100msdcf"},
    {"DCIM without a folder of photos", {"DCIM/100CANON/", "DCIM/IMG_0001.JPG"}, "DCIM"},
    {"no DCIM", {"PRIVATE/AVCHD/", "photo.jpg"}, ""},
    {"hidden folders are no camera's", {"DCIM/100CANON/A.JPG", "DCIM/.thumbnails/B.JPG"}, "DCIM/100CANON"},
};

// The folder a camera or phone on a cable opens at, its DCIM folders in storages.
const CardCase deviceCases[] = {
    {"a camera's storage", {"store_00010001/DCIM/100CANON/IMG_0001.JPG"}, "store_00010001/DCIM/100CANON"},
    {"a phone's storage by its name", {"内部ストレージ/DCIM/Camera/PXL_0001.jpg", "内部ストレージ/Music/"},
     "内部ストレージ/DCIM/Camera"},
    {"the newest folder of two card slots", {"store_00010001/DCIM/101CANON/A.JPG", "store_00020001/DCIM/102CANON/B.JPG"},
     "store_00020001/DCIM/102CANON"},
    {"the first slot on a tie", {"store_00010001/DCIM/100CANON/A.JPG", "store_00020001/DCIM/100CANON/B.JPG"},
     "store_00010001/DCIM/100CANON"},
    {"a slot without photos is passed over", {"store_00010001/DCIM/100CANON/", "store_00020001/DCIM/100CANON/B.JPG"},
     "store_00020001/DCIM/100CANON"},
    {"no photos in any slot", {"store_00010001/DCIM/100CANON/", "store_00020001/DCIM/"}, "store_00010001/DCIM"},
    {"DCIM at the root, as on a card", {"DCIM/100CANON/A.JPG", "store_00010001/DCIM/999CANON/B.JPG"},
     "DCIM/100CANON"},
    {"handed its DCIM folder, which stays open", {"100CANON/A.JPG"}, ""},
    {"two levels down is not looked at", {"a/b/DCIM/100CANON/A.JPG"}, ""},
};

template <size_t N, typename Rule>
void expectOpens(const CardCase (&cases)[N], Rule rule)
{
    for (const CardCase& row : cases) {
        SCOPED_TRACE(row.name);
        const test::TempFolder card;
        for (const std::string file : row.files) {
            if (file.back() == '/')
                card.makeFolder(file.substr(0, file.size() - 1));
            else
                card.write(file, "photo");
        }
        const std::string expected = *row.opens ? card / row.opens : card.path();
        EXPECT_EQ(rule(card.path(), "*.jpg"), expected);
    }
}

TEST(CardFolder, OpensTheNewestFolderOfPhotos)
{
    expectOpens(cardCases, cardPhotoFolder);
}

// Handed its DCIM folder, a card opens as handed its root; a camera folder opens as named.
TEST(CardFolder, HandedItsDcimFolderACardOpensItsNewestFolderOfPhotos)
{
    const test::TempFolder card;
    card.write("dcim/100CANON/A.JPG", "photo");
    card.write("dcim/101CANON/B.JPG", "photo");
    EXPECT_EQ(cardPhotoFolder(card / "dcim", "*.jpg"), card / "dcim/101CANON");
    EXPECT_EQ(cardPhotoFolder(card / "dcim/", "*.jpg"), card / "dcim/101CANON");
    EXPECT_EQ(cardPhotoFolder(card / "dcim/100CANON", "*.jpg"), card / "dcim/100CANON");
}

TEST(CardFolder, ADeviceOpensTheNewestFolderOfPhotosInItsStorages)
{
    expectOpens(deviceCases, devicePhotoFolder);
}

}  // namespace
}  // namespace vellicot
