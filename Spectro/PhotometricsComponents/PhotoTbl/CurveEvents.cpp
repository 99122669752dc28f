// What the table tells its host about the calibration curve: the points (CalCurveData) with
// their weights, and samples leaving or rejoining the curve (ExcludeSampleID).
#include "Spectro/PhotometricsComponents/PhotoTbl/EquationColumn.h"
#include "Spectro/PhotometricsComponents/PhotoTbl/PhotoTblCtrl.h"
#include "Spectro/PhotometricsComponents/PhotoTbl/WavelengthColumn.h"

#include <new>

namespace PhotoTbl {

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

} // namespace PhotoTbl
