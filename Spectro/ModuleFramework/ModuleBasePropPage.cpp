/*
 * Keeps a method page's settings in a stream and presents the page to COM callers. Calls arrive at
 * PageObject, which forwards them to the page; the page finds or makes its stream and runs
 * Serialize through a CArchive. The storage calls share m_nPersistState, m_pStream and m_pStorage
 * and must come in the order the states allow, while the stream calls use the caller's stream and
 * leave the state alone. Edits in the window are covered by a snapshot taken in OnInitDialog and
 * put back in OnCancel.
 */
#include "Spectro/ModuleFramework/ModuleBasePropPage.h"

#include "Spectro/ModuleFramework/MethodPageObject.h"

namespace Spectrum {

namespace {

// STGM_CREATE replaces an element of the same name, so a page can save into a storage that already
// has its stream.
constexpr DWORD kCreateMode = STGM_CREATE | STGM_SHARE_EXCLUSIVE | STGM_READWRITE;
// Read-write even for loading, because the stream is kept and a later Save with sameAsLoad writes
// into it.
constexpr DWORD kUpdateMode = STGM_SHARE_EXCLUSIVE | STGM_READWRITE;
constexpr int kArchiveBuffer = 4096;

} // namespace

// The page's COM face: the method pages' face, with the page's storage interfaces besides.
class CModuleBasePropPage::PageObject final
    : public CMethodPageObject<CModuleBasePropPage, IPersistStorage, IPersistStreamInit> {
public:
    using CMethodPageObject::CMethodPageObject;

    // Does not reach for the page, so it still answers after detach.
    HRESULT GetClassID(CLSID* clsid) override
    {
        if (!clsid)
            return E_POINTER;
        *clsid = GUID_NULL; // nothing asks a page for its class
        return S_OK;
    }
    // Both answers are success codes: a caller must compare with S_OK, as SUCCEEDED holds for an
    // unchanged page too.
    HRESULT IsDirty() override
    {
        return call([](CModuleBasePropPage& p) { return p.m_bDirty ? S_OK : S_FALSE; });
    }
    HRESULT InitNew(IStorage* storage) override
    {
        return call([&](CModuleBasePropPage& p) { return p.InitNew(storage); });
    }
    HRESULT Load(IStorage* storage) override
    {
        return call([&](CModuleBasePropPage& p) { return p.Load(storage); });
    }
    HRESULT Save(IStorage* storage, BOOL sameAsLoad) override
    {
        return call([&](CModuleBasePropPage& p) { return p.Save(storage, sameAsLoad); });
    }
    HRESULT SaveCompleted(IStorage* storage) override
    {
        return call([&](CModuleBasePropPage& p) { return p.SaveCompleted(storage); });
    }
    HRESULT HandsOffStorage() override
    {
        return call([](CModuleBasePropPage& p) { return p.HandsOffStorage(); });
    }
    HRESULT Load(IStream* stream) override
    {
        return call([&](CModuleBasePropPage& p) { return p.Load(stream); });
    }
    HRESULT Save(IStream* stream, BOOL clearDirty) override
    {
        return call([&](CModuleBasePropPage& p) { return p.Save(stream, clearDirty); });
    }
    HRESULT GetSizeMax(ULARGE_INTEGER* size) override
    {
        return call([&](CModuleBasePropPage& p) { return p.GetSizeMax(size); });
    }
    HRESULT InitNew() override
    {
        return call([](CModuleBasePropPage& p) { return p.InitNew(); });
    }
};

CModuleBasePropPage::CModuleBasePropPage(UINT templateId, ModulePageStream stream)
    : CCSHelpPPG(templateId, 0), m_stream(stream), m_object(new PageObject(this)),
      m_resources(Platform::Resources::currentResourceHandle())
{
    // The page's own reference keeps the face alive however often hosts take and release theirs.
    m_object->AddRef();
}

CModuleBasePropPage::~CModuleBasePropPage()
{
    m_pStream.reset();
    m_pStorage.reset();
    // Detach comes before Release: a host may still hold the face, and its later calls must meet a
    // null page pointer, not a destroyed page.
    m_object->detach();
    m_object->Release();
}

void CModuleBasePropPage::GetStreamName(QString& name)
{
    name = QString::fromLatin1(m_stream.name);
}

UINT CModuleBasePropPage::GetTitleId()
{
    return m_stream.titleId;
}

ULONG CModuleBasePropPage::GetMaxStreamSize()
{
    return m_stream.maxSize;
}

IUnknown* CModuleBasePropPage::GetControllingUnknown()
{
    return m_object->controllingUnknown();
}

HRESULT CModuleBasePropPage::GetPersistStreamInit(IPersistStreamInit** out)
{
    if (!out)
        return E_POINTER;
    return GetControllingUnknown()->QueryInterface(IPersistStreamInit::iid, reinterpret_cast<void**>(out));
}

// ---- ITEVMethodText ----------------------------------------------------------------------------

HRESULT CModuleBasePropPage::GetTitle(char* buffer, int size)
{
    return MethodText::copyTitle(Platform::Resources::loadString(GetTitleId()), buffer, size);
}

HRESULT CModuleBasePropPage::GetText(VARIANT* table)
{
    if (!table)
        return E_POINTER;
    QStringList labels, values;
    GetTextTable(labels, values);
    if (labels.size() != values.size())
        return S_OK; // the caller's VARIANT stays as it was
    MethodText::Rows rows;
    for (qsizetype i = 0; i < labels.size(); ++i)
        rows.append({labels[i], values[i]});
    // VariantInit overwrites without freeing, so the VARIANT passed in must not own anything.
    VariantInit(table);
    MethodText::makeTable(rows, table);
    return S_OK;
}

// ---- IPersistStorage ---------------------------------------------------------------------------

HRESULT CModuleBasePropPage::openStream(IStorage* storage, ComPtr<IStream>& stream)
{
    QString name;
    GetStreamName(name);
    return storage->OpenStream(olestr(name), nullptr, kUpdateMode, 0, stream.put());
}

HRESULT CModuleBasePropPage::InitNew(IStorage* storage)
{
    if (m_nPersistState != Uninitialized)
        return E_UNEXPECTED;
    if (!storage)
        return E_INVALIDARG;
    QString name;
    GetStreamName(name);
    ComPtr<IStream> stream;
    HRESULT hr = storage->CreateStream(olestr(name), kCreateMode, 0, 0, stream.put());
    // Reserves the greatest size at once, so the stream's length is that maximum and not the bytes
    // Serialize wrote. SetSize leaves the seek pointer alone, so the save below still starts at
    // the beginning.
    if (SUCCEEDED(hr))
        hr = stream->SetSize(makeULargeInteger(GetMaxStreamSize()));
    if (SUCCEEDED(hr))
        hr = InitNewSettings();
    if (SUCCEEDED(hr))
        hr = SaveToStream(stream.get());
    if (FAILED(hr))
        return hr;
    // Reached only when each step succeeded; after a failure the state is still Uninitialized and
    // InitNew or Load can be tried again.
    m_pStream = stream;
    m_pStorage = storage;
    m_nPersistState = Normal;
    m_bDirty = TRUE;
    return S_OK;
}

HRESULT CModuleBasePropPage::Load(IStorage* storage)
{
    if (m_nPersistState != Uninitialized)
        return E_UNEXPECTED;
    if (!storage)
        return E_INVALIDARG;
    ComPtr<IStream> stream;
    if (FAILED(openStream(storage, stream)))
        return STG_E_READFAULT;
    if (HRESULT hr = LoadFromStream(stream.get()); FAILED(hr))
        return hr;
    // As in InitNew, stream, storage and state change together and only after success, though a
    // failed read may already have replaced some settings.
    m_pStream = stream;
    m_pStorage = storage;
    m_nPersistState = Normal;
    m_bDirty = FALSE;
    return S_OK;
}

HRESULT CModuleBasePropPage::Save(IStorage* storage, BOOL sameAsLoad)
{
    // A second Save before SaveCompleted is refused, since the first one leaves the state at
    // NoScribble.
    if (m_nPersistState != Normal)
        return E_UNEXPECTED;
    if (!storage && !sameAsLoad)
        return E_INVALIDARG;
    ComPtr<IStream> stream;
    if (sameAsLoad) {
        // The held stream, rewritten from its start; the page keeps its reference to it.
        stream = m_pStream;
        // Earlier reads and writes left the seek pointer behind their last byte; without going
        // back, the settings would land after the old ones.
        if (HRESULT hr = stream->Seek(makeLargeInteger(0), STREAM_SEEK_SET, nullptr); FAILED(hr))
            return STG_E_WRITEFAULT;
    } else {
        QString name;
        GetStreamName(name);
        if (HRESULT hr = storage->CreateStream(olestr(name), kCreateMode, 0, 0, stream.put()); FAILED(hr))
            return hr;
    }
    const HRESULT hr = SaveToStream(stream.get());
    if (FAILED(hr))
        return STG_E_WRITEFAULT;
    // Both branches wait for SaveCompleted. After a save into another storage the page still holds
    // its old stream until that call names the new storage.
    m_nPersistState = NoScribble;
    m_bDirty = FALSE;
    return hr;
}

HRESULT CModuleBasePropPage::SaveCompleted(IStorage* storage)
{
    if (m_nPersistState != NoScribble && m_nPersistState != HandsOff)
        return E_UNEXPECTED;
    // Null means the page goes on with the storage it has. After HandsOffStorage it has none, so
    // null is refused there.
    if (!storage) {
        if (m_nPersistState == HandsOff)
            return E_UNEXPECTED;
        m_nPersistState = Normal;
        return S_OK;
    }
    ComPtr<IStream> stream;
    // A failed open leaves the state and the held pointers as they were, so the call can be
    // repeated.
    if (HRESULT hr = openStream(storage, stream); FAILED(hr))
        return hr;
    m_pStream = stream;
    m_pStorage = storage;
    m_nPersistState = Normal;
    return S_OK;
}

HRESULT CModuleBasePropPage::HandsOffStorage()
{
    if (m_nPersistState == Uninitialized || m_nPersistState == HandsOff)
        return E_UNEXPECTED;
    // Both references must go, since a stream still held would keep the caller from replacing the
    // file. Save is refused until SaveCompleted brings a storage.
    m_pStream.reset();
    m_pStorage.reset();
    m_nPersistState = HandsOff;
    return S_OK;
}

// ---- IPersistStreamInit ------------------------------------------------------------------------

HRESULT CModuleBasePropPage::InitNew()
{
    // The persist state is neither checked nor changed, so a page can be reset this way
    // repeatedly.
    if (HRESULT hr = InitNewSettings(); FAILED(hr))
        return hr;
    m_bDirty = TRUE;
    return S_OK;
}

HRESULT CModuleBasePropPage::Load(IStream* stream)
{
    if (!stream)
        return E_POINTER;
    // Reading starts where the caller left the stream; nothing seeks here.
    if (HRESULT hr = LoadFromStream(stream); FAILED(hr))
        return hr;
    m_bDirty = FALSE;
    return S_OK;
}

HRESULT CModuleBasePropPage::Save(IStream* stream, BOOL clearDirty)
{
    if (!stream)
        return E_POINTER;
    if (FAILED(SaveToStream(stream)))
        return STG_E_WRITEFAULT;
    // A caller that only wants a copy passes FALSE, and the page stays dirty.
    if (clearDirty)
        m_bDirty = FALSE;
    return S_OK;
}

HRESULT CModuleBasePropPage::GetSizeMax(ULARGE_INTEGER* size)
{
    if (!size)
        return E_POINTER;
    size->u.LowPart = GetMaxStreamSize();
    size->u.HighPart = 0;
    return S_OK;
}

// ---- Archive form ------------------------------------------------------------------------------

HRESULT CModuleBasePropPage::LoadFromStream(IStream* stream)
{
    // Exceptions must not cross the COM interface, so they become a storage error code here.
    try {
        CArchive ar(stream, CArchive::load, {}, kArchiveBuffer);
        Serialize(ar);
        ar.Close();
    } catch (const std::exception&) {
        return STG_E_READFAULT;
    }
    return S_OK;
}

HRESULT CModuleBasePropPage::SaveToStream(IStream* stream)
{
    try {
        CArchive ar(stream, CArchive::store, {}, kArchiveBuffer);
        Serialize(ar);
        // Bytes may still wait in the archive's buffer; Close writes them inside the try, where a
        // failure is still reported.
        ar.Close();
    } catch (const std::exception&) {
        return STG_E_WRITEFAULT;
    }
    return S_OK;
}

// ---- Window ------------------------------------------------------------------------------------

BOOL CModuleBasePropPage::OnInitDialog()
{
    CCSHelpPPG::OnInitDialog(); // moves the settings into the controls
    Platform::Resources::ResourceScope scope(m_resources);
    // The snapshot dates from the opening of the window, so Cancel also keeps whatever was loaded
    // before that.
    SaveRestoreSettings(TRUE);
    return TRUE;
}

void CModuleBasePropPage::OnCancel()
{
    // The settings come back first and UpdateData(FALSE) then shows them; in the other order the
    // controls would keep the cancelled values.
    SaveRestoreSettings(FALSE);
    UpdateData(FALSE);
    CCSHelpPPG::OnCancel();
}

void CModuleBasePropPage::DoDataExchange(TevUtil::CDataExchange* pDX)
{
    CCSHelpPPG::DoDataExchange(pDX);
}

// ---- CPreventUpdate ----------------------------------------------------------------------------

CPreventUpdate::CPreventUpdate(IPhotometerStatus* status) : m_pStatus(status)
{
    // The status bar must outlive the guard, whose destructor calls it again on every way out of
    // the scope, early returns included.
    if (m_pStatus)
        m_pStatus->StopUpdate();
}

CPreventUpdate::~CPreventUpdate()
{
    if (m_pStatus)
        m_pStatus->StartUpdate();
}

} // namespace Spectrum
