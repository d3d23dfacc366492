/*
 * Converts setting texts between the file's bytes and the UTF-8 the window shows. The two
 * functions work as a pair: settingBytes repeats the conversion of settingText to tell whether the
 * user changed the text.
 */
#include "SettingText.h"

#include <unicode/ucnv.h>
#include <unicode/ustring.h>

#include <vector>

namespace vellicot {
namespace {

bool isUtf8(const std::string& bytes)
{
    UErrorCode status = U_ZERO_ERROR;
    int32_t length = 0;
    u_strFromUTF8(nullptr, 0, &length, bytes.data(), static_cast<int32_t>(bytes.size()), &status);
    // With no target buffer, valid non-empty text ends in the overflow status, so that one failure
    // also means UTF-8.
    return !U_FAILURE(status) || status == U_BUFFER_OVERFLOW_ERROR;
}

}  // namespace

std::string settingText(const std::string& bytes)
{
    if (isUtf8(bytes))
        return bytes;
    // Each Shift-JIS byte becomes at most three bytes of UTF-8.
    std::vector<char> text(bytes.size() * 3 + 1);
    UErrorCode status = U_ZERO_ERROR;
    const int32_t length = ucnv_convert("UTF-8", "windows-31j", text.data(), static_cast<int32_t>(text.size()),
                                        bytes.data(), static_cast<int32_t>(bytes.size()), &status);
    // Where the conversion fails, the bytes pass through unchanged.
    return U_FAILURE(status) ? bytes : std::string(text.data(), static_cast<size_t>(length));
}

std::string settingBytes(const std::string& read, const std::string& shown)
{
    return shown == settingText(read) ? read : shown;
}

}  // namespace vellicot
