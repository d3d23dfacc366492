#include "ScriptedDialogs.h"

#include <gtest/gtest.h>

namespace vellicot::test {

ScriptedDialogs& ScriptedDialogs::instance()
{
    static ScriptedDialogs dialogs;
    return dialogs;
}

ScriptedDialogs::Installed::Installed()
{
    instance().reset();
    Dialogs::setCurrent(&instance());
}

ScriptedDialogs::Installed::~Installed()
{
    Dialogs::setCurrent(nullptr);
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
    const Answer next = std::move(answers_.front());
    answers_.pop_front();
    if (next.action)
        next.action();
    return next.answer;
}

void ScriptedDialogs::showMessage(const std::string& text)
{
    shown_.push_back({Shown::Kind::Notice, text, DialogType::Information, mbOK});
}

void ScriptedDialogs::showError(const std::string& message)
{
    shown_.push_back({Shown::Kind::Error, errorBoxText(message), DialogType::Error, mbOK});
}

void ScriptedDialogs::beep()
{
    shown_.push_back({Shown::Kind::Beep, "", DialogType::Information, 0});
}

}  // namespace vellicot::test
