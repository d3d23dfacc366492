#include "ScriptedDialogs.h"

#include <gtest/gtest.h>

namespace vellicot::test {

ScriptedDialogs& ScriptedDialogs::instance()
{
    static ScriptedDialogs dialogs;
    return dialogs;
}

void ScriptedDialogs::reset()
{
    answers_.clear();
    shown_.clear();
}

int ScriptedDialogs::messageDlg(const std::string& text, DialogType type, DialogButtons buttons)
{
    shown_.push_back({Shown::Kind::Question, text, type, buttons});
    if (answers_.empty()) {
        ADD_FAILURE() << "unexpected question: " << text;
        return mrCancel;
    }
    const int answer = answers_.front();
    answers_.pop_front();
    return answer;
}

void ScriptedDialogs::showMessage(const std::string& text)
{
    shown_.push_back({Shown::Kind::Notice, text, DialogType::Information, mbOK});
}

void ScriptedDialogs::showError(const std::string& message)
{
    shown_.push_back({Shown::Kind::Error, errorBoxText(message), DialogType::Error, mbOK});
}

}  // namespace vellicot::test
