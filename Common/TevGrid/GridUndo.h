// Undoable changes of a data-set grid: a record per kind of change (a cell edited, rows moved,
// the column list changed, another data set bound) and a functor per kind that applies the change
// in either direction. The grid hands each record to its owner's recorder (ur_callback); the
// owner wraps record and functor in an ur_task and adds it to the container's undo manager.
#pragma once

#include "Common/TevUtil/UndoRedoTask.h"
#include "Platform/Base/Export.h"
#include "Platform/Base/WinTypes.h"

#include <QString>

namespace TevGrid {

class CGridWnd;
class CGridDataset;
class CTevGridCallback;

enum : DWORD {
    ur_type_notice = 0, // rows added or removed: a notice only, with no grid and not valid
    ur_type_editcell = 0x10000,
    ur_type_move = 0x10001,
    ur_type_columns = 0x10002,
    ur_type_dataset = 0x10003,
};

// A counted reference to a data set: records keep the data sets they name alive, so that an undo
// after the owner let go of a replaced set still finds it.
class ORVEXA_EXPORT CDatasetRef {
public:
    CDatasetRef(CGridDataset* set = nullptr);
    CDatasetRef(const CDatasetRef& other) : CDatasetRef(other.m_set) {}
    CDatasetRef& operator=(const CDatasetRef& other);
    ~CDatasetRef();
    CGridDataset* get() const { return m_set; }
    operator CGridDataset*() const { return m_set; }
    CGridDataset* operator->() const { return m_set; }

private:
    CGridDataset* m_set = nullptr;
};

class ORVEXA_EXPORT ur_grid {
public:
    ur_grid(CGridWnd* grid = nullptr, DWORD type = ur_type_notice);
    CGridWnd* Grid() const { return m_grid; }
    CGridDataset* Dataset() const { return m_dataset.get(); }
    DWORD Type() const { return m_type; }
    bool IsValid() const { return m_valid; }
    // The grid is still bound to the data set that the change was made in.
    bool CanUpdateGrid() const;

protected:
    bool m_valid = false;
    DWORD m_type = 0;
    CGridWnd* m_grid = nullptr;
    CDatasetRef m_dataset;
};

class ORVEXA_EXPORT ur_grid_editcell : public ur_grid {
public:
    ur_grid_editcell(CGridWnd* grid, DWORD row, DWORD col, const QString& before, const QString& after,
                     CTevGridCallback* callback, DWORD type = ur_type_editcell);
    DWORD Row() const { return m_row; }
    DWORD Col() const { return m_col; }
    CTevGridCallback* Callback() const { return m_callback; }
    QString m_before;
    QString m_after;

private:
    DWORD m_row;
    DWORD m_col;
    CTevGridCallback* m_callback;
};

class ORVEXA_EXPORT ur_grid_move : public ur_grid {
public:
    ur_grid_move(CGridWnd* grid, DWORD first, DWORD last, DWORD where, DWORD type = ur_type_move);
    DWORD First() const { return m_first; }
    DWORD Last() const { return m_last; }
    DWORD Where() const { return m_where; }

private:
    DWORD m_first;
    DWORD m_last;
    DWORD m_where;
};

template <class T, class A> class ur_grid_simple : public ur_grid {
public:
    ur_grid_simple(CGridWnd* grid, A before, A after, DWORD type)
        : ur_grid(grid, type), m_before(before), m_after(after)
    {
    }
    T m_before;
    T m_after;
};

using ur_grid_columns = ur_grid_simple<QString, const QString&>;
using ur_grid_dataset = ur_grid_simple<CDatasetRef, CGridDataset*>;

// The owner's recorder.
class ORVEXA_EXPORT ur_callback {
public:
    virtual ~ur_callback();
    // Whether changes are to be recorded now.
    virtual BOOL DoRecord() = 0;
    // A change; record is the derived record of its type (ur_type_notice: the base alone).
    virtual void Record(const ur_grid& record) = 0;
};

struct ORVEXA_EXPORT GUREditCell {
    HRESULT operator()(bool undo, ur_grid_editcell& record) const;
};
struct ORVEXA_EXPORT GURMoveRows {
    HRESULT operator()(bool undo, ur_grid_move& record) const;
};
struct ORVEXA_EXPORT GURChangeCols {
    HRESULT operator()(bool undo, ur_grid_columns& record) const;
};
struct ORVEXA_EXPORT GURSetDataset {
    HRESULT operator()(bool undo, ur_grid_dataset& record) const;
};

// An undo task made of a record and its functor.
template <class Record, class Functor> class ur_task : public TevUtil::CTevUndoRedoTask {
public:
    ur_task(const Record& record, const char* description)
        : TevUtil::CTevUndoRedoTask(description), m_record(record)
    {
        m_bValid = m_record.IsValid();
    }
    HRESULT Undo() override { return m_functor(true, m_record); }
    HRESULT Redo() override { return m_functor(false, m_record); }
    const Record& record() const { return m_record; }

private:
    Record m_record;
    Functor m_functor;
};

} // namespace TevGrid
