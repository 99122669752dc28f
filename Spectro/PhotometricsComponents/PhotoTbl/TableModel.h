// CTableModel: what a sample table holds, apart from any window: the column list (each column
// owning one cell per sample row), the calibration record, and the rules that act on one column or
// on one sample's cells across all columns. The table control holds it (Model()) and shows it in its
// grid; a table's tests check these rules without a window.
//
// Rules: names compare case-insensitively; a deleted column is found only where a look-up says it
// includes deleted ones, and never once purged; a sample's cells are found by its sample ID
// (its row name), a deleted sample's only by the deleted look-ups. Positions are the grid's
// (1-based table positions and rows; -1 or 0 where a look-up says none).
//
// Entry rows: a row the grid shows that holds no sample yet (a proposed or typed ID, texts typed
// in its cells, a blank row waiting for its reading). They are kept in row order, are never
// stored (the storage writes the columns only, and a loaded table has none), and an undeleted
// sample standing at the same row hides its entry row until the sample is deleted.
//
// User-interface thread only, like the control.
#pragma once

#include "Spectro/PhotometricsComponents/PhotoTbl/ColumnNode.h"
#include "Spectro/PhotometricsComponents/PhotoTbl/TableCalibrationData.h"

#include <QHash>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace PhotoTbl {

class CWavelengthColNode;

class ORVEXA_EXPORT CTableModel {
public:
    using ColumnList = std::vector<std::unique_ptr<CColumnNode>>;

    ColumnList& Columns() { return m_columns; }
    const ColumnList& Columns() const { return m_columns; }
    CTableCalibrationData& Calibration() { return m_calibration; }
    const CTableCalibrationData& Calibration() const { return m_calibration; }

    // ---- columns ----
    // The column takes the next index of the list; the model owns it.
    CColumnNode& AppendColumn(std::unique_ptr<CColumnNode> column);
    CColumnNode* FindColumnByName(const QString& name, BOOL includeDeleted) const;
    // The undeleted wavelength column of the name that stands in the table, where a reading goes;
    // null for another column or one not placed.
    CWavelengthColNode* FindPlacedWavelengthColumn(const QString& name) const;
    // The first undeleted column of the type (-1: none).
    CColumnNode* FindColumnByType(short type) const;
    CColumnNode* FindColumnByTblPos(short tablePos, BOOL includeDeleted) const;
    QString GetColNameAtTblPos(short tablePos) const;
    // The first column of the type, deleted or not.
    QString GetFirstColNameOfType(short type) const;
    CColumnNode* GetColumnAt(int index) const;
    void GetColNames(QStringList& names, BOOL includeDeleted) const;
    void GetDeletedColNames(QStringList& names, BOOL skipPurged) const;
    void GetDeletedColNamesOfSubKind(QStringList& names, short subKind, BOOL skipPurged) const;
    void GetColNamesOfSubKind(QStringList& names, short subKind, BOOL includeDeleted) const;
    BOOL GetColNamesOfType(QStringList& names, short type) const;
    BOOL IsColumnName(const QString& name) const;
    short GetColumnTblPos(const QString& name) const;
    short GetColumnType(const QString& name) const;
    short GetLastColumnTblPosOfType(short type) const;
    // The position of the first undeleted column of the type (-1: none).
    short GetColumnTblPosOfType(short type) const;
    // Whether the undeleted column at the table position is of the type.
    BOOL IsColumnOfTypeAt(short tablePos, short type) const;
    short GetConcColumnTblPos() const { return GetColumnTblPosOfType(colConcentration); }
    short GetTypeColumnTblPos() const { return GetColumnTblPosOfType(colType); }
    BOOL IsCommentsColumn(short tablePos) const { return IsColumnOfTypeAt(tablePos, colComments); }
    BOOL IsFactorsColumn(short tablePos) const { return IsColumnOfTypeAt(tablePos, colFactor); }
    BOOL IsWavelengthColumn(short tablePos) const { return IsColumnOfTypeAt(tablePos, colWavelength); }
    BOOL IsConcColumn(short tablePos) const { return IsColumnOfTypeAt(tablePos, colConcentration); }
    BOOL GetColumnShownFlag(const QString& name) const;
    BOOL IsColumnProtected(const QString& name) const;
    // The valid values of a concentration or equation column for the samples, in their order;
    // FALSE for a column of another type.
    BOOL GetColumnValues(const QString& name, std::vector<double>& values,
                         const QStringList& sampleIds) const;
    short GetUndeletedColumnCount() const;
    short GetColumnListCount() const { return short(m_columns.size()); }

