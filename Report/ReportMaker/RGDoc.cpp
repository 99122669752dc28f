/*
 * Keeps one open report in memory and carries out the page commands on it. The items are owned by
 * m_report.items, while the pages hold plain pointers in stacking order, so an item must leave its
 * pages before it is deleted. Page 0 holds the objects counted along with whichever page is asked
 * for, and the numbered pages start at 1. While printing or previewing, lookups switch to
 * m_printPages once that is filled, but inserting and deleting pages edit m_report.pages. Changes
 * reach the views as hints sent through UpdateAllViews.
 */
#include "Report/ReportMaker/RGDoc.h"
#include "Report/ReportMaker/RGChildFrame.h"
#include "Report/ReportMaker/RGView.h"

#include "Common/TevOcx/TevOcxInterfaces.h"
#include "Common/TevUtil/MessageService.h"
#include "Container/Glue/TEVContainerUtl.h"
#include "Container/Interfaces/CmdUI.h"
#include "Container/Interfaces/ITEVReportField.h"
#include "Container/Interfaces/ITEVReportMakerClient.h"
#include "Report/ReportMaker/OwnFields.h"
#include "Report/ReportMaker/RGHelpers.h"
#include "Report/ReportMaker/ReportMakerLibrary.h"
#include "Report/ReportMaker/ReportMakerStrings.h"
#include "Spectro/ModuleFramework/ManageState.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QTemporaryFile>

