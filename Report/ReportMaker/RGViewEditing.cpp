// The layout view's editing by keys and its undo steps: where a new object goes, the arrow keys
// that move and size the selection, typing into a selected text object, and the steps that
// adding, moving and deleting objects leave in the container's undo list.
#include "Report/ReportMaker/RGView.h"

#include "Container/Interfaces/ITEVReportMakerClient.h"
#include "Report/ReportMaker/ObjectBar.h"
#include "Report/ReportMaker/RGChildFrame.h"
#include "Report/ReportMaker/RGCntrItem.h"
#include "Report/ReportMaker/RGDoc.h"
#include "Report/ReportMaker/RGModule.h"
#include "Report/ReportMaker/ReportMakerStrings.h"
#include "Report/ReportMaker/ReportTasks.h"

#include <QApplication>
#include <QKeyEvent>

#include <algorithm>

namespace ReportMaker {

namespace {

// Objects smaller than this (client pixels) cannot be made by the keyboard.
constexpr int kSmallestKeyedSize = 10;
// The fine step of the keys that move and size by a step one sees: 1 mm, or 1/16 inch.
constexpr int kMillimetreTwips = 57;
constexpr int kSixteenthInchTwips = 90;

bool isArrow(int key)
{
    return key == Qt::Key_Left || key == Qt::Key_Right || key == Qt::Key_Up || key == Qt::Key_Down;
}

// Text a text object takes: printable characters typed without Ctrl, Alt or Meta.
bool isTyping(const QKeyEvent* event)
{
    if (event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))
        return false;
    const QString text = event->text();
    return !text.isEmpty() && std::all_of(text.begin(), text.end(), [](QChar c) { return c.isPrint(); });
}

} // namespace

// ---- Where a new object goes ----------------------------------------------------------------------

void CRGView::PlaceNewItemRect(CTrackRect& twips) const
{
    const int w = twips.width(), h = twips.height();
    // Below the selected object, left-aligned with it, while that stays on the paper.
    if (m_pSelection) {
        const CTrackRect last = itemRect(m_pSelection);
        if (last.bottom + h <= m_paper.height() - m_margins.bottom()) {
            twips = {last.left, last.bottom, last.left + w, last.bottom + h};
            return;
        }
    }
    // At the place the user clicked on the page.
    if (m_caret) {
        const int left = std::clamp(m_caret->x(), 0, std::max(0, m_paper.width() - w));
        const int top = std::clamp(m_caret->y(), 0, std::max(0, m_paper.height() - h));
        twips = {left, top, left + w, top + h};
        return;
    }
    // Inside the margins where the user sees the page.
    const int scrolled = m_map.PixelsToTwips(GetDeviceScrollPosition().y(), kLogPixelsY);
    const int down = m_margins.top() + scrolled < 0 ? m_margins.top() : m_margins.top() + scrolled;
    twips = twips.translated(m_margins.left(), down);
}

void CRGView::keepOnPaper(CRGCntrItem* item) const
{
    const CTrackRect r = itemRect(item);
    const int dx = std::max(std::min(0, m_paper.width() - r.right), -r.left);
    const int dy = std::max(std::min(0, m_paper.height() - r.bottom), -r.top);
    if (dx != 0 || dy != 0)
        item->SetItemRect(r.left + dx, r.top + dy, r.right + dx, r.bottom + dy);
}

void CRGView::SetInsertionPoint(std::optional<QPoint> twips)
{
    m_caret = twips;
    viewport()->update();
}

// ---- Undo steps ---------------------------------------------------------------------------------

void CRGView::addUndoStep(TevUtil::CTevUndoRedoTask* task)
{
    if (CRGChildFrame* frame = GetChildFrame())
        frame->AddUndoTask(static_cast<ITEVUndoRedo*>(*task));
    else
        task->Release();
}

void CRGView::recordAdded(CRGCntrItem* item)
{
    if (m_pDoc && item)
        addUndoStep(new CItemPresenceTask(m_pDoc, *item));
}

