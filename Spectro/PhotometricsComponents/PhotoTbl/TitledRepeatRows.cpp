/*
 * Chooses the wording of the average comment from texts and ids copied out of the table's kind at
 * construction, so the kind is not needed afterwards.
 */
#include "Spectro/PhotometricsComponents/PhotoTbl/TitledRepeatRows.h"

#include "Spectro/PhotometricsComponents/PhotoTbl/RepeatStatistics.h"
#include "Spectro/PhotometricsComponents/PhotoTbl/TitledTableCtrl.h"

namespace PhotoTbl {

CTitledRepeatRows::CTitledRepeatRows(CPhotoTblCtrl& table, const TitledTableKind& kind)
    : CTableRepeatRows(table), m_text(kind.text), m_averageOfPreceding(kind.averageOfPreceding),
      m_samplesText(kind.samplesText), m_samples(kind.samples)
{
}

QString CTitledRepeatRows::GetAverageComment(int repetitionCount) const
{
    // An id of 0 means that the kind has no wording of its own.
    if (m_averageOfPreceding == 0)
        return CTableRepeatRows::GetAverageComment(repetitionCount);
    return AverageComment(m_text(m_averageOfPreceding), repetitionCount, m_samplesText(m_samples));
}

} // namespace PhotoTbl
