#include "PhotoFixtures.h"
#include "TempFolder.h"
#include "VideoFrame.h"
#include "VideoThumbnail.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>

namespace vellicot {
namespace {

// A video ffmpeg made of a red picture, of the length and container given.
std::string redVideo(const test::TempFolder& folder, const std::string& name, const char* seconds)
{
    EXPECT_TRUE(test::runTool({"ffmpeg", "-loglevel", "error", "-y", "-f", "lavfi", "-i",
                               std::string("color=c=red:s=320x240:d=") + seconds, "-pix_fmt", "yuv420p",
                               folder / name}));
    return folder / name;
}

// A frame of an MP4, of a MOV, and of one shorter than the second the frame is
// taken at; a damaged video gives none.
TEST(VideoPicture, AFrameOfTheFirstSecondsOrNone)
{
    const test::TempFolder folder;
    for (const auto& [name, seconds] : {std::pair("MVI_0001.MP4", "3"), std::pair("MVI_0002.MOV", "3"),
                                        std::pair("MVI_0003.MP4", "0.4")}) {
        SCOPED_TRACE(name);
        const auto frame = videoFrame(redVideo(folder, name, seconds), 75, 60);
        ASSERT_TRUE(frame);
        EXPECT_EQ(frame->width(), 75);  // its longer side the box's, its shape kept
        EXPECT_GE(frame->height(), 55);
        const std::uint8_t* pixel = frame->row(frame->height() / 2) + 3 * (frame->width() / 2);
        EXPECT_GT(pixel[0], 200);
        EXPECT_LT(pixel[1], 60);
    }
    std::ofstream(folder / "MVI_0004.MP4", std::ios::binary) << test::readFile(folder / "MVI_0001.MP4").substr(0, 500);
    EXPECT_FALSE(videoFrame(folder / "MVI_0004.MP4", 75, 60));
    std::ofstream(folder / "MVI_0005.MOV", std::ios::binary) << "not a video";
    EXPECT_FALSE(videoFrame(folder / "MVI_0005.MOV", 75, 60));
}

// The camera's .THM beside a video, under its name in any letter case.
TEST(VideoPicture, TheCamerasThumbnailBesideTheVideo)
{
    const test::TempFolder folder;
    folder.write("MVI_0001.MOV", "video");
    folder.write("mvi_0001.thm", "thumbnail");
    folder.write("MVI_0002.MOV", "video");
    folder.write("MVI_0002.JPG", "photo");
    EXPECT_EQ(thumbnailBeside(folder / "MVI_0001.MOV"), folder / "mvi_0001.thm");
    EXPECT_EQ(thumbnailBeside(folder / "MVI_0002.MOV"), "");
}

}  // namespace
}  // namespace vellicot
