// CTableSampleRows: one sample's row in the grid and in the columns: its cells in every column
// (made when missing, with the texts that a save keeps), its row number and visibility, its type,
// which of its cells may be edited (locked once read), its read status, and deleting or restoring
// the sample across the columns. The control holds it (SampleRows()); a derived table changes its
// virtual steps in a subclass it installs (CPhotoTblCtrl::Parts()).
#pragma once

#include "Platform/Base/Export.h"
#include "Platform/Base/WinTypes.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace PhotoTbl {

class CPhotoTblCtrl;
class CColumnNode;

class ORVEXA_EXPORT CTableSampleRows {
public:
    explicit CTableSampleRows(CPhotoTblCtrl& table) : m_table(table) {}
    virtual ~CTableSampleRows() = default;
    CTableSampleRows(const CTableSampleRows&) = delete;
    CTableSampleRows& operator=(const CTableSampleRows&) = delete;

    // A derived table keeps its result rows and columns in step.
    virtual void DeleteSample(const QString& sampleId);
    virtual void UnDeleteSample(const QString& sampleId);
    // The row's cells made editable or locked by the table's rules; the framework leaves them.
    virtual void MakeCellsEditable(const QString& sampleId, short row) {}
    // A sample an undo put back at row shown in it; the framework shows nothing (every concrete
    // table shows its own).
    virtual void ShowRestoredSampleRow(const QString& sampleId, short row) {}
    // Whether the row holds data its equations are computed from (locked to them); FALSE here.
    virtual BOOL IsPostAnalysisRow(short row) { return FALSE; }
    // Whether other rows are computed from the sample (a typed value then recalculates the whole
    // table); FALSE here.
    virtual BOOL HasDependentRows(const QString& sampleId) { return FALSE; }
    void RenumberRows(short first, short last, short firstPos);
    BOOL HideSampleRow(const QString& sampleId, BOOL noRenumber);
    BOOL ShowSampleRow(const QString& sampleId, BOOL noRenumber);
    BOOL FindSampleIdInGrid(const QString& sampleId) const;
    void GetGridSampleIds(QStringList& names, BOOL averagesOnly) const;
    BOOL CheckNoRowData();
    void LockOutExistingRowData(short lastRow, short firstRow, BOOL sampleIdEditable, BOOL commentsFlag,
                                BOOL perRowFactorCells);
    void LockOutColumnExistingRowData(short lastRow, short firstRow, CColumnNode* column, BOOL readOnly);
    void SetRowCellModes(short row);
    // Each undeleted column placed in the grid: its cell of the row made editable or locked as the
    // table's rule answers (no answer: the cell stays as it is).
    void LockRowCells(short row, const std::function<std::optional<BOOL>(CColumnNode& column)>& locked);
    short GetRowType(short row) const { return GetSampleIDType(row); }
    // Pure: every concrete table supplies them. The others answer neutrally in the framework
    // (nothing, 0, FALSE or an empty text) until the table behaviour they belong to is built;
    // the operations with bodies here are the framework's own.
    BOOL AddColumnCell(CColumnNode& column, const QString& sampleId, short row, const QString& text,
                       double value);
    // Writes a text into a row's cell of the column of that kind and into the column's cell of the
    // row's sample (made when missing), so that a saved table reads back as it was shown.
    void KeepRowText(short columnType, short row, const QString& text);
    // A reading's time and date texts, each where it was given.
    void KeepReadingTimes(short row, const QString& time, const QString& date);
    // Writes a text into the sample's cell of a text column (a type cell through its type rule),
    // making the cell when the sample has none; with keepFixed a deleted or read cell keeps its text.
    void KeepCellText(CColumnNode& column, const QString& sampleId, short row, const QString& text,
                      bool keepFixed);
    void SetSampleReadStatus(const QString& sampleId, const QString& columnName, short status,
                             int* columnCount = nullptr);
    virtual void SetRowEditability(const QString& sampleId, short row, BOOL readOnly);
    void MarkAllCellsRead();
    BOOL CanEditCell(short row, short tablePos);
    short GetSampleIDType(short row) const;
    // The type of the sample of that ID (sampleNone for none).
    short GetSampleIDTypeOf(const QString& sampleId) const;
    void AddRowToColumns(const QString& sampleId, short row, const QString& text, double value);
    // A column made while the table holds samples gets a cell for each of them: what it computes or
    // is given for them is then kept, stored and exported like any other column's.
    void AddCellsForEverySample(CColumnNode& column);

private:
    void addSampleCell(CColumnNode& column, const QString& sampleId, short row, const QString& text,
                       double value);

    CPhotoTblCtrl& m_table;
};

} // namespace PhotoTbl
