/*
 * Decodes JPEG bytes held in memory in two separate passes: fromBytes reads just the header for
 * size, colour kind and orientation, and decode later starts afresh and fills the PixelStore. Each
 * pass owns a SessionHolder and goes through the guarded functions in the order create, start,
 * read rows, the first pass stopping after create. A library error jumps back into the guarded
 * function that is running, comes out as a code, and check throws it as a JpegError with the
 * release 6a number.
 */
#include "JpegPicture.h"

#include "Orientation.h"

#include "FileDescriptor.h"
#include "Wording.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <csetjmp>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <jerror.h>
#include <jpeglib.h>

namespace vellicot {
namespace {

// Message codes in the order of release 6a; the installed library numbers its
// messages by the same names in a longer list.
constexpr std::array<int, 72> release6aOrder = {
    JMSG_NOMESSAGE,         JERR_ARITH_NOTIMPL,        JERR_BAD_ALIGN_TYPE,     JERR_BAD_ALLOC_CHUNK,
    JERR_BAD_BUFFER_MODE,   JERR_BAD_COMPONENT_ID,     JERR_BAD_DCTSIZE,        JERR_BAD_IN_COLORSPACE,
    JERR_BAD_J_COLORSPACE,  JERR_BAD_LENGTH,           JERR_BAD_LIB_VERSION,    JERR_BAD_MCU_SIZE,
    JERR_BAD_POOL_ID,       JERR_BAD_PRECISION,        JERR_BAD_PROGRESSION,    JERR_BAD_PROG_SCRIPT,
    JERR_BAD_SAMPLING,      JERR_BAD_SCAN_SCRIPT,      JERR_BAD_STATE,          JERR_BAD_STRUCT_SIZE,
    JERR_BAD_VIRTUAL_ACCESS, JERR_BUFFER_SIZE,         JERR_CANT_SUSPEND,       JERR_CCIR601_NOTIMPL,
    JERR_COMPONENT_COUNT,   JERR_CONVERSION_NOTIMPL,   JERR_DAC_INDEX,          JERR_DAC_VALUE,
    JERR_BAD_HUFF_TABLE,  // release 6a: "Bogus DHT counts"
    JERR_DHT_INDEX,         JERR_DQT_INDEX,            JERR_EMPTY_IMAGE,        JERR_EMS_READ,
    JERR_EMS_WRITE,         JERR_EOI_EXPECTED,         JERR_FILE_READ,          JERR_FILE_WRITE,
    JERR_FRACT_SAMPLE_NOTIMPL, JERR_HUFF_CLEN_OVERFLOW, JERR_HUFF_MISSING_CODE, JERR_IMAGE_TOO_BIG,
    JERR_INPUT_EMPTY,       JERR_INPUT_EOF,            JERR_MISMATCHED_QUANT_TABLE, JERR_MISSING_DATA,
    JERR_MODE_CHANGE,       JERR_NOTIMPL,              JERR_NOT_COMPILED,       JERR_NO_BACKING_STORE,
    JERR_NO_HUFF_TABLE,     JERR_NO_IMAGE,             JERR_NO_QUANT_TABLE,     JERR_NO_SOI,
    JERR_OUT_OF_MEMORY,     JERR_QUANT_COMPONENTS,     JERR_QUANT_FEW_COLORS,   JERR_QUANT_MANY_COLORS,
    JERR_SOF_DUPLICATE,     JERR_SOF_NO_SOS,           JERR_SOF_UNSUPPORTED,    JERR_SOI_DUPLICATE,
    JERR_SOS_NO_SOF,        JERR_TFILE_CREATE,         JERR_TFILE_READ,         JERR_TFILE_SEEK,
    JERR_TFILE_WRITE,       JERR_TOO_LITTLE_DATA,      JERR_UNKNOWN_MARKER,     JERR_VIRTUAL_BUG,
    JERR_WIDTH_OVERFLOW,    JERR_XMS_READ,             JERR_XMS_WRITE,
};

// The decoder's state for one pass over the bytes. Errors leave the library by
// longjmp into the guarded functions below, whose frames hold no object with a
// destructor; the C++ side only ever sees a returned message code.
struct Session {
    jpeg_decompress_struct info;
    struct Errors {
        // Must stay first, as must manager in Source: the library hands back this part's address,
        // which onFatalError and fillInput cast to the whole.
        jpeg_error_mgr manager;
        std::jmp_buf jump;
        int code;
    } errors;
    struct Source {
        jpeg_source_mgr manager;
        const JOCTET* data;
        size_t size;
        size_t offset;
        bool started;
    } source;
    JOCTET endOfImage[2];
    bool created;
};

void onFatalError(j_common_ptr info)
{
    auto* errors = reinterpret_cast<Session::Errors*>(info->err);
    errors->code = info->err->msg_code;
    // error_exit must not return. The jump lands in the setjmp made last, so each guarded function
    // makes its own: a jump into one that has returned is undefined.
    std::longjmp(errors->jump, 1);
}

// Warnings (damage the library repairs) and traces are not shown.
void onMessage(j_common_ptr, int) {}
void onOutput(j_common_ptr) {}

void initSource(j_decompress_ptr) {}
void termSource(j_decompress_ptr) {}

// The bytes are handed over in pieces of 4096, as from a file stream.
boolean fillInput(j_decompress_ptr info)
{
    auto* source = reinterpret_cast<Session::Source*>(info->src);
    // Steps back from the member to the Session around it, where endOfImage lies.
    auto* session = reinterpret_cast<Session*>(reinterpret_cast<char*>(source) - offsetof(Session, source));
    if (source->offset >= source->size) {
        if (!source->started)
            ERREXIT(info, JERR_INPUT_EMPTY);
        WARNMS(info, JWRN_JPEG_EOF);
        // A made-up end marker lets the library treat a cut-off file as ended instead of asking
        // for more. It lives in the session because the library reads it after this returns.
        session->endOfImage[0] = 0xFF;
        session->endOfImage[1] = JPEG_EOI;
        source->manager.next_input_byte = session->endOfImage;
        source->manager.bytes_in_buffer = 2;
        return TRUE;
    }
    const size_t piece = std::min<size_t>(4096, source->size - source->offset);
    source->manager.next_input_byte = source->data + source->offset;
    source->manager.bytes_in_buffer = piece;
    source->offset += piece;
    source->started = true;
    return TRUE;
}

// A skip may reach past the piece in hand. With 1000 bytes left and count 5000, the first turn
// leaves 4000 to skip and a new piece of 4096; the step below then leaves 96. Past the end a
// refill offers the two marker bytes, so the loop still ends.
void skipInput(j_decompress_ptr info, long count)
{
    jpeg_source_mgr* source = info->src;
    while (count > static_cast<long>(source->bytes_in_buffer)) {
        count -= static_cast<long>(source->bytes_in_buffer);
        fillInput(info);
    }
    if (count > 0) {
        source->next_input_byte += count;
        source->bytes_in_buffer -= static_cast<size_t>(count);
    }
}

int createGuarded(Session* session, const unsigned char* data, size_t size)
{
    // The handlers go in before setjmp and creation, since creating can already fail, and the
    // library's default error_exit would end the process.
    session->info.err = jpeg_std_error(&session->errors.manager);
    session->errors.manager.error_exit = onFatalError;
    session->errors.manager.emit_message = onMessage;
    session->errors.manager.output_message = onOutput;
    if (setjmp(session->errors.jump))
        return session->errors.code;
    jpeg_create_decompress(&session->info);
    session->created = true;
    session->source.manager.init_source = initSource;
    session->source.manager.fill_input_buffer = fillInput;
    session->source.manager.skip_input_data = skipInput;
    session->source.manager.resync_to_restart = jpeg_resync_to_restart;
    session->source.manager.term_source = termSource;
    // An empty buffer makes the library call fillInput for its first byte.
    session->source.manager.bytes_in_buffer = 0;
    session->source.manager.next_input_byte = nullptr;
    session->source.data = data;
    session->source.size = size;
    session->source.offset = 0;
    session->source.started = false;
    // Set after creation, which clears the struct apart from err.
    session->info.src = &session->source.manager;
    jpeg_read_header(&session->info, TRUE);
    return 0;
}

int startGuarded(Session* session, bool quantize)
{
    if (setjmp(session->errors.jump))
        return session->errors.code;
    jpeg_decompress_struct& info = session->info;
    // The place is between header and start: reading the header sets the defaults, starting uses
    // them. The output sizes and the colormap that decode reads are valid after the start.
    if (quantize) {
        info.quantize_colors = TRUE;
        info.desired_number_of_colors = 236;
    }
    jpeg_start_decompress(&info);
    return 0;
}

// Reads the rows into the store, directly where cmykRow is null, else through that buffer of four
// bytes a pixel. On an error output_scanline still says how many rows were finished, which decode
// relies on.
int readRowsGuarded(Session* session, PixelStore* store, unsigned char* cmykRow, bool invertedCmyk)
{
    if (setjmp(session->errors.jump))
        return session->errors.code;
    jpeg_decompress_struct& info = session->info;
    while (info.output_scanline < info.output_height) {
        std::uint8_t* target = store->row(static_cast<int>(info.output_scanline));
        JSAMPROW row = cmykRow ? cmykRow : target;
        jpeg_read_scanlines(&info, &row, 1);
        if (cmykRow) {
            for (JDIMENSION x = 0; x < info.output_width; ++x) {
                const unsigned char* ink = cmykRow + 4 * x;
                for (int c = 0; c < 3; ++c) {
                    // Both values are made to mean light left, not ink. Inverted bytes 200 with
                    // black 128 give 200 * 128 / 255 = 100; plain bytes 55 and 127 give the same.
                    // The result cannot pass 255.
                    const unsigned k = invertedCmyk ? ink[3] : 255u - ink[3];
                    const unsigned v = invertedCmyk ? ink[c] : 255u - ink[c];
                    target[3 * x + c] = static_cast<std::uint8_t>(v * k / 255u);
                }
            }
        }
    }
    // This may fail too, with the rows all read; fillUnreachedRows then has nothing to fill.
    jpeg_finish_decompress(&info);
    return 0;
}

// Owns the session so that the library's memory is released however decoding ends.
class SessionHolder {
public:
    // Zeroed, so created is false until the library's struct exists.
    SessionHolder() : session_(std::make_unique<Session>()) { std::memset(session_.get(), 0, sizeof(Session)); }
    ~SessionHolder()
    {
        if (session_->created)
            jpeg_destroy_decompress(&session_->info);
    }
    SessionHolder(const SessionHolder&) = delete;
    SessionHolder& operator=(const SessionHolder&) = delete;

