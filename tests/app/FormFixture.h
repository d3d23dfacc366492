#pragma once

#include "Paths.h"
#include "RecordingDesktop.h"
#include "TForm1.h"
#include "TempFolder.h"
#include "TestServices.h"

#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace vellicot {

// Opens the window as start-up does, with a settings file in a program folder of
// its own, and puts the current directory back afterwards.
class FormFixture : public testing::Test {
protected:
    ~FormFixture() override { changeDirectory(startFolder); }

    std::unique_ptr<TForm1> open(const std::string& settings = {}, const std::string& cardFolder = {})
    {
        if (!settings.empty())
            program.write("vellicot.ini", settings);
        return std::make_unique<TForm1>(system.services(), desktop.services(),
                                        AppFolders{program.path(), program / "config"}, cardFolder);
    }

    static void showActive(TForm1& form)
    {
        form.show();
        form.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
    }

    test::TestServices system;
    test::RecordingDesktop desktop;
    const std::string startFolder = currentDirectory();
    test::TempFolder program;
};

}  // namespace vellicot
