#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

namespace vellicot {

// The XXH3-128 hash of a file's bytes, fed as they pass.
class ContentHash {
public:
    ContentHash();
    ~ContentHash();
    ContentHash(ContentHash&&) noexcept;
    ContentHash& operator=(ContentHash&&) noexcept;

    void add(const void* data, size_t size);

    struct Value {
        std::uint64_t low = 0, high = 0;
        bool operator==(const Value& other) const { return low == other.low && high == other.high; }
        // The 32 hex digits of the canonical form, high half first.
        std::string hex() const;
    };
    Value value() const;

private:
    struct State;
    std::unique_ptr<State> state_;
};

}  // namespace vellicot
