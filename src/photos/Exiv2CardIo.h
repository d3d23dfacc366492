#pragma once

#include "FileBytes.h"

#include <exiv2/exiv2.hpp>

// The library's 0.27 interface hands images and streams over in std::auto_ptr.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"

#include <algorithm>
#include <cstring>
#include <sys/mman.h>

namespace vellicot {

// A file of the card as libexiv2 reads it: through FileBytes (from the head the copy
// read, else read for itself), never written. A read longer than longestRead is
// given zeros in place of the card's bytes (image data the reader passes over). It
// is mapped only where a mapping is given: the descriptor of the file, mapped as
// the library asks (to copy a preview out, say), else mapping is refused.
class CardIo : public Exiv2::BasicIo {
public:
    CardIo(FileBytes& bytes, long longestRead, int mappableFd = -1)
        : bytes_(bytes), size_(std::max<std::int64_t>(bytes.size(), 0)), longestRead_(longestRead),
          mappableFd_(mappableFd)
    {
    }
    ~CardIo() override { munmap(); }

    int open() override
    {
        position_ = 0;
        eof_ = false;
        return 0;
    }
    int close() override { return 0; }
    long write(const Exiv2::byte*, long) override { return 0; }
    long write(Exiv2::BasicIo&) override { return 0; }
    int putb(Exiv2::byte) override { return EOF; }
    Exiv2::DataBuf read(long count) override
    {
        Exiv2::DataBuf buffer(std::max(0L, std::min(count, static_cast<long>(size_ - position_))));
        buffer.size_ = read(buffer.pData_, buffer.size_);
        return buffer;
    }
    long read(Exiv2::byte* buffer, long count) override
    {
        if (count <= 0)
            return 0;
        if (count > longestRead_) {
            const long passed = static_cast<long>(std::min<std::int64_t>(count, size_ - position_));
            std::memset(buffer, 0, static_cast<std::size_t>(count));
            position_ += passed;
            eof_ = passed < count;
            return passed;
        }
        const std::string_view got = bytes_.at(position_, static_cast<std::size_t>(count));
        if (!got.empty())
            std::memcpy(buffer, got.data(), got.size());
        position_ += static_cast<std::int64_t>(got.size());
        if (got.size() < static_cast<std::size_t>(count))
            eof_ = true;
        return static_cast<long>(got.size());
    }
    int getb() override
    {
        Exiv2::byte b = 0;
        return read(&b, 1) == 1 ? b : EOF;
    }
    void transfer(Exiv2::BasicIo&) override { throw Exiv2::Error(Exiv2::kerFunctionNotSupported, "transfer"); }
    int seek(long offset, Position from) override
    {
        const std::int64_t base = from == beg ? 0 : from == cur ? position_ : size_;
        const std::int64_t target = base + offset;
        if (target < 0 || target > size_)
            return 1;
        position_ = target;
        eof_ = false;
        return 0;
    }
    Exiv2::byte* mmap(bool writable) override
    {
        if (mappableFd_ < 0 || writable || size_ == 0)
            throw Exiv2::Error(Exiv2::kerFunctionNotSupported, "mmap");
        if (!mapped_) {
            void* mapped = ::mmap(nullptr, static_cast<size_t>(size_), PROT_READ, MAP_SHARED, mappableFd_, 0);
            if (mapped == MAP_FAILED)
                throw Exiv2::Error(Exiv2::kerFunctionNotSupported, "mmap");
            mapped_ = static_cast<Exiv2::byte*>(mapped);
        }
        return mapped_;
    }
    int munmap() override
    {
        if (mapped_)
            ::munmap(mapped_, static_cast<size_t>(size_));
        mapped_ = nullptr;
        return 0;
    }
    long tell() const override { return static_cast<long>(position_); }
    size_t size() const override { return static_cast<size_t>(size_); }
    bool isopen() const override { return true; }
    int error() const override { return 0; }
    bool eof() const override { return eof_ || position_ >= size_; }
    std::string path() const override { return "card"; }

private:
    FileBytes& bytes_;
    const std::int64_t size_;
    const long longestRead_;
    const int mappableFd_;
    Exiv2::byte* mapped_ = nullptr;
    std::int64_t position_ = 0;
    bool eof_ = false;
};

}  // namespace vellicot

#pragma GCC diagnostic pop
