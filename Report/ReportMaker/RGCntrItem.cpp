/*
 * Keeps one object embedded in a report: its geometry and link values, the object itself, and the
 * order of the items on a page. A new object comes from its class; a stored one comes from a
 * compound file. Serialize reads and writes the item's fields, while the object's own state goes
 * through SaveEmbedding and LoadEmbedding into a sub-storage named by the item number, so on
 * loading Serialize has to run first. The clipboard path packs a shorter record into a small
 * compound file of its own. CPage holds the items as a back-to-front list and writes each one's
 * position back into it.
 */
#include "Report/ReportMaker/RGCntrItem.h"

#include "Common/TevOcx/TevOcxInterfaces.h"
#include "Common/TevUtil/ObjectStorage.h"
#include "Common/TevUtil/VariantArchive.h"
#include "Platform/Com/Activation.h"
#include "Platform/Storage/StorageError.h"
#include "Report/ReportMaker/RGDoc.h"

#include <QPainter>

#include <algorithm>

namespace ReportMaker {

// The fields are written without a version number of their own, so a change in their order or
// width makes existing records unreadable unless the reader can tell the two apart.
IMPLEMENT_SERIAL(CRGCntrItem, CObject, 0)

namespace {

// The client-item header: the item is an embedding shown by its content.
constexpr DWORD kEmbeddedItemType = 1;
constexpr DWORD kContentAspect = 1;
constexpr LONG OLEIVERB_SHOW = -1;
constexpr LONG OLEIVERB_HIDE = -3;
// Structured storage demands exclusive sharing for a storage opened inside another, so the share
// flag must stay. Callers add STGM_CREATE, which replaces an element of the same name.
constexpr DWORD kSubStorageMode = STGM_READWRITE | STGM_SHARE_EXCLUSIVE;

// The one place that forms the name, since saving and loading must agree on it: item 3 is kept in
// "Embedding 3".
QString embeddingName(DWORD number)
{
    return QStringLiteral("Embedding %1").arg(number);
}

// hr stays S_OK where the failure has no COM code behind it. Being noreturn, it lets callers go on
// after a failed check without a return.
[[noreturn]] void throwFileError(const QString& fileName, const QString& detail, HRESULT hr = S_OK)
{
    throw CArchiveException(CArchiveException::genericException, fileName, detail, hr);
}

} // namespace

// A null document is allowed: InvalidateItem and UnlockItem test for it before they call it.
CRGCntrItem::CRGCntrItem(CRGDoc* doc) : m_pDoc(doc) {}

CRGCntrItem::~CRGCntrItem() = default;

// Each failure returns before m_object is touched, so an item that already has an object keeps it.
BOOL CRGCntrItem::CreateNewItem(REFCLSID clsid)
{
    if (!IsLoadableClass(clsid))
        return FALSE;
    ComPtr<IPersistStorage> persist;
    if (FAILED(CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER, IPersistStorage::iid,
                                persist.putVoid())) ||
        !persist)
        return FALSE;
    // The control starts on a storage of its own; the report file gets its state at each save.
    ComPtr<ILockBytes> bytes;
    ComPtr<IStorage> root, storage;
    if (FAILED(CreateILockBytesOnHGlobal(nullptr, TRUE, bytes.put())) ||
        FAILED(StgCreateDocfileOnILockBytes(bytes.get(), STGM_CREATE | kSubStorageMode, 0, root.put())) ||
        FAILED(root->CreateStorage(olestr(embeddingName(m_dwItemNumber)), STGM_CREATE | kSubStorageMode, 0, 0,
                                   storage.put())) ||
        FAILED(persist->InitNew(storage.get())))
        return FALSE;
    m_object.reset();
    // Asking for IUnknown yields the object's identity pointer; the other methods query from it
    // whatever interface they need.
    persist->QueryInterface(IID_IUnknown, m_object.putVoid());
    return m_object ? TRUE : FALSE;
}

