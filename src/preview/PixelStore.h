#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace vellicot {

// Decoded pixels: rows from top to bottom, 3 bytes (red, green, blue) per pixel,
// or 1 byte indexing the palette. The memory of the last small store is kept for
// the next one of about its size, since touching fresh pages costs more than
// decoding; a large one goes back to the system.
class PixelStore {
public:
    PixelStore() = default;
    ~PixelStore();
    PixelStore(const PixelStore&) = delete;
    PixelStore& operator=(const PixelStore&) = delete;

    // Sizes the store; its bytes are left as they were. Throws std::runtime_error
    // when the picture is too large for this machine.
    void resize(int width, int height, int bytesPerPixel);

    int width() const { return width_; }
    int height() const { return height_; }
    int bytesPerPixel() const { return bytesPerPixel_; }
    size_t stride() const { return static_cast<size_t>(width_) * static_cast<size_t>(bytesPerPixel_); }
    std::uint8_t* row(int y) { return data_ + stride() * static_cast<size_t>(y); }
    const std::uint8_t* row(int y) const { return data_ + stride() * static_cast<size_t>(y); }

    // 0xRRGGBB per index, for a store of 1 byte per pixel.
    std::vector<std::uint32_t> palette;

private:
    void release();

    std::uint8_t* data_ = nullptr;
    size_t capacity_ = 0;
    int width_ = 0;
    int height_ = 0;
    int bytesPerPixel_ = 3;
};

}  // namespace vellicot
