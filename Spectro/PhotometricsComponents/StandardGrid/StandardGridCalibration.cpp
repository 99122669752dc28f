// Calibration settings of the standards table, its default columns and its history texts.
#include "Spectro/PhotometricsComponents/PhotoTbl/CalibrationHistory.h"
#include "Spectro/PhotometricsComponents/PhotoTbl/ColumnTypes.h"
#include "Spectro/PhotometricsComponents/PhotoTbl/EquationColumn.h"
#include "Spectro/PhotometricsComponents/PhotoTbl/TblGrid.h"
#include "Spectro/PhotometricsComponents/PhotoTbl/WavelengthColumn.h"
#include "Spectro/PhotometricsComponents/StandardGrid/StandardGridCtrl.h"

namespace StandardGrid {

using namespace PhotoTbl;
using TevGrid::ROWCOL;

namespace {

enum CalibrationType : int { kMultiPoint = 0, kSinglePoint = 1, kKFactor = 2, kRawData = 3 };

// The weight-factor column's data kind: the curve's points carry its values as weights.

constexpr int kActionAdded = 0;

} // namespace

BOOL CStandardGridCtrl::CreateDefaultColumns()
{
    BOOL ok = CPhotoTblCtrl::CreateDefaultColumns();
    ok = CreateColumn(colFactor, TRUE, QStringLiteral("Wgt.Factor"), QString()) && ok;
    if (CColumnNode* factor = Model().FindColumnByType(colFactor))
        factor->m_nColumnKind = kWeightFactorKind;
    Placement().HideColumnByName(Automation().GetDateColName());
    Placement().HideColumnByName(Automation().GetTimeColName());
    EntryState().m_bTableEmpty = TRUE;
    EntryState().m_bHasRowData = FALSE;
    EntryState().m_bHaveMeasurement = FALSE;
    m_bRenaming = FALSE;
    return ok;
}

int CStandardGridCtrl::GetColumnInsertPosition(int kind, int freeColumn)
{
    if (!Grid())
        return freeColumn;
    // The last grid place before the free one that holds a column of the kind; 0 for none.
    const auto lastOf = [&](int wanted) {
        int last = 0;
        for (int c = 1; c < freeColumn; ++c)
            if (Grid()->GetColumnTypeAt(c) == wanted)
                last = c;
        return last;
    };
    const auto afterFirstOf = [&](std::initializer_list<int> kinds) {
        for (int k : kinds)
            if (const int last = lastOf(k); last > 0)
                return last + 1;
        return 1;
    };
    if (kind >= colSampleId && kind <= colTime)
        return Grid()->GetColumnTypeAt(kind + 1) == -1 || kind + 1 >= freeColumn ? freeColumn : -1;
    if (kind == colComments)
        return lastOf(colComments) == 0 ? freeColumn : -1;
    if (kind == colConcentration) {
        const int last = lastOf(colConcentration);
        return last > 0 ? last : 6;
    }
    if (kind == colWavelength)
        return afterFirstOf({colWavelength, colConcentration});
    if (kind == colFactor || kind == colEquation || kind == kWeightFactorKind)
        return afterFirstOf({kind, colWavelength, colConcentration});
    return 1;
}

BOOL CStandardGridCtrl::IsSinglePointCalibration() const
{
    if (Model().Calibration().m_nCalibrationType == kKFactor ||
        Model().Calibration().m_nCalibrationType == kRawData)
        return FALSE;
    const CColumnNode* curve = EntryState().GetCurveColumnName().isEmpty()
                                   ? nullptr
                                   : Model().FindColumnByName(EntryState().GetCurveColumnName(), FALSE);
    if (!curve)
        return FALSE;
    for (const auto& column : Columns()) {
        if (column->m_bDeleted || column->m_nColumnType != curve->m_nColumnType)
            continue;
        if (const auto* w = dynamic_cast<const CWavelengthColNode*>(column.get()))
            return w->m_calibration.m_nCalibrationType == kSinglePoint;
        if (const auto* e = dynamic_cast<const CEquationColNode*>(column.get()))
            return e->m_calibration.m_nCalibrationType == kSinglePoint;
    }
    return FALSE;
}

BOOL CStandardGridCtrl::GetSinglePointConc(double& concentration) const
{
    if (!IsSinglePointCalibration())
        return FALSE;
    const CColumnNode* curve = Model().FindColumnByName(EntryState().GetCurveColumnName(), FALSE);
    for (const auto& column : Columns()) {
        if (column->m_bDeleted || column->m_nColumnType != curve->m_nColumnType)
            continue;
        if (const auto* w = dynamic_cast<const CWavelengthColNode*>(column.get())) {
            concentration = w->m_calibration.m_dSinglePointConc;
            return TRUE;
        }
        if (const auto* e = dynamic_cast<const CEquationColNode*>(column.get())) {
            concentration = e->m_calibration.m_dSinglePointConc;
            return TRUE;
        }
    }
    return FALSE;
}

BOOL CStandardGridCtrl::SetCalibrationParameters(const CTableCalibrationData& record)
{
    try {
        const bool hadCurve = !EntryState().GetCurveColumnName().isEmpty();
        if (hadCurve && record.m_nFlag == 0)
            return TRUE;
        const bool update = hadCurve;
        const CColumnNode* first = Model().FindColumnByName(record.m_strName, FALSE);
        QString curve = record.m_strName;
        if (!(first && first->m_nColumnType == colWavelength) && !record.m_strPrevName.isEmpty() &&
            record.m_strPrevName.compare(record.m_strName, Qt::CaseInsensitive) != 0)
            curve = record.m_strPrevName;
        const CTableCalibrationData earlier = Model().Calibration();
        const int oldType = earlier.m_nCalibrationType;
        const int type = record.m_nCalibrationType;
        UpdateConcColWithMeasurementUnits(record.m_strUnits);

        if (type == kKFactor || type == kRawData) {
            if (type == kKFactor && update)
                ReportCalibrationChanges(record, earlier);
            CopyCalibrationData(*this, record);
            EntryState().SetCurveColumnName(curve);
            if (!update)
                History().Send(kActionAdded, QStringLiteral("Curve Parameters to "), curve);
            Storage().SetCalibrationDataFlag(TRUE);
            tableModified();
            emit AddedCalCurveParams(curve);
            NotifyPagesChanged();
            return FALSE;
        }

        // Multi Point or Single Point: the curve column takes the settings.
        CColumnNode* curveColumn = Model().FindColumnByName(curve, FALSE);
        if (!curveColumn)
            return FALSE;
        bool changed = false;
        if (curveColumn->m_nColumnType == colWavelength) {
            for (const auto& column : Columns())
                if (auto* w = dynamic_cast<CWavelengthColNode*>(column.get()); w && !w->m_bDeleted) {
                    if (update)
                        ReportCalibrationChanges(record, w->m_calibration);
                    w->m_calibration = record;
                    changed = true;
                }
        } else if (auto* equation = dynamic_cast<CEquationColNode*>(Model().FindColumnByType(colEquation))) {
            equation->m_calibration = record;
            changed = true;
        }
        CopyCalibrationData(*this, record);
        EntryState().SetCurveColumnName(curve);
        if (changed) {
            emit AddedCalCurveParams(curve);
            tableModified();
            if (!update)
                History().Send(kActionAdded, QStringLiteral("Curve Parameters to "), curve);
            NotifyPagesChanged();
        }
        Storage().SetCalibrationDataFlag(TRUE);
        if (update && type == kSinglePoint && Grid()) {
            const short concPos = Model().GetConcColumnTblPos();
            const QString conc = FormatNumber(record.m_dSinglePointConc, EntryState().m_nDigitFormat);
            for (ROWCOL r = 1; concPos >= 1 && r <= Grid()->GetRowCount(); ++r)
                View().SetCellText(short(r), concPos, conc);
            SetAutoFillSelected(FALSE);
        }
        if (update && !EntryState().m_bHaveMeasurement) {
            const bool points = [](int t) { return t == kMultiPoint || t == kSinglePoint; }(oldType);
            if (points && oldType == kSinglePoint && type == kMultiPoint) {
                EntryState().m_bRecalibrationPending = FALSE;
                ClearAllData(FALSE);
            } else if (points && oldType == kMultiPoint && type == kSinglePoint) {
                ClearAllData(FALSE);
                EntryState().m_bRecalibrationPending = TRUE;
            }
        }
        Recalculate();
        if (changed)
            emit BoundPropertyChanged(DISPID_STD_UPDATESTDPAGE);
        return FALSE;
    } catch (const std::bad_alloc&) {
        ReportTableFailure(QStringLiteral("StdCtl: Automation().AddCalcCurveParams()."));
    }
    return FALSE;
}

// ---- history ----

void CStandardGridCtrl::AddParameterHistory(const CHistoryItemList& earlier, const CHistoryItemList& changes,
                                            int)
{
    for (const QString& detail : CalibrationChangeDetails(tableStandards, earlier, changes))
        emit HistoryUpdate(QStringLiteral("%1 - Modified %2").arg(CalibrationParameterWhat(), detail));
}

} // namespace StandardGrid
