/*
 * Turns the point table into delimited text, stores point lists in compound files and reads them
 * back, and keeps two mark settings as raw registry values. The functions share no state and
 * report failure by their result, without a message to the user. Templates pass through
 * EncodePoints and DecodePoints, so those two define the format of the stream, while the code here
 * deals with opening, complete transfer and replacing the target.
 */
#include "Spectro/SpectrumComponents/PointFinder/PointFinderFiles.h"

#include "Platform/Storage/Storage.h"
#include "Spectro/SpectrumComponents/SpectroControl/RegistryBinary.h"
#include "Spectro/SpectrumComponents/SpectroControl/TextExport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace PointFinder {

namespace {

// A whole stream, read up to its end.
bool readAll(IStream* stream, QByteArray& out)
{
    QByteArray bytes;
    char buffer[4096];
    for (;;) {
        ULONG got = 0;
        const HRESULT hr = stream->Read(buffer, sizeof buffer, &got);
        if (FAILED(hr))
            return false;
        bytes.append(buffer, qsizetype(got));
        // A read shorter than the buffer marks the end. A stream of 5000 bytes gives 4096 and then
        // 904; one of exactly 4096 needs a second read that returns 0.
        if (got < sizeof buffer)
            break;
    }
    out = std::move(bytes);
    return true;
}

} // namespace

bool WritePointTable(const QString& path, const PointTableText& t, const QString& d, const QString& qualifier)
{
    const auto q = [&](const QString& text) { return SpectroControl::QualifiedText(text, qualifier); };
    QString out = q(t.title) + QStringLiteral("\r\n");
    if (t.rows.empty()) {
        out += q(t.noPoints) + QStringLiteral("\r\n");
    } else {
        out += q(t.xHeading) + d + q(t.yHeading) + d + q(t.descriptionHeading) + QStringLiteral("\r\n");
        // With ";" and a double quote as qualifier a row reads 500.0;0.123;"peak". The numbers
        // arrive already formatted.
        for (const PointTableText::Row& row : t.rows)
            out += row.x + d + row.y + d + q(row.description) + QStringLiteral("\r\n");
    }
    return SpectroControl::WriteTextBeside(path, out);
}

bool WritePointTemplate(const QString& path, const std::vector<CDataPoint>& points)
{
    // Written beside the target first, so that a failure leaves an existing template whole.
    const QString partial = path + QStringLiteral(".partial");
    bool ok = false;
    {
        // The inner block releases the stream and then the storage before the rename below, as an
        // open file may not be renamed on Windows.
        ComPtr<IStorage> file;
        ComPtr<IStream> stream;
        if (SUCCEEDED(
                StgCreateDocfile(partial, STGM_CREATE | STGM_READWRITE | STGM_SHARE_EXCLUSIVE, file.put())) &&
            SUCCEEDED(file->CreateStream(olestr(QStringLiteral("Contents")),
                                         STGM_CREATE | STGM_READWRITE | STGM_SHARE_EXCLUSIVE, 0, 0,
                                         stream.put()))) {
            const QByteArray bytes = EncodePoints(points);
            ULONG written = 0;
            // A short write counts as a failure even when the call itself succeeds.
            ok = SUCCEEDED(stream->Write(bytes.constData(), ULONG(bytes.size()), &written)) &&
                 written == ULONG(bytes.size()) && SUCCEEDED(file->Commit(0));
        }
    }
    if (ok) {
        // QFile::rename does not overwrite, so the target has to be gone first.
        QFile::remove(path);
        ok = QFile::rename(partial, path);
    }
    if (!ok)
        QFile::remove(partial);
    return ok;
}

bool ReadPointTemplate(const QString& path, std::vector<StoredPoint>& out)
{
    ComPtr<IStorage> file;
    ComPtr<IStream> stream;
    QByteArray bytes;
    if (FAILED(StgOpenStorage(path, STGM_READ | STGM_SHARE_EXCLUSIVE, file.put())) ||
        FAILED(file->OpenStream(olestr(QStringLiteral("Contents")), nullptr, STGM_READ | STGM_SHARE_EXCLUSIVE,
                                0, stream.put())) ||
        !readAll(stream.get(), bytes))
        return false;
    return DecodePoints(bytes, out);
}

BOOL SaveMarkSettings(const Platform::Registry::Key& key, LONG labelType, SHORT markStyle)
{
    if (!key.isOpen())
        return TRUE;
    // The values are stored as raw bytes, so their sizes are part of the stored format.
    static_assert(sizeof(LONG) == 4 && sizeof(SHORT) == 2);
    return SpectroControl::RegWriteBinaryValue(key, nullptr, "LabelType", &labelType, sizeof labelType) &&
           SpectroControl::RegWriteBinaryValue(key, nullptr, "MarkStyle", &markStyle, sizeof markStyle);
}

BOOL LoadMarkSettings(const Platform::Registry::Key& key, LONG& labelType, SHORT& markStyle)
{
    if (!key.isOpen())
        return TRUE;
    // When MarkStyle fails, labelType may already hold the stored value.
    return SpectroControl::RegReadBinaryValue(key, "LabelType", &labelType, sizeof labelType) &&
           SpectroControl::RegReadBinaryValue(key, "MarkStyle", &markStyle, sizeof markStyle);
}

} // namespace PointFinder
