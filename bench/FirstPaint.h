#pragma once

#include <QCoreApplication>
#include <QEvent>
#include <QObject>

#include <cstdlib>
#include <unistd.h>

// Once the window has painted for the first time (the queued call runs after the
// paint has been flushed), writes a byte to the descriptor named in FIRST_PAINT_FD,
// which the benchmark times, and ends the process.
class FirstPaint : public QObject {
public:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint && !painted_) {
            painted_ = true;
            QMetaObject::invokeMethod(
                qApp,
                [] {
                    if (const char* fd = std::getenv("FIRST_PAINT_FD"))
                        (void)!::write(std::atoi(fd), "p", 1);
                    QCoreApplication::quit();
                },
                Qt::QueuedConnection);
        }
        return false;
    }

private:
    bool painted_ = false;
};
