/*
 * Applies the calibration settings handed to the standards table and keeps the standards'
 * concentrations, weight factors and computed columns in step with them. SetCalibrationParameters
 * stores a record in the model and, for a multi-point or single-point curve, in the columns too;
 * the single-point queries read it back from those columns after asking the model for the type.
 * FillSinglePointConc and CopyConcAndFactorFromRowAbove write a value to the column's cell and
 * then to the grid, since the two are stored apart. For a point curve Recalculate runs after the
 * new record is in place, under a flag and a change lock.
 */
#include "Spectro/PhotometricsComponents/StandardGrid/StandardCalibration.h"

#include "Spectro/PhotometricsComponents/PhotoTbl/ColumnTypes.h"
#include "Spectro/PhotometricsComponents/PhotoTbl/EquationColumn.h"
#include "Spectro/PhotometricsComponents/PhotoTbl/NumberColumns.h"
#include "Spectro/PhotometricsComponents/PhotoTbl/RepeatStatistics.h"
#include "Spectro/PhotometricsComponents/PhotoTbl/TblGrid.h"
#include "Spectro/PhotometricsComponents/PhotoTbl/WavelengthColumn.h"
#include "Spectro/PhotometricsComponents/StandardGrid/StandardGridCtrl.h"

#include <QScopedValueRollback>

#include <new>

