#pragma once

#include <stdexcept>
#include <string>

namespace vellicot {

// The I/O error that a file control raises when it cannot enter or read a folder;
// its message is the Japanese text the user sees in the error box.
class InOutError : public std::runtime_error {
public:
    InOutError(int errorNumber, const std::string& message);

    // ENOENT becomes "file not found" when the parent exists, "invalid file name"
    // when a folder above is missing; other errors show their number.
    static InOutError fromErrno(int errorNumber, const std::string& path);

    int errorNumber() const { return errorNumber_; }

private:
    int errorNumber_;
};

}  // namespace vellicot
