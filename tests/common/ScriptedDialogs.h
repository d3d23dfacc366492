#pragma once

#include "Dialogs.h"

#include <deque>
#include <string>
#include <vector>

namespace vellicot::test {

// Answers boxes from a script and records what they said. A question that the
// script does not expect fails the test and is answered with the close box.
class ScriptedDialogs : public Dialogs {
public:
    struct Shown {
        enum class Kind { Question, Notice, Error } kind;
        std::string text;
        DialogType type;
        DialogButtons buttons;
    };

    static ScriptedDialogs& instance();

    void answerNext(int answer) { answers_.push_back(answer); }
    void reset();
    const std::vector<Shown>& shown() const { return shown_; }

    int messageDlg(const std::string& text, DialogType type, DialogButtons buttons) override;
    void showMessage(const std::string& text) override;
    void showError(const std::string& message) override;

private:
    std::deque<int> answers_;
    std::vector<Shown> shown_;
};

}  // namespace vellicot::test