// An item without an object writes nothing; any other failure is thrown, with the file name and
// the storage name in the message.
void CRGCntrItem::SaveEmbedding(IStorage* root, const QString& fileName) const
{
    if (!m_object)
        return;
    const QString name = embeddingName(m_dwItemNumber);
    ComPtr<IPersistStorage> persist;
    if (FAILED(m_object->QueryInterface(IPersistStorage::iid, persist.putVoid())) || !persist)
        throwFileError(fileName, QStringLiteral("the object \"%1\" cannot save itself").arg(name));
    ComPtr<IStorage> storage;
    HRESULT hr = root->CreateStorage(olestr(name), STGM_CREATE | kSubStorageMode, 0, 0, storage.put());
    // The order matters: OleSave writes the class id, which LoadEmbedding reads back, and the
    // state; SaveCompleted then lets the object write again; Commit comes last and publishes the
    // whole.
    if (SUCCEEDED(hr))
        hr = OleSave(persist.get(), storage.get(), TRUE);
    if (SUCCEEDED(hr))
        hr = persist->SaveCompleted(nullptr);
    if (SUCCEEDED(hr))
        hr = storage->Commit(STGC_DEFAULT);
    if (FAILED(hr))
        throwFileError(
            fileName,
            QStringLiteral("the object \"%1\" cannot be written: %2").arg(name, StorageErrorText(hr)), hr);
}

// Needs the item number already read by Serialize. The new object is held in a local until it has
// loaded, so a throw leaves the present one in place.
void CRGCntrItem::LoadEmbedding(IStorage* root, const QString& fileName)
{
    const QString name = embeddingName(m_dwItemNumber);
    ComPtr<IStorage> storage;
    HRESULT hr =
        root->OpenStorage(olestr(name), nullptr, STGM_READ | STGM_SHARE_EXCLUSIVE, nullptr, 0, storage.put());
    if (FAILED(hr))
        throwFileError(
            fileName, QStringLiteral("the object \"%1\" is missing: %2").arg(name, StorageErrorText(hr)), hr);
    CLSID clsid{};
    hr = ReadClassStg(storage.get(), &clsid);
    if (FAILED(hr))
        throwFileError(fileName, QStringLiteral("the object \"%1\" names no class").arg(name), hr);
    // Tested before anything is created, so a file cannot make the report start a class outside
    // the permitted ones.
    if (!IsLoadableClass(clsid))
        throw CArchiveException(
            CArchiveException::badClass, fileName,
            QStringLiteral("the object \"%1\" is of the class %2, which a report cannot hold")
                .arg(name, StringFromCLSID(clsid)));
    ComPtr<IUnknown> object;
    hr = TevUtil::COleControlSiteEx::CreateControlEx(storage.get(), object);
    if (FAILED(hr) || !object)
        throwFileError(fileName,
                       QStringLiteral("the object \"%1\" of the class %2 cannot be loaded: %3")
                           .arg(name, StringFromCLSID(clsid), StorageErrorText(hr)),
                       hr);
    m_object = std::move(object);
}

// The counterpart of EmbeddedBytes: here the object sits in the root storage, not in a numbered
// sub-storage. On FALSE the item keeps the object it had.
BOOL CRGCntrItem::CreateFromEmbedded(const QByteArray& compoundFile)
{
    ComPtr<ILockBytes> bytes;
    ComPtr<IStorage> storage;
    CLSID clsid{};
    if (FAILED(CreateILockBytesOnHGlobal(&compoundFile, TRUE, bytes.put())) ||
        FAILED(StgOpenStorageOnILockBytes(bytes.get(), nullptr, STGM_READ | STGM_SHARE_EXCLUSIVE, nullptr, 0,
                                          storage.put())) ||
        FAILED(ReadClassStg(storage.get(), &clsid)) || !IsLoadableClass(clsid))
        return FALSE;
    ComPtr<IUnknown> object;
    if (FAILED(TevUtil::COleControlSiteEx::CreateControlEx(storage.get(), object)) || !object)
        return FALSE;
    m_object = std::move(object);
    return TRUE;
}

// An empty array stands both for an item without an object and for a failed save.
QByteArray CRGCntrItem::EmbeddedBytes() const
{
    ILockBytes* raw = nullptr;
    if (!m_object || FAILED(TevUtil::SaveToLockBytes(m_object.get(), raw, TRUE)))
        return {};
    // attach takes over the reference that SaveToLockBytes handed out, so it is released once, on
    // leaving.
    const ComPtr<ILockBytes> bytes = ComPtr<ILockBytes>::attach(raw);
    QByteArray out;
    return SUCCEEDED(GetHGlobalFromILockBytes(bytes.get(), &out)) ? out : QByteArray();
}

