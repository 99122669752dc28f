/*
 * Passes two of the framework's row steps on to the SEP table's own parts: automatic IDs to its
 * sample IDs, with the table's renaming flag, and a repeat row's factors to its rows.
 */
#include "Spectro/PhotometricsComponents/SepGrid/SepRowSequence.h"

#include "Spectro/PhotometricsComponents/SepGrid/SepGridCtrl.h"
#include "Spectro/PhotometricsComponents/SepGrid/SepSampleIds.h"

namespace SepGrid {

CSepRowSequence::CSepRowSequence(CSepGridCtrl& table) : CTitledRowSequence(table), m_sep(table) {}

void CSepRowSequence::AutoFillSampleIds(short row, BOOL withRepeats)
{
    m_sep.SampleIds().Fill(row, withRepeats != FALSE, m_sep.m_bRenaming != FALSE);
}

long CSepRowSequence::UpdateFactorColumnsForRepeats(short row)
{
    return m_sep.SepRows().CopyConcAndFactorFromRowAbove(row, TRUE);
}

} // namespace SepGrid
