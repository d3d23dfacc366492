#include "Application.h"
#include "DesktopLanguage.h"
#include "ScriptedDialogs.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>

namespace {

// Every test starts with an empty script, and no box may be left unanswered.
class ScriptedDialogsListener : public testing::EmptyTestEventListener {
    void OnTestStart(const testing::TestInfo&) override { vellicot::test::ScriptedDialogs::instance().reset(); }
};

bool listingOnly(int argc, char** argv)
{
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--gtest_list_tests") == 0)
            return true;
    }
    return false;
}

}  // namespace

int main(int argc, char** argv)
{
    const bool listing = listingOnly(argc, argv);
    testing::InitGoogleTest(&argc, argv);
    // The window speaks the language of the test's environment, as the program does.
    vellicot::DesktopLanguage language;
    std::unique_ptr<vellicot::Application> app;
    if (!listing) {
        app = std::make_unique<vellicot::Application>(argc, argv);
        language.install();
        vellicot::Dialogs::setCurrent(&vellicot::test::ScriptedDialogs::instance());
        testing::UnitTest::GetInstance()->listeners().Append(new ScriptedDialogsListener);
    }
    return RUN_ALL_TESTS();
}
