#pragma once

#include <string>
#include <vector>

namespace vellicot::test {

enum class JpegKind { Colour, Greyscale, Cmyk };

// A JPEG made with the library itself: a colour or grey gradient, or flat magenta
// in Adobe's inverted CMYK.
std::vector<unsigned char> makeJpeg(int width, int height, JpegKind kind, bool progressive = false,
                                    int quality = 90);

void writeBytes(const std::string& path, const std::vector<unsigned char>& bytes);

// The header fields of the frame (SOF) marker, patched in place.
void patchFrame(std::vector<unsigned char>& jpeg, int precision, int width, int height);

// djpeg's output for a file (PPM or PGM data without its header), or empty when
// djpeg is not installed.
std::vector<unsigned char> djpegPixels(const std::string& path, const std::string& options = "");

}  // namespace vellicot::test
