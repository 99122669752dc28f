// Rows of the standards table: a new standard's row and the acquisition mode.
#include "Spectro/PhotometricsComponents/PhotoTbl/ColumnTypes.h"
#include "Spectro/PhotometricsComponents/PhotoTbl/NumberColumns.h"
#include "Spectro/PhotometricsComponents/PhotoTbl/RepeatStatistics.h"
#include "Spectro/PhotometricsComponents/PhotoTbl/SampleIdColumn.h"
#include "Spectro/PhotometricsComponents/PhotoTbl/TblGrid.h"
#include "Spectro/PhotometricsComponents/PhotoTbl/TextColumns.h"
#include "Spectro/PhotometricsComponents/StandardGrid/StandardGridCtrl.h"
#include "Spectro/PhotometricsComponents/StandardGrid/StandardGridStrings.h"
#include "Spectro/PhotometricsComponents/StandardGrid/StdSampleIds.h"

namespace StandardGrid {

using namespace PhotoTbl;
using TevGrid::ROWCOL;

void CStandardGridCtrl::AddSampleAtRow(const QString& name, short row)
{
    const QString type = GetNewRowTypeText();
    TitledRows().PlaceSampleRow(name, row, GetSampleTypeFromText(type), true, [&] {
        if (CColumnNode* types = Model().FindColumnByType(colType))
            if (auto* cell = dynamic_cast<CTextCellBase*>(types->FindCell(name))) {
                cell->m_strText = type;
                View().SetCellText(row, Model().GetTypeColumnTblPos(), type);
            }
        m_calibration.ShowFactors(name, row);
    });
}

BOOL CStandardGridCtrl::SetDataAcquireModeHelper(BOOL fromInstrument)
{
    if (EntryState().m_bHaveMeasurement)
        return TRUE;
    CSampleIDColNode* ids = sampleIdColumn();
    if (!ids) {
        ReportTableFailure(QStringLiteral("StdCtl: SetDataAcquireModeHelper()."));
        return FALSE;
    }
    EntryState().m_nDataAcquireMode = fromInstrument ? 1 : 0;
    if (!fromInstrument && ids->m_nRepeatCount > 0)
        ids->m_bShowRepeats = TRUE;
    if (!fromInstrument && ids->GetUndeletedCellCount() > 0) {
        Placement().UpdateColumnCellsForEdit(colWavelength);
        Placement().UpdateColumnCellsForEdit(colConcentration);
    }
    emit BoundPropertyChanged(DISPID_STD_UPDATESTDPAGE);
    return TRUE;
}

} // namespace StandardGrid
