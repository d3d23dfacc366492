#pragma once

#include "DesktopServices.h"

#include <QObject>

namespace vellicot {

struct Volume;

// Takes cards out through udisks2 on the system bus (Filesystem.Unmount, then
// Drive.PowerOff where the drive says CanPowerOff), and devices through gvfs's own
// mount on the session bus. Every call is sent without waiting; a bus daemon that
// does not answer is found out on a thread of its own first.
class BusCardEjector : public QObject, public CardEjector {
    Q_OBJECT

public:
    void eject(const std::string& mountPoint, std::function<void(const EjectOutcome&)> done) override;

private:
    using Done = std::function<void(const EjectOutcome&)>;
    void unmountThroughUdisks(const std::string& device, const Done& done);
    void unmountBlock(const QString& block, const Done& done);
    void powerOffDriveOf(const QString& block, const Done& done);
    void unmountThroughGvfs(const std::string& folder, const Done& done);
};

}  // namespace vellicot
