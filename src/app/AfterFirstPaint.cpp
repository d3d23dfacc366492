/*
 * Watches a window as an event filter, and at its first paint event takes itself off and queues
 * the given work.
 */
#include "AfterFirstPaint.h"

#include <QEvent>
#include <QWidget>

namespace vellicot {

AfterFirstPaint::AfterFirstPaint(QWidget& window, std::function<void()> work)
    : QObject(&window), work_(std::move(work))
{
    window.installEventFilter(this);
}

bool AfterFirstPaint::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::Paint && work_) {
        watched->removeEventFilter(this);
        // exchange empties work_, so a second paint finds nothing to run; queueing lets the
        // current paint finish first.
        QMetaObject::invokeMethod(this, [work = std::exchange(work_, {})] { work(); }, Qt::QueuedConnection);
    }
    return false;
}

}  // namespace vellicot
