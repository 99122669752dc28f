// Small services of the module's windows: the undo task of a change of the decimal places. (The
// container's pinned property sheet is the glue's: ShowPinnedProperties and its neighbours.)
#pragma once

#include "Common/TevUtil/UndoRedoTask.h"
#include "Container/Glue/TEVContainerUtl.h"
#include "Platform/Base/Export.h"

#include <QPointer>
#include <QString>

struct IUnknown;

namespace Spectrum {

class CSpectrumDoc;

// Undo writes the old "XDecimals"/"YDecimals" under "Settings" and applies them to the document's
// panes and graphs; redo the new ones.
class ORVEXA_EXPORT CDecPtsTask final : public TevUtil::CTevUndoRedoTask {
public:
    CDecPtsTask(CSpectrumDoc* document, int newX, int oldX, int newY, int oldY, const char* description);

    HRESULT Undo() override;
    HRESULT Redo() override;

private:
    HRESULT apply(int x, int y);

    int m_nNewXDecimals;
    int m_nOldXDecimals;
    int m_nNewYDecimals;
    int m_nOldYDecimals;
    QPointer<CSpectrumDoc> m_pDocument;
};

} // namespace Spectrum