void CRGView::recordMoved(CRGCntrItem* item, const CTrackRect& before)
{
    if (!m_pDoc || !item)
        return;
    const CTrackRect after = itemRect(item);
    if (!(after == before))
        addUndoStep(new CItemMoveTask(m_pDoc, item->GetItemNumber(), before, after));
}

std::unique_ptr<CRGCntrItem> CRGView::TakeItemOff(CRGCntrItem* item)
{
    if (!item || !m_pDoc)
        return nullptr;
    if (item == m_pInPlace)
        DeactivateInPlace();
    m_pDoc->RemoveItemFromPage(item);
    m_pDoc->ReleaseClientObject(item);
    if (item == m_pSelection)
        SetSelection(nullptr);
    RevokeContextMenuFrom(item);
    m_pDoc->RemoveItem(item);
    m_pDoc->SetModifiedFlag();
    m_pDoc->UpdateAllViews(kHintAll);
    return std::unique_ptr<CRGCntrItem>(item);
}

CRGCntrItem* CRGView::PutItemBack(std::unique_ptr<CRGCntrItem> taken, int page, int slot)
{
    if (!taken || !m_pDoc)
        return nullptr;
    CRGCntrItem* item = m_pDoc->RestoreItem(std::move(taken));
    item->SetPageSlot(slot);
    m_pDoc->AddItemToPage(item, page);
    m_pDoc->InitClientObject(item);
    m_pDoc->SetModifiedFlag();
    SetSelection(item);
    m_pDoc->UpdateAllViews(kHintAll);
    return item;
}

void CRGView::MoveItemTo(CRGCntrItem* item, const CTrackRect& twips)
{
    if (!item || !m_pDoc)
        return;
    setItemRect(item, twips);
    m_pDoc->SetModifiedFlag();
    if (item == m_pSelection)
        m_linkPanePart.PushRectToLinkPane(nullptr);
    viewport()->update();
}

void CRGView::DeleteSelection()
{
    CRGCntrItem* item = m_pSelection;
    if (!item || !m_pDoc)
        return;
    const int page = item->GetPageNumber(), slot = item->GetPageSlot();
    std::unique_ptr<CRGCntrItem> taken = TakeItemOff(item);
    // The step keeps the object so that undo brings it back as it was.
    addUndoStep(new CItemPresenceTask(m_pDoc, std::move(taken), page, slot));
}

// ---- What a linked object shows on the page ---------------------------------------------------

bool CRGView::ShowLinkedData(CRGCntrItem* item)
{
    if (!item || !item->GetObject())
        return false;
    Platform::Com::Variant data, link;
    item->GetLinkValues(&data, &link);
    if (data.vt == VT_EMPTY || data.vt == VT_NULL)
        return false;
    // The client fills the object with its data now, as it does the print copy's, so the page
    // shows the curves and rows that will be printed.
    const ComPtr<ITEVReportMakerClient> client =
        QueryObject<ITEVReportMakerClient>(GetClientObject(item->GetClientID()).get());
    IUnknown* object = item->GetObject();
    if (!client || client->LinkObject(&object, &data, &link) != S_OK)
        return false;
    item->InvalidateItem();
    return true;
}

// ---- Keys ---------------------------------------------------------------------------------------

int CRGView::KeyStepTwips() const
{
    if (m_pDoc && m_pDoc->settings().snapToGrid == 1 && m_pDoc->GetGridSpacing() > 0)
        return m_pDoc->GetGridSpacing();
    return (m_pDoc ? m_pDoc->settings().units : m_units) == 0 ? kSixteenthInchTwips : kMillimetreTwips;
}

bool CRGView::isTextObject(const CRGCntrItem* item)
{
    CLSID clsid{};
    if (item)
        item->GetItemClassID(&clsid);
    return item && clsid == OwnToolBoxClasses().front();
}

