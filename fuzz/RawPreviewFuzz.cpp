// Any bytes as a RAW file (a CR3 and a TIFF-based one): the preview reader reads
// nothing outside them, and a preview it gives decodes as the first paint does.
#include "FileOfBytes.h"
#include "JpegPicture.h"
#include "RawPreview.h"

#include <exception>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    for (const char* kind : {"CR3", "NEF"}) {
        const std::optional<vellicot::RawPreview> preview = vellicot::rawPreviewOf(fileOfBytes(data, size, kind));
        if (!preview)
            continue;
        try {
            auto picture = vellicot::JpegPicture::fromBytes(preview->jpeg);
            if (static_cast<long>(picture->width()) * picture->height() <= 4'000'000)
                picture->decode(false);
        } catch (const std::exception&) {
        }
    }
    return 0;
}
