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
    return type == sampleNone || type == sampleRepeat || type == sampleBlank || isSpreadType(type) ||
           type == kBlankAverageType || type == sampleBlankRepeat;
}

} // namespace

void CStandardGridCtrl::UnDeleteRowWithRepeats(short row, const QString& sampleId)
{
    if (!Grid() || View().SampleIdAtRow(row).compare(sampleId, Qt::CaseInsensitive) == 0)
        return;
    const CWaitCursor wait;
    const short type = Model().GetDeletedSampleIDType(sampleId);
    if (RepeatState().m_nRepetitionCount < 2) {
        Undo().UnDeleteRowToTable(sampleId, row, -1);
        if (type == sampleBlank)
            emit UnDeletedBlank(sampleId, row);
    } else {
        ChangeLock lock(*this);
        // Rows that stayed (a statistics row, say) are not put in twice.
        const QString base = CTableRepeatState::BaseSampleName(sampleId);
        const bool average = type == sampleAverage || type == kBlankAverageType;
        const bool withRepeats = average && View().GetSampleDeleteStatus(base);
        short last = row;
        if (withRepeats)
            TitledRows().RestoreRepeatRows(base, row, type);
        Undo().UnDeleteRowToTable(sampleId, row, type);
        if (withRepeats && TitledRows().RestoreStatisticsRow(base, row))
            last = short(row + 1);
        if (type == kBlankAverageType)
            emit UnDeletedBlank(sampleId, last);
    }
    Presentation().NotifyPagesChanged();
    Recalculate();
    Grid()->Redraw();
}

void CStandardGridCtrl::ShowRestoredSampleRow(const QString& sampleId, short row)
{
    if (!Grid() || row < 1)
        return;
    Model().MoveSampleCells(sampleId, row);
    RefreshSampleRow(sampleId);
}

void CStandardGridCtrl::RefreshSampleRow(const QString& sampleId)
{
    if (sampleId.isEmpty() || !Grid())
        return;
    const short row = Model().GetRowPosBySampleIdName(sampleId);
    if (row < 1)
        return;
    const short type = Automation().GetSampleType(sampleId);
    const bool instrument = EntryState().m_nDataAcquireMode == 1;
    for (const auto& node : Columns()) {
        CColumnNode& column = *node;
        const short pos = column.m_nTablePos;
        if (column.m_bDeleted || pos < 1 || !column.HasActiveCell(sampleId))
            continue;
        if (column.m_nColumnType == colSampleId) {
            View().SetCellText(row, pos, sampleId);
            continue;
        }
        QString text = Blanks().ShownCellText(column, sampleId, row);
        if (column.m_nColumnType == colExclude) {
            View().SetExcludeCell(row, pos, Model().IsSampleIdExcludeBitOn(sampleId) != 0 ? 1 : 0);
            continue;
        }
        if (column.m_nColumnType == colWavelength && type != sampleNone) {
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
        if (column.m_strName.compare(EntryState().GetCurveColumnName(), Qt::CaseInsensitive) == 0 &&
            !isBlankType(type) && ParseNumber(text, value) && isValidValue(value))
            ComputeForCurve(sampleId, column.m_strName, row, value);
    }
    MakeCellsEditable(sampleId, row);
    m_blankCorrections.ReapplyRestored(sampleId, row, isBlankType(type), isSpreadType(type));
    Grid()->Redraw();
}

} // namespace StandardGrid
