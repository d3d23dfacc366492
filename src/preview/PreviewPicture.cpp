/*
 * Chooses a reader by the kind of file and fills either jpeg, whose pixels are still undecoded, or
 * decoded, whose pixels are ready. JPEG files load directly so that their errors reach failure;
 * JPEGs from RAW files and thumbnails go through the quiet helpers, which turn an exception into a
 * null pointer. HEIF pictures and video frames come from the decoders' module, and leave the
 * picture empty when it is not available.
 */
#include "PreviewPicture.h"

#include "DecoderModule.h"
#include "PhotoKinds.h"
#include "QtPicture.h"
#include "RawPreview.h"
#include "VideoThumbnail.h"
#include "Wording.h"

#include <exception>
#include <new>

namespace vellicot {
namespace {

// A JPEG held elsewhere (a RAW file's preview, a camera's thumbnail), upright as
// its holder says; none where it is no picture.
std::shared_ptr<JpegPicture> quietJpeg(std::vector<unsigned char> bytes, int orientation)
{
    try {
        std::shared_ptr<JpegPicture> picture = JpegPicture::fromBytes(std::move(bytes));
        picture->takeOrientation(orientation);
        // Empty bytes load without an exception but with width 0, so they are turned into no
        // picture here.
        return picture->width() > 0 ? picture : nullptr;
    } catch (const std::exception&) {
        return nullptr;
    }
}

std::shared_ptr<JpegPicture> quietJpegFile(const std::string& path)
{
    try {
        std::shared_ptr<JpegPicture> picture = JpegPicture::load(path);
        return picture->width() > 0 ? picture : nullptr;
    } catch (const std::exception&) {
        return nullptr;
    }
}

}  // namespace

bool hasPreview(std::string_view name)
{
    return isPhotoOrVideo(name);
}

PreviewPicture previewOf(const std::string& path, int boxWidth, int boxHeight)
{
    PreviewPicture picture;
    // Set before the try block, so that it holds even when a reader throws.
    picture.quiet = !isJpeg(path);
    try {
        if (!picture.quiet) {
            picture.jpeg = JpegPicture::load(path);
        } else if (isRaw(path)) {
            if (const std::optional<RawPreview> preview = rawPreviewOf(path))
                picture.jpeg = quietJpeg(preview->jpeg, preview->orientation);
        } else if (isHeif(path)) {
            if (const DecoderTable* decoders = DecoderModule::decoders())
                picture.decoded = decoders->heifPicture(path, boxWidth, boxHeight);
        } else if (isPngOrTiff(path)) {
            picture.decoded = qtPicture(path);
        } else if (isVideo(path)) {
            const std::string thumbnail = thumbnailBeside(path);
            if (!thumbnail.empty())
                picture.jpeg = quietJpegFile(thumbnail);
            // The module is asked for only when no thumbnail could be loaded; a damaged .THM
            // therefore still leads to a decoded frame.
            if (const DecoderTable* decoders = picture.jpeg ? nullptr : DecoderModule::decoders())
                picture.decoded = decoders->videoFrame(path, boxWidth, boxHeight);
        } else if (isCameraThumbnail(path)) {
            picture.jpeg = quietJpegFile(path);
        }
    } catch (const std::bad_alloc&) {
        // Caught ahead of std::exception, its base class, to give the translated text instead of
        // the library's own what().
        picture.failure = translate("PixelStore", "メモリが不足しています");
    } catch (const std::exception& error) {
        picture.failure = error.what();
    }
    if (picture.quiet)
        picture.failure.clear();
    return picture;
}

}  // namespace vellicot
