// The unknown-sample table's undo steps: its data-set calculations are dropped with the undo
// history once their values are gone, and a purged data-set calculation takes its source column
// along.
#pragma once

#include "Spectro/PhotometricsComponents/PhotoTbl/TableUndo.h"

namespace UnknownGrid {

class CUnknownGridCtrl;

class CUnknownUndo : public PhotoTbl::CTableUndo {
public:
    explicit CUnknownUndo(CUnknownGridCtrl& table);

    // Drops the undo history, then removes data-set calculations whose values are all gone.
    void ResetUndoState() override;
    // Deleted columns of the name give it up for good; a data-set calculation takes its source
    // column along.
    void PurgeDeletedColumn(const QString& name) override;

private:
    CUnknownGridCtrl& m_table;
};

} // namespace UnknownGrid
