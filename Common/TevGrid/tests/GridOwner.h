// A table control's side of a data-set grid: the callback, the undo recorder on the container's
// undo manager (fake), and a grid with the columns of the test rows.
#pragma once

#include "TestRows.h"

#include "Common/TevGrid/DatasetGrid.h"
#include "Testing/ContainerFakes/ContainerFakes.h"

namespace TevGridTest {

// Answers the grid's callbacks and records its undo steps, counting calls so that a test can check
// what the grid reported.
class Owner : public CTevGridCallback, public ur_callback {
public:
    ComPtr<Testing::FakeUndoManager> manager = Testing::FakeUndoManager::create();
    // Set to FALSE to refuse cell editing; other tokens are refused either way.
    BOOL canEdit = TRUE;
    int cellChanged = 0, modified = 0, notices = 0;
    // Keeps the row of each move of the current cell, in order; the column is dropped.
    std::vector<ROWCOL> movedTo;

    void OnDragStart(CTevGridWnd*, ROWCOL, ROWCOL) override {}
    void OnCellChanged(CTevGridWnd*, ROWCOL, ROWCOL) override { ++cellChanged; }
    void OnModified(CTevGridWnd*) override { ++modified; }
    BOOL IsTokenEnabled(CTevGridWnd*, UINT token) override { return token == kEditCellRight && canEdit; }
    bool GetFont(QFont&) override { return false; }
    void OnCurrentCellMoved(CTevGridWnd*, ROWCOL row, ROWCOL) override { movedTo.push_back(row); }

    BOOL DoRecord() override { return TRUE; }
    void Record(const ur_grid& r) override
    {
        // Type() decides which record class the static_cast assumes, so each case must pair a type
        // with its own class. Types not listed make no undo step and only raise notices.
        switch (r.Type()) {
        case ur_type_editcell:
            add(new ur_task<ur_grid_editcell, GUREditCell>(static_cast<const ur_grid_editcell&>(r), "Edit"));
            break;
        case ur_type_move:
            add(new ur_task<ur_grid_move, GURMoveRows>(static_cast<const ur_grid_move&>(r), "Move"));
            break;
        case ur_type_columns:
            add(new ur_task<ur_grid_columns, GURChangeCols>(static_cast<const ur_grid_columns&>(r),
                                                            "Columns"));
            break;
        case ur_type_dataset:
            add(new ur_task<ur_grid_dataset, GURSetDataset>(static_cast<const ur_grid_dataset&>(r),
                                                            "Data set"));
            break;
        default:
            ++notices;
            break;
        }
    }
    size_t steps() const { return manager->added.size(); }
    // Needs at least one step on the undo list, since its front task is the target; redo() needs
    // the same of the redo list.
    HRESULT undo() { return manager->UndoTo(manager->undoList().front().task.get(), 0); }
    HRESULT redo() { return manager->RedoTo(manager->redoList().front().task.get(), 0); }

private:
    void add(TevUtil::CTevUndoRedoTask* task)
    {
        // Only valid tasks reach the manager. The creating reference is released either way, so a
        // task lives on only if the manager holds its own.
        if (task->IsValid())
            manager->AddTask(1, *task, 0);
        task->Release();
    }
};

// Column 0: row names; then Note (hidden), Value and Twice.
inline const QString kColumns = QStringLiteral("|,0x0,40,,Name|,0x4,50,-,Note|,0x2,60,,Value|,0x8,60,,Twice");

class TestGrid : public CGridWnd {
public:
    // The same owner is passed twice, once as callback and once as undo recorder.
    TestGrid(Owner& owner, const QString& columns = kColumns)
        : CGridWnd(columns, 1, CountNestedFreezes, &owner, &owner)
    {
    }
    // Counts how often the grid asked for its column styles.
    int styled = 0;
    void InitColStyles(int) override
    {
        ++styled;
        SetColStyle(fValue, CGXStyle().SetHorizontalAlignment(CGXStyle::right));
    }
};

// Joins a column's values from row 1 on, leaving out header row 0; rows r1 and r2 give "r1 r2".
inline QString column(CGXGridCore& g, ROWCOL col)
{
    QStringList out;
    for (ROWCOL r = 1; r <= g.GetRowCount(); ++r)
        out << g.GetValueRowCol(r, col);
    return out.join(u' ');
}

} // namespace TevGridTest
