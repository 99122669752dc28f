// CRGCntrItem: one object on a report page. It holds one of the suite's controls (made by class
// id, or loaded from its "Embedding %lu" storage in the report file), the object's rectangle on the
// page in twips, its page and stacking slot, and what the client that supplies its data needs to
// link it again (client id, link kind, link-pane class, data value and link value).
// CPage: one page's objects in stacking order, the backmost first.
//
// There is no OLE server here: the verbs that would run one (show, hide) do nothing, and link
// objects never occur. Everything runs on the user-interface thread.
#pragma once

#include "Platform/Archive/Archive.h"
#include "Platform/Com/Automation.h"
#include "Platform/Storage/Storage.h"

#include <QRect>
#include <QSize>
#include <QString>

#include <vector>

class QPainter;
class QPaintDevice;

namespace ReportMaker {

class CRGDoc;

// The class id of the link-pane control that the tool box's own objects carry.
inline constexpr GUID CLSID_DefaultLinkPane = makeGuid("{A9D45263-5D77-11D0-BE5E-0800096BBA6E}");

// A rectangle as the report file keeps it: left, top, right, bottom in twips.
struct CItemRect {
    LONG left = 0, top = 0, right = 1440, bottom = 1440;
    friend bool operator==(const CItemRect&, const CItemRect&) = default;
    QRect toQRect() const { return QRect(QPoint(left, top), QPoint(right - 1, bottom - 1)); }
};

class ORVEXA_EXPORT CRGCntrItem : public CObject {
    DECLARE_SERIAL(CRGCntrItem)
public:
    // An empty item (loading makes one by class name); given a document, the document owns it.
    explicit CRGCntrItem(CRGDoc* doc = nullptr);
    ~CRGCntrItem() override;
    CRGCntrItem(const CRGCntrItem&) = delete;
    CRGCntrItem& operator=(const CRGCntrItem&) = delete;

    // A new control of the class, given a new storage (IPersistStorage::InitNew). The class must
    // be one that report files may hold. FALSE, the item still empty, when it cannot be made.
    BOOL CreateNewItem(REFCLSID clsid);
    // The control, saved into root's "Embedding n" (its class id written first); nothing for a
    // blank item. A failure throws CArchiveException naming the element.
    void SaveEmbedding(IStorage* root, const QString& fileName) const;
    // The control created and loaded from root's "Embedding n" (COleControlSiteEx::CreateControlEx).
    // The class must be loadable; a failure throws CArchiveException naming the class or the element.
    void LoadEmbedding(IStorage* root, const QString& fileName);

    // A control from the bytes of a compound file that names its class and holds its state (the
    // clipboard's embedded object). The class must be one that report files may hold; FALSE, the
    // item still empty, otherwise.
    BOOL CreateFromEmbedded(const QByteArray& compoundFile);
    // The control saved, with its class id, into a compound file in memory; empty on failure.
    QByteArray EmbeddedBytes() const;

    // The clipboard record: all-pages flag, link-pane class, client id, link kind, data value,
    // link value, name, rectangle, field flag (no page, no slot: a pasted item gets new ones).
    void SerializeData(CArchive& ar);
    // The record in a compound file holding exactly the stream "REPORTMAKERDATA"; throws
    // CArchiveException when the file cannot be made.
    QByteArray GetDataStorage();
    // The record read back from such a file, within its stream's size. A damaged or foreign
    // file leaves the item as it was (false).
    bool ReadClipboardData(const QByteArray& compoundFile);

    // The report file's record: the client-item header (type 1, item number, content aspect,
    // 16-bit 0, 0), then the report item's fields.
    void Serialize(CArchive& ar) override;

    CRGDoc* GetDocument() const { return m_pDoc; }
    void SetDocument(CRGDoc* doc) { m_pDoc = doc; }
    DWORD GetItemNumber() const { return m_dwItemNumber; }
    void SetItemNumber(DWORD number) { m_dwItemNumber = number; }
    // No control: the item is neither written nor counted.
    bool IsBlank() const { return !m_object; }
    IUnknown* GetObject() const { return m_object.get(); }
    // The control's class id; the null GUID without one.
    void GetItemClassID(CLSID* clsid) const;
    // Whether the control has changes of its own that are not saved (IsDirty).
    BOOL IsModified() const;

    // Draws the control into bounds (device units of the painter). TRUE at once when a drawing
    // of this item is already running; FALSE without a control or when it cannot draw.
    // target: the printer whose metrics count while printing or previewing (null on screen).
    BOOL DrawItem(QPainter* painter, const QRect& bounds, QPaintDevice* target = nullptr);
    // The control's extent in HIMETRIC; false without one.
    bool GetExtent(QSize* himetric) const;
    // The verbs: no server runs here, so showing and hiding do nothing.
    BOOL DoVerb(LONG verb);

