// CTableRowOperations: what the table does with whole rows: deleting the grid's selected rows (an
// average row with its repeats, a sample with its statistics row), clearing every row and the
// table's settings, showing or hiding repeat rows ("S&how Repeats"), the automatic sample IDs
// (the next ID after a complete row, the ID typed into an edited row) and the mark of the next
// sample to read, and the undo of a row's deletion. The control holds it (RowOperations()); a
// derived table changes its virtual steps in a subclass it installs (CPhotoTblCtrl::Parts()); their
// framework forms are here.
#pragma once

#include "Platform/Base/Export.h"
#include "Platform/Base/WinTypes.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <vector>

namespace PhotoTbl {

class CPhotoTblCtrl;

class ORVEXA_EXPORT CTableRowOperations {
public:
    explicit CTableRowOperations(CPhotoTblCtrl& table) : m_table(table) {}
    virtual ~CTableRowOperations() = default;
    CTableRowOperations(const CTableRowOperations&) = delete;
    CTableRowOperations& operator=(const CTableRowOperations&) = delete;

    // Deletes a row's sample with its repeat rows before it (and a statistics row after it);
    // the deleted IDs leave the name list and their rows are collected.
    BOOL DeleteSampleRowWithRepeats(const QString& sampleId, QStringList& names, short row,
                                    std::vector<short>& rows, BOOL recordUndo);
    BOOL DeleteSampleRow(const QString& sampleId, QStringList& names, short row, std::vector<short>& rows,
                         BOOL recordUndo);
    static void RemoveNameFromList(QStringList& names, const QString& name);
    BOOL DeleteTblRowsWithUndo(short row, BOOL undo);
    // Applies the show-repeats setting to one sample's row, or to every sample row.
    void HideOrShowRepeat(const QString& sampleName);
    void HideOrShowRepeat(BOOL repeatsOnly, BOOL redraw);
    void HideOrShowRow(BOOL redraw);
    void ApplyInitialRowVisibility();
    // The "S&how Repeats" command and its state: checked while repeats show, enabled only with
    // repeats and average rows.
    void OnMenuColShowRepeats();
    void GetShowRepeatsState(bool& enabled, bool& checked) const;
    void UpdateSampleIDColShowRepeatsStatus();
    BOOL HasAverageRows() const;
    // Automatic sample IDs (the sample-ID column's settings).
    BOOL IsAutoFillSelected() const;
    BOOL ClearAutoFillSelected(BOOL resetStem);
    int GetAutoStepValue() const;
    QString GetAutoSampleName() const;
    // FALSE (after its message) for a sample ID the table cannot take.
    BOOL ValidateSampleIdText(const QString& text);
    // TRUE (after its message) when another row already has the ID.
    BOOL IsSampleIdInUse(const QString& text);
    // The grid row of the sample's current repeat.
    short GetGridRowOfSample(const QString& sampleName) const;
    // Deletes every sample row, resets the table's settings and records "Row Data" (code 6).
    virtual void ClearAllRows();
    // With automatic sample IDs: the row after a complete row (after an average, its average or
    // statistics row) gets the next ID when it has none.
    virtual void AutoFillNextSample(const QString& sampleName, short row, BOOL afterAverage);
    virtual void ClearTableSettings(BOOL full);
    // The entry and repeat counters, the blanks, every grid row but the first and the undo tasks
    // start over.
    void ResetTableState();
    // ResetTableState, then the table's default columns; FALSE when they could not be made.
    BOOL ResetTable();
    // In instrument mode: every repeat row of the first given row's sample.
    void DeleteRepeatRows(const std::vector<short>& rows, BOOL undo);
    // The given row (useRow) or the grid's selected rows; an average row goes with its repeats.
    // 1, or 0 after a failure.
    virtual BOOL DeleteTblRows(short row, BOOL useRow, BOOL undo, long extra);
    // Deletes the sample's row (automation's DeleteRow); 1 when it was deleted. The framework
    // deletes none (every concrete table answers its own).
    virtual BOOL DeleteRowHelper(const QString& sampleId) { return FALSE; }
    // Undo of a row deletion puts the sample back at row; the framework restores nothing.
    virtual void UnDeleteRowWithRepeats(short row, const QString& sampleId) {}
    // After a sample-ID edit with automatic IDs: the typed ID (base name) to the derived table, or
    // the next automatic ID into the row when the cell was left empty. Always 0.
    BOOL AutoFillAfterEdit(short row, short mode);
    // In instrument mode: moves the next-sample mark on once the named sample (empty: the current
    // entry row's) is read.
    void SetForNextSampleToRead(const QString& sampleName);
    // The sample-ID column forgets its next sample when that row went away.
    void OnRowDeleted(short row);

private:
    // Shows, hides or leaves each sample's row (in the sample-ID column's order) under one change
    // lock, as shown answers for it.
    enum class RowShown { Show, Hide, Leave };
    void setRowsShown(const std::function<RowShown(const QString&)>& shown);
    // The sample's own row of a delete: out of the model and the name list, into the deleted rows,
    // with its undo task and history line (a blank's history comes with its withdrawal).
    void deleteOwnRow(const QString& sampleId, QStringList& names, short row, std::vector<short>& rows,
                      BOOL recordUndo, bool blank);

    CPhotoTblCtrl& m_table;
};

} // namespace PhotoTbl
