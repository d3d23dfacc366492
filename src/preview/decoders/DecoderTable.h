#pragma once

#include "PixelStore.h"

#include <memory>
#include <string>

namespace vellicot {

// What the decoders' module gives the program: the readers of the kinds whose
// libraries take longer to load than the window takes to show.
struct DecoderTable {
    std::shared_ptr<PixelStore> (*heifPicture)(const std::string& path, int boxWidth, int boxHeight);
    std::shared_ptr<PixelStore> (*videoFrame)(const std::string& video, int boxWidth, int boxHeight);
};

}  // namespace vellicot

// The module's one name, looked up when it is loaded.
#define VELLICOT_DECODER_TABLE "vellicot_decoder_table"
extern "C" const vellicot::DecoderTable* vellicot_decoder_table();
