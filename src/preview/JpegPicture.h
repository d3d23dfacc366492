#pragma once

#include "PixelStore.h"

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace vellicot {

// A fatal error of the JPEG decoder, numbered as the library's release 6a numbers
// its messages; the message is "JPEG エラー #n".
class JpegError : public std::runtime_error {
public:
    explicit JpegError(int code);
    int code() const { return code_; }

private:
    int code_;
};

// The release 6a number of one of the installed library's message codes.
int release6aMessageCode(int libraryCode);

// A JPEG file held in memory: its bytes and the facts of its headers at load,
// its pixels from the first decode on.
class JpegPicture {
public:
    // Reads the whole file, refusing one that another process has open for
    // writing, and reads its headers. Throws std::runtime_error
    // "ファイル <path> は開けません" or JpegError. A file of 0 bytes loads as an
    // empty picture.
    static std::unique_ptr<JpegPicture> load(const std::string& path);
    static std::unique_ptr<JpegPicture> fromBytes(std::vector<unsigned char> bytes);

    int width() const { return width_; }
    int height() const { return height_; }
    bool grayscale() const { return grayscale_; }
    bool progressive() const { return progressive_; }
    // How it is to be turned to stand upright (see Orientation.h): its Exif's, else 1.
    int orientation() const { return orientation_; }
    // The orientation of the file that holds the picture (a RAW file's), which
    // counts where the picture's own Exif gives none.
    void takeOrientation(int orientation)
    {
        if (orientation_ == 1)
            orientation_ = orientation;
    }

    // Decodes at full scale on the first call: 24-bit colour, or 236 grey levels
    // for greyscale files (and 236 chosen colours for every file when the screen
    // has a palette). Later calls return the store as the first one left it; only
    // the first call throws. Rows a failed decode did not reach are grey.
    const PixelStore& decode(bool paletteScreen);
    bool decoded() const { return decoded_; }
    // The pixels as decoding left them; empty before the first decode.
    const PixelStore& store() const { return store_; }

private:
    explicit JpegPicture(std::vector<unsigned char> bytes) : bytes_(std::move(bytes)) {}
    // Rows a failed decode did not reach show as neutral grey.
    void fillUnreachedRows(int firstRow);

    std::vector<unsigned char> bytes_;
    PixelStore store_;
    int width_ = 0;
    int height_ = 0;
    bool grayscale_ = false;
    bool progressive_ = false;
    int orientation_ = 1;
    bool decoded_ = false;
};

}  // namespace vellicot
