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

bool isSpreadType(short type)
{
    return type == sampleStdDev || type == sampleStdErr;
}

// Rows that carry no concentration or result of their own: blanks, spreads, statistics, blank
// repeats and averages, and empty rows.
bool carriesNoResult(short type)
{
    return type == sampleNone || (type >= sampleBlank && type <= sampleStdErr) ||
           (type >= sampleStatMean && type <= sampleBlankRepeat);
}

bool isEquationLikeKind(short kind)
{
    return (kind >= 9 && kind <= 12) || kind == 14 || kind == 15;
}

bool readingsOfColumnReported(const CTableModel& model, const QString& curve, const CColumnNode& column)
{
    // Readings reach the host from the curve's kind of column, or from any with raw data.
    if (curve.isEmpty() || model.Calibration().m_nCalibrationType == CTableCalibrationData::kRawDataType)
        return true;
    const CColumnNode* curveColumn = model.FindColumnByName(curve, FALSE);
    return !curveColumn || curveColumn->m_nColumnType == column.m_nColumnType;
}

} // namespace

void CUnknownGridCtrl::UnDeleteRowWithRepeats(short row, const QString& sampleId)
{
    if (!Grid() || View().SampleIdAtRow(row).compare(sampleId, Qt::CaseInsensitive) == 0)
        return;
    CWaitCursor wait;
    const short type = Model().GetDeletedSampleIDType(sampleId);
    short lastType = type;
    if (RepeatState().m_nRepetitionCount < 2) {
        if (IsStatisticsRowType(type))
            EntryState().SetEventFlag(FALSE);
        Undo().UnDeleteRowToTable(sampleId, row, sampleNone);
    } else {
        ChangeLock lock(*this);
        if (type == sampleAverage || type == kBlankAverageType) {
            // Only rows that are really gone come back (a statistics row may have stayed).
            const QString base = CTableRepeatState::BaseSampleName(sampleId);
            TitledRows().RestoreRepeatRows(base, row, type);
            Undo().UnDeleteRowToTable(sampleId, row, type);
            TitledRows().RestoreStatisticsRow(base, row);
        } else {
            if (isSpreadType(type) || IsStatisticsRowType(type))
                EntryState().SetEventFlag(FALSE);
            Undo().UnDeleteRowToTable(sampleId, row, type);
        }
    }
    Grid()->Redraw();
    Recalculate();
    EntryState().SetEventFlag(TRUE);
    if (IsStatisticsRowType(lastType))
        for (const auto& column : Columns()) {
            const auto* equation = dynamic_cast<const CEquationColNode*>(column.get());
            if (equation && !equation->m_bDeleted &&
                (equation->m_strMeanRowName.compare(sampleId, Qt::CaseInsensitive) == 0 ||
                 equation->m_strSDRowName.compare(sampleId, Qt::CaseInsensitive) == 0)) {
                emit UnDeletedStatsColumn(equation->m_strName);
                break;
            }
        }
}

void CUnknownGridCtrl::ShowRestoredSampleRow(const QString& sampleId, short row)
{
    if (!Grid() || row < 1)
        return;
    Model().MoveSampleCells(sampleId, row);
    const short type = Automation().GetSampleType(sampleId);
    const bool instrument = EntryState().m_nDataAcquireMode == 1;
    const bool repeats = RepeatState().m_nRepetitionCount > 1;
    const bool statisticsOrEmpty = type == sampleNone || IsStatisticsRowType(type);
    bool readingSent = false, equationSent = false;
    for (const auto& node : Columns()) {
        CColumnNode& column = *node;
        const short pos = column.m_nTablePos;
        if (column.m_bDeleted || pos < 1)
            continue;
        if (column.m_nColumnType == colSampleId) {
            View().SetCellText(row, pos, sampleId);
            continue;
        }
        QString text = Blanks().ShownCellText(column, sampleId, row);
        if (column.m_nColumnType == colType && text.isEmpty())
            text = Words().GetSampleTypeText(type);
        double value = kInvalidValue;
        const bool valid = ParseNumber(text, value) && isValidValue(value);
        const short kind = column.m_nColumnKind != -1 ? column.m_nColumnKind : column.m_nColumnType;
        if (column.m_nColumnType == colExclude) {
            View().SetExcludeCell(row, pos, Model().IsSampleIdExcludeBitOn(sampleId) != 0 ? 1 : 0);
        } else if (column.m_nColumnType == colConcentration) {
            if (carriesNoResult(type) || (repeats && type == sampleRepeat))
                text.clear();
            else if (text.isEmpty() && instrument)
                text = InvalidText();
            View().SetCellText(row, pos, text);
        } else if (column.m_nColumnType == colWavelength) {
            if (statisticsOrEmpty)
                continue;
            if (text.isEmpty() && instrument && kind != kExternalDataSetKind)
                text = InvalidText();
            View().SetCellText(row, pos, text);
            SetHaveMeasurement(TRUE);
            if (!readingSent && valid &&
                readingsOfColumnReported(Model(), EntryState().GetCurveColumnName(), column) &&
                EntryState().GetEventFlag()) {
                readingSent = true;
                emit AddedInstrumentData(row, column.m_strName, value);
            }
        } else if (column.m_nColumnType == colFactor) {
            if (statisticsOrEmpty || isSpreadType(type))
                text.clear();
            View().SetCellText(row, pos, text);
        } else if (kind == CEquationColNode::kindStatistics) {
            continue; // the statistics columns refresh their inputs themselves
        } else if (column.m_nColumnType == colEquation || isEquationLikeKind(kind)) {
            if (carriesNoResult(type))
                continue;
            const auto* equation = dynamic_cast<const CEquationColNode*>(&column);
            if (equation && equation->m_nEquationKind == CEquationColNode::kindDataSet &&
                size_t(row) > equation->m_storedValues.size())
                continue;
            if (repeats && type == sampleRepeat)
                text.clear();
            else if (text.isEmpty() && instrument &&
                     (!repeats ||
                      column.m_strName.compare(EntryState().GetCurveColumnName(), Qt::CaseInsensitive) == 0))
                text = InvalidText();
            View().SetCellText(row, pos, text);
            if (!equationSent && valid && EntryState().GetEventFlag()) {
                equationSent = true;
                emit EquationData(row, column.m_strName, value, sampleId);
            }
        } else {
            View().SetCellText(row, pos, text);
        }
    }
    MakeCellsEditable(sampleId, row);
    reapplyRestoredBlank(sampleId, row, type);
}

void CUnknownGridCtrl::reapplyRestoredBlank(const QString& sampleId, short row, short type)
{
    // A blank's rows are corrected again once the blank's own rows are back: at once, or, when a
    // spread row follows a blank's average, when that row is back too.
    short blankRow = -1;
    QString blank = sampleId;
    const bool spreadRows =
        RepeatState().GetStatisticsRowSetting() != statsNone && RepeatState().m_nRepetitionCount > 1;
    if ((type == sampleBlank || type == kBlankAverageType) &&
        (!spreadRows || (type == sampleBlank && RepeatState().m_nRepetitionCount > 1)))
        blankRow = row;
    else if (isSpreadType(type) && row > 1 &&
             SampleRows().GetSampleIDType(short(row - 1)) == kBlankAverageType) {
        blankRow = short(row - 1);
        blank = View().SampleIdAtRow(blankRow);
    }
    if (blankRow < 1 || Model().IsSampleIdExcludeBitOn(blank) != 0)
        return;
    Blanks().BlankManager().RestoreBlank(&blank);
    ApplyBlankToFollowingRows(blankRow, FALSE, FALSE);
    Recalculate();
}

} // namespace UnknownGrid
