#pragma once

#include <thread>

namespace vellicot {

// Finds what the window's first paint waits for, each on a thread of its own, as
// soon as the application exists and while the window's controls are made: the
// toolkit's image readers (a look through its plugins) and the window's fonts (the
// font configuration read, the faces looked up and opened), some milliseconds each.
class AheadOfTheWindow {
public:
    AheadOfTheWindow();
    ~AheadOfTheWindow();
    AheadOfTheWindow(const AheadOfTheWindow&) = delete;
    AheadOfTheWindow& operator=(const AheadOfTheWindow&) = delete;

private:
    std::thread fonts_;
    std::thread imageReaders_;
};

}  // namespace vellicot
