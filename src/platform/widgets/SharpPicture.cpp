#include "SharpPicture.h"

#include <QFile>

namespace vellicot {

QIcon sharpPicture(const QString& resource)
{
    QIcon picture;
    picture.addFile(resource);
    const qsizetype dot = resource.lastIndexOf(u'.');
    const QString twice = resource.left(dot) + QStringLiteral("@2x") + resource.mid(dot);
    if (QFile::exists(twice))
        picture.addFile(twice);
    return picture;
}

}  // namespace vellicot