bool CRGView::typeIntoSelection(QKeyEvent* event)
{
    if (!m_pSelection || m_pSelection == m_pInPlace || !isTextObject(m_pSelection) || !isTyping(event))
        return false;
    if (!mayModify())
        return true;
    if (!ActivateInPlace(m_pSelection))
        return false;
    // The text goes on where it ends, as when the object is opened by a double click.
    QWidget* editor = QApplication::focusWidget();
    if (editor && editor != this && m_inPlaceWindow && m_inPlaceWindow->isAncestorOf(editor)) {
        QKeyEvent typed(QEvent::KeyPress, event->key(), event->modifiers(), event->text(),
                        event->isAutoRepeat(), ushort(event->count()));
        QCoreApplication::sendEvent(editor, &typed);
    }
    return true;
}

bool CRGView::event(QEvent* event)
{
    // Letters typed on a selected text object are its text, not the menus' shortcuts.
    if (event->type() == QEvent::ShortcutOverride) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (m_pSelection && m_pSelection != m_pInPlace && isTextObject(m_pSelection) && isTyping(key)) {
            event->accept();
            return true;
        }
    }
    return CZoomScrollView::event(event);
}

void CRGView::keyPressEvent(QKeyEvent* event)
{
    const int key = event->key();
    if (m_pSelection && m_pDoc && key == Qt::Key_Delete) {
        if (mayModify())
            DeleteSelection();
        return;
    }
    if (typeIntoSelection(event))
        return;
    // Esc lets go of the selection, so that the next new object goes where new objects start.
    if (key == Qt::Key_Escape && m_pSelection && !m_pInPlace && event->modifiers() == Qt::NoModifier) {
        SetSelection(nullptr);
        return;
    }
    if (!m_pSelection || !m_pDoc || !isArrow(key)) {
        CZoomScrollView::keyPressEvent(event);
        return;
    }
    if (!mayModify())
        return;
    const CTrackRect before = itemRect(m_pSelection);
    const Qt::KeyboardModifiers mods = event->modifiers();
    const bool ctrl = mods & Qt::ControlModifier, shift = mods & Qt::ShiftModifier,
               alt = mods & Qt::AltModifier;
    const bool snapping = m_pDoc->settings().snapToGrid == 1;
    const int dx = key == Qt::Key_Left ? -1 : key == Qt::Key_Right ? 1 : 0;
    const int dy = key == Qt::Key_Up ? -1 : key == Qt::Key_Down ? 1 : 0;
    CTrackRect twips = before;
    if (!ctrl && (shift || alt || snapping)) {
        // Steps one sees: the grid's while snapping, else 1 mm or 1/16 inch. Shift sizes at the
        // right or bottom edge, never below the smallest size the keys make.
        const int step = KeyStepTwips();
        if (shift) {
            twips.right += dx * step;
            twips.bottom += dy * step;
            const CTrackRect shown = DocToClient(twips);
            if (shown.width() <= kSmallestKeyedSize || shown.height() <= kSmallestKeyedSize)
                return;
        } else {
            twips = twips.translated(dx * step, dy * step);
        }
    } else {
        // One pixel of the view: without Ctrl a move, with Ctrl a size (with Shift both sides).
        CTrackRect r = DocToClient(before);
        if (!ctrl) {
            r = r.translated(dx, dy);
        } else {
            const int d = dx + dy;
            const bool horizontal = dx != 0;
            if (shift || horizontal)
                r.right += d;
            if (shift || !horizontal)
                r.bottom += d;
            if (r.width() <= kSmallestKeyedSize || r.height() <= kSmallestKeyedSize)
                return;
        }
        twips = ClientToDoc(r);
    }
    if (twips.left < 0)
        twips = twips.translated(-twips.left, 0);
    if (twips.top < 0)
        twips = twips.translated(0, -twips.top);
    MoveItemTo(m_pSelection, twips);
    recordMoved(m_pSelection, before);
    ShowStatusText(PositionText(QPoint(twips.left, twips.top), m_units), ID_POSITION_PANE);
}

} // namespace ReportMaker
