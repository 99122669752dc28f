// CDecPtsTask: the undo step of a change of a table's decimal places. Undo applies the old count
// to the document (its tables, graphs and the registry), redo the new one.
#pragma once

#include "Common/TevUtil/UndoRedoTask.h"

#include <QPointer>

namespace Photometric {

class CPhotoDoc;

class CDecPtsTask final : public TevUtil::CTevUndoRedoTask {
public:
    // kind: 0 the standard and SEP tables with the curve, 1 the sample table with the sample graph.
    CDecPtsTask(CPhotoDoc* document, int kind, int newCount, int oldCount, const QString& description);

    HRESULT Undo() override;
    HRESULT Redo() override;

private:
    QPointer<CPhotoDoc> m_pDocument; // the document may close while the task waits in the lists
    int m_nKind;
    int m_nNewCount;
    int m_nOldCount;
};

} // namespace Photometric
