#pragma once

#include <thread>

namespace vellicot {

// Finds the window's fonts (the font configuration read, the faces looked up and
// opened: some milliseconds) on a thread of its own as the program starts, while
// the window's controls are made: their first measured text then finds them found.
// Made once the application exists.
class FontsAhead {
public:
    FontsAhead();
    ~FontsAhead();
    FontsAhead(const FontsAhead&) = delete;
    FontsAhead& operator=(const FontsAhead&) = delete;

private:
    std::thread thread_;
};

}  // namespace vellicot
