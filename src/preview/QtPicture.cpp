#include "QtPicture.h"

#include "PreviewSize.h"

#include <QImage>
#include <QImageReader>

#include <cstring>

namespace vellicot {

std::shared_ptr<PixelStore> qtPicture(const std::string& path)
{
    QImageReader reader(QString::fromLocal8Bit(path.data(), static_cast<qsizetype>(path.size())));
    reader.setAutoTransform(true);
    const QSize size = reader.size();
    // A file that does not say its size, or claims too much, is not read on.
    if (!size.isValid() || !fitsThePreview(size.width(), size.height()))
        return nullptr;
    const QImage image = reader.read().convertToFormat(QImage::Format_RGB888);
    if (image.isNull())
        return nullptr;
    auto store = std::make_shared<PixelStore>();
    store->resize(image.width(), image.height(), 3);
    for (int y = 0; y < image.height(); ++y)
        std::memcpy(store->row(y), image.constScanLine(y), store->stride());
    return store;
}

}  // namespace vellicot
