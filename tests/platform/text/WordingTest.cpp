#include "Wording.h"

#include <gtest/gtest.h>

#include <string>

namespace vellicot {
namespace {

TEST(Wording, ValuesFillTheirPlacesOnceAndNothingElse)
{
    const struct {
        const char* text;
        std::initializer_list<std::string> values;
        const char* filled;
    } table[] = {
        {"「%1」はフォルダではありません。", {"DCIM"}, "「DCIM」はフォルダではありません。"},
        {"%2 then %1", {"a", "b"}, "b then a"},
        {"%1 of %1", {"x"}, "x of x"},
        {"%1", {"%2"}, "%2"},  // a value is never read again for places
        {"%3 and 100% and %", {"a"}, "%3 and 100% and %"},
        {"%n stays for the count", {"a"}, "%n stays for the count"},
    };
    for (const auto& row : table)
        EXPECT_EQ(filled(row.text, row.values), row.filled) << row.text;
}

// Without a language of its own the text is its Japanese, "%n" its count.
TEST(Wording, TheSourceTextSpeaksWithItsCount)
{
    EXPECT_EQ(translate("CopyRun", "%n個のファイルをコピーしました。", nullptr, 12), "12個のファイルをコピーしました。");
    EXPECT_EQ(translate("CopyRun", "%nフォルダ、%1", nullptr, 0), "0フォルダ、%1");
    EXPECT_EQ(translate("CopyRun", "100%の%n"), "100%の%n");
}

// A language's text stands for the Japanese; one it lacks leaves the Japanese.
TEST(Wording, TheSpokenLanguageStandsForTheSourceWhereItHasATranslation)
{
    struct English : Wording {
        std::string translated(const char*, const char* source, const char*, int n) const override
        {
            return std::string(source) == "%n個" ? (n == 1 ? "%n photo" : "%n photos") : "";
        }
    } english;
    speakWith(&english);
    EXPECT_EQ(translate("CopyRun", "%n個", nullptr, 1), "1 photo");
    EXPECT_EQ(translate("CopyRun", "%n個", nullptr, 3), "3 photos");
    EXPECT_EQ(translate("CopyRun", "中止しました。"), "中止しました。");
    speakWith(nullptr);
    EXPECT_EQ(translate("CopyRun", "%n個", nullptr, 3), "3個");
}

}  // namespace
}  // namespace vellicot
