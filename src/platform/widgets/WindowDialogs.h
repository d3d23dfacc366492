#pragma once

#include "Dialogs.h"

namespace vellicot {

// The real boxes, shown modally on the screen.
class WindowDialogs : public Dialogs {
public:
    int messageDlg(const QString& text, DialogType type, DialogButtons buttons) override;
    void showMessage(const QString& text) override;
    void showError(const QString& message) override;
};

}  // namespace vellicot
