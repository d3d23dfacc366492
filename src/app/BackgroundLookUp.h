#pragma once

#include "EarlierCopies.h"

#include <QObject>

#include <future>
#include <list>
#include <string>
#include <vector>

namespace vellicot {

class CopyRecord;
class FileSystem;

// Looks up the earlier copies of a list on a thread of its own, so that the window
// never waits for the record, nor for a destination disk slow to answer. The answer
// to the latest request comes back on the window's thread; older ones are dropped.
class BackgroundLookUp : public QObject {
    Q_OBJECT

public:
    BackgroundLookUp(CopyRecord& record, FileSystem& files, QObject* parent = nullptr);
    // Waits for the look-ups still going.
    ~BackgroundLookUp() override;

    // Asks for the earlier copies of the names; tag comes back with the answer.
    void request(PhotoFolder folder, std::vector<std::string> names, int tag);
    // Drops the answer still to come.
    void cancel() { answered_ = asked_; }
    bool pending() const { return answered_ != asked_; }
    // Waits for the answer still to come and gives it now.
    void settle();

signals:
    void found(const EarlierCopies& copies, int tag);

private:
    struct Job {
        int number = 0;
        int tag = 0;
        EarlierCopies copies;
    };
    void deliver(const Job& job);
    // Forgets the look-ups that have ended.
    void reap();

    CopyRecord& record_;
    FileSystem& files_;
    int asked_ = 0;
    int answered_ = 0;
    std::list<std::future<void>> running_;
};

}  // namespace vellicot
