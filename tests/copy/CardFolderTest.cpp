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

TEST(CardFolder, OpensTheNewestFolderOfPhotos)
{
    for (const CardCase& row : cardCases) {
        SCOPED_TRACE(row.name);
        const test::TempFolder card;
        for (const std::string file : row.files) {
            if (file.back() == '/')
                card.makeFolder(file.substr(0, file.size() - 1));
            else
                card.write(file, "photo");
        }
        const std::string expected = *row.opens ? card / row.opens : card.path();
        EXPECT_EQ(cardPhotoFolder(card.path(), "*.jpg"), expected);
    }
}

}  // namespace
}  // namespace vellicot
