/*
 * Checks how StatusLine turns the facts set on it into one line of text, given as a list of forms
 * from the fullest to the shortest. One fact leads, hiding less weighty leads, and the notes
 * follow it after full-width spaces. The line also depends on the folder being shown and on
 * whether a run is going.
 */
#include "StatusLine.h"

#include <gtest/gtest.h>

namespace vellicot {
namespace {

using Fact = StatusLine::Fact;
using Forms = std::vector<std::string>;

// Which fact leads the line, and that every note follows it in every form.
TEST(StatusLine, TheWeightiestLeadComesFirstAndEveryNoteFollows)
{
    // Some cases set their facts in another order than they come out in: the place in the line
    // depends on the fact, not on when it was set.
    const struct {
        const char* what;
        std::vector<std::pair<Fact, Forms>> facts;
        // Shortening starts at the last note and moves towards the lead. A lead of counts is
        // dropped whole once the notes are at their shortest, and the notes then start again from
        // their longest forms; an empty form removes a note with its space.
        Forms forms;
    } cases[] = {
        {"nothing", {}, {}},
        {"the counts alone", {{Fact::ListCounts, {"新しいファイル 8個、コピー済み 2個"}}},
         {"新しいファイル 8個、コピー済み 2個"}},
        {"a run's result over the counts",
         {{Fact::ListCounts, {"新しいファイル 8個、コピー済み 2個"}}, {Fact::Run, {"2個のファイルをコピーしました。"}}},
         {"2個のファイルをコピーしました。"}},
        {"a disk away over a run's result",
         {{Fact::Run, {"2個のファイルをコピーしました。"}}, {Fact::DestinationAway, {"ディスクなし"}}},
         {"ディスクなし"}},
        {"the record's trouble over copies away and counts",
         {{Fact::AwayCopies, {"離れて 3個"}}, {Fact::RecordTrouble, {"記録なし"}}, {Fact::ListCounts, {"数"}}},
         {"記録なし"}},
        {"both notes, the last shortening first, then the lead",
         {{Fact::Run, {"結果長い", "結果"}}, {Fact::HiddenKinds, {"JPEG以外 長", "JPEG以外 10個"}},
          {Fact::OtherFolders, {"他 長", "他 3個"}}},
         {"結果長い　他 長　JPEG以外 長", "結果長い　他 長　JPEG以外 10個", "結果長い　他 3個　JPEG以外 10個",
          "結果　他 3個　JPEG以外 10個"}},
        {"the counts make way for the notes",
         {{Fact::ListCounts, {"数"}}, {Fact::OtherFolders, {"他 長", "他 3個"}}},
         {"数　他 長", "数　他 3個", "他 長", "他 3個"}},
        {"what a run left, before the other folders",
         {{Fact::OtherFolders, {"他 3個"}}, {Fact::LeftBehind, {"残り 8個"}}, {Fact::Run, {"結果"}}},
         {"結果　残り 8個　他 3個"}},
        {"notes alone", {{Fact::HiddenKinds, {"JPEG以外 10個"}}}, {"JPEG以外 10個"}},
        {"a note that makes way for the lead before it shortens",
         {{Fact::Run, {"結果長い", "結果"}}, {Fact::CardCopied, {"すべて長", "すべて", ""}}, {Fact::HiddenKinds, {"JPEG以外"}}},
         {"結果長い　すべて長　JPEG以外", "結果長い　すべて　JPEG以外", "結果長い　JPEG以外", "結果　JPEG以外"}},
    };
    for (const auto& c : cases) {
        StatusLine line;
        for (const auto& [fact, forms] : c.facts)
            line.set(fact, forms);
        EXPECT_EQ(line.forms(), c.forms) << c.what;
    }
}

TEST(StatusLine, FactsAboutAnotherFolderGoWhenTheWindowShowsAnother)
{
    StatusLine line;
    line.set(Fact::DestinationAway, {"ディスクなし"});
    line.set(Fact::Run, {"結果"}, "/card/DCIM/100CANON");
    line.set(Fact::OtherFolders, {"他 3個"}, "/card/DCIM/100CANON");
    line.set(Fact::HiddenKinds, {"JPEG以外 2個"}, "/card/DCIM/101CANON");
    line.showing("/card/DCIM/100CANON");
    EXPECT_EQ(line.forms(), Forms{"ディスクなし　他 3個"});
    // The run's result was only outweighed, not lost, so it leads again once the weightier fact is
    // cleared.
    line.clear(Fact::DestinationAway);
    EXPECT_EQ(line.forms(), Forms{"結果　他 3個"});
    EXPECT_EQ(line.whole(), "結果\n他 3個");
    EXPECT_EQ(line.notes(), "他 3個");
    // The note for 101CANON was dropped when 100CANON was shown, so it does not come back here.
    line.showing("/card/DCIM/101CANON");
    EXPECT_EQ(line.forms(), Forms{});
    EXPECT_EQ(line.whole(), "");
    line.set(Fact::ListCounts, {}, "/card/DCIM/101CANON");  // no forms: nothing to say
    EXPECT_FALSE(line.has(Fact::ListCounts));
}

TEST(StatusLine, ARunShowsItsOwnTextAloneWhileItGoes)
{
    StatusLine line;
    line.set(Fact::OtherFolders, {"他 3個"});
    line.set(Fact::Run, {"/photos/20261220-091000"});
    // While running, the other facts are hidden but kept: the note set before returns after
    // setRunning(false).
    line.setRunning(true);
    EXPECT_EQ(line.forms(), Forms{"/photos/20261220-091000"});
    EXPECT_EQ(line.whole(), "/photos/20261220-091000");
    line.set(Fact::Run, {"5個のファイルをコピーしました。"});
    line.setRunning(false);
    EXPECT_EQ(line.forms(), Forms{"5個のファイルをコピーしました。　他 3個"});
}

}  // namespace
}  // namespace vellicot
