/*
 * Keeps the readings shown in the standards table in step with the state of its blanks. Excluding,
 * restoring and the queued check first update the table's blank manager and then go through
 * ApplyBlankToFollowingRows, which works on the visible wavelength columns and recalculates the
 * equations afterwards. Loading takes its own pass, because there each cell names the blank it was
 * read after. Column and cell changes run inside a ChangeLock whose scope ends before the
 * recalculation.
 */
#include "Spectro/PhotometricsComponents/StandardGrid/StandardBlankCorrections.h"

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

CStandardBlankCorrections::CStandardBlankCorrections(CStandardGridCtrl& table)
    : CTableBlanks(table), m_table(table)
{
}

// The manager is told even when the blank has no row in the table; only the pass over the rows
// depends on one. The inner call gets FALSE for redraw so that the grid is painted once at most.
void CStandardBlankCorrections::RecomputeSampleReadings(const QString& blankId, BOOL excluded, BOOL redraw)
{
    if (!m_table.Grid() || blankId.isEmpty())
        return;
    m_table.Blanks().BlankManager().ExcludeBlank(blankId, excluded);
    if (const short row = m_table.Model().GetRowPosBySampleIdName(blankId); row >= 1)
        ApplyBlankToFollowingRows(row, excluded, FALSE);
    if (redraw)
        m_table.Grid()->Redraw();
}

void CStandardBlankCorrections::ApplyBlankToFollowingRows(short row, BOOL withdraw, BOOL redraw)
{
    if (!m_table.Grid() || row < 1)
        return;
    // With repeats the correction comes from the average, so the row's ID is cut back to its base
    // name and turned into the name of the average row.
    const QString blank = m_table.RepetitionCount() > 1
                              ? CTableRepeatState::AverageRowName(
                                    CTableRepeatState::BaseSampleName(m_table.View().SampleIdAtRow(row)))
                              : m_table.View().SampleIdAtRow(row);
    bool visited = false;
    {
        CPhotoTblCtrl::ChangeLock lock(m_table);
        // A blank at row 5 starts the pass at row 6, or at row 7 when repeats have a statistics
        // row that must be stepped over.
        const short start = short(
            row + (m_table.StatisticsRowSetting() != statsNone && m_table.RepetitionCount() > 1 ? 2 : 1));
        for (const auto& node : m_table.Columns()) {
            auto* column = dynamic_cast<CWavelengthColNode*>(node.get());
            if (!column || column->m_bDeleted || column->m_nTablePos < 1)
                continue;
            if (m_table.Blanks().ApplyBlankToColumnRows(*column, blank, start, withdraw, false).visited)
                visited = true;
        }
    }
    // If no column had rows to visit, both the applied flag and the equations stay as they were.
    if (visited) {
        m_table.SetBlankSubtractionApplied(!withdraw);
        m_table.Equations().Recalculate();
    }
    if (redraw)
        m_table.Grid()->Redraw();
}

void CStandardBlankCorrections::KeepBlankAverage(const QString& average)
{
    // The standards after a blank read with repeats are corrected by the mean of its repeats.
    for (const auto& node : m_table.Columns()) {
        auto* column = dynamic_cast<CWavelengthColNode*>(node.get());
        if (!column || column->m_bDeleted || column->m_nTablePos < 1)
            continue;
        CCellData* cell = column->FindCell(average);
        const double mean = cell ? column->GetCellValue(average, nullptr) : kInvalidValue;
        // Without a cell or a valid mean the column keeps its earlier blank value.
        if (cell && isValidValue(mean))
            column->SetBlankCellValue(cell->m_nArrayPos, FormatNumber(mean, m_table.DigitFormat()), mean);
    }
}

