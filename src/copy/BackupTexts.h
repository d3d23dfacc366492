#pragma once

#include "Dialogs.h"
#include "FileCopy.h"

#include <string>
#include <vector>

namespace vellicot {

// Why a backup copy was not made, as the end of a run says it of the first one.
std::string backupFailureText(const CopyOutcome& outcome, const std::string& disk);
// The same for a backup disk found gone during the run.
std::string backupPulledText(const std::string& disk);

// The question asked before a run whose backup folder cannot be written (why), and
// its buttons: the one that does not copy first, where the focus starts, and the
// answer of Esc and the close box.
std::string withoutBackupQuestion(const std::string& why);
std::vector<DialogChoice> withoutBackupChoices();

// How the end of a run says what has no backup: the count and the first reason,
// and, in the full form only, the names.
std::string noBackupText(size_t count, const std::string& why);
std::string noBackupNames(const std::vector<std::string>& names);

}  // namespace vellicot
