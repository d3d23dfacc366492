#pragma once

#include "Dialogs.h"

namespace vellicot {

// The real boxes, shown modally on the screen.
class WindowDialogs : public Dialogs {
public:
    int messageDlg(const std::string& text, DialogType type, DialogButtons buttons) override;
    int ask(const std::string& text, DialogType type, const std::vector<DialogChoice>& choices,
            int escapeAnswer) override;
    void showMessage(const std::string& text) override;
    void showError(const std::string& message) override;
    void beep() override;
    // Through QFileDialog: the desktop's portal where there is one, else Qt's own chooser.
    std::string chooseFolder(const std::string& title, const std::string& start) override;
};

}  // namespace vellicot
