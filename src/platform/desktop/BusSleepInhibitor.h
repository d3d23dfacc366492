#pragma once

#include "DesktopServices.h"
#include "FileDescriptor.h"

#include <QObject>
#include <QString>

namespace vellicot {

// Holds off suspend with a systemd-logind inhibitor lock (a descriptor that lasts
// until it is closed), or where logind does not grant one, through the desktop
// portal. Asked without waiting: a lock that arrives after release() is let go at once.
class BusSleepInhibitor : public QObject, public SleepInhibitor {
    Q_OBJECT

public:
    ~BusSleepInhibitor() override;
    void inhibit() override;
    void release() override;

private:
    void askLogind(unsigned run);
    void callLogind(unsigned run);
    void askPortal(unsigned run);
    bool wanted(unsigned run) const { return inhibited_ && run == run_; }

    bool inhibited_ = false;
    // Whether the system bus's daemon has answered once: Qt connects to it only then.
    bool systemBusAnswered_ = false;
    unsigned run_ = 0;
    FileDescriptor lock_{-1};
    QString portalRequest_;
};

}  // namespace vellicot