namespace StandardGrid {

using namespace PhotoTbl;
using TevGrid::ROWCOL;

CStandardCalibration::CStandardCalibration(CStandardGridCtrl& table) : CTableEquations(table), m_table(table)
{
}

namespace {

// Unscoped, so the values compare directly with the integer m_nCalibrationType of a record.
enum CalibrationType : int { kMultiPoint = 0, kSinglePoint = 1, kKFactor = 2, kRawData = 3 };

// The calibration record of the curve's kind of column: its first undeleted wavelength or
// equation column's.
const CTableCalibrationData* curveKindRecord(const CTableModel::ColumnList& columns, const CColumnNode& curve)
{
    for (const auto& column : columns) {
        // The match is by column type, not by name, so the record found may belong to another
        // column than the curve. That works for wavelengths because SetCalibrationParameters gives
        // the same record to all undeleted wavelength columns.
        if (column->m_bDeleted || column->m_nColumnType != curve.m_nColumnType)
            continue;
        if (const auto* w = dynamic_cast<const CWavelengthColNode*>(column.get()))
            return &w->m_calibration;
        if (const auto* e = dynamic_cast<const CEquationColNode*>(column.get()))
            return &e->m_calibration;
    }
    return nullptr;
}

} // namespace

// The model's record is asked first because K-factor and raw-data settings are stored there and
// not in the columns. After a change from single point to K factor the columns still say single
// point, and without this test the answer would be TRUE.
BOOL CStandardCalibration::IsSinglePointCalibration() const
{
    const CTableModel& model = m_table.Model();
    if (model.Calibration().m_nCalibrationType == kKFactor ||
        model.Calibration().m_nCalibrationType == kRawData)
        return FALSE;
    const QString curveName = m_table.CurveColumnName();
    const CColumnNode* curve = curveName.isEmpty() ? nullptr : model.FindColumnByName(curveName, FALSE);
    const CTableCalibrationData* record = curve ? curveKindRecord(m_table.Columns(), *curve) : nullptr;
    return record && record->m_nCalibrationType == kSinglePoint;
}

BOOL CStandardCalibration::GetSinglePointConc(double& concentration) const
{
    if (!IsSinglePointCalibration())
        return FALSE;
    // The curve can be dereferenced without a test: IsSinglePointCalibration has just found a
    // column under this same name, or the method would have returned.
    const CColumnNode* curve = m_table.Model().FindColumnByName(m_table.CurveColumnName(), FALSE);
    const CTableCalibrationData* record = curveKindRecord(m_table.Columns(), *curve);
    if (!record)
        return FALSE;
    concentration = record->m_dSinglePointConc;
    return TRUE;
}

BOOL CStandardCalibration::SetCalibrationParameters(const CTableCalibrationData& record)
{
    CStandardGridCtrl& t = m_table;
    try {
        const bool hadCurve = !t.CurveColumnName().isEmpty();
        // Flag 0 counts as "nothing changed" only once a curve column is named. The first record
        // is taken whatever its flag, since there is nothing yet to keep.
        if (hadCurve && record.m_nFlag == 0)
            return TRUE;
        const bool update = hadCurve;
        const CColumnNode* first = t.Model().FindColumnByName(record.m_strName, FALSE);
        QString curve = record.m_strName;
        // Picks the curve's name. A current name that belongs to a wavelength column wins;
        // otherwise a non-empty previous name that differs by more than case is used. With name
        // "Ratio" on an equation column and previous name "260", the curve is "260"; with no
        // previous name it stays "Ratio".
        if (!(first && first->m_nColumnType == colWavelength) && !record.m_strPrevName.isEmpty() &&
            record.m_strPrevName.compare(record.m_strName, Qt::CaseInsensitive) != 0)
            curve = record.m_strPrevName;
        // A copy, taken before CopyCalibrationData overwrites the model's record. The history
        // lines and the test for a change of type further down both need the old values.
        const CTableCalibrationData earlier = t.Model().Calibration();
        const int oldType = earlier.m_nCalibrationType;
        const int type = record.m_nCalibrationType;
        t.Placement().UpdateConcColWithMeasurementUnits(record.m_strUnits);

        // These types use no standard points, so the record goes to the model alone. The columns
        // keep their earlier records, and neither the clearing of standards nor the recalculation
        // below is reached.
        if (type == kKFactor || type == kRawData) {
            if (type == kKFactor && update)
                t.History().ReportCalibrationChanges(record, earlier);
            PhotoTbl::CopyCalibrationData(t, record);
            t.SetCurveColumnName(curve);
            if (!update)
                t.History().Send(historyAdded, QStringLiteral("Curve Parameters to "), curve);
            t.Storage().SetCalibrationDataFlag(TRUE);
            t.tableModified();
            emit t.AddedCalCurveParams(curve);
            t.Presentation().NotifyPagesChanged();
            return FALSE;
        }

        // Multi Point or Single Point: the curve column takes the settings.
        CColumnNode* curveColumn = t.Model().FindColumnByName(curve, FALSE);
        // A name without a column leaves the stored calibration and curve name as they were,
        // though the concentration column has already taken the new units.
        if (!curveColumn)
            return FALSE;
        bool changed = false;
        if (curveColumn->m_nColumnType == colWavelength) {
            for (const auto& column : t.Columns())
                if (auto* w = dynamic_cast<CWavelengthColNode*>(column.get()); w && !w->m_bDeleted) {
                    // Compared with this column's own record, so it has to come before the
                    // assignment that replaces it.
                    if (update)
                        t.History().ReportCalibrationChanges(record, w->m_calibration);
                    w->m_calibration = record;
                    changed = true;
                }
        } else if (auto* equation =
                       dynamic_cast<CEquationColNode*>(t.Model().FindColumnByType(colEquation))) {
            equation->m_calibration = record;
            changed = true;
        }
        PhotoTbl::CopyCalibrationData(t, record);
        t.SetCurveColumnName(curve);
        if (changed) {
            emit t.AddedCalCurveParams(curve);
            t.tableModified();
            if (!update)
                t.History().Send(historyAdded, QStringLiteral("Curve Parameters to "), curve);
            t.Presentation().NotifyPagesChanged();
        }
        t.Storage().SetCalibrationDataFlag(TRUE);
        // On an update to single point the concentration is written down the whole grid column,
        // from row 1 to the last row. A concentration column without a grid position (below 1)
        // ends the loop before its first pass. This changes the grid's text; the columns' cells
        // are filled elsewhere, as in FillSinglePointConc.
        if (update && type == kSinglePoint && t.Grid()) {
            const short concPos = t.Model().GetConcColumnTblPos();
            const QString conc = FormatNumber(record.m_dSinglePointConc, t.DigitFormat());
            for (ROWCOL r = 1; concPos >= 1 && r <= t.Grid()->GetRowCount(); ++r)
                t.View().SetCellText(short(r), concPos, conc);
            t.Automation().SetAutoFillSelected(FALSE);
        }
        // Standards entered for one kind of point curve do not fit the other, so a switch between
        // type 0 and type 1 clears them while no measurement would be lost. Going from 0 to 1 sets
        // the pending mark after the clearing, so that it stands whatever the clearing does to it;
        // going from 1 to 0 drops it first.
        if (update && !t.HaveMeasurementFlag()) {
            const bool points = [](int k) { return k == kMultiPoint || k == kSinglePoint; }(oldType);
            if (points && oldType == kSinglePoint && type == kMultiPoint) {
                t.SetRecalibrationPending(FALSE);
                t.OwnAutomation().ClearAllData(FALSE);
            } else if (points && oldType == kMultiPoint && type == kSinglePoint) {
                t.OwnAutomation().ClearAllData(FALSE);
                t.SetRecalibrationPending(TRUE);
            }
        }
        Recalculate();
        if (changed)
            emit t.BoundPropertyChanged(DISPID_STD_UPDATESTDPAGE);
        return FALSE;
    } catch (const std::bad_alloc&) {
        ReportTableFailure(QStringLiteral("StdCtl: Automation().AddCalcCurveParams()."));
    }
    return FALSE;
}

void CStandardCalibration::FillSinglePointConc(CColumnNode& column, const QString& sampleId, short row,
                                               double single)
{
    // Every standard of a single-point calibration has its one concentration; a standard read
    // right after a blank's repeats keeps the concentration of that row.
    QString text = FormatNumber(single, m_table.DigitFormat());
    double value = single;
    // In acquisition mode 1, a row directly below a blank repeat takes its text from that row
    // instead of from the calibration. Row 1 has no row above and keeps the single-point value.
    if (m_table.DataAcquireMode() == 1 && row > 1 &&
        m_table.SampleRows().GetSampleIDType(short(row - 1)) == sampleBlankRepeat) {
        column.GetCellText(short(row - 1), text);
        // The number has to match the text just copied: an empty or unreadable text from above
        // gives kInvalidValue, not the single-point value set earlier.
        if (!ParseNumber(text, value))
            value = kInvalidValue;
    }
    auto* conc = dynamic_cast<CConcColNode*>(&column);
    if (!conc)
        return;
    if (CCellData* cell = conc->FindCell(sampleId))
        conc->SetCellAt(cell->m_nArrayPos, text, value);
    else
        m_table.SampleRows().AddColumnCell(*conc, sampleId, row, text, value);
    m_table.View().SetCellText(row, column.m_nTablePos, text);
}

// The inner block ends before the signal is sent, so a receiver of RecalibratedTable finds the
// table unlocked and IsRecalculating back at its former value. The rollback object also restores
// the flag if the calculation throws.
void CStandardCalibration::Recalculate()
{
    {
        const QScopedValueRollback<bool> recalculating(m_recalculating, true);
        const CPhotoTblCtrl::ChangeLock lock(m_table);
        CalculateAllEquationCols(TRUE);
    }
    if (m_table.EventFlag())
        emit m_table.RecalibratedTable();
}

void CStandardCalibration::SendExcludedSampleIDToClient(const QString& sampleId, BOOL excluded)
{
    CTableEquations::SendExcludedSampleIDToClient(sampleId, excluded);
    m_table.BlankCorrections().SchedulePendingCheck();
}

void CStandardCalibration::ShowFactors(const QString& name, short row)
{
    // Takes what follows the first hyphen, so "S1-SD" gives "SD" and a name without a hyphen gives
    // an empty suffix. With statistics rows switched off, such a name is an ordinary sample and
    // does get its factors.
    const QString suffix = name.section(QLatin1Char('-'), 1);
    if (m_table.StatisticsRowSetting() != statsNone &&
        (suffix == QLatin1String("SD") || suffix == QLatin1String("SEM")))
        return;
    for (const auto& node : m_table.Columns()) {
        auto* factor = dynamic_cast<CFactorColNode*>(node.get());
        if (!factor || factor->m_bDeleted || factor->m_nTablePos < 1 || !factor->FindCellNoCase(name))
            continue;
        QString text;
        factor->GetCellText(row, text);
        // The grid's: a factor the row already shows (typed or copied from above) stays.
        if (!text.isEmpty() &&
            m_table.Grid()->GetValueRowCol(ROWCOL(row), ROWCOL(factor->m_nTablePos)).isEmpty())
            m_table.View().SetCellText(row, factor->m_nTablePos, text);
    }
}

// Both values go from the row above into this one, but under different conditions: a concentration
// fills a gap, while a factor replaces what is there. A missing grid, the first row or a row
// without a sample ID leaves everything alone and still answers TRUE.
BOOL CStandardCalibration::CopyConcAndFactorFromRowAbove(short row)
{
    if (!m_table.Grid() || row <= 1)
        return TRUE;
    const QString above = m_table.View().SampleIdAtRow(short(row - 1));
    const QString own = m_table.View().SampleIdAtRow(row);
    if (above.isEmpty() || own.isEmpty())
        return TRUE;
    if (auto* conc = dynamic_cast<CConcColNode*>(m_table.Model().FindColumnByType(colConcentration));
        conc && conc->m_nTablePos >= 1) {
        QString mine, theirs;
        conc->GetCellText(row, mine);
        conc->GetCellText(short(row - 1), theirs);
        double value = kInvalidValue;
        // The text above must parse as a number, so that text and value are stored as a matching
        // pair.
        if (mine.isEmpty() && !theirs.isEmpty() && ParseNumber(theirs, value)) {
            if (CCellData* to = conc->FindCellNoCase(own))
                conc->SetCellAt(to->m_nArrayPos, theirs, value);
            else
                m_table.SampleRows().AddColumnCell(*conc, own, row, theirs, value);
            m_table.View().SetCellText(row, conc->m_nTablePos, theirs);
        }
    }
    for (const auto& node : m_table.Columns()) {
        auto* factor = dynamic_cast<CFactorColNode*>(node.get());
        if (!factor || factor->m_bDeleted || factor->m_nTablePos < 1)
            continue;
        // Equal factors are skipped. With 0.5 above and 1 here, this row becomes 0.5; with 0.5 in
        // both, neither cell nor grid is touched.
        const double value = factor->GetFactorValue(above);
        if (value == factor->GetFactorValue(own))
            continue;
        CCellData* to = factor->FindCellNoCase(own);
        QString theirs;
        factor->GetCellText(short(row - 1), theirs);
        // Unlike the concentration, a factor is not given a new cell: this row's sample must
        // already have one.
        if (!to || theirs.isEmpty())
            continue;
        factor->SetCellAt(to->m_nArrayPos, theirs, value);
        m_table.View().SetCellText(row, factor->m_nTablePos, theirs);
    }
    return TRUE;
}

void CStandardCalibration::RestoreFactorReadStatus()
{
    // Under GLP a read standard's weight factor stays as it was read; otherwise, and for a
    // standard not read yet, it stays open.
    CColumnNode* ids = m_table.Model().FindColumnByType(colSampleId);
    if (!ids || !m_table.Grid())
        return;
    for (ROWCOL r = 1; r <= m_table.Grid()->GetRowCount(); ++r) {
        const QString id = m_table.View().SampleIdAtRow(int(r));
        if (id.isEmpty())
            continue;
        // The sample-ID column's read status tells whether the row has been read. The result is
        // written in both directions, so a factor loaded as locked is opened again when GLP is off
        // or its standard is unread.
        const BOOL locked = m_table.IsGLPConfigured() && ids->GetCellReadStatus(id);
        for (const auto& c : m_table.Columns())
            if (!c->m_bDeleted && (c->m_nColumnType == colFactor || c->m_nColumnKind == kWeightFactorKind) &&
                c->FindCell(id))
                c->SetCellReadStatus(id, locked);
    }
}

} // namespace StandardGrid
