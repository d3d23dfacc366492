#pragma once

namespace vellicot {

// What a system call gave: its value (a descriptor, a byte count) and, when it
// failed, the errno it set, so that callers can tell a full disk from an I/O
// error from a vanished file.
struct CallResult {
    long value = 0;
    int error = 0;

    bool ok() const { return error == 0; }

    static CallResult success(long value = 0) { return {value, 0}; }
    static CallResult failure(int error) { return {-1, error}; }
};

}  // namespace vellicot
