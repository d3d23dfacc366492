/*
 * Stands in for the program's dialogs during a test: each call is recorded in shown_, and
 * questions and folder choosers take their replies from two separate queues, first in, first out.
 * messageDlg and ask both end in answer(), which fails the test when its queue is empty. All of it
 * lives in one shared instance, so a script has to be reset between tests.
 */
#include "ScriptedDialogs.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>

namespace vellicot::test {

ScriptedDialogs& ScriptedDialogs::instance()
{
    static ScriptedDialogs dialogs;
    return dialogs;
}

ScriptedDialogs::Installed::Installed()
{
    // Emptied before it is installed, so no answer left by an earlier test can reach a box.
    instance().reset();
    Dialogs::setCurrent(&instance());
}

ScriptedDialogs::Installed::~Installed()
{
    // Leaves answers and records in place until the next reset. The dialogs that were current
    // before are not put back, so these objects should not be nested.
    Dialogs::setCurrent(nullptr);
}

void ScriptedDialogs::reset()
{
    answers_.clear();
    folders_.clear();
    shown_.clear();
    unexpected_ = 0;
}

int ScriptedDialogs::messageDlg(const std::string& text, DialogType type, DialogButtons buttons)
{
    shown_.push_back({Shown::Kind::Question, text, type, buttons});
    return answer(text);
}

int ScriptedDialogs::ask(const std::string& text, DialogType type, const std::vector<DialogChoice>& choices,
                         int escapeAnswer)
{
    Shown shown{Shown::Kind::Question, text, type, 0};
    for (const DialogChoice& choice : choices)
        shown.choices.push_back(choice.text);
    // Recorded for the test to look at; it plays no part in the answer given.
    shown.escapeAnswer = escapeAnswer;
    shown_.push_back(std::move(shown));
    return answer(text);
}

int ScriptedDialogs::answer(const std::string& text)
{
    if (answers_.empty()) {
        ADD_FAILURE() << "unexpected question: " << text;
        // A box asked again and again (the readiness check answered with the close
        // box asks anew) would hold the test until its time-out: it ends here.
        if (++unexpected_ >= unexpectedQuestionsBeforeGivingUp) {
            std::fprintf(stderr, "the scripted boxes give up after %d unexpected questions\n", unexpected_);
            // abort() does not flush stdio buffers, and the failures reported so far may still be
            // in stdout's.
            std::fflush(stdout);
            std::abort();
        }
        return mrCancel;
    }
    // Taken off the queue before the action runs, so a box raised by the action gets the next
    // answer, and the action may queue more.
    const Answer next = std::move(answers_.front());
    answers_.pop_front();
    if (next.action)
        next.action();
    return next.answer;
}

std::string ScriptedDialogs::chooseFolder(const std::string& title, const std::string& start)
{
    shown_.push_back({Shown::Kind::FolderChooser, title + "\n" + start, DialogType::Confirmation, 0});
    // Fails the test and acts as cancelled, but does not count towards the limit for unexpected
    // questions.
    if (folders_.empty()) {
        ADD_FAILURE() << "unexpected folder chooser: " << title;
        return {};
    }
    std::string folder = std::move(folders_.front());
    folders_.pop_front();
    return folder;
}

void ScriptedDialogs::showMessage(const std::string& text)
{
    shown_.push_back({Shown::Kind::Notice, text, DialogType::Information, mbOK});
}

void ScriptedDialogs::showError(const std::string& message)
{
    // Keeps the text as errorBoxText makes it, so tests compare with that and not with the bare
    // message.
    shown_.push_back({Shown::Kind::Error, errorBoxText(message), DialogType::Error, mbOK});
}

void ScriptedDialogs::beep()
{
    shown_.push_back({Shown::Kind::Beep, "", DialogType::Information, 0});
}

}  // namespace vellicot::test
