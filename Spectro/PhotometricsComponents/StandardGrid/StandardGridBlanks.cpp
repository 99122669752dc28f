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
    Blanks().BlankManager().ExcludeBlank(blankId, excluded);
    if (const short row = Model().GetRowPosBySampleIdName(blankId); row >= 1)
        ApplyBlankToFollowingRows(row, excluded, FALSE);
    if (redraw)
        Grid()->Redraw();
}

void CStandardGridCtrl::ApplyBlankToFollowingRows(short row, BOOL withdraw, BOOL redraw)
{
    if (!Grid() || row < 1)
        return;
    const QString blank =
        RepeatState().m_nRepetitionCount > 1
            ? CTableRepeatState::AverageRowName(CTableRepeatState::BaseSampleName(View().SampleIdAtRow(row)))
            : View().SampleIdAtRow(row);
    bool visited = false;
    {
        ChangeLock lock(*this);
        const short start = short(row + (RepeatState().GetStatisticsRowSetting() != statsNone &&
                                                 RepeatState().m_nRepetitionCount > 1
                                             ? 2
                                             : 1));
        for (const auto& node : Columns()) {
            auto* column = dynamic_cast<CWavelengthColNode*>(node.get());
            if (!column || column->m_bDeleted || column->m_nTablePos < 1)
                continue;
            if (Blanks().ApplyBlankToColumnRows(*column, blank, start, withdraw, false).visited)
                visited = true;
        }
    }
    if (visited) {
        EntryState().SetBlankSubtractionApplied(!withdraw);
        Recalculate();
    }
    if (redraw)
        Grid()->Redraw();
}

void CStandardGridCtrl::restoreBlankCorrections()
{
    // A table read back shows its readings as stored, uncorrected: each standard read after a
    // blank shows it corrected again unless the blank is excluded, and the equations follow once.
    if (!Grid() || !Automation().IsDoingBlanks())
        return;
    bool corrected = false;
    {
        ChangeLock lock(*this);
        for (const auto& node : Columns()) {
            auto* column = dynamic_cast<CWavelengthColNode*>(node.get());
            if (!column || column->m_bDeleted || column->m_nTablePos < 1)
                continue;
            for (short r = 1; ROWCOL(r) <= Grid()->GetRowCount(); ++r) {
                const QString sample = View().SampleIdAtRow(r);
                const short type = SampleRows().GetSampleIDType(r);
                if (sample.isEmpty() || IsBlankRow(r) || type == sampleStdDev || type == sampleStdErr ||
                    !column->FindCell(sample))
                    continue;
                const QString blank = column->GetCellBlankName(sample);
                if (blank.isEmpty() || Model().GetRowPosBySampleIdName(blank) < 1)
                    continue;
                // The exclude mark is what is saved of an exclusion.
                const bool excluded =
                    Blanks().IsBlankExcluded(blank) || Model().IsSampleIdExcludeBitOn(blank) == 1;
                Blanks().BlankManager().ExcludeBlank(blank, excluded);
                column->SetCellMarker(excluded ? 0 : 1, &sample);
                const double value = column->GetCellValue(sample, excluded ? nullptr : &blank);
                if (isValidValue(value))
                    View().SetCellText(r, column->m_nTablePos,
                                       FormatNumber(value, EntryState().m_nDigitFormat));
                corrected = true;
            }
        }
    }
    if (corrected)
        Recalculate();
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
    const QString blank = Blanks().BlankManager().GetCurrentBlank();
    if (blank.isEmpty() || Model().IsSampleIdExcludeBitOn(blank) != 1)
        return;
    RecomputeSampleReadings(blank, TRUE, TRUE);
    EntryState().SetBlankSubtractionApplied(FALSE);
}

void CStandardGridCtrl::SendExcludedSampleIDToClient(const QString& sampleId, BOOL excluded)
{
    CPhotoTblCtrl::SendExcludedSampleIDToClient(sampleId, excluded);
    schedulePendingBlank();
}

} // namespace StandardGrid
