/*
 * Judges whether a file or an in-memory buffer looks like a PNG, JPEG, GIF or BMP picture without
 * decoding it. pictureProblem turns file-system failures into reasons. It then passes the first 64
 * bytes and the file size to pictureDataProblem, which picks a format by its leading signature and
 * runs that format's header check. Each check returns empty when the fields it reads are
 * plausible, and a fixed reason otherwise.
 */
#include "authoring/picturecheck.h"

#include <QFile>
#include <QFileInfo>

namespace
{

// Builds an unsigned number from size bytes, most significant first: bytes 0x01 0x02 give 0x0102,
// which is 258. The caller keeps offset + size within b, and size at most 4.
quint32 bigEndian(const QByteArray& b, int offset, int size)
{
    quint32 value = 0;
    for (int i = 0; i < size; ++i)
        value = (value << 8) | quint8(b.at(offset + i));
    return value;
}

// Same as bigEndian but least significant byte first, as GIF and BMP store numbers: bytes 0x01
// 0x02 give 0x0201, which is 513.
quint32 littleEndian(const QByteArray& b, int offset, int size)
{
    quint32 value = 0;
    for (int i = size - 1; i >= 0; --i)
        value = (value << 8) | quint8(b.at(offset + i));
    return value;
}

QString checkPng(const QByteArray& head)
{
    // The first chunk must be IHDR, whose fields end at byte 25, so 26 bytes are needed before any
    // field is read.
    if (head.size() < 26 || head.mid(12, 4) != "IHDR")
        return QStringLiteral("is a PNG picture with a damaged header");
    const quint32 width = bigEndian(head, 16, 4);
    const quint32 height = bigEndian(head, 20, 4);
    const int depth = quint8(head.at(24));
    const int colour = quint8(head.at(25));
    // Only the bit depths and colour types the PNG standard defines pass; whether a depth suits
    // its colour type is not checked.
    const bool depthOk = depth == 1 || depth == 2 || depth == 4 || depth == 8 || depth == 16;
    const bool colourOk = colour == 0 || colour == 2 || colour == 3 || colour == 4 || colour == 6;
    if (width == 0 || height == 0 || width > 0x7fffffffu || height > 0x7fffffffu || !depthOk || !colourOk)
        return QStringLiteral("is a PNG picture with a damaged header");
    return {};
}

QString checkJpeg(const QByteArray& head)
{
    // After the start-of-image marker comes another marker segment (APPn, DQT, SOF, COM...).
    const int marker = head.size() > 3 ? quint8(head.at(3)) : 0;
    // Byte 3 is the marker code after the start-of-image marker. Codes below 0xc0 and 0xff are
    // refused, as is a head shorter than four bytes, which reads as 0.
    if (marker < 0xc0 || marker == 0xff)
        return QStringLiteral("is a JPEG picture with a damaged header");
    return {};
}

QString checkGif(const QByteArray& head)
{
    // Width and height follow the six-byte signature at bytes 6 to 9; either being zero fails.
    if (head.size() < 10 || littleEndian(head, 6, 2) == 0 || littleEndian(head, 8, 2) == 0)
        return QStringLiteral("is a GIF picture with a damaged header");
    return {};
}

QString checkBmp(const QByteArray& head, qint64 fileSize)
{
    if (head.size() < 26)
        return QStringLiteral("is a BMP picture with a damaged header");
    // Bytes 10 to 13 give where the pixel data starts. It must lie inside the file, so an offset
    // equal to the file size already fails.
    const quint32 dataOffset = littleEndian(head, 10, 4);
    const quint32 infoSize = littleEndian(head, 14, 4);
    const bool infoOk = infoSize == 12 || infoSize == 40 || infoSize == 52 || infoSize == 56 || infoSize == 64 ||
                        infoSize == 108 || infoSize == 124;
    quint32 width = 0;
    quint32 height = 0;
    // A 12-byte info header holds 16-bit sizes, the larger ones 32-bit. Height is read unsigned,
    // so a negative 32-bit height reads as a large non-zero value and passes.
    if (infoSize == 12) {
        width = littleEndian(head, 18, 2);
        height = littleEndian(head, 20, 2);
    } else if (head.size() >= 26) {
        width = littleEndian(head, 18, 4);
        height = littleEndian(head, 22, 4);
    }
    if (!infoOk || width == 0 || height == 0 || dataOffset >= fileSize)
        return QStringLiteral("is a BMP picture with a damaged header");
    return {};
}

} // namespace

QString pictureProblem(const QString& path)
{
    const QFileInfo info(path);
    if (!info.exists())
        return QStringLiteral("does not exist");
    if (!info.isFile())
        return QStringLiteral("is not a file");
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QStringLiteral("cannot be read");
    if (file.size() == 0)
        return QStringLiteral("is empty");
    // The size is tested before reading, so an empty file never reaches the signature tests.
    return pictureDataProblem(file.read(64), file.size());
}

QString pictureDataProblem(const QByteArray& head, qint64 size)
{
    if (size == 0)
        return QStringLiteral("is empty");
    if (head.startsWith("\x89PNG\r\n\x1a\n"))
        return checkPng(head);
    if (head.startsWith("\xff\xd8\xff"))
        return checkJpeg(head);
    if (head.startsWith("GIF87a") || head.startsWith("GIF89a"))
        return checkGif(head);
    if (head.startsWith("BM"))
        return checkBmp(head, size);
    return QStringLiteral("is not a PNG, JPEG, GIF or BMP picture");
}
