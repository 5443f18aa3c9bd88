/*
 * Loads an exhibit picture and runs its checks in order: the path must name an existing regular
 * file, any size the header declares must fit MaxPictureSide, and the image must decode. The first
 * check that fails fills `problem` and returns a null image.
 */
#include "shell/picture.h"

#include <QFileInfo>
#include <QImageReader>

Picture loadPicture(const QString& path)
{
    Picture result;
    const QFileInfo info(path);
    if (path.isEmpty() || !info.exists()) {
        result.problem = QStringLiteral("The picture \"%1\" was not found.").arg(path);
        return result;
    }
    if (!info.isFile()) {
        result.problem = QStringLiteral("\"%1\" is not a picture file.").arg(path);
        return result;
    }
    // The allocation limit is a static QImageReader setting, so it also bounds every other reader
    // in the process.
    QImageReader::setAllocationLimit(MaxPictureMegabytes);
    QImageReader reader(path);
    reader.setDecideFormatFromContent(true);
    // When the header gives no size, the check passes and the read still runs under the allocation
    // limit.
    const QSize size = reader.size();
    if (size.isValid() && (size.width() > MaxPictureSide || size.height() > MaxPictureSide)) {
        result.problem = QStringLiteral("The picture \"%1\" is too large to show (%2 x %3).")
                             .arg(path)
                             .arg(size.width())
                             .arg(size.height());
        return result;
    }
    QImage image;
    if (!reader.read(&image) || image.isNull()) {
        result.problem = QStringLiteral("The picture \"%1\" could not be read: %2").arg(path, reader.errorString());
        return result;
    }
    result.image = image;
    return result;
}
