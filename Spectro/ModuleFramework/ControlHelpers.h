// Helpers that work on any of the suite's controls hosted by a wrapper: the edit commands through
// the control's clipboard interface, copying one control's persisted state into another, and
// dragging a control out (into a report) as an embedded object.
#pragma once

#include "Platform/Base/Export.h"
#include "Platform/Com/Unknown.h"

#include <QPoint>
#include <QRect>

#include <functional>

class QDrag;
class QMimeData;
class QWidget;
struct IOcxClipboard;
struct ITEVSecurityStore;

namespace Spectrum {

class CControlWrapper;

// The edit commands of OcxClipboardCommand and OcxClipboardQuery.
enum OcxClipboardCommandId : int { OcxCut = 0, OcxCopy = 1, OcxPaste = 2, OcxSelectAll = 3 };

// The clipboard command of an edit command: the standard cut (57635), copy (57634) and paste (57637)
// ids and the module's own select-all id; -1 for any other id.
ORVEXA_EXPORT int OcxClipboardCommandOf(UINT id, UINT selectAllId);

// The control's clipboard interface with a reference of the caller's; null for a null wrapper,
// one without a control, or a control without the interface.
ORVEXA_EXPORT ComPtr<IOcxClipboard> GetOcxClipboard(CControlWrapper* control);
// Performs command 0..3; other numbers do nothing.
ORVEXA_EXPORT void OcxClipboardCommand(CControlWrapper* control, int command);
// The control's answer whether command 0..3 can be done; 0 for other numbers (the control is not
// asked), a null wrapper or a control without the interface.
ORVEXA_EXPORT LONG OcxClipboardQuery(CControlWrapper* control, int command);

// Lets the security store set what the user may do in the control (its ISecurity); FALSE without a
// store, a control or that interface.
ORVEXA_EXPORT BOOL ApplyControlRights(ITEVSecurityStore* store, IUnknown* control);

// Saves source through its IPersistStorage into a compound file in memory and loads target from
// it. TRUE only when every step succeeded; a target without IPersistStorage is not touched.
ORVEXA_EXPORT BOOL CopyControlState(IUnknown* source, IUnknown* target);

// Drag effects (the Win32 values).
enum : DWORD { DROPEFFECT_NONE = 0, DROPEFFECT_COPY = 1, DROPEFFECT_MOVE = 2, DROPEFFECT_LINK = 4 };

class ORVEXA_EXPORT CControlDragSource {
public:
    // Runs the drag of the control's saved state (the embedded-object MIME type); the drop
    // effect. A control that cannot be saved starts no drag (DROPEFFECT_NONE).
    DWORD DoDrag(const QPoint* point, DWORD allowedEffects, const QRect* startRect, CControlWrapper* control);
    // The same for a control hosted by another window (source: where the drag starts from).
    DWORD DoDrag(const QPoint* point, DWORD allowedEffects, const QRect* startRect, QWidget* source,
                 IUnknown* control);

    // Where a drag starts: rect, or without one an empty rectangle at point.
    static QRect StartRect(const QPoint& point, const QRect* rect);
    // The data that a drag of the control carries; null when the control cannot be saved.
    static QMimeData* MakeData(IUnknown* control);

    // The rectangle the last DoDrag started from.
    QRect lastStart() const { return m_lastStart; }

private:
    QRect m_lastStart;
};

// Runs a prepared drag and answers its action (QDrag::exec by default). A scope installs another
// one, so that tests see what a view offers without a drag loop; scopes nest.
using DragRunner = std::function<Qt::DropAction(QDrag& drag, Qt::DropActions allowed)>;
class ORVEXA_EXPORT ScopedDragRunner {
public:
    explicit ScopedDragRunner(DragRunner runner);
    ~ScopedDragRunner();
    ScopedDragRunner(const ScopedDragRunner&) = delete;
    ScopedDragRunner& operator=(const ScopedDragRunner&) = delete;

private:
    DragRunner m_previous;
};

} // namespace Spectrum
