/*
 * Looks up a text in the language set by speakWith and puts values into its % marks. translate and
 * filled share one substitution pass and differ only in the keys they accept. The Wording is kept
 * as a plain pointer and not owned here, so it must outlive the translate calls that use it.
 */
#include "Wording.h"

#include <functional>
#include <vector>

namespace vellicot {
namespace {

const Wording* spoken = nullptr;

// Each "%" followed by a key that valueOf knows replaced by its value, in one pass.
std::string substituted(const std::string& text, const std::function<const std::string*(char key)>& valueOf)
{
    std::string result;
    for (size_t i = 0; i < text.size(); ++i) {
        // A % that ends the text, or stands before an unknown key, gives null here and is copied
        // as it is.
        const std::string* value = text[i] == '%' && i + 1 < text.size() ? valueOf(text[i + 1]) : nullptr;
        if (value) {
            result += *value;
            ++i;
        } else {
            result += text[i];
        }
    }
    return result;
}

}  // namespace

void speakWith(const Wording* wording)
{
    spoken = wording;
}

std::string translate(const char* context, const char* source, const char* disambiguation, int n)
{
    std::string text = spoken ? spoken->translated(context, source, disambiguation, n) : std::string();
    if (text.empty())
        text = source;
    if (n < 0)
        return text;
    const std::string count = std::to_string(n);
    return substituted(text, [&count](char key) { return key == 'n' ? &count : nullptr; });
}

std::string filled(const std::string& text, std::initializer_list<std::string> values)
{
    const std::vector<std::string> value(values);
    return substituted(text, [&value](char key) {
        // Only one digit is read: "%12" is the first value followed by "2". With two values "%3"
        // stays in the text.
        const size_t number = key >= '1' && key <= '9' ? size_t(key - '0') : 0;
        return number >= 1 && number <= value.size() ? &value[number - 1] : nullptr;
    });
}

}  // namespace vellicot
