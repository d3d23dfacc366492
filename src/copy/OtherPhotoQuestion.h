#pragma once

#include "Dialogs.h"

#include <cstdint>
#include <string>
#include <vector>

namespace vellicot {

// The answers to the question asked when the file of a photo's name at the
// destination is another photo (another camera's, say): its size or time differ.
enum OtherPhotoAnswer : int {
    opKeepBoth = 100,
    // Keeps both for this file and for every other photo of the run met so.
    opKeepBothForAll = 101,
    opSkip = 102,
    opReplace = 103,
    opAbort = 104,
};

// A file as the question shows it.
struct FileFacts {
    std::int64_t size = 0;
    std::int64_t modifiedNs = 0;  // nanoseconds since the epoch
};

// The question: the name, both files' sizes and local times, and the name the
// card's photo is copied under when both are kept.
std::string otherPhotoQuestion(const std::string& name, const FileFacts& there, const FileFacts& card,
                               const std::string& keptAs);

// Its buttons, the one that keeps both first (where the focus starts, so that
// Enter never destroys the other photo); Esc and the close box skip the file.
std::vector<DialogChoice> otherPhotoChoices();

// The name of the n-th photo of a name kept beside others (n from 2): _n after the
// name's stem, which cameras never write (IMG_0001.JPG gives IMG_0001_2.JPG, and a
// sidecar IMG_0001.CR3.xmp IMG_0001_2.CR3.xmp, beside its photo's copy).
std::string keptBothName(const std::string& name, int n);

}  // namespace vellicot
