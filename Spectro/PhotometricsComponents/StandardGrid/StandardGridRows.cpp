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

// PlaceSampleRow makes the row and gets the rest as a callback: the type text and the factor. The
// numeric type passed along is derived from the same text, so the two agree.
void CStandardCellEdits::AddSampleAtRow(const QString& name, short row)
{
    const QString type = m_table.Words().GetNewRowTypeText();
    m_table.TitledRows().PlaceSampleRow(name, row, m_table.Words().GetSampleTypeFromText(type), true, [&] {
        if (CColumnNode* types = m_table.Model().FindColumnByType(colType))
            if (auto* cell = dynamic_cast<CTextCellBase*>(types->FindCell(name))) {
                // The column's cell and the grid take the same text; if there is no type column or
                // no text cell for the sample, neither is written.
                cell->m_strText = type;
                m_table.View().SetCellText(row, m_table.Model().GetTypeColumnTblPos(), type);
            }
        m_table.Calibration().ShowFactors(name, row);
    });
}

BOOL CStandardCellEdits::SetDataAcquireModeHelper(BOOL fromInstrument)
{
    // Once there is a measurement the mode is left alone, yet the answer is TRUE. Callers can't
    // take TRUE as a sign that the mode changed.
    if (m_table.HaveMeasurementFlag())
        return TRUE;
    CSampleIDColNode* ids = m_table.sampleIdColumn();
    if (!ids) {
        ReportTableFailure(QStringLiteral("StdCtl: SetDataAcquireModeHelper()."));
        return FALSE;
    }
    m_table.SetDataAcquireModeValue(fromInstrument ? 1 : 0);
    // User entry needs the repeat rows in view to type into them; switching to the instrument
    // leaves the setting as it was.
    if (!fromInstrument && ids->m_nRepeatCount > 0)
        ids->m_bShowRepeats = TRUE;
    // Only needed when rows exist: their wavelength and concentration cells are updated for
    // typing.
    if (!fromInstrument && ids->GetUndeletedCellCount() > 0) {
        m_table.Placement().UpdateColumnCellsForEdit(colWavelength);
        m_table.Placement().UpdateColumnCellsForEdit(colConcentration);
    }
    emit m_table.BoundPropertyChanged(DISPID_STD_UPDATESTDPAGE);
    return TRUE;
}

} // namespace StandardGrid