namespace {

// GetDataStorage writes the stream under this name and ReadClipboardData looks it up by the same
// one.
const QString kRecordStream = QStringLiteral("REPORTMAKERDATA");
// More than any record a report object writes; a larger stream is not ours.
constexpr quint64 kMaxRecordBytes = 1 << 20;

} // namespace

// The clipboard record, used in both directions, so the two halves must list the fields in the
// same order. Item number, page and slot are left out: they belong to the place the item was
// copied from.
void CRGCntrItem::SerializeData(CArchive& ar)
{
    if (ar.IsStoring()) {
        ar << m_bAllPages << m_linkPaneClass << m_clientId << m_dwLinkKind;
        ar << static_cast<const VARIANT&>(m_dataValue) << static_cast<const VARIANT&>(m_linkValue);
        ar << m_strName << m_rect.left << m_rect.top << m_rect.right << m_rect.bottom << m_bField;
        return;
    }
    VariantClear(&m_dataValue);
    VariantClear(&m_linkValue);
    ar >> m_bAllPages >> m_linkPaneClass >> m_clientId >> m_dwLinkKind;
    ar >> static_cast<VARIANT&>(m_dataValue) >> static_cast<VARIANT&>(m_linkValue);
    ar >> m_strName >> m_rect.left >> m_rect.top >> m_rect.right >> m_rect.bottom >> m_bField;
}

QByteArray CRGCntrItem::GetDataStorage()
{
    QByteArray record;
    {
        // The inner block ends the archive before the record is used, so everything buffered has
        // reached it.
        CArchive ar(&record, CArchive::store);
        SerializeData(ar);
        ar.Close();
    }
    ComPtr<ILockBytes> bytes;
    ComPtr<IStorage> storage;
    HRESULT hr = CreateILockBytesOnHGlobal(nullptr, TRUE, bytes.put());
    if (SUCCEEDED(hr))
        hr = StgCreateDocfileOnILockBytes(bytes.get(), STGM_CREATE | kSubStorageMode, 0, storage.put());
    if (SUCCEEDED(hr))
        hr = WriteWholeStream(storage.get(), kRecordStream, record);
    // Committed before the bytes are fetched, so that the copy holds the finished compound file.
    if (SUCCEEDED(hr))
        hr = storage->Commit(STGC_ONLYIFCURRENT);
    QByteArray out;
    if (SUCCEEDED(hr))
        hr = GetHGlobalFromILockBytes(bytes.get(), &out);
    if (FAILED(hr))
        throwFileError(QString(),
                       QStringLiteral("the clipboard record cannot be written: %1").arg(StorageErrorText(hr)),
                       hr);
    return out;
}

bool CRGCntrItem::ReadClipboardData(const QByteArray& compoundFile)
{
    ComPtr<ILockBytes> bytes;
    ComPtr<IStorage> storage;
    QByteArray record;
    if (FAILED(CreateILockBytesOnHGlobal(&compoundFile, TRUE, bytes.put())) ||
        FAILED(StgOpenStorageOnILockBytes(bytes.get(), nullptr, STGM_READ | STGM_SHARE_EXCLUSIVE, nullptr, 0,
                                          storage.put())) ||
        FAILED(ReadWholeStream(storage.get(), kRecordStream, kMaxRecordBytes, &record)))
        return false;
    // Read into a scratch item: another process's record may be cut short anywhere.
    CRGCntrItem scratch;
    // A short record makes the archive throw part way through; by then only the scratch item has
    // changed, and this one is still as it was when false is returned.
    try {
        CArchive ar(&record, CArchive::load);
        scratch.SerializeData(ar);
    } catch (const std::exception&) {
        return false;
    }
    m_bAllPages = scratch.m_bAllPages;
    m_linkPaneClass = scratch.m_linkPaneClass;
    m_clientId = scratch.m_clientId;
    m_dwLinkKind = scratch.m_dwLinkKind;
    SetLinkValues(scratch.m_dataValue, scratch.m_linkValue);
    m_strName = scratch.m_strName;
    m_rect = scratch.m_rect;
    m_bField = scratch.m_bField;
    return true;
}

