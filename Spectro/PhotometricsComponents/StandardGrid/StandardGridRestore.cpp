// Undoing a row deletion: a standard comes back with its repeats, its average and its statistics
// row, and each of its cells shows again what it held.
#include "Spectro/PhotometricsComponents/PhotoTbl/ColumnTypes.h"
#include "Spectro/PhotometricsComponents/PhotoTbl/PhotoTblStrings.h"
#include "Spectro/PhotometricsComponents/PhotoTbl/RepeatStatistics.h"
#include "Spectro/PhotometricsComponents/PhotoTbl/TblGrid.h"
#include "Spectro/PhotometricsComponents/PhotoTbl/WaitCursor.h"
#include "Spectro/PhotometricsComponents/PhotoTbl/WavelengthColumn.h"
#include "Spectro/PhotometricsComponents/StandardGrid/StandardGridCtrl.h"

#include <QGuiApplication>

#include <utility>

namespace StandardGrid {

using namespace PhotoTbl;

namespace {

// Covers a single blank and the average of blanks, but not a blank's repeat, which holdsNoEquation
// lists separately.
bool isBlankType(short type)
{
    return type == sampleBlank || type == kBlankAverageType;
}

bool isSpreadType(short type)
{
    return type == sampleStdDev || type == sampleStdErr;
}

// Rows whose equation cells stay empty.
bool holdsNoEquation(short type)
{
    // Standards and their averages are not listed, so their equation cells keep their text.
    return type == sampleNone || type == sampleRepeat || type == sampleBlank || isSpreadType(type) ||
           type == kBlankAverageType || type == sampleBlankRepeat;
}

} // namespace

// Without repeats one row comes back. With repeats, the average's deleted repeat rows come first,
// then the average itself, then its statistics row. Nothing happens if the row already shows this
// sample, compared without regard to case.
void CStandardRowOperations::UnDeleteRowWithRepeats(short row, const QString& sampleId)
{
    if (!m_table.Grid() || m_table.View().SampleIdAtRow(row).compare(sampleId, Qt::CaseInsensitive) == 0)
        return;
    const CWaitCursor wait;
    // Read before the row is restored, while the sample still counts as deleted.
    const short type = m_table.Model().GetDeletedSampleIDType(sampleId);
    if (m_table.RepetitionCount() < 2) {
        m_table.Undo().UnDeleteRowToTable(sampleId, row, -1);
        if (type == sampleBlank)
            emit m_table.UnDeletedBlank(sampleId, row);
    } else {
        // Lives to the end of this branch, so the lock is gone before the pages are told and the
        // equations are recalculated.
        CStandardGridCtrl::ChangeLock lock(m_table);
        // Rows that stayed (a statistics row, say) are not put in twice.
        const QString base = CTableRepeatState::BaseSampleName(sampleId);
        const bool average = type == sampleAverage || type == kBlankAverageType;
        const bool withRepeats = average && m_table.View().GetSampleDeleteStatus(base);
        // The last row that came back: for an average restored at row 4 it is 5 when a statistics
        // row follows, otherwise 4. UnDeletedBlank reports it for an average of blanks.
        short last = row;
        if (withRepeats)
            m_table.TitledRows().RestoreRepeatRows(base, row, type);
        m_table.Undo().UnDeleteRowToTable(sampleId, row, type);
        if (withRepeats && m_table.TitledRows().RestoreStatisticsRow(base, row))
            last = short(row + 1);
        if (type == kBlankAverageType)
            emit m_table.UnDeletedBlank(sampleId, last);
    }
    // These steps need the complete set of rows, so they wait until both branches are done; the
    // redraw comes last to show the recalculated values.
    m_table.Presentation().NotifyPagesChanged();
    m_table.Equations().Recalculate();
    m_table.Grid()->Redraw();
}

void CStandardEntryRows::ShowRestoredSampleRow(const QString& sampleId, short row)
{
    if (!m_table.Grid() || row < 1)
        return;
    // The cells move first, because RefreshSampleRow looks the row up in the model by the sample
    // ID.
    m_table.Model().MoveSampleCells(sampleId, row);
    m_table.RefreshSampleRow(sampleId);
}

// Writes each column's cell for this sample to the grid again, then restores what depends on the
// whole row: editable cells and blank corrections. An empty ID or a sample without a row changes
// nothing.
void CStandardGridCtrl::RefreshSampleRow(const QString& sampleId)
{
    if (sampleId.isEmpty() || !Grid())
        return;
    const short row = Model().GetRowPosBySampleIdName(sampleId);
    if (row < 1)
        return;
    const short type = Automation().GetSampleType(sampleId);
    const bool instrument = DataAcquireMode() == 1;
    for (const auto& node : Columns()) {
        CColumnNode& column = *node;
        const short pos = column.m_nTablePos;
        // Deleted columns, columns without a place in the table and columns without an active cell
        // for this sample have nothing to show.
        if (column.m_bDeleted || pos < 1 || !column.HasActiveCell(sampleId))
            continue;
        if (column.m_nColumnType == colSampleId) {
            View().SetCellText(row, pos, sampleId);
            continue;
        }
        QString text = Blanks().ShownCellText(column, sampleId, row);
        // The exclude cell shows a flag, 1 or 0, taken from the model instead of the cell's text.
        if (column.m_nColumnType == colExclude) {
            View().SetExcludeCell(row, pos, Model().IsSampleIdExcludeBitOn(sampleId) != 0 ? 1 : 0);
            continue;
        }
        if (column.m_nColumnType == colWavelength && type != sampleNone) {
            // In instrument mode a missing reading shows the invalid text; in user entry the cell
            // stays empty.
            if (text.isEmpty() && instrument)
                text = InvalidText();
            SetHaveMeasurement(TRUE);
        } else if (column.m_nColumnType == colEquation && holdsNoEquation(type)) {
            text.clear();
        } else if (column.m_nColumnKind == kWeightFactorKind && isSpreadType(type)) {
            text.clear();
        }
        View().SetCellText(row, pos, text);
        double value = kInvalidValue;
        // Only the curve's own column yields a calibration point, and only with a number that
        // parses and is valid. Blanks and their averages are left out.
        if (column.m_strName.compare(CurveColumnName(), Qt::CaseInsensitive) == 0 && !isBlankType(type) &&
            ParseNumber(text, value) && isValidValue(value))
            Equations().ComputeForCurve(sampleId, column.m_strName, row, value);
    }
    // Runs after the loop, when the row's texts are all in place.
    SampleRows().MakeCellsEditable(sampleId, row);
    BlankCorrections().ReapplyRestored(sampleId, row, isBlankType(type), isSpreadType(type));
    Grid()->Redraw();
}

} // namespace StandardGrid