namespace ReportMaker {

using Spectrum::CTEVManageState;

namespace {

const QString kSettingsKey = QStringLiteral("Settings");

// The "Settings" values that new reports start from, and the fields they set.
struct RegistrySetting {
    const char* name;
    int CReportSettings::*field;
};
// LoadRegistrySettings and WriteRegistrySettings both walk this table, so a row added here is read
// and written alike. The member pointer takes int fields only, which is why the two DWORD colours
// are handled beside the loops.
const RegistrySetting kRegistrySettings[] = {
    {"Detail", &CReportSettings::detail},
    {"Zoom", &CReportSettings::zoom},
    {"Grid Spacing", &CReportSettings::gridSpacing},
    {"Snap To Grid", &CReportSettings::snapToGrid},
    {"Report Units", &CReportSettings::units},
    {"Show Fields", &CReportSettings::showFields},
};

} // namespace

// ---- CWorkingCopy -----------------------------------------------------------------------------

CWorkingCopy::CWorkingCopy() = default;

CWorkingCopy::~CWorkingCopy()
{
    Close();
}

// A second call, such as the destructor's after an explicit one, finds a null pointer and does
// nothing. TemporaryPath answers an empty string from then on.
void CWorkingCopy::Close()
{
    m_temporary.reset(); // removes the file
}

QString CWorkingCopy::TemporaryPath() const
{
    return m_temporary ? m_temporary->fileName() : QString();
}

bool CWorkingCopy::MakeTemporary()
{
    auto file = std::make_unique<QTemporaryFile>(QDir::temp().filePath(QStringLiteral("rptXXXXXX.tmp")));
    // Opening creates the file and settles the name that replaces XXXXXX. Closing it keeps the
    // file on disk, so it can be opened again by its path for as long as the object lives.
    if (!file->open())
        return false;
    file->close();
    // Assigned only after success: a failed call leaves an earlier temporary file in place, a
    // successful one replaces and so removes it.
    m_temporary = std::move(file);
    return true;
}

// ---- CReportBody ------------------------------------------------------------------------------

CReportBody::CReportBody() = default;
CReportBody::~CReportBody() = default;
CReportBody::CReportBody(CReportBody&&) noexcept = default;
CReportBody& CReportBody::operator=(CReportBody&&) noexcept = default;

// ---- Construction -----------------------------------------------------------------------------

CRGDoc::CRGDoc()
{
    // One reading of the clock fills both fields, so the two times of a new report are equal.
    m_report.created = m_report.modified = TevUtil::CIntlDateTime(now());
    m_report.printerCfg = std::make_unique<CPrinterCfg>(this);
    m_report.printerCfg->LoadFromRegistry();
}

CRGDoc::~CRGDoc()
{
    // Another document may have registered with the module since, and its registration must stay.
    if (m_pModule && m_pModule->document() == this)
        m_pModule->SetDocument(nullptr);
    if (m_report.printerCfg)
        m_report.printerCfg->SaveToRegistry();
    // The pages drop their plain pointers before the member destructors delete the items behind
    // them.
    for (CPage& page : m_report.pages)
        page.RemoveAll();
    m_printPages.clear();
}

QDateTime CRGDoc::now() const
{
    return m_clock ? m_clock() : QDateTime::currentDateTime();
}

void CRGDoc::UpdateAllViews(int hint, CRGCntrItem* item)
{
    emit viewsUpdated(hint, item);
}

int CRGDoc::showMessage(UINT id, UINT style, const QString& detail, bool always, const QString& argument)
{
    // In silent mode nobody is asked: the caller gets the default answer for the button style,
    // unless it insists with always.
    if (IsSilentModeOn() && !always)
        return TevUtil::defaultAnswer(style);
    // The scope object lives until the function returns, so it covers both the string lookup and
    // the message itself.
    CTEVManageState scope(moduleResources());
    TevUtil::Message message;
    message.id = id;
    message.style = style;
    message.text = reportString(id);
    if (!argument.isEmpty())
        message.text.replace(QStringLiteral("%s"), argument);
    // Added after the replacement above, so a %s inside the detail text stays as it is.
    if (!detail.isEmpty())
        message.text += QStringLiteral("\n\n") + detail;
    message.parent = GetFirstView();
    return TevUtil::messageService().show(message);
}

void CRGDoc::DropUndoHistory()
{
    if (ITEVUndoManager* undo = TEVGetUndoManager()) {
        undo->ReleaseContext(0);
        undo->Release();
    }
}

void CRGDoc::RegisterWithModule()
{
    if (ITEVReportMaker* maker = TEVGetReportMaker()) {
        // The ComPtr gives back its own reference; only the raw maker pointer needs the Release
        // below. The destructor undoes this registration.
        ComPtr<IModPtr> link;
        if (SUCCEEDED(maker->QueryInterface(IModPtr::iid, link.putVoid())) && link)
            link->SetDocument(this);
        maker->Release();
    }
}

bool CRGDoc::ResetVersionInfo()
{
    return m_versionSource ? m_versionSource(m_report.version) : MakeReportVersionRecord(m_report.version);
}

void CRGDoc::LoadRegistrySettings()
{
    // OnNewDocument calls this for each new report, but the values are read once per document, so
    // later calls don't overwrite options changed meanwhile through ApplyOptions. Silent mode
    // returns without setting the flag, so a later call can still load them.
    if (m_bSettingsLoaded || IsSilentModeOn())
        return;
    const CTEVModuleRegKey key(CLSID_RGModule);
    CReportSettings& s = m_report.settings;
    for (const RegistrySetting& r : kRegistrySettings) {
        // Starts from the field's present value, so a read that leaves the variable alone writes
        // the same setting back.
        int value = s.*r.field;
        key.GetRegistryInt(kSettingsKey, QString::fromLatin1(r.name), value, value);
        s.*r.field = value;
    }
    for (auto [name, field] : {std::pair{"Grid Color", &CReportSettings::gridColor},
                               std::pair{"Margin Color", &CReportSettings::marginColor}}) {
        // The colours travel as int and are cast back to DWORD, which keeps all 32 bits even when
        // the int is negative.
        int value = int(s.*field);
        key.GetRegistryInt(kSettingsKey, QString::fromLatin1(name), value, value);
        s.*field = DWORD(value);
    }
    // The grid code divides by the spacing.
    if (s.gridSpacing <= 0)
        s.gridSpacing = kDefaultGridSpacing;
    m_bSettingsLoaded = true;
}

// ---- New, empty -------------------------------------------------------------------------------

void CRGDoc::DeleteContents()
{
    // The menus are revoked first, while the items still exist. Then the pages are emptied before
    // the item list, because clearing the list deletes the objects the pages point to.
    if (auto* view = qobject_cast<CRGView*>(GetFirstView()))
        for (const auto& item : m_report.items)
            view->RevokeContextMenuFrom(item.get());
    for (CPage& page : m_report.pages)
        page.RemoveAll();
    m_report.pages.clear();
    m_report.items.clear();
    m_report.nextItemNumber = 1;
    // With no pages there is no valid index; -1 makes GetItemCount answer 0 for the current page.
    m_report.currentPage = -1;
    m_report.settings.zoom = 100;
    UpdateAllViews(kHintEmpty);
}

bool CRGDoc::OnNewDocument()
{
    if (!CDocument::OnNewDocument())
        return false;
    DeleteContents();
    // A working copy still marked as in use is kept; otherwise dropping it also removes its
    // temporary file.
    if (m_workingCopy && !m_workingCopy->m_bInUse)
        m_workingCopy.reset();
    m_report.created = m_report.modified = TevUtil::CIntlDateTime(now());

    m_report.company.clear();
    QString name;
    TEVGetRegisteredUserInfo(name, m_report.company);
    if (m_report.company.isEmpty())
        m_report.company = reportString(IDS_DEFAULT_COMPANY);
    if (ITEVSecurityStore* store = TEVGetSecurityStore()) {
        QString user, group, full;
        if (store->GetCurrentUser(&user, &full, &group))
            m_report.author = full;
        else
            m_report.author = reportString(IDS_UNKNOWN_AUTHOR);
        store->Release();
    }

    // Entry 0 is the all-pages page and entry 1 the first real page, so GetPageCount answers 1 for
    // a new report.
    m_report.pages.assign(2, CPage());
    m_report.currentPage = 1;
    // DeleteContents has just set the zoom to 100; the first load may replace it with the stored
    // zoom, and later new reports keep 100.
    LoadRegistrySettings();
    RegisterWithModule();
    if (!ResetVersionInfo())
        return false;
    DropUndoHistory();
    // Cleared after the report has been filled in, so that closing an untouched new report asks
    // nothing.
    SetModifiedFlag(FALSE);
    UpdateAllViews(kHintAll);
    return true;
}

// ---- Pages and items --------------------------------------------------------------------------

// While printing or previewing, the print copy once it is made; the report's own pages until then.
std::vector<CPage>& CRGDoc::pageSet()
{
    return (m_bPrinting || m_bPreview) && !m_printPages.empty() ? m_printPages : m_report.pages;
}

const std::vector<CPage>& CRGDoc::pageSet() const
{
    return (m_bPrinting || m_bPreview) && !m_printPages.empty() ? m_printPages : m_report.pages;
}

int CRGDoc::GetPageCount() const
{
    const auto& pages = pageSet();
    // Entry 0 is not a page of its own: four entries mean three pages. An empty set answers 0
    // rather than -1.
    return pages.empty() ? 0 : int(pages.size()) - 1;
}

int CRGDoc::GetItemCount(int page) const
{
    const auto& pages = pageSet();
    return page >= 0 && size_t(page) < pages.size() ? pages[size_t(page)].GetCount() : 0;
}

CRGCntrItem* CRGDoc::GetItem(int index, int page) const
{
    // GetItemCount answers 0 for a page out of range, so this one test guards the page index as
    // well as the item index.
    return index >= 0 && index < GetItemCount(page) ? pageSet()[size_t(page)].GetAt(index) : nullptr;
}

int CRGDoc::GetVisibleItemCount(int page) const
{
    if (pageSet().empty())
        return 0;
    // Here page 0 stands for the current page, and the all-pages objects are added in either case.
    // With 3 objects on page 0 and 4 on current page 2, both 0 and 2 as argument answer 7.
    return GetItemCount(0) + GetItemCount(page == 0 ? m_report.currentPage : page);
}

// The pointer leads into a vector, so it must not be kept across inserting or deleting pages, nor
// across a change between report and print pages. Out of range gives null.
CPage* CRGDoc::GetPage(int page)
{
    auto& pages = pageSet();
    return page >= 0 && size_t(page) < pages.size() ? &pages[size_t(page)] : nullptr;
}

void CRGDoc::prepareItem(CRGCntrItem* item)
{
    item->SetDocument(this);
    if (const ComPtr<ITEVOCXLink> link = QueryObject<ITEVOCXLink>(item->GetObject())) {
        if (const ComPtr<IUnknown> client = GetFieldClient())
            link->SetFieldClient(client.get());
    }
    CLSID clsid;
    item->GetItemClassID(&clsid);
    // Only classes found in one of the registered groups have their own context menu switched off;
    // a null group leaves the control's menu alone.
    if (FindGroupOfItem(clsid) != GUID_NULL) {
        if (const ComPtr<ITevOleControl> control = QueryObject<ITevOleControl>(item->GetObject()))
            control->EnableContextMenu(FALSE);
    }
    // The objects' own menus offer the report's object commands (not on print copies).
    if (!m_bPrinting && !m_bPreview && !item->IsMenuProvider())
        if (auto* view = qobject_cast<CRGView*>(GetFirstView()))
            view->RegisterContextMenuWith(item);
}

BOOL CRGDoc::AddItemToPage(CRGCntrItem* item, int page)
{
    // Adding keeps the undo history: the view records its additions, moves and deletions as steps.
    const bool printCopy = m_bPrinting || m_bPreview;
    // Chosen directly instead of through pageSet, which falls back to the report's pages while the
    // print set is empty. Here an empty print set makes the call fail, so a print copy never lands
    // on the user's pages.
    std::vector<CPage>& pages = printCopy ? m_printPages : m_report.pages;
    if (!item || page < 0 || size_t(page) >= pages.size())
        return FALSE;
    item->SetPageNumber(page);
    // Slot -1 makes CPage::AddItem append, so copies stack in the order they are added. Outside
    // printing an item keeps its slot and is inserted there again.
    if (printCopy)
        item->SetPageSlot(-1);
    prepareItem(item);
    pages[size_t(page)].AddItem(item);
    return TRUE;
}

BOOL CRGDoc::RemoveItemFromPage(CRGCntrItem* item)
{
    CPage* current = GetPage(m_report.currentPage);
    CPage* all = GetPage(0);
    // The current page is searched first and page 0 only if the item was not there; an item on
    // another page gives FALSE. The item itself stays in m_report.items and is not deleted.
    if ((current && current->RemoveItem(item)) || (all && all->RemoveItem(item))) {
        SetModifiedFlag(TRUE);
        return TRUE;
    }
    return FALSE;
}

// Shared body of the four restacking commands; op is the CPage member to call. An item already at
// its end counts as success, so the views redraw then too.
template <class Op> static BOOL restack(CRGDoc& doc, int page, CRGCntrItem* item, Op op)
{
    CPage* p = doc.GetPage(page);
    if (!p || !(p->*op)(item))
        return FALSE;
    doc.UpdateAllViews(kHintAll);
    return TRUE;
}

BOOL CRGDoc::BringToFront(int page, CRGCntrItem* item)
{
    return restack(*this, page, item, &CPage::BringToFront);
}

BOOL CRGDoc::BringForward(int page, CRGCntrItem* item)
{
    return restack(*this, page, item, &CPage::BringForward);
}

BOOL CRGDoc::SendToBack(int page, CRGCntrItem* item)
{
    return restack(*this, page, item, &CPage::SendToBack);
}

BOOL CRGDoc::SendBackward(int page, CRGCntrItem* item)
{
    return restack(*this, page, item, &CPage::SendBackward);
}

CRGCntrItem* CRGDoc::CreateItem(REFCLSID clsid)
{
    auto item = std::make_unique<CRGCntrItem>(this);
    // The number is set before the control is made, but the counter moves on only after success.
    // If the next number is 5 and creation fails, the next item still gets 5.
    item->SetItemNumber(m_report.nextItemNumber);
    if (!item->CreateNewItem(clsid))
        return nullptr;
    ++m_report.nextItemNumber;
    m_report.items.push_back(std::move(item));
    return m_report.items.back().get();
}

// Takes ownership and gives the item a fresh number, whatever it carried before. It is on no page
// until AddItemToPage is called.
CRGCntrItem* CRGDoc::AdoptItem(std::unique_ptr<CRGCntrItem> item)
{
    if (!item)
        return nullptr;
    item->SetDocument(this);
    item->SetItemNumber(m_report.nextItemNumber++);
    m_report.items.push_back(std::move(item));
    return m_report.items.back().get();
}

CRGCntrItem* CRGDoc::RestoreItem(std::unique_ptr<CRGCntrItem> item)
{
    if (!item)
        return nullptr;
    item->SetDocument(this);
    // The item keeps its own number, so FindItemByNumber finds it again, and the counter is moved
    // past it to keep new numbers unique. With the counter at 4, restoring item 7 makes it 8,
    // while restoring item 2 leaves it at 4.
    m_report.nextItemNumber = std::max(m_report.nextItemNumber, item->GetItemNumber() + 1);
    m_report.items.push_back(std::move(item));
    return m_report.items.back().get();
}

CRGCntrItem* CRGDoc::FindItemByNumber(DWORD number) const
{
    for (const auto& item : m_report.items)
        if (item->GetItemNumber() == number)
            return item.get();
    return nullptr;
}

// Detaches the item without deleting it: afterwards the caller owns it. The item must not be null.
// One that is not in m_report.items is still taken off its pages and loses its document.
void CRGDoc::RemoveItem(CRGCntrItem* item)
{
    for (auto* pages : {&m_report.pages, &m_printPages})
        for (CPage& page : *pages)
            page.RemoveItem(item);
    auto& items = m_report.items;
    for (auto it = items.begin(); it != items.end(); ++it)
        if (it->get() == item) {
            // Released before the erase, which would otherwise delete the object the caller is
            // about to own.
            it->release();
            items.erase(it);
            break;
        }
    item->SetDocument(nullptr);
}

void CRGDoc::deleteItemsOfPage(CPage& page)
{
    // A copy, because the page's own list is emptied before the loop runs.
    const std::vector<CRGCntrItem*> gone = page.items();
    page.RemoveAll();
    auto* view = qobject_cast<CRGView*>(GetFirstView());
    for (CRGCntrItem* item : gone) {
        if (view)
            view->RevokeContextMenuFrom(item);
        // Gives up the list's ownership first; deleting while the unique_ptr still held the item
        // would delete it twice.
        RemoveItem(item);
        delete item;
    }
}

// ---- Commands ---------------------------------------------------------------------------------

bool CRGDoc::IsCommandEnabled(UINT id)
{
    const bool busy = m_bPrinting || m_bPreview;
    switch (id) {
    case ID_PAGE_INSERT:
        return CanModify() && !busy;
    case ID_PAGE_NEXT:
        // With three pages, next is enabled on pages 1 and 2, and previous on pages 2 and 3.
        return m_report.currentPage < GetPageCount();
    case ID_PAGE_PREV:
        return m_report.currentPage >= 2;
    case ID_PAGE_DELETE:
        // The last remaining page can't be deleted, so a report keeps at least page 1.
        return CanModify() && GetPageCount() > 1 && !busy;
    case ID_PAGE_SETUP:
        return CanModify() && !busy;
    case ID_PAGE_INDICATOR:
        return true;
    case ID_FILE_NEW:
        return !m_bPreview;
    case ID_FILE_OPEN:
        return !busy;
    case ID_FILE_SAVE:
        // Asking has a side effect: UpdateModifiedFromItems may set the modified flag. It stands
        // last, so the controls are not searched when saving is ruled out anyway.
        return CanSave() && !m_bPreview && UpdateModifiedFromItems();
    case ID_FILE_SAVE_AS:
        return CanSave() && !m_bPreview;
    default:
        return false;
    }
}

bool CRGDoc::OnUpdateCommand(UINT id, CCmdUI* ui)
{
    switch (id) {
    case ID_PAGE_INSERT:
    case ID_PAGE_NEXT:
    case ID_PAGE_PREV:
    case ID_PAGE_DELETE:
    case ID_PAGE_SETUP:
    case ID_FILE_NEW:
    case ID_FILE_OPEN:
    case ID_FILE_SAVE:
    case ID_FILE_SAVE_AS:
        ui->Enable(IsCommandEnabled(id));
        return true;
    case ID_PAGE_INDICATOR:
        ui->Enable(TRUE);
        ui->SetText(PageIndicatorText());
        return true;
    default:
        return false;
    }
}

// False means the command was not handled here, which includes ID_FILE_NEW. Enabling is not tested
// at this point; the page handlers check their own conditions.
bool CRGDoc::OnCommand(UINT id)
{
    switch (id) {
    case ID_PAGE_INSERT:
        OnInsertPage();
        return true;
    case ID_PAGE_NEXT:
        OnNextPage();
        return true;
    case ID_PAGE_PREV:
        OnPrevPage();
        return true;
    case ID_PAGE_DELETE:
        OnDeletePage();
        return true;
    case ID_PAGE_SETUP:
        OnPageSetup();
        return true;
    case ID_FILE_OPEN:
        OnFileOpen();
        return true;
    case ID_FILE_SAVE:
        OnFileSave();
        return true;
    case ID_FILE_SAVE_AS:
        OnFileSaveAs();
        return true;
    default:
        return false;
    }
}

QString CRGDoc::PageIndicatorText() const
{
    QString text = reportString(IDS_PAGE_OF_PAGES);
    // Each turn replaces the first %d still left, so the text must name the current page before
    // the page count. On page 2 of 5 the first becomes 2 and the second 5; a missing placeholder
    // is passed over.
    for (const int n : {m_report.currentPage, GetPageCount()})
        if (const qsizetype at = text.indexOf(QStringLiteral("%d")); at >= 0)
            text.replace(at, 2, QString::number(n));
    return text;
}

void CRGDoc::OnInsertPage()
{
    if (!IsCommandEnabled(ID_PAGE_INSERT)) {
        // Only a missing right is explained in the status line; a refusal because of printing or
        // preview stays silent.
        if (!CanModify())
            emit statusMessage(reportString(IDS_NO_MODIFY_RIGHT));
        return;
    }
    auto& pages = m_report.pages;
    // The new page goes right behind the current one. On page 2 of 3 it becomes page 3, and the
    // old page 3 becomes page 4, whose items are renumbered below.
    const size_t at = std::min(size_t(m_report.currentPage + 1), pages.size());
    pages.insert(pages.begin() + qsizetype(at), CPage());
    // The pages behind it moved up one number.
    for (size_t p = at + 1; p < pages.size(); ++p)
        for (CRGCntrItem* item : pages[p].items())
            item->SetPageNumber(int(p));
    SetModifiedFlag(TRUE);
    // Moves on to the page just inserted and redraws the views.
    OnNextPage();
}

void CRGDoc::OnNextPage()
{
    if (m_report.currentPage + 1 < int(m_report.pages.size())) {
        ++m_report.currentPage;
        UpdateAllViews(kHintAll);
    }
}

void CRGDoc::OnPrevPage()
{
    // Stops at page 1, because page 0 is not shown by itself.
    if (m_report.currentPage > 1) {
        --m_report.currentPage;
        UpdateAllViews(kHintAll);
    }
}

void CRGDoc::OnDeletePage()
{
    // Deleting needs the user's own yes, so silent mode does nothing rather than act on a default
    // answer.
    if (IsSilentModeOn())
        return;
    if (!IsCommandEnabled(ID_PAGE_DELETE)) {
        if (!CanModify())
            emit statusMessage(reportString(IDS_NO_MODIFY_RIGHT));
        return;
    }
    if (showMessage(IDS_DELETE_PAGE, MB_YESNO | MB_ICONQUESTION) != IDYES)
        return;
    auto& pages = m_report.pages;
    const size_t at = size_t(m_report.currentPage);
    // The page's objects go with it, so that no save writes them.
    deleteItemsOfPage(pages[at]);
    pages.erase(pages.begin() + qsizetype(at));
    // The pages behind it have moved down one index. After deleting page 2 of 4, the items of old
    // pages 3 and 4 get the numbers 2 and 3.
    for (size_t p = at; p < pages.size(); ++p)
        for (CRGCntrItem* item : pages[p].items())
            item->SetPageNumber(int(p));
    SetModifiedFlag(TRUE);
    // Deleting page 4 of 4 leaves three pages, so the current page becomes 3; otherwise the index
    // stays and shows the page that followed.
    if (m_report.currentPage > GetPageCount())
        m_report.currentPage = GetPageCount();
    UpdateAllViews(kHintAll);
}

void CRGDoc::OnPageSetup()
{
    if (!IsCommandEnabled(ID_PAGE_SETUP)) {
        if (!CanModify())
            emit statusMessage(reportString(IDS_NO_MODIFY_RIGHT));
        return;
    }
    const int units = m_report.settings.units;
    if (m_report.printerCfg && m_report.printerCfg->PageSetup(&units)) {
        SetModifiedFlag(TRUE);
        UpdateAllViews(kHintLayout);
    }
}

// Records the step from the old to the new page setup as an undo task. Without a view in a child
// frame there is nowhere to put it, and nothing is recorded.
void CRGDoc::PageSetupDone(const CPageSetupState& before, const CPageSetupState& after)
{
    auto* view = qobject_cast<CRGView*>(GetFirstView());
    CRGChildFrame* frame = view ? view->GetChildFrame() : nullptr;
    if (!frame)
        return;
    Spectrum::CTEVManageState state(moduleResources());
    auto* task = new CPageSetupTask(this, before, after);
    frame->AddUndoTask(static_cast<ITEVUndoRedo*>(*task));
}

CReportOptions CRGDoc::GetOptions() const
{
    const CReportSettings& s = m_report.settings;
    // The values are matched by position, so their order must follow the fields of CReportOptions.
    return {s.gridColor, s.marginColor, s.snapToGrid, s.showFields, s.units, s.gridSpacing};
}

void CRGDoc::ApplyOptions(const CReportOptions& options)
{
    CReportSettings& s = m_report.settings;
    s.gridColor = options.gridColor;
    s.marginColor = options.marginColor;
    s.snapToGrid = options.snapToGrid;
    s.showFields = options.showFields;
    s.units = options.units;
    // The grid and snapping divide by the spacing.
    s.gridSpacing = options.gridSpacing > 0 ? options.gridSpacing : kDefaultGridSpacing;
    UpdateAllViews(kHintAll);
}

void CRGDoc::WriteRegistrySettings() const
{
    const CTEVModuleRegKey key(CLSID_RGModule);
    const CReportSettings& s = m_report.settings;
    for (const RegistrySetting& r : kRegistrySettings)
        key.SetRegistryInt(kSettingsKey, QString::fromLatin1(r.name), s.*r.field);
    key.SetRegistryInt(kSettingsKey, QStringLiteral("Grid Color"), int(s.gridColor));
    key.SetRegistryInt(kSettingsKey, QStringLiteral("Margin Color"), int(s.marginColor));
}

// ---- Rights, settings, groups, clients --------------------------------------------------------

BOOL CRGDoc::CanPrint() const
{
    // Without a module no right is withheld; CanSave and CanModify follow the same rule.
    return m_pModule ? m_pModule->MayPrint() : TRUE;
}

BOOL CRGDoc::CanSave() const
{
    return m_pModule ? m_pModule->MaySave() : TRUE;
}

BOOL CRGDoc::CanModify() const
{
    return m_pModule ? m_pModule->MayModify() : TRUE;
}

void CRGDoc::SetDetail(int detail)
{
    if (m_report.settings.detail == detail)
        return;
    m_report.settings.detail = detail;
    UpdateAllViews(kHintAll);
}

QMargins CRGDoc::GetMargins() const
{
    return m_report.printerCfg ? m_report.printerCfg->GetMargins() : QMargins();
}

QSize CRGDoc::GetPaperSize() const
{
    // The fallback is a default QSize, which Qt treats as invalid with -1 for both sides, whereas
    // GetMargins falls back to zeros.
    return m_report.printerCfg ? m_report.printerCfg->GetPaperSize() : QSize();
}

void CRGDoc::SetMargins(const QMargins& margins)
{
    if (m_report.printerCfg)
        m_report.printerCfg->SetMargins(margins);
}

BOOL CRGDoc::HasPrinter() const
{
    return m_report.printerCfg ? m_report.printerCfg->HasPrinter() : FALSE;
}

BOOL CRGDoc::FindPrintableItem(const GUID& group, const GUID& item, VARIANT* first, VARIANT* second,
                               DWORD* value) const
{
    // The qualifier is needed: inside the class the bare name finds this member instead of the
    // free function that takes the groups.
    return ReportMaker::FindPrintableItem(m_groups, group, item, first, second, value);
}

GUID CRGDoc::FindGroupOfItem(const GUID& item) const
{
    return ReportMaker::FindGroupOfItem(m_groups, item);
}

BOOL CRGDoc::InitClientObject(CRGCntrItem* item)
{
    IUnknown* object = item ? item->GetObject() : nullptr;
    const ComPtr<ITEVReportMakerClient> client =
        object ? QueryObject<ITEVReportMakerClient>(GetClientObject(item->GetClientID()).get())
               : ComPtr<ITEVReportMakerClient>();
    if (!client)
        return FALSE;
    // The client gets the address of a local pointer, so writing through it would not change which
    // control the item holds. ReleaseClientObject finds its client the same way.
    client->InitObject(&object);
    return TRUE;
}

BOOL CRGDoc::ReleaseClientObject(CRGCntrItem* item)
{
    IUnknown* object = item ? item->GetObject() : nullptr;
    const ComPtr<ITEVReportMakerClient> client =
        object ? QueryObject<ITEVReportMakerClient>(GetClientObject(item->GetClientID()).get())
               : ComPtr<ITEVReportMakerClient>();
    if (!client)
        return FALSE;
    client->ReleaseObject(&object);
    return TRUE;
}

ComPtr<IUnknown> CRGDoc::GetFieldClient() const
{
    return m_pModule ? QueryObject<IUnknown>(static_cast<ITEVReportMaker*>(m_pModule)) : ComPtr<IUnknown>();
}

// ---- Own fields -------------------------------------------------------------------------------

BOOL CRGDoc::GetOwnFieldText(int field, QString* text)
{
    // Everything a field may show is gathered here, so OwnFieldText needs no document. The page
    // count comes through pageSet and therefore counts the print copies while they are in use.
    COwnFieldFacts facts;
    facts.currentPage = m_report.currentPage;
    facts.printingPage = m_nPrintingPage;
    facts.printingOrPreview = m_bPrinting || m_bPreview;
    facts.pageCount = GetPageCount();
    facts.now = now();
    facts.created = m_report.created.toQDateTime();
    facts.modified = m_report.modified.toQDateTime();
    facts.path = GetPathName();
    facts.version = ReportGeneratorVersion();
    return OwnFieldText(field, facts, text);
}

// ---- Closing ----------------------------------------------------------------------------------

BOOL CRGDoc::CanCloseReport()
{
    if (!IsModified())
        return TRUE;
    if (showMessage(IDS_CLOSE_UNSAVED, MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2) != IDYES)
        return FALSE;
    // A yes gives up the changes. Clearing the flag lets a further call answer TRUE without asking
    // again.
    SetModifiedFlag(FALSE);
    return TRUE;
}

BOOL CRGDoc::UpdateModifiedFromItems()
{
    // The user's pages only: the copies a print or preview makes are new objects, modified by
    // being made, and would mark a report that nobody changed.
    for (const CPage& page : m_report.pages) {
        // The inner break leaves only one page's loop; this test then ends the search at the next
        // page. It also skips the search when the report is already marked.
        if (IsModified())
            break;
        for (const CRGCntrItem* item : page.items())
            if (item->IsModified()) {
                SetModifiedFlag(TRUE);
                break;
            }
    }
    return IsModified();
}

} // namespace ReportMaker
