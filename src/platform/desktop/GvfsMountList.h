#pragma once

#include <QDBusMessage>
#include <QString>

#include <string>
#include <vector>

namespace vellicot {

// A mount of gvfs as its mount tracker lists it.
struct GvfsMount {
    QString owner;   // the bus name of the daemon that serves it
    QString object;  // its object there, of the org.gtk.vfs.Mount interface
    std::string displayName;
    std::string fuseFolder;  // its folder in gvfs's FUSE mount, empty where it has none
};

// The call that asks gvfs's mount tracker for its mounts; it never starts gvfs.
QDBusMessage listGvfsMountsCall();

// The mounts of the tracker's answer; none for an error or an answer of another shape.
std::vector<GvfsMount> gvfsMountsOf(const QDBusMessage& reply);

}  // namespace vellicot
