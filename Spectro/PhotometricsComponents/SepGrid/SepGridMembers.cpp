// The SEP table's property members and its simple methods.
#include "Spectro/PhotometricsComponents/PhotoTbl/ColumnTypes.h"
#include "Spectro/PhotometricsComponents/PhotoTbl/SampleIdColumn.h"
#include "Spectro/PhotometricsComponents/PhotoTbl/TblGrid.h"
#include "Spectro/PhotometricsComponents/SepGrid/SepGridCtrl.h"
#include "Spectro/PhotometricsComponents/SepGrid/SepGridStrings.h"

#include <new>

namespace SepGrid {

using namespace PhotoTbl;
using TevGrid::ROWCOL;

void CSepGridCtrl::AutoFillTaken(bool refilled)
{
    // Once measured, the switch changes nothing the table holds.
    if (refilled)
        tableModified();
}

void CSepGridCtrl::AddSampleAtRow(const QString& name, short row)
{
    TitledRows().PlaceSampleRow(name, row, sampleValidation, false);
}

void CSepGridCtrl::SetSepSamplesCnt(SHORT count)
{
    m_sep.SetSampleCount(count);
    SetModifiedFlag();
}

Platform::Com::Variant CSepGridCtrl::GetWLColNames()
{
    Platform::Com::Variant out;
    QStringList names;
    if (Model().GetColNamesOfType(names, colWavelength))
        StringArrayToVariant(&out, names);
    return out;
}

QString CSepGridCtrl::GetNextSampleIDToRead()
{
    // The result row closes the set: nothing more to read.
    if (m_sep.IsSepResultRow(-1))
        return {};
    const QString next = CPhotoTblCtrl::GetNextSampleIDToRead();
    return next.compare(sepString(IDS_SEP_RESULT_ID), Qt::CaseInsensitive) == 0 ? QString() : next;
}

} // namespace SepGrid
