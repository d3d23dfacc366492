/*
 * Checks placeIsSeen against a table of window places, each with its list of screens and the
 * answer expected for it.
 */
#include "CentreOnScreen.h"

#include <gtest/gtest.h>

namespace vellicot {
namespace {

// A window of 600 x 400 at a saved place, against the screens there are now.
TEST(CentreOnScreen, APlaceIsSeenWhenATitleBarsHeightOfTheWindowShows)
{
    const QList<QRect> one = {QRect(0, 0, 1920, 1040)};
    // The second screen starts at x = 1920, where the first one ends, so a window at x = 2500 lies
    // wholly on it.
    const QList<QRect> two = {QRect(0, 0, 1920, 1040), QRect(1920, 0, 1280, 1024)};
    const struct {
        const char* what;
        QPoint place;
        QList<QRect> screens;
        bool seen;
    } cases[] = {
        {"on the screen", {100, 100}, one, true},
        {"3000,2000 on one screen", {3000, 2000}, one, false},
        {"on a second monitor, since unplugged", {2500, 200}, one, false},
        {"on the second monitor", {2500, 200}, two, true},
        {"half off the left edge", {-300, 100}, one, true},
        {"10 px of it left on the right", {1910, 100}, one, false},
        {"10 px of it left at the bottom", {100, 1030}, one, false},
        {"a title bar's height left at the bottom", {100, 1016}, one, true},
        {"above the top", {100, -420}, one, false},
        {"no screens", {100, 100}, {}, false},
    };
    // The 24 is the height that has to show: at y = 1016 the window keeps 1040 - 1016 = 24 px on
    // the screen and is seen, at y = 1030 it keeps 10 px and is not.
    for (const auto& c : cases)
        EXPECT_EQ(placeIsSeen(QRect(c.place, QSize(600, 400)), c.screens, 24), c.seen) << c.what;
}

}  // namespace
}  // namespace vellicot
