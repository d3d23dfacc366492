#pragma once

#include <string>
#include <vector>

namespace vellicot {

enum class DialogType { Warning, Error, Information, Confirmation };

// Buttons of a question box; a box always shows them in this order.
enum DialogButton : unsigned {
    mbYes = 1u << 0,
    mbNo = 1u << 1,
    mbOK = 1u << 2,
    mbCancel = 1u << 3,
    mbAbort = 1u << 4,
    mbRetry = 1u << 5,
    mbIgnore = 1u << 6,
    mbAll = 1u << 7,
    mbNoToAll = 1u << 8,
    mbYesToAll = 1u << 9,
};
using DialogButtons = unsigned;

// Answers of a box; closing it with its close box answers mrCancel.
enum ModalResult : int {
    mrNone = 0,
    mrOk = 1,
    mrCancel = 2,
    mrAbort = 3,
    mrRetry = 4,
    mrIgnore = 5,
    mrYes = 6,
    mrNo = 7,
    mrAll = 8,
    mrNoToAll = 9,
    mrYesToAll = 10,
};

// A button of a question with the program's own buttons, and its answer.
struct DialogChoice {
    std::string text;  // with & before its access key
    int answer;
};

// Everything that asks or tells the user in a box goes through here, so that
// tests can answer with a script while the real boxes are tested on their own.
class Dialogs {
public:
    virtual ~Dialogs() = default;

    // Texts are UTF-8.
    // A question box; returns the answer.
    virtual int messageDlg(const std::string& text, DialogType type, DialogButtons buttons) = 0;
    // A question with the program's own buttons, left to right, the focus on the
    // first; Esc and the close box answer escapeAnswer.
    virtual int ask(const std::string& text, DialogType type, const std::vector<DialogChoice>& choices,
                    int escapeAnswer) = 0;
    // A notice with the application title as caption and one OK button.
    virtual void showMessage(const std::string& text) = 0;
    // The application's error box for an error that ended a handler.
    virtual void showError(const std::string& message) = 0;
    // The system's alert sound.
    virtual void beep() = 0;
    // The desktop's folder chooser, opened at start (where it can); the folder
    // chosen, or empty when the user cancelled.
    virtual std::string chooseFolder(const std::string& title, const std::string& start) = 0;

    // The boxes in use: the application installs the real ones, tests a script.
    static Dialogs& current();
    static void setCurrent(Dialogs* dialogs);
};

// The application title: task bar text and caption of notices and the error box.
const std::string& applicationTitle();
void setApplicationTitle(const std::string& title);

// The error box shows the message with "." appended when its last character
// sorts after ".".
std::string errorBoxText(const std::string& message);

}  // namespace vellicot
