#pragma once

#include <QCoreApplication>
#include <QEvent>
#include <QObject>

// Ends the process once the window has painted for the first time.
class FirstPaint : public QObject {
public:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            QMetaObject::invokeMethod(qApp, &QCoreApplication::quit, Qt::QueuedConnection);
        return false;
    }
};
