#include "Application.h"
#include "ScriptedDialogs.h"

#include <QPaintEvent>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

#include <stdexcept>

namespace vellicot {
namespace {

TEST(ErrorBox, AppendsAFullStopAfterCharactersThatSortAfterIt)
{
    const std::pair<QString, QString> cases[] = {
        {"ファイルが見つかりません", "ファイルが見つかりません."},
        {"JPEG エラー #52", "JPEG エラー #52."},
        {"I/O エラー (5)", "I/O エラー (5)"},
        {"done.", "done."},
        {"stop!", "stop!"},
        {"", ""},
    };
    for (const auto& [message, shown] : cases)
        EXPECT_EQ(errorBoxText(message), shown) << message.toStdString();
}

class ThrowingWidget : public QWidget {
public:
    int paints = 0;

protected:
    void mousePressEvent(QMouseEvent*) override { throw std::runtime_error("ファイルが見つかりません"); }
    void paintEvent(QPaintEvent*) override
    {
        ++paints;
        throw std::runtime_error("JPEG エラー #41");
    }
};

TEST(ErrorBox, AnExceptionFromAHandlerOrAPaintIsShownAndTheProgramGoesOn)
{
    auto& dialogs = test::ScriptedDialogs::instance();
    ThrowingWidget widget;
    widget.resize(40, 40);
    widget.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&widget));
    widget.repaint();
    QTest::mouseClick(&widget, Qt::LeftButton);

    ASSERT_GE(dialogs.shown().size(), 2u);
    bool sawPaintError = false;
    for (const auto& shown : dialogs.shown()) {
        EXPECT_EQ(shown.kind, test::ScriptedDialogs::Shown::Kind::Error);
        sawPaintError = sawPaintError || shown.text == "JPEG エラー #41.";
    }
    EXPECT_TRUE(sawPaintError);
    EXPECT_EQ(dialogs.shown().back().text, "ファイルが見つかりません.");
    EXPECT_TRUE(widget.isVisible());
}

}  // namespace
}  // namespace vellicot
