// Clearing the table's rows (optionally keeping the leading blank) and the history of changed
// calibration settings.
#include "Spectro/PhotometricsComponents/PhotoTbl/ColumnTypes.h"
#include "Spectro/PhotometricsComponents/PhotoTbl/EquationColumn.h"
#include "Spectro/PhotometricsComponents/PhotoTbl/PhotoTblStrings.h"
#include "Spectro/PhotometricsComponents/PhotoTbl/SampleIdColumn.h"
#include "Spectro/PhotometricsComponents/PhotoTbl/TblGrid.h"
#include "Spectro/PhotometricsComponents/PhotoTbl/WavelengthColumn.h"
#include "Spectro/PhotometricsComponents/UnknownGrid/ParameterHistory.h"
#include "Spectro/PhotometricsComponents/UnknownGrid/UnknownGridCtrl.h"

namespace UnknownGrid {

using namespace PhotoTbl;

namespace {

// Columns that only hold what the cleared samples brought with them.
bool holdsSampleDataSets(const CColumnNode& column)
{
    if (const auto* equation = dynamic_cast<const CEquationColNode*>(&column))
        return equation->m_nEquationKind == CEquationColNode::kindDataSet ||
               equation->m_nColumnKind == CEquationColNode::kindDataSet;
    return column.m_nColumnType == colWavelength && column.m_nColumnKind == kExternalDataSetKind;
}

// Data-set calculation and external data-set columns leave the table (and the grid) for good;
// whether any did.
bool removeDataSetColumns(CTblGrid* grid, CTableModel& model)
{
    QStringList names;
    for (const auto& column : model.Columns())
        if (holdsSampleDataSets(*column))
            names << column->m_strName;
    for (const QString& name : names) {
        CColumnNode* column = model.FindColumnByName(name, TRUE);
        if (!column)
            continue;
        if (column->m_nTablePos >= 1 && !column->m_bDeleted && grid) {
            column->m_bDeleteProtected = FALSE;
            grid->DeleteTblCol(TevGrid::ROWCOL(column->m_nTablePos));
        }
        auto& columns = model.Columns();
        std::erase_if(columns, [column](const auto& node) { return node.get() == column; });
    }
    return !names.isEmpty();
}

} // namespace

void CUnknownGridCtrl::ClearAllRows(BOOL keepBlank)
{
    if (!Model().FindColumnByType(colSampleId) || !Grid())
        return;
    bool held = false;
    {
        ChangeLock lock(*this);
        m_bClearingRows = 1;
        QStringList names;
        Model().GetSampleIdNames(names);
        // Only a blank in row 1 survives, and only one.
        const QString kept =
            keepBlank && SampleRows().GetSampleIDType(1) == sampleBlank ? View().SampleIdAtRow(1) : QString();
        for (const QString& id : names) {
            if (id.isEmpty() || (!kept.isEmpty() && id.compare(kept, Qt::CaseInsensitive) == 0))
                continue;
            if (const short row = Model().GetSampleIDCurrentTblPos(id); row >= 1) {
                // Every row goes, typed repeats too (the table's own deletion only hides those).
                RowOperations().CTableRowOperations::DeleteTblRows(row, TRUE, FALSE, 0);
                held = true;
            }
        }
        // The next sample's repeats count from the first again.
        if (RepetitionCount() > 1)
            for (const auto& column : Columns())
                if (auto* w = dynamic_cast<CWavelengthColNode*>(column.get()))
                    w->m_nRepeatsReceived = 0;
        if (removeDataSetColumns(Grid(), Model()))
            Placement().SyncColumnTblPositions(FALSE);
        RowOperations().ClearTableSettings(!keepBlank);
        if (keepBlank) {
            SetHaveMeasurement(!kept.isEmpty());
            View().SetColumnsHidden(FALSE);
        }
        RowSequence().FindNextRowToRead(TRUE);
        if (keepBlank)
            if (CSampleIDColNode* ids = sampleIdColumn())
                ids->SetDefaultCurrentSample();
        if (held)
            History().AddHistoryText(historyClearedAll, tableString(IDS_ROW_DATA));
        Grid()->SetCurrentCell(1, 1);
        m_bClearingRows = 0;
    }
    Grid()->Redraw();
    emit RecalibratedTable();
}

void CUnknownRowOperations::ClearTableSettings(BOOL full)
{
    CTableRowOperations::ClearTableSettings(full);
    if (full)
        emit m_table.BoundPropertyChanged(DISPID_UNK_UPDATEUNKPAGE);
}

} // namespace UnknownGrid
