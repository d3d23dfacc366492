#include "DecoderModule.h"
#include "PhotoFixtures.h"
#include "TempFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace vellicot {
namespace {

namespace fs = std::filesystem;

// A HEIC photo of 64 x 48 that heif-enc made.
std::string heicIn(const test::TempFolder& folder)
{
    std::ofstream(folder / "photo.ppm", std::ios::binary) << test::halvesPicture(64, 48);
    EXPECT_TRUE(test::runTool({"sh", "-c", "cjpeg '" + (folder / "photo.ppm") + "' > '" + (folder / "photo.jpg") + "'"}));
    EXPECT_TRUE(test::runTool({"heif-enc", folder / "photo.jpg", "-o", folder / "IMG_0001.HEIC"}));
    return folder / "IMG_0001.HEIC";
}

// Installed, the module sits in the program's own folder beside the one of the
// program: a program there loads it from there alone, and decodes with it.
TEST(DecoderModule, AnInstalledProgramLoadsItsModuleFromItsOwnFolder)
{
    const test::TempFolder folder;
    const fs::path installed = fs::path(folder / "usr") / VELLICOT_TEST_DECODERS_DIR / VELLICOT_TEST_DECODERS_NAME;
    fs::create_directories(installed.parent_path());
    fs::create_directories(folder / "usr/bin");
    fs::copy_file(VELLICOT_TEST_DECODERS, installed);
    std::string error;
    const DecoderTable* table = DecoderModule::load({DecoderModule::placesFor(folder / "usr/bin").front()}, &error);
    ASSERT_NE(table, nullptr) << error;
    const auto picture = table->heifPicture(heicIn(folder), 64, 48);
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(picture->width(), 64);
    EXPECT_EQ(picture->height(), 48);
}

// What does not load, or is no module of the program's, is passed over, and said.
TEST(DecoderModule, NoneThatLoadsGivesNoneAndSaysWhy)
{
    const test::TempFolder folder;
    const std::string missing = folder / "libvellicot-decoders.so";
    std::string error;
    EXPECT_EQ(DecoderModule::load({missing, "libz.so.1"}, &error), nullptr);
    EXPECT_NE(error.find(missing), std::string::npos) << error;
    EXPECT_NE(error.find("libz.so.1: no vellicot_decoder_table"), std::string::npos) << error;
    EXPECT_NE(DecoderModule::load({missing, VELLICOT_TEST_DECODERS}, &error), nullptr) << error;
}

}  // namespace
}  // namespace vellicot
