// The report's print copy: every object cloned and linked to its client again, long tables
// continued on extra pages that exist only in the copy, and the GLP refresh before a print. The
// user's pages, objects and modified state stay as they are.
#include "Report/ReportMaker/RGDoc.h"

#include "Common/TevOcx/PrintContinuation.h"
#include "Common/TevOcx/TevOcxInterfaces.h"
#include "Common/TevOcx/TevOleControl.h"
#include "Common/TevUI/DontAskAgainDlg.h"
#include "Common/TevUtil/ObjectStorage.h"
#include "Container/Interfaces/ITEVReportField.h"
#include "Container/Interfaces/ITEVReportMakerClient.h"
#include "Report/ReportMaker/RGHelpers.h"
#include "Report/ReportMaker/RGView.h"
#include "Report/ReportMaker/ReportMakerLibrary.h"
#include "Spectro/ModuleFramework/ManageState.h"

#include <cmath>

namespace ReportMaker {

namespace {

// A table that never stops asking for more rows is given up after this many continuation pages.
constexpr int kMaxContinuationPages = 10000;

// Only VT_EMPTY and VT_NULL count as no value, so an empty string or a zero number still marks an
// item as linked.
bool holdsValue(const VARIANT& v)
{
    return v.vt != VT_EMPTY && v.vt != VT_NULL;
}

} // namespace

// Makes a second item of the source's class in this document, with its content, link, name and
// rectangle. m_report.items takes the clone and the caller gets a plain pointer; the clone is on
// no page yet, so the caller must either place and lock it or take it out again with RemoveItem
// and delete it. A null return leaves nothing behind, because the item joins the list only after
// its content was copied.
CRGCntrItem* CRGDoc::CloneItem(CRGCntrItem* source, BOOL relink, BOOL continuation)
{
    if (!source || !source->GetObject())
        return nullptr;
    CLSID clsid;
    source->GetItemClassID(&clsid);
    // Clones take no item number: the report's numbering stays as it is.
    auto item = std::make_unique<CRGCntrItem>(this);
    if (!item->CreateNewItem(clsid))
        return nullptr;
    // A continuation first tries to go on from the source through ContinueFrom; an object without
    // that interface, or one that refuses, gets a full copy instead.
    const ComPtr<ITEVPrintContinuation> shares =
        continuation ? QueryObject<ITEVPrintContinuation>(item->GetObject()) : nullptr;
    if ((!shares || FAILED(shares->ContinueFrom(source->GetObject()))) &&
        FAILED(TevUtil::CopyObject(source->GetObject(), item->GetObject())))
        return nullptr;
    Platform::Com::Variant data, link;
    source->GetLinkValues(&data, &link);
    GUID paneClass;
    source->GetLinkPaneClass(&paneClass);
    // SetLink gets a copy of its own because link is used again below, by SetLinkValues and
    // LinkObject.
    Platform::Com::Variant linkCopy(link);
    item->SetLink(source->GetLinkKind(), paneClass, source->GetClientID(), &linkCopy);
    item->SetLinkValues(data, link);
    item->SetName(source->GetName());
    // The rectangle is scaled by 2540/1440 for the control's extent further down, so a width of
    // 2880 becomes 5080.
    CItemRect r;
    source->GetItemRect(&r);
    item->SetItemRect(r.left, r.top, r.right, r.bottom);
    // Taken before the move, which leaves item empty.
    CRGCntrItem* clone = item.get();
    m_report.items.push_back(std::move(item));
    // The clone is as large as its rectangle on the paper: a table ranges its rows by it.
    if (TevOcx::CTevOleControl* to = TevOcx::CTevOleControl::FromUnknown(clone->GetObject());
        to && to->printHelper())
        to->SetExtent(QSize(int(std::lround((r.right - r.left) * 2540.0 / 1440.0)),
                            int(std::lround((r.bottom - r.top) * 2540.0 / 1440.0))));
    // Without relink, link data or a client, the clone simply keeps the content copied from its
    // source.
    if (relink && holdsValue(data)) {
        const ComPtr<ITEVReportMakerClient> client =
            QueryObject<ITEVReportMakerClient>(GetClientObject(clone->GetClientID()).get());
        IUnknown* object = clone->GetObject();
        if (client)
            client->LinkObject(&object, &data, &link);
    }
    return clone;
}

// Fills m_printPages, which must already have one entry for each report page; PreparePrintCopy
// sees to that. An item that cannot be cloned is left out of the copy and does not stop the print.
BOOL CRGDoc::ClonePagesForPrint()
{
    if (!m_bPrinting && !m_bPreview)
        return FALSE;
    for (size_t p = 0; p < m_report.pages.size() && p < m_printPages.size(); ++p) {
        // The user's page as it stands (the print page grows while its clones go on).
        const std::vector<CRGCntrItem*> items = m_report.pages[p].items();
        for (CRGCntrItem* item : items)
            if (CRGCntrItem* clone = CloneItem(item, TRUE)) {
                AddItemToPage(clone, int(p));
                // ReleasePrintCopy undoes this lock, one unlock for each place the item has on a
                // print page.
                clone->LockItem();
            }
    }
    return TRUE;
}

// Gives each table its range of rows and moves the rows that do not fit to a clone on a new page
// right behind. The loop reaches that page next and treats the clone the same way, so a long table
// runs on until nothing remains. FALSE means the user cancelled or a table could not advance, and
// PreparePrintCopy then drops the copy.
BOOL CRGDoc::PaginateTables(QPainter* painter, QPaintDevice* device)
{
    if (!m_bPrinting && !m_bPreview)
        return FALSE;
    if (m_printPages.empty())
        return TRUE;
    // Objects on page 0 get their range but no continuation pages, so the loop below begins at
    // page 1.
    for (CRGCntrItem* item : m_printPages[0].items())
        if (const ComPtr<ITEVPrint> print = QueryObject<ITEVPrint>(item->GetObject())) {
            LONG first = 0, last = 0;
            if (print->GetPrintRange(first, last) == S_OK)
                print->SetPrintRange(painter, device);
        }
    bool asking = true;
    int continuations = 0;
    // Returns FALSE so that a caller can report and leave in one statement; silent mode sets the
    // flag without the message.
    auto tooSmall = [this] {
        if (!IsSilentModeOn())
            showMessage(IDS_TABLE_TOO_SMALL, MB_OK | MB_ICONEXCLAMATION);
        m_bTableTooSmall = true;
        return FALSE;
    };
    // The size is read again on each pass because pages are inserted while the loop runs.
    for (size_t p = 1; p < m_printPages.size(); ++p) {
        std::vector<CRGCntrItem*> continued;
        bool overflow = false;
        const std::vector<CRGCntrItem*> items = m_printPages[p].items();
        for (CRGCntrItem* item : items) {
            const ComPtr<ITEVPrint> print = QueryObject<ITEVPrint>(item->GetObject());
            LONG first = 0, last = 0;
            const HRESULT ranged = print ? print->GetPrintRange(first, last) : E_NOTIMPL;
            // Every control has the printing interface; one that cannot print rows at all is a
            // title, line, picture or field, and prints on the continuation pages again.
            if (ranged == E_NOTIMPL) {
                continued.push_back(item);
                continue;
            }
            // An object that has print ranges but gives none now is not repeated on the
            // continuation pages.
            if (ranged != S_OK)
                continue;
            // A range of 1 to 1 is taken as not worked out yet. Continuation clones were given
            // their range when they were made.
            if (first == 1 && last == 1) {
                print->SetPrintRange(painter, device);
                print->GetPrintRange(first, last);
            }
            LONG remaining = 0;
            print->GetRemainingLength(painter, device, &remaining);
            // A last row before the first means that not even one row fits, and another page of
            // the same size would not help.
            if (last < first && remaining != 0)
                return tooSmall();
            // The question comes up at most once in a run, at the first table that overflows;
            // Cancel gives up the whole print copy.
            if (last >= first && remaining != 0 && asking) {
                asking = false;
                if (IsSilentModeOn()) {
                    m_bMultiPageNotice = FALSE;
                } else if (m_bMultiPageNotice) {
                    Spectrum::CTEVManageState scope(moduleResources());
                    CDontAskAgainDlg box;
                    if (box.DoMessageBox(reportString(IDS_MULTI_PAGE_NOTICE), QString(),
                                         MB_OKCANCEL | MB_ICONINFORMATION) == IDCANCEL)
                        return FALSE;
                    if (box.OptionSelected())
                        m_bMultiPageNotice = FALSE;
                }
            }
            // A finished table is not carried over, unlike the titles and pictures collected
            // above.
            if (remaining == 0)
                continue;
            CRGCntrItem* clone = CloneItem(item, FALSE, TRUE);
            const ComPtr<ITEVPrint> next = clone ? QueryObject<ITEVPrint>(clone->GetObject()) : nullptr;
            if (next) {
                // The start row must be set before the range is worked out from it: if rows 1 to
                // 40 fitted here, the clone begins at row 41.
                next->SetStartRow(painter, device, last + 1);
                next->SetPrintRange(painter, device);
                LONG nextFirst = 0, nextLast = 0;
                // A table whose rows do not move on would continue without end.
                if (next->GetPrintRange(nextFirst, nextLast) != S_OK || nextFirst <= first) {
                    // The clone is on no print page yet, so ReleasePrintCopy would not reach it.
                    RemoveItem(clone);
                    delete clone;
                    return tooSmall();
                }
            }
            if (clone) {
                continued.push_back(clone);
                overflow = true;
            }
        }
        // Titles and pictures alone make no new page; they are repeated only when a table on this
        // page goes on.
        if (overflow) {
            // The count covers the continuation pages of the whole report, not those of one table.
            if (++continuations > kMaxContinuationPages)
                return tooSmall();
            m_printPages.insert(m_printPages.begin() + std::ptrdiff_t(p + 1), CPage());
            for (CRGCntrItem* item : continued) {
                AddItemToPage(item, int(p + 1));
                // A title repeated on three pages is the same item locked three times, which
                // matches the three unlocks on release.
                item->LockItem();
            }
        }
    }
    return TRUE;
}

// Builds the copy from scratch, dropping an earlier one first. It is all or nothing: a failed or
// cancelled run leaves no print pages.
BOOL CRGDoc::PreparePrintCopy(QPainter* painter, QPaintDevice* device)
{
    if (!m_bPrinting && !m_bPreview)
        return FALSE;
    const bool modified = IsModified();
    if (!m_printPages.empty())
        ReleasePrintCopy();
    m_bTableTooSmall = false;
    m_printPages.assign(m_report.pages.size(), CPage());
    const BOOL ok = ClonePagesForPrint() && PaginateTables(painter, device);
    if (!ok)
        ReleasePrintCopy();
    // Cloning and releasing change the document's items, so the flag is put back after both, on
    // success and on failure.
    SetModifiedFlag(modified);
    return ok;
}

// Works only while m_bPrinting or m_bPreview is still set, so it has to be called before those
// flags are cleared.
void CRGDoc::ReleasePrintCopy()
{
    if ((!m_bPrinting && !m_bPreview) || m_printPages.empty())
        return;
    for (QWidget* w : views())
        if (auto* view = qobject_cast<CRGView*>(w))
            view->DeactivateInPlace();
    std::vector<CPage> pages;
    // With the pages swapped out first, a nested call finds m_printPages empty and returns at
    // once.
    pages.swap(m_printPages);
    for (CPage& page : pages) {
        const std::vector<CRGCntrItem*> items = page.items();
        page.RemoveAll();
        for (auto it = items.rbegin(); it != items.rend(); ++it)
            (*it)->UnlockItem();
    }
}

// Tries the refresh on a throwaway clone of each linked object, so the user's own objects keep
// their data. Preview, and a module that is not GLP compliant, pass without a check. One failure
// does not end the loop; the remaining objects are still tried.
BOOL CRGDoc::CheckLinksBeforePrint(int, int)
{
    if (!m_pModule || !m_pModule->IsGLPCompliant() || !m_bPrinting || m_bPreview)
        return TRUE;
    // Every linked object of every page is refreshed; the print goes ahead only when all were.
    bool allRefreshed = true;
    for (const CPage& page : m_report.pages) {
        const std::vector<CRGCntrItem*> items = page.items();
        for (CRGCntrItem* source : items) {
            Platform::Com::Variant data, link;
            source->GetLinkValues(&data, &link);
            // A field names its source by group and field name, so it is checked even without link
            // data.
            const bool field = source->IsField() != FALSE;
            if (!field && !holdsValue(data))
                continue;
            CRGCntrItem* clone = CloneItem(source, FALSE);
            if (!clone) {
                allRefreshed = false;
                continue;
            }
            IUnknown* object = clone->GetObject();
            bool refreshed = false;
            if (field) {
                GUID group{};
                QString groupName, fieldName;
                const ComPtr<ITEVReportField> f = QueryObject<ITEVReportField>(object);
                if (f && SUCCEEDED(f->GetField(&group, &groupName, &fieldName))) {
                    // Fields of the report's own group need no client and count as refreshed.
                    if (group == CLSID_RGModule) {
                        refreshed = true;
                    } else if (const ComPtr<ITEVReportMakerClient> client =
                                   QueryObject<ITEVReportMakerClient>(GetClientObject(group).get())) {
                        Platform::Com::Variant names;
                        Platform::Com::PutBstrVector(&names, {fieldName});
                        refreshed = SUCCEEDED(client->RefreshObject(&object, &names));
                    }
                }
            } else if (const ComPtr<ITEVReportMakerClient> client =
                           QueryObject<ITEVReportMakerClient>(GetClientObject(clone->GetClientID()).get())) {
                refreshed = SUCCEEDED(client->RefreshObject(&object, &data));
            }
            // This clone was never locked or put on a page, so it is removed here by hand.
            RemoveItem(clone);
            delete clone;
            allRefreshed = allRefreshed && refreshed;
        }
    }
    return allRefreshed ? TRUE : FALSE;
}

} // namespace ReportMaker
