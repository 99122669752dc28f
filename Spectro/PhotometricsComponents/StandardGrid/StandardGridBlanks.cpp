// Blanks among the standards: the standards after a blank are corrected by it until it is
// excluded or deleted.
#include "Spectro/PhotometricsComponents/PhotoTbl/ColumnTypes.h"
#include "Spectro/PhotometricsComponents/PhotoTbl/RepeatStatistics.h"
#include "Spectro/PhotometricsComponents/PhotoTbl/TblGrid.h"
#include "Spectro/PhotometricsComponents/PhotoTbl/WavelengthColumn.h"
#include "Spectro/PhotometricsComponents/StandardGrid/StandardGridCtrl.h"

#include <QMetaObject>

#include <utility>

namespace StandardGrid {

using namespace PhotoTbl;
using TevGrid::ROWCOL;

void CStandardGridCtrl::RecomputeSampleReadings(const QString& blankId, BOOL excluded, BOOL redraw)
{
    if (!Grid() || blankId.isEmpty())
        return;
    BlankManager().ExcludeBlank(blankId, excluded);
    if (const short row = GetRowPosBySampleIdName(blankId); row >= 1)
        ApplyBlankToFollowingRows(row, excluded, FALSE);
    if (redraw)
        Grid()->Redraw();
}

void CStandardGridCtrl::ApplyBlankToFollowingRows(short row, BOOL withdraw, BOOL redraw)
{
    if (!Grid() || row < 1)
        return;
    const QString blank =
        m_nRepetitionCount > 1 ? AverageRowName(BaseSampleName(SampleIdAtRow(row))) : SampleIdAtRow(row);
    bool visited = false;
    {
        ChangeLock lock(*this);
        const short start =
            short(row + (GetStatisticsRowSetting() != statsNone && m_nRepetitionCount > 1 ? 2 : 1));
        for (const auto& node : Columns()) {
            auto* column = dynamic_cast<CWavelengthColNode*>(node.get());
            if (!column || column->m_bDeleted || column->m_nTablePos < 1)
                continue;
            for (short r = start; ROWCOL(r) <= Grid()->GetRowCount(); ++r) {
                const QString sample = SampleIdAtRow(r);
                if (sample.isEmpty() || IsBlankRow(r))
                    break;
                visited = true;
                const short type = GetSampleIDType(r);
                if (type == sampleStdDev || type == sampleStdErr) {
                    RecalculateRawStatistics(column->m_strName, sample, column->m_nTablePos, r);
                    continue;
                }
                if (!column->FindCell(sample) ||
                    column->GetCellBlankName(sample).compare(blank, Qt::CaseInsensitive) != 0)
                    continue;
                column->SetCellMarker(withdraw ? 0 : 1, &sample);
                const double value = column->GetCellValue(sample, withdraw ? nullptr : &blank);
                if (isValidValue(value))
                    SetCellText(r, column->m_nTablePos, FormatNumber(value, m_nDigitFormat));
            }
        }
    }
    if (visited) {
        SetBlankSubtractionApplied(!withdraw);
        Recalculate();
    }
    if (redraw)
        Grid()->Redraw();
}

void CStandardGridCtrl::schedulePendingBlank()
{
    // Once per burst of changes, after the change that made it due has finished.
    if (std::exchange(m_bPendingBlankQueued, true))
        return;
    QMetaObject::invokeMethod(
        this,
        [this] {
            m_bPendingBlankQueued = false;
            applyPendingBlank();
        },
        Qt::QueuedConnection);
}

void CStandardGridCtrl::applyPendingBlank()
{
    const QString blank = BlankManager().GetCurrentBlank();
    if (blank.isEmpty() || IsSampleIdExcludeBitOn(blank) != 1)
        return;
    RecomputeSampleReadings(blank, TRUE, TRUE);
    SetBlankSubtractionApplied(FALSE);
}

void CStandardGridCtrl::SendExcludedSampleIDToClient(const QString& sampleId, BOOL excluded)
{
    CPhotoTblCtrl::SendExcludedSampleIDToClient(sampleId, excluded);
    schedulePendingBlank();
}

} // namespace StandardGrid
