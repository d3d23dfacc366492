#pragma once

#include <thread>

namespace vellicot {

// Finds the toolkit's image readers (a look through its plugins that takes a couple
// of milliseconds) on a thread of its own as the program starts, while the window's
// fonts are being found: the window's first picture then waits for neither.
class ImageReadersAhead {
public:
    ImageReadersAhead();
    ~ImageReadersAhead();
    ImageReadersAhead(const ImageReadersAhead&) = delete;
    ImageReadersAhead& operator=(const ImageReadersAhead&) = delete;

private:
    std::thread thread_;
};

}  // namespace vellicot