    // ---- one sample's cells across the columns ----
    // The ID must not be empty (the table checks it first).
    void DeleteSample(const QString& sampleId);
    void UnDeleteSample(const QString& sampleId);
    // Stops at the sample-ID column when it had no such deleted sample.
    void PurgeDeletedSample(const QString& sampleId);
    void SetSampleType(const QString& sampleId, short type);
    // How often a sample's type changed from or to that type.
    quint64 SampleTypeChanges(short type) const { return m_sampleTypeChanges.value(type); }
    // Always TRUE.
    BOOL SetSampleExcluded(const QString& sampleId, BOOL excluded);
    void RenameSampleId(const QString& newId, const QString& oldId);
    // Each undeleted column's cell of the sample remembers its row and moves to row.
    void MoveSampleCells(const QString& sampleId, short row);
    // The sample's row in the sample-ID column: 0 (current position) or -1 (row look-up) for none.
    short GetSampleIDCurrentTblPos(const QString& sampleId) const;
    short GetRowPosBySampleIdName(const QString& sampleId) const;
    // The type of an undeleted sample (sampleNone for an empty ID or none such).
    short SampleTypeOf(const QString& sampleId) const;
    // The type of a deleted sample (-1: none such).
    short GetDeletedSampleIDType(const QString& sampleId) const;
    // The sample's mark in the exclude column (-1: no column or cell).
    short IsSampleIdExcludeBitOn(const QString& sampleId) const;
    BOOL IsSampleIdSetExcluded(const QString& sampleId) const;
    // The cells of the sample-ID column, deleted ones included, and their row names.
    int GetSampleIdNamesCnt() const;
    void GetSampleIdNames(QStringList& names) const;
    // ---- rows ----
    // The sample a row shows: the row name of the first undeleted cell of the sample-ID column at
    // the row; empty when none (no such column or cell).
    QString SampleIdAtRow(short row) const;
    // The last row a sample stands in (0: none). The grid may show empty entry rows below it.
    short SampleRowCount() const;
    // Visits each sample of the sample-ID column that is not deleted and stands in a grid row, in
    // the column's order; the row is looked up as the visit comes, so a visitor may remove rows.
    void
    ForEachUndeletedSampleRow(const std::function<void(const QString& sampleId, short row)>& visit) const;

    // ---- entry rows ----
    // Adds the entry row, or changes the ID it shows (rows below 1: none).
    void SetEntryRow(short row, const QString& shownId);
    // The text typed in the entry row's cell of the column (names in any case); adds the entry row
    // with no ID when there is none yet.
    void SetEntryCellText(short row, const QString& columnName, const QString& text);
    QString EntryCellText(short row, const QString& columnName) const;
    BOOL IsEntryRow(short row) const;
    int EntryRowCount() const { return int(m_entryRows.size()); }
    // The entry rows' rows, in order.
    std::vector<short> EntryRows() const;
    // The entry row becomes a sample: it leaves the model and hands back its ID and cell texts
    // (column name, text), in the order typed. FALSE when the row has none.
    BOOL TakeEntryRow(short row, QString& shownId, std::vector<std::pair<QString, QString>>& cells);
    // Rows inserted or removed in the grid: the entry rows at or below the row follow; a removed
    // row's entry row goes.
    void InsertEntryRowSpace(short row, short count);
    void RemoveEntryRowSpace(short row, short count);
    // Rows first to last moved in the grid to stand from row to: their entry rows go along, those
    // between make room.
    void MoveEntryRows(short first, short last, short to);
    // The row shows no ID any more: its entry row goes, unless texts were typed in it.
    void DropEntryRowId(short row);
    void ClearEntryRows() { m_entryRows.clear(); }
    // The ID the row shows: its sample's, else its entry row's; empty for none.
    QString ShownIdAtRow(short row) const;
    // The text the row shows in the column: the sample's cell text, else the entry row's.
    QString TextAtRow(const QString& columnName, short row) const;
    // The text the row shows in the type column; empty without one.
    QString TypeTextAtRow(short row) const;
    // The last row that shows a sample or an entry row (0: none).
    short ShownRowCount() const;

private:
    struct EntryRow {
        short row = 0;
        QString shownId;
        std::vector<std::pair<QString, QString>> cells;
    };
    EntryRow* findEntryRow(short row);
    const EntryRow* findEntryRow(short row) const;
    EntryRow& entryRowAt(short row);

    ColumnList m_columns;
    std::vector<EntryRow> m_entryRows;
    CTableCalibrationData m_calibration;
    QHash<short, quint64> m_sampleTypeChanges;
};

} // namespace PhotoTbl
