#pragma once

#include <cstdint>
#include <string_view>

namespace vellicot {

// The bytes of a file on the card as its copy reads them: from its start on, each
// once. What lies further on than the copy has read yet is read for itself.
class FileBytes {
public:
    virtual ~FileBytes() = default;

    virtual std::int64_t size() const = 0;
    // The file's first bytes, at least `bytes` of them where it holds so many and
    // they can be read: more of the file is read on as the copy would read it.
    virtual std::string_view head(std::size_t bytes) = 0;
    // Up to `bytes` bytes at an offset (fewer at the end or after an error), valid
    // until the next call.
    virtual std::string_view at(std::int64_t offset, std::size_t bytes) = 0;
};

// A file held whole in memory.
class BytesInMemory : public FileBytes {
public:
    explicit BytesInMemory(std::string_view bytes) : bytes_(bytes) {}

    std::int64_t size() const override { return static_cast<std::int64_t>(bytes_.size()); }
    std::string_view head(std::size_t bytes) override { return bytes_.substr(0, bytes); }
    std::string_view at(std::int64_t offset, std::size_t bytes) override
    {
        if (offset < 0 || offset >= size())
            return {};
        return bytes_.substr(static_cast<std::size_t>(offset), bytes);
    }

private:
    std::string_view bytes_;
};

}  // namespace vellicot