void CRGCntrItem::Serialize(CArchive& ar)
{
    if (ar.IsStoring()) {
        // The casts fix the width of the two zeros: they are read back below as a WORD and a
        // DWORD, and another width would shift every field after them.
        ar << kEmbeddedItemType << m_dwItemNumber << kContentAspect << WORD(0) << DWORD(0);
        ar << m_dwPage << m_rect.left << m_rect.top << m_rect.right << m_rect.bottom << m_bAllPages;
        ar << static_cast<const VARIANT&>(m_dataValue) << static_cast<const VARIANT&>(m_linkValue);
        ar << m_nPageSlot << m_linkPaneClass << m_clientId << m_dwLinkKind << m_strName << m_bField;
        return;
    }
    // Of the header only the item number counts: it names the object's storage.
    DWORD type = 0, aspect = 0, reserved = 0;
    WORD flags = 0;
    ar >> type >> m_dwItemNumber >> aspect >> flags >> reserved;
    ar >> m_dwPage >> m_rect.left >> m_rect.top >> m_rect.right >> m_rect.bottom >> m_bAllPages;
    ar >> static_cast<VARIANT&>(m_dataValue) >> static_cast<VARIANT&>(m_linkValue);
    ar >> m_nPageSlot >> m_linkPaneClass >> m_clientId >> m_dwLinkKind >> m_strName >> m_bField;
}

void CRGCntrItem::GetItemClassID(CLSID* clsid) const
{
    *clsid = GUID_NULL;
    // The class stays GUID_NULL when there is no object or it does not offer IPersist.
    ComPtr<IPersist> persist;
    if (m_object && SUCCEEDED(m_object->QueryInterface(IPersist::iid, persist.putVoid())) && persist)
        persist->GetClassID(clsid);
}

// IsDirty answers S_FALSE for an unchanged object, which SUCCEEDED would also accept, hence the
// comparison with S_OK.
BOOL CRGCntrItem::IsModified() const
{
    ComPtr<IPersistStorage> persist;
    return m_object && SUCCEEDED(m_object->QueryInterface(IPersistStorage::iid, persist.putVoid())) &&
                   persist && persist->IsDirty() == S_OK
               ? TRUE
               : FALSE;
}

BOOL CRGCntrItem::DrawItem(QPainter* painter, const QRect& bounds, QPaintDevice* target)
{
    // An object that causes its own item to be drawn again while drawing would recurse; the inner
    // call reports success and paints nothing.
    if (m_nDrawDepth > 0)
        return TRUE;
    ComPtr<IViewObject> view;
    if (!painter || !m_object || FAILED(m_object->QueryInterface(IViewObject::iid, view.putVoid())) || !view)
        return FALSE;
    ++m_nDrawDepth;
    // The object may change pen, transform or clipping, so the painter is put back for whatever is
    // drawn next.
    painter->save();
    const HRESULT hr = view->Draw(DVASPECT_CONTENT, -1, target, painter, &bounds);
    painter->restore();
    --m_nDrawDepth;
    return SUCCEEDED(hr) ? TRUE : FALSE;
}

// The size is in units of 0.01 mm, so a width of 2100 means 21 mm. False leaves no size to rely
// on.
bool CRGCntrItem::GetExtent(QSize* himetric) const
{
    ComPtr<IViewObject2> view;
    if (!himetric || !m_object || FAILED(m_object->QueryInterface(IViewObject2::iid, view.putVoid())) ||
        !view)
        return false;
    return SUCCEEDED(view->GetExtent(DVASPECT_CONTENT, -1, himetric));
}

// Runs nothing: it only answers whether the verb is accepted, which takes an object and either
// show or hide.
BOOL CRGCntrItem::DoVerb(LONG verb)
{
    return m_object && (verb == OLEIVERB_SHOW || verb == OLEIVERB_HIDE) ? TRUE : FALSE;
}

// Announced twice, first with the old rectangle and then with the new one, so views can repaint
// both the area left and the area taken.
void CRGCntrItem::SetItemRect(LONG left, LONG top, LONG right, LONG bottom)
{
    InvalidateItem();
    m_rect = CItemRect{left, top, right, bottom};
    InvalidateItem();
}

// VariantCopyInd follows by-reference values, so the item holds copies that do not depend on the
// caller's variables. The arguments must not be the item's own values, which are cleared before
// the copy.
void CRGCntrItem::SetLinkValues(const VARIANT& data, const VARIANT& link)
{
    VariantClear(&m_dataValue);
    VariantCopyInd(&m_dataValue, &data);
    VariantClear(&m_linkValue);
    VariantCopyInd(&m_linkValue, &link);
}

