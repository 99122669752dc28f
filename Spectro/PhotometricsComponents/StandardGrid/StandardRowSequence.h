// The standards table's row sequence: its automatic IDs, entry follows the entry rows' state, a
// repeat or average
// row takes the concentration and factors of the row above, and a host's new standard goes after
// the last typed one (a new row there under auto-fill).
#pragma once

#include "Spectro/PhotometricsComponents/PhotoTbl/TitledRowSequence.h"

namespace StandardGrid {

class CStandardGridCtrl;

class CStandardRowSequence : public PhotoTbl::CTitledRowSequence {
public:
    explicit CStandardRowSequence(CStandardGridCtrl& table);

    // Under auto-fill: an automatic ID into an empty row (row 1 takes the stem's first ID while
    // nothing is measured); with repeat naming only at a standard's first row.
    void AutoFillSampleIds(short row, BOOL withRepeats) override;
    void FindNextRowToRead(int fromStart) override;
    long UpdateFactorColumnsForRepeats(short row) override;
    // FALSE for an empty or shown ID and while a single-point re-calibration waits. A grid without
    // an empty row gets one for the ID.
    BOOL AddSampleIdRow(const QString& sampleId) override;

private:
    CStandardGridCtrl& m_standards;
};

} // namespace StandardGrid
