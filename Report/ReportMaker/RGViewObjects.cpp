// The layout view's ways of putting objects on a page and taking them off: the tool box's and the
// clients' objects, the Insert Object dialog, the own fields, header and footer, cut, copy, paste,
// drops, delete and stacking order; the object menus; and the provider of the objects' own
// context menus.
#include "Report/ReportMaker/RGView.h"

#include "Common/TevOcx/TevOcxInterfaces.h"
#include "Common/TevOcx/TevOleControl.h"
#include "Common/TevUtil/MessageService.h"
#include "Common/TevUtil/WaitCursor.h"
#include "Container/Glue/TEVContainerUtl.h"
#include "Container/Interfaces/ITEVReportField.h"
#include "Container/Interfaces/ITEVReportMakerClient.h"
#include "Platform/Com/Activation.h"
#include "Platform/Registry/Registry.h"
#include "Report/Picture/IPicture.h"
#include "Report/ReportMaker/ObjectBar.h"
#include "Report/ReportMaker/RGChildFrame.h"
#include "Report/ReportMaker/RGDoc.h"
#include "Report/ReportMaker/RGHelpers.h"
#include "Report/ReportMaker/ReportMakerLibrary.h"
#include "Report/ReportMaker/ReportMakerStrings.h"
#include "Report/ReportMaker/ReportMenus.h"
#include "Spectro/ModuleFramework/ManageState.h"

#include <QApplication>
#include <QClipboard>
#include <QDialog>
#include <QDragEnterEvent>
#include <QFileInfo>
#include <QFontMetrics>
#include <QImage>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QPainter>
#include <QUrl>

#include <algorithm>
#include <cmath>

namespace ReportMaker {

namespace {

// Tool ids run on from ID_TOOLBOX_FIRST in the order of the labels in BuildObjectMenus: offset 0
// is Text, 5 is Picture and 6 is Linked Text. Moving a label there without changing these
// constants would give the start size or the field handling in InsertToolObject to the wrong tool.
constexpr UINT kTextTool = ID_TOOLBOX_FIRST;
constexpr UINT kPictureTool = ID_TOOLBOX_FIRST + 5;
constexpr UINT kFieldTool = ID_TOOLBOX_FIRST + 6;
constexpr int kOwnToolCount = 7;
constexpr int kHimetricPerInch = 2540;

// How many texts a value gives: a string array its elements, any other value that converts to a
// string one, an empty value none.
int stringCount(const VARIANT& v)
{
    // Empty and null values are settled first so that they count as no text and do not reach the
    // conversion at the end, which decides whether a scalar counts as one.
    if (v.vt == VT_EMPTY || v.vt == VT_NULL)
        return 0;
    // Only a one-dimensional array is counted. Bounds 1 to 3 give 3 - 1 + 1 = 3, an array without
    // elements (0 to -1) gives 0, and a null array or one whose bounds cannot be read also gives
    // 0. By-reference arrays are reached through one more pointer, which may itself be null.
    if (v.vt & VT_ARRAY) {
        SAFEARRAY* array = (v.vt & VT_BYREF) ? (v.pparray ? *v.pparray : nullptr) : v.parray;
        LONG lower = 0, upper = -1;
        if (!array || SafeArrayGetDim(array) != 1 || FAILED(SafeArrayGetLBound(array, 1, &lower)) ||
            FAILED(SafeArrayGetUBound(array, 1, &upper)))
            return 0;
        return int(std::max<LONG>(0, upper - lower + 1));
    }
    // The converted text serves only as a test and is thrown away: the number 5 converts and
    // counts as 1, while a value with no string form counts as 0.
    Platform::Com::Variant text;
    return SUCCEEDED(VariantChangeType(&text, &v, 0, VT_BSTR)) ? 1 : 0;
}

// The text of a string id through the module's resources.
QString text(UINT id)
{
    Spectrum::CTEVManageState state(moduleResources());
    return reportString(id);
}

// The provider's commands as they stand in its menu: id and text.
struct ContextRow {
    UINT id;
    const char* text;
};
const ContextRow kContextRows[] = {
    {ID_CTX_CUT, "Cu&t"},
    {ID_CTX_COPY, "&Copy"},
    {ID_CTX_DELETE, "&Delete Object"},
    {ID_CTX_BRING_TO_FRONT, "Bring To &Front"},
    {ID_CTX_BRING_FORWARD, "B&ring Forward"},
    {ID_CTX_SEND_TO_BACK, "Send To &Back"},
    {ID_CTX_SEND_BACKWARD, "Send Back&ward"},
    {ID_CTX_PROPERTIES, "P&roperties"},
};

// Looks the id up in kContextRows; an id that is not in the table gives an empty string.
QString contextText(UINT id)
{
    for (const ContextRow& row : kContextRows)
        if (row.id == id)
            return QString::fromLatin1(row.text);
    return {};
}

// The feedback rectangle of a drag, drawn over the viewport in its own paint event.
class DragFeedbackOverlay : public QWidget {
public:
    explicit DragFeedbackOverlay(QWidget* parent) : QWidget(parent)
    {
        // The overlay covers the whole viewport, so it must let mouse events through and must not
        // paint a background, or it would hide the page beneath it.
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setAttribute(Qt::WA_NoSystemBackground);
        setObjectName(QStringLiteral("DragFeedback"));
    }
    // Takes the rectangle in viewport coordinates; a null one hides the overlay. The geometry is
    // taken from the parent anew on each call, so the overlay follows a viewport that was resized
    // since the last one.
    void SetFrame(const QRect& frame)
    {
        m_frame = frame;
        setGeometry(parentWidget()->rect());
        setVisible(!frame.isNull());
        raise();
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setPen(QPen(Qt::black, 1, Qt::DotLine));
        // With a one-pixel pen drawRect covers one pixel more than the rectangle's width and
        // height, so a 100 by 50 frame is drawn as 99 by 49 to stay within its own bounds.
        p.drawRect(m_frame.adjusted(0, 0, -1, -1));
    }

private:
    QRect m_frame;
};

} // namespace

QString ReportObjectMimeType()
{
    return TevOcx::ClipboardMimeType(QStringLiteral("Tessarin Report Generator Object"));
}

// One unsuitable entry refuses the whole drop. "Notes.TXT" passes since case is ignored, but
// "notes.v2.txt" fails because its extension is read as "v2.txt". An empty list passes, so callers
// check for that themselves.
bool CanInsertDroppedFiles(const QList<QUrl>& files)
{
    for (const QUrl& url : files) {
        if (!url.isLocalFile())
            return false;
        // The extension follows the first "." of the file's own name: folders may hold dots.
        const QString name = QFileInfo(url.toLocalFile()).fileName();
        const qsizetype dot = name.indexOf(QLatin1Char('.'));
        if (dot < 0 || name.mid(dot + 1).toLower() != QLatin1String("txt"))
            return false;
    }
    return true;
}

// Walks the class ids in the registry and keeps those that carry an "Insertable" subkey. Keys that
// cannot be opened or whose name does not parse as a class id are skipped, and if the CLSID root
// itself cannot be opened the list comes back empty.
std::vector<CInsertableClass> InsertableClasses()
{
    std::vector<CInsertableClass> out;
    Platform::Registry::Key root;
    if (Platform::Registry::Key::classesRoot().open(QStringLiteral("CLSID"), root) != ERROR_SUCCESS)
        return out;
    for (const QString& sub : root.subKeyNames()) {
        Platform::Registry::Key key, mark;
        if (root.open(sub, key) != ERROR_SUCCESS ||
            key.open(QStringLiteral("Insertable"), mark) != ERROR_SUCCESS)
            continue;
        CLSID clsid{};
        if (FAILED(CLSIDFromString(sub, clsid)))
            continue;
        // Its name, else its program id, else its class id.
        QString name = key.stringValue(QString());
        Platform::Registry::Key progId;
        if (name.isEmpty() && key.open(QStringLiteral("ProgID"), progId) == ERROR_SUCCESS)
            name = progId.stringValue(QString());
        out.push_back({clsid, name.isEmpty() ? sub : name});
    }
    // Sorted by the user's locale, since the registry's own order is by class id and would mean
    // nothing in the dialog's list.
    std::sort(out.begin(), out.end(), [](const CInsertableClass& a, const CInsertableClass& b) {
        return QString::localeAwareCompare(a.name, b.name) < 0;
    });
    return out;
}

// ---- The context-menu provider ------------------------------------------------------------------

class CRGView::XSwdContextMenu final : public Platform::Com::ComObject<ITevContextMenu> {
public:
    // Holds a plain pointer to the view, without ownership. The controls it is registered with may
    // keep the provider longer than the view exists, which is why the pointer can be cleared.
    explicit XSwdContextMenu(CRGView* view) : m_view(view) {}
    // After this the provider still answers calls, but InvokeCommand fails and GetCommandState
    // reports its commands as disabled.
    void Detach() { m_view = nullptr; }

