// The walk from a row of the unknown-sample table to the last row measured: the rows it passes
// are complete (every wavelength reading; without repeats, the equations' values too) and, where
// the IDs are locked, their IDs close. A walk from the start remembers what it passed and what its
// answers rested on besides the rows, so that the next one passes the unchanged rows above the
// first changed one without looking at them again. It is the table's row sequence: where the next
// reading goes follows the walk, and a repeat or average row takes the factors of the row above.
#pragma once

#include "Spectro/PhotometricsComponents/PhotoTbl/TitledRowSequence.h"

#include <QList>
#include <QStringList>

namespace UnknownGrid {

class CUnknownGridCtrl;

class CNextRowWalk : public PhotoTbl::CTitledRowSequence {
public:
    explicit CNextRowWalk(CUnknownGridCtrl& table);

    // The current entry row becomes the last measured row (from the start or from the current
    // entry row on); in instrument mode the next sample follows it.
    void FindNextRowToRead(int fromStart) override;
    // Row 1 changes nothing.
    long UpdateFactorColumnsForRepeats(short row) override;
    // With automatic fill, the next ID into an empty row; while a sample's repeats are read the
    // next row belongs to them.
    void AutoFillSampleIds(short row, BOOL withRepeats) override;

    // The last complete row walking on from the current entry row, or from the start.
    short Walk(bool fromStart);
    // The table holds no samples: nothing passed stays valid.
    void Forget() { m_memo.valid = false; }

private:
    // Whether the current entry row ends a group of repeats (so the next row may take an ID).
    bool repeatGroupComplete(short row);
    bool rowStopsWalk(short row, bool hasWavelength, const QStringList& equations) const;
    // The columns' types, places and kinds.
    QList<int> columnsKey() const;
    // The rows a walk from the start need not look at again.
    short resumeRow(const QList<int>& columns, bool lockIds, bool equationsDecide) const;

    struct Memo {
        bool valid = false;
        short passed = 0;
        QList<int> columns;
        long repetitions = 0;
        bool lockIds = false;
        quint64 cellChanges = 0;
        quint64 meanRows = 0, sdRows = 0;
    };
    CUnknownGridCtrl& m_unknown;
    Memo m_memo;
};

} // namespace UnknownGrid
