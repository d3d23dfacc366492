#include "Wording.h"

#include <vector>

namespace vellicot {
namespace {

const Wording* spoken = nullptr;

std::string withCount(const std::string& text, int n)
{
    std::string result;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '%' && i + 1 < text.size() && text[i + 1] == 'n') {
            result += std::to_string(n);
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
    return n >= 0 ? withCount(text, n) : text;
}

std::string filled(const std::string& text, std::initializer_list<std::string> values)
{
    const std::vector<std::string> value(values);
    std::string result;
    for (size_t i = 0; i < text.size(); ++i) {
        const size_t number = i + 1 < text.size() ? size_t(text[i + 1] - '0') : 0;
        if (text[i] == '%' && number >= 1 && number <= value.size()) {
            result += value[number - 1];
            ++i;
        } else {
            result += text[i];
        }
    }
    return result;
}

}  // namespace vellicot
