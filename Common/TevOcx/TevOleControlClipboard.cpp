/*
 * Puts a snapshot of the control on the clipboard or into a drag, and turns Qt's drag events into
 * hooks a control can override. DoCopy and DoDragDrop both fill a CClipboardData through
 * CacheData, which saves the control and attaches the result under EmbeddedObjectMimeType(). In
 * the other direction, enter and move events ask OnDragEnter and OnDragOver for an action, and
 * dropEvent asks OnDropEx before OnDrop. The base hooks refuse, so a control that takes data
 * overrides them.
 */
#include "Common/TevOcx/TevOleControl.h"

#include "Common/TevOcx/ClipboardData.h"

#include <QClipboard>
#include <QDrag>
#include <QDragEnterEvent>
#include <QGuiApplication>
#include <QMimeData>

namespace TevOcx {

// ---- Clipboard, drag and drop -----------------------------------------------------------------

BOOL CTevOleControl::IsEnabled(OcxClipOp op) const
{
    if (!IsImplemented(op))
        return FALSE;
    // Copy, cut and paste share one right; selecting all needs none, only its bit in m_dwClipOps.
    switch (op) {
    case OcxCopy:
    case OcxCut:
    case OcxPaste:
        return IsTokenEnabled(kClipboardRight);
    case OcxSelectAll:
        return TRUE;
    }
    return FALSE;
}

BOOL CTevOleControl::CacheData(QMimeData* data, int) const
{
    if (!data)
        return FALSE;
    CSavedObject saved;
    if (FAILED(saved.Save(static_cast<IDispatch*>(const_cast<CTevOleControl*>(this)))))
        return FALSE;
    // Our own clipboard data writes the object's bytes when a paste target asks for them.
    if (auto* deferred = dynamic_cast<CClipboardData*>(data)) {
        // The move gives the snapshot away, so this branch must return before Bytes() is asked of
        // it.
        deferred->SetDeferred(EmbeddedObjectMimeType(), std::move(saved));
        return TRUE;
    }
    const QByteArray content = saved.Bytes();
    // Only a null array counts as failure; an empty one that is not null would still be set.
    if (content.isNull())
        return FALSE;
    data->setData(EmbeddedObjectMimeType(), content);
    return TRUE;
}

BOOL CTevOleControl::DoCopy(int option)
{
    auto data = std::make_unique<CClipboardData>();
    try {
        if (!CacheData(data.get(), option))
            return FALSE;
    } catch (...) {
        // An exception ends as FALSE like a failed save: the unique_ptr frees the data and the
        // clipboard keeps its former content.
        return FALSE;
    }
    // The data holds its own snapshot: it outlives the control on the clipboard.
    QGuiApplication::clipboard()->setMimeData(data.release());
    return TRUE;
}

Qt::DropAction CTevOleControl::DoDragDrop(Qt::DropActions actions, int option)
{
    auto* data = new CClipboardData;
    if (!CacheData(data, option)) {
        delete data;
        return Qt::IgnoreAction;
    }
    QDrag* drag = new QDrag(this);
    // From here the drag owns the data, so only the failure path above deletes it.
    drag->setMimeData(data);
    return drag->exec(actions);
}

Qt::DropAction CTevOleControl::OnDragEnter(const QMimeData* data, Qt::KeyboardModifiers keys,
                                           const QPoint& pt)
{
    // Entering is answered like moving, so overriding OnDragOver alone covers both.
    return OnDragOver(data, keys, pt);
}

Qt::DropAction CTevOleControl::OnDragOver(const QMimeData*, Qt::KeyboardModifiers, const QPoint&)
{
    return Qt::IgnoreAction;
}

void CTevOleControl::dragEnterEvent(QDragEnterEvent* event)
{
    const Qt::DropAction a = OnDragEnter(event->mimeData(), event->modifiers(), event->position().toPoint());
    if (a == Qt::IgnoreAction) {
        event->ignore();
        return;
    }
    event->setDropAction(a);
    event->accept();
}

void CTevOleControl::dragMoveEvent(QDragMoveEvent* event)
{
    const Qt::DropAction a = OnDragOver(event->mimeData(), event->modifiers(), event->position().toPoint());
    if (a == Qt::IgnoreAction) {
        event->ignore();
        return;
    }
    event->setDropAction(a);
    event->accept();
}

void CTevOleControl::dragLeaveEvent(QDragLeaveEvent*)
{
    OnDragLeave();
}

void CTevOleControl::dropEvent(QDropEvent* event)
{
    const QPoint pt = event->position().toPoint();
    const int r = OnDropEx(event->mimeData(), event->dropAction(), event->possibleActions(), pt);
    bool done = false;
    // Any result but -1 is read as a drop action and OnDrop is not called: 0 (IgnoreAction)
    // refuses, 1 (CopyAction) accepts.
    if (r == -1)
        done = OnDrop(event->mimeData(), event->dropAction(), pt) != FALSE;
    else
        done = r != Qt::IgnoreAction;
    event->setAccepted(done);
}

} // namespace TevOcx
