/*
 * Carries out the undo and redo of settings, page setup and object changes. Constructors only
 * record a change and leave the report as it is; Undo and Redo then apply one of the two recorded
 * states. Object steps look the object up by number on each run and return E_FAIL when it or the
 * layout view is missing, while the settings and page setup steps return S_OK even if the report
 * is gone.
 */
#include "Report/ReportMaker/ReportTasks.h"

#include "Common/TevOcx/TevOleControl.h"
#include "Report/ReportMaker/RGCntrItem.h"
#include "Report/ReportMaker/RGDoc.h"
#include "Report/ReportMaker/RGView.h"

namespace ReportMaker {

COptionsTask::COptionsTask(CRGDoc* document, const CReportOptions& before, const CReportOptions& after)
    : CTevUndoRedoTask(UINT(IDS_OPTIONS_TASK)), m_pDoc(document), m_before(before), m_after(after)
{
    m_bValid = true;
}

HRESULT COptionsTask::Undo()
{
    if (m_pDoc)
        m_pDoc->ApplyOptions(m_before);
    return S_OK;
}

HRESULT COptionsTask::Redo()
{
    if (m_pDoc)
        m_pDoc->ApplyOptions(m_after);
    return S_OK;
}

CPageSetupTask::CPageSetupTask(CRGDoc* document, const CPageSetupState& before, const CPageSetupState& after)
    : CTevUndoRedoTask(UINT(IDS_PAGE_SETUP_TASK)), m_pDoc(document), m_before(before), m_after(after)
{
    m_bValid = true;
}

void CPageSetupTask::apply(const CPageSetupState& state)
{
    // Without a report or a printer configuration this does nothing.
    if (m_pDoc && m_pDoc->printerCfg())
        m_pDoc->printerCfg()->ApplyPageSetup(state);
}

HRESULT CPageSetupTask::Undo()
{
    apply(m_before);
    return S_OK;
}

HRESULT CPageSetupTask::Redo()
{
    apply(m_after);
    return S_OK;
}

// ---- Objects added, deleted, moved ------------------------------------------------------------

static CRGView* layoutViewOf(CRGDoc* doc)
{
    return doc ? qobject_cast<CRGView*>(doc->GetFirstView()) : nullptr;
}

CItemPresenceTask::CItemPresenceTask(CRGDoc* document, const CRGCntrItem& added)
    : CTevUndoRedoTask(UINT(IDS_ADD_TASK)), m_pDoc(document), m_bAdded(true), m_number(added.GetItemNumber()),
      m_page(added.GetPageNumber()), m_slot(added.GetPageSlot())
{
    m_bValid = true;
}

// m_number is declared before m_taken and so is read before the object is moved away; in the
// reverse order it would always be 0.
CItemPresenceTask::CItemPresenceTask(CRGDoc* document, std::unique_ptr<CRGCntrItem> deleted, int page,
                                     int slot)
    : CTevUndoRedoTask(UINT(IDS_DELETE_TASK)), m_pDoc(document), m_bAdded(false),
      m_number(deleted ? deleted->GetItemNumber() : 0), m_page(page), m_slot(slot),
      m_taken(std::move(deleted))
{
    // A deletion without an object could never be undone, so the step is marked invalid.
    m_bValid = m_taken != nullptr;
}

CItemPresenceTask::~CItemPresenceTask()
{
    // The object held here goes with the step, often while the undo manager empties or destroys
    // its lists: it must not call back into the manager as it goes (its own steps go with the
    // same lists).
    if (m_taken)
        if (TevOcx::CTevOleControl* control = TevOcx::CTevOleControl::FromUnknown(m_taken->GetObject()))
            control->InitUndoRedo(nullptr, 0);
}

HRESULT CItemPresenceTask::takeOff()
{
    CRGView* view = layoutViewOf(m_pDoc);
    CRGCntrItem* item = m_pDoc ? m_pDoc->FindItemByNumber(m_number) : nullptr;
    // An object already held here means the step has been taken off once and must be put back
    // first.
    if (!view || !item || m_taken)
        return E_FAIL;
    // Read again because the object may have changed its place since the step was recorded.
    m_page = item->GetPageNumber();
    m_slot = item->GetPageSlot();
    m_taken = view->TakeItemOff(item);
    return m_taken ? S_OK : E_FAIL;
}

HRESULT CItemPresenceTask::putBack()
{
    CRGView* view = layoutViewOf(m_pDoc);
    // A non-null view implies a report, so the page count can be asked for. With three pages,
    // m_page may be 0 to 3.
    if (!view || !m_taken || m_page < 0 || m_page > m_pDoc->GetPageCount())
        return E_FAIL;
    view->PutItemBack(std::move(m_taken), m_page, m_slot);
    return S_OK;
}

HRESULT CItemPresenceTask::Undo()
{
    return m_bAdded ? takeOff() : putBack();
}

HRESULT CItemPresenceTask::Redo()
{
    return m_bAdded ? putBack() : takeOff();
}

// The size alone picks the name: 100 by 50 to 100 by 50 is a move wherever it lands, while 120 by
// 50 is a sizing even if the position changed too.
CItemMoveTask::CItemMoveTask(CRGDoc* document, DWORD number, const CTrackRect& before,
                             const CTrackRect& after)
    : CTevUndoRedoTask(UINT(before.width() == after.width() && before.height() == after.height()
                                ? IDS_MOVE_TASK
                                : IDS_SIZE_TASK)),
      m_pDoc(document), m_number(number), m_before(before), m_after(after)
{
    m_bValid = true;
}

// Looking the object up by number lets the step work after a deletion was undone in between.
HRESULT CItemMoveTask::apply(const CTrackRect& rect)
{
    CRGView* view = layoutViewOf(m_pDoc);
    CRGCntrItem* item = m_pDoc ? m_pDoc->FindItemByNumber(m_number) : nullptr;
    if (!view || !item)
        return E_FAIL;
    view->MoveItemTo(item, rect);
    return S_OK;
}

HRESULT CItemMoveTask::Undo()
{
    return apply(m_before);
}

HRESULT CItemMoveTask::Redo()
{
    return apply(m_after);
}

} // namespace ReportMaker
