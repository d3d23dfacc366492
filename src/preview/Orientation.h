#pragma once

#include <cstddef>

namespace vellicot {

// How a photo is to be turned to stand upright, as EXIF numbers it (its tag
// Orientation, 0x0112): 1 as stored, 2 mirrored, 3 turned a half, 4 flipped, 5
// transposed, 6 turned a quarter clockwise, 7 transversed, 8 turned a quarter
// counter-clockwise.

// The orientation a JPEG file's APP1 Exif segment gives, read from its bytes; 1
// where it gives none, or one out of range, or the bytes end first.
int jpegOrientation(const unsigned char* bytes, size_t size);

// Whether the upright picture has the stored one's width as its height (5 to 8).
bool swapsSides(int orientation);

// Where the pixel (x, y) of the upright picture lies in the stored picture of
// storedWidth x storedHeight.
struct StoredPixel {
    int x = 0;
    int y = 0;
};
StoredPixel storedPixel(int orientation, int x, int y, int storedWidth, int storedHeight);

}  // namespace vellicot
