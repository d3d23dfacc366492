/*
 * Checks how a window language is settled on, at two levels. The first test hands
 * windowLanguageFor a locale name, the desktop's languages and the list of translations, and
 * compares the result. The second goes through chosenUnder, which starts a probe program with one
 * row's variables as its environment, so reading that environment and looking up a text are
 * covered too.
 */
#include "DesktopLanguage.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <string>

namespace vellicot {
namespace {

TEST(DesktopLanguageTest, TheFirstDesktopLanguageWithTextsChoosesElseEnglish)
{
    // Japanese is not in these lists and is chosen all the same: ja-JP gives ja though this one
    // holds just en.
    const QStringList english{QStringLiteral("en")};
    const QStringList more{QStringLiteral("en"), QStringLiteral("pt_BR"), QStringLiteral("fr")};
    const struct {
        const char* locale;
        QStringList desktop;
        QStringList translated;
        // An empty, C or POSIX locale gives Japanese whatever the desktop lists. Otherwise the
        // first listed language with texts wins: from de, fr, en with the longer list, de has
        // none, so it is fr.
        const char* chosen;
    } table[] = {
        {"", {"C"}, english, "ja"},
        {"C", {"C"}, english, "ja"},
        {"C.UTF-8", {"de", "en"}, english, "ja"},
        {"POSIX", {"en"}, english, "ja"},
        {"ja_JP.UTF-8", {"ja-JP", "ja-Jpan-JP", "ja"}, english, "ja"},
        {"en_US.UTF-8", {"en-US", "en-Latn-US", "en"}, english, "en"},
        {"Chinese", {"zh-CN"}, english, "en"},
        {"en_GB", {"en-GB"}, english, "en"},
        {"de_DE", {"de", "de-DE", "en", "en-US"}, english, "en"},
        {"de_DE", {"de", "ja", "en"}, english, "ja"},
        {"pt_BR", {"pt-BR", "pt-Latn-BR", "pt"}, english, "en"},
        {"pt_BR", {"pt-BR", "pt"}, more, "pt_BR"},
        {"fr_CA", {"fr-CA", "fr"}, more, "fr"},
        {"de_DE", {"de", "fr", "en"}, more, "fr"},
        {"ko_KR", {"ko-KR"}, {}, "en"},
    };
    for (const auto& row : table) {
        EXPECT_EQ(windowLanguageFor(QString::fromLatin1(row.locale), row.desktop, row.translated).toStdString(),
                  row.chosen)
            << row.locale << " " << row.desktop.join(u',').toStdString();
    }
}

// The environment as a desktop session sets it, read by the program as it starts.
std::string chosenUnder(const std::string& environment)
{
    // env -i drops the variables of the test runner itself, which would otherwise decide the
    // answer.
    const std::string command = "env -i " + environment + " " VELLICOT_LANGUAGE_PROBE;
    FILE* probe = ::popen(command.c_str(), "r");
    std::array<char, 256> line{};
    const bool read = probe && std::fgets(line.data(), line.size(), probe);
    if (probe)
        ::pclose(probe);
    // A probe that fails to start or prints nothing gives an empty answer, which matches no row.
    std::string answer = read ? line.data() : "";
    if (!answer.empty() && answer.back() == '\n')
        answer.pop_back();
    return answer;
}

TEST(DesktopLanguageTest, TheEnvironmentOfTheSessionChooses)
{
    // LC_ALL and LC_MESSAGES override LANG. LANGUAGE counts too, but not under C or POSIX:
    // LANG=C.UTF-8 with LANGUAGE=de:en stays Japanese.
    const struct {
        const char* environment;
        const char* answer;
    } table[] = {
        {"", "ja コピーするデータがありません。"},
        {"LANG=C", "ja コピーするデータがありません。"},
        {"LANG=POSIX LANGUAGE=en", "ja コピーするデータがありません。"},
        {"LANG=C.UTF-8 LANGUAGE=de:en", "ja コピーするデータがありません。"},
        {"LANG=ja_JP.UTF-8", "ja コピーするデータがありません。"},
        {"LANG=en_US.UTF-8", "en Nothing to copy."},
        {"LANG=en_US.UTF-8 LANGUAGE=ja", "ja コピーするデータがありません。"},
        {"LANG=de_DE.UTF-8 LANGUAGE=de:en", "en Nothing to copy."},
        {"LANG=de_DE.UTF-8", "en Nothing to copy."},
        {"LANG=pt_BR.UTF-8", "en Nothing to copy."},
        {"LANG=en_US.UTF-8 LC_MESSAGES=ja_JP.UTF-8", "ja コピーするデータがありません。"},
        {"LANG=ja_JP.UTF-8 LC_MESSAGES=en_GB.UTF-8", "en Nothing to copy."},
        {"LANG=ja_JP.UTF-8 LC_ALL=en_US.UTF-8", "en Nothing to copy."},
        {"LANG=en_US.UTF-8 LC_ALL=C", "ja コピーするデータがありません。"},
    };
    for (const auto& row : table)
        EXPECT_EQ(chosenUnder(row.environment), row.answer) << row.environment;
}

}  // namespace
}  // namespace vellicot
