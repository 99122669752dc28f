// Small services of the module's windows: the container's pinned property sheet (the glue's
// IsPinnedPropertySheetShown, HidePinnedPropertySheet and ShowPinnedPropertySheet with it), and the
// undo task of a change of the decimal places.
#pragma once

#include "Common/TevUtil/UndoRedoTask.h"
#include "Container/Glue/TEVContainerUtl.h"
#include "Platform/Base/Export.h"

#include <QPointer>
#include <QString>

struct IUnknown;

namespace Spectrum {

class CSpectrumDoc;

// Hands the object (or none) to the pinned sheet under the caption; FALSE without a sheet.
ORVEXA_EXPORT BOOL ShowInPinnedPropertySheet(IUnknown* object, const QString& caption, BOOL replace,
                                             BOOL create);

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
