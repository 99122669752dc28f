/*
 * Reaches into hosted controls through the COM interfaces they offer: clipboard commands, access
 * rights and persisted state. Copying a control and dragging one out share the same route, saving
 * it into a compound file held in memory; the copy loads that file into the target, the drag wraps
 * its bytes as MIME data. Drags pass through a replaceable runner that is shared by the whole
 * program.
 */
#include "Spectro/ModuleFramework/ControlHelpers.h"

#include "Common/TevOcx/TevOcxInterfaces.h"
#include "Common/TevOcx/TevOleControl.h"
#include "Common/TevUtil/SecureObject.h"
#include "Container/Interfaces/ITEVSecurityStore.h"
#include "Container/Interfaces/TEVCommandIds.h"
#include "Platform/Storage/Storage.h"
#include "Spectro/ModuleFramework/ControlWrapper.h"

#include <QDrag>
#include <QMimeData>

#include <utility>

namespace Spectrum {

namespace {

// Empty by default, which makes DoDrag call QDrag::exec. It is returned by reference so that
// ScopedDragRunner can swap the stored function.
DragRunner& dragRunner()
{
    static DragRunner runner;
    return runner;
}

// Both modes demand exclusive access, so the storage that writes the memory file has to be
// released before another one opens it.
constexpr DWORD kMemoryFileCreateMode = STGM_CREATE | STGM_READWRITE | STGM_SHARE_EXCLUSIVE;
constexpr DWORD kMemoryFileReadMode = STGM_READ | STGM_SHARE_EXCLUSIVE;

} // namespace

ComPtr<IOcxClipboard> GetOcxClipboard(CControlWrapper* control)
{
    ComPtr<IOcxClipboard> clipboard;
    if (control && control->GetControlUnknown())
        control->GetControlUnknown()->QueryInterface(IOcxClipboard::iid, clipboard.putVoid());
    return clipboard;
}

void OcxClipboardCommand(CControlWrapper* control, int command)
{
    if (command < OcxCut || command > OcxSelectAll)
        return;
    const ComPtr<IOcxClipboard> clipboard = GetOcxClipboard(control);
    if (!clipboard)
        return;
    switch (command) {
    case OcxCut:
        clipboard->Cut();
        break;
    case OcxCopy:
        clipboard->Copy();
        break;
    case OcxPaste:
        clipboard->Paste();
        break;
    case OcxSelectAll:
        clipboard->SelectAll();
        break;
    }
}

int OcxClipboardCommandOf(UINT id, UINT selectAllId)
{
    // Tested before the switch because the module's id is known only at run time and cannot be a
    // case label. It also wins if it equals a standard id.
    if (id == selectAllId)
        return OcxSelectAll;
    switch (id) {
    case TEVCommand::ID_EDIT_CUT:
        return OcxCut;
    case TEVCommand::ID_EDIT_COPY:
        return OcxCopy;
    case TEVCommand::ID_EDIT_PASTE:
        return OcxPaste;
    default:
        return -1;
    }
}

LONG OcxClipboardQuery(CControlWrapper* control, int command)
{
    if (command < OcxCut || command > OcxSelectAll)
        return 0;
    const ComPtr<IOcxClipboard> clipboard = GetOcxClipboard(control);
    if (!clipboard)
        return 0;
    switch (command) {
    case OcxCut:
        return clipboard->CanCut();
    case OcxCopy:
        return clipboard->CanCopy();
    case OcxPaste:
        return clipboard->CanPaste();
    // Only OcxSelectAll can get here, since the range check has turned other numbers away.
    default:
        return clipboard->CanSelectAll();
    }
}

BOOL ApplyControlRights(ITEVSecurityStore* store, IUnknown* control)
{
    ComPtr<ISecurity> security;
    if (!store || !control || FAILED(control->QueryInterface(ISecurity::iid, security.putVoid())) ||
        !security)
        return FALSE;
    store->ApplyRights(security.get());
    return TRUE;
}

BOOL CopyControlState(IUnknown* source, IUnknown* target)
{
    if (!source || !target)
        return FALSE;
    ComPtr<IPersistStorage> from, to;
    if (FAILED(source->QueryInterface(IPersistStorage::iid, from.putVoid())) ||
        FAILED(target->QueryInterface(IPersistStorage::iid, to.putVoid())))
        return FALSE; // asked before anything is written, so a target that cannot load stays as it was
    ComPtr<ILockBytes> bytes;
    if (FAILED(CreateILockBytesOnHGlobal(nullptr, TRUE, bytes.put())))
        return FALSE;
    {
        ComPtr<IStorage> storage;
        if (FAILED(StgCreateDocfileOnILockBytes(bytes.get(), kMemoryFileCreateMode, 0, storage.put())))
            return FALSE;
        if (FAILED(from->Save(storage.get(), FALSE)))
            return FALSE;
        // Null tells the source that the save is over and that it keeps its own storage, not the
        // temporary one.
        from->SaveCompleted(nullptr);
        if (FAILED(storage->Commit(STGC_DEFAULT)))
            return FALSE;
    }
    // The writing storage was released at the end of the block above; the bytes outlive it and are
    // now opened for reading.
    ComPtr<IStorage> storage;
    if (FAILED(
            StgOpenStorageOnILockBytes(bytes.get(), nullptr, kMemoryFileReadMode, nullptr, 0, storage.put())))
        return FALSE;
    return SUCCEEDED(to->Load(storage.get())) ? TRUE : FALSE;
}

QRect CControlDragSource::StartRect(const QPoint& point, const QRect* rect)
{
    if (rect)
        return *rect;
    return QRect(point, QSize(0, 0));
}

QMimeData* CControlDragSource::MakeData(IUnknown* control)
{
    ComPtr<IPersistStorage> persist;
    if (!control || FAILED(control->QueryInterface(IPersistStorage::iid, persist.putVoid())))
        return nullptr;
    ComPtr<ILockBytes> bytes;
    if (FAILED(CreateILockBytesOnHGlobal(nullptr, TRUE, bytes.put())))
        return nullptr;
    {
        ComPtr<IStorage> storage;
        // OleSave also records the control's class id in the storage, so that whoever receives the
        // drop can tell what to create. CopyControlState can do without it, as its target already
        // exists.
        if (FAILED(StgCreateDocfileOnILockBytes(bytes.get(), kMemoryFileCreateMode, 0, storage.put())) ||
            FAILED(OleSave(persist.get(), storage.get(), FALSE)))
            return nullptr;
        persist->SaveCompleted(nullptr);
        if (FAILED(storage->Commit(STGC_DEFAULT)))
            return nullptr;
    }
    QByteArray data;
    if (FAILED(GetHGlobalFromILockBytes(bytes.get(), &data)))
        return nullptr;
    // The caller owns the result; DoDrag passes it on to the QDrag, which then deletes it.
    auto* mime = new QMimeData;
    mime->setData(TevOcx::EmbeddedObjectMimeType(), data);
    return mime;
}

DWORD CControlDragSource::DoDrag(const QPoint* point, DWORD allowedEffects, const QRect* startRect,
                                 CControlWrapper* control)
{
    return DoDrag(point, allowedEffects, startRect, control,
                  control ? control->GetControlUnknown() : nullptr);
}

DWORD CControlDragSource::DoDrag(const QPoint* point, DWORD allowedEffects, const QRect* startRect,
                                 QWidget* source, IUnknown* control)
{
    // Stored before the data is made, so lastStart also changes when no drag follows. Without a
    // rectangle or a point it is an empty rectangle at (0, 0).
    m_lastStart = StartRect(point ? *point : QPoint(), startRect);
    QMimeData* data = source ? MakeData(control) : nullptr;
    if (!data)
        return DROPEFFECT_NONE;
    auto* drag = new QDrag(source);
    drag->setMimeData(data);
    drag->setHotSpot(m_lastStart.topLeft() - source->rect().topLeft());
    Qt::DropActions actions;
    // The effects are bits and can be combined: 3 allows both copy and move.
    if (allowedEffects & DROPEFFECT_COPY)
        actions |= Qt::CopyAction;
    if (allowedEffects & DROPEFFECT_MOVE)
        actions |= Qt::MoveAction;
    if (allowedEffects & DROPEFFECT_LINK)
        actions |= Qt::LinkAction;
    const Qt::DropAction done = dragRunner() ? dragRunner()(*drag, actions) : drag->exec(actions);
    if (dragRunner())
        drag->deleteLater(); // a drag that ran lets Qt delete it
    // Other actions, such as Qt::IgnoreAction after a cancelled drag, count as no effect.
    switch (done) {
    case Qt::CopyAction:
        return DROPEFFECT_COPY;
    case Qt::MoveAction:
        return DROPEFFECT_MOVE;
    case Qt::LinkAction:
        return DROPEFFECT_LINK;
    default:
        return DROPEFFECT_NONE;
    }
}

// Stores the runner it replaces, so nested scopes must end in reverse order to restore the right
// one. An empty runner brings back the real drag for the scope.
ScopedDragRunner::ScopedDragRunner(DragRunner runner)
    : m_previous(std::exchange(dragRunner(), std::move(runner)))
{
}

ScopedDragRunner::~ScopedDragRunner()
{
    dragRunner() = std::move(m_previous);
}

} // namespace Spectrum
