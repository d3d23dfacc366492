/*
 * Broadcasts the progress as a D-Bus signal on the session bus, which needs no receiver and brings
 * no reply. shownPercent_ remembers the last whole percent sent, so that showProgress() can skip
 * calls that change nothing visible.
 */
#include "LauncherEntryProgress.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QVariantMap>

#include <algorithm>
#include <cmath>

namespace vellicot {
namespace {

void sendUpdate(const QVariantMap& properties)
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected())
        return;
    QDBusMessage update = QDBusMessage::createSignal(QStringLiteral("/org/vellicot/Vellicot"),
        QStringLiteral("com.canonical.Unity.LauncherEntry"), QStringLiteral("Update"));
    update << QStringLiteral("application://vellicot.desktop") << properties;
    bus.send(update);
}

}  // namespace

void LauncherEntryProgress::showProgress(double fraction)
{
    fraction = std::clamp(fraction, 0.0, 1.0);
    // Rounded down, 0.257 and 0.259 both give 25 and the second sends nothing; 100 waits for the
    // full fraction.
    const int percent = static_cast<int>(std::floor(fraction * 100));
    if (percent == shownPercent_)
        return;
    shownPercent_ = percent;
    sendUpdate({{QStringLiteral("progress"), fraction}, {QStringLiteral("progress-visible"), true}});
}

void LauncherEntryProgress::clear()
{
    // No percent equals -1, so the next showProgress() sends even at 0.
    shownPercent_ = -1;
    sendUpdate({{QStringLiteral("progress"), 0.0}, {QStringLiteral("progress-visible"), false}});
}

}  // namespace vellicot
