/*
 * Exports the module's decoders as one static table, under an unmangled name.
 */
#include "DecoderTable.h"
#include "HeifPicture.h"
#include "VideoFrame.h"

extern "C" __attribute__((visibility("default"))) const vellicot::DecoderTable* vellicot_decoder_table()
{
    // Both fields share one type, so a swapped order would still compile.
    static const vellicot::DecoderTable table{vellicot::heifPicture, vellicot::videoFrame};
    return &table;
}
