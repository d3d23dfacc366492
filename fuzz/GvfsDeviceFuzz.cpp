// Any bytes as the name of a folder in gvfs's FUSE mount (a device's USB strings
// end up in it), as a path through such folders, and as a mount table: a device
// found is known by its scheme and host, and nothing is read outside the bytes.
#include "GvfsDevices.h"
#include "Volumes.h"

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace vellicot;
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    if (const auto device = gvfsDeviceOf(bytes)) {
        const std::string_view scheme = bytes.substr(0, bytes.find(':'));
        if (device->identity.compare(0, scheme.size() + 1, std::string(scheme) + ":") != 0 || device->name.empty())
            std::abort();
    }
    std::vector<std::string> components;
    for (size_t start = 0; start <= bytes.size();) {
        const size_t slash = std::min(bytes.find('/', start), bytes.size());
        components.emplace_back(bytes.substr(start, slash - start));
        start = slash + 1;
    }
    const std::string root = gvfsDeviceRootByName(components);
    if (!root.empty() && root.front() != '/')
        std::abort();
    for (const Volume& volume : parseMountInfo(bytes))
        (void)volume.displayName();
    return 0;
}
