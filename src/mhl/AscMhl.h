#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace vellicot {

// An ASC MHL v2.0 history, as a run leaves it beside the photos of a folder it
// filled: an "ascmhl" folder with one manifest per run (a generation) and the
// chain that names each manifest by its C4 id.

// A file of the folder as a manifest lists it.
struct MhlFile {
    std::string path;          // below the folder, "/" between its parts
    std::uint64_t size = 0;
    std::int64_t modified = 0;  // seconds since the epoch
    std::string xxh128;         // the card's bytes' XXH3-128, 32 lower-case hex digits
};

// One run's manifest.
struct MhlGeneration {
    int number = 1;  // from 1, one more than the folder's last
    std::string folderName;
    std::int64_t created = 0;  // the run's start, seconds since the epoch
    std::string hostName;
    std::string toolVersion;
    std::vector<MhlFile> files;
};

// Its file name: NNNN_<folder>_<YYYY-MM-DD>_<HHMMSS>Z.mhl, the time in UTC.
std::string mhlManifestName(const MhlGeneration& generation);
// Its text: the creator, a transfer with the usual patterns ignored, and a hash
// of each file, every hash the original one.
std::string mhlManifest(const MhlGeneration& generation);

// A manifest the chain names.
struct MhlChainLink {
    int number = 1;
    std::string manifestName;
    std::string c4;  // the C4 id of the manifest's bytes
};
std::string mhlChain(const std::vector<MhlChainLink>& links);

// The number of a manifest by its name (0 for a name that is none), and the next
// generation's after the manifests of a folder.
int mhlManifestNumber(std::string_view name);
int nextMhlGeneration(const std::vector<std::string>& names);

// A moment as the history writes it: 2026-12-15T23:09:16+00:00, in UTC.
std::string mhlDateTime(std::int64_t seconds);

}  // namespace vellicot
