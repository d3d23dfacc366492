#pragma once

#include <functional>
#include <string>

namespace vellicot {

class Dialogs;
class Drives;

// Makes sure the volume at root can be read. While it cannot, asks the user to
// insert the medium and retry; returns false only when the user gives up (Abort).
// The volume is asked on a thread of its own while meanwhile lets the window's
// events through: one that has not answered within the deadline (a camera that
// sleeps, a share that hangs) is told as not answering, and a retry waits for the
// same answer, which is taken when it comes.
bool CheckDriveReady(Dialogs& dialogs, Drives& drives, const std::string& root,
                     const std::function<void()>& meanwhile = {});

}  // namespace vellicot
