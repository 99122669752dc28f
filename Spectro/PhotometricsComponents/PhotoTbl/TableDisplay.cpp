// The table control: font, number format and the small hooks other parts call (units in the
// concentration description, column layout, shown samples, calibration changes).
#include "Spectro/PhotometricsComponents/PhotoTbl/PhotoTblCtrl.h"
#include "Spectro/PhotometricsComponents/PhotoTbl/PhotoTblStrings.h"
#include "Spectro/PhotometricsComponents/PhotoTbl/TableHistory.h"
#include "Spectro/PhotometricsComponents/PhotoTbl/TblGrid.h"

#include <QFontMetrics>
#include <QHeaderView>

#include <new>

namespace PhotoTbl {

using TevGrid::ROWCOL;

namespace {

// The history code of a modified calibration.

} // namespace

// Keeps the table's appearance and descriptive records in step with outside changes. A font or
// number-format change is pushed into the grid and redrawn, a measurement unit is merged into the
// concentration column's description, and two calibration records are compared for the history.
void CPhotoTblCtrl::OnFontChanged()
{
    if (Grid() && !SaveState().m_bDontSerializeFont) {
        const QFont font = GetControlFont();
        Grid()->setFont(font);
        const int height = QFontMetrics(font).height();
        Grid()->SetDefaultRowHeight(height);
        // The header gets a quarter more than a row, in whole pixels: a font height of 18 gives
        // 22.
        Grid()->horizontalHeader()->setFixedHeight(height + height / 4);
        Grid()->Redraw();
    }
    CTevOleControl::OnFontChanged();
}

bool CPhotoTblCtrl::OnCfgInternational()
{
    try {
        // Being local to the try block, the lock is released before the handler runs and before
        // the redraw.
        ChangeLock lock(*this);
        Placement().UpdateColumnsToDigitFormat(EntryState().m_nDigitFormat);
    } catch (const std::bad_alloc&) {
        ReportTableFailure(QStringLiteral("TableMethods: OnCfgInternational()."));
        return false;
    }
    if (Grid())
        Grid()->Redraw();
    return true;
}

void CTableColumnPlacement::UpdateConcColWithMeasurementUnits(const QString& unit)
{
    if (unit.isEmpty())
        return;
    CColumnNode* conc = m_table.Model().FindColumnByType(colConcentration);
    if (!conc)
        return;
    QString description = conc->m_strDescription;
    const QString units = tableString(IDS_UNITS);
    const int at = description.indexOf(units);
    // Everything from the units word onward is replaced, so repeated calls do not pile up unit
    // lines.
    if (at >= 0)
        description = description.left(at) + QStringLiteral("%1: %2").arg(units, unit);
    else
        description += QStringLiteral("\n%1: %2").arg(units, unit);
    conc->m_strDescription = description;
}

void CTableHistory::ReportCalibrationChanges(const CTableCalibrationData& newData,
                                             const CTableCalibrationData& oldData)
{
    const CTableCalibrationData now(newData), before(oldData);
    CHistoryItemList settings, changes;
    before.ListAll(settings); // the earlier values, which the history lines show
    // The new record is compared against the old; swapping them would reverse the comparison.
    now.ListChanges(before, changes);
    AddParameterHistory(settings, changes, historyModified);
}

} // namespace PhotoTbl
