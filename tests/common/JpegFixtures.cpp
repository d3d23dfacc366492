/*
 * Makes JPEG test data in memory with libjpeg, alters its frame header, writes it to disk and
 * decodes files through the separate djpeg program for comparison. The bytes from makeJpeg() can
 * go through patchFrame(), which makes the header disagree with the image data, and then through
 * writeBytes() to a path that djpegPixels() reads. The functions share no state.
 */
#include "JpegFixtures.h"

#include <cstdio>
#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <fstream>
#include <stdexcept>

#include <jpeglib.h>

namespace vellicot::test {

std::vector<unsigned char> makeJpeg(int width, int height, JpegKind kind, bool progressive, int quality)
{
    jpeg_compress_struct info {};
    jpeg_error_mgr errors {};
    // Set before the compressor is created, since creation can already report errors. The standard
    // handler ends the process on a fatal one.
    info.err = jpeg_std_error(&errors);
    jpeg_create_compress(&info);
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&info, &buffer, &size);
    info.image_width = static_cast<JDIMENSION>(width);
    info.image_height = static_cast<JDIMENSION>(height);
    info.input_components = kind == JpegKind::Colour ? 3 : kind == JpegKind::Greyscale ? 1 : 4;
    info.in_color_space = kind == JpegKind::Colour ? JCS_RGB : kind == JpegKind::Greyscale ? JCS_GRAYSCALE : JCS_CMYK;
    // The defaults depend on the input colour space, so that is set first; quality and progression
    // then change what the defaults filled in.
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, quality, TRUE);
    if (progressive)
        jpeg_simple_progression(&info);
    jpeg_start_compress(&info, TRUE);
    std::vector<unsigned char> row(static_cast<size_t>(width) * static_cast<size_t>(info.input_components));
    while (info.next_scanline < info.image_height) {
        const int y = static_cast<int>(info.next_scanline);
        for (int x = 0; x < width; ++x) {
            unsigned char* pixel = row.data() + x * info.input_components;
            if (kind == JpegKind::Colour) {
                // For width 5 this gives 0, 63, 127, 191, 255. The max() keeps a width of 1 from
                // dividing by zero.
                pixel[0] = static_cast<unsigned char>(x * 255 / std::max(1, width - 1));
                pixel[1] = static_cast<unsigned char>(y * 255 / std::max(1, height - 1));
                pixel[2] = static_cast<unsigned char>((x + y) % 256);
            } else if (kind == JpegKind::Greyscale) {
                pixel[0] = static_cast<unsigned char>((x * 7 + y * 3) % 256);
            } else {
                pixel[0] = 255;  // inverted: no cyan ink
                pixel[1] = 0;    // full magenta
                pixel[2] = 255;
                pixel[3] = 255;
            }
        }
        JSAMPROW rows[] = {row.data()};
        jpeg_write_scanlines(&info, rows, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    std::vector<unsigned char> bytes(buffer, buffer + size);
    // jpeg_mem_dest() allocated the buffer with malloc, and destroying the compressor does not
    // free it.
    std::free(buffer);
    return bytes;
}

void writeBytes(const std::string& path, const std::vector<unsigned char>& bytes)
{
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

void patchFrame(std::vector<unsigned char>& jpeg, int precision, int width, int height)
{
    for (size_t i = 2; i + 9 < jpeg.size(); ++i) {
        // Baseline (C0) or progressive (C2) frames. Two length bytes follow the marker, then
        // precision, height and width, high byte first: a height of 300 is stored as 1 and 44.
        if (jpeg[i] == 0xFF && (jpeg[i + 1] == 0xC0 || jpeg[i + 1] == 0xC2)) {
            jpeg[i + 4] = static_cast<unsigned char>(precision);
            jpeg[i + 5] = static_cast<unsigned char>(height >> 8);
            jpeg[i + 6] = static_cast<unsigned char>(height);
            jpeg[i + 7] = static_cast<unsigned char>(width >> 8);
            jpeg[i + 8] = static_cast<unsigned char>(width);
            return;
        }
    }
    throw std::logic_error("no frame marker");
}

std::vector<unsigned char> djpegPixels(const std::string& path, const std::string& options)
{
    FILE* pipe = ::popen(("djpeg -pnm " + options + " '" + path + "' 2>/dev/null").c_str(), "r");
    std::vector<unsigned char> output;
    if (!pipe)
        return output;
    unsigned char chunk[65536];
    for (size_t got; (got = std::fread(chunk, 1, sizeof chunk, pipe)) > 0;)
        output.insert(output.end(), chunk, chunk + got);
    ::pclose(pipe);
    // The header: magic, width, height, maximum, each followed by one blank.
    size_t pos = 0;
    for (int field = 0; field < 4 && pos < output.size(); ++field) {
        // Exactly one blank is skipped after a field, because the first pixel byte may itself look
        // like a blank.
        while (pos < output.size() && !std::isspace(output[pos]))
            ++pos;
        ++pos;
    }
    // A cut-off header can leave pos one past the end, hence the min().
    output.erase(output.begin(), output.begin() + static_cast<long>(std::min(pos, output.size())));
    return output;
}

}  // namespace vellicot::test
