// What the column tests share: a storage in memory, hand-built records, a recording grid.
#pragma once

#include "Common/TevGrid/GridCore.h"
#include "Platform/Storage/Storage.h"
#include "Spectro/PhotometricsComponents/PhotoTbl/ColumnGrid.h"
#include "Spectro/PhotometricsComponents/PhotoTbl/ColumnStyle.h"

#include <QByteArray>
#include <QMap>
#include <QString>

#include <cstring>
#include <gtest/gtest.h>

namespace PhotoTblTest {

// A compound file held in memory.
inline ComPtr<IStorage> memoryStorage()
{
    ComPtr<ILockBytes> bytes;
    // The null handle makes the call allocate the memory itself, and TRUE ties that memory to the
    // byte array's lifetime, so there is no handle to free here.
    EXPECT_EQ(CreateILockBytesOnHGlobal(nullptr, TRUE, bytes.put()), S_OK);
    ComPtr<IStorage> storage;
    EXPECT_EQ(StgCreateDocfileOnILockBytes(bytes.get(), STGM_CREATE | STGM_READWRITE | STGM_SHARE_EXCLUSIVE,
                                           0, storage.put()),
              S_OK);
    // The local byte array pointer ends here; the storage keeps its own reference to the bytes, so
    // the caller holds only the storage.
    return storage;
}

inline QByteArray streamBytes(IStorage* storage, const QString& name)
{
    // EXPECT is used because ASSERT returns without a value and cannot stand in a function that
    // returns one. After a failed read the test goes on with whatever the array holds.
    QByteArray out;
    EXPECT_EQ(ReadWholeStream(storage, name, 1u << 24, &out), S_OK) << name.toStdString();
    return out;
}

inline void putStream(IStorage* storage, const QString& name, const QByteArray& bytes)
{
    // A failed ASSERT leaves only this helper; the calling test runs on unless it checks for the
    // failure itself.
    ASSERT_EQ(WriteWholeStream(storage, name, bytes), S_OK);
}

// Little-endian record bytes built by hand.
class Bytes {
public:
    // Each writer returns the object, so a record is chained in field order with no padding:
    // i16(1).i32(2) gives 01 00 02 00 00 00.
    Bytes& i16(qint16 v) { return raw(&v, 2); }
    Bytes& i32(qint32 v) { return raw(&v, 4); }
    Bytes& f64(double v) { return raw(&v, 8); }
    // An archive string in its short form (ASCII text below 255 bytes).
    Bytes& str(const char* text)
    {
        // The length goes first as one byte, then the characters without a closing zero: "AB"
        // becomes 02 41 42. The text must stay within the short form, as char(n) keeps only the
        // low eight bits of the length.
        const auto n = std::strlen(text);
        m_b.append(char(n));
        m_b.append(text, qsizetype(n));
        return *this;
    }
    // Appends the bytes as they are, with no length in front; a record that needs one has to write
    // it first.
    Bytes& bytes(const QByteArray& b)
    {
        m_b += b;
        return *this;
    }
    const QByteArray& get() const { return m_b; }
    // Lets a finished chain be passed straight to a function that takes a QByteArray, such as
    // putStream.
    operator QByteArray() const { return m_b; }

private:
    Bytes& raw(const void* p, int n)
    {
        m_b.append(static_cast<const char*>(p), n); // the build machine is little-endian
        return *this;
    }
    QByteArray m_b;
};

// The grid side of the columns over the grid layer's cell store, with the calls recorded.
class RecordingColumnGrid : public PhotoTbl::IColumnGrid {
public:
    RecordingColumnGrid(int rows = 20, int cols = 10)
    {
        core.SetRowCount(TevGrid::ROWCOL(rows));
        core.SetColCount(TevGrid::ROWCOL(cols));
    }
    void SetCellText(short row, short col, const QString& text) override
    {
        core.SetValueRange(TevGrid::CGXRange().SetCells(row, col, row, col), text);
    }
    void MakeCellEditable(const PhotoTbl::CColumnNode& column, short row, short col, BOOL read) override
    {
        TevGrid::CGXStyle style = PhotoTbl::ColumnCellStyle(column);
        // A nonzero read makes the cell read-only, despite the method's name. The style starts
        // from the column's own, so the control set for that kind of column is kept.
        style.SetReadOnly(read != FALSE);
        core.SetStyleRange(TevGrid::CGXRange().SetCells(row, col, row, col), style);
        // Counts calls that lock a cell as well as calls that open it.
        ++editableCalls;
    }
    void SetExcludeCell(short row, short col, short mark) override
    {
        TevGrid::CGXStyle style;
        // The mark is stored only as the cell's control, so a test reads it back with control(),
        // not text().
        style.SetControl(mark ? PhotoTbl::kCellCheckBitmap : PhotoTbl::kCellBlankBitmap);
        core.SetStyleRange(TevGrid::CGXRange().SetCells(row, col, row, col), style);
    }
    // A row the test has not entered in rowTypes answers -1.
    short GetRowSampleType(short row) override { return rowTypes.value(row, -1); }
    void SetRowHeaderText(short row, const QString& text) override
    {
        // The row header is the cell in column 0, so text(row, 0) returns it.
        core.SetValueRange(TevGrid::CGXRange().SetCells(row, 0, row, 0), text);
    }

    QString text(int row, int col) const
    {
        return core.GetValueRowCol(TevGrid::ROWCOL(row), TevGrid::ROWCOL(col));
    }
    UINT control(int row, int col) const
    {
        return core.ComposeStyleRowCol(TevGrid::ROWCOL(row), TevGrid::ROWCOL(col)).GetControl();
    }

    TevGrid::CGXGridCore core;
    QMap<short, short> rowTypes;
    int editableCalls = 0;
};

} // namespace PhotoTblTest