    // Puts Cut and Copy at the very top and the rest after the entries already there. With first =
    // 3 the three older entries move down to positions 2 to 4, then come a separator at 5, Delete
    // at 6, the order submenu at 7, a separator at 8 and Properties at 9. The calls must keep this
    // order, since each position counts the insertions before it.
    HRESULT AddMenuItems(QMenu* menu, UINT first, IUnknown* owner) override
    {
        if (!menu || !owner)
            return E_FAIL;
        Spectrum::CTEVManageState state(moduleResources());
        // Reads the menu's actions anew at each call because the insertions in between shift them.
        // Past the end it returns null, which makes Qt append the new entry.
        auto before = [menu](UINT position) {
            const QList<QAction*> actions = menu->actions();
            return position < UINT(actions.size()) ? actions[qsizetype(position)] : nullptr;
        };
        TevUtil::InsertContextMenuCommand(menu, 0, ID_CTX_CUT, contextText(ID_CTX_CUT));
        TevUtil::InsertContextMenuCommand(menu, 1, ID_CTX_COPY, contextText(ID_CTX_COPY));
        // The positions after the top two count them.
        menu->insertSeparator(before(first + 2));
        TevUtil::InsertContextMenuCommand(menu, int(first + 3), ID_CTX_DELETE, contextText(ID_CTX_DELETE));
        auto* order = new QMenu(reportString(IDS_OBJECT_ORDER), menu);
        // Passing the submenu's current size as the position appends each entry, so the list here
        // is also the order shown.
        for (UINT id :
             {ID_CTX_BRING_TO_FRONT, ID_CTX_BRING_FORWARD, ID_CTX_SEND_TO_BACK, ID_CTX_SEND_BACKWARD})
            TevUtil::InsertContextMenuCommand(order, int(order->actions().size()), id, contextText(id));
        menu->insertMenu(before(first + 4), order);
        menu->insertSeparator(before(first + 5));
        TevUtil::InsertContextMenuCommand(menu, int(first + 6), ID_CTX_PROPERTIES,
                                          contextText(ID_CTX_PROPERTIES));
        return S_OK;
    }
    // Success means that the command was accepted, not that it has run: RunContextCommand only
    // queues it. The range test relies on ID_CTX_DELETE being the lowest and ID_CTX_COPY the
    // highest of the provider's ids.
    HRESULT InvokeCommand(UINT command, IUnknown* owner) override
    {
        if (!owner || command < ID_CTX_DELETE || command > ID_CTX_COPY || !m_view)
            return E_FAIL;
        return m_view->RunContextCommand(command) ? S_OK : E_FAIL;
    }
    HRESULT GetCommandString(UINT command, char* buffer, UINT size, IUnknown* owner) override
    {
        if (!buffer || size == 0 || !owner || command < TevOcx::kFirstProviderCommand ||
            command > TevOcx::kLastProviderCommand)
            return E_FAIL;
        const QByteArray utf8 = text(command).toUtf8();
        // One byte is kept for the terminator: a buffer of 8 takes at most 7 bytes of text, and a
        // buffer of 1 receives just the empty string. A size of 0 was refused above, so size - 1
        // cannot wrap round.
        const size_t n = std::min<size_t>(size_t(utf8.size()), size - 1);
        std::copy_n(utf8.constData(), n, buffer);
        buffer[n] = '\0';
        return S_OK;
    }
    HRESULT GetCommandState(UINT command, TevContextMenuUI* state, IUnknown* owner) override
    {
        if (!state || !owner || command < TevOcx::kFirstProviderCommand ||
            command > TevOcx::kLastProviderCommand || command > ID_CTX_COPY)
            return E_FAIL;
        // One answer for the whole range: a document that may not be modified disables Copy along
        // with the commands that change the report, which matches the check in RunContextCommand.
        // A detached view or a missing document counts as disabled too.
        state->bEnabled =
            m_view && m_view->GetDocument() && m_view->GetDocument()->CanModify() ? TRUE : FALSE;
        return S_OK;
    }
    HRESULT OnMenuEvent(UINT, quintptr, qintptr, IUnknown*) override { return S_OK; }
    HRESULT IsStandardCommandAllowed(UINT command, IUnknown*) override
    {
        return command <= 4 ? S_OK : S_FALSE;
    }

private:
    CRGView* m_view;
};

// Made on first use and then shared by all items of this view. The interface pointer keeps the
// provider alive, while m_pContextMenu is the same object under its own type, needed to call
// Detach. The const_cast is there because the getter is const but fills both members.
ITevContextMenu* CRGView::ContextMenuProvider() const
{
    if (!m_xContextMenu) {
        auto* self = const_cast<CRGView*>(this);
        self->m_pContextMenu = new XSwdContextMenu(self);
        self->m_xContextMenu = ComPtr<ITevContextMenu>(self->m_pContextMenu);
    }
    return m_xContextMenu.get();
}

// Must run before the view is gone, since registered controls may still call the provider. If no
// provider was ever asked for there is nothing to detach.
void CRGView::detachContextMenu()
{
    if (m_pContextMenu)
        m_pContextMenu->Detach();
}

// The item is marked as a menu provider only after the registration succeeded, so that
// RevokeContextMenuFrom can tell whether there is anything to undo.
BOOL CRGView::RegisterContextMenuWith(CRGCntrItem* item)
{
    if (!item || !item->GetObject())
        return FALSE;
    if (FAILED(TevUtil::TevRegisterContextMenu(ContextMenuProvider(), item->GetObject())))
        return FALSE;
    item->SetMenuProvider(TRUE);
    return TRUE;
}

// An item that was not registered counts as success, so callers may revoke without asking first.
// When the revocation fails the mark stays set, and a later call tries again.
BOOL CRGView::RevokeContextMenuFrom(CRGCntrItem* item)
{
    if (!item)
        return FALSE;
    if (!item->IsMenuProvider())
        return TRUE;
    if (!item->GetObject() || FAILED(TevUtil::TevRevokeContextMenu(ContextMenuProvider(), item->GetObject())))
        return FALSE;
    item->SetMenuProvider(FALSE);
    return TRUE;
}

bool CRGView::RunContextCommand(UINT command)
{
    // The object's own menu acts only with the right to change the report.
    if (command < ID_CTX_DELETE || command > ID_CTX_COPY || !mayModify())
        return false;
    // The command runs once the control's menu has returned: deleting or cutting the object
    // ends the control whose menu asked.
    QMetaObject::invokeMethod(
        this, [this, command] { runContextCommandNow(command); }, Qt::QueuedConnection);
    return true;
}

// Maps the provider's ids to the view's own edit and order commands, so the object's menu and the
// main menu take the same path through OnCommand. It works on whatever is selected when the queued
// call arrives, not when the menu was used.
bool CRGView::runContextCommandNow(UINT command)
{
    switch (command) {
    case ID_CTX_CUT:
        return OnCommand(ID_EDIT_CUT);
    case ID_CTX_COPY:
        return OnCommand(ID_EDIT_COPY);
    case ID_CTX_DELETE:
        return OnCommand(ID_DELETE_OBJECT);
    case ID_CTX_BRING_TO_FRONT:
        return OnCommand(ID_BRING_TO_FRONT);
    case ID_CTX_BRING_FORWARD:
        return OnCommand(ID_BRING_FORWARD);
    case ID_CTX_SEND_TO_BACK:
        return OnCommand(ID_SEND_TO_BACK);
    case ID_CTX_SEND_BACKWARD:
        return OnCommand(ID_SEND_BACKWARD);
    // Reports the command as handled even when nothing is selected; the selection may have gone
    // between the menu and this call.
    case ID_CTX_PROPERTIES:
        if (m_pSelection && m_pSelection->GetObject())
            ShowPinnedProperties(m_pSelection->GetObject(), GetObjectCaption(m_pSelection->GetObject()), TRUE,
                                 TRUE);
        return true;
    default:
        return false;
    }
}

// ---- Inserting ----------------------------------------------------------------------------------

bool CRGView::isBusy() const
{
    return m_pDoc && (m_pDoc->IsPrinting() || m_pDoc->IsPreviewing());
}

QString CRGView::GetDefaultObjectName(IUnknown* object)
{
    return GetObjectCaption(object);
}

// Creates an item of the class and gives it a place of one inch square, 1440 twips each way, moved
// by PlaceNewItemRect. The item is not on a page yet: the caller follows with putOnPage. A failure
// returns null without a message, and callers report it through failInsert.
CRGCntrItem* CRGView::newItem(REFCLSID clsid)
{
    CRGCntrItem* item = m_pDoc ? m_pDoc->CreateItem(clsid) : nullptr;
    if (!item)
        return nullptr;
    CTrackRect r{0, 0, 1440, 1440};
    PlaceNewItemRect(r);
    item->SetItemRect(r.left, r.top, r.right, r.bottom);
    return item;
}

// Accepts null for the case where no item was made, and then only reports. The message is left out
// in silent mode, but the clean-up is done either way.
void CRGView::failInsert(CRGCntrItem* item)
{
    if (item && m_pDoc) {
        // The order matters: the selection must let go of the item and the menu provider must be
        // revoked while the item and its control still exist; then the document gives the item up,
        // and only after that is it deleted.
        if (m_pSelection == item)
            SetSelection(nullptr);
        RevokeContextMenuFrom(item);
        m_pDoc->RemoveItem(item);
        delete item;
    }
    if (IsSilentModeOn())
        return;
    TevUtil::Message message;
    message.id = IDS_CREATE_FAILED;
    message.style = MB_OK | MB_ICONEXCLAMATION;
    message.text = text(IDS_CREATE_FAILED);
    message.parent = this;
    TevUtil::messageService().show(message);
}

// The last step shared by the insert paths here: the item joins the page, the document becomes
// modified and the addition is recorded. Page 0 holds the objects that appear on every page. The
// document pointer is not checked, so callers must have done so.
void CRGView::putOnPage(CRGCntrItem* item, int page)
{
    m_pDoc->AddItemToPage(item, page);
    m_pDoc->SetModifiedFlag();
    recordAdded(item);
}

// Fits the item's rectangle to the size its object reports, keeping the top left corner. An item
// active in place is left alone, as is one that reports no extent.
void CRGView::UpdateFromServerExtent(CRGCntrItem* item)
{
    QSize himetric;
    if (!item || item == m_pInPlace || !item->GetExtent(&himetric))
        return;
    // Extents come in hundredths of a millimetre, 2540 to the inch. At a density of 96 an extent
    // of 5080 gives 5080 * 96 / 2540 = 192 pixels, which are then turned into twips. Going through
    // whole pixels makes the edges fall on the screen's grid.
    const int w = m_map.PixelsToTwips(
        int(std::lround(double(himetric.width()) * m_map.HorizontalDensity() / kHimetricPerInch)),
        kLogPixelsX);
    const int h = m_map.PixelsToTwips(
        int(std::lround(double(himetric.height()) * m_map.VerticalDensity() / kHimetricPerInch)),
        kLogPixelsY);
    CItemRect r;
    item->GetItemRect(&r);
    // An unchanged size returns early, so that merely asking the object does not mark the document
    // as modified.
    if (r.right - r.left == w && r.bottom - r.top == h)
        return;
    item->SetItemRect(r.left, r.top, r.left + w, r.top + h);
    if (m_pDoc)
        m_pDoc->SetModifiedFlag();
}

// Gives a new item the link its client offers by default. An item that already has link data keeps
// it, and nothing happens unless the document finds a printable entry for this client and class
// that holds at least one text.
void CRGView::applyLinkDefaults(CRGCntrItem* item)
{
    Platform::Com::Variant data, link;
    item->GetLinkValues(&data, &link);
    if (stringCount(data) > 0)
        return;
    CLSID clsid;
    item->GetItemClassID(&clsid);
    Platform::Com::Variant first, second;
    DWORD value = 0;
    if (!m_pDoc->FindPrintableItem(item->GetClientID(), clsid, &first, &second, &value) ||
        stringCount(first) == 0)
        return;
    const ComPtr<ITEVReportMakerClient> client =
        QueryObject<ITEVReportMakerClient>(GetClientObject(item->GetClientID()).get());
    Platform::Com::Variant description;
    if (!client || FAILED(client->GetLinkDescription(&clsid, &description)))
        return;
    // Only the data half is replaced; the link half goes back as it was read above.
    item->SetLinkValues(description, link);
    ShowLinkedData(item);
    emit linkPaneRequested(item, false);
}

// Makes an object from a tool box entry: create, size, activate, name and link, put on the page,
// select, then apply the link defaults. An id without an entry returns null silently, whereas a
// failed creation shows the message. Passing allPages puts the object on page 0 and marks it for
// every page.
CRGCntrItem* CRGView::InsertToolObject(UINT id, BOOL allPages)
{
    if (!m_pDoc)
        return nullptr;
    TevUtil::CWaitCursor wait;
    CRGChildFrame* frame = GetChildFrame();
    const CObjectItem* entry = frame ? frame->GetToolBoxItem(id) : nullptr;
    if (!entry)
        return nullptr;
    CRGCntrItem* item = newItem(entry->m_classId);
    if (!item) {
        failInsert(nullptr);
        return nullptr;
    }
    // Text and pictures start at twice their natural size.
    UpdateFromServerExtent(item);
    // The doubling needs the object's own extent, so it comes after UpdateFromServerExtent: an
    // item 1440 by 300 becomes 2880 by 600. The larger rectangle may reach past the sheet, which
    // is why keepOnPaper follows and does not come before.
    if (id == kTextTool || id == kPictureTool) {
        CItemRect r;
        item->GetItemRect(&r);
        item->SetItemRect(r.left, r.top, r.left + 2 * (r.right - r.left), r.top + 2 * (r.bottom - r.top));
    }
    keepOnPaper(item);
    item->DoVerb(0);
    item->SetName(entry->ObjectName());
    Platform::Com::Variant link;
    // Copies the value behind a by-reference variant, so that the item's link does not point into
    // the tool box entry.
    VariantCopyInd(&link, &entry->m_linkValue);
    item->SetLink(DWORD(entry->m_linkKind), entry->m_linkPaneClass, entry->m_clientId, &link);
    putOnPage(item, allPages ? 0 : m_pDoc->GetCurrentPage());
    if (allPages)
        item->SetAllPages(TRUE);
    m_pDoc->InitClientObject(item);
    SetSelection(item);
    TEVEnableUndoRedo(item->GetObject());
    Spectrum::SetControlHelpFile(item->GetObject());
    item->InvalidateItem();
    // The field prompt is held back while InsertReportField runs, because that caller names the
    // field itself.
    if (id == kFieldTool && m_bPromptOnFieldInsert) {
        item->SetField(TRUE);
        emit linkPaneRequested(item, true);
    }
    applyLinkDefaults(item);
    return item;
}

// Inserts a field tool object and sets it to one of the module's own fields, with the group and
// name taken from the resources. A FALSE result after the insertion, for example when a text is
// missing, leaves the object on the page.
BOOL CRGView::InsertReportField(UINT nameId, BOOL allPages)
{
    // Switched off just around the insertion, so that the user is not asked to choose a field that
    // is already known. It must be set again before the first return below, or later field
    // insertions would stay without the prompt.
    m_bPromptOnFieldInsert = false;
    CRGCntrItem* item = InsertToolObject(kFieldTool, allPages);
    m_bPromptOnFieldInsert = true;
    const ComPtr<ITEVReportField> field = item ? QueryObject<ITEVReportField>(item->GetObject()) : nullptr;
    if (!field)
        return FALSE;
    const QString group = text(IDS_OWN_GROUP);
    const QString name = text(nameId);
    if (group.isEmpty() || name.isEmpty())
        return FALSE;
    return field->SetField(&CLSID_RGModule, &group, &name) == E_FAIL ? FALSE : TRUE;
}

// Places a text object across the width between the margins, at the top or the bottom, and shows
// it on every page. The rectangle is worked out here, so the object's own extent and the doubling
// in InsertToolObject do not come into play.
CRGCntrItem* CRGView::InsertHeaderFooter(bool footer)
{
    if (!m_pDoc)
        return nullptr;
    TevUtil::CWaitCursor wait;
    // One and a half lines of the screen font.
    const QFontMetrics metrics(font());
    // Adding 0.5 before the cut rounds to the nearest pixel: a line of 17 pixels gives 25.5 + 0.5
    // = 26.
    const int pixels = int((metrics.height() + metrics.leading()) * 1.5 + 0.5);
    const int h = m_map.PixelsToTwips(pixels, kLogPixelsY);
    // Keeps the object just inside the margins. On paper 12240 wide with margins of 1440 the width
    // is 9357 and the left edge 1441, so the right edge is 10798, two twips short of the margin at
    // 10800. A footer is placed from below, its lower edge one twip above the bottom margin.
    const int w = m_paper.width() - m_margins.right() - m_margins.left() - 3;
    const int left = m_margins.left() + 1;
    const int top = footer ? m_paper.height() - m_margins.bottom() - 1 - h : m_margins.top() + 1;
    CRGChildFrame* frame = GetChildFrame();
    const CObjectItem* entry = frame ? frame->GetToolBoxItem(kTextTool) : nullptr;
    if (!entry)
        return nullptr;
    CRGCntrItem* item = m_pDoc->CreateItem(entry->m_classId);
    if (!item) {
        failInsert(nullptr);
        return nullptr;
    }
    item->SetItemRect(left, top, left + w, top + h);
    item->SetName(entry->ObjectName());
    Platform::Com::Variant link;
    VariantCopyInd(&link, &entry->m_linkValue);
    item->SetLink(DWORD(entry->m_linkKind), entry->m_linkPaneClass, entry->m_clientId, &link);
    item->SetAllPages(TRUE);
    putOnPage(item, 0);
    SetSelection(item);
    TEVEnableUndoRedo(item->GetObject());
    item->DoVerb(0);
    item->InvalidateItem();
    return item;
}

// Lets the user choose among the registered insertable classes and puts the new object on the
// current page. Cancelling returns null without a message; a class that cannot be created gives
// the failure message.
CRGCntrItem* CRGView::OnInsertObject()
{
    if (!m_pDoc)
        return nullptr;
    Spectrum::CTEVManageState state(moduleResources());
    QDialog dialog(this);
    auto* note = new QLabel(reportString(IDS_INSERTABLE_NOTE), &dialog);
    note->setWordWrap(true);
    QListWidget* list =
        choiceDialog(dialog, QStringLiteral("InsertObjectDialog"), QStringLiteral("Insert Object"),
                     QStringLiteral("Object &Type:"), QStringLiteral("ObjectTypes"), note);
    for (const CInsertableClass& c : InsertableClasses()) {
        auto* row = new QListWidgetItem(c.name, list);
        // The class id travels with the row as text, since the names shown need not be unique.
        row->setData(Qt::UserRole, StringFromGUID(c.clsid));
    }
    list->setCurrentRow(0);
    CLSID chosen{};
    // When m_runInsertObject is set it stands in for the modal dialog and supplies both the answer
    // and the class; the list's current row is then not read.
    const bool accepted =
        m_runInsertObject ? m_runInsertObject(dialog, &chosen) : dialog.exec() == QDialog::Accepted;
    if (!m_runInsertObject && accepted && list->currentItem())
        CLSIDFromString(list->currentItem()->data(Qt::UserRole).toString(), chosen);
    if (!accepted)
        return nullptr;
    TevUtil::CWaitCursor wait;
    CRGCntrItem* item = newItem(chosen);
    if (!item) {
        failInsert(nullptr);
        return nullptr;
    }
    UpdateFromServerExtent(item);
    item->DoVerb(0);
    putOnPage(item, m_pDoc->GetCurrentPage());
    SetSelection(item);
    // The default name is asked from the object itself, so it can be set only once the item has
    // been created.
    item->SetName(GetDefaultObjectName(item->GetObject()));
    TEVEnableUndoRedo(item->GetObject());
    item->InvalidateItem();
    return item;
}

// ---- Taking off and restacking ------------------------------------------------------------------

BOOL CRGView::OrderSelection(UINT command)
{
    if (!m_pSelection || !m_pDoc)
        return FALSE;
    // The page that holds it (page 0 for an object of every page).
    const int page = m_pSelection->GetPageNumber();
    BOOL moved = FALSE;
    switch (command) {
    case ID_BRING_TO_FRONT:
        moved = m_pDoc->BringToFront(page, m_pSelection);
        break;
    case ID_BRING_FORWARD:
        moved = m_pDoc->BringForward(page, m_pSelection);
        break;
    case ID_SEND_TO_BACK:
        moved = m_pDoc->SendToBack(page, m_pSelection);
        break;
    case ID_SEND_BACKWARD:
        moved = m_pDoc->SendBackward(page, m_pSelection);
        break;
    default:
        break;
    }
    if (moved)
        m_pDoc->SetModifiedFlag();
    return moved;
}

// ---- Clipboard ----------------------------------------------------------------------------------

BOOL CRGView::CopyToClipboard()
{
    CRGCntrItem* item = m_pSelection;
    if (!item || !item->GetObject())
        return FALSE;
    auto data = std::make_unique<QMimeData>();
    const QByteArray object = item->EmbeddedBytes();
    if (object.isEmpty())
        return FALSE;
    data->setData(TevOcx::EmbeddedObjectMimeType(), object);
    try {
        // Writing the item's record can throw an archive exception; the copy is then given up as a
        // whole, since without the record a paste would lose the item's own settings.
        data->setData(ReportObjectMimeType(), item->GetDataStorage());
    } catch (const CArchiveException&) {
        return FALSE;
    }
    // What the object shows, for programs that take only pictures.
    CItemRect r;
    item->GetItemRect(&r);
    const CTrackRect shown = DocToLogical({int(r.left), int(r.top), int(r.right), int(r.bottom)});
    // The limit bounds the memory for the bitmap, at four bytes a pixel. An object with an empty
    // or larger rectangle is still copied, just without its picture.
    if (shown.width() > 0 && shown.height() > 0 && shown.width() < 4096 && shown.height() < 4096) {
        QImage image(shown.width(), shown.height(), QImage::Format_RGB32);
        // A new QImage holds undefined pixels, so parts the object does not paint would otherwise
        // show noise.
        image.fill(Qt::white);
        QPainter painter(&image);
        item->DrawItem(&painter, image.rect());
        painter.end();
        data->setImageData(image);
    }
    // The clipboard takes ownership of the data, hence the release.
    QGuiApplication::clipboard()->setMimeData(data.release());
    return TRUE;
}

// Turns clipboard or drop data into an item that the document owns but that is not on a page yet.
// Our embedded form is tried first; if it is absent or cannot be loaded, a paste goes on to the
// text or picture form while a drop ends with null.
CRGCntrItem* CRGView::createFromData(const QMimeData* data, bool fromClipboard)
{
    if (!data || !m_pDoc)
        return nullptr;
    if (data->hasFormat(TevOcx::EmbeddedObjectMimeType())) {
        // The item stays in the unique_ptr until its object has loaded, so a failed load destroys
        // it before the document learns of it.
        auto made = std::make_unique<CRGCntrItem>(m_pDoc);
        if (made->CreateFromEmbedded(data->data(TevOcx::EmbeddedObjectMimeType()))) {
            CRGCntrItem* item = m_pDoc->AdoptItem(std::move(made));
            CTrackRect r{0, 0, 1440, 1440};
            PlaceNewItemRect(r);
            item->SetItemRect(r.left, r.top, r.right, r.bottom);
            UpdateFromServerExtent(item);
            return item;
        }
    }
    // A drop brings our objects only: the text and picture objects fill themselves from the clipboard.
    if (!fromClipboard)
        return nullptr;
    // Other programs' objects cannot live on a report page: say so and take what else there is.
    {
        const QStringList& formats = ClipboardFormatTable();
        if (std::any_of(formats.begin(), formats.end(), [&](const QString& f) {
                return f != TevOcx::EmbeddedObjectMimeType() && data->hasFormat(f);
            }))
            ShowStatusMessage(IDS_FOREIGN_OBJECT, 0);
    }
    // A text object with the text, else a picture with the image; an object that cannot take
    // them leaves nothing behind.
    return createAs(data, data->hasText() ? PasteForm::Text : PasteForm::Picture);
}

CRGCntrItem* CRGView::OnPaste()
{
    if (!m_pDoc || !mayModify())
        return nullptr;
    // An object active in place takes the paste too.
    if (m_pInPlace && m_pInPlace->GetObject()) {
        if (const ComPtr<IOcxClipboard> clipboard = QueryObject<IOcxClipboard>(m_pInPlace->GetObject()))
            clipboard->Paste();
        else
            DeactivateInPlace();
    }
    TevUtil::CWaitCursor wait;
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    CRGCntrItem* item = createFromData(data, true);
    if (!item) {
        failInsert(nullptr);
        return nullptr;
    }
    // The report's own record is read after the item exists and was sized, so that the settings
    // stored with the copy replace the defaults given to a new item.
    if (data->hasFormat(ReportObjectMimeType()))
        item->ReadClipboardData(data->data(ReportObjectMimeType()));
    return placePasted(item);
}

// ---- Drag and drop ------------------------------------------------------------------------------

BOOL CRGView::PasteDataObject(const QMimeData* data, QPoint twips)
{
    if (!m_pDoc || !data || !mayModify())
        return FALSE;
    TevUtil::CWaitCursor wait;
    if (data->hasUrls())
        return CanInsertDroppedFiles(data->urls()) && InsertDroppedFiles(data, &twips) ? TRUE : FALSE;
    CRGCntrItem* item = createFromData(data, false);
    if (!item) {
        failInsert(nullptr);
        return FALSE;
    }
    if (data->hasFormat(ReportObjectMimeType()))
        item->ReadClipboardData(data->data(ReportObjectMimeType()));
    // The record just read may carry the slot the source had on its page, so it is reset before
    // the item joins this one.
    item->SetPageSlot(-1);
    // An object of every page stays one, as when it is pasted.
    putOnPage(item, item->IsAllPages() ? 0 : m_pDoc->GetCurrentPage());
    SetSelection(item);
    if (item->GetName().isEmpty())
        item->SetName(GetDefaultObjectName(item->GetObject()));
    // At the feedback rectangle, never off the page's top or left.
    CItemRect r;
    item->GetItemRect(&r);
    // Limits the position itself and leaves the size alone: a drop at (-200, 500) lands at (0,
    // 500).
    const int x = std::max(0, twips.x()), y = std::max(0, twips.y());
    item->SetItemRect(x, y, x + r.right - r.left, y + r.bottom - r.top);
    TEVEnableUndoRedo(item->GetObject());
    item->DoVerb(0);
    return TRUE;
}

// Makes a text object on the current page for each file and loads the file into it. Without a
// position each object stays where InsertToolObject put it. The first file that cannot be inserted
// or loaded ends the loop with FALSE.
BOOL CRGView::InsertDroppedFiles(const QMimeData* data, const QPoint* twips)
{
    const QList<QUrl> urls = data ? data->urls() : QList<QUrl>();
    if (urls.isEmpty())
        return FALSE;
    std::optional<QPoint> at;
    if (twips)
        at = QPoint(std::max(0, twips->x()), std::max(0, twips->y()));
    for (const QUrl& url : urls) {
        CRGCntrItem* item = InsertToolObject(kTextTool, FALSE);
        if (!item)
            return FALSE;
        CItemRect r;
        item->GetItemRect(&r);
        if (at) {
            item->SetItemRect(at->x(), at->y(), at->x() + r.right - r.left, at->y() + r.bottom - r.top);
            // The next file goes below this one.
            at->setY(at->y() + r.bottom - r.top);
        }
        const ComPtr<ITextObjectFile> file = QueryObject<ITextObjectFile>(item->GetObject());
        if (!file)
            return FALSE;
        if (!file->LoadFile(QFile::encodeName(url.toLocalFile()).constData()))
            return FALSE;
    }
    return TRUE;
}

// Works out the drop action for the pointer's position and moves the feedback rectangle to match.
// An action of IgnoreAction hides the rectangle, so what is shown agrees with what dragEnterEvent
// and dragMoveEvent answer.
Qt::DropAction CRGView::dragEffect(const QMimeData* data, Qt::KeyboardModifiers keys, QPoint point)
{
    // For files the answer was settled in dragEnterEvent and depends on neither the position nor
    // the keys, so the list of files is not examined again at every move.
    if (m_bDragFiles) {
        m_dragFeedback = m_fileEffect == Qt::IgnoreAction ? QRect() : QRect(point, m_dragSize);
        if (!m_feedbackOverlay)
            m_feedbackOverlay = new DragFeedbackOverlay(viewport());
        static_cast<DragFeedbackOverlay*>(m_feedbackOverlay.data())->SetFrame(m_dragFeedback);
        return m_fileEffect;
    }
    ShowStatusText(PositionText(ClientToDoc(point), m_units), ID_POSITION_PANE);
    QRect r(point - m_dragOffset, m_dragSize);
    // An empty rectangle would intersect nothing and refuse the drop everywhere; the adjustment
    // turns a 0 by 0 size into 2 by 2 around the pointer.
    if (r.isEmpty())
        r.adjust(-1, -1, 1, 1);
    // The page area in viewport pixels: its origin is shifted back by the scroll position and its
    // size scaled by the zoom. An object may be dropped if its rectangle touches this area at any
    // point.
    const QRect scrollable(
        -GetDeviceScrollPosition(),
        QSize(int(std::lround(m_map.TwipsToPixels(m_totalSize.width(), kLogPixelsX) * m_zoom)),
              int(std::lround(m_map.TwipsToPixels(m_totalSize.height(), kLogPixelsY) * m_zoom))));
    Qt::DropAction effect = Qt::IgnoreAction;
    if (data && r.intersects(scrollable)) {
        const bool ctrl = keys & Qt::ControlModifier, shift = keys & Qt::ShiftModifier;
        // Ctrl with Shift links, Ctrl alone copies, and anything else moves, Shift alone included.
        effect = ctrl && shift ? Qt::LinkAction : ctrl ? Qt::CopyAction : Qt::MoveAction;
    }
    m_dragFeedback = effect == Qt::IgnoreAction ? QRect() : QRect(point - m_dragOffset, m_dragSize);
    if (!m_feedbackOverlay)
        m_feedbackOverlay = new DragFeedbackOverlay(viewport());
    static_cast<DragFeedbackOverlay*>(m_feedbackOverlay.data())->SetFrame(m_dragFeedback);
    return effect;
}

// Ends a drag: hides the rectangle and forgets the file state, so that a later drag does not
// inherit it. The overlay widget is kept for reuse, and m_dragSize and m_dragOffset are left to
// the next dragEnterEvent.
void CRGView::clearDragFeedback()
{
    m_dragFeedback = QRect();
    if (m_feedbackOverlay)
        static_cast<DragFeedbackOverlay*>(m_feedbackOverlay.data())->SetFrame(QRect());
    m_bDragFiles = false;
    m_fileEffect = Qt::IgnoreAction;
}

// Sets up the state that the move and drop events rely on: whether files are dragged, their
// effect, and the size and offset of the rectangle. Only then is dragEffect asked for the first
// answer.
void CRGView::dragEnterEvent(QDragEnterEvent* event)
{
    const QMimeData* data = event->mimeData();
    m_bDragFiles = data && data->hasUrls();
    // The size of what is dragged: our object's record, else a new object's inch.
    m_dragSize =
        QSize(m_map.TwipsToPixels(1440, kLogPixelsX), m_map.TwipsToPixels(1440, kLogPixelsY)) * m_zoom;
    m_dragOffset = {};
    if (m_bDragFiles) {
        m_fileEffect = CanInsertDroppedFiles(data->urls()) ? Qt::CopyAction : Qt::IgnoreAction;
    } else if (!data || !data->hasFormat(TevOcx::EmbeddedObjectMimeType())) {
        // Only our objects and text files may be dropped here.
        event->ignore();
        return;
    } else {
        if (data && data->hasFormat(ReportObjectMimeType())) {
            // A temporary item without a document, used just to read the size out of the record;
            // if the record cannot be read, the one-inch size from above stays.
            CRGCntrItem probe;
            if (probe.ReadClipboardData(data->data(ReportObjectMimeType()))) {
                CItemRect r;
                probe.GetItemRect(&r);
                // The origin is converted too and subtracted, because DocToLogical may shift
                // positions and only the size is wanted.
                const CTrackRect px = DocToLogical({0, 0, int(r.right - r.left), int(r.bottom - r.top)});
                const CTrackRect origin = DocToLogical({0, 0, 0, 0});
                m_dragSize = QSize(px.right - origin.right, px.bottom - origin.bottom) * m_zoom;
            }
        }
    }
    const Qt::DropAction effect = dragEffect(data, event->modifiers(), event->position().toPoint());
    if (effect == Qt::IgnoreAction) {
        event->ignore();
        return;
    }
    event->setDropAction(effect);
    event->accept();
}

void CRGView::dragMoveEvent(QDragMoveEvent* event)
{
    const Qt::DropAction effect =
        dragEffect(event->mimeData(), event->modifiers(), event->position().toPoint());
    if (effect == Qt::IgnoreAction) {
        event->ignore();
        return;
    }
    event->setDropAction(effect);
    event->accept();
}

void CRGView::dragLeaveEvent(QDragLeaveEvent* event)
{
    clearDragFeedback();
    CZoomScrollView::dragLeaveEvent(event);
}

void CRGView::dropEvent(QDropEvent* event)
{
    const QPoint at = event->position().toPoint() - m_dragOffset;
    // Must be read before clearDragFeedback, which resets both members; afterwards a refused file
    // drop could no longer be told from an object drop.
    const bool refused = m_bDragFiles && m_fileEffect == Qt::IgnoreAction;
    clearDragFeedback();
    if (refused) {
        event->ignore();
        return;
    }
    // The object goes where the feedback rectangle stood.
    const BOOL done = PasteDataObject(event->mimeData(), ClientToDoc(at));
    event->setAccepted(done != FALSE);
}

// ---- Object menus -------------------------------------------------------------------------------

void CRGView::replacePlaceholder(QMenu* menu)
{
    if (!menu || !m_moduleMenu)
        return;
    for (QAction* a : menu->actions()) {
        if (QMenu* sub = a->menu()) {
            if (sub != m_moduleMenu)
                replacePlaceholder(sub);
            continue;
        }
        if (a->property(kCommandIdProperty).toUInt() != ID_INSERT_MODULE_MENU)
            continue;
        QAction* popup = m_moduleMenu->menuAction();
        menu->insertAction(a, popup);
        menu->removeAction(a);
        a->deleteLater();
    }
}

// Fills the module menu with the report's own tools, the clients' groups and the Object entry,
// then hangs it into the view's popup and the frame's menu bar. It can be called again: the same
// QMenu is cleared and refilled, so places that already show it stay valid and replacePlaceholder
// finds nothing more to do there.
BOOL CRGView::BuildObjectMenus()
{
    if (!m_pDoc)
        return FALSE;
    Spectrum::CTEVManageState state(moduleResources());
    const QString caption = reportString(IDS_INSERT_OBJECT);
    if (caption.isEmpty())
        return FALSE;
    if (!m_moduleMenu) {
        m_moduleMenu = new QMenu(caption, this);
        m_moduleMenu->setObjectName(QStringLiteral("Module Menu"));
        // The entries are brought up to date each time the menu opens, and the frame is looked up
        // at that moment, so none needs to exist when the menu is built.
        connect(m_moduleMenu, &QMenu::aboutToShow, this, [this] {
            if (CRGChildFrame* frame = GetChildFrame())
                frame->UpdatePopupMenu(m_moduleMenu);
        });
    }
    m_moduleMenu->clear();
    QMenu* own = m_moduleMenu->addMenu(QStringLiteral("&Report Generator"));
    static const char* const kOwnTexts[] = {"&Text",   "&Line",    "&Rectangle",  "R&ound Rectangle",
                                            "&Circle", "&Picture", "Lin&ked Text"};
    // The position in the label list gives the command id, so the labels must stay in the order of
    // the tool ids and number kOwnToolCount.
    for (int i = 0; i < kOwnToolCount; ++i) {
        QAction* a = own->addAction(QString::fromLatin1(kOwnTexts[i]));
        a->setProperty(kCommandIdProperty, ID_TOOLBOX_FIRST + UINT(i));
    }
    QAction* objectItem = m_moduleMenu->addAction(QStringLiteral("&Object..."));
    objectItem->setProperty(kCommandIdProperty, UINT(ID_INSERT_OBJECT));
    // Each group goes in at position 1, so the last group ends up first.
    for (const auto& group : m_pDoc->ClientGroups()) {
        if (group->m_items.empty())
            continue;
        auto* popup = new QMenu(group->m_groupName, m_moduleMenu);
        for (const auto& item : group->m_items) {
            QAction* a = popup->addAction(item->m_menuText);
            a->setProperty(kCommandIdProperty, item->m_commandId);
        }
        // Position 1 lies just after the report's own submenu. Groups A and B thus end up as
        // Report Generator, B, A, Object.
        m_moduleMenu->insertMenu(m_moduleMenu->actions().value(1), popup);
    }
    replacePlaceholder(ViewPopup());
    if (CRGChildFrame* frame = GetChildFrame())
        if (QMenuBar* bar = frame->sharedMenu())
            for (QAction* a : bar->actions())
                replacePlaceholder(a->menu());
    return TRUE;
}

} // namespace ReportMaker
