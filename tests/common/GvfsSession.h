#pragma once

#include <map>
#include <string>
#include <sys/types.h>
#include <vector>

namespace vellicot::test {

// The desktop's virtual file system, as a GNOME session runs it: gvfsd and its
// FUSE mount started on the test's private session bus (the test runs under
// dbus-run-session), in a runtime folder of its own that XDG_RUNTIME_DIR names
// while it lives. Devices are mounted with gio, through back ends that need no
// hardware. Throws when gvfs cannot be started.
class GvfsSession {
public:
    GvfsSession();
    ~GvfsSession();
    GvfsSession(const GvfsSession&) = delete;
    GvfsSession& operator=(const GvfsSession&) = delete;

    // The FUSE mount, where each device has its folder.
    const std::string& fuseFolder() const { return fuse_; }

    // Mounts a location (localtest:///..., archive://...) and returns its device's
    // folder in the FUSE mount; throws when it does not appear.
    std::string mount(const std::string& location);
    // A zip file's archive location.
    static std::string archiveLocation(const std::string& zipFile);
    // Ends gvfsd, as when the desktop's session loses it: its FUSE mount goes too.
    void killDaemon();
    // Stops gvfsd's back ends (SIGSTOP), as a device that stops answering holds
    // every call on it up, or lets them go on (SIGCONT). From any thread.
    // Returns how many back ends it signalled.
    int holdBackEnds(bool held) const;

private:
    std::map<std::string, std::string> folders_;  // by location
    std::string runtime_;
    std::string fuse_;
    std::string previousRuntime_;
    bool hadRuntime_ = false;
    pid_t daemon_ = -1;
    pid_t fuseDaemon_ = -1;
};

// Packs what a folder holds into a zip file, times kept, as a camera's card copied
// off would be; throws when zip fails.
void zipFolder(const std::string& folder, const std::string& zipFile);

// Whether a folder is a mount point of the gvfs FUSE type now.
bool isGvfsMounted(const std::string& folder);

}  // namespace vellicot::test
