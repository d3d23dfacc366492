#pragma once

#include <initializer_list>
#include <string>

// Qt's lupdate finds the texts by this macro's name; without a language of its own
// the program shows them as written.
#ifndef QT_TRANSLATE_NOOP
#define QT_TRANSLATE_NOOP(scope, x) x
#endif

namespace vellicot {

// The texts the user reads are written in Japanese and looked up, by their context
// and their Japanese, in the language the window speaks. The calls keep the shape
// of Qt's own so that lupdate collects them: translate("CopyRun", "…%1…"), or with
// a count, translate("CopyRun", "%n個", nullptr, n).
class Wording {
public:
    virtual ~Wording() = default;
    // Empty when the language has no text for it.
    virtual std::string translated(const char* context, const char* source, const char* disambiguation,
                                   int n) const = 0;
};

// Set once as the program starts, before any text is made; nullptr speaks Japanese.
void speakWith(const Wording* wording);

// The text in the language spoken, "%n" replaced by n.
std::string translate(const char* context, const char* source, const char* disambiguation = nullptr, int n = -1);

// "%1"…"%9" replaced by the values, in one pass: a value holding "%2" stays as it is.
std::string filled(const std::string& text, std::initializer_list<std::string> values);

}  // namespace vellicot
