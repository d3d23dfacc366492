/*
 * Checks that CheckDriveReady asks about a missing volume until it is there or the user gives up.
 * Scripted answers take the user's place and a small tmpfs mount the card's, so an answer can
 * bring the card with it. The number of questions is checked as well as the result.
 */
#include "Dialogs.h"
#include "Drives.h"
#include "DriveReadiness.h"
#include "ScriptedDialogs.h"
#include "TempFolder.h"
#include "TmpfsMount.h"

#include <gtest/gtest.h>

namespace vellicot {
namespace {

class DriveReadinessTest : public testing::Test {
protected:
    test::ScriptedDialogs::Installed installed;
    test::ScriptedDialogs& dialogs = test::ScriptedDialogs::instance();
    SystemDrives drives;
    test::TempFolder temp;
};

TEST_F(DriveReadinessTest, AVolumeThatAnswersIsReadyWithoutAQuestion)
{
    test::TmpfsMount card(temp / "CARD", "size=64k");
    VELLICOT_SKIP_UNLESS_MOUNTED(card);
    EXPECT_TRUE(CheckDriveReady(dialogs, drives, card.path()));
    EXPECT_TRUE(CheckDriveReady(dialogs, drives, "/"));
    EXPECT_TRUE(dialogs.shown().empty());
}

// The readiness check asks anew after the close box: a test that meets it
// unscripted must end, not wait for its time-out.
TEST_F(DriveReadinessTest, UnscriptedQuestionsEndTheTestProgram)
{
    // The threadsafe style starts the program anew for the dying child instead of going on from a
    // fork in mid-test.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH(CheckDriveReady(dialogs, drives, temp / "CARD"), "give up after 3 unexpected questions");
}

TEST_F(DriveReadinessTest, WithoutTheCardTheUserRetriesOrGivesUp)
{
    struct Step {
        int answer;
        bool insertCard;
    };
    const struct {
        const char* what;
        std::vector<Step> script;
        bool ready;
    } cases[] = {
        {"retry after inserting the card", {{mrRetry, true}}, true},
        {"retry without it, then abort", {{mrRetry, false}, {mrAbort, false}}, false},
        {"abort", {{mrAbort, false}}, false},
        {"the close box counts as retry", {{mrCancel, false}, {mrCancel, true}}, true},
    };
    for (const auto& c : cases) {
        test::TmpfsMount card(temp / "CARD", "size=64k");
        VELLICOT_SKIP_UNLESS_MOUNTED(card);
        // The first mount only proves that mounting works here. Each row then starts from a bare
        // mount point, which is not ready although the file system around it is.
        ASSERT_TRUE(card.unmount());
        // All rows share one dialogs instance, so the last row's questions must go before the new
        // ones are counted.
        dialogs.reset();
        for (const Step& step : c.script)
            dialogs.answerNext(step.answer, [&card, step] {
                if (step.insertCard)
                    card.mount();
            });
        EXPECT_EQ(CheckDriveReady(dialogs, drives, card.path()), c.ready) << c.what;
        EXPECT_EQ(dialogs.shown().size(), c.script.size()) << c.what;
        EXPECT_EQ(dialogs.unanswered(), 0u) << c.what;
    }
    // Left over from the last row, which shows two questions, so front() has something to return.
    const auto& question = dialogs.shown().front();
    EXPECT_EQ(question.text,
              "メディアがセットされていないか、ドライブの準備ができていません。\n"
              "メディアをセットして「再試行」ボタンを押して下さい。");
    EXPECT_EQ(question.type, DialogType::Warning);
    EXPECT_EQ(question.buttons, DialogButtons(mbAbort | mbRetry));
}

TEST_F(DriveReadinessTest, APathThatIsNoVolumeAsksUntilTheUserGivesUp)
{
    // One answer is enough: Abort ends the asking at once.
    dialogs.answerNext(mrAbort);
    EXPECT_FALSE(CheckDriveReady(dialogs, drives, temp / "no-volume"));
    EXPECT_EQ(dialogs.shown().size(), 1u);
}

}  // namespace
}  // namespace vellicot
