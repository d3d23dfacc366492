/*
 * Decodes a HEIF file into a PixelStore through libheif, from an embedded thumbnail when one
 * covers the box and otherwise from the primary image. The size is checked on the handle before
 * anything is decoded. The library's objects are held by unique_ptr, so each early return releases
 * them, and the pixels are copied out before the decoded image goes.
 */
#include "HeifPicture.h"

#include "PreviewSize.h"

#include <libheif/heif.h>

#include <cstring>
#include <mutex>
#include <vector>

namespace vellicot {
namespace {

// The release function is part of the type, so the deleter holds no state and a
// default-constructed pointer needs no argument.
template <typename T, void (*release)(T*)>
struct Releaser {
    void operator()(T* held) const { release(held); }
};
using Context = std::unique_ptr<heif_context, Releaser<heif_context, heif_context_free>>;
using Handle = std::unique_ptr<const heif_image_handle, Releaser<const heif_image_handle, heif_image_handle_release>>;
using Image = std::unique_ptr<const heif_image, Releaser<const heif_image, heif_image_release>>;

bool fits(const heif_image_handle* handle)
{
    return fitsThePreview(heif_image_handle_get_width(handle), heif_image_handle_get_height(handle));
}

// The thumbnail that covers the box, the smallest of those that do.
Handle coveringThumbnail(const heif_image_handle* primary, int boxWidth, int boxHeight)
{
    const int count = heif_image_handle_get_number_of_thumbnails(primary);
    if (count <= 0)
        return nullptr;
    std::vector<heif_item_id> ids(static_cast<size_t>(count));
    heif_image_handle_get_list_of_thumbnail_IDs(primary, ids.data(), count);
    Handle best;
    for (const heif_item_id id : ids) {
        heif_image_handle* thumbnail = nullptr;
        if (heif_image_handle_get_thumbnail(primary, id, &thumbnail).code != heif_error_Ok)
            continue;
        // Owned before the size tests, so that a thumbnail passed over is released as well.
        Handle held(thumbnail);
        if (!fits(thumbnail) || heif_image_handle_get_width(thumbnail) < boxWidth ||
            heif_image_handle_get_height(thumbnail) < boxHeight)
            continue;
        // Only widths are compared. For a box of 300 x 200, 160 x 120 is dropped as too small and
        // 320 x 240 wins over 640 x 480.
        if (!best || heif_image_handle_get_width(thumbnail) < heif_image_handle_get_width(best.get()))
            best = std::move(held);
    }
    return best;
}

}  // namespace

std::shared_ptr<PixelStore> heifPicture(const std::string& path, int boxWidth, int boxHeight)
{
    static std::once_flag once;
    std::call_once(once, [] { heif_init(nullptr); });
    const Context context(heif_context_alloc());
    if (!context)
        return nullptr;
    // Set before the file is read, so that the limit already holds while the library parses it.
    heif_context_set_maximum_image_size_limit(context.get(), longestPreviewSide);
    if (heif_context_read_from_file(context.get(), path.c_str(), nullptr).code != heif_error_Ok)
        return nullptr;
    heif_image_handle* primary = nullptr;
    if (heif_context_get_primary_image_handle(context.get(), &primary).code != heif_error_Ok)
        return nullptr;
    const Handle primaryHeld(primary);
    Handle chosen = coveringThumbnail(primary, boxWidth, boxHeight);
    // A borrowed pointer: chosen or primaryHeld keeps the handle alive until the return.
    const heif_image_handle* handle = chosen ? chosen.get() : primary;
    // A thumbnail has passed this test already; here it holds back an oversized primary image.
    if (!fits(handle))
        return nullptr;
    heif_image* decoded = nullptr;
    if (heif_decode_image(handle, &decoded, heif_colorspace_RGB, heif_chroma_interleaved_RGB, nullptr).code !=
        heif_error_Ok)
        return nullptr;
    const Image image(decoded);
    int stride = 0;
    const std::uint8_t* plane = heif_image_get_plane_readonly(decoded, heif_channel_interleaved, &stride);
    const int width = heif_image_get_width(decoded, heif_channel_interleaved);
    const int height = heif_image_get_height(decoded, heif_channel_interleaved);
    // Rows may be padded, so stride may exceed 3 * width, but a smaller one would make the copy
    // read beyond its row: width 100 needs at least 300.
    if (!plane || width <= 0 || height <= 0 || stride < 3 * width)
        return nullptr;
    auto store = std::make_shared<PixelStore>();
    // This can throw when memory is short; previewOf catches it and shows no picture.
    store->resize(width, height, 3);
    // Copied row by row, since the source steps by its own stride while the store's rows are
    // packed.
    for (int y = 0; y < height; ++y)
        std::memcpy(store->row(y), plane + static_cast<size_t>(stride) * static_cast<size_t>(y), store->stride());
    return store;
}

}  // namespace vellicot
