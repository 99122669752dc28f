#include "Report/Picture/PictureImage.h"

#include "Report/Picture/PcxDecoder.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QtEndian>

namespace Picture {

namespace {

constexpr qsizetype kFileHeader = 14;
constexpr qsizetype kMaxFile = qsizetype(256) << 20;

qint32 int32At(const QByteArray& b, qsizetype at)
{
    return qFromLittleEndian<qint32>(reinterpret_cast<const uchar*>(b.constData()) + at);
}

quint16 word16At(const QByteArray& b, qsizetype at)
{
    return qFromLittleEndian<quint16>(reinterpret_cast<const uchar*>(b.constData()) + at);
}

QImage readWith(const QString& path, const char* format)
{
    QImageReader reader(path, format);
    reader.setDecideFormatFromContent(false);
    return reader.read();
}

// A BMP's header checked against its bytes, then the image. Without run-length encoding the
// rows must all be there: the image reader would otherwise make an image of any size the header
// claims from a few bytes. Run-length encoded rows are as long as their codes make them.
QImage readBmp(const QByteArray& bytes, bool runLengths)
{
    // BITMAPFILEHEADER, then the bitmap's header.
    if (bytes.size() < kFileHeader + 12 || bytes[0] != 'B' || bytes[1] != 'M')
        return {};
    const qint64 offset = quint32(int32At(bytes, 10));
    const qint64 headerSize = quint32(int32At(bytes, kFileHeader));
    // Files may still carry the oldest header: 12 bytes, 16-bit sizes, never compressed.
    const bool core = runLengths && headerSize == 12;
    if ((headerSize < 40 && !core) || kFileHeader + headerSize > bytes.size())
        return {};
    const qint64 width = core ? word16At(bytes, kFileHeader + 4) : int32At(bytes, kFileHeader + 4);
    const qint64 height = core ? word16At(bytes, kFileHeader + 6) : int32At(bytes, kFileHeader + 8);
    const int bits = word16At(bytes, kFileHeader + (core ? 10 : 14));
    const quint32 compression = core ? 0 : quint32(int32At(bytes, kFileHeader + 16));
    if (width <= 0 || height == 0 || height == std::numeric_limits<qint32>::min())
        return {};
    if (bits != 1 && bits != 4 && bits != 8 && bits != 16 && bits != 24 && bits != 32)
        return {};
    const bool encoded = runLengths && ((compression == 1 && bits == 8) || (compression == 2 && bits == 4));
    if (compression != 0 && compression != 3 && !encoded) // uncompressed or bit fields
        return {};
    const qint64 stride = ((width * bits + 31) / 32) * 4;
    const qint64 rows = height < 0 ? -height : height;
    if (offset < kFileHeader + headerSize || offset > bytes.size())
        return {};
    // Divided, not multiplied: a stride of billions times a row count of billions passes any
    // 64-bit integer.
    if (!encoded && stride > (bytes.size() - offset) / rows)
        return {};
    QImage image;
    if (!image.loadFromData(bytes, "BMP"))
        return {};
    return NormalisedImage(image);
}

} // namespace

ImageKind ImageKindOf(const QString& path)
{
    const QString name = QFileInfo(path).fileName();
    const qsizetype dot = name.indexOf(QLatin1Char('.'));
    if (dot < 0 || dot + 1 >= name.size())
        return ImageKind::None;
    const QString ext = name.mid(dot + 1).toLower();
    if (ext == QLatin1String("bmp") || ext == QLatin1String("dib"))
        return ImageKind::Dib;
    if (ext == QLatin1String("jpg") || ext == QLatin1String("jpeg"))
        return ImageKind::Jpeg;
    if (ext == QLatin1String("pcx"))
        return ImageKind::Pcx;
    if (ext == QLatin1String("tif") || ext == QLatin1String("tiff"))
        return ImageKind::Tiff;
    return ImageKind::Unsupported;
}

QImage NormalisedImage(const QImage& image)
{
    return image.isNull() ? QImage() : image.convertToFormat(QImage::Format_RGB32);
}

QImage ReadImageFile(const QString& path, ImageKind kind)
{
    switch (kind) {
    case ImageKind::Dib: {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly) || file.size() > kMaxFile)
            return {};
        return readBmp(file.readAll(), true);
    }
    case ImageKind::Jpeg:
        return NormalisedImage(readWith(path, "jpeg"));
    case ImageKind::Tiff:
        return NormalisedImage(readWith(path, "tiff"));
    case ImageKind::Pcx: {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly) || file.size() > kMaxFile)
            return {};
        return NormalisedImage(DecodePcx(file.readAll()));
    }
    case ImageKind::None:
    case ImageKind::Unsupported:
        break;
    }
    return {};
}

QByteArray WriteBmpBytes(const QImage& image)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    if (image.isNull() || !NormalisedImage(image).save(&buffer, "BMP"))
        return {};
    return bytes;
}

QImage ReadBmpBytes(const QByteArray& bytes)
{
    // The stream holds what the control writes: uncompressed or bit fields only.
    return readBmp(bytes, false);
}

} // namespace Picture
