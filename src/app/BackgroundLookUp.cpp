/*
 * Numbers each request with asked_ and looks it up on its own thread, which then queues the result
 * to this object's thread. There deliver emits found for the newest request alone. An answer is
 * pending while asked_ and answered_ differ.
 */
#include "BackgroundLookUp.h"

#include <QCoreApplication>

#include <chrono>
#include <memory>

namespace vellicot {

BackgroundLookUp::BackgroundLookUp(CopyRecord& record, FileSystem& files, QObject* parent)
    : QObject(parent), record_(record), files_(files)
{
}

BackgroundLookUp::~BackgroundLookUp()
{
    // The threads use this object and its references, so they must end before it goes.
    for (std::future<void>& lookUp : running_)
        lookUp.wait();
}

void BackgroundLookUp::request(PhotoFolder folder, std::vector<std::string> names, int tag)
{
    reap();
    auto job = std::make_shared<Job>();
    job->number = ++asked_;
    job->tag = tag;
    running_.push_back(std::async(std::launch::async, [this, job, folder = std::move(folder), names = std::move(names)] {
        job->copies = findEarlierCopies(record_, files_, folder, names);
        QMetaObject::invokeMethod(this, [this, job] { deliver(*job); }, Qt::QueuedConnection);
    }));
}

void BackgroundLookUp::settle()
{
    for (std::future<void>& lookUp : running_)
        lookUp.wait();
    // Each thread queues its answer before it ends, so after the waits it is here to be delivered.
    QCoreApplication::sendPostedEvents(this, QEvent::MetaCall);
}

void BackgroundLookUp::deliver(const Job& job)
{
    reap();
    // If request 2 was made before answer 1 arrives, 1 differs from asked_ and is dropped. After
    // cancel() nothing is pending, so even the newest is.
    if (job.number != asked_ || !pending())
        return;
    answered_ = job.number;
    emit found(job.copies, job.tag);
}

void BackgroundLookUp::reap()
{
    running_.remove_if([](const std::future<void>& lookUp) {
        return lookUp.wait_for(std::chrono::seconds(0)) == std::future_status::ready;
    });
}

}  // namespace vellicot
