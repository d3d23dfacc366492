#pragma once

#include "Application.h"
#include "SlowCall.h"

#include <QObject>
#include <QString>
#include <QTimer>

#include <functional>
#include <memory>
#include <string>

namespace vellicot {

// The volume that a path (relative ones start from the folder `from`) names by the
// mount table alone: asked of the path's own file system, a stalled device would
// hold the window.
std::string rootNamedBy(const std::string& from, const std::string& path);

// A file control's calls on the file system of the folder it shows, each made on a
// thread of its own while the window lets events through, so that a device that
// stops answering (a camera that sleeps, a share that hangs) never holds the window.
// An answer within the deadline is used at once; after it, the control says that
// the volume does not answer, and uses the answer when it comes, unless the control
// has made another call meanwhile.
class FolderCalls : public QObject {
    Q_OBJECT

public:
    explicit FolderCalls(QObject* parent);

    // Asks call about path (an absolute one); use takes its answer on the window's
    // thread. Returns whether use has run (the answer came in time). The volume told
    // as not answering is the one the path names, looked up only then: reading the
    // mount table costs more than a folder's listing.
    template <typename Answer>
    bool run(const std::string& path, std::function<Answer()> call, std::function<void(Answer&)> use)
    {
        const unsigned ticket = ++tickets_;
        late_ = {};
        poll_.stop();
        const auto asked = std::make_shared<SlowCall<Answer>>(std::move(call));
        std::optional<Answer> answer = asked->takeWithin(answerDeadline, Application::letEventsMeanwhile);
        // A call made while this one was waited for replaced it.
        if (ticket != tickets_)
            return false;
        if (!answer) {
            silentRoot_ = rootNamedBy("/", path);
            emit silent(QString::fromStdString(silentRoot_));
            late_ = [asked, use]() -> std::function<void()> {
                auto lateAnswer = std::make_shared<std::optional<Answer>>(asked->takeIfCome());
                if (!*lateAnswer)
                    return {};
                return [lateAnswer, use] { use(**lateAnswer); };
            };
            poll_.start();
            return false;
        }
        endSilence();
        use(*answer);
        return true;
    }

signals:
    // The volume at root has not answered within the deadline.
    void silent(const QString& root);
    // It has answered after all, or its answer is no longer wanted.
    void answered(const QString& root);

private:
    void pollLateAnswer();
    // Says that the volume said silent answers (or is no longer asked), if one was.
    void endSilence();

    unsigned tickets_ = 0;
    // Gives what uses the late answer once it has come.
    std::function<std::function<void()>()> late_;
    std::string silentRoot_;
    QTimer poll_;
};

}  // namespace vellicot
