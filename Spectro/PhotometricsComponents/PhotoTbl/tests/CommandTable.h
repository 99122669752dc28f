// What the command tests share: a created test table whose undo tasks go to the container's
// undo manager, and a table that restores deleted rows as a concrete table does.
#pragma once

#include "Container/Undo/UndoManager.h"
#include "Container/Undo/UndoManagerFace.h"
#include "Spectro/PhotometricsComponents/PhotoTbl/tests/TestTable.h"

#include <QStringList>

#include <memory>

#include <gtest/gtest.h>

namespace PhotoTblTest {

// Restores a deleted row with its cells and records the history lines it is asked for.
class RestoringTable : public TestTable {
public:
    explicit RestoringTable(short kind = PhotoTbl::tableUnknown, QWidget* parent = nullptr)
        : TestTable(kind, parent)
    {
        Parts().rowOperations = std::make_unique<Restoring>(*this);
        Parts().sampleRows = std::make_unique<Showing>(*this);
        RecordRowHistory([this](const QString& text, int type) {
            history.append(QStringLiteral("%1 %2").arg(type).arg(text));
        });
    }
    QStringList history;

private:
    class Restoring : public PhotoTbl::CTableRowOperations {
    public:
        explicit Restoring(RestoringTable& table) : CTableRowOperations(table), m_table(table) {}
        void UnDeleteRowWithRepeats(short row, const QString& sampleId) override
        {
            m_table.Undo().UnDeleteRowToTable(sampleId, row,
                                              m_table.Model().GetDeletedSampleIDType(sampleId));
        }

    private:
        RestoringTable& m_table;
    };
    class Showing : public PhotoTbl::CTableSampleRows {
    public:
        explicit Showing(RestoringTable& table) : CTableSampleRows(table), m_table(table) {}
        void ShowRestoredSampleRow(const QString& sampleId, short row) override
        {
            m_table.Model().MoveSampleCells(sampleId, row);
            m_table.Grid()->SetCellText(TevGrid::ROWCOL(row), 1, sampleId);
            m_table.Refill();
        }

    private:
        RestoringTable& m_table;
    };
};

// A created table of type T (held by a reference) whose undo manager is the container's.
template <class T = TestTable> struct UndoableTable {
    static constexpr UINT kOwner = 7;
    explicit UndoableTable(short kind = PhotoTbl::tableUnknown) : table(new T(kind))
    {
        table->AddRef();
        EXPECT_EQ(table->OnCreate(), 0);
        face = Container::makeUndoManagerObject(manager);
        table->InitUndoRedo(face.get(), kOwner);
    }
    ~UndoableTable() { close(); }
    // Destroys the table as a closed document does; the undo manager stays.
    void close()
    {
        if (table)
            table->Release();
        table = nullptr;
    }
    T* operator->() const { return table; }
    PhotoTbl::CTblGrid& grid() const { return *table->Grid(); }
    void addSamples(const QStringList& ids)
    {
        for (const QString& id : ids)
            table->AddSample(id, PhotoTbl::sampleUnknown);
    }
    // The sample IDs the grid rows show, from row 1 to the last sample.
    QStringList rows() const
    {
        QStringList out;
        for (int r = 1; r <= int(table->Grid()->GetRowCount()); ++r)
            if (const QString id = table->View().SampleIdAtRow(r); !id.isEmpty())
                out.append(id);
        return out;
    }
    QStringList rowHeaders() const
    {
        QStringList out;
        for (TevGrid::ROWCOL r = 1; r < table->Grid()->GetRowCount(); ++r)
            out.append(table->Grid()->GetValueRowCol(r, 0));
        return out;
    }
    void undo() { manager.undoTo(manager.NewestUndo().get(), 0); }
    void redo() { manager.redoTo(manager.NewestRedo().get(), 0); }

    Container::UndoManager manager;
    ComPtr<ITEVUndoManager> face;
    T* table;
};

} // namespace PhotoTblTest
