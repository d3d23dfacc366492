#include "GvfsMountList.h"

#include <QDBusArgument>
#include <QDBusObjectPath>
#include <QVariantMap>

namespace vellicot {
namespace {

// GLib's byte strings keep their closing NUL.
std::string byteString(const QByteArray& bytes)
{
    const qsizetype end = bytes.indexOf('\0');
    return (end < 0 ? bytes : bytes.left(end)).toStdString();
}

}  // namespace

QDBusMessage listGvfsMountsCall()
{
    QDBusMessage call = QDBusMessage::createMethodCall(
        QStringLiteral("org.gtk.vfs.Daemon"), QStringLiteral("/org/gtk/vfs/mounttracker"),
        QStringLiteral("org.gtk.vfs.MountTracker"), QStringLiteral("ListMounts"));
    call.setAutoStartService(false);
    return call;
}

std::vector<GvfsMount> gvfsMountsOf(const QDBusMessage& reply)
{
    std::vector<GvfsMount> found;
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty() ||
        reply.signature() != QStringLiteral("a(sossssssbay(aya{sv})ay)"))
        return found;
    // Each mount: its owner and object, display name, stable name, content types,
    // icons, encoding, whether the user sees it, its FUSE folder, its description
    // (a prefix and keys) and its default place.
    const QDBusArgument mounts = reply.arguments().first().value<QDBusArgument>();
    mounts.beginArray();
    while (!mounts.atEnd()) {
        QString owner, displayName, stableName, contentTypes, icon, symbolicIcon, encoding;
        QDBusObjectPath object;
        bool userVisible = false;
        QByteArray fuseFolder, descriptionPrefix, defaultPlace;
        QVariantMap descriptionKeys;
        mounts.beginStructure();
        mounts >> owner >> object >> displayName >> stableName >> contentTypes >> icon >> symbolicIcon >> encoding >>
            userVisible >> fuseFolder;
        mounts.beginStructure();
        mounts >> descriptionPrefix >> descriptionKeys;
        mounts.endStructure();
        mounts >> defaultPlace;
        mounts.endStructure();
        found.push_back({owner, object.path(), displayName.toStdString(), byteString(fuseFolder)});
    }
    mounts.endArray();
    return found;
}

}  // namespace vellicot
