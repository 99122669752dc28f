/*
 * Gives a control three further COM interfaces and passes their calls on to the control's own
 * methods. QueryInterface hands out one of three nested objects, each of which refers back to the
 * control and turns the result of the forwarded call into an HRESULT. The data and decimal
 * operations are virtual and refuse in this base, so a derived control gains support by overriding
 * them, without touching the nested objects. Show and hide events that come from the program
 * itself are passed on as verbs.
 */
#include "Spectro/SpectrumComponents/SpectroControl/SpectroControl.h"

#include <QShowEvent>

#include <cstring>

namespace SpectroControl {

namespace {

// FALSE has no reason attached, so an operation the control lacks and one that failed, such as for
// an unknown name, both reach the host as E_NOTIMPL.
HRESULT fromBool(BOOL done)
{
    return done ? S_OK : E_NOTIMPL;
}

} // namespace

// The nested interfaces: identity and lifetime are the owning control's.
#define SPECTRO_DELEGATE_UNKNOWN                                                                             \
    HRESULT QueryInterface(REFIID riid, void** ppv) override                                                 \
    {                                                                                                        \
        return owner.QueryInterface(riid, ppv);                                                              \
    }                                                                                                        \
    ULONG AddRef() override                                                                                  \
    {                                                                                                        \
        return owner.AddRef();                                                                               \
    }                                                                                                        \
    ULONG Release() override                                                                                 \
    {                                                                                                        \
        return owner.Release();                                                                              \
    }

// Holds a plain reference to the control, which owns this object and so outlives it. Counting a
// reference here would keep the control alive for ever.
struct CSpectroControl::XOcxData final : IOcxData {
    explicit XOcxData(CSpectroControl& control) : owner(control) {}
    SPECTRO_DELEGATE_UNKNOWN

    HRESULT RenameData(const char* oldName, const char* newName) override
    {
        return fromBool(owner.RenameData(oldName, newName));
    }
    HRESULT AddData(const char* name, double* x, double* y, LONG count, LONG mode) override
    {
        return fromBool(owner.AddData(name, x, y, count, mode));
    }
    // The operation has no result to report, so the host gets S_OK even from the base, which does
    // nothing.
    HRESULT RemoveAllData() override
    {
        owner.RemoveAllData();
        return S_OK;
    }
    HRESULT RemoveData(const char* name) override { return fromBool(owner.RemoveData(name)); }
    HRESULT GetDataSetIUnk(const char* name, IUnknown** out) override
    {
        return fromBool(owner.GetDataSetIUnk(name, out));
    }
    // Copies the name as UTF-8 into a buffer of size bytes, terminator included. S_OK means the
    // whole name is there; S_FALSE means that it was cut or that no name is selected, in which
    // case the buffer holds an empty string.
    HRESULT GetSelectedData(char* buffer, UINT size) override
    {
        if (!buffer || size == 0)
            return E_INVALIDARG;
        QString name;
        const bool selected = owner.GetSelectedData(&name) && !name.isEmpty();
        const QByteArray text = name.toUtf8();
        UINT length = selected ? UINT(text.size()) : 0;
        // Equal lengths count as cut because the terminator needs a byte: a 5-byte name requires a
        // size of 6.
        const bool cut = length >= size;
        if (cut) { // cut on a character boundary
            length = size - 1;
            // Bytes of the form 10xxxxxx continue a UTF-8 character. For the bytes 61 C3 A9 and
            // size 3, length starts at 2, where A9 is a continuation, and drops to 1, where C3
            // begins a character; only 61 is copied.
            while (length > 0 && (uchar(text[int(length)]) & 0xC0) == 0x80)
                --length;
        }
        std::memcpy(buffer, text.constData(), length);
        buffer[length] = '\0';
        return selected && !cut ? S_OK : S_FALSE;
    }
    HRESULT SelectData(const char* name) override { return fromBool(owner.SelectData(name)); }
    HRESULT FreeDataMemory(const char* name, BOOL free) override
    {
        return fromBool(owner.FreeDataMemory(name, free));
    }
    HRESULT SetDataSetNameFormat(SHORT format) override
    {
        return fromBool(owner.SetDataSetNameFormat(format));
    }

    CSpectroControl& owner;
};

// Has the same tie to the control as XOcxData: a plain reference and no count of its own.
struct CSpectroControl::XOcxDecimal final : IOcxDecimal {
    explicit XOcxDecimal(CSpectroControl& control) : owner(control) {}
    SPECTRO_DELEGATE_UNKNOWN

    HRESULT SetXDecimalPoints(SHORT places) override { return fromBool(owner.SetXDecimalPoints(places)); }
    HRESULT SetYDecimalPoints(SHORT places) override { return fromBool(owner.SetYDecimalPoints(places)); }

