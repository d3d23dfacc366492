#pragma once

#include <functional>

namespace vellicot {

// Reads the card on a thread of its own while the window's thread waits, letting
// events through: at each chunk the work passes (the copy pausing as before, while
// the window looks at the user), and whenever the work has been held up a while
// without passing one, so that a camera or phone that stops answering in the middle
// of a read leaves the window painting and hearing the user.
class CardReader {
public:
    using BetweenChunks = std::function<void()>;

    explicit CardReader(std::function<void()> letEventsThrough) : letEventsThrough_(std::move(letEventsThrough)) {}

    // Runs work on the reading thread and returns once it has returned; what work
    // calls betweenChunks returns once the window has let events through.
    void read(const std::function<void(const BetweenChunks& betweenChunks)>& work);

private:
    std::function<void()> letEventsThrough_;
};

}  // namespace vellicot
