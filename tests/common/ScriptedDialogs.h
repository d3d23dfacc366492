#pragma once

#include "Dialogs.h"

#include <deque>
#include <functional>
#include <string>
#include <vector>

namespace vellicot::test {

// Answers boxes from a script and records what they said. A question that the
// script does not expect fails the test and is answered with the close box; a
// few of them end the test program.
// Installed for every test of a Qt test program; others install it with Installed.
class ScriptedDialogs : public Dialogs {
public:
    struct Shown {
        enum class Kind { Question, Notice, Error, Beep, FolderChooser } kind;
        std::string text;
        DialogType type;
        DialogButtons buttons;
        // The texts of a question's own buttons, and what Esc answers.
        std::vector<std::string> choices = {};
        int escapeAnswer = mrNone;
    };

    static ScriptedDialogs& instance();

    // The next question is answered with answer, after action has run (to insert
    // a card while the box is up, say).
    void answerNext(int answer, std::function<void()> action = {}) { answers_.push_back({answer, std::move(action)}); }
    size_t unanswered() const { return answers_.size(); }
    // The next folder chooser answers with folder (empty: cancelled).
    void chooseNext(std::string folder) { folders_.push_back(std::move(folder)); }
    void reset();
    const std::vector<Shown>& shown() const { return shown_; }

    // Installs the script, empty, for the life of the object.
    struct Installed {
        Installed();
        ~Installed();
    };

    int messageDlg(const std::string& text, DialogType type, DialogButtons buttons) override;
    int ask(const std::string& text, DialogType type, const std::vector<DialogChoice>& choices,
            int escapeAnswer) override;
    void showMessage(const std::string& text) override;
    void showError(const std::string& message) override;
    void beep() override;
    std::string chooseFolder(const std::string& title, const std::string& start) override;

private:
    int answer(const std::string& text);

    struct Answer {
        int answer;
        std::function<void()> action;
    };
    static constexpr int unexpectedQuestionsBeforeGivingUp = 3;

    std::deque<Answer> answers_;
    std::deque<std::string> folders_;
    std::vector<Shown> shown_;
    int unexpected_ = 0;
};

}  // namespace vellicot::test
