#pragma once

#include "DecoderTable.h"

#include <string>
#include <vector>

namespace vellicot {

// The decoders of HEIF photos and of videos live in a module of their own, with
// libavcodec, libavformat and libheif behind it: loading those takes longer than
// the window's whole start, and the first paint needs none of them. The module is
// loaded at the first HEIF photo or video previewed.
class DecoderModule {
public:
    // The program's decoders; none when the module cannot be loaded, which is told
    // once on the standard error.
    static const DecoderTable* decoders();

    // Where the module is looked for, for a program in that folder: installed in a
    // folder of the program's own, else along the program's library path (where
    // the build tree's programs have it).
    static std::vector<std::string> placesFor(const std::string& programFolder);
    // The first of these files that loads as the module; none, with why, when none
    // does.
    static const DecoderTable* load(const std::vector<std::string>& places, std::string* error);
};

}  // namespace vellicot
