// Undoing a row deletion: a row comes back with its repeats, its average and its statistics row,
// and each of its cells shows again what it held.
#include "Spectro/PhotometricsComponents/PhotoTbl/ColumnTypes.h"
#include "Spectro/PhotometricsComponents/PhotoTbl/EquationColumn.h"
#include "Spectro/PhotometricsComponents/PhotoTbl/PhotoTblStrings.h"
#include "Spectro/PhotometricsComponents/PhotoTbl/RepeatStatistics.h"
#include "Spectro/PhotometricsComponents/PhotoTbl/TblGrid.h"
#include "Spectro/PhotometricsComponents/PhotoTbl/WaitCursor.h"
#include "Spectro/PhotometricsComponents/PhotoTbl/WavelengthColumn.h"
#include "Spectro/PhotometricsComponents/UnknownGrid/UnknownGridCtrl.h"

#include <QGuiApplication>

namespace UnknownGrid {

using namespace PhotoTbl;
using TevGrid::ROWCOL;

namespace {

// The two spread types are the ones whose row can follow a blank's average; reapplyRestoredBlank
// relies on that to find the blank one row higher.
bool isSpreadType(short type)
{
    return type == sampleStdDev || type == sampleStdErr;
}

// Rows that carry no concentration or result of their own: blanks, spreads, statistics, blank
// repeats and averages, and empty rows.
bool carriesNoResult(short type)
{
    // Both ranges lean on the numeric order of the sample type constants. A type inserted between
    // their ends is treated as carrying no result, so check this test when the constants change.
    return type == sampleNone || (type >= sampleBlank && type <= sampleStdErr) ||
           (type >= sampleStatMean && type <= sampleBlankRepeat);
}

// Kind 13 is left out on purpose of the test: such a column is handled as an equation only if its
// column type is colEquation. The caller tests for the statistics kind first, so those columns
// never get this far.
bool isEquationLikeKind(short kind)
{
    return (kind >= 9 && kind <= 12) || kind == 14 || kind == 15;
}

bool readingsOfColumnReported(const CTableModel& model, const QString& curve, const CColumnNode& column)
{
    // Readings reach the host from the curve's kind of column, or from any with raw data.
    if (curve.isEmpty() || model.Calibration().m_nCalibrationType == CTableCalibrationData::kRawDataType)
        return true;
    // A curve name that matches no column does not hold readings back; only a curve column of a
    // different type does.
    const CColumnNode* curveColumn = model.FindColumnByName(curve, FALSE);
    return !curveColumn || curveColumn->m_nColumnType == column.m_nColumnType;
}

} // namespace

void CUnknownRowOperations::UnDeleteRowWithRepeats(short row, const QString& sampleId)
{
    // A row that already shows this ID, in upper or lower case, is back in place, so a repeated
    // call changes nothing.
    if (!m_table.Grid() || m_table.View().SampleIdAtRow(row).compare(sampleId, Qt::CaseInsensitive) == 0)
        return;
    CWaitCursor wait;
    // The type is looked up while the sample still counts as deleted; it decides below which other
    // rows come back with it.
    const short type = m_table.Model().GetDeletedSampleIDType(sampleId);
    short lastType = type;
    if (m_table.RepetitionCount() < 2) {
        // With events off, UnDeleteSample can bring a statistics column back without announcing
        // it. The signal goes out at the end of this method instead, after the redraw and the
        // recalculation.
        if (IsStatisticsRowType(type))
            m_table.SetEventFlag(FALSE);
        m_table.Undo().UnDeleteRowToTable(sampleId, row, sampleNone);
    } else {
        // The lock is scoped to this branch, so it is released before the grid is redrawn and the
        // equations are recalculated.
        CUnknownGridCtrl::ChangeLock lock(m_table);
        if (type == sampleAverage || type == kBlankAverageType) {
            // Only rows that are really gone come back (a statistics row may have stayed).
            const QString base = CTableRepeatState::BaseSampleName(sampleId);
            // Repeats come first, then the average, then the statistics row. A blank's spread row
            // looks for its average in the row above, so the average has to be back before it.
            m_table.TitledRows().RestoreRepeatRows(base, row, type);
            m_table.Undo().UnDeleteRowToTable(sampleId, row, type);
            m_table.TitledRows().RestoreStatisticsRow(base, row);
        } else {
            if (isSpreadType(type) || IsStatisticsRowType(type))
                m_table.SetEventFlag(FALSE);
            m_table.Undo().UnDeleteRowToTable(sampleId, row, type);
        }
    }
    m_table.Grid()->Redraw();
    m_table.Equations().Recalculate();
    m_table.SetEventFlag(TRUE);
    if (IsStatisticsRowType(lastType))
        for (const auto& column : m_table.Columns()) {
            // The host gets one signal for the row: the loop stops at the first live equation
            // column that names it as its mean or SD row.
            const auto* equation = dynamic_cast<const CEquationColNode*>(column.get());
            if (equation && !equation->m_bDeleted &&
                (equation->m_strMeanRowName.compare(sampleId, Qt::CaseInsensitive) == 0 ||
                 equation->m_strSDRowName.compare(sampleId, Qt::CaseInsensitive) == 0)) {
                emit m_table.UnDeletedStatsColumn(equation->m_strName);
                break;
            }
        }
}

void CUnknownSampleRows::ShowRestoredSampleRow(const QString& sampleId, short row)
{
    if (!m_table.Grid() || row < 1)
        return;
    // The cells move first, because the texts and checks below are asked for by this row number.
    m_table.Model().MoveSampleCells(sampleId, row);
    const short type = m_table.Automation().GetSampleType(sampleId);
    const bool instrument = m_table.DataAcquireMode() == 1;
    const bool repeats = m_table.RepetitionCount() > 1;
    const bool statisticsOrEmpty = type == sampleNone || IsStatisticsRowType(type);
    // Each signal is sent at most once for a row, for the first column in list order that passes
    // its test. With valid readings in two reported wavelength columns, the host hears of the
    // first alone.
    bool readingSent = false, equationSent = false;
    for (const auto& node : m_table.Columns()) {
        CColumnNode& column = *node;
        const short pos = column.m_nTablePos;
        if (column.m_bDeleted || pos < 1)
            continue;
        if (column.m_nColumnType == colSampleId) {
            m_table.View().SetCellText(row, pos, sampleId);
            continue;
        }
        QString text = m_table.Blanks().ShownCellText(column, sampleId, row);
        if (column.m_nColumnType == colType && text.isEmpty())
            text = m_table.Words().GetSampleTypeText(type);
        // The number is parsed from the shown text, so both signals report what the table
        // displays, not a separately stored value.
        double value = kInvalidValue;
        const bool valid = ParseNumber(text, value) && isValidValue(value);
        // A kind of -1 means that none was set; the column type then stands in for it in the tests
        // below.
        const short kind = column.m_nColumnKind != -1 ? column.m_nColumnKind : column.m_nColumnType;
        if (column.m_nColumnType == colExclude) {
            m_table.View().SetExcludeCell(row, pos,
                                          m_table.Model().IsSampleIdExcludeBitOn(sampleId) != 0 ? 1 : 0);
        } else if (column.m_nColumnType == colConcentration) {
            // In a repetition layout the result belongs to the average: with three repetitions the
            // three repeat rows stay blank here and the average row keeps its text.
            if (carriesNoResult(type) || (repeats && type == sampleRepeat))
                text.clear();
            else if (text.isEmpty() && instrument)
                text = InvalidText();
            m_table.View().SetCellText(row, pos, text);
        } else if (column.m_nColumnType == colWavelength) {
            // Skipping leaves the grid cell as it is and also keeps such a row from counting as a
            // measurement.
            if (statisticsOrEmpty)
                continue;
            // A missing instrument reading is marked as invalid, but an external data set column
            // simply stays empty.
            if (text.isEmpty() && instrument && kind != kExternalDataSetKind)
                text = InvalidText();
            m_table.View().SetCellText(row, pos, text);
            m_table.SetHaveMeasurement(TRUE);
            if (!readingSent && valid &&
                readingsOfColumnReported(m_table.Model(), m_table.CurveColumnName(), column) &&
                m_table.EventFlag()) {
                readingSent = true;
                emit m_table.AddedInstrumentData(row, column.m_strName, value);
            }
        } else if (column.m_nColumnType == colFactor) {
            // Averages and blanks keep their factor; only statistics, empty and spread rows lose
            // it.
            if (statisticsOrEmpty || isSpreadType(type))
                text.clear();
            m_table.View().SetCellText(row, pos, text);
        } else if (kind == CEquationColNode::kindStatistics) {
            continue; // the statistics columns refresh their inputs themselves
        } else if (column.m_nColumnType == colEquation || isEquationLikeKind(kind)) {
            if (carriesNoResult(type))
                continue;
            const auto* equation = dynamic_cast<const CEquationColNode*>(&column);
            // Row numbers start at 1, so row 5 needs five stored values; with four, the data set
            // has nothing for this row and the cell is left alone.
            if (equation && equation->m_nEquationKind == CEquationColNode::kindDataSet &&
                size_t(row) > equation->m_storedValues.size())
                continue;
            // Without repeats, every empty result in instrument mode shows the invalid text. With
            // repeats only the column of the curve does, and the others stay blank.
            if (repeats && type == sampleRepeat)
                text.clear();
            else if (text.isEmpty() && instrument &&
                     (!repeats ||
                      column.m_strName.compare(m_table.CurveColumnName(), Qt::CaseInsensitive) == 0))
                text = InvalidText();
            m_table.View().SetCellText(row, pos, text);
            if (!equationSent && valid && m_table.EventFlag()) {
                equationSent = true;
                emit m_table.EquationData(row, column.m_strName, value, sampleId);
            }
        } else {
            m_table.View().SetCellText(row, pos, text);
        }
    }
    MakeCellsEditable(sampleId, row);
    reapplyRestoredBlank(sampleId, row, type);
}

void CUnknownSampleRows::reapplyRestoredBlank(const QString& sampleId, short row, short type)
{
    // A blank's rows are corrected again once the blank's own rows are back: at once, or, when a
    // spread row follows a blank's average, when that row is back too.
    short blankRow = -1;
    // This is a copy because a spread row hands over to its average below: the blank to restore is
    // then not the sample that was passed in.
    QString blank = sampleId;
    const bool spreadRows = m_table.StatisticsRowSetting() != statsNone && m_table.RepetitionCount() > 1;
    // Only a blank's average ever waits. Spread rows imply more than one repetition, so a plain
    // blank passes this test with or without them.
    if ((type == sampleBlank || type == kBlankAverageType) &&
        (!spreadRows || (type == sampleBlank && m_table.RepetitionCount() > 1)))
        blankRow = row;
    else if (isSpreadType(type) && row > 1 && GetSampleIDType(short(row - 1)) == kBlankAverageType) {
        // If the spread row came back in row 7, the blank's average is in row 6, and the
        // correction starts from there.
        blankRow = short(row - 1);
        blank = m_table.View().SampleIdAtRow(blankRow);
    }
    if (blankRow < 1 || m_table.Model().IsSampleIdExcludeBitOn(blank) != 0)
        return;
    // The order matters: the blank is restored, then applied to the rows after it, and only then
    // are the equations worked out from the corrected readings.
    m_table.Blanks().BlankManager().RestoreBlank(&blank);
    m_table.Blanks().ApplyBlankToFollowingRows(blankRow, FALSE, FALSE);
    m_table.Equations().Recalculate();
}

} // namespace UnknownGrid
