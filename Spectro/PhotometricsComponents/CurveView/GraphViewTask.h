// An undoable change of the graph's view (limits and automatic scaling): undo brings back the view
// before the change, redo the one after it.
#pragma once

#include "Spectro/PhotometricsComponents/CurveView/CalCrvBaseCtrl.h"

#include "Common/TevUtil/UndoRedoTask.h"

#include <QPointer>

namespace CurveView {

class CGraphViewTask : public TevUtil::CTevUndoRedoTask {
public:
    CGraphViewTask(const QString& description, CCalCrvBaseCtrl* owner, const GraphView& before,
                   const GraphView& after)
        : CTevUndoRedoTask(description.toUtf8().constData()), m_owner(owner), m_before(before), m_after(after)
    {
        m_bValid = owner != nullptr;
    }

    HRESULT Undo() override { return apply(m_before); }
    HRESULT Redo() override { return apply(m_after); }

private:
    HRESULT apply(const GraphView& view)
    {
        if (!m_owner)
            return E_FAIL;
        TevOcx::CTevOleControl::URActive active(*m_owner);
        m_owner->graphMembers().RestoreGraphView(view);
        return S_OK;
    }

    QPointer<CCalCrvBaseCtrl> m_owner;
    GraphView m_before, m_after;
};

} // namespace CurveView
