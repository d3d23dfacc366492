#include "SharpPicture.h"

#include <QFile>
#include <QImageReader>
#include <QPixmap>

namespace vellicot {

QImage ownPicture(const QString& resource)
{
    QFile file(resource);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    // A drawing made at twice the size is a PNG under its bitmap's name.
    QImageReader reader(&file, file.peek(2) == "BM" ? "bmp" : "png");
    reader.setAutoDetectImageFormat(false);
    return reader.read();
}

QIcon sharpPicture(const QString& resource)
{
    QIcon picture;
    picture.addPixmap(QPixmap::fromImage(ownPicture(resource)));
    const qsizetype dot = resource.lastIndexOf(u'.');
    const QImage twice = ownPicture(resource.left(dot) + QStringLiteral("@2x") + resource.mid(dot));
    if (!twice.isNull())
        picture.addPixmap(QPixmap::fromImage(twice));
    return picture;
}

}  // namespace vellicot
