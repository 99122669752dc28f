/*
 * Converts PCX bytes to a QImage and back. Decoding checks the header, then whether the data could
 * fill the picture at all, and only then expands the runs into one flat buffer, from which the
 * visible width of each row is copied. Encoding produces the same layout line by line and plane by
 * plane, with the palette last for an indexed image. The byte helpers check no bounds, so the size
 * test at the top of DecodePcx has to come before them.
 */
#include "Report/Picture/PcxDecoder.h"

#include <QtEndian>

namespace Picture {

namespace {

constexpr int kHeaderSize = 128;
constexpr int kPaletteSize = 769; // the marker 0x0C and 256 RGB entries
constexpr int kMaxRun = 63;
constexpr int kMaxSide = 32767;

quint16 word(const QByteArray& b, int at)
{
    return qFromLittleEndian<quint16>(reinterpret_cast<const uchar*>(b.constData()) + at);
}

void putWord(QByteArray& b, int at, quint16 v)
{
    qToLittleEndian<quint16>(v, reinterpret_cast<uchar*>(b.data()) + at);
}

// Decodes runs from data until `total` bytes came out; false when the data end first.
bool decodeRuns(const uchar* data, qsizetype size, qsizetype total, QByteArray& out)
{
    out.reserve(std::min<qsizetype>(total, size * kMaxRun));
    qsizetype i = 0;
    while (out.size() < total) {
        if (i >= size)
            return false;
        const uchar c = data[i++];
        // Two set top bits mark a count in the low six bits, and the next byte is the value: 0xC5
        // 0x20 gives five bytes of 0x20. A count of zero uses up its value byte and adds nothing.
        if ((c & 0xC0) == 0xC0) {
            if (i >= size)
                return false;
            // A run reaching past the end of the picture is cut there, so out never grows beyond
            // total. Runs may cross from one line into the next, since lines play no part here.
            const qsizetype count = std::min<qsizetype>(c & 0x3F, total - out.size());
            out.append(count, char(data[i++]));
        } else {
            out.append(char(c));
        }
    }
    return true;
}

void encodeLine(const uchar* line, int n, QByteArray& out)
{
    int i = 0;
    while (i < n) {
        int run = 1;
        while (i + run < n && run < kMaxRun && line[i + run] == line[i])
            ++run;
        // A single byte with both top bits set must also be written as a run of one, or decodeRuns
        // would take it for a count: 0xC8 becomes 0xC1 0xC8, while a lone 0x20 stays one byte.
        if (run > 1 || (line[i] & 0xC0) == 0xC0)
            out.append(char(0xC0 | run));
        out.append(char(line[i]));
        i += run;
    }
}

} // namespace

QImage DecodePcx(const QByteArray& bytes)
{
    if (bytes.size() < kHeaderSize)
        return {};
    const auto* b = reinterpret_cast<const uchar*>(bytes.constData());
    if (b[0] != 0x0A || b[2] != 1 || b[3] != 8)
        return {};
    const int planes = b[65];
    if (planes != 1 && planes != 3)
        return {};
    const int xmin = word(bytes, 4), ymin = word(bytes, 6), xmax = word(bytes, 8), ymax = word(bytes, 10);
    const int bytesPerLine = word(bytes, 66);
    if (xmax < xmin || ymax < ymin)
        return {};
    // Both corners are inclusive: 0 to 319 is a width of 320.
    const int width = xmax - xmin + 1, height = ymax - ymin + 1;
    if (width > kMaxSide || height > kMaxSide || bytesPerLine < width)
        return {};
    qsizetype dataSize = bytes.size() - kHeaderSize;
    // The palette sits at the very end and is taken off the data size, so that the runs cannot
    // read into it.
    if (planes == 1) {
        if (dataSize < kPaletteSize || b[bytes.size() - kPaletteSize] != 0x0C)
            return {};
        dataSize -= kPaletteSize;
    }
    // Every encoded byte gives at most one run: nothing larger than the data can describe is made.
    const qsizetype lineBytes = qsizetype(bytesPerLine) * planes;
    const qsizetype total = lineBytes * height;
    if (total > dataSize * kMaxRun)
        return {};
    QByteArray pixels;
    if (!decodeRuns(b + kHeaderSize, dataSize, total, pixels))
        return {};
    const auto* p = reinterpret_cast<const uchar*>(pixels.constData());
    if (planes == 1) {
        QImage image(width, height, QImage::Format_Indexed8);
        if (image.isNull())
            return {};
        const uchar* palette = b + bytes.size() - kPaletteSize + 1;
        QList<QRgb> colours(256);
        for (int i = 0; i < 256; ++i)
            colours[i] = qRgb(palette[3 * i], palette[3 * i + 1], palette[3 * i + 2]);
        image.setColorTable(colours);
        for (int y = 0; y < height; ++y)
            std::copy_n(p + y * lineBytes, width, image.scanLine(y));
        return image;
    }
    QImage image(width, height, QImage::Format_RGB32);
    if (image.isNull())
        return {};
    // The planes follow each other within a line: with 6 bytes per line, pixel 2 has its red at 2,
    // green at 8 and blue at 14.
    for (int y = 0; y < height; ++y) {
        const uchar* line = p + y * lineBytes;
        auto* out = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < width; ++x)
            out[x] = qRgb(line[x], line[bytesPerLine + x], line[2 * bytesPerLine + x]);
    }
    return image;
}

QByteArray EncodePcx(const QImage& source)
{
    const bool indexed = source.format() == QImage::Format_Indexed8;
    const QImage image = indexed ? source : source.convertToFormat(QImage::Format_RGB32);
    const int width = image.width(), height = image.height();
    const int bytesPerLine = width + (width & 1);
    QByteArray out(kHeaderSize, '\0');
    out[0] = 0x0A;
    out[1] = 5;
    out[2] = 1;
    out[3] = 8;
    putWord(out, 8, quint16(width - 1));
    putWord(out, 10, quint16(height - 1));
    out[65] = char(indexed ? 1 : 3);
    putWord(out, 66, quint16(bytesPerLine));
    putWord(out, 68, 1);
    // One buffer serves every line. Only the first width bytes are rewritten, so the pad byte of
    // an odd width stays zero.
    QByteArray line(bytesPerLine, '\0');
    for (int y = 0; y < height; ++y) {
        if (indexed) {
            std::copy_n(image.constScanLine(y), width, line.data());
            encodeLine(reinterpret_cast<const uchar*>(line.constData()), bytesPerLine, out);
            continue;
        }
        const auto* row = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int plane = 0; plane < 3; ++plane) {
            for (int x = 0; x < width; ++x)
                line[x] = char(plane == 0 ? qRed(row[x]) : plane == 1 ? qGreen(row[x]) : qBlue(row[x]));
            encodeLine(reinterpret_cast<const uchar*>(line.constData()), bytesPerLine, out);
        }
    }
    if (indexed) {
        out.append(char(0x0C));
        const QList<QRgb> colours = image.colorTable();
        // The palette has a fixed length; missing entries are filled with black.
        for (int i = 0; i < 256; ++i) {
            const QRgb c = i < colours.size() ? colours[i] : 0;
            out.append(char(qRed(c))).append(char(qGreen(c))).append(char(qBlue(c)));
        }
    }
    return out;
}

} // namespace Picture