// Either pointer may be null to skip that value. The others must be initialised variants, because
// they are cleared before being filled.
BOOL CRGCntrItem::GetLinkValues(VARIANT* data, VARIANT* link) const
{
    if (data) {
        VariantClear(data);
        VariantCopyInd(data, &m_dataValue);
    }
    if (link) {
        VariantClear(link);
        VariantCopyInd(link, &m_linkValue);
    }
    return TRUE;
}

void CRGCntrItem::SetLink(DWORD linkKind, const GUID& linkPaneClass, const GUID& clientId, VARIANT* link)
{
    m_dwLinkKind = linkKind;
    m_linkPaneClass = linkPaneClass;
    m_clientId = clientId;
    // The value is moved, not copied: its bits are taken over and the caller's variant is set to
    // empty without freeing, so a string in it keeps a single owner. A null link leaves the stored
    // value alone.
    if (link) {
        VariantClear(&m_linkValue);
        static_cast<VARIANT&>(m_linkValue) = *link;
        VariantInit(link);
    }
}

void CRGCntrItem::InvalidateItem()
{
    if (m_pDoc)
        m_pDoc->UpdateAllViews(kHintItem, this);
}

// Dropping the last lock destroys the item: a count of 2 gives 1 and the item lives on, a count of
// 1 gives 0 and it is gone. An item without locks also gives 0 but is not deleted.
int CRGCntrItem::UnlockItem()
{
    if (m_nLockCount == 0)
        return 0;
    if (--m_nLockCount > 0)
        return m_nLockCount;
    // The document has to let go of the item while the pointer is still valid.
    if (m_pDoc)
        m_pDoc->RemoveItem(this);
    delete this;
    return 0;
}

// ---- CPage ------------------------------------------------------------------------------------

BOOL CPage::AddItem(CRGCntrItem* item)
{
    if (!item)
        return FALSE;
    // The slot the item carries decides its depth: with four items, slot 2 puts it before the
    // present third one, while -1 or 4 appends it at the front.
    const int slot = item->GetPageSlot();
    if (slot < 0 || slot >= GetCount()) {
        m_items.push_back(item);
    } else {
        m_items.insert(m_items.begin() + slot, item);
    }
    renumber();
    return TRUE;
}

BOOL CPage::RemoveItem(CRGCntrItem* item)
{
    int index = -1;
    if (!FindItem(item, &index))
        return FALSE;
    m_items.erase(m_items.begin() + index);
    // Forgets the old depth, so adding the item again appends it unless a slot is set first.
    item->SetPageSlot(-1);
    renumber();
    return TRUE;
}

BOOL CPage::FindItem(const CRGCntrItem* item, int* index) const
{
    for (size_t i = 0; i < m_items.size(); ++i)
        if (m_items[i] == item) {
            if (index)
                *index = int(i);
            return TRUE;
        }
    if (index)
        *index = -1;
    return FALSE;
}

BOOL CPage::moveTo(CRGCntrItem* item, int target)
{
    int index = -1;
    if (!FindItem(item, &index))
        return FALSE;
    // The item was found, so the list is not empty and the range is valid. Clamping turns a step
    // past either end into no move, still answered with TRUE.
    target = std::clamp(target, 0, GetCount() - 1);
    if (target != index) {
        // target is the index after the move: with A B C D, moving B to 2 leaves A C D after the
        // erase and gives A C B D.
        m_items.erase(m_items.begin() + index);
        m_items.insert(m_items.begin() + target, item);
    }
    renumber();
    return TRUE;
}

BOOL CPage::BringToFront(CRGCntrItem* item)
{
    return moveTo(item, GetCount() - 1);
}

BOOL CPage::BringForward(CRGCntrItem* item)
{
    int index = -1;
    return FindItem(item, &index) ? moveTo(item, index + 1) : FALSE;
}

BOOL CPage::SendToBack(CRGCntrItem* item)
{
    return moveTo(item, 0);
}

BOOL CPage::SendBackward(CRGCntrItem* item)
{
    int index = -1;
    return FindItem(item, &index) ? moveTo(item, index - 1) : FALSE;
}

// Keeps each item's slot equal to its index in the list, which is why every change to the list
// ends here.
void CPage::renumber()
{
    for (size_t i = 0; i < m_items.size(); ++i)
        m_items[i]->SetPageSlot(int(i));
}

} // namespace ReportMaker
