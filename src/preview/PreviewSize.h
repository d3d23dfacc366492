#pragma once

namespace vellicot {

// The most a picture for the preview may claim: no camera makes more, and a file
// that claims more is damaged or hostile, and would take gigabytes to decode.
inline constexpr int longestPreviewSide = 16384;
inline constexpr long long mostPreviewPixels = 64LL << 20;

// Whether a picture of width x height may be decoded for the preview.
inline bool fitsThePreview(long long width, long long height)
{
    return width > 0 && height > 0 && width <= longestPreviewSide && height <= longestPreviewSide &&
           width * height <= mostPreviewPixels;
}

}  // namespace vellicot
