// The column model of the sample tables: a column node per grid column, owning one cell per sample
// row. The node holds what the grid's text stands for (values, each row's identity by sample ID,
// the per-row state) and its own stream in the table's storage.
//
// Row identity: the cells of one row carry the same row name (the sample ID). Deleting a row moves
// the name into the saved row name, so look-ups by sample ID miss it while it can still be restored
// by the saved name; purging empties both. Look-ups by name go through an index per column that
// follows every rename, so passes over large tables stay linear.
//
// Streams: writing fails (1) when the stream cannot be made or any record cannot be written, so
// the table's save fails and the previous file stays. Reading reads into a fresh node that replaces
// this one's state only when the whole stream was read; a missing stream answers STG_E_FILENOTFOUND,
// a damaged one 1 with a message naming the stream. Every count and length is bounded by the bytes
// left in the stream.
//
// User-interface thread only.
#pragma once

#include "Platform/Archive/Archive.h"
#include "Platform/Com/Automation.h"
#include "Spectro/PhotometricsComponents/PhotoTbl/ColumnGrid.h"
#include "Spectro/PhotometricsComponents/PhotoTbl/ColumnTypes.h"
#include "Spectro/PhotometricsComponents/PhotoTbl/TableFailureReport.h"

#include <QHash>
#include <QString>
#include <QStringList>

#include <memory>
#include <utility>
#include <vector>

namespace PhotoTbl {

class CColumnNode;

// A cell's grid row. Every change of a row is counted, so that the columns' row look-ups know
// when their index must be built again.
class ORVEXA_EXPORT CellRow {
public:
    CellRow() = default;
    CellRow(const CellRow&) = default;
    CellRow& operator=(const CellRow& other) { return *this = short(other); }
    CellRow& operator=(short row)
    {
        if (row != m_row) {
            const short was = m_row;
            m_row = row;
            changed(was, row);
        }
        return *this;
    }
    operator short() const { return m_row; }

    // Counts the changes of every cell's row (and of the cells a column holds).
    static quint64 Generation();
    // A change of the cells a column holds: every row's.
    static void changed();
    // What a row shows changed (a cell renamed, deleted or back), its row staying.
    static void ContentChanged(short row);
    // Counts every change of what the rows show; the first of rows 1..last changed after a count
    // (last + 1 when none was).
    static quint64 ChangeCount();
    static int FirstRowChangedSince(quint64 count, int last);

private:
    static void changed(short from, short to);

    short m_row = -1;
};

// One row's cell of a column; each column type appends its own fields.
class ORVEXA_EXPORT CCellData {
public:
    CCellData() = default;
    CCellData(const CCellData& other);
    CCellData& operator=(const CCellData&) = delete;
    virtual ~CCellData();

    // The cell record (base fields, then the type's own); 0 on success, 1 after a failure, which
    // has been reported.
    virtual int Write(CArchive& ar);
    virtual int Read(CArchive& ar);
    virtual std::unique_ptr<CCellData> Clone() const = 0;

    void Delete();
    void UnDelete();
    void Purge();

    const QString& RowName() const { return m_strRowName; }
    const QString& SavedRowName() const { return m_strSavedRowName; }
    void SetRowName(const QString& name);

    int m_nDecimals = 3;
    short m_nSampleType = sampleNone;
    short m_nInitPos = -1;
    CellRow m_nCurPos;
    short m_nArrayPos = -1;
    BOOL m_bDeleted = FALSE;
    BOOL m_bExcluded = FALSE;
    BOOL m_bShown = TRUE;
    BOOL m_bRead = FALSE; // not stored

    // The smallest record a cell of any type takes (base fields and an empty name).
    static constexpr quint64 kMinRecordSize = 2 + 2 + 2 + 2 + 4 + 4 + 4 + 4 + 1;

protected:
    // The type's own fields; archive failures throw.
    virtual void WriteFields(CArchive& ar);
    virtual void ReadFields(CArchive& ar);
    // The type's text for a failure in its own fields; null: the archive's standard report.
    virtual const char* WriteFailureText() const { return nullptr; }
    virtual const char* ReadFailureText() const { return nullptr; }

private:
    // The one friend: only the column that holds a cell attaches it to its name and row indexes
    // (m_owner); every rename then reaches those indexes through setNames.
    friend class CColumnNode;
    void setNames(QString rowName, QString savedName);

    QString m_strRowName;
    QString m_strSavedRowName; // not stored
    CColumnNode* m_owner = nullptr;
};

// The failure texts of a column type.
struct ColumnTexts {
    const char* addCell;
    const char* writeColumn;
    const char* writeData; // null: the type writes no data stream
    const char* readColumn;
};

class ORVEXA_EXPORT CColumnNode : public CObject {
    DECLARE_DYNAMIC(CColumnNode)
public:
    // A cell of this column changed its names: the name indexes follow (the cell calls it).
    void CellRenamed(CCellData* cell, const QString& oldName, const QString& oldSaved);

