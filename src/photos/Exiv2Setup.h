#pragma once

namespace vellicot {

// Sets libexiv2 up once, for every room that reads photos through it: HEIF and CR3
// read, its messages muted (they are not ours to print), its XMP parser ready.
void setUpExiv2();

// Whether a kind the library tells (Exiv2::ImageType) is a photo's. Its readers of
// videos (QuickTime, RIFF, Matroska, ASF) are left out: a damaged file that looks
// like one can keep them busy for ever.
bool isExiv2PhotoType(int type);

}  // namespace vellicot
