/*
 * Writes and reads the entry table through one function, the archive's direction choosing the
 * branch. Names and records travel as two separate runs, matched by position alone, so both loops
 * of the storing branch must walk the map in the same order.
 */
#include "Report/LegendCtl/LegendData.h"

#include "Platform/Archive/Archive.h"

namespace LegendCtl {

namespace {

constexpr quint64 kRecordSize = 7 * 4;

} // namespace

void CMapLegendDataObject::serialize(CArchive& ar)
{
    if (ar.IsStoring()) {
        ar << qint32(entries.size());
        ar.WriteCount(quint32(entries.size()));
        for (auto it = entries.cbegin(); it != entries.cend(); ++it)
            ar << it.key();
        for (const CLegendData& d : entries)
            ar << qint32(d.lineColor) << qint32(d.lineType) << qint32(d.lineWidth) << qint32(d.annotation)
               << qint32(d.backColor) << qint32(d.checkState) << qint32(d.drawOption);
        return;
    }
    qint32 count = 0;
    ar >> count;
    // The count is checked while still signed, since a negative one cast to quint64 would become
    // huge.
    if (count < 0)
        ar.ThrowError(CArchiveException::badIndex, QStringLiteral("a negative entry count"));
    // Every entry needs at least a one-byte name prefix and its record.
    ar.CheckCount(quint64(count), 1 + kRecordSize, "the legend's entries");
    const quint32 names = ar.ReadCount(1);
    if (names != quint32(count))
        ar.ThrowError(CArchiveException::badIndex, QStringLiteral("names and records differ in number"));
    QStringList keys;
    keys.reserve(count);
    for (qint32 i = 0; i < count; ++i) {
        QString name;
        ar >> name;
        keys << name;
    }
    ar.CheckCount(quint64(count), kRecordSize, "the legend's records");
    QMap<QString, CLegendData> read;
    for (const QString& name : keys) {
        qint32 v[7] = {};
        for (qint32& value : v)
            ar >> value;
        // A repeated name overwrites its earlier record, so the table can end up smaller than the
        // count.
        read.insert(name, CLegendData{v[0], v[1], v[2], v[3], v[4], v[5], v[6]});
    }
    // Replaced only after every read has succeeded.
    entries = std::move(read);
}

} // namespace LegendCtl
