/*
 * Queries the supported image formats on a thread that the destructor joins.
 */
#include "ImageReadersAhead.h"

#include <QImageReader>

namespace vellicot {

ImageReadersAhead::ImageReadersAhead() : thread_([] { (void)QImageReader::supportedImageFormats(); }) {}

ImageReadersAhead::~ImageReadersAhead()
{
    thread_.join();
}

}  // namespace vellicot
