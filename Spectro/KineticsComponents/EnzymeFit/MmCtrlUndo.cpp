/*
 * Turns the change records of the tables and grids into undo steps of the control. Record picks a
 * task by the record's type, pairs it with a functor and a text for the user, and hands it to the
 * control. When the task later runs, the functors here put back the record's before value for undo
 * and its after value for redo. DoRecord and the control's own undo share one condition,
 * CanUndoRedo.
 */
#include "Spectro/KineticsComponents/EnzymeFit/MmCtrlUndo.h"

#include "Spectro/KineticsComponents/EnzymeFit/MmCtrl.h"

#include <bit>

namespace EnzymeFit {

namespace {

using TevGrid::ur_task;

// A cell edit with the grid layer's functor; described by the name of the edited column's kind.
// Undo and redo report the change with the texts of the direction they go.
class CUndoMmCell : public ur_task<TevGrid::ur_grid_editcell, TevGrid::GUREditCell> {
public:
    CUndoMmCell(const TevGrid::ur_grid_editcell& record, const QString& columnName, bool kindFound)
        : ur_task(record, columnName.toUtf8().constData())
    {
        // An edit whose column kind was not found makes the step invalid, even if the base
        // accepted the record.
        m_bValid = m_bValid && kindFound;
    }
    HRESULT Undo() override { return apply(true); }
    HRESULT Redo() override { return apply(false); }

private:
    HRESULT apply(bool undo)
    {
        // The grid reports the edit to the control's interaction, its callback.
        auto* reports = dynamic_cast<CMmCtrlInteraction*>(record().Callback());
        // The pair is (from, to): an edit of 5 to 7 is reported as 7 to 5 on undo and as 5 to 7 on
        // redo.
        if (reports)
            reports->SetCellReportTexts(undo ? std::pair(record().m_after, record().m_before)
                                             : std::pair(record().m_before, record().m_after));
        const HRESULT hr = undo ? ur_task::Undo() : ur_task::Redo();
        // The texts hold for this one call only; left set, they would also be used for the user's
        // next edit.
        if (reports)
            reports->SetCellReportTexts(std::nullopt);
        return hr;
    }
};

struct MmURSubstrate {
    HRESULT operator()(bool undo, ur_mm_substrate& r) const
    {
        auto* table = dynamic_cast<CInhTable*>(r.Table());
        auto* set = dynamic_cast<CInhGds*>(r.m_set.get());
        // Both casts must succeed, since only an inhibition table with its own kind of data set
        // has a common substrate.
        if (!table || !set)
            return E_FAIL;
        const CTableWndBase::UpdateGuard guard(*table);
        table->SetCommonSubstrateOf(set, undo ? r.m_before : r.m_after, false);
        return S_OK;
    }
};

struct MmURMethod {
    HRESULT operator()(bool undo, ur_mm_method& r) const
    {
        CTableWndBase* table = r.Table();
        if (!table)
            return E_FAIL;
        const CTableWndBase::UpdateGuard guard(*table);
        table->SetMethod(undo ? r.m_before : r.m_after);
        return S_OK;
    }
};

struct MmURSetInfo {
    HRESULT operator()(bool undo, ur_mm_ati& r) const
    {
        if (!r.m_control)
            return E_FAIL;
        const TevOcx::CTevOleControl::URActive guard(*r.m_control);
        return r.m_control->ApplyActiveTableInfo(undo ? r.m_before : r.m_after) ? S_OK : E_FAIL;
    }
};

// The cast to R is unchecked, so the caller must choose R by the record's Type().
template <class R, class F>
TevUtil::CTevUndoRedoTask* task(const TevGrid::ur_grid& record, const QString& text)
{
    return new ur_task<R, F>(static_cast<const R&>(record), text.toUtf8().constData());
}

} // namespace

// A busy control refuses undo and redo, and through DoRecord the recording of new steps as well.
BOOL CMmCtrl::CanUndoRedo() const
{
    return CTevOleControl::CanUndoRedo() && !m_busy ? TRUE : FALSE;
}

BOOL CMmCtrlUndo::DoRecord()
{
    return m_control.CanUndoRedo();
}

void CMmCtrlUndo::Record(const TevGrid::ur_grid& record)
{
    m_control.RemoveAllUndoRedoTasks();
    TevUtil::CTevUndoRedoTask* step = nullptr;
    switch (record.Type()) {
    case UR_CELL_EDIT: {
        const auto& edit = static_cast<const TevGrid::ur_grid_editcell&>(record);
        const DWORD kind = edit.IsValid() && edit.Grid() ? edit.Grid()->FieldIdOf(edit.Col()) : 0xFFFFFFFF;
        // Zero must be excluded as well: it has no lowest bit, and countr_zero would give 32.
        const bool found = kind != 0xFFFFFFFF && kind != 0;
        QString name;
        if (found) {
            // Field bit + 1 of the column names, by the kind's lowest bit.
            const QString names = m_control.text(IDS_MM_COLUMN_NAMES);
            // The first character of the text is its separator. With "|a|b|c|d" and kind 4, the
            // lowest bit is 2, so field 3, "d", is taken; a field past the end gives an empty
            // name.
            if (!names.isEmpty())
                name = names.mid(1).split(names.front()).value(std::countr_zero(kind) + 1).trimmed();
        }
        step = new CUndoMmCell(edit, name, found);
        break;
    }
    case UR_MOVE_ROWS:
        step = task<TevGrid::ur_grid_move, TevGrid::GURMoveRows>(record, m_control.text(IDS_UNDO_MOVE_ROWS));
        break;
    case UR_COMMON_SUBSTRATE:
        step = task<ur_mm_substrate, MmURSubstrate>(record, m_control.text(IDS_UNDO_COMMON_SUBSTRATE));
        break;
    case UR_METHOD:
        step = task<ur_mm_method, MmURMethod>(record, m_control.text(IDS_UNDO_TRANSFORM));
        break;
    case UR_SET_INFO:
        step = task<ur_mm_ati, MmURSetInfo>(record, m_control.text(IDS_UNDO_SET_INFO));
        break;
    default:
        // Structural changes, new names and another current data set only drop the steps.
        return;
    }
    m_control.AddUndoTask(step);
}

} // namespace EnzymeFit
