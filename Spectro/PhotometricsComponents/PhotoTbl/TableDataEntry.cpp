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

// Takes values from the host into the table and raises the marks that follow from a change. A
// single value is resolved to a row and a column, turned into display text and written to the
// grid; after that it drives the sample's type, the equation columns and, for standards with
// repeats, the curve event. A factor is instead spread over the undeleted sample rows. Both entry
// points answer 0 for success and 1 for failure. The entry state carries the event flag and the
// pending recalculation that steer these steps.
void CPhotoTblCtrl::SetTableModified(BOOL modified)
{
    SetModifiedFlag(modified != FALSE);
    emit ModifiedTable(modified != FALSE);
}

void CPhotoTblCtrl::SetHaveMeasurement(BOOL on)
{
    // The old state is read before it is overwritten, because the signal goes out on the change
    // from off to on alone. Setting TRUE twice emits once; clearing emits nothing.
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

LONG CTableAutomation::AddData(const QString& columnName, const QString& sampleId, const VARIANT& data)
{
    // Row positions count from 1, so a result below 1 means the sample has no row and nothing has
    // been touched yet.
    const short row = m_table.Model().GetRowPosBySampleIdName(sampleId);
    if (row < 1)
        return 1;
    CColumnNode* column = m_table.Model().FindColumnByName(columnName, FALSE);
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
            text = FormatNumber(value, m_table.EntryState().GetDigitFormat());
        }
        hasText = true;
        // A typed concentration recalculates the row without telling the curve.
        if (isConc && m_table.GetTableKind() == tableUnknown)
            m_table.EntryState().SetEventFlagByte(0);
        break;
    case VT_BSTR:
        text = QStringFromBSTR(data.bstrVal);
        if (text.isEmpty()) {
            failed = true;
            break;
        }
        // A type may arrive as a number or as its word. A string that parses as a short with a
        // known type text is replaced by that text; otherwise it is stored as received.
        if (column && column->m_nColumnType == colType) {
            bool number = false;
            const short type = short(text.toShort(&number));
            if (number && !m_table.Words().GetSampleTypeText(type).isEmpty())
                text = m_table.Words().GetSampleTypeText(type);
        }
        hasText = true;
        break;
    default:
        break;
    }
    if (hasText) {
        if (!column) {
            failed = true;
        } else if (tablePos > 0 && m_table.Grid()) {
            // A string keeps the invalid marker as its number, since only the VT_R8 case fills
            // value; numeric-looking text is not parsed here.
            m_table.Grid()->SetValueToGridUpdateCol(ROWCOL(row), ROWCOL(tablePos), text, value);
            m_table.SetTableModified(TRUE);
            m_table.SaveState().SetDirtyFlag(TRUE);
            m_table.EntryState().SetTableEmptyFlag(FALSE);
            m_table.Grid()->Redraw();
            written = true;
        }
    }
    if (!failed) {
        if (m_table.GetTableKind() == tableStandards) {
            const short typePos = m_table.Model().GetTypeColumnTblPos();
            const QString typeText = m_table.Grid() && typePos > 0
                                         ? m_table.Grid()->GetValueRowCol(ROWCOL(row), ROWCOL(typePos))
                                         : QString();
            // The type cell decides what the model records for the sample: the average word in
            // whatever case gives sampleAverage, while other text, or no type column, gives type
            // 1.
            const bool average = typeText.compare(tableString(IDS_TYPE_AVERAGE), Qt::CaseInsensitive) == 0;
            m_table.Model().SetSampleType(sampleId, short(average ? sampleAverage : 1));
        }
        const bool withStatistics =
            m_table.GetTableKind() == tableUnknown && m_table.Placement().HasStatisticsColumns();
        // While a load's recalculation is pending the derived table recalculates afterwards.
        if (written && !(withStatistics && m_table.EntryState().IsRecalculationPending())) {
            // The widest recalculation is chosen first. When other rows depend on this sample the
            // whole table is recomputed, since one row would leave their statistics stale;
            // otherwise one row is enough without repeats, and with two or more repeats the
            // averaging pass runs.
            if (withStatistics && m_table.SampleRows().HasDependentRows(sampleId))
                m_table.Equations().Recalculate();
            else if (m_table.RepeatState().GetRepetitionCount() < 2)
                m_table.Equations().CalculateRowEquationCols(row, TRUE);
            else
                m_table.Equations().CalculateAllAvgEquationCols(row, TRUE);
        }
        m_table.EntryState().SetEventFlagByte(1);
        if (m_table.GetTableKind() == tableStandards && m_table.RepeatState().GetRepetitionCount() > 1) {
            // The curve point waits for a complete row and is read back from the grid, so it must
            // follow the recalculation above.
            if (m_table.Equations().IsRowComplete(row)) {
                const short curvePos =
                    m_table.Model().GetColumnTblPos(m_table.EntryState().GetCurveColumnName());
                const QString curveText = m_table.Grid() && curvePos > 0
                                              ? m_table.Grid()->GetValueRowCol(ROWCOL(row), ROWCOL(curvePos))
                                              : QString();
                m_table.Equations().FireCalCurveData(sampleId, m_table.EntryState().GetCurveColumnName(),
                                                     curveText);
                m_table.RowSequence().FindNextRowToRead(TRUE);
            }
        } else if (m_table.GetTableKind() == tableUnknown) {
            m_table.EntryState().SetEditInProgress(FALSE);
        }
    }
    // Runs even when the value was refused, so a bad value cannot leave the pending recalculation
    // unfinished.
    if (m_table.EntryState().IsRecalculationPending())
        m_table.Equations().EndPendingRecalculation(row);
    return failed ? 1 : 0;
}

LONG CTableAutomation::AddFactorData(const QString& columnName, double factor)
{
    auto* column = dynamic_cast<CFactorColNode*>(m_table.Model().FindColumnByName(columnName, FALSE));
    if (!column || column->m_nColumnType != colFactor)
        return 1;
    // Set before the loop, so the column keeps the new factor even when there are no sample rows
    // to fill.
    column->m_dInitialFactor = factor;
    {
        // The lock covers just this block and is released before the modified signal and the
        // redraw below.
        CPhotoTblCtrl::ChangeLock lock(m_table);
        m_table.Model().ForEachUndeletedSampleRow([&](const QString& id, short row) {
            // A cell whose read status is set holds its own factor and is left alone.
            if (column->GetCellReadStatus(id))
                return;
            const short type = m_table.SampleRows().GetSampleIDType(row);
            const bool statistics = type == sampleStdDev || type == sampleStdErr || type == sampleStatMean ||
                                    type == sampleStatStdDev;
            const QString text =
                statistics ? QString() : FormatNumber(factor, m_table.EntryState().GetDigitFormat());
            m_table.SampleRows().MakeCellsEditable(id, row);
            m_table.UserEntry().GetUserEdit(row, column->m_nTablePos, text,
                                            statistics ? kInvalidValue : factor);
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
