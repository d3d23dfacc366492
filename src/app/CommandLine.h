#pragma once

#include "FileSystem.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vellicot {

// What the command line asks for. The one argument the program takes is a card's
// folder, as a path or a file:// URI (what desktop launchers pass for %f and %u).
struct CommandLine {
    enum class Action { OpenWindow, PrintHelp, PrintVersion };
    Action action = Action::OpenWindow;
    // The folder given, absolute, its bytes as the system has them; empty when none
    // was given or it cannot be opened.
    std::string cardFolder;
    // Why an argument was not taken, naming it; shown before the window opens.
    std::string notice;
};

// The local path a folder argument names: the path itself, or a file:// URI's path
// with its %XX escapes decoded to bytes. None for another scheme or a remote host.
std::optional<std::string> localPathOf(std::string_view argument);

// Reads the arguments after the program's name; relative paths are taken from
// currentFolder.
CommandLine readCommandLine(const std::vector<std::string>& arguments, FileSystem& files,
                            const std::string& currentFolder);

std::string usageText();
extern const char* const versionText;

}  // namespace vellicot
