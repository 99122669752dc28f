/*
 * Takes a snapshot of two grid positions per cell, for the given samples in the columns not marked
 * deleted, and writes it back on request. Entries hold plain column pointers, so the columns must
 * outlive the snapshot.
 */
#include "Spectro/PhotometricsComponents/PhotoTbl/CellPositions.h"

#include "Spectro/PhotometricsComponents/PhotoTbl/ColumnNode.h"

namespace PhotoTbl {

CCellPositions::CCellPositions(const std::vector<std::unique_ptr<CColumnNode>>& columns,
                               const QStringList& ids)
{
    for (const auto& c : columns) {
        if (c->m_bDeleted)
            continue;
        for (const QString& id : ids)
            if (const CCellData* cell = c->FindCell(id))
                m_entries.push_back({c.get(), id, cell->m_nInitPos, cell->m_nCurPos});
    }
}

void CCellPositions::Restore() const
{
    // The cell is looked up again by sample ID, since cell objects may have been replaced in
    // between.
    for (const Entry& e : m_entries)
        if (CCellData* cell = e.column->FindCell(e.id)) {
            cell->m_nInitPos = e.init;
            cell->m_nCurPos = e.current;
        }
}

} // namespace PhotoTbl
