/*
 * Fills one time course of the activity table from a caller's arrays or from a stream, and writes
 * it back. Both ways in keep times and absorbances equally long and work out again whether the
 * times rise strictly, a flag the stream does not carry. A change marks the data set dirty; a
 * finished load clears the mark.
 */
#include "Spectro/KineticsComponents/Activity/ActivityDataset.h"

#include "Spectro/KineticsComponents/Activity/ActivityValues.h"

namespace Activity {

void CActivityDataset::SetName(const QString& name)
{
    m_name = name;
    m_bDirty = TRUE;
}

void CActivityDataset::SetPoints(const double* times, const double* absorbances, long count)
{
    // A null array or a count of zero or less gives n = 0, which empties the course.
    const std::size_t n = count > 0 && times && absorbances ? std::size_t(count) : 0;
    m_times.assign(times, times + n);
    m_absorbances.assign(absorbances, absorbances + n);
    m_rising = StrictlyRising(m_times);
    m_bDirty = TRUE;
}

void CActivityDataset::Serialize(CArchive& ar)
{
    if (ar.IsStoring()) {
        ar << m_name << qint32(m_times.size());
        for (int w : m_widths)
            ar << qint32(w);
        for (std::size_t i = 0; i < m_times.size(); ++i)
            ar << m_times[i] << m_absorbances[i];
        return;
    }
    // Everything is read into locals first, so an archive that throws halfway leaves the data set
    // as it was.
    QString name;
    qint32 count = 0;
    std::array<qint32, 4> widths{};
    ar >> name >> count;
    for (qint32& w : widths)
        ar >> w;
    if (count < 0)
        ar.ThrowError(CArchiveException::badIndex, QStringLiteral("a negative point count (%1)").arg(count));
    // The count is the file's word: no more points than the bytes left can hold.
    ar.CheckCount(quint64(count), 16, "points");
    std::vector<double> times(static_cast<std::size_t>(count)), absorbances(static_cast<std::size_t>(count));
    for (qint32 i = 0; i < count; ++i)
        ar >> times[std::size_t(i)] >> absorbances[std::size_t(i)];
    m_name = name;
    m_times = std::move(times);
    m_absorbances = std::move(absorbances);
    m_rising = StrictlyRising(m_times);
    std::copy(widths.begin(), widths.end(), m_widths.begin());
    m_bDirty = FALSE;
}

} // namespace Activity
