#pragma once

#include "ShootingDays.h"
#include "SourceFile.h"

#include <string>

namespace vellicot {

class FileSystem;

// The files of a card's folder read for their moments: the file's own from its
// metadata, and its modification time in local time.
class CardMoments : public FolderMoments {
public:
    // folder: the folder's path, ending in a separator.
    CardMoments(FileSystem& files, std::string folder) : files_(files), folder_(std::move(folder)) {}

    std::optional<FileMoments> read(const std::string& name) override;

    // The moments of a file opened for its copy, from what the copy reads of it.
    static FileMoments momentsOf(const std::string& name, SourceFile& source);

private:
    FileSystem& files_;
    std::string folder_;
};

}  // namespace vellicot
