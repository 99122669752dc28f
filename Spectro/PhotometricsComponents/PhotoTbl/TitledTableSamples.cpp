// Sample rows and readings the titled tables share: the sample-ID column's settings, where a sample stands,
// the first checks of a typed ID, a new sample row, a reading under repeats with its average row, and the
// sample IDs closed while the instrument reads.
#include "Spectro/PhotometricsComponents/PhotoTbl/CellPositions.h"
#include "Spectro/PhotometricsComponents/PhotoTbl/ColumnTypes.h"
#include "Spectro/PhotometricsComponents/PhotoTbl/PhotoTblStrings.h"
#include "Spectro/PhotometricsComponents/PhotoTbl/RepeatStatistics.h"
#include "Spectro/PhotometricsComponents/PhotoTbl/SampleIdColumn.h"
#include "Spectro/PhotometricsComponents/PhotoTbl/TblGrid.h"
#include "Spectro/PhotometricsComponents/PhotoTbl/TitledTableCtrl.h"

#include <new>

namespace PhotoTbl {

using TevGrid::ROWCOL;

CSampleIDColNode& CTitledTableCtrl::requiredSampleIds() const
{
    CSampleIDColNode* ids = sampleIdColumn();
    if (!ids)
        throw std::bad_alloc();
    return *ids;
}

BOOL CTitledTableCtrl::GetAutoFillSelected()
{
    return withSampleIds("GetAutoFillSelected", FALSE,
                         [&](CSampleIDColNode& ids) -> BOOL { return ids.m_bAutoFill; });
}

SHORT CTitledTableCtrl::GetStepValue()
{
    return withSampleIds("GetStepValue", 0,
                         [&](CSampleIDColNode& ids) -> SHORT { return SHORT(ids.m_nStepValue); });
}

SHORT CTitledTableCtrl::GetRepeatCount()
{
    return withSampleIds("GetRepeatCount", 0,
                         [&](CSampleIDColNode& ids) -> SHORT { return SHORT(ids.m_nRepeatCount); });
}

void CTitledTableCtrl::ClearTable()
{
    // Emptied before its first showing, the table makes its window first (once): it then has its
    // grid to empty, and the showing does not set it up again.
    OnCreate();
    {
        const ChangeLock lock(*this);
        EmptyGrid();
        Storage().SetTableCoupled(FALSE);
        EntryState().m_nGridRows = 1;
        RepeatState().m_nCurrentEntryRow = 0;
        EntryState().m_bHaveMeasurement = FALSE;
        DeleteAllColumns();
        CreateGrid(FALSE);
        ResetTable();
        Model().Calibration() = CTableCalibrationData();
        Storage().SetCalibrationDataFlag(FALSE);
        // The curve's column went with the columns: new settings are taken as the first ones.
        EntryState().SetCurveColumnName(QString());
    }
    emit BoundPropertyChanged(SettingsPageProperty());
    if (Grid())
        Grid()->Redraw();
}

bool CTitledTableCtrl::FindShownCell(const QString& sampleId, const QString& name, CColumnNode*& column,
                                     short& row) const
{
    if (sampleId.isEmpty() || name.isEmpty())
        return false;
    column = FindColumnByName(name, FALSE);
    if (!column || !column->m_bShown)
        return false;
    row = GetRowPosBySampleIdName(sampleId);
    return row >= 1 && Grid() && !Grid()->IsRowHidden(ROWCOL(row));
}

void CTitledTableCtrl::EmptyGrid()
{
    if (!Grid())
        return;
    if (Grid()->GetRowCount() > 0)
        Grid()->CGXGridCore::RemoveRows(1, Grid()->GetRowCount());
    if (Grid()->GetColCount() > 0)
        Grid()->CGXGridCore::RemoveCols(1, Grid()->GetColCount());
}

std::vector<ROWCOL> CTitledTableCtrl::RowsToDelete(short row, BOOL useRow) const
{
    std::vector<ROWCOL> rows;
    if (useRow)
        rows.push_back(ROWCOL(row));
    else if (Grid())
        for (ROWCOL r : Grid()->GetSelectedRows())
            if (r >= 1)
                rows.push_back(r);
    return rows;
}

void CTitledTableCtrl::UnDeleteLeftOut(const QStringList& ids)
{
    CColumnNode* idColumn = FindColumnByType(colSampleId);
    if (!idColumn)
        return;
    for (const QString& id : ids)
        if (!idColumn->FindCell(id) && idColumn->FindDeletedCell(id))
            UnDeleteSample(id);
}

bool CTitledTableCtrl::RestoreDeletedRow(const QString& sampleId, short row, short type)
{
    if (!GetSampleDeleteStatus(sampleId))
        return false;
    Undo().UnDeleteRowToTable(sampleId, row, type);
    return true;
}

void CTitledTableCtrl::RestoreRepeatRows(const QString& base, short averageRow, short averageType)
{
    const short repeatType = averageType == sampleAverage ? sampleRepeat : sampleBlankRepeat;
    const short first = short(averageRow - RepeatState().m_nRepetitionCount);
    RestoreDeletedRow(base, first, repeatType);
    for (short n = 2; n <= RepeatState().m_nRepetitionCount; ++n)
        RestoreDeletedRow(base + tableString(IDS_REPEAT_SEPARATOR) + QString::number(n), short(first + n - 1),
                          repeatType);
}

bool CTitledTableCtrl::RestoreStatisticsRow(const QString& base, short averageRow)
{
    if (RepeatState().GetStatisticsRowSetting() == statsNone)
        return false;
    const bool sd = RepeatState().GetStatisticsRowSetting() == statsStdDev;
    return RestoreDeletedRow(StatisticsName(base, sd), short(averageRow + 1),
                             sd ? sampleStdDev : sampleStdErr);
}

void CTitledTableCtrl::RestoreAfterWrite(const QStringList& ids, const CCellPositions& positions,
                                         bool prepared, short entryRows)
{
    UnDeleteLeftOut(ids);
    positions.Restore();
    SaveState().ClearDuplicateList();
    if (prepared)
        Storage().RestoreSaveState();
    if (Grid())
        Grid()->SetEntryRowCount(entryRows);
}

Platform::Com::Variant CTitledTableCtrl::GetDataInAscii(const QString& sampleId, const QString& name)
{
    Platform::Com::Variant out;
    CColumnNode* c = nullptr;
    short row = 0;
    if (!FindShownCell(sampleId, name, c, row))
        return out;
    out.vt = VARTYPE(c->m_nValueType);
    PassBlankIdsForRead(*c);
    if (!c->GetData(sampleId, &out, 1))
        VariantClear(&out);
    return out;
}

void CTitledTableCtrl::PassBlankIdsForRead(CColumnNode& column)
{
    if (column.m_nColumnType != colWavelength || !IsDoingBlanks())
        return;
    QStringList blanks;
    Blanks().GetBlankSampleIds(blanks);
    column.SetBlankSampleIDs(blanks);
}

short CTitledTableCtrl::RowOfSample(const QString& name) const
{
    if (const short row = GetRowPosBySampleIdName(name); row >= 1)
        return row;
    if (!Grid())
        return -1;
    for (ROWCOL r = 1; r <= Grid()->GetRowCount(); ++r)
        if (SampleIdAtRow(int(r)).compare(name, Qt::CaseInsensitive) == 0)
            return short(r);
    return -1;
}

QString CTitledTableCtrl::StemShownAt(short row) const
{
    const QString shown = SampleIdAtRow(row);
    return RepeatState().m_nRepetitionCount > 1 ? CTableRepeatState::BaseSampleName(shown) : shown;
}

bool CTitledTableCtrl::IsIdShownElsewhere(const QString& id, short row) const
{
    if (!Grid() || id.isEmpty())
        return false;
    for (ROWCOL r = 1; r <= Grid()->GetRowCount(); ++r)
        if (short(r) != row && SampleIdAtRow(int(r)).compare(id, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

UINT CTitledTableCtrl::TypedSampleIdMessage(const QString& text, const SampleIdMessages& messages,
                                            bool haveMethod, UINT noMethod) const
{
    const bool autoFill = IsAutoFillSelected();
    if (const UINT message = SampleIdMessage(messages, CheckSampleIdText(text, autoFill), autoFill, text))
        return message;
    return haveMethod ? 0 : noMethod;
}

std::optional<QString> CTitledTableCtrl::RenameRowSample(short row, const QString& old, const QString& text)
{
    const QString name = IsAutoFillSelected() ? AutoFillForm(text) : text;
    if (IsIdShownElsewhere(name, row)) {
        // The row keeps its sample: its ID goes back into the cell.
        Grid()->SetCellText(ROWCOL(row), 1, old);
        return std::nullopt;
    }
    Grid()->SetCellText(ROWCOL(row), 1, name);
    RenameSampleId(name, old);
    return name;
}

void CTitledTableCtrl::PlaceSampleRow(const QString& name, short row, short sampleType, bool editable,
                                      const std::function<void()>& ownCells)
{
    CSampleIDColNode* ids = sampleIdColumn();
    if (!ids || !Grid())
        return;
    while (Grid()->GetRowCount() < ROWCOL(row))
        Grid()->AddEntryRow();
    SampleRows().AddColumnCell(*ids, name, row, name, 0);
    SampleRows().AddRowToColumns(name, row, QString(), kNoValue);
    SetSampleType(name, sampleType);
    SetCellText(row, 1, name);
    if (ownCells)
        ownCells();
    if (editable)
        MakeCellsEditable(name, row);
    if (row >= Grid()->GetEntryRowCount())
        Grid()->AddEntryRow();
    EntryState().m_bHasRowData = TRUE;
}

CTitledTableCtrl::RepeatAverage
CTitledTableCtrl::EnterRepeatReading(const QString& column, const QString& sampleId,
                                     const QString& repeatType, const QString& blankRepeatType,
                                     const std::function<bool(const QString&, const QString&)>& enter)
{
    // A repeat of the current sample goes into the row after its last repeat.
    QString name = sampleId;
    QString type = repeatType;
    if (!RepeatState().m_strCurrentRepeatSample.isEmpty() && !RepeatState().RepeatNames().isEmpty()) {
        const QString last = RepeatState().RepeatNames().last();
        name = RepeatState().m_strCurrentRepeatSample + tableString(IDS_REPEAT_SEPARATOR) +
               QString::number(RepeatState().m_nCurrentRepeat);
        if (RowOfSample(name) < 1) {
            const short row = InsertRowAfter(last);
            if (row < 1)
                return {};
            AddSampleAtRow(name, row);
            UpdateFactorColumnsForRepeats(row);
        }
        if (const short lastRow = RowOfSample(last);
            lastRow >= 1 && GetSampleIDType(lastRow) == sampleBlankRepeat)
            type = blankRepeatType;
    } else {
        RepeatState().SetCurrentStem(CTableRepeatState::BaseSampleName(sampleId));
        RepeatState().SetCurrentRepeat(1);
    }
    if (!enter(name, type))
        return {};
    const short row = RowOfSample(name);
    RepeatState().m_nCurrentEntryRow = row;
    RepeatRows().AddRepeatReading(column, name);
    if (!HasAllWavelengthReadings(row))
        return {};
    if (RepeatState().m_nCurrentRepeat < RepeatState().m_nRepetitionCount) {
        RepeatRows().RecordRepeat(name);
        return {};
    }
    RepeatState().SetAverageDue(TRUE);
    RowOperations().HideOrShowRepeat(name);
    RepeatAverage average;
    average.ofBlanks = GetSampleIDType(row) == sampleBlankRepeat;
    m_bAveragingBlankRepeats = average.ofBlanks;
    average.name = RepeatRows().AddAvgRow(name);
    m_bAveragingBlankRepeats = false;
    return average;
}

bool CTitledTableCtrl::ReportsAverageReading(double) const
{
    return !m_bAveragingBlankRepeats;
}

void CTitledTableCtrl::LockSampleIdsForReading(BOOL on, bool blankOnlyOnStop)
{
    if (!Grid())
        return;
    short row = RepeatState().m_nCurrentEntryRow > 0 ? RepeatState().m_nCurrentEntryRow : short(1);
    if (!on && row > 1)
        ++row;
    SampleRows().LockOutColumnExistingRowData(short(Grid()->GetRowCount()), row, sampleIdColumn(), on);
    if ((!on || !blankOnlyOnStop) && GetSampleIDType(1) == sampleBlank)
        SampleRows().LockOutExistingRowData(1, 1, FALSE, FALSE, FALSE);
}

} // namespace PhotoTbl
