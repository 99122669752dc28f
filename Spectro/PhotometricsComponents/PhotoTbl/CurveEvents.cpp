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

double CPhotoTblCtrl::CurveWeight(const QString& sampleId) const
{
    CColumnNode* factor = FindColumnByType(colFactor);
    if (!factor)
        return GetTableKind() == tableStandards ? kInvalidValue : 1.0;
    if (factor->m_nColumnKind != kWeightingFactorKind)
        return 1.0;
    double value = kInvalidValue;
    const short row = GetRowPosBySampleIdName(sampleId);
    if (row >= 1)
        factor->GetValue(row, value);
    return value;
}

void CPhotoTblCtrl::SendCalCurveDataEvent(const QString& sampleId, const QString& column, double value)
{
    try {
        const double weight = CurveWeight(sampleId);
        const short row = GetRowPosBySampleIdName(sampleId);
        if (!IsBlankRow(row) && m_bEventFlag)
            emit CalCurveData(GetSampleIDCurrentTblPos(sampleId), column, value, weight);
    } catch (const std::bad_alloc&) {
        ReportTableFailure(QStringLiteral("Table: SendCalCurveDataEvent()."));
    }
}

void CPhotoTblCtrl::FireCalCurveData(const QString& sampleId, const QString& column, const QString& valueText)
{
    const double weight = CurveWeight(sampleId);
    if (!m_bEventFlag)
        return;
    double value = kInvalidValue;
    ParseNumber(valueText, value);
    emit CalCurveData(GetSampleIDCurrentTblPos(sampleId), column, value, weight);
}

void CPhotoTblCtrl::SendExcludedSampleIDToClient(const QString& sampleId, BOOL excluded)
{
    try {
        CColumnNode* curve = FindColumnByName(m_strCurveColumnName, FALSE);
        if (!curve)
            return;
        double value = kInvalidValue;
        if (auto* w = dynamic_cast<CWavelengthColNode*>(curve)) {
            VARIANT v{};
            v.vt = VT_R8;
            v.dblVal = kInvalidValue;
            w->GetData(sampleId, &v, 0);
            value = v.dblVal;
        } else if (curve->m_nColumnType == colEquation) {
            const short row = GetRowPosBySampleIdName(sampleId);
            if (row >= 1)
                curve->GetValue(row, value);
        } else {
            return;
        }
        if (value == kInvalidValue || !m_bEventFlag)
            return;
        if (IsBlankActive() && sampleId.compare(m_blankManager.GetCurrentBlank(), Qt::CaseInsensitive) == 0)
            return;
        emit ExcludeSampleID(sampleId, value, excluded != FALSE);
    } catch (const std::bad_alloc&) {
        ReportTableFailure(QStringLiteral("Table: SendExcludedSampleIDToClient()."));
    }
}

BOOL CPhotoTblCtrl::HasValidCell(const QString& columnName, short row, BOOL acceptMarker)
{
    // A row beyond the grid (or none) is not checked.
    if (!m_pGrid || row < 1 || ROWCOL(row) > m_pGrid->GetRowCount())
        return TRUE;
    const CColumnNode& column = checkedColumn(FindColumnByName(columnName, FALSE));
    const QString text = m_pGrid->GetValueRowCol(ROWCOL(row), ROWCOL(column.m_nTablePos));
    return !text.isEmpty() && (acceptMarker || text != InvalidText());
}

void CPhotoTblCtrl::ComputeForRow(const QString& sampleName, const QString& columnName, short row,
                                  double value)
{
    const auto changed = [this] {
        MarkModified();
        m_bHasRowData = TRUE;
    };
    const short blankRow = GetRowPosBySampleIdName(sampleName);
    if (!m_strCurveColumnName.isEmpty() &&
        columnName.compare(m_strCurveColumnName, Qt::CaseInsensitive) == 0) {
        if (!IsBlankRow(blankRow))
            SendCalCurveDataEvent(sampleName, columnName, value);
        changed();
    }
    const BOOL acceptMarker = m_nDataAcquireMode != 0;
    for (const auto& c : m_model.Columns()) {
        if (c->m_bDeleted || c->m_nColumnType != colEquation)
            continue;
        auto& equation = static_cast<CEquationColNode&>(*c);
        double computed = kInvalidValue;
        if (DoCustomEquation(equation, row, computed, TRUE) == -1 ||
            !HasValidCell(equation.m_strName, row, acceptMarker))
            continue;
        if (m_bEventFlag)
            emit EquationData(GetSampleIDCurrentTblPos(sampleName), equation.m_strName, computed, sampleName);
        if (equation.m_strName.compare(m_strCurveColumnName, Qt::CaseInsensitive) == 0)
            SendCalCurveDataEvent(sampleName, equation.m_strName, computed);
        changed();
    }
}

} // namespace PhotoTbl
