/*
 * Checks how launcher arguments turn into a local path, and then into an action, a card folder or
 * a notice for the user. Two tables drive the first two tests: one calls localPathOf alone, the
 * other runs readCommandLine against a real scratch folder, with "$" in a row replaced by that
 * folder's path. The last test takes away a folder's read permission and repeats the reading
 * without root's rights.
 */
#include "AsNobody.h"
#include "CommandLine.h"
#include "SystemFileSystem.h"
#include "TempFolder.h"

#include <gtest/gtest.h>

#include <optional>
#include <sys/stat.h>

namespace vellicot {
namespace {

// What a launcher may pass, and the local path it names.
struct PathCase {
    const char* argument;
    // Empty when the argument names nothing local: another scheme, a host other than localhost, no
    // path at all, or a %00 in the path.
    std::optional<std::string> path;
};

// Only complete hex pairs are decoded: in "a%2Fb%zz%4" the %2F becomes a slash, while %zz and the
// cut-off %4 stay as typed. A "://" inside a plain path does not make it a URL.
const PathCase pathCases[] = {
    {"/media/user/EOS_DIGITAL", "/media/user/EOS_DIGITAL"},
    {"relative/card", "relative/card"},
    {"file:///media/user/EOS%20DIGITAL", "/media/user/EOS DIGITAL"},
    {"file://localhost/media/card", "/media/card"},
    {"file:///media/%E5%86%99%E7%9C%9F", "/media/写真"},
    {"file:///media/%82%CA%90%5E", "/media/\x82\xca\x90^"},  // Shift-JIS bytes stay bytes
    {"file:///a%2Fb%zz%4", "/a/b%zz%4"},
    {"file:///media/card%00/../../etc", std::nullopt},
    {"file:///media/card%00", std::nullopt},
    {"file://camera.local/DCIM", std::nullopt},
    {"file://", std::nullopt},
    {"smb://server/share", std::nullopt},
    {"mtp://Canon_EOS/", std::nullopt},
    {"/media/a://b", "/media/a://b"},
};

TEST(CommandLine, AnArgumentNamesALocalPath)
{
    for (const PathCase& row : pathCases) {
        SCOPED_TRACE(row.argument);
        EXPECT_EQ(localPathOf(row.argument), row.path);
    }
}

// What a command line asks for, with a card folder and a photo in a scratch folder.
struct LineCase {
    std::vector<std::string> arguments;  // "$" stands for the scratch folder
    CommandLine::Action action;
    std::string cardFolder;  // "$" as above
    std::string notice;
};

std::string expand(std::string text, const std::string& scratch)
{
    // The search resumes after the inserted path, so a "$" within that path is not expanded again,
    // which would never end.
    for (size_t at = text.find('$'); at != std::string::npos; at = text.find('$', at + scratch.size()))
        text.replace(at, 1, scratch);
    return text;
}

const std::string reopen = "\n保存されているフォルダを開きます。";

// Relative arguments are resolved against the folder passed to readCommandLine, so "card" gives
// "$/card", and the unknown option "-reverse" is taken for a path too. Two arguments are refused
// even when they are the same folder or both valid options.
const LineCase lineCases[] = {
    {{}, CommandLine::Action::OpenWindow, "", ""},
    {{"--help"}, CommandLine::Action::PrintHelp, "", ""},
    {{"--version"}, CommandLine::Action::PrintVersion, "", ""},
    {{"$/card"}, CommandLine::Action::OpenWindow, "$/card", ""},
    {{"card"}, CommandLine::Action::OpenWindow, "$/card", ""},
    {{"file://$/card"}, CommandLine::Action::OpenWindow, "$/card", ""},
    {{"$/card/photo.jpg"}, CommandLine::Action::OpenWindow, "", "「$/card/photo.jpg」はフォルダではありません。" + reopen},
    {{"$/gone"}, CommandLine::Action::OpenWindow, "", "「$/gone」はフォルダではありません。" + reopen},
    {{"-reverse"}, CommandLine::Action::OpenWindow, "", "「$/-reverse」はフォルダではありません。" + reopen},
    {{"smb://server/share"}, CommandLine::Action::OpenWindow, "", "「smb://server/share」はフォルダではありません。" + reopen},
    {{"$/card", "$/card"}, CommandLine::Action::OpenWindow, "",
     "開くフォルダは1つだけ指定してください：「$/card」「$/card」" + reopen},
    {{"--help", "--version"}, CommandLine::Action::OpenWindow, "",
     "開くフォルダは1つだけ指定してください：「--help」「--version」" + reopen},
};

TEST(CommandLine, TakesOneFolderOrTellsWhyNot)
{
    const test::TempFolder scratch;
    scratch.write("card/photo.jpg", "photo");
    SystemFileSystem files;
    for (const LineCase& row : lineCases) {
        std::vector<std::string> arguments;
        for (const std::string& argument : row.arguments)
            arguments.push_back(expand(argument, scratch.path()));
        // The first row has no arguments, so arguments[0] needs this guard.
        SCOPED_TRACE(arguments.empty() ? "(none)" : arguments[0]);
        const CommandLine line = readCommandLine(arguments, files, scratch.path());
        EXPECT_EQ(line.action, row.action);
        EXPECT_EQ(line.cardFolder, expand(row.cardFolder, scratch.path()));
        EXPECT_EQ(line.notice, expand(row.notice, scratch.path()));
    }
}

TEST(CommandLine, AFolderThatCannotBeReadIsNotTaken)
{
    const test::TempFolder scratch;
    const std::string locked = scratch.makeFolder("locked");
    // Others may pass through the scratch folder, so that a refusal comes from the locked folder
    // itself.
    ASSERT_EQ(::chmod(scratch.path().c_str(), 0755), 0);
    // Mode 0311 has no read bit: the folder can be entered but not listed.
    ASSERT_EQ(::chmod(locked.c_str(), 0311), 0);
    // Root is not bound by permission bits, so the reading has to happen under another account.
    // The outcome comes back as a number, 0 when both conditions hold.
    const int verdict = test::runAsNobody([&] {
        SystemFileSystem files;
        const CommandLine line = readCommandLine({locked}, files, "/");
        return line.cardFolder.empty() && line.notice == "「" + locked + "」を読み込めません。" + reopen ? 0 : 1;
    });
    EXPECT_EQ(verdict, 0);
}

}  // namespace
}  // namespace vellicot
