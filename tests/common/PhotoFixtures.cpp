/*
 * Puts photo and movie files together byte by byte and runs command-line tools on files. Writers
 * work from the inside out: a body is finished first, then box() sets its size and type before it,
 * while directory() lays out TIFF tags with offsets counted from the start of the TIFF data. TIFF
 * numbers go through put16 and put32, lowest byte first; box numbers go through putBig, highest
 * first. withHeifRotation edits a finished file instead: it finds its positions in the untouched
 * bytes, patches numbers in place, and only then inserts bytes and grows the boxes around them.
 */
#include "PhotoFixtures.h"

#include "JpegFixtures.h"

#include <algorithm>
#include <fcntl.h>
#include <spawn.h>
#include <stdexcept>
#include <sys/wait.h>
#include <unistd.h>

// POSIX leaves this declaration to the program. startTool passes it on, so a tool sees the test's
// environment as it is at that moment.
extern char** environ;

namespace vellicot::test {
namespace {

// Lowest byte first, as the "II" of the TIFF headers announces: 0x8769 becomes 69 87.
void put16(std::string& out, std::uint16_t value)
{
    out.push_back(static_cast<char>(value & 0xff));
    out.push_back(static_cast<char>(value >> 8));
}

void put32(std::string& out, std::uint32_t value)
{
    for (int shift = 0; shift < 32; shift += 8)
        out.push_back(static_cast<char>((value >> shift) & 0xff));
}

// Bits above the given width are dropped. 600 in 4 bytes becomes 00 00 02 58.
void putBig(std::string& out, std::uint64_t value, int bytes)
{
    for (int shift = (bytes - 1) * 8; shift >= 0; shift -= 8)
        out.push_back(static_cast<char>((value >> shift) & 0xff));
}

std::string box(const char* type, const std::string& body)
{
    std::string out;
    // The size counts its own 4 bytes and the type's 4, so an empty body gives a box of size 8. It
    // has to fit in 32 bits.
    putBig(out, body.size() + 8, 4);
    out.append(type, 4);
    return out + body;
}

// One directory at `at` with its text values after it; the values' offsets are
// from the file's start. pointer: the EXIF directory's offset, 0 for none.
std::string directory(const TextTags& tags, std::uint32_t at, std::uint32_t pointer)
{
    TextTags sorted = tags;
    // TIFF wants ascending tags. The pointer is appended after the sorted ones, so with a pointer
    // the text tags must be below 0x8769.
    std::sort(sorted.begin(), sorted.end());
    const std::size_t entries = sorted.size() + (pointer ? 1 : 0);
    // Long values start after the count (2 bytes), 12 bytes for each entry and the 4-byte link to
    // a next directory: one tag at 8 gives 8 + 2 + 12 + 4 = 26.
    std::uint32_t data = at + 2 + static_cast<std::uint32_t>(entries) * 12 + 4;
    std::string out, values;
    put16(out, static_cast<std::uint16_t>(entries));
    for (const auto& [tag, text] : sorted) {
        // The closing NUL counts as part of the value: a date of 19 characters takes 20 bytes.
        const std::string value = text + '\0';
        put16(out, tag);
        put16(out, 2);  // ASCII
        put32(out, static_cast<std::uint32_t>(value.size()));
        // A value of up to 4 bytes stands in the entry itself, padded; a longer one goes behind
        // the directory and the entry holds its offset.
        if (value.size() <= 4) {
            out += value + std::string(4 - value.size(), '\0');
        } else {
            put32(out, data + static_cast<std::uint32_t>(values.size()));
            values += value;
        }
    }
    if (pointer) {
        put16(out, 0x8769);
        put16(out, 4);  // LONG
        put32(out, 1);
        put32(out, pointer);
    }
    // A link of 0: no further directory is chained to this one.
    put32(out, 0);
    return out + values;
}

}  // namespace

// Looks the program up in PATH. The list must hold at least its name, and the caller has to wait
// for the process, as runTool does, or it stays a zombie after its end.
pid_t startTool(const std::vector<std::string>& arguments)
{
    std::vector<char*> argv;
    // These pointers lead into the caller's strings, which outlive the spawn; the cast only suits
    // the signature of posix_spawnp.
    for (const std::string& argument : arguments)
        argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    const int spawned = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // posix_spawnp returns an error number, so 0 alone means that there is a process.
    return spawned == 0 ? pid : -1;
}

bool runTool(const std::vector<std::string>& arguments)
{
    const pid_t pid = startTool(arguments);
    int status = 0;
    // The test of pid comes first because waitpid(-1) would wait for any child of the test. A tool
    // ended by a signal counts as failed.
    return pid > 0 && ::waitpid(pid, &status, 0) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

std::string jpegPhoto(std::size_t bytes, int width, int height)
{
    const std::vector<unsigned char> pixels = makeJpeg(width, height, JpegKind::Colour);
    std::string jpeg(pixels.begin(), pixels.end());
    // Filled up after the image, where cameras put their second, smaller one.
    if (jpeg.size() < bytes)
        jpeg += std::string(bytes - jpeg.size(), 'p');
    return jpeg;
}

void setExif(const std::string& path, const std::vector<std::pair<std::string, std::string>>& tags)
{
    std::vector<std::string> arguments = {"exiv2"};
    // Each tag is one argument holding a whole exiv2 command; without a shell, the space inside a
    // date needs no quoting.
    for (const auto& [key, value] : tags)
        arguments.push_back("-Mset " + key + " Ascii " + value);
    arguments.push_back("modify");
    arguments.push_back(path);
    if (!runTool(arguments))
        throw std::runtime_error("exiv2 could not set the tags of " + path);
}

std::uint64_t movieSeconds(int year, int month, int day, int hour, int minute, int second)
{
    // Years are counted from March, which puts the leap day at the end: January and February
    // belong to the year before.
    const int y = month <= 2 ? year - 1 : year;
    const int era = y / 400;
    const int yearOfEra = y - era * 400;
    // With March as month 0, (153 * m + 2) / 5 is the number of days before month m: 0 for March,
    // 31 for April, 61 for May.
    const int dayOfYear = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
    const long days = long(era) * 146097 + yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear - 719468;
    // The days count from 1970, and the last number is the seconds from 1904 to 1970: 1 January
    // 1970 gives 306 as day of year, 0 days, and 2082844800 in all.
    return std::uint64_t(days * 86400 + hour * 3600 + minute * 60 + second + 2082844800L);
}

std::string movieFile(std::uint64_t created, int version, bool headerFirst, std::size_t mediaBytes)
{
    std::string header;
    header.push_back(static_cast<char>(version));
    header.append(3, '\0');
    // Version 1 widens the times and the duration to 64 bits but not the time scale. In version 0
    // only the low 32 bits of created are kept.
    const int width = version == 1 ? 8 : 4;
    putBig(header, created, width);  // creation
    putBig(header, created, width);  // modification
    putBig(header, 600, 4);          // time scale
    // In units of the time scale: 1200 / 600 is 2 seconds.
    putBig(header, 1200, width);     // duration
    header.append(80, '\0');         // rate, volume, matrix and the rest
    const std::string movie = box("moov", box("mvhd", header));
    const std::string media = box("mdat", std::string(mediaBytes, 'm'));
    // The explicit length keeps the NULs, at the first of which the string would otherwise end.
    const std::string type = box("ftyp", std::string("qt  \0\0\0\0qt  ", 12));
    return headerFirst ? type + movie + media : type + media + movie;
}

std::string tiffFile(const TextTags& imageTags, const TextTags& exifTags, std::size_t exifAt)
{
    std::string file = "II*";
    file.push_back('\0');
    put32(file, 8);
    // A trial run for the size alone: the 1 stands for any pointer but 0, as its value does not
    // change the length.
    const std::size_t firstSize = directory(imageTags, 8, exifTags.empty() ? 0 : 1).size();
    // An exifAt inside the first directory is moved to its end. One 20-byte date and the pointer
    // make 2 + 24 + 4 + 20 = 50 bytes, so the EXIF directory starts at 58 at the earliest.
    const auto exifOffset = static_cast<std::uint32_t>(std::max(exifAt, 8 + firstSize));
    file += directory(imageTags, 8, exifTags.empty() ? 0 : exifOffset);
    if (!exifTags.empty()) {
        file.resize(exifOffset, '\0');
        file += directory(exifTags, exifOffset, 0);
    }
    return file;
}

std::string cr3File(const std::string& dateTime, const std::string& dateTimeOriginal, std::size_t mediaBytes)
{
    // TIFF blobs as Canon keeps them: a header, then one directory.
    const std::string cmt1 = tiffFile({{tagDateTime, dateTime}}, {});
    std::string cmt2 = "II*";
    cmt2.push_back('\0');
    put32(cmt2, 8);
    cmt2 += directory({{tagDateTimeOriginal, dateTimeOriginal}}, 8, 0);
    const std::string canon("\x85\xc0\xb6\x87\x82\x0f\x11\xe0\x81\x11\xf4\xce\x46\x2b\x6a\x48", 16);
    const std::string metadata = box("uuid", canon + box("CMT1", cmt1) + box("CMT2", cmt2));
    // The literal is split because \x01 would otherwise take the c of "crx" as another hex digit.
    return box("ftyp", std::string("crx \0\0\0\x01" "crx isom", 16)) + box("moov", metadata) +
           box("mdat", std::string(mediaBytes, 'r'));
}

namespace {

std::uint64_t readBig(const std::string& bytes, std::size_t at, int count)
{
    if (at + static_cast<std::size_t>(count) > bytes.size())
        throw std::runtime_error("a HEIF box runs past the file");
    std::uint64_t value = 0;
    for (int i = 0; i < count; ++i)
        value = value << 8 | static_cast<unsigned char>(bytes[at + static_cast<std::size_t>(i)]);
    return value;
}

// Does no range check of its own: the callers here first read the same bytes with readBig, which
// does.
void writeBig(std::string& bytes, std::size_t at, std::uint64_t value, int count)
{
    for (int i = count - 1; i >= 0; --i, value >>= 8)
        bytes[at + static_cast<std::size_t>(i)] = static_cast<char>(value & 0xff);
}

// The first box of a type among the boxes from begin to end: its start, or npos.
std::size_t findBox(const std::string& bytes, std::size_t begin, std::size_t end, const char* type)
{
    for (std::size_t at = begin; at + 8 <= end;) {
        const std::size_t size = readBig(bytes, at, 4);
        if (bytes.compare(at + 4, 4, type) == 0)
            return at;
        // A size below 8 cannot lead to a next box, and 0 would keep the loop in place. The type
        // is compared before, so such a box can still be found itself.
        if (size < 8)
            break;
        at += size;
    }
    return std::string::npos;
}

void growBox(std::string& bytes, std::size_t box, std::size_t by)
{
    writeBig(bytes, box, readBig(bytes, box, 4) + by, 4);
}

}  // namespace

std::string halvesPicture(int width, int height)
{
    std::string ppm = "P6\n" + std::to_string(width) + " " + std::to_string(height) + "\n255\n";
    for (int y = 0; y < height; ++y) {
        // An odd width gives the extra column to blue: 5 makes 2 red and 3 blue.
        for (int x = 0; x < width; ++x)
            ppm += x < width / 2 ? std::string("\xFF\x00\x00", 3) : std::string("\x00\x00\xFF", 3);
    }
    return ppm;
}

std::string withHeifRotation(const std::string& heif, int quarterTurns)
{
    std::string bytes = heif;
    const std::size_t meta = findBox(bytes, 0, bytes.size(), "meta");
    const std::size_t metaEnd = meta + readBig(bytes, meta, 4);
    // Inside meta the boxes start after 12 bytes, as version and flags follow its size and type;
    // iprp and ipco have no such field, hence the 8 further down.
    const std::size_t pitm = findBox(bytes, meta + 12, metaEnd, "pitm");
    const std::size_t iloc = findBox(bytes, meta + 12, metaEnd, "iloc");
    const std::size_t iprp = findBox(bytes, meta + 12, metaEnd, "iprp");
    if (meta == std::string::npos || pitm == std::string::npos || iloc == std::string::npos || iprp == std::string::npos)
        throw std::runtime_error("no HEIF item boxes");
    // The primary item's id has 2 bytes in version 0 of pitm and 4 in later ones.
    const std::uint64_t primary = readBig(bytes, pitm + 12, bytes[pitm + 8] == 0 ? 2 : 4);
    const std::size_t iprpEnd = iprp + readBig(bytes, iprp, 4);
    const std::size_t ipco = findBox(bytes, iprp + 8, iprpEnd, "ipco");
    const std::size_t ipma = findBox(bytes, iprp + 8, iprpEnd, "ipma");
    // The order matters at the end, where the insertion into ipco is taken to push ipma back.
    if (ipco == std::string::npos || ipma == std::string::npos || ipma < ipco)
        throw std::runtime_error("no properties, or their associations first");
    // Associations name a property by its place in ipco, counted from 1, so the new one gets this
    // count plus 1.
    std::uint64_t properties = 0;
    const std::size_t ipcoEnd = ipco + readBig(bytes, ipco, 4);
    for (std::size_t at = ipco + 8; at < ipcoEnd; at += readBig(bytes, at, 4))
        ++properties;
    // The association of the primary item with the new property, essential.
    const int ipmaVersion = bytes[ipma + 8];
    // The lowest flag bit chooses associations of 2 bytes instead of 1.
    const bool wideIndex = (bytes[ipma + 11] & 1) != 0;
    std::size_t at = ipma + 12;
    const std::uint64_t entries = readBig(bytes, at, 4);
    at += 4;
    std::size_t insertAt = std::string::npos;
    std::size_t countAt = 0;
    for (std::uint64_t entry = 0; entry < entries; ++entry) {
        const std::uint64_t item = readBig(bytes, at, ipmaVersion < 1 ? 2 : 4);
        at += ipmaVersion < 1 ? 2 : 4;
        const std::uint64_t count = readBig(bytes, at, 1);
        const std::size_t afterAssociations = at + 1 + count * (wideIndex ? 2 : 1);
        if (item == primary) {
            countAt = at;
            insertAt = afterAssociations;
        }
        at = afterAssociations;
    }
    if (insertAt == std::string::npos)
        throw std::runtime_error("the primary item has no properties");
    // The top bit marks the property as essential, the rest is its index: after 5 properties that
    // is 86, or 80 06 when wide. The narrow form has room for indexes up to 127.
    const std::string association = wideIndex ? std::string{static_cast<char>(0x80 | ((properties + 1) >> 8)),
                                                            static_cast<char>((properties + 1) & 0xff)}
                                              : std::string{static_cast<char>(0x80 | (properties + 1))};
    // A box of 9 bytes; the mask brings turns into 0 to 3, so 5 becomes 1 and -1 becomes 3.
    const std::string irot = std::string("\0\0\0\x09irot", 8) + static_cast<char>(quarterTurns & 3);
    const std::size_t grown = irot.size() + association.size();
    // The data of the items lies after the boxes that grow: its file offsets move on.
    const int ilocVersion = bytes[iloc + 8];
    // Two bytes hold four field widths, one in each half: offset and length, then base offset and,
    // from version 1 on, index.
    const int offsetSize = (static_cast<unsigned char>(bytes[iloc + 12]) >> 4) & 0xf;
    const int lengthSize = bytes[iloc + 12] & 0xf;
    const int baseSize = (static_cast<unsigned char>(bytes[iloc + 13]) >> 4) & 0xf;
    const int indexSize = ilocVersion >= 1 ? bytes[iloc + 13] & 0xf : 0;
    at = iloc + 14;
    const int countBytes = ilocVersion < 2 ? 2 : 4;
    const std::uint64_t items = readBig(bytes, at, countBytes);
    at += static_cast<std::size_t>(countBytes);
    for (std::uint64_t item = 0; item < items; ++item) {
        at += static_cast<std::size_t>(countBytes);  // its id
        int method = 0;
        if (ilocVersion >= 1) {
            method = static_cast<int>(readBig(bytes, at, 2) & 0xf);
            at += 2;
        }
        at += 2;  // data reference index
        const std::size_t baseAt = at;
        // Method 0 counts offsets from the file's start; the others do not, so their items stay as
        // they are.
        const bool moved = method == 0;
        if (moved && baseSize > 0)
            writeBig(bytes, baseAt, readBig(bytes, baseAt, baseSize) + grown, baseSize);
        at += static_cast<std::size_t>(baseSize);
        const std::uint64_t extents = readBig(bytes, at, 2);
        at += 2;
        for (std::uint64_t extent = 0; extent < extents; ++extent) {
            at += static_cast<std::size_t>(indexSize);
            // An extent's offset is added to the base, so only one of them may move, or the data
            // would be missed by the growth twice over.
            if (moved && baseSize == 0 && offsetSize > 0)
                writeBig(bytes, at, readBig(bytes, at, offsetSize) + grown, offsetSize);
            at += static_cast<std::size_t>(offsetSize + lengthSize);
        }
    }
    // Has to come before the insertions, since countAt lies behind ipcoEnd and would no longer
    // fit.
    writeBig(bytes, countAt, readBig(bytes, countAt, 1) + 1, 1);
    // The later place goes first, so that ipcoEnd still holds for the second insertion.
    bytes.insert(insertAt, association);
    bytes.insert(ipcoEnd, irot);
    // ipma now starts later by the length of irot; ipco, iprp and meta start before both
    // insertions and kept their places. iprp and meta contain both additions, ipco and ipma one
    // each.
    growBox(bytes, ipma + irot.size(), association.size());
    growBox(bytes, ipco, irot.size());
    growBox(bytes, iprp, grown);
    growBox(bytes, meta, grown);
    return bytes;
}

std::string cr3WithPreview(const std::string& jpeg, int width, int height, std::size_t mediaBytes)
{
    std::string prvw(4, '\0');
    putBig(prvw, 1, 2);
    putBig(prvw, static_cast<std::size_t>(width), 2);
    putBig(prvw, static_cast<std::size_t>(height), 2);
    putBig(prvw, 1, 2);
    // Ends a 16-byte header; the JPEG follows directly, 24 bytes into the PRVW box.
    putBig(prvw, jpeg.size(), 4);
    const std::string previewUuid("\xea\xf4\x2b\x5e\x1c\x98\x4b\x88\xb9\xfb\xb7\xdc\x40\x6e\x4d\x16", 16);
    const std::string head = cr3File("2026:12:20 12:00:00", "2026:12:20 12:00:00", 0);
    // Without media, cr3File ends in an empty mdat of 8 bytes. It is cut off so that the preview
    // comes before the real media.
    return head.substr(0, head.size() - 8) + box("uuid", previewUuid + std::string(8, '\0') + box("PRVW", prvw + jpeg)) +
           box("mdat", std::string(mediaBytes, 'r'));
}

}  // namespace vellicot::test