    CColumnNode();
    // The creating form: loads nothing; the column types fill in name and description.
    CColumnNode(short type, short valueType, short width, DWORD vAlign, DWORD hAlign, BOOL readOnly);
    ~CColumnNode() override;
    CColumnNode(const CColumnNode&) = delete;
    CColumnNode& operator=(const CColumnNode&) = delete;

    // ---- virtual operations, in the order every table relies on ----
    virtual void ResetSettings() {}
    virtual void GetOperandValue(const QString& name, double& value) {}
    virtual BOOL GetData(const QString& sampleId, VARIANT* value, int flag) = 0;
    virtual BOOL GetColumnData(VARIANT* value, int flag) = 0;
    virtual void GetValue(short row, double& value);
    virtual void GetCellText(short row, QString& text);
    virtual void GetColumnName(QString& name);
    virtual BOOL HasModifiedData() { return FALSE; }
    virtual HRESULT ReadColFromStg(IStorage* storage, const QString& streamName);
    virtual BOOL SetCellTextAtRow(short row, const QString& text) { return FALSE; }
    virtual void SetMeasuringMode(int mode) {}
    virtual BOOL FillGrid(IColumnGrid& grid, int flag) = 0;
    virtual void SetBlankSampleIDs(const QStringList& ids) {}
    virtual HRESULT WriteColDataToStg(IStorage* storage);
    virtual HRESULT WriteColToStg(IStorage* storage, BOOL configOnly);
    virtual HRESULT WriteModColToStg(IStorage* storage, BOOL flag) { return S_OK; }
    virtual short GetCellCount() const { return short(m_cells.size()); }
    virtual BOOL MakeCellsEditable(IColumnGrid& grid) { return TRUE; }
    virtual void SetDigitFormat(IColumnGrid& grid, int places, int flag) {}
    virtual CCellData* FindCellAtRow(short row);
    virtual CCellData* FindCell(const QString& sampleId);
    virtual CCellData* FindDeletedCell(const QString& sampleId);
    virtual int ReadColumn(CArchive& ar);
    virtual int WriteColumn(CArchive& ar);

    // ---- the column itself ----
    BOOL SetDeleted(BOOL value);
    void SetColumnName(const QString& name) { m_strName = name; }
    BOOL IsPurged() const;
    int GetUndeletedCellCount() const;
    CCellData* CellAt(int index) const;
    int CellArraySize() const { return int(m_cells.size()); }

    // ---- cells by sample ID ----
    CCellData* SetCellType(const QString& id, short type);
    short GetCellType(const QString& id, BOOL includeDeleted);
    CCellData* SetInitCellPos(const QString& id, short pos);
    CCellData* SetCurrentCellPos(const QString& id, short pos);
    short GetCurrentCellPos(const QString& id);
    CCellData* SetCellShowAttribute(const QString& id, BOOL shown);
    BOOL GetCellShowAttribute(const QString& id);
    CCellData* SetCellExcludeAttribute(const QString& id, BOOL excluded);
    BOOL GetCellExcludeAttribute(const QString& id);
    CCellData* SetCellReadStatus(const QString& id, BOOL read);
    BOOL GetCellReadStatus(const QString& id);
    BOOL GetCellDeleteStatus(const QString& savedId);
    short GetCellArrayPosition(const QString& id);
    BOOL HasActiveCell(const QString& id);
    void SetCellRowName(const QString& id, const QString& newId);
    void DeleteCell(const QString& id);
    void UnDeleteCell(const QString& savedId);
    BOOL PurgeDeletedSample(const QString& savedId);

    // Case-insensitive look-ups (first undeleted cell, and first cell by saved name).
    CCellData* FindCellNoCase(const QString& id) const;
    CCellData* FindDeletedCellNoCase(const QString& id) const;

    // ---- fields, in the record's meaning ----
    short m_nColumnType = 0;
    short m_nColumnKind = -1;
    short m_nTablePos = -1;
    short m_nArrayPos = -1;
    short m_nWidth = 0;
    short m_nMaxTextLength = 0;
    int m_nDecimals = 3;
    BOOL m_bDeleted = FALSE;
    BOOL m_bReadOnly = TRUE;
    BOOL m_bShown = TRUE;
    BOOL m_bDeleteProtected = FALSE;
    DWORD m_dwSpare1 = 0;
    BOOL m_bConfigOnly = FALSE;
    QString m_strName;
    QString m_strDescription;
    DWORD m_dwDescriptionId = 0;
    short m_nValueType = VT_EMPTY;
    DWORD m_dwHAlign = kAlignLeft;
    DWORD m_dwVAlign = kAlignTop;
    DWORD m_dwCellControl = 0;
    DWORD m_dwSpare2 = 0;

