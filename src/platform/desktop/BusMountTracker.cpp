#include "BusMountTracker.h"

#include "GvfsMountList.h"

#include <QDBusConnection>

namespace vellicot {
namespace {

// The tracker answers from memory, in a few milliseconds.
constexpr int answerWithin = 500;  // ms

}  // namespace

std::map<std::string, std::string> BusMountTracker::deviceNames()
{
    std::map<std::string, std::string> names;
    const QDBusMessage reply = QDBusConnection::sessionBus().call(listGvfsMountsCall(), QDBus::Block, answerWithin);
    for (const GvfsMount& mount : gvfsMountsOf(reply)) {
        if (!mount.fuseFolder.empty() && !mount.displayName.empty())
            names[mount.fuseFolder] = mount.displayName;
    }
    return names;
}

}  // namespace vellicot
