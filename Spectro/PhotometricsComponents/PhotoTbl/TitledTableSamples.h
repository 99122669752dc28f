// The sample rows of a titled table: where a sample stands in the grid, rows that come back after a
// deletion or a write, a new sample row, a renamed sample, a reading under repeats with its average
// row and the sample IDs closed while the instrument reads. It works on the table it is given
// through the table's public members and keeps one state of its own: whether an average of blank
// repeats is being written.
#pragma once

#include "Common/TevGrid/GridCore.h"
#include "Platform/Base/Export.h"
#include "Platform/Base/WinTypes.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <optional>
#include <vector>

namespace PhotoTbl {

class CCellPositions;
class CColumnNode;
class CTitledTableCtrl;
class CSampleIDColNode;
struct SampleIdMessages;

class ORVEXA_EXPORT CTitledSampleRows {
public:
    explicit CTitledSampleRows(CTitledTableCtrl& table) : m_table(table) {}

    // The grid row of a sample: its recorded position, else the row showing its ID; -1 for none.
    short RowOfSample(const QString& name) const;
    // The sample-ID stem a grid row shows: its ID, under repeats without its repeat suffix.
    QString StemShownAt(short row) const;
    // The automatic-ID stem, following the stem the grid's last row shows; an empty last row
    // empties it too unless keepOnEmptyRow. A missing sample-ID column or a memory failure is
    // reported with the member's name.
    QString StemFollowingLastRow(const char* member, bool keepOnEmptyRow);
    // Whether another grid row than row shows the ID (letter case aside).
    bool IsIdShownElsewhere(const QString& id, short row) const;
    // The shown column of that name and the shown grid row of the sample; false when either is
    // missing or hidden (a cell whose data no host sees).
    bool FindShownCell(const QString& sampleId, const QString& name, CColumnNode*& column, short& row) const;
    // A wavelength column read for the host while the table does blanks learns the blanks' IDs.
    void PassBlankIdsForRead(CColumnNode& column) const;
    // Removes every grid row and column (the columns' records stay).
    void EmptyGrid();
    // The grid rows a delete acts on: row (useRow), else the selected rows.
    std::vector<TevGrid::ROWCOL> RowsToDelete(short row, BOOL useRow) const;

    // Brings back those of the samples that a save left out of the table (deleted, not yet back).
    void UnDeleteLeftOut(const QStringList& ids);
    // Puts a deleted row back at row when its sample is still deleted (a row that stayed is not
    // put in twice); whether it came back.
    bool RestoreDeletedRow(const QString& sampleId, short row, short type);
    // The repeat rows of an average row's sample (base) back above the average row, of the repeat
    // kind that goes with the average's type.
    void RestoreRepeatRows(const QString& base, short averageRow, short averageType);
    // The statistics row the setting puts below an average row; whether one came back.
    bool RestoreStatisticsRow(const QString& base, short averageRow);
    // After a write that left samples out (ids) and moved others into their places: the samples
    // and their cells come back, the running numbers go, the state put aside for the write (when
    // prepared) and the grid's entry rows are restored.
    void RestoreAfterWrite(const QStringList& ids, const CCellPositions& positions, bool prepared,
                           short entryRows);

    // A typed ID that renames the sample of a row (old: its ID so far): under Auto Fill its
    // automatic form. Refused when another row shows it: the cell shows old again and the answer
    // is none. Else the cell and the columns take it; the name taken is answered.
    std::optional<QString> RenameRowSample(short row, const QString& old, const QString& text);
    // The same with the table's message (inUse) when another row shows it.
    std::optional<QString> RenameTypedSample(short row, const QString& old, const QString& text, UINT inUse);
    // The first checks of a typed sample ID: its form (messages: the table's words for each fault),
    // then whether the table has its method (else noMethod). The message to show; 0 when it passes.
    UINT TypedSampleIdMessage(const QString& text, const SampleIdMessages& messages, bool haveMethod,
                              UINT noMethod) const;
    // A new sample of the given type at a grid row (the grid grows to it): a cell in every column
    // and its ID shown; ownCells shows what else the table shows of a new row, before the row is
    // opened for editing when editable.
    void PlaceSampleRow(const QString& name, short row, short sampleType, bool editable,
                        const std::function<void()>& ownCells = {});

    // A reading under repeats: it goes to the current repeat's row (a row placed by addSample after
    // the last repeat), typed repeatType (blankRepeatType after blank repeats) and entered by
    // enter(row name, type text). Once every repeat of the sample is in, the repeats are hidden or
    // shown and the average row written: its name is answered, empty while repeats are still due
    // or nothing was entered.
    struct RepeatAverage {
        QString name;
        bool ofBlanks = false; // the averaged repeats were blank repeats
    };
    RepeatAverage EnterRepeatReading(const QString& column, const QString& sampleId,
                                     const QString& repeatType, const QString& blankRepeatType,
                                     const std::function<void(const QString&, short)>& addSample,
                                     const std::function<bool(const QString&, const QString&)>& enter);
    // While an average of blank repeats is written, its means are not reported as readings.
    bool AveragingBlankRepeats() const { return m_averagingBlankRepeats; }

    // The instrument starts (on) or stops reading: the sample IDs from the current entry row (once
    // reading stops, the row after it) to the grid's end close while it reads, and row 1 stays
    // locked when it holds a blank (blankOnlyOnStop: locked only as reading stops).
    void LockSampleIdsForReading(BOOL on, bool blankOnlyOnStop);

private:
    CTitledTableCtrl& m_table;
    bool m_averagingBlankRepeats = false;
};

} // namespace PhotoTbl
