// CUnknownBlanks: the unknown-sample table's blanks (the table installs them): a blank's
// correction applied to (or withdrawn from) the rows after it, and a blank's exclusion, which a
// repeated blank takes by its average's name.
//
// User-interface thread only.
#pragma once

#include "Spectro/PhotometricsComponents/PhotoTbl/TableBlanks.h"

namespace UnknownGrid {

class CUnknownGridCtrl;

class CUnknownBlanks : public PhotoTbl::CTableBlanks {
public:
    explicit CUnknownBlanks(CUnknownGridCtrl& table);

    void ApplyBlankToFollowingRows(short row, BOOL withdraw, BOOL redraw) override;
    BOOL ExcludeBlank(const QString& sampleId, BOOL exclude) override;

private:
    CUnknownGridCtrl& m_table;
};

} // namespace UnknownGrid
