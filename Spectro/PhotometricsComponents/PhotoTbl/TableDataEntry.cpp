// What a host hands in: single values (AddData) and factor values, and the
// marks every change leaves (modified, dirty, have-measurement, the take-over hold).
#include "Spectro/PhotometricsComponents/PhotoTbl/NumberColumns.h"
#include "Spectro/PhotometricsComponents/PhotoTbl/PhotoTblCtrl.h"
#include "Spectro/PhotometricsComponents/PhotoTbl/PhotoTblStrings.h"
#include "Spectro/PhotometricsComponents/PhotoTbl/TblGrid.h"

#include <algorithm>
#include <cmath>

namespace PhotoTbl {

using TevGrid::ROWCOL;

void CPhotoTblCtrl::SetTableModified(BOOL modified)
{
    SetModifiedFlag(modified != FALSE);
    emit ModifiedTable(modified != FALSE);
}

void CPhotoTblCtrl::SetHaveMeasurement(BOOL on)
{
    const BOOL was = EntryState().m_bHaveMeasurement;
    EntryState().m_bHaveMeasurement = on;
    if (on && !was)
        emit HaveMeasurement();
}

void CPhotoTblCtrl::SetTakeOverHold(BOOL on)
{
    EntryState().m_bRowEntrySuspended = on;
    if (Grid())
        Grid()->SetNoAutomaticEntryRows(on);
}

LONG CPhotoTblCtrl::AddData(const QString& columnName, const QString& sampleId, const VARIANT& data)
{
    const short row = Model().GetRowPosBySampleIdName(sampleId);
    if (row < 1)
        return 1;
    CColumnNode* column = Model().FindColumnByName(columnName, FALSE);
    const short tablePos = column ? column->m_nTablePos : short(-1);
    const bool isConc = column && column->m_nColumnType == colConcentration;
    bool failed = false;
    bool written = false;
    QString text;
    double value = kInvalidValue;
    bool hasText = false;
    switch (data.vt) {
    case VT_I2:
        text = QString::number(data.iVal);
        hasText = true;
        break;
    case VT_R8:
        value = data.dblVal;
        // Every value that is not a finite number is stored as the invalid marker.
        if (value == kInvalidValue || !std::isfinite(value)) {
            value = kInvalidValue;
            text = InvalidText();
        } else {
            text = FormatNumber(value, EntryState().GetDigitFormat());
        }
        hasText = true;
        // A typed concentration recalculates the row without telling the curve.
        if (isConc && GetTableKind() == tableUnknown)
            EntryState().SetEventFlagByte(0);
        break;
    case VT_BSTR:
        text = QStringFromBSTR(data.bstrVal);
        if (text.isEmpty()) {
            failed = true;
            break;
        }
        if (column && column->m_nColumnType == colType) {
            bool number = false;
            const short type = short(text.toShort(&number));
            if (number && !GetSampleTypeText(type).isEmpty())
                text = GetSampleTypeText(type);
        }
        hasText = true;
        break;
    default:
        break;
    }
    if (hasText) {
        if (!column) {
            failed = true;
        } else if (tablePos > 0 && Grid()) {
            Grid()->SetValueToGridUpdateCol(ROWCOL(row), ROWCOL(tablePos), text, value);
            SetTableModified(TRUE);
            SaveState().SetDirtyFlag(TRUE);
            EntryState().SetTableEmptyFlag(FALSE);
            Grid()->Redraw();
            written = true;
        }
    }
    if (!failed) {
        if (GetTableKind() == tableStandards) {
            const short typePos = Model().GetTypeColumnTblPos();
            const QString typeText =
                Grid() && typePos > 0 ? Grid()->GetValueRowCol(ROWCOL(row), ROWCOL(typePos)) : QString();
            const bool average = typeText.compare(tableString(IDS_TYPE_AVERAGE), Qt::CaseInsensitive) == 0;
            Model().SetSampleType(sampleId, short(average ? sampleAverage : 1));
        }
        const bool withStatistics = GetTableKind() == tableUnknown && Placement().HasStatisticsColumns();
        // While a load's recalculation is pending the derived table recalculates afterwards.
        if (written && !(withStatistics && EntryState().IsRecalculationPending())) {
            if (withStatistics && HasDependentRows(sampleId))
                Recalculate();
            else if (RepeatState().GetRepetitionCount() < 2)
                CalculateRowEquationCols(row, TRUE);
            else
                Equations().CalculateAllAvgEquationCols(row, TRUE);
        }
        EntryState().SetEventFlagByte(1);
        if (GetTableKind() == tableStandards && RepeatState().GetRepetitionCount() > 1) {
            if (IsRowComplete(row)) {
                const short curvePos = Model().GetColumnTblPos(EntryState().GetCurveColumnName());
                const QString curveText = Grid() && curvePos > 0
                                              ? Grid()->GetValueRowCol(ROWCOL(row), ROWCOL(curvePos))
                                              : QString();
                Equations().FireCalCurveData(sampleId, EntryState().GetCurveColumnName(), curveText);
                RowSequence().FindNextRowToRead(TRUE);
            }
        } else if (GetTableKind() == tableUnknown) {
            EntryState().SetEditInProgress(FALSE);
        }
    }
    if (EntryState().IsRecalculationPending())
        EndPendingRecalculation(row);
    return failed ? 1 : 0;
}

LONG CTableAutomation::AddFactorData(const QString& columnName, double factor)
{
    auto* column = dynamic_cast<CFactorColNode*>(m_table.Model().FindColumnByName(columnName, FALSE));
    if (!column || column->m_nColumnType != colFactor)
        return 1;
    column->m_dInitialFactor = factor;
    {
        CPhotoTblCtrl::ChangeLock lock(m_table);
        m_table.Model().ForEachUndeletedSampleRow([&](const QString& id, short row) {
            if (column->GetCellReadStatus(id))
                return;
            const short type = m_table.SampleRows().GetSampleIDType(row);
            const bool statistics = type == sampleStdDev || type == sampleStdErr || type == sampleStatMean ||
                                    type == sampleStatStdDev;
            const QString text =
                statistics ? QString() : FormatNumber(factor, m_table.EntryState().GetDigitFormat());
            m_table.MakeCellsEditable(id, row);
            m_table.GetUserEdit(row, column->m_nTablePos, text, statistics ? kInvalidValue : factor);
            // The column's factor is no typed one: the next factor the column is given replaces it.
            column->SetCellReadStatus(id, FALSE);
            if (m_table.Grid() && column->m_nTablePos > 0)
                m_table.Grid()->SetCellText(ROWCOL(row), ROWCOL(column->m_nTablePos), text);
        });
    }
    m_table.SetTableModified(TRUE);
    m_table.SaveState().SetDirtyFlag(TRUE);
    if (m_table.Grid())
        m_table.Grid()->Redraw();
    return 0;
}

} // namespace PhotoTbl
