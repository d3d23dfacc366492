/*
 * Ends the wait for a late answer: a timer tick every 50 ms asks late_, and what it gives runs
 * once the silence is declared over.
 */
#include "FolderCalls.h"

#include "Application.h"
#include "Paths.h"
#include "Volumes.h"


#include <utility>

namespace vellicot {

std::string rootNamedBy(const std::string& from, const std::string& path)
{
    return driveRootOf(absolutePath(from, path), mountedVolumes());
}

FolderCalls::FolderCalls(QObject* parent) : QObject(parent)
{
    poll_.setInterval(50);
    connect(&poll_, &QTimer::timeout, this, [this] { pollLateAnswer(); });
}

void FolderCalls::pollLateAnswer()
{
    const std::function<void()> use = late_ ? late_() : std::function<void()>();
    if (late_ && !use)
        return;
    // Cleared before use runs, since use may make a call that sets late_ and starts poll_ anew.
    late_ = {};
    poll_.stop();
    endSilence();
    if (use)
        Application::guard(use);
}

void FolderCalls::endSilence()
{
    if (!silentRoot_.empty())
        emit answered(QString::fromStdString(std::exchange(silentRoot_, {})));
}

}  // namespace vellicot
