// Where the SEP table's samples stand in its grid: the rows of a sample (its repeats and average
// row), the rows read and whether the set has room for another sample, the row a reading goes to,
// the rows a deletion takes together and a sample's row drawn again from its cells; which cells of
// a sample's row are open. The table installs it as its sample-row part.
#pragma once

#include "Common/TevGrid/GridCore.h"
#include "Platform/Base/WinTypes.h"
#include "Spectro/PhotometricsComponents/PhotoTbl/TableSampleRows.h"

#include <QString>

#include <vector>

namespace PhotoTbl {
class CColumnNode;
}

namespace SepGrid {

class CSepGridCtrl;

class CSepSampleRows : public PhotoTbl::CTableSampleRows {
public:
    explicit CSepSampleRows(CSepGridCtrl& table);

    // A sample's laboratory, exclude and comments cells (and, typed by the user, its readings) are
    // open; the rest is read-only.
    void MakeCellsEditable(const QString& sampleId, short row) override;
    // A restored sample's cells shown again from the columns, then the SEP.
    void ShowRestoredSampleRow(const QString& sampleId, short row) override;

    // The rows from `from` on whose ID, without its repeat suffix, is the sample's.
    std::vector<short> RowsOfSample(const QString& sampleId, short from) const;

    // The rows that go together, the anchor being the row an undo brings back.
    struct DeletionGroup {
        short anchor = 0;
        std::vector<short> rows;
        bool openSample = false;
    };
    // Per listed row (ascending) its group: an average with its repeats, an open sample's repeats
    // whole; an averaged repeat without its average stays (and leaves the selection).
    std::vector<DeletionGroup> DeletionGroups(const std::vector<TevGrid::ROWCOL>& listed) const;

    // The rows from row 1 on that hold a sample with all its readings.
    short CountCompletedRows();
    // FALSE once the set has all its sample rows (with repeats: every sample's repeats and
    // average); the sample of ignoredRow left out.
    BOOL CanAddSampleRow() { return CanAddSampleRowBeside(0); }
    BOOL CanAddSampleRowBeside(short ignoredRow);
    // FALSE for the result row's type, and at the end (type -1) once the result row closes the grid.
    BOOL WantsEmptyEntryRows(short sampleType) const;
    // The last grid row that has a sample type; 0 for none.
    short LastTypedRow() const;
    // "ID" for the first repeat, "ID-n" for the others.
    static QString RepeatRowName(const QString& base, short repeat);

    // The row a reading of the sample goes to (with repeats the current repeat's row, or the
    // average row after the last repeat); a row showing another sample makes room by moving the
    // rows below it down one place.
    short FindEntryRowForSample(const QString& sampleId);
    // The laboratory concentration of the row above (a repeat or average row follows its sample);
    // editable: the row's cells opened by its own rule.
    BOOL CopyConcAndFactorFromRowAbove(short row, BOOL editable);
    // The sample's row drawn again from its cells, read cells locked; at most one event (the
    // first valid reading, else the difference); then the SEP, unless the row is a repeat.
    void RefreshSampleRow(const QString& sampleId);

private:
    bool HasWavelengthColumn() const;
    // The text a refreshed row shows in the column: computed cells stay empty in repeat rows and,
    // but for the SEP, in the result row; a missing instrument value shows as invalid.
    QString RefreshedText(PhotoTbl::CColumnNode& column, short row, bool repeatRow, bool resultRow) const;

    CSepGridCtrl& m_table;
};

} // namespace SepGrid
