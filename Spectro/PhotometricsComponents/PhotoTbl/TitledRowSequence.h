// The row sequence of a titled table: no new entry row while a host holds the table's take-over.
#pragma once

#include "Spectro/PhotometricsComponents/PhotoTbl/TableRowSequence.h"

namespace PhotoTbl {

class ORVEXA_EXPORT CTitledRowSequence : public CTableRowSequence {
public:
    using CTableRowSequence::CTableRowSequence;

    BOOL CanAddEntryRow() override;
};

} // namespace PhotoTbl
