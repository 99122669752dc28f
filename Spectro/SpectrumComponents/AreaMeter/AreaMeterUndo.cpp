/*
 * Reverses or repeats one recorded change of the area meter. A task keeps a copy of the region and
 * the data set's name; its old and new values are public and filled in after construction. Undo
 * and Redo both run Replay, which picks one side of those values and passes it to the control.
 */
#include "Spectro/SpectrumComponents/AreaMeter/AreaMeterUndo.h"

#include "Spectro/SpectrumComponents/AreaMeter/AreaMeterCtrl.h"
#include "Spectro/SpectrumComponents/AreaMeter/AreaMeterIds.h"

namespace AreaMeter {

namespace {

UINT descriptionOf(TaskKind kind)
{
    switch (kind) {
    case TaskFactor:
        return IDS_UNDO_FACTOR;
    case TaskZeroBaseline:
        return IDS_UNDO_ZERO_BASELINE;
    case TaskAddRegion:
        return IDS_UNDO_ADD_REGION;
    case TaskRemoveRegion:
        return IDS_UNDO_REMOVE_REGION;
    case TaskRange:
        return IDS_UNDO_RANGE;
    case TaskColour:
        return IDS_UNDO_COLOUR;
    case TaskDescription:
        return IDS_UNDO_DESCRIPTION;
    case TaskDivisor:
        return IDS_UNDO_DIVISOR;
    }
    return 0;
}

} // namespace

// The temporary text and its UTF-8 bytes last until the base constructor returns, so the pointer
// is valid only during that call.
CAreaMeterTask::CAreaMeterTask(CAreaMeterCtrl& control, TaskKind kind, const QString& dataSet,
                               const CAcRegionObj& region)
    : CTevUndoRedoTask(CAreaMeterCtrl::Text(descriptionOf(kind)).toUtf8().constData()), m_control(&control),
      m_kind(kind), m_dataSet(dataSet), m_region(region)
{
    m_bValid = true;
}

HRESULT CAreaMeterTask::Replay(bool undo)
{
    // Stays alive until Replay returns, so the setters below run inside the scope.
    CAreaMeterCtrl::ReplayScope replay(*m_control, m_region.row);
    // Single-valued kinds use only a; a range uses both as limits, a colour change as colour and
    // hatch.
    const double a = undo ? oldA : newA, b = undo ? oldB : newB;
    switch (m_kind) {
    case TaskFactor:
        m_control->SetFactor(a);
        break;
    case TaskZeroBaseline:
        m_control->SetZeroBaseline(a != 0 ? TRUE : FALSE);
        break;
    // Repeating an addition reinserts the kept copy instead of making a new region.
    case TaskAddRegion:
    case TaskRemoveRegion:
        // Undoing an addition removes; undoing a removal puts the region back at its row.
        if (undo == (m_kind == TaskAddRegion))
            m_control->DoRemoveRegion(m_dataSet, m_region.start, m_region.end);
        else
            m_control->ReinsertRegion(m_dataSet, m_region);
        break;
    case TaskRange:
        m_control->SetRange(a, b);
        break;
    case TaskDivisor:
        m_control->SetRegionDivisor(a);
        break;
    case TaskColour:
        m_control->ReplayRegionColor(m_region.row, LONG(a), LONG(b));
        break;
    case TaskDescription:
        m_control->SetRegionDescription(m_region.row, undo ? oldText : newText);
        break;
    }
    return S_OK;
}

} // namespace AreaMeter
