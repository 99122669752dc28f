/*
 * Decides on new entry rows from the table's entry state, read afresh at each call, so releasing
 * the take-over allows them again at once.
 */
#include "Spectro/PhotometricsComponents/PhotoTbl/TitledRowSequence.h"

#include "Spectro/PhotometricsComponents/PhotoTbl/PhotoTblCtrl.h"

namespace PhotoTbl {

BOOL CTitledRowSequence::CanAddEntryRow()
{
    return !m_table.EntryState().IsTakeOverHeld();
}

} // namespace PhotoTbl