    // Fields.
    int GetPageNumber() const { return int(m_dwPage); }
    void SetPageNumber(int page) { m_dwPage = DWORD(page); }
    int GetPageSlot() const { return m_nPageSlot; }
    void SetPageSlot(int slot) { m_nPageSlot = slot; }
    BOOL IsAllPages() const { return m_bAllPages; }
    void SetAllPages(BOOL all) { m_bAllPages = all ? TRUE : FALSE; }
    const QString& GetName() const { return m_strName; }
    void SetName(const QString& name) { m_strName = name; }
    DWORD GetLinkKind() const { return m_dwLinkKind; }
    void GetLinkPaneClass(GUID* out) const { *out = m_linkPaneClass; }
    GUID GetClientID() const { return m_clientId; }
    BOOL IsField() const { return m_bField; }
    void SetField(BOOL field) { m_bField = field ? TRUE : FALSE; }
    void SetOffScreen(BOOL off) { m_bOffScreen = off ? TRUE : FALSE; }
    // Whether the layout view's context-menu provider is registered with the control.
    BOOL IsMenuProvider() const { return m_bMenuProvider; }
    void SetMenuProvider(BOOL on) { m_bMenuProvider = on ? TRUE : FALSE; }
    void GetItemRect(CItemRect* out) const { *out = m_rect; }
    // Stores the rectangle and asks the views to redraw the old and the new place.
    void SetItemRect(LONG left, LONG top, LONG right, LONG bottom);
    // Deep copies of both values in, and out (always TRUE).
    void SetLinkValues(const VARIANT& data, const VARIANT& link);
    BOOL GetLinkValues(VARIANT* data, VARIANT* link) const;
    // The three identities, and the link value taken over as it stands (the caller's VARIANT is
    // left empty).
    void SetLink(DWORD linkKind, const GUID& linkPaneClass, const GUID& clientId, VARIANT* link);
    // The views redraw the item's area (hint 1 with the item).
    void InvalidateItem();

    // While print pages refer to it. UnlockItem answers the new count; the item removes itself
    // from its document and is deleted when the count reaches 0 (an unlocked item: 0, nothing).
    void LockItem() { ++m_nLockCount; }
    int UnlockItem();

private:
    CRGDoc* m_pDoc = nullptr;
    DWORD m_dwItemNumber = 0;
    ComPtr<IUnknown> m_object;

    GUID m_clientId{};
    CItemRect m_rect;
    BOOL m_bMenuProvider = FALSE;
    BOOL m_bAllPages = FALSE;
    DWORD m_dwPage = 0;
    int m_nPageSlot = -1;
    int m_nLockCount = 0;
    QString m_strName;
    DWORD m_dwLinkKind = 0;
    GUID m_linkPaneClass{};
    Platform::Com::Variant m_dataValue;
    Platform::Com::Variant m_linkValue;
    BOOL m_bField = FALSE;
    BOOL m_bOffScreen = FALSE;
    int m_nDrawDepth = 0;
};

// One page's objects, backmost first; each item's slot is its index after every operation.
class ORVEXA_EXPORT CPage {
public:
    // An item without a slot is appended; one with a slot is inserted at that index (at the end
    // when the page has fewer items), never over another item. Slots are then renumbered.
    BOOL AddItem(CRGCntrItem* item);
    // Later items move down one slot; the item's slot becomes -1. FALSE when it is not here.
    BOOL RemoveItem(CRGCntrItem* item);
    int GetCount() const { return int(m_items.size()); }
    CRGCntrItem* GetAt(int index) const { return m_items[size_t(index)]; }
    // FALSE, and -1, when the item is not on the page.
    BOOL FindItem(const CRGCntrItem* item, int* index) const;
    // Restacking: an item already at its end stays (TRUE); FALSE when it is not on the page.
    BOOL BringToFront(CRGCntrItem* item);
    BOOL BringForward(CRGCntrItem* item);
    BOOL SendToBack(CRGCntrItem* item);
    BOOL SendBackward(CRGCntrItem* item);
    void RemoveAll() { m_items.clear(); }
    const std::vector<CRGCntrItem*>& items() const { return m_items; }

private:
    BOOL moveTo(CRGCntrItem* item, int target);
    void renumber();

    std::vector<CRGCntrItem*> m_items; // shared, not owned: the document owns the items
};

} // namespace ReportMaker
