// CMoveColTask: the undo task of a column move in the data list's table. Undo moves the block
// back, redo moves it again, both while the control's column-move replay switch is on, so that
// the replay records no new task.
#pragma once

#include "Common/TevUtil/UndoRedoTask.h"

namespace DataList {

class CDListCtrl;

class CMoveColTask : public TevUtil::CTevUndoRedoTask {
public:
    // Columns first..first + count - 1 went in front of column dest (numbers before the move);
    // undo moves undoFirst..undoFirst + count - 1 in front of undoDest.
    CMoveColTask(CDListCtrl& control, int first, int dest, int undoFirst, int undoDest, int count,
                 const QString& description);

    HRESULT Undo() override;
    HRESULT Redo() override;

private:
    CDListCtrl* m_control;
    int m_first, m_dest, m_undoFirst, m_undoDest, m_count;
};

} // namespace DataList