    CSpectroControl& owner;
};

// Loading and saving report failure as E_FAIL, unlike the data operations with their E_NOTIMPL.
struct CSpectroControl::XRegistrySettings final : IOcxRegistrySettings {
    explicit XRegistrySettings(CSpectroControl& control) : owner(control) {}
    SPECTRO_DELEGATE_UNKNOWN

    HRESULT LoadFromRegistry(const Platform::Registry::Key& key) override
    {
        return owner.LoadFromRegistry(key) ? S_OK : E_FAIL;
    }
    HRESULT SaveToRegistry(const Platform::Registry::Key& key) override
    {
        return owner.SaveToRegistry(key) ? S_OK : E_FAIL;
    }

    CSpectroControl& owner;
};

#undef SPECTRO_DELEGATE_UNKNOWN

// The nested objects only store the reference during construction; no call goes through it before
// the control is complete.
CSpectroControl::CSpectroControl(QWidget* parent)
    : TevOcx::CTevOleControl(parent), m_xOcxData(std::make_unique<XOcxData>(*this)),
      m_xOcxDecimal(std::make_unique<XOcxDecimal>(*this)),
      m_xRegistrySettings(std::make_unique<XRegistrySettings>(*this))
{
}

// Defined here, where the nested types are complete, because unique_ptr needs the full type to
// delete its object.
CSpectroControl::~CSpectroControl() = default;

// The nested objects send their own QueryInterface here, so a host can get from any of the
// interfaces to any other. Other ids, IUnknown among them, go to the base class, which keeps the
// control's identity the same whichever interface is asked.
HRESULT CSpectroControl::QueryInterface(REFIID riid, void** ppv)
{
    if (!ppv)
        return E_POINTER;
    IUnknown* part = nullptr;
    if (riid == IOcxData::iid)
        part = m_xOcxData.get();
    else if (riid == IOcxDecimal::iid)
        part = m_xOcxDecimal.get();
    else if (riid == IOcxRegistrySettings::iid)
        part = m_xRegistrySettings.get();
    if (!part)
        return CTevOleControl::QueryInterface(riid, ppv);
    // The reference is counted on the control, and a Release through the nested interface gives it
    // back there.
    AddRef();
    *ppv = part;
    return S_OK;
}

// The refusals from here on leave their output arguments untouched, so a caller must look at the
// result before using them.
BOOL CSpectroControl::RenameData(const char*, const char*)
{
    return FALSE;
}

BOOL CSpectroControl::AddData(const char*, double*, double*, LONG, LONG)
{
    return FALSE;
}

void CSpectroControl::RemoveAllData() {}

BOOL CSpectroControl::RemoveData(const char*)
{
    return FALSE;
}

BOOL CSpectroControl::GetDataSetIUnk(const char*, IUnknown**)
{
    return FALSE;
}

BOOL CSpectroControl::GetSelectedData(QString*)
{
    return FALSE;
}

BOOL CSpectroControl::SelectData(const char*)
{
    return FALSE;
}

BOOL CSpectroControl::FreeDataMemory(const char*, BOOL)
{
    return FALSE;
}

BOOL CSpectroControl::SetDataSetNameFormat(SHORT)
{
    return FALSE;
}

BOOL CSpectroControl::SetXDecimalPoints(SHORT)
{
    return FALSE;
}

BOOL CSpectroControl::SetYDecimalPoints(SHORT)
{
    return FALSE;
}

// While this is not overridden, GetOrCreateDataSetIUnk succeeds only for names the control already
// holds.
BOOL CSpectroControl::CreateDataSet(const char*)
{
    return FALSE;
}

// Looks the name up first, so that an existing data set is returned and not made again. After a
// creation the second lookup supplies the object, so the caller's reference comes from
// GetDataSetIUnk in both cases.
BOOL CSpectroControl::GetOrCreateDataSetIUnk(const char* name, IUnknown** object)
{
    if (GetDataSetIUnk(name, object))
        return TRUE;
    return CreateDataSet(name) && GetDataSetIUnk(name, object);
}

// Spontaneous events come from the window system, for example when a minimised window is restored,
// and must not count as the show verb. The base class handles the event first, so OnShowVerb runs
// after it.
void CSpectroControl::showEvent(QShowEvent* event)
{
    CTevOleControl::showEvent(event);
    if (!event->spontaneous())
        OnShowVerb();
}

// Mirrors showEvent: minimising the window sends a spontaneous hide, which does not reach
// OnHideVerb.
void CSpectroControl::hideEvent(QHideEvent* event)
{
    CTevOleControl::hideEvent(event);
    if (!event->spontaneous())
        OnHideVerb();
}

} // namespace SpectroControl
