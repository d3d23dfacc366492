#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vellicot {

// The desktop's virtual file system (gvfs) shows each device it mounted, a camera
// or phone on a cable among them, as a folder of its FUSE mount, named after the
// device's kind and its keys: "gphoto2:host=Canon_Inc._Canon_Digital_Camera_0123",
// "mtp:host=Google_Pixel_7_1A2B3C4D", "archive:host=file%253A%252F%252F%252Fcam.zip".

// The type of the gvfs FUSE mount in the mount table.
inline constexpr std::string_view gvfsFileSystem = "fuse.gvfsd-fuse";

enum class DeviceKind { Camera, Phone, Other };

struct GvfsDevice {
    // What tells the device from any other: its scheme and host, which for a camera
    // or a phone carry the USB serial the desktop read ("gphoto2:host=...").
    std::string identity;
    // A name to show when the desktop does not tell its own: the host as a person
    // would read it, without the serial.
    std::string name;
    DeviceKind kind = DeviceKind::Other;
};

// The device a folder of the gvfs FUSE mount stands for; none for a name that is
// no device's.
std::optional<GvfsDevice> gvfsDeviceOf(std::string_view folderName);

// The device folder a path lies in by the gvfs layout (a folder named gvfs, then a
// device's folder), for a path whose device is not there to ask; empty for others.
std::string gvfsDeviceRootByName(const std::vector<std::string>& components);

}  // namespace vellicot
