#include "GvfsDevices.h"

#include "AsciiText.h"

#include <algorithm>

namespace vellicot {
namespace {

bool isSchemeCharacter(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '+' || c == '-' || c == '.';
}

// The value of a key of the name's "key=value,key=value" part, as it is written.
std::optional<std::string_view> valueOf(std::string_view pairs, std::string_view key)
{
    while (!pairs.empty()) {
        const size_t comma = pairs.find(',');
        const std::string_view pair = pairs.substr(0, comma);
        if (pair.size() > key.size() && pair.substr(0, key.size()) == key && pair[key.size()] == '=')
            return pair.substr(key.size() + 1);
        if (comma == std::string_view::npos)
            break;
        pairs.remove_prefix(comma + 1);
    }
    return std::nullopt;
}

// Whether the last part of a host is a serial: it holds a digit, and no small
// letter but in a long run of hex digits (an Android serial).
bool isSerial(std::string_view part)
{
    const bool digit = std::any_of(part.begin(), part.end(), [](char c) { return c >= '0' && c <= '9'; });
    const bool small = std::any_of(part.begin(), part.end(), [](char c) { return c >= 'a' && c <= 'z'; });
    const bool hex = std::all_of(part.begin(), part.end(), [](char c) { return hexDigitValue(c) >= 0; });
    return digit && (!small || (hex && part.size() >= 8));
}

// udev's ID_SERIAL, which the desktop takes for a camera's or phone's host, is
// vendor_model_serial with spaces as underscores.
std::string readableHost(const std::string& host)
{
    std::string name = host;
    const size_t last = name.rfind('_');
    if (last != std::string::npos && last > 0 && isSerial(std::string_view(name).substr(last + 1)))
        name.erase(last);
    std::replace(name.begin(), name.end(), '_', ' ');
    return name;
}

// An archive's host is the address of its file: the name is the file's, decoded
// as an address's path is.
std::string archiveName(const std::string& host)
{
    const std::string address = percentDecoded(host);
    const size_t slash = address.find_last_of('/');
    return slash == std::string::npos || slash + 1 == address.size() ? address
                                                                      : percentDecoded(address.substr(slash + 1));
}

DeviceKind kindOf(std::string_view scheme)
{
    if (scheme == "gphoto2")
        return DeviceKind::Camera;
    if (scheme == "mtp" || scheme == "afc")
        return DeviceKind::Phone;
    return DeviceKind::Other;
}

}  // namespace

std::optional<GvfsDevice> gvfsDeviceOf(std::string_view folderName)
{
    const size_t colon = folderName.find(':');
    if (colon == 0 || colon == std::string_view::npos)
        return std::nullopt;
    const std::string_view scheme = folderName.substr(0, colon);
    if (!std::all_of(scheme.begin(), scheme.end(), isSchemeCharacter))
        return std::nullopt;
    const std::string_view pairs = folderName.substr(colon + 1);
    GvfsDevice device;
    device.kind = kindOf(scheme);
    if (const auto host = valueOf(pairs, "host")) {
        device.identity = std::string(scheme) + ":host=" + std::string(*host);
        const std::string decoded = percentDecoded(*host);
        device.name = scheme == "archive" ? archiveName(decoded) : readableHost(decoded);
    } else {
        device.identity = std::string(folderName);
        const auto share = valueOf(pairs, "share");
        device.name = share ? percentDecoded(*share) : std::string(scheme);
    }
    if (device.name.empty())
        device.name = std::string(scheme);
    return device;
}

std::string gvfsDeviceRootByName(const std::vector<std::string>& components)
{
    std::string root;
    for (size_t i = 0; i + 1 < components.size(); ++i) {
        root += "/" + components[i];
        if (components[i] == "gvfs" && gvfsDeviceOf(components[i + 1]))
            return root + "/" + components[i + 1];
    }
    return {};
}

}  // namespace vellicot