    // The record's size without its two strings.
    static constexpr quint64 kRecordFixedSize = 62;

protected:
    // Appends a cell (taking it), sets its array position and returns its index; -1 after a
    // memory failure, reported with the type's add-cell text.
    short appendCell(std::unique_ptr<CCellData> cell);
    void clearCells();

    // What each type adds to the common stream.
    virtual const ColumnTexts& texts() const = 0;
    virtual std::unique_ptr<CCellData> newCell() const = 0;
    // The type's settings behind the record; template forms are written from copies, never by
    // changing the live column.
    virtual void writeExtras(CArchive& ar, BOOL configOnly) {}
    virtual void readExtras(CArchive& ar) {}
    // Whether the cell section follows (the exclude and factor columns have flags of their own).
    virtual bool writesCells() const { return !m_bConfigOnly; }
    virtual bool readsCells() const { return !m_bConfigOnly; }
    // The configuration-only flag that goes into the record.
    virtual BOOL recordConfigOnly(BOOL configOnly) const { return configOnly; }
    // The record of one cell as it goes into the stream (a template may write an altered copy).
    virtual int writeCell(CArchive& ar, const CCellData& cell, BOOL configOnly);
    // What follows the cell section (the wavelength column's calibration record).
    virtual void writeTrailer(CArchive& ar) {}
    virtual void readTrailer(CArchive& ar) {}
    // After a successful read (flags that are only meaningful in the stream are cleared).
    virtual void afterRead() { m_bConfigOnly = FALSE; }
    // The texts of the column-data stream.
    virtual QStringList dataTexts() const { return {}; }
    // Moves the state of a freshly read node of the same class into this one.
    virtual void adopt(CColumnNode& fresh);

    // The column stream under a name, and a data stream (type, a second 16-bit field, the texts);
    // failures are reported with the given text.
    HRESULT writeColumnStream(IStorage* storage, const QString& name, BOOL configOnly, const char* failure);
    HRESULT writeDataStream(IStorage* storage, const QString& name, short second, const QStringList& texts,
                            const char* failure);

    // The cell at a grid row: the last undeleted one (value and text look-ups).
    CCellData* lastUndeletedCellAtRow(short row) const;
    CCellData* firstUndeletedCellAtRow(short row) const;
    // The indexes of the cells at a grid row, in array order, through an index by row that is
    // built again after any cell's row changed.
    std::pair<const int*, const int*> cellsAtRow(short row) const;
    // The indexes of the cells whose row name is id (case-sensitive), in array order.
    const std::vector<int>& cellsNamed(const QString& id) const;
    // The same, with the names compared case-insensitively.
    const std::vector<int>& cellsNamedNoCase(const QString& id) const;

    std::vector<std::unique_ptr<CCellData>> m_cells;

private:
    void indexCell(int index);
    void rebuildIndex();
    // Room for count cells (a stream names its count first).
    void reserveCells(int count);
    void reportFailure(const char* text, const QString& detail = {}) const;
    void adoptBase(CColumnNode& fresh);

    using IndexList = std::vector<int>;
    static void indexInsert(QHash<QString, IndexList>& index, const QString& key, int i);
    static void indexErase(QHash<QString, IndexList>& index, const QString& key, int i);
    QHash<QString, IndexList> m_byName, m_bySaved, m_byNameFolded, m_bySavedFolded;

    // Cells by grid row: the array indexes sorted by row (then index), and where each row from
    // first on begins in them.
    struct RowIndex {
        quint64 generation = ~quint64(0);
        size_t cells = 0;
        int first = 0;
        std::vector<int> begin;
        std::vector<int> order;
    };
    mutable RowIndex m_byRow;
};

// Numbers in the user's locale.
ORVEXA_EXPORT QString FormatNumber(double value, int decimals);
ORVEXA_EXPORT bool ParseNumber(const QString& text, double& value);
// The invalid-value text "*****".
ORVEXA_EXPORT QString InvalidText();
// Whether a cell's text is the invalid-value text, in any case.
ORVEXA_EXPORT bool IsInvalidText(const QString& text);
// A number cell's new text as its value: none for an empty text, both values invalid for the
// invalid-value text, else the number (if it is one), which also becomes the first value while
// that is unset (kNoValue).
ORVEXA_EXPORT void TakeNumberText(const QString& text, double& value, double& firstValue);

} // namespace PhotoTbl
