#include "Announcer.h"
#include "AutoSizeLabel.h"
#include "FormFixture.h"
#include "TmpfsMount.h"

#include <QPushButton>

#include <algorithm>
#include <filesystem>
#include <fstream>

namespace vellicot {
namespace {

// A card (a tmpfs of its own) with a photo, and a destination folder.
class EjectInTheWindowTest : public FormFixture {
protected:
    EjectInTheWindowTest()
    {
        if (!card.mounted())
            return;
        std::filesystem::create_directories(card.path() + "/DCIM");
        std::ofstream(card.path() + "/DCIM/IMG_0001.JPG", std::ios::binary) << "photo";
    }

    std::unique_ptr<TForm1> openOnCard(const std::string& more = {})
    {
        return open("[PATH]\nSaveFolder=" + disk.path() + "\nLoadFolder=" + card.path() + "/DCIM\n[Settings]\n" + more);
    }

    int ejections() const
    {
        return static_cast<int>(std::count(desktop.told.begin(), desktop.told.end(), "eject " + card.path()));
    }

    test::ScriptedDialogs& dialogs = test::ScriptedDialogs::instance();
    const test::TempFolder places;
    const test::TempFolder disk;
    const test::TmpfsMount card{places / "card", "size=1m", "CARD"};
};

// Alt+J asks the desktop to take the card out, says so meanwhile, and tells how it
// went, to the eye and to a screen reader.
TEST_F(EjectInTheWindowTest, TheButtonTakesTheCardOutAndSaysHowItWent)
{
    if (!card.mounted())
        GTEST_SKIP() << card.reason();
    const struct {
        EjectOutcome answer;
        const char* told;
    } cases[] = {
        {{}, "カードを取り出せます"},
        {{EjectOutcome::Result::Busy, "target is busy"},
         "ほかのプログラムがカードを使っているため、取り出せません。そのプログラムを閉じてから、もう一度お試しください。"},
        {{EjectOutcome::Result::NoService, {}},
         "ディスクを管理するサービスが応答しないため、カードを取り出せません。ファイルマネージャーから取り出してください。"},
        {{EjectOutcome::Result::Refused, "Not authorized to perform operation"},
         "カードを取り出せませんでした（Not authorized to perform operation）。"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.told);
        desktop.told.clear();
        desktop.ejectAnswer = c.answer;
        const auto form = openOnCard();
        settle(*form);
        showActive(*form);
        EXPECT_EQ(form->Button5->accessibleName(), "カードを取り出す");
        QTest::keyClick(form.get(), Qt::Key_J, Qt::AltModifier);
        EXPECT_EQ(ejections(), 1);
        EXPECT_EQ(form->Label5->text(), "カードを取り出しています…");
        const Announcer* announcer = form->findChild<Announcer*>();
        EXPECT_TRUE(QTest::qWaitFor([&] { return announcer->accessibleName() == c.told; }))
            << announcer->accessibleName().toStdString();
        if (c.answer.result == EjectOutcome::Result::Ejected) {
            EXPECT_EQ(form->Label5->text(), c.told);
        }
        form->FormDestroy();
    }
    EXPECT_TRUE(dialogs.shown().empty());
}

// EjectAfterRun=1 takes the card out after a run that copied; a press that finds
// nothing to copy, or the key left out, does not.
TEST_F(EjectInTheWindowTest, AfterARunTheCardIsTakenOutWhenTheSettingsSaySo)
{
    if (!card.mounted())
        GTEST_SKIP() << card.reason();
    for (const bool eject : {true, false}) {
        SCOPED_TRACE(eject ? "EjectAfterRun=1" : "by default");
        desktop.told.clear();
        const auto form = openOnCard(eject ? "EjectAfterRun=1\n" : "");
        settle(*form);
        nextRunFolder(disk.path());
        QTest::mouseClick(form->Button1, Qt::LeftButton);
        settle(*form);
        EXPECT_TRUE(QTest::qWaitFor([&] { return ejections() == (eject ? 1 : 0); }));
        EXPECT_EQ(ejections(), eject ? 1 : 0);
        // The second press copies nothing.
        QTest::mouseClick(form->Button1, Qt::LeftButton);
        settle(*form);
        QTest::qWait(50);
        EXPECT_EQ(ejections(), eject ? 1 : 0);
        form->FormDestroy();
        std::filesystem::remove_all(disk.path());
        std::filesystem::create_directories(disk.path());
    }
}

}  // namespace
}  // namespace vellicot
