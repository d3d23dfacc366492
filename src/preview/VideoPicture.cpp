/*
 * Gets a still for a video in two independent ways: the path of a .THM file beside it, or a frame
 * decoded by ffmpegthumbnailer. A folder that cannot be listed gives an empty path, and a frame
 * that cannot be decoded or stored gives a null pointer.
 */
#include "VideoPicture.h"

#include "AsciiText.h"
#include "DirectoryListing.h"
#include "InOutError.h"
#include "Paths.h"

#include <libffmpegthumbnailer/videothumbnailer.h>

#include <algorithm>
#include <cstring>
#include <vector>

namespace vellicot {

std::string thumbnailBeside(const std::string& video)
{
    const std::string folder = parentFolder(video);
    // Skips the separator after the folder, unless the folder is one character long: for "/clips"
    // the name starts at 7, for "/" at 1.
    const std::string name = video.substr(folder.size() + (folder.size() > 1 ? 1 : 0));
    // Without a dot, rfind gives npos and the whole name is the stem.
    const std::string stem = name.substr(0, name.rfind('.'));
    try {
        for (const std::string& file : listFiles(folder, "*")) {
            const size_t dot = file.rfind('.');
            if (dot != std::string::npos && equalsFolded(file.substr(dot + 1), "THM") &&
                equalsFolded(file.substr(0, dot), stem))
                return joinPath(folder, file);
        }
    } catch (const InOutError&) {
    }
    return {};
}

std::shared_ptr<PixelStore> videoFrame(const std::string& video, int boxWidth, int boxHeight)
{
    try {
        ffmpegthumbnailer::VideoThumbnailer thumbnailer;
        thumbnailer.setLogCallback([](ThumbnailerLogLevel, const std::string&) {});
        // A single limit serves both sides, so the box's longer side is taken: 400 x 300 asks for
        // 400, and an empty box still asks for 16.
        thumbnailer.setThumbnailSize(std::max(std::max(boxWidth, boxHeight), 16));
        thumbnailer.setMaintainAspectRatio(true);
        thumbnailer.setSmartFrameSelection(false);
        // A second in: past a fade from black, never far into a long video.
        thumbnailer.setSeekTime("00:00:01");
        std::vector<uint8_t> pixels;
        ffmpegthumbnailer::VideoFrameInfo frame;
        try {
            frame = thumbnailer.generateThumbnail(video, Rgb, pixels);
        } catch (const std::exception&) {
            // Shorter than a second: its first frame.
            thumbnailer.setSeekPercentage(0);
            // The failed try may have left bytes behind. If this second try throws too, the outer
            // handler returns no frame.
            pixels.clear();
            frame = thumbnailer.generateThumbnail(video, Rgb, pixels);
        }
        // The copy below trusts these sizes, so the buffer must hold them: 320 x 180 needs 172800
        // bytes.
        if (frame.width <= 0 || frame.height <= 0 ||
            pixels.size() < static_cast<size_t>(frame.width) * static_cast<size_t>(frame.height) * 3)
            return nullptr;
        auto store = std::make_shared<PixelStore>();
        store->resize(frame.width, frame.height, 3);
        // The source rows are packed without padding, so the store's stride serves for both sides.
        for (int y = 0; y < frame.height; ++y)
            std::memcpy(store->row(y), pixels.data() + store->stride() * static_cast<size_t>(y), store->stride());
        return store;
    } catch (const std::exception&) {
        return nullptr;
    }
}

}  // namespace vellicot
