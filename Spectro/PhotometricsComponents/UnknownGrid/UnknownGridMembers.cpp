// The unknown-sample table's property members and the simple methods.
#include "Spectro/PhotometricsComponents/PhotoTbl/ColumnTypes.h"
#include "Spectro/PhotometricsComponents/PhotoTbl/EquationColumn.h"
#include "Spectro/PhotometricsComponents/PhotoTbl/NumberColumns.h"
#include "Spectro/PhotometricsComponents/PhotoTbl/RepeatStatistics.h"
#include "Spectro/PhotometricsComponents/PhotoTbl/SampleIdColumn.h"
#include "Spectro/PhotometricsComponents/PhotoTbl/TblGrid.h"
#include "Spectro/PhotometricsComponents/UnknownGrid/SampleNaming.h"
#include "Spectro/PhotometricsComponents/UnknownGrid/UnknownGridCtrl.h"
#include "Spectro/PhotometricsComponents/UnknownGrid/UnknownGridStrings.h"

namespace UnknownGrid {

using namespace PhotoTbl;
using TevGrid::ROWCOL;

void CUnknownGridCtrl::StepValueTaken()
{
    // The control is modified; the table fires no change of its content and its storage stays
    // as it was.
    SetModifiedFlag();
}

void CUnknownGridCtrl::AutoFillTaken(bool refilled)
{
    // The control is modified; refilled IDs make the storage dirty too, without a change signal.
    SetModifiedFlag();
    if (refilled)
        MarkModified();
}

void CUnknownGridCtrl::SetRepeatCount(SHORT count)
{
    withSampleIds("SetRepeatCount", [&](CSampleIDColNode&) {
        Automation().SetSampleRepetitionsCnt(count);
        emit BoundPropertyChanged(DISPID_UPDATELIST);
        MarkModified();
    });
}

Platform::Com::Variant CUnknownGridCtrl::GetWLColNames()
{
    Platform::Com::Variant out;
    QStringList names;
    for (const auto& column : Columns())
        if (!column->m_bDeleted && column->m_nColumnType == colWavelength &&
            column->m_nColumnKind != kExternalDataSetKind)
            names.append(column->m_strName);
    if (!names.isEmpty())
        StringArrayToVariant(&out, names);
    return out;
}

} // namespace UnknownGrid
