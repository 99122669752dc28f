// The SEP table's row sequence: its automatic IDs within the set's size, and a repeat or average
// row takes the concentration and factors of the row above.
#pragma once

#include "Spectro/PhotometricsComponents/PhotoTbl/TitledRowSequence.h"

namespace SepGrid {

class CSepGridCtrl;

class CSepRowSequence : public PhotoTbl::CTitledRowSequence {
public:
    explicit CSepRowSequence(CSepGridCtrl& table);

    void AutoFillSampleIds(short row, BOOL withRepeats) override;
    long UpdateFactorColumnsForRepeats(short row) override;

private:
    CSepGridCtrl& m_sep;
};

} // namespace SepGrid
