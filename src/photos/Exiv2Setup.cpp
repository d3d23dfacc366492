/*
 * Prepares libexiv2 on the first call and tells its photo image types from the rest.
 */
#include "Exiv2Setup.h"

#include <exiv2/exiv2.hpp>

#include <mutex>

namespace vellicot {

void setUpExiv2()
{
    static std::once_flag once;
    // XmpParser::initialize is not thread-safe, so call_once makes threads that arrive together
    // wait.
    std::call_once(once, [] {
        Exiv2::enableBMFF(true);
        Exiv2::LogMsg::setLevel(Exiv2::LogMsg::mute);
        Exiv2::XmpParser::initialize();
    });
}

bool isExiv2PhotoType(int type)
{
    using namespace Exiv2::ImageType;
    for (const int photo : {jpeg, bmff, png, tiff, cr2, crw, mrw, orf, rw2, raf}) {
        if (type == photo)
            return true;
    }
    return false;
}

}  // namespace vellicot
