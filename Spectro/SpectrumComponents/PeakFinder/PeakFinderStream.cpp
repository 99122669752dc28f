/*
 * Saves a data set to a stream and restores it, as a settings block followed by a results block.
 * Each write helper has a read helper that must take the same fields with the same widths in the
 * same order, since nothing in the stream names them. The two public functions run the helpers and
 * turn archive exceptions into storage error codes.
 */
#include "Spectro/SpectrumComponents/PeakFinder/PeakFinderStream.h"

#include "Platform/Archive/Archive.h"

namespace PeakFinder {

namespace {

void writeValues(CArchive& ar, const std::vector<double>& values)
{
    ar.WriteCount(quint32(values.size()));
    for (double v : values)
        ar << v;
}

// An array whose archive count must be the result count given before it.
void readValues(CArchive& ar, qint32 expected, std::vector<double>& values)
{
    // The element size lets the archive bound the count by the bytes left before resize allocates
    // memory for it.
    const quint32 count = ar.ReadCount(sizeof(double));
    // The sign is tested first because the cast would turn -1 into 4294967295, which a count could
    // equal.
    if (expected < 0 || count != quint32(expected))
        ar.ThrowError(CArchiveException::badIndex,
                      QStringLiteral("a result count that does not match its values"));
    values.resize(count);
    for (double& v : values)
        ar >> v;
}

void writeSettings(CArchive& ar, const StoredDataSet& d)
{
    // The casts fix the stored width whatever the type in memory: 4 + 4 + 2 + 2 + 8 + 4 + 8 + 4 +
    // 2 = 38 bytes, the size kSettingsBlockBytes states. Dropping one would shift the fields after
    // it.
    ar << qint32(d.marks.peakLabelType) << qint32(d.marks.valleyLabelType) << qint16(d.marks.peakMarkStyle)
       << qint16(d.marks.valleyMarkStyle) << d.settings.threshold << qint32(d.settings.interpolate ? 1 : 0)
       << d.settings.interval << qint32(d.settings.average ? 1 : 0) << qint16(d.settings.pointsPerPeak);
}

void readSettings(CArchive& ar, StoredDataSet& d)
{
    // The flags are stored as 32-bit integers, so they are read into integers and then compared
    // with 0; a stored 2 also reads as true.
    qint32 peakLabel = 0, valleyLabel = 0, interpolate = 0, average = 0;
    qint16 peakStyle = 0, valleyStyle = 0, points = 0;
    ar >> peakLabel >> valleyLabel >> peakStyle >> valleyStyle >> d.settings.threshold >> interpolate >>
        d.settings.interval >> average >> points;
    d.marks = {peakLabel, valleyLabel, peakStyle, valleyStyle};
    d.settings.interpolate = interpolate != 0;
    d.settings.average = average != 0;
    d.settings.pointsPerPeak = points;
}

void writeResults(CArchive& ar, const StoredDataSet& d)
{
    for (LONG w : d.columnWidths)
        ar << qint32(w);
    // The result count goes out once here and again inside each writeValues call. readValues
    // compares the two, which also ensures that X and Y have equal lengths after loading.
    ar << qint32(d.listPeaks ? 1 : 0) << qint32(d.peakX.size());
    writeValues(ar, d.peakX);
    writeValues(ar, d.peakY);
    ar << qint32(d.listValleys ? 1 : 0) << qint32(d.valleyX.size());
    writeValues(ar, d.valleyX);
    writeValues(ar, d.valleyY);
    ar.WriteCount(quint32(d.descriptions.size()));
    for (const std::string& text : d.descriptions)
        ar.WriteStringBytes(QByteArray::fromStdString(text));
}

void readResults(CArchive& ar, StoredDataSet& d)
{
    for (LONG& w : d.columnWidths) {
        qint32 v = 0;
        ar >> v;
        w = v;
    }
    qint32 list = 0, count = 0;
    ar >> list >> count;
    d.listPeaks = list != 0;
    readValues(ar, count, d.peakX);
    readValues(ar, count, d.peakY);
    ar >> list >> count;
    d.listValleys = list != 0;
    readValues(ar, count, d.valleyX);
    readValues(ar, count, d.valleyY);
    const quint32 texts = ar.ReadCount(1); // each string has at least its length byte
    d.descriptions.clear();
    for (quint32 i = 0; i < texts; ++i)
        d.descriptions.push_back(ar.ReadStringBytes().toStdString());
}

} // namespace

HRESULT WriteStoredDataSet(IStream* stream, const StoredDataSet& data)
{
    if (!stream)
        return E_POINTER;
    try {
        {
            // The inner scope closes and destroys the first archive before the second one opens on
            // the same stream, so the results start right after the settings. ReadStoredDataSet
            // has to keep the same split.
            CArchive ar(stream, CArchive::store);
            writeSettings(ar, data);
            ar.Close();
        }
        CArchive ar(stream, CArchive::store);
        writeResults(ar, data);
        ar.Close();
    } catch (const CArchiveException&) {
        return STG_E_WRITEFAULT;
    }
    return S_OK;
}

HRESULT ReadStoredDataSet(IStream* stream, StoredDataSet& data)
{
    if (!stream)
        return E_POINTER;
    // Reading goes into a copy that replaces data only after both blocks have succeeded, so a
    // failure in the results does not leave new settings beside old peaks.
    StoredDataSet read = data;
    try {
        {
            CArchive ar(stream, CArchive::load);
            readSettings(ar, read);
            ar.Close();
        }
        CArchive ar(stream, CArchive::load);
        readResults(ar, read);
        ar.Close();
    } catch (const CArchiveException&) {
        return STG_E_READFAULT;
    }
    data = std::move(read);
    return S_OK;
}

} // namespace PeakFinder
