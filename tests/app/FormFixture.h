#pragma once

#include "Paths.h"
#include "RecordingDesktop.h"
#include "TForm1.h"
#include "TempFolder.h"
#include "TestServices.h"

#include <QHelpEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QTest>
#include <QToolTip>

#include <gtest/gtest.h>

#include <cstdio>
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

    // The next run starts a minute later, in a folder of its own on disk.
    std::string nextRunFolder(const std::string& disk)
    {
        system.clock.moment.minute += 1;
        system.clock.epoch += 60;
        char folder[32];
        std::snprintf(folder, sizeof folder, "19991110-18%02d32", system.clock.moment.minute);
        return disk + "/" + folder;
    }

    // The hint shown over a row of a list, as the mouse resting there shows it.
    static QString hintOver(QListWidget& list, int row)
    {
        const QPoint at = list.visualItemRect(list.item(row)).center();
        QHelpEvent help(QEvent::ToolTip, at, list.viewport()->mapToGlobal(at));
        QCoreApplication::sendEvent(list.viewport(), &help);
        const QString text = QToolTip::text();
        QToolTip::hideText();
        return text;
    }

    // Until the marks of the listed files and the look at the card's other folders
    // have come, as they come on threads of their own.
    static void settle(const TForm1& form)
    {
        EXPECT_TRUE(QTest::qWaitFor([&] { return !form.lookingUp() && !form.lookingAtCard(); }));
        // What the last answers had the window do next (a question after a run).
        QCoreApplication::processEvents();
    }

    // The entries of an edit box's own menu, as the toolkit words them, joined by "|".
    static QString menuTexts(QLineEdit& edit)
    {
        const std::unique_ptr<QMenu> menu(edit.createStandardContextMenu());
        QStringList texts;
        for (const QAction* action : menu->actions()) {
            if (!action->isSeparator())
                texts << action->text();
        }
        return texts.join(u'|');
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
