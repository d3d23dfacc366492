/*
 * Checks, on literal strings alone, how gvfs folder names are read. One test gives single folder
 * names to gvfsDeviceOf and compares the identity, name and kind it returns, or the absence of a
 * device. The other gives gvfsDeviceRootByName a path split into components and expects the
 * absolute path of the device's folder, or an empty string.
 */
#include "GvfsDevices.h"

#include <gtest/gtest.h>

namespace vellicot {
namespace {

// Folder names of the gvfs FUSE mount, as the desktop makes them for devices.
struct DeviceCase {
    const char* folder;
    const char* identity;  // empty: no device
    const char* name;
    DeviceKind kind;
};

// For cameras and phones the piece after the host's last underscore is dropped and the other
// underscores become spaces: Nikon_Corp._Z_6_3011234 gives Nikon Corp. Z 6. A host without
// underscores stays whole after percent-decoding. An archive's host is escaped more than once:
// file%253A becomes file%3A, then file:, and the last part of that path is the name. The bytes of
// 旅行 take a third pass, from %2525E6 to %25E6 to %E6 to the byte itself.
const DeviceCase deviceCases[] = {
    {"gphoto2:host=Canon_Inc._Canon_Digital_Camera_0123", "gphoto2:host=Canon_Inc._Canon_Digital_Camera_0123",
     "Canon Inc. Canon Digital Camera", DeviceKind::Camera},
    {"gphoto2:host=Canon_Inc._Canon_Digital_Camera_0456", "gphoto2:host=Canon_Inc._Canon_Digital_Camera_0456",
     "Canon Inc. Canon Digital Camera", DeviceKind::Camera},
    {"gphoto2:host=Nikon_Corp._Z_6_3011234", "gphoto2:host=Nikon_Corp._Z_6_3011234", "Nikon Corp. Z 6",
     DeviceKind::Camera},
    {"gphoto2:host=Sony_Corporation_ILCE-7M3_D0F0A1B2C3D4", "gphoto2:host=Sony_Corporation_ILCE-7M3_D0F0A1B2C3D4",
     "Sony Corporation ILCE-7M3", DeviceKind::Camera},
    // Older desktops named a camera by its place on the bus.
    {"gphoto2:host=%5Busb%3A001%2C004%5D", "gphoto2:host=%5Busb%3A001%2C004%5D", "[usb:001,004]",
     DeviceKind::Camera},
    {"mtp:host=Google_Pixel_7_28071FDH2000XY", "mtp:host=Google_Pixel_7_28071FDH2000XY", "Google Pixel 7",
     DeviceKind::Phone},
    {"mtp:host=SAMSUNG_SAMSUNG_Android_R58M1234ABC", "mtp:host=SAMSUNG_SAMSUNG_Android_R58M1234ABC",
     "SAMSUNG SAMSUNG Android", DeviceKind::Phone},
    {"mtp:host=Xiaomi_Mi_9_SE_a1b2c3d4", "mtp:host=Xiaomi_Mi_9_SE_a1b2c3d4", "Xiaomi Mi 9 SE", DeviceKind::Phone},
    {"afc:host=00008030-001A2D0E0C38802E", "afc:host=00008030-001A2D0E0C38802E", "00008030-001A2D0E0C38802E",
     DeviceKind::Phone},
    // A service of the same phone is the same device.
    {"afc:host=00008030-001A2D0E0C38802E,port=3", "afc:host=00008030-001A2D0E0C38802E", "00008030-001A2D0E0C38802E",
     DeviceKind::Phone},
    {"archive:host=file%253A%252F%252F%252Ftmp%252Fgx%252Fcam.zip",
     "archive:host=file%253A%252F%252F%252Ftmp%252Fgx%252Fcam.zip", "cam.zip", DeviceKind::Other},
    {"archive:host=file%253A%252F%252F%252Ftmp%252F%2525E6%252597%252585%2525E8%2525A1%25258C.zip",
     "archive:host=file%253A%252F%252F%252Ftmp%252F%2525E6%252597%252585%2525E8%2525A1%25258C.zip", "旅行.zip",
     DeviceKind::Other},
    {"localtest:", "localtest:", "localtest", DeviceKind::Other},
    {"smb-share:server=nas,share=photos", "smb-share:server=nas,share=photos", "photos", DeviceKind::Other},
    {"gvfsd-fuse", "", "", DeviceKind::Other},
    {".hidden", "", "", DeviceKind::Other},
    {":host=x", "", "", DeviceKind::Other},
    {"Camera:host=x", "", "", DeviceKind::Other},
};

TEST(GvfsDevices, AFolderNameTellsTheDeviceItsNameAndItsKind)
{
    for (const DeviceCase& row : deviceCases) {
        SCOPED_TRACE(row.folder);
        const auto device = gvfsDeviceOf(row.folder);
        // Ends the test when a device is there against the table or missing, so the comparisons
        // below cannot read an empty optional.
        ASSERT_EQ(device.has_value(), *row.identity != '\0');
        if (!device)
            continue;
        EXPECT_EQ(device->identity, row.identity);
        EXPECT_EQ(device->name, row.name);
        EXPECT_EQ(device->kind, row.kind);
    }
}

TEST(GvfsDevices, APathOfADeviceNotThereLiesInItsFolder)
{
    // Components carry no slashes, and whatever lies below the device's folder is cut off. The
    // root is empty when the path ends at gvfs itself, when the folder under gvfs has no device
    // form, and when no gvfs folder is in it.
    const std::pair<std::vector<std::string>, std::string> cases[] = {
        {{"run", "user", "1000", "gvfs", "gphoto2:host=Canon_X_1", "store_00010001", "DCIM"},
         "/run/user/1000/gvfs/gphoto2:host=Canon_X_1"},
        {{"run", "user", "1000", "gvfs", "mtp:host=Pixel_1"}, "/run/user/1000/gvfs/mtp:host=Pixel_1"},
        {{"run", "user", "1000", "gvfs"}, ""},
        {{"home", "user", "gvfs", "notes"}, ""},
        {{"media", "user", "CARD", "DCIM"}, ""},
    };
    for (const auto& [components, root] : cases)
        EXPECT_EQ(gvfsDeviceRootByName(components), root) << root;
}

}  // namespace
}  // namespace vellicot