    Session* get() { return session_.get(); }
    void check(int code)
    {
        // Thrown here, outside the guarded frames, so no exception crosses the library's C code.
        if (code != 0)
            throw JpegError(release6aMessageCode(code));
    }

private:
    std::unique_ptr<Session> session_;
};


// Reads the whole file; refuses it while another process has it open for
// writing, which a read lease detects. Where no lease can be taken (a file of
// another user, a file system without leases) the file is read as it is.
bool readWhole(const std::string& path, std::vector<unsigned char>& bytes)
{
    FileDescriptor file(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    struct stat info {};
    if (file.get() < 0 || ::fstat(file.get(), &info) != 0 || S_ISDIR(info.st_mode))
        return false;
    const bool leased = ::fcntl(file.get(), F_SETLEASE, F_RDLCK) == 0;
    // EAGAIN means a writer has the file open; other failures mean no lease can be had. errno must
    // be read before another call changes it.
    if (!leased && errno == EAGAIN)
        return false;
    bytes.resize(static_cast<size_t>(info.st_size));
    size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t got = ::read(file.get(), bytes.data() + done, bytes.size() - done);
        if (got < 0 && errno == EINTR)
            continue;
        // End of file before the size fstat gave, or an error: the bytes got so far are kept and
        // the vector is cut to them.
        if (got <= 0)
            break;
        done += static_cast<size_t>(got);
    }
    bytes.resize(done);
    if (leased)
        ::fcntl(file.get(), F_SETLEASE, F_UNLCK);
    return true;
}

}  // namespace

JpegError::JpegError(int code) : std::runtime_error(filled(translate("JpegPicture", "JPEG エラー #%1"), {std::to_string(code)})), code_(code) {}

// The position in the table is the old number: JERR_BAD_ALLOC_CHUNK gives 3. A code the table
// lacks comes back unchanged.
int release6aMessageCode(int libraryCode)
{
    const auto found = std::find(release6aOrder.begin(), release6aOrder.end(), libraryCode);
    return found == release6aOrder.end() ? libraryCode : static_cast<int>(found - release6aOrder.begin());
}

std::unique_ptr<JpegPicture> JpegPicture::load(const std::string& path)
{
    std::vector<unsigned char> bytes;
    if (!readWhole(path, bytes))
        throw std::runtime_error(filled(translate("JpegPicture", "ファイル %1 は開けません"), {path}));
    return fromBytes(std::move(bytes));
}

std::unique_ptr<JpegPicture> JpegPicture::fromBytes(std::vector<unsigned char> bytes)
{
    // The picture takes the bytes before the session starts, as the library reads from them in
    // place; declared first, it also outlives the session.
    std::unique_ptr<JpegPicture> picture(new JpegPicture(std::move(bytes)));
    if (picture->bytes_.empty())
        return picture;
    SessionHolder session;
    session.check(createGuarded(session.get(), picture->bytes_.data(), picture->bytes_.size()));
    const jpeg_decompress_struct& info = session.get()->info;
    picture->width_ = static_cast<int>(info.image_width);
    picture->height_ = static_cast<int>(info.image_height);
    picture->grayscale_ = info.jpeg_color_space == JCS_GRAYSCALE;
    picture->progressive_ = info.progressive_mode != 0;
    picture->orientation_ = jpegOrientation(picture->bytes_.data(), picture->bytes_.size());
    return picture;
}

const PixelStore& JpegPicture::decode(bool paletteScreen)
{
    if (decoded_)
        return store_;
    // Set before the work, so a failed decode throws once and later calls return what the store
    // holds. A later call's paletteScreen has no effect.
    decoded_ = true;
    SessionHolder session;
    session.check(createGuarded(session.get(), bytes_.data(), bytes_.size()));
    jpeg_decompress_struct& info = session.get()->info;
    // CMYK is turned into RGB here, after the library: its palette would be of inks.
    const bool quantize =
        info.out_color_space == JCS_GRAYSCALE || (paletteScreen && info.out_color_space != JCS_CMYK);
    session.check(startGuarded(session.get(), quantize));

    const bool cmyk = info.out_color_space == JCS_CMYK;
    const int bytesPerPixel = info.quantize_colors ? 1 : 3;
    store_.resize(static_cast<int>(info.output_width), static_cast<int>(info.output_height), bytesPerPixel);
    if (info.quantize_colors) {
        store_.palette.resize(static_cast<size_t>(info.actual_number_of_colors));
        for (int i = 0; i < info.actual_number_of_colors; ++i) {
            const auto part = [&info, i](int component) {
                // Grey has one component, used for all three: 0x40 becomes 0x404040. Components
                // 0x12, 0x34 and 0x56 become 0x123456.
                return static_cast<std::uint32_t>(info.colormap[info.out_color_components == 1 ? 0 : component][i]);
            };
            store_.palette[static_cast<size_t>(i)] = part(0) << 16 | part(1) << 8 | part(2);
        }
    }
    // Made here because a longjmp inside readRowsGuarded would skip its destructor there.
    std::vector<unsigned char> cmykRow(cmyk ? info.output_width * 4u : 0u);
    const int code = readRowsGuarded(session.get(), &store_, cmyk ? cmykRow.data() : nullptr,
                                     info.saw_Adobe_marker != 0);
    if (code != 0) {
        // Done before the throw, so the store keeps the rows that came: failing at row 300 of 480
        // leaves 300 to 479 grey.
        fillUnreachedRows(static_cast<int>(info.output_scanline));
        session.check(code);
    }
    return store_;
}

void JpegPicture::fillUnreachedRows(int firstRow)
{
    if (firstRow >= store_.height())
        return;
    std::uint8_t grey = 0x80;
    if (store_.bytesPerPixel() == 1) {
        // The grey gets an entry of its own after the library's, which are at most 236, so its
        // index still fits a byte.
        store_.palette.push_back(0x808080);
        grey = static_cast<std::uint8_t>(store_.palette.size() - 1);
    }
    // One call fills the rest, which counts on the rows lying one after another, stride() bytes
    // apart.
    std::memset(store_.row(firstRow), grey, store_.stride() * static_cast<size_t>(store_.height() - firstRow));
}

}  // namespace vellicot
