#include "CardMoments.h"

namespace vellicot {

std::optional<FileMoments> CardMoments::read(const std::string& name)
{
    SourceFile file;
    if (!SourceFile::open(files_, folder_ + name, &file).ok())
        return std::nullopt;
    return momentsOf(name, file);
}

FileMoments CardMoments::momentsOf(const std::string& name, SourceFile& source)
{
    FileMoments moments;
    moments.own = shotMomentOf(name, source);
    // A time no moment can be (before 1970) still names a day.
    moments.modified = localMomentOf(source.info().st_mtim.tv_sec).value_or(ShotMoment{1970, 1, 1, 0, 0, 0});
    return moments;
}

}  // namespace vellicot
