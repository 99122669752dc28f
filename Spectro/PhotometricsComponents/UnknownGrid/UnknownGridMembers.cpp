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

// Stores the count before the notice goes out, so a listener that reads it back gets the new
// value. The notice carries DISPID_UPDATELIST, not the property's own id, and is sent even when
// the count is unchanged.
void CUnknownGridAutomation::SetRepeatCount(SHORT count)
{
    m_table.withSampleIds("SetRepeatCount", [&](CSampleIDColNode&) {
        SetSampleRepetitionsCnt(count);
        emit m_table.BoundPropertyChanged(DISPID_UPDATELIST);
        m_table.MarkModified();
    });
}

// The property works as a trigger: the value is ignored, so writing FALSE has the same effect as
// writing TRUE.
void CUnknownGridAutomation::SetUpdateUnkPage(BOOL)
{
    m_table.SettingsPageChanged();
}

} // namespace UnknownGrid
