// The area meter's undo tasks. Each keeps what its change needs to be reversed and repeated, and
// replays it through the control, which records nothing while a task replays.
#pragma once

#include "Common/TevUtil/UndoRedoTask.h"
#include "Spectro/SpectrumComponents/AreaMeter/Regions.h"

namespace AreaMeter {

class CAreaMeterCtrl;

// What a task changes (its kind code).
enum TaskKind : int {
    TaskFactor = 1,
    TaskZeroBaseline = 2,
    TaskAddRegion = 3,
    TaskRemoveRegion = 4,
    TaskRange = 5,
    TaskColour = 6,
    TaskDescription = 7,
    TaskDivisor = 8,
};

class CAreaMeterTask : public TevUtil::CTevUndoRedoTask {
public:
    CAreaMeterTask(CAreaMeterCtrl& control, TaskKind kind, const QString& dataSet,
                   const CAcRegionObj& region);
    HRESULT Undo() override { return Replay(true); }
    HRESULT Redo() override { return Replay(false); }

    TaskKind kind() const { return m_kind; }
    // The values before and after the change (limits, divisor, colour and hatch, a setting).
    double oldA = 0, oldB = 0, newA = 0, newB = 0;
    QString oldText, newText;

private:
    HRESULT Replay(bool undo);

    CAreaMeterCtrl* m_control;
    TaskKind m_kind;
    QString m_dataSet;
    CAcRegionObj m_region;
};

} // namespace AreaMeter
