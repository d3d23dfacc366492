#include "AfterFirstPaint.h"

#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

namespace vellicot {
namespace {

// Counts its paints.
class PaintedWindow : public QWidget {
public:
    int paints = 0;

protected:
    void paintEvent(QPaintEvent*) override { ++paints; }
};

// What waits for the first paint (the name on the session bus) runs once, after
// the window was painted, not when it is shown.
TEST(AfterFirstPaint, WorkRunsOnceAfterTheFirstPaintWasHandled)
{
    PaintedWindow window;
    int runs = 0, paintsBefore = -1;
    new AfterFirstPaint(window, [&] {
        ++runs;
        paintsBefore = window.paints;
    });
    QCoreApplication::processEvents();
    EXPECT_EQ(runs, 0);
    window.show();
    ASSERT_TRUE(QTest::qWaitFor([&] { return runs > 0; }));
    EXPECT_GE(paintsBefore, 1);
    window.update();
    QTest::qWait(50);
    EXPECT_EQ(runs, 1);
}

}  // namespace
}  // namespace vellicot
