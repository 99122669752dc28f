// What the table tells its host about the calibration curve: the points (CalCurveData) with
// their weights, and samples leaving or rejoining the curve (ExcludeSampleID).
#include "Spectro/PhotometricsComponents/PhotoTbl/EquationColumn.h"
#include "Spectro/PhotometricsComponents/PhotoTbl/PhotoTblCtrl.h"
#include "Spectro/PhotometricsComponents/PhotoTbl/TblGrid.h"
#include "Spectro/PhotometricsComponents/PhotoTbl/WavelengthColumn.h"

#include <new>

namespace PhotoTbl {

using TevGrid::ROWCOL;

namespace {

// The kind of a factor column that weights the curve's points.
constexpr short kWeightingFactorKind = 19;

} // namespace

// Takes the weight from the sample's cell in the factor column, provided that column is of the
// weighting kind; a factor column of another kind gives 1.0. If the sample has no row, the weight
// stays kInvalidValue, which tells the receiver that it is unknown rather than 1.
double CTableEquations::CurveWeight(const QString& sampleId) const
{
    CColumnNode* factor = m_table.Model().FindColumnByType(colFactor);
    // Without a factor column a standards table has no known weight, while in other tables every
    // point counts as 1.0.
    if (!factor)
        return m_table.GetTableKind() == tableStandards ? kInvalidValue : 1.0;
    if (factor->m_nColumnKind != kWeightingFactorKind)
        return 1.0;
    double value = kInvalidValue;
    const short row = m_table.Model().GetRowPosBySampleIdName(sampleId);
    if (row >= 1)
        factor->GetValue(row, value);
    return value;
}

// Sends one curve point unless the sample's row is a blank or the event flag is off. An allocation
// failure is reported here and does not reach the caller.
void CTableEquations::SendCalCurveDataEvent(const QString& sampleId, const QString& column, double value)
{
    try {
        const double weight = CurveWeight(sampleId);
        const short row = m_table.Model().GetRowPosBySampleIdName(sampleId);
        if (!IsBlankRow(row) && m_table.EntryState().GetEventFlag())
            emit m_table.CalCurveData(m_table.Model().GetSampleIDCurrentTblPos(sampleId), column, value,
                                      weight);
    } catch (const std::bad_alloc&) {
        ReportTableFailure(QStringLiteral("Table: SendCalCurveDataEvent()."));
    }
}

// The counterpart of SendCalCurveDataEvent for a value still in text form. It does not test for a
// blank row, so a caller that must keep blanks off the curve has to check first.
void CTableEquations::FireCalCurveData(const QString& sampleId, const QString& column,
                                       const QString& valueText)
{
    const double weight = CurveWeight(sampleId);
    if (!m_table.EntryState().GetEventFlag())
        return;
    double value = kInvalidValue;
    ParseNumber(valueText, value);
    emit m_table.CalCurveData(m_table.Model().GetSampleIDCurrentTblPos(sampleId), column, value, weight);
}

// Looks up the sample's value in the curve column and sends it with the new exclusion state. A
// wavelength column is asked through GetData, an equation column through its cell; a curve column
// of another type sends nothing, nor does a sample without a value.
void CTableEquations::SendExcludedSampleIDToClient(const QString& sampleId, BOOL excluded)
{
    try {
        CColumnNode* curve =
            m_table.Model().FindColumnByName(m_table.EntryState().GetCurveColumnName(), FALSE);
        if (!curve)
            return;
        double value = kInvalidValue;
        if (auto* w = dynamic_cast<CWavelengthColNode*>(curve)) {
            // Preset to kInvalidValue, so that if GetData stores nothing the test further down
            // stops the event.
            VARIANT v{};
            v.vt = VT_R8;
            v.dblVal = kInvalidValue;
            w->GetData(sampleId, &v, 0);
            value = v.dblVal;
        } else if (curve->m_nColumnType == colEquation) {
            const short row = m_table.Model().GetRowPosBySampleIdName(sampleId);
            if (row >= 1)
                curve->GetValue(row, value);
        } else {
            return;
        }
        if (value == kInvalidValue || !m_table.EntryState().GetEventFlag())
            return;
        // While blanks are active the current blank is not reported as leaving or rejoining the
        // curve; names are compared without regard to case.
        if (IsBlankActive() &&
            sampleId.compare(m_table.Blanks().BlankManager().GetCurrentBlank(), Qt::CaseInsensitive) == 0)
            return;
        emit m_table.ExcludeSampleID(sampleId, value, excluded != FALSE);
    } catch (const std::bad_alloc&) {
        ReportTableFailure(QStringLiteral("Table: SendExcludedSampleIDToClient()."));
    }
}

// Tells whether the cell shows something usable. An empty cell fails; the invalid marker passes
// only with acceptMarker.
BOOL CTableEquations::HasValidCell(const QString& columnName, short row, BOOL acceptMarker)
{
    // A row beyond the grid (or none) is not checked.
    if (!m_table.Grid() || row < 1 || ROWCOL(row) > m_table.Grid()->GetRowCount())
        return TRUE;
    const CColumnNode& column = m_table.checkedColumn(m_table.Model().FindColumnByName(columnName, FALSE));
    const QString text = m_table.Grid()->GetValueRowCol(ROWCOL(row), ROWCOL(column.m_nTablePos));
    return !text.isEmpty() && (acceptMarker || text != InvalidText());
}

// Carries a new value through the rest of its row: first the curve point, if the value's column is
// the curve column, then each undeleted equation column. An equation that is itself the curve
// column sends a curve point with its computed result. The table is marked modified only when one
// of these steps went through.
void CTableEquations::ComputeForRow(const QString& sampleName, const QString& columnName, short row,
                                    double value)
{
    const auto changed = [this] {
        m_table.MarkModified();
        m_table.EntryState().SetHasRowData(TRUE);
    };
    // The sample's row looked up by name, used only for the blank test; the equations work on the
    // row passed in.
    const short blankRow = m_table.Model().GetRowPosBySampleIdName(sampleName);
    if (!m_table.EntryState().GetCurveColumnName().isEmpty() &&
        columnName.compare(m_table.EntryState().GetCurveColumnName(), Qt::CaseInsensitive) == 0) {
        if (!IsBlankRow(blankRow))
            SendCalCurveDataEvent(sampleName, columnName, value);
        changed();
    }
    const BOOL acceptMarker = m_table.EntryState().GetDataAcquireMode() != 0;
    // An equation that uses another equation's result reads what stands in that column at this
    // moment, so the order of the columns in the model matters.
    for (const auto& c : m_table.Model().Columns()) {
        if (c->m_bDeleted || c->m_nColumnType != colEquation)
            continue;
        auto& equation = static_cast<CEquationColNode&>(*c);
        double computed = kInvalidValue;
        // The evaluation has to come first, because it writes the cell text that HasValidCell then
        // reads. A result of -1 means the row is not evaluated at all.
        if (DoCustomEquation(equation, row, computed, TRUE) == -1 ||
            !HasValidCell(equation.m_strName, row, acceptMarker))
            continue;
        if (m_table.EntryState().GetEventFlag())
            emit m_table.EquationData(m_table.Model().GetSampleIDCurrentTblPos(sampleName),
                                      equation.m_strName, computed, sampleName);
        if (equation.m_strName.compare(m_table.EntryState().GetCurveColumnName(), Qt::CaseInsensitive) == 0)
            SendCalCurveDataEvent(sampleName, equation.m_strName, computed);
        changed();
    }
}

} // namespace PhotoTbl
