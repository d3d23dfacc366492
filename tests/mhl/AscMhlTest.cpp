#include "AscMhl.h"
#include "C4Id.h"

#include <gtest/gtest.h>

namespace vellicot {
namespace {

// Ids of known inputs; the last one's number is short of 88 digits and padded with 1s.
TEST(AscMhl, TheC4IdIsTheSha512InBase58PaddedTo88Digits)
{
    const std::pair<std::string, std::string> cases[] = {
        {"", "c459dsjfscH38cYeXXYogktxf4Cd9ibshE3BHUo6a58hBXmRQdZrAkZzsWcbWtDg5oQstpDuni4Hirj75GEmTc1sFT"},
        {"foo", "c45xZeXwMSpqXjpDumcHMA6mhoAmGHkUo7r9WmN2UgSEQzj9KjgseaQdkEJ11fGb5S1WEENcV3q8RFWwEeVpC7Fjk2"},
        {"The quick brown fox jumps over the lazy dog",
         "c41AA3ASLQfdQwGxaam2okv9uTopf28Piy2pskrf6vQ35fsAKCBzQAv31LTcwMcp3hpDqF4vxgvu3UoPSAN4qZ3Ygd"},
    };
    for (const auto& [bytes, id] : cases) {
        EXPECT_EQ(c4IdOf(bytes), id) << bytes;
        EXPECT_EQ(c4IdOf(bytes).size(), 90u);
    }
}

TEST(AscMhl, AManifestIsNamedByItsGenerationFolderAndTheRunsStartInUtc)
{
    MhlGeneration generation;
    generation.folderName = "20261215-230916";
    generation.created = 1797375756;  // 2026-12-15 23:02:36 UTC
    EXPECT_EQ(mhlManifestName(generation), "0001_20261215-230916_2026-12-15_230236Z.mhl");
    generation.number = 12;
    EXPECT_EQ(mhlManifestName(generation), "0012_20261215-230916_2026-12-15_230236Z.mhl");

    const std::pair<std::vector<std::string>, int> folders[] = {
        {{}, 1},
        {{"ascmhl_chain.xml", "0001_a_2026-12-15_222236Z.mhl"}, 2},
        {{"0003_a_2026-12-15_222236Z.mhl", "0001_a_2026-12-15_222236Z.mhl", ".vellicot-x"}, 4},
        {{"notes.txt", "12_a.mhl", "000x_a.mhl"}, 1},
    };
    for (const auto& [names, next] : folders)
        EXPECT_EQ(nextMhlGeneration(names), next) << names.size();
}

TEST(AscMhl, AManifestListsEachFileWithTheCardsHashAsTheOriginal)
{
    MhlGeneration generation;
    generation.folderName = "run";
    generation.created = 942259412;  // 1999-11-10 18:43:32 UTC
    generation.hostName = "studio";
    generation.toolVersion = "0.11";
    generation.files = {{"IMG_0001.JPG", 1000, 942259000, "0123456789abcdef0123456789abcdef"},
                        {"R&D <1>.JPG", 5, 0, "ffffffffffffffff0000000000000000"}};
    EXPECT_EQ(mhlManifest(generation),
              "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
              "<hashlist version=\"2.0\" xmlns=\"urn:ASC:MHL:v2.0\">\n"
              "  <creatorinfo>\n"
              "    <creationdate>1999-11-10T18:43:32+00:00</creationdate>\n"
              "    <hostname>studio</hostname>\n"
              "    <tool version=\"0.11\">Vellicot</tool>\n"
              "  </creatorinfo>\n"
              "  <processinfo>\n"
              "    <process>transfer</process>\n"
              "    <ignore>\n"
              "      <pattern>.DS_Store</pattern>\n"
              "      <pattern>ascmhl</pattern>\n"
              "      <pattern>ascmhl/</pattern>\n"
              "    </ignore>\n"
              "  </processinfo>\n"
              "  <hashes>\n"
              "    <hash>\n"
              "      <path size=\"1000\" lastmodificationdate=\"1999-11-10T18:36:40+00:00\">IMG_0001.JPG</path>\n"
              "      <xxh128 action=\"original\" hashdate=\"1999-11-10T18:43:32+00:00\">"
              "0123456789abcdef0123456789abcdef</xxh128>\n"
              "    </hash>\n"
              "    <hash>\n"
              "      <path size=\"5\" lastmodificationdate=\"1970-01-01T00:00:00+00:00\">R&amp;D &lt;1&gt;.JPG</path>\n"
              "      <xxh128 action=\"original\" hashdate=\"1999-11-10T18:43:32+00:00\">"
              "ffffffffffffffff0000000000000000</xxh128>\n"
              "    </hash>\n"
              "  </hashes>\n"
              "</hashlist>\n");
    EXPECT_EQ(mhlChain({{1, "0001_run_1999-11-10_184332Z.mhl", "c4a"}, {2, "0002_run_1999-11-11_090000Z.mhl", "c4b"}}),
              "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
              "<ascmhldirectory xmlns=\"urn:ASC:MHL:DIRECTORY:v2.0\">\n"
              "  <hashlist sequencenr=\"1\">\n"
              "    <path>0001_run_1999-11-10_184332Z.mhl</path>\n"
              "    <c4>c4a</c4>\n"
              "  </hashlist>\n"
              "  <hashlist sequencenr=\"2\">\n"
              "    <path>0002_run_1999-11-11_090000Z.mhl</path>\n"
              "    <c4>c4b</c4>\n"
              "  </hashlist>\n"
              "</ascmhldirectory>\n");
}

}  // namespace
}  // namespace vellicot
