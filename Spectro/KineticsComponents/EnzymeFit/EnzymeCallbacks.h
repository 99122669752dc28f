// What the enzyme tables ask of the control that holds them: its grid callback (events, rights,
// background, texts), its decimal places, and the undo records of the tables' own changes.
#pragma once

#include "Common/TevGrid/GridUndo.h"
#include "Common/TevGrid/TevGridWnd.h"

#include <QString>

class QPainter;

namespace EnzymeFit {

class CTableWndBase;
class CMmCtrl;

// The grids' callback. The grid layer's seven operations come first: OnDragStart (start dragging
// the selection), OnCellChanged (an accepted cell edit: the control reports DataUpdated),
// OnModified, IsTokenEnabled, Reserved (the clipboard check slot), GetFont, OnCurrentCellMoved.
class CMmGridCallback : public TevGrid::CTevGridCallback {
public:
    // The user activated the load row of grid.
    virtual void RequestLoad(TevGrid::CTevGridWnd* grid) = 0;
    // Another data set became current in table (name empty: none).
    virtual void OnDatasetSelected(CTableWndBase* table, const QString& name) = 0;
    virtual void OnHighlightChanged(const QString& name, short row, BOOL highlight) = 0;
    virtual void OnCommonConcentrationChanged(CTableWndBase* table, const QString& name, double before,
                                              double after) = 0;
    virtual void OnTransformChanged(CTableWndBase* table, int transform) = 0;
    // Fills rect with the control's background.
    virtual void EraseBackground(QPainter* painter, const QRect& rect) = 0;
    // The control's cut of the selected rows (copy, delete, report).
    virtual BOOL DeleteSelectedRows() = 0;
    virtual short GetDatasetFormat() = 0;
    virtual QString GetConcentrationUnit() = 0;
};

// The control's decimal places of the tables' numbers.
class CDecimal_callback {
public:
    virtual ~CDecimal_callback() = default;
    virtual short GetSubstrateDecimals() = 0;
    virtual short GetInhibitorDecimals() = 0;
    virtual short GetVelocityDecimals() = 0;
    virtual short GetXDecimals() = 0;
    virtual short GetYDecimals() = 0;
    virtual short GetVmaxDecimals() = 0;
    virtual short GetKmDecimals() = 0;
    virtual short GetKIDecimals() = 0;
    virtual short GetKDecimals() = 0;
    virtual short GetSlopeDecimals() = 0;
    virtual short GetR2Decimals() = 0;
};

// Kinds of the undo records that reach the control's recorder (TevGrid::ur_callback: DoRecord asks
// whether a change may be recorded now, Record takes it). Kind 0 is a structural change that only
// drops the control's steps.
enum UndoKind : DWORD {
    UR_STRUCTURAL = TevGrid::ur_type_notice,
    UR_CELL_EDIT = TevGrid::ur_type_editcell,
    UR_MOVE_ROWS = TevGrid::ur_type_move,
    UR_RENAME = 0x80000000,
    UR_COMMON_SUBSTRATE = 0x80000001,
    UR_DATASET_CHANGE = 0x80000002,
    UR_METHOD = 0x80000003,
    UR_SET_INFO = 0x80000004,
};

// A record of a table: valid when the table is given.
class ur_mm_table : public TevGrid::ur_grid {
public:
    ur_mm_table(CTableWndBase* table, DWORD type) : TevGrid::ur_grid(nullptr, type), m_table(table)
    {
        m_valid = table != nullptr;
    }
    CTableWndBase* Table() const { return m_table; }

private:
    CTableWndBase* m_table;
};

// A data set renamed, or another data set made current: the table's current key, both names.
class ur_mm_names : public ur_mm_table {
public:
    ur_mm_names(CTableWndBase* table, DWORD type, long key, const QString& before, const QString& after)
        : ur_mm_table(table, type), m_key(key), m_before(before), m_after(after)
    {
    }
    long m_key;
    QString m_before;
    QString m_after;
};

// A transform change of a table with its current data set's key.
class ur_mm_method : public ur_mm_table {
public:
    ur_mm_method(CTableWndBase* table, long key, int before, int after)
        : ur_mm_table(table, UR_METHOD), m_key(key), m_before(before), m_after(after)
    {
    }
    long m_key;
    int m_before;
    int m_after;
};

// A data set's common substrate concentration changed.
class ur_mm_substrate : public ur_mm_table {
public:
    ur_mm_substrate(CTableWndBase* table, TevGrid::CGridDataset* dataset, double before, double after)
        : ur_mm_table(table, UR_COMMON_SUBSTRATE), m_set(dataset), m_before(before), m_after(after)
    {
        m_valid = m_valid && dataset != nullptr;
    }
    TevGrid::CDatasetRef m_set;
    double m_before;
    double m_after;
};

// The control's (table, transform, data set) before and after SetActiveTableInfo.
struct ActiveTableInfo {
    short table = -1;
    short transform = -1;
    QString dataset;
};
class ur_mm_ati : public TevGrid::ur_grid {
public:
    ur_mm_ati(CMmCtrl* control, const ActiveTableInfo& before, const ActiveTableInfo& after)
        : TevGrid::ur_grid(nullptr, UR_SET_INFO), m_control(control), m_before(before), m_after(after)
    {
        m_valid = control != nullptr;
    }
    CMmCtrl* m_control;
    ActiveTableInfo m_before;
    ActiveTableInfo m_after;
};

} // namespace EnzymeFit
