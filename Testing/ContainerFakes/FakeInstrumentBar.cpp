/*
 * Keeps a list of named instruments in memory and plays the bar that lets clients select, lock and
 * watch them. m_current is an index into that list, with a negative value for no instrument, and a
 * lock cookie of 0 marks an instrument as free. Selecting first asks the advised sinks for consent
 * and then tells them of the change; unlocking tells them of an update. The remaining members
 * record what the host passes in or answer from fields, including three rights addressed by the
 * numbers 0 to 2.
 */
#include "Testing/ContainerFakes/ContainerFakes.h"

#include "Platform/Com/Activation.h"

#include <algorithm>
#include <cstring>

namespace Testing {

// The first instrument added becomes the current one; later ones leave the choice alone. It starts
// unlocked, with cookie 0.
void FakeInstrumentBar::addInstrument(const QString& name, ComPtr<IUnknown> driver, const QString& type,
                                      const QStringList& labels, const QStringList& numbers)
{
    m_instruments.push_back({name, std::move(driver), type, labels, numbers, 0});
    if (m_current < 0)
        m_current = 0;
}

// Ignores case and returns the first match, so a duplicate name hides the later entry. The pointer
// refers into the vector and must not be kept across addInstrument.
const FakeInstrumentBar::Instrument* FakeInstrumentBar::find(const QString& name) const
{
    for (const Instrument& i : m_instruments)
        if (i.name.compare(name, Qt::CaseInsensitive) == 0)
            return &i;
    return nullptr;
}

FakeInstrumentBar::Instrument* FakeInstrumentBar::findMutable(const char* name)
{
    // A null name is looked up as an empty one. The cast is sound because this member is not
    // const, so the list itself may be changed.
    return const_cast<Instrument*>(find(QString::fromUtf8(name ? name : "")));
}

QString FakeInstrumentBar::currentName() const
{
    return m_current >= 0 ? m_instruments[size_t(m_current)].name : QString();
}

// Cuts the UTF-8 text to fit and always ends it with a zero: size 5 turns "Spectro" into "Spec". A
// null buffer or a size below 1 means the caller does not want the name.
void FakeInstrumentBar::copyName(const QString& name, char* buffer, int size)
{
    if (!buffer || size <= 0)
        return;
    const QByteArray utf8 = name.toUtf8();
    const int n = std::min<int>(int(utf8.size()), size - 1);
    std::memcpy(buffer, utf8.constData(), size_t(n));
    buffer[n] = 0;
}

HRESULT FakeInstrumentBar::GetCurrentInstrument(IUnknown** instrument, char* name, int size)
{
    if (!instrument)
        return E_POINTER;
    *instrument = nullptr;
    if (m_current < 0)
        return TEV_E_NO_INSTRUMENT;
    const Instrument& i = m_instruments[size_t(m_current)];
    // A locked instrument is refused here; the holder of the lock uses
    // GetCurrentInstrumentWithLock instead.
    if (i.lockCookie != 0)
        return TEV_E_INSTRUMENT_LOCKED;
    *instrument = ComPtr<IUnknown>(i.driver).detach();
    copyName(i.name, name, size);
    return S_OK;
}

// Runs in two rounds, so that a refusal by one sink leaves the selection unchanged and no sink has
// been told of a change.
HRESULT FakeInstrumentBar::SelectInstrument(const char* name)
{
    const Instrument* i = findMutable(name);
    if (!i)
        return E_FAIL;
    // Anything but S_OK counts as a refusal, S_FALSE included.
    for (const auto& sink : m_sinks)
        if (sink && sink->CanChangeInstrument() != S_OK)
            return E_FAIL;
    m_current = int(i - m_instruments.data());
    // Goes through a copy, because a sink may call Advise or Unadvise from the callback and so
    // alter m_sinks during the loop.
    for (const auto& sink : std::vector(m_sinks))
        if (sink)
            sink->OnInstrumentChanged();
    return S_OK;
}

HRESULT FakeInstrumentBar::AddInstrument(QWidget*)
{
    ++addRequests;
    return S_OK;
}

HRESULT FakeInstrumentBar::RemoveInstrument(QWidget*)
{
    ++removeRequests;
    return S_OK;
}

// Lists the drivers that offer the requested interface, locked or not; entries without a driver or
// without that interface are left out.
HRESULT FakeInstrumentBar::EnumInstruments(REFIID iid, IEnumUnknown** out)
{
    if (!out)
        return E_FAIL;
    std::vector<ComPtr<IUnknown>> items;
    for (const Instrument& i : m_instruments) {
        ComPtr<IUnknown> itf;
        if (i.driver && SUCCEEDED(i.driver->QueryInterface(iid, itf.putVoid())))
            items.push_back(itf);
    }
    *out = Platform::Com::makeEnumUnknown(std::move(items)).detach();
    return *out ? S_OK : E_FAIL;
}

// The cookie is the sink's slot in m_sinks, so 0 is a valid cookie. Freed slots are filled first:
// after slots 0, 1 and 2 are taken and 1 is released, the next sink gets 1. A null sink succeeds
// without writing a cookie.
HRESULT FakeInstrumentBar::Advise(ITEVInstrumentBarSink* sink, DWORD* cookie)
{
    if (!sink)
        return S_OK;
    for (size_t i = 0; i < m_sinks.size(); ++i) {
        if (!m_sinks[i]) {
            m_sinks[i] = sink;
            if (cookie)
                *cookie = DWORD(i);
            return S_OK;
        }
    }
    m_sinks.emplace_back(sink);
    if (cookie)
        *cookie = DWORD(m_sinks.size() - 1);
    return S_OK;
}

HRESULT FakeInstrumentBar::Unadvise(DWORD cookie)
{
    if (cookie < m_sinks.size())
        m_sinks[cookie] = nullptr;
    return S_OK;
}

HRESULT FakeInstrumentBar::LockInstrument(const char* name, DWORD* cookie)
{
    Instrument* i = findMutable(name);
    if (!i)
        return TEV_E_NO_INSTRUMENT;
    if (i->lockCookie != 0)
        return TEV_E_INSTRUMENT_LOCKED;
    // Each lock takes a new cookie, so one kept from an earlier lock does not fit a later one.
    i->lockCookie = m_nextCookie++;
    if (cookie)
        *cookie = i->lockCookie;
    return S_OK;
}

HRESULT FakeInstrumentBar::UnlockInstrument(const char* name, DWORD cookie)
{
    Instrument* i = findMutable(name);
    if (!i)
        return TEV_E_NO_INSTRUMENT;
    if (i->lockCookie == 0)
        return TEV_E_INSTRUMENT_NOT_LOCKED;
    if (i->lockCookie != cookie)
        return TEV_E_WRONG_COOKIE;
    // The lock is released before the sinks are told, so they can already reach the instrument
    // from the callback.
    i->lockCookie = 0;
    for (const auto& sink : std::vector(m_sinks))
        if (sink)
            sink->OnInstrumentUpdated();
    return S_OK;
}

HRESULT FakeInstrumentBar::IsVisible()
{
    return visible ? S_OK : S_FALSE;
}

HRESULT FakeInstrumentBar::Show(BOOL show)
{
    visible = show != FALSE;
    return S_OK;
}

// Unlike GetCurrentInstrument, this reaches a locked instrument when the cookie fits. A cookie of
// 0 fits an instrument that is not locked.
HRESULT FakeInstrumentBar::GetCurrentInstrumentWithLock(DWORD cookie, IUnknown** instrument, char* name,
                                                        int size)
{
    if (!instrument)
        return E_POINTER;
    *instrument = nullptr;
    if (m_current < 0)
        return TEV_E_NO_INSTRUMENT;
    const Instrument& i = m_instruments[size_t(m_current)];
    // The observers' master cookie reaches the current instrument whether or not it is locked.
    if (cookie != TEV_MASTER_COOKIE && i.lockCookie != cookie)
        return TEV_E_WRONG_COOKIE;
    *instrument = ComPtr<IUnknown>(i.driver).detach();
    copyName(i.name, name, size);
    return S_OK;
}

HRESULT FakeInstrumentBar::GetInstrument(const char* name, IUnknown** instrument)
{
    if (!instrument)
        return E_POINTER;
    *instrument = nullptr;
    const Instrument* i = findMutable(name);
    if (!i)
        return TEV_E_NO_INSTRUMENT;
    if (i->lockCookie != 0)
        return TEV_E_INSTRUMENT_LOCKED;
    *instrument = ComPtr<IUnknown>(i->driver).detach();
    return S_OK;
}

HRESULT FakeInstrumentBar::GetInstrumentInfo(const char* name, char* type, int size, VARIANT* serialNumbers)
{
    const Instrument* i = findMutable(name);
    if (!i)
        return TEV_E_NO_INSTRUMENT;
    copyName(i->type, type, size);
    if (serialNumbers) {
        // Labels and numbers are paired up to the shorter list; surplus entries are dropped.
        const qsizetype rows = std::min(i->serialLabels.size(), i->serialNumbers.size());
        SAFEARRAY* array = SafeArrayCreateVector(VT_BSTR, 0, ULONG(rows * 2));
        for (qsizetype r = 0; r < rows; ++r) {
            for (int column = 0; column < 2; ++column) {
                // Pairs lie flat in the array: for two rows, the labels go to 0 and 2 and the
                // numbers to 1 and 3.
                LONG at = LONG(r * 2 + column);
                BSTR text = SysAllocQString(column == 0 ? i->serialLabels[r] : i->serialNumbers[r]);
                SafeArrayPutElement(array, &at, text);
                // SafeArrayPutElement stores its own copy of the string, so this one is freed
                // here.
                SysFreeString(text);
            }
        }
        // Frees what the VARIANT held before, so the caller must pass an initialised one.
        // Afterwards the caller owns the array.
        VariantClear(serialNumbers);
        serialNumbers->vt = VT_ARRAY | VT_BSTR;
        serialNumbers->parray = array;
    }
    return S_OK;
}

HRESULT FakeInstrumentBar::GetItemCount(int* count)
{
    if (!count)
        return E_INVALIDARG;
    *count = itemCount;
    return S_OK;
}

HRESULT FakeInstrumentBar::GetItemText(QString* text)
{
    if (text)
        *text = itemText;
    return S_OK;
}

HRESULT FakeInstrumentBar::IsVisible(BOOL* v)
{
    if (!v)
        return E_INVALIDARG;
    *v = visible ? TRUE : FALSE;
    return S_OK;
}

size_t FakeInstrumentBar::sinkCount() const
{
    // Released slots remain in the vector as empty entries, so its size would count too many.
    return size_t(std::count_if(m_sinks.begin(), m_sinks.end(), [](const auto& s) { return bool(s); }));
}

HRESULT FakeInstrumentBar::Initialize(const Platform::Registry::Key& key, LONG)
{
    extensionKey = key;
    return initializeResult;
}

HRESULT FakeInstrumentBar::Create(QWidget* frame, UINT commandId)
{
    mainFrame = frame;
    viewCommand = commandId;
    return S_OK;
}

HRESULT FakeInstrumentBar::Destroy(LONG)
{
    ++destroyCalls;
    return S_OK;
}

namespace {
// The position in this table is also the right's number in GetRights.
const char* const kTokenNames[] = {"Add Instrument", "Remove Instrument", "Configure Instrument"};
} // namespace

// Returns TRUE or FALSE, not an HRESULT. The array comes from CoTaskMemAlloc, and the caller has
// to free it with CoTaskMemFree.
LONG FakeInstrumentBar::GetRights(SECURITY_TOKEN** out, LONG* count)
{
    if (!out || !count)
        return FALSE;
    auto* t = static_cast<SECURITY_TOKEN*>(CoTaskMemAlloc(sizeof(SECURITY_TOKEN) * 3));
    if (!t)
        return FALSE;
    for (int i = 0; i < 3; ++i) {
        // Clearing first guarantees a terminator, since strncpy is limited to one less than the
        // field and adds none when the name fills it.
        std::memset(&t[i], 0, sizeof t[i]);
        std::strncpy(t[i].szName, kTokenNames[i], sizeof t[i].szName - 1);
        t[i].dwRightID = DWORD(i);
        t[i].bEnabled = TRUE;
    }
    *out = t;
    *count = 3;
    return TRUE;
}

LONG FakeInstrumentBar::SetRights(SECURITY_TOKEN* t, LONG count)
{
    // A null array changes nothing and still returns TRUE; rights numbered 3 or above are skipped.
    for (LONG i = 0; t && i < count; ++i)
        if (t[i].dwRightID < 3)
            tokens[t[i].dwRightID] = t[i].bEnabled != FALSE;
    return TRUE;
}

LONG FakeInstrumentBar::GetClassID(CLSID* clsid)
{
    if (!clsid)
        return FALSE;
    *clsid = makeGuid("{06412161-B9D8-11D0-A552-66D5A8000000}");
    return TRUE;
}

LONG FakeInstrumentBar::GetName(OLECHAR* buffer, UINT size)
{
    if (!buffer || size == 0)
        return FALSE;
    // The size counts characters with the terminator: 11 leaves room for "Instrument" alone.
    const QString n = QStringLiteral("Instrument Bar").left(int(size) - 1);
    std::copy(n.utf16(), n.utf16() + n.size(), reinterpret_cast<char16_t*>(buffer));
    buffer[n.size()] = 0;
    return TRUE;
}

LONG FakeInstrumentBar::IsTokenEnabled(UINT rightId)
{
    // The range test comes first, so tokens is not indexed beyond its three rights.
    return rightId < 3 && tokens[rightId] ? TRUE : FALSE;
}

HRESULT FakeInstrumentBar::CanClose(BOOL* can)
{
    if (!can)
        return E_POINTER;
    // Writes only to object. The caller sets the value to TRUE beforehand, and a FALSE already
    // there is kept.
    if (!canClose)
        *can = FALSE;
    return S_OK;
}

} // namespace Testing
