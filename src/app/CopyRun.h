#pragma once

#include <string>

namespace vellicot {

class TForm1;

// One run of the copy button: checks the card, names and makes the run folder,
// then copies the listed or selected files into it one by one, asking before it
// replaces a file, until the list ends or the user stops it.
class CopyRun {
public:
    explicit CopyRun(TForm1& form) : form_(form) {}

    // Leaves the window idle however the run ends, an error included.
    void run();

private:
    bool setUp();
    void copyFiles();
    // Copies one list item; false ends the run.
    bool copyItem(int index);
    void finish();

    void setRunningLook(bool running);
    int askOverwrite();
    void tell(const std::string& text);

    TForm1& form_;
    std::string sourcePrefix_;
    std::string runFolder_;
    std::string destinationPrefix_;
    int overwriteAnswer_ = 0;
    int copiedCount_ = 0;
};

}  // namespace vellicot