void CStandardBlankCorrections::RestoreAfterLoad()
{
    if (!m_table.Grid() || !m_table.Automation().IsDoingBlanks())
        return;
    bool corrected = false;
    {
        CPhotoTblCtrl::ChangeLock lock(m_table);
        for (const auto& node : m_table.Columns()) {
            auto* column = dynamic_cast<CWavelengthColNode*>(node.get());
            if (!column || column->m_bDeleted || column->m_nTablePos < 1)
                continue;
            for (short r = 1; ROWCOL(r) <= m_table.Grid()->GetRowCount(); ++r) {
                const QString sample = m_table.View().SampleIdAtRow(r);
                const short type = m_table.SampleRows().GetSampleIDType(r);
                // Deviation and error rows are passed over, as a blank is not subtracted from a
                // spread. Blank rows and samples without a cell in this column have nothing to
                // correct.
                if (sample.isEmpty() || m_table.Equations().IsBlankRow(r) || type == sampleStdDev ||
                    type == sampleStdErr || !column->FindCell(sample))
                    continue;
                const QString blank = column->GetCellBlankName(sample);
                if (blank.isEmpty() || m_table.Model().GetRowPosBySampleIdName(blank) < 1)
                    continue;
                // The exclude mark is what is saved of an exclusion.
                const bool excluded = m_table.Blanks().IsBlankExcluded(blank) ||
                                      m_table.Model().IsSampleIdExcludeBitOn(blank) == 1;
                // The exclusion is put back into the manager from the saved mark, so later
                // corrections agree with what is shown here.
                m_table.Blanks().BlankManager().ExcludeBlank(blank, excluded);
                column->SetCellMarker(excluded ? 0 : 1, &sample);
                const double value = column->GetCellValue(sample, excluded ? nullptr : &blank);
                if (isValidValue(value))
                    m_table.View().SetCellText(r, column->m_nTablePos,
                                               FormatNumber(value, m_table.DigitFormat()));
                corrected = true;
            }
        }
    }
    if (corrected)
        m_table.Equations().Recalculate();
}

void CStandardBlankCorrections::SchedulePendingCheck()
{
    // Once per burst of changes, after the change that made it due has finished.
    if (std::exchange(m_pendingQueued, true))
        return;
    // The table is the context object, so Qt drops the queued call if the table is destroyed first
    // and the captured pointer is not used after that.
    QMetaObject::invokeMethod(
        &m_table,
        [this] {
            // Cleared before the work, so a change that comes up during it can queue another
            // check.
            m_pendingQueued = false;
            applyPending();
        },
        Qt::QueuedConnection);
}

void CStandardBlankCorrections::applyPending()
{
    const QString blank = m_table.Blanks().BlankManager().GetCurrentBlank();
    if (blank.isEmpty() || m_table.Model().IsSampleIdExcludeBitOn(blank) != 1)
        return;
    RecomputeSampleReadings(blank, TRUE, TRUE);
    // Set here as well because the call above leaves the flag alone when no rows follow the blank.
    m_table.SetBlankSubtractionApplied(FALSE);
}

// Without statistics rows a blank is applied at once. With them its average is only remembered,
// and the next statistics row to return triggers the correction; the row is then looked up by
// name.
void CStandardBlankCorrections::ReapplyRestored(const QString& sampleId, short row, bool blank, bool spread)
{
    const bool statisticsRows = m_table.StatisticsRowSetting() != statsNone && m_table.RepetitionCount() > 1;
    short blankRow = -1;
    QString blankId;
    if (blank && !statisticsRows) {
        blankRow = row;
        blankId = sampleId;
    } else if (blank) {
        m_rememberedBlank = sampleId;
    } else if (spread && !m_rememberedBlank.isEmpty()) {
        // Taking the name also empties it, so one restored average is applied only once.
        blankId = std::exchange(m_rememberedBlank, QString());
        blankRow = m_table.Model().GetRowPosBySampleIdName(blankId);
    }
    if (blankRow < 1 || m_table.Model().IsSampleIdExcludeBitOn(blankId) != 0)
        return;
    m_table.Blanks().BlankManager().RestoreBlank(&blankId);
    ApplyBlankToFollowingRows(blankRow, FALSE, FALSE);
}

} // namespace StandardGrid
