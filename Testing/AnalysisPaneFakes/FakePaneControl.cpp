/*
 * Implements the recording panes and the machinery that lets a host create them by class id.
 * FakePaneRegistration registers one factory per class, and the controls those factories make
 * share its log, so dispatch and registry calls from several panes end up in one record. IOcxData
 * calls fill and change m_entries; Invoke, the data-set objects and the drawing code look data
 * sets up there by name. The IOcxData and registry interfaces are parts owned by the control that
 * pass identity and reference counting on to it. A host has to add a data set before it can ask
 * for that data set's object.
 */
#include "Testing/AnalysisPaneFakes/FakePaneControl.h"

#include "Platform/Com/Activation.h"
#include "Platform/Registry/Registry.h"

#include <QPainter>

namespace Testing {

using Platform::Com::ComObject;
using Platform::Com::Variant;

namespace {

// The member that hands out a data set's object, by class (0: the class has none).
DISPID dataSetObjectMember(REFCLSID clsid)
{
    if (clsid == CLSID_PeakAreaPane || clsid == CLSID_PointFinderPane)
        return 12;
    if (clsid == CLSID_PeakFinderPane)
        return 19;
    if (clsid == CLSID_DataListPane)
        return 25;
    // Invoke has already passed ids of 0 and below to the base class when it compares against
    // this, so 0 matches no member.
    return 0;
}

constexpr DISPID kNumDataSets = 2; // the data list's read-only count
constexpr DISPID kSaveColumnOrder = 34;

// Automation stores arguments last first: with cArgs 3, the leftmost argument (fromLeft 0) is
// rgvarg[2]. The caller must keep fromLeft below cArgs, or the unsigned index wraps around.
const VARIANT& arg(DISPPARAMS* params, UINT fromLeft)
{
    return params->rgvarg[params->cArgs - 1 - fromLeft];
}

// Turns an argument into text for the log. The cases that must not go through the general
// conversion come first; a value with no text form becomes "?", so logging never makes a call
// fail.
QString describe(const VARIANT& v)
{
    if (v.vt == VT_BSTR)
        return QStringFromBSTR(v.bstrVal);
    // Only the kind is logged, because the target of an out argument may hold nothing meaningful
    // yet.
    if (v.vt & VT_BYREF)
        return QStringLiteral("&");
    if (v.vt == VT_UNKNOWN || v.vt == VT_DISPATCH)
        return v.punkVal ? QStringLiteral("object") : QStringLiteral("null");
    // A table of texts (rows x columns): its rows as "rows=<n>".
    if (v.vt == (VT_ARRAY | VT_BSTR) && v.parray && SafeArrayGetDim(v.parray) == 2) {
        // Dimension 1 counts the rows. Bounds 0 to 2 give "rows=3"; the starting values 0 and -1
        // give "rows=0" if the bounds cannot be read.
        LONG low = 0, high = -1;
        SafeArrayGetLBound(v.parray, 1, &low);
        SafeArrayGetUBound(v.parray, 1, &high);
        return QStringLiteral("rows=%1").arg(high - low + 1);
    }
    Variant text;
    if (SUCCEEDED(VariantChangeType(&text, &v, 0, VT_BSTR)))
        return QStringFromBSTR(text.bstrVal);
    return QStringLiteral("?");
}

void answerBool(VARIANT* result, bool value)
{
    if (result) {
        // Frees what the variant held before it is overwritten, so the caller must pass an
        // initialised one.
        VariantClear(result);
        result->vt = VT_BOOL;
        result->boolVal = value ? VARIANT_TRUE : VARIANT_FALSE;
    }
}

// Persistence object for one data set. It keeps the name and looks the entry up at each call,
// because entries move when the vector changes. Once the data set is removed or renamed, the
// lookup finds nothing: IsDirty answers S_FALSE and Load logs a count of -1.
class DataSetObject final : public ComObject<IPersistStorage> {
public:
    DataSetObject(FakePaneControl* control, const QString& name)
        : m_ref(static_cast<IDispatch*>(control)), m_control(control), m_name(name)
    {
    }
    HRESULT GetClassID(CLSID* clsid) override
    {
        if (!clsid)
            return E_POINTER;
        *clsid = m_control->clsid();
        return S_OK;
    }
    HRESULT IsDirty() override
    {
        const FakePaneControl::Entry* e = m_control->entry(m_name);
        return e && e->dirty ? S_OK : S_FALSE;
    }
    HRESULT InitNew(IStorage*) override { return S_OK; }
    HRESULT Load(IStorage*) override
    {
        const FakePaneControl::Entry* e = m_control->entry(m_name);
        // Nothing is read from the storage; the log line is the whole effect. An entry "Run" with
        // 512 points gives "Run:512".
        m_control->log().loads << QStringLiteral("%1:%2").arg(m_name).arg(e ? e->count : -1);
        return S_OK;
    }
    HRESULT Save(IStorage*, BOOL) override
    {
        // Nothing is written to the storage either. Clearing the flag here makes the next IsDirty
        // answer S_FALSE, as after a real save.
        m_control->MarkDirty(m_name, false);
        return S_OK;
    }
    HRESULT SaveCompleted(IStorage*) override { return S_OK; }
    HRESULT HandsOffStorage() override { return S_OK; }

private:
    ComPtr<IDispatch> m_ref; // keeps the control alive
    FakePaneControl* m_control;
    QString m_name;
};

class Factory final : public ComObject<IClassFactory> {
public:
    Factory(REFCLSID clsid, std::shared_ptr<FakeControlLog> log, bool fails)
        : m_clsid(clsid), m_log(std::move(log)), m_fails(fails)
    {
    }
    HRESULT CreateInstance(IUnknown* outer, REFIID riid, void** ppv) override
    {
        if (!ppv)
            return E_POINTER;
        *ppv = nullptr;
        if (outer)
            return CLASS_E_NOAGGREGATION;
        // Tested after the argument checks, so a failing class still answers bad arguments with
        // their own codes.
        if (m_fails)
            return E_FAIL;
        // The local pointer holds the new control during the query. If riid is not answered, no
        // other reference exists and the control goes away on return.
        ComPtr<IDispatch> control(new FakePaneControl(m_clsid, m_log));
        return control->QueryInterface(riid, ppv);
    }
    HRESULT LockServer(BOOL) override { return S_OK; }

private:
    CLSID m_clsid;
    std::shared_ptr<FakeControlLog> m_log;
    bool m_fails;
};

} // namespace

std::vector<FakeControlCall> FakeControlLog::callsOf(REFCLSID clsid) const
{
    std::vector<FakeControlCall> out;
    for (const FakeControlCall& c : calls)
        if (c.clsid == clsid)
            out.push_back(c);
    return out;
}

FakePaneControl* FakeControlLog::find(REFCLSID clsid) const
{
    // Controls are appended as they are made, so walking from the back meets the newest first.
    for (auto it = live.rbegin(); it != live.rend(); ++it)
        if ((*it)->clsid() == clsid)
            return *it;
    return nullptr;
}

// The control owns this part, so the part has no count of its own: a reference taken here keeps
// the whole control alive, and a query here reaches the same interfaces as on the control.
struct FakePaneControl::XOcxData final : IOcxData {
    explicit XOcxData(FakePaneControl& control) : owner(control) {}
    HRESULT QueryInterface(REFIID riid, void** ppv) override { return owner.QueryInterface(riid, ppv); }
    ULONG AddRef() override { return owner.AddRef(); }
    ULONG Release() override { return owner.Release(); }

    HRESULT RenameData(const char* oldName, const char* newName) override
    {
        Entry* e = owner.findEntry(QString::fromUtf8(oldName ? oldName : ""));
        // The new name must be free, which also refuses renaming a data set to the name it already
        // has.
        if (!e || !newName || owner.findEntry(QString::fromUtf8(newName)))
            return E_INVALIDARG;
        e->name = QString::fromUtf8(newName);
        return S_OK;
    }
    HRESULT AddData(const char* name, double* x, double* y, LONG count, LONG mode) override
    {
        if (!name || !*name)
            return E_INVALIDARG;
        // A name already held gets a different code from a missing name, so a host can tell the
        // two apart.
        if (owner.findEntry(QString::fromUtf8(name)))
            return E_NOTIMPL;
        owner.m_entries.push_back({QString::fromUtf8(name), x, y, count, mode, false});
        return S_OK;
    }
    HRESULT RemoveAllData() override
    {
        owner.m_entries.clear();
        return S_OK;
    }
    HRESULT RemoveData(const char* name) override
    {
        const QString n = QString::fromUtf8(name ? name : "");
        for (auto it = owner.m_entries.begin(); it != owner.m_entries.end(); ++it)
            if (it->name == n) {
                // Erasing invalidates the iterator, so the loop must end here.
                owner.m_entries.erase(it);
                return S_OK;
            }
        return E_INVALIDARG;
    }
    HRESULT GetDataSetIUnk(const char* name, IUnknown** out) override
    {
        return owner.dataSetObject(QString::fromUtf8(name ? name : ""), out);
    }
    HRESULT GetSelectedData(char* buffer, UINT size) override
    {
        if (!buffer || size == 0)
            return E_INVALIDARG;
        const QByteArray n = owner.m_selected.toUtf8();
        // size counts bytes and includes the terminator. "Sample" with size 4 copies "Sam" plus
        // the zero and answers S_FALSE; with size 7 it fits and answers S_OK. No selection gives
        // an empty text and S_FALSE.
        const UINT len = std::min<UINT>(UINT(n.size()), size - 1);
        std::copy_n(n.constData(), len, buffer);
        buffer[len] = 0;
        return n.isEmpty() || len < UINT(n.size()) ? S_FALSE : S_OK;
    }
    HRESULT SelectData(const char* name) override
    {
        if (!name || !owner.findEntry(QString::fromUtf8(name)))
            return E_INVALIDARG;
        // No DataSetSelected event goes out here; a test fires it through fireDataSetSelected.
        owner.m_selected = QString::fromUtf8(name);
        return S_OK;
    }
    HRESULT FreeDataMemory(const char*, BOOL) override { return S_OK; }
    HRESULT SetDataSetNameFormat(SHORT format) override
    {
        owner.m_nameFormat = format;
        return S_OK;
    }

    FakePaneControl& owner;
};

struct FakePaneControl::XRegistrySettings final : IOcxRegistrySettings {
    explicit XRegistrySettings(FakePaneControl& control) : owner(control) {}
    HRESULT QueryInterface(REFIID riid, void** ppv) override { return owner.QueryInterface(riid, ppv); }
    ULONG AddRef() override { return owner.AddRef(); }
    ULONG Release() override { return owner.Release(); }

    HRESULT LoadFromRegistry(const Platform::Registry::Key& key) override
    {
        // Logged before the scripted failure is looked up, so a refused load still shows in the
        // log.
        owner.m_log->registry << QStringLiteral("load ") + key.path();
        for (const CLSID& c : owner.m_log->failRegistryLoad)
            if (c == owner.m_clsid)
                return E_FAIL;
        return key.isOpen() ? S_OK : E_FAIL;
    }
    HRESULT SaveToRegistry(const Platform::Registry::Key& key) override
    {
        owner.m_log->registry << QStringLiteral("save ") + key.path();
        // Leaves a value in the key that a test can look for. A closed key and a failed write both
        // answer E_FAIL.
        return key.isOpen() ? key.setDWord(QStringLiteral("Saved"), 1) == ERROR_SUCCESS ? S_OK : E_FAIL
                            : E_FAIL;
    }

    FakePaneControl& owner;
};

FakePaneControl::FakePaneControl(REFCLSID clsid, std::shared_ptr<FakeControlLog> log)
    : m_clsid(clsid), m_log(std::move(log)), m_xOcxData(std::make_unique<XOcxData>(*this)),
      m_xRegistry(std::make_unique<XRegistrySettings>(*this))
{
    setObjectName(QStringLiteral("FakePaneControl"));
    m_log->live.push_back(this);
}

FakePaneControl::~FakePaneControl()
{
    // live holds plain pointers, so the control must leave the list before it is gone, or find
    // would return a dead one.
    std::erase(m_log->live, this);
    // The map stores raw VARIANTs, which do not free their strings or release their objects
    // themselves.
    for (auto& [id, value] : m_properties)
        VariantClear(&value);
}

FakePaneControl* FakePaneControl::fromUnknown(IUnknown* object)
{
    // The cast gives null when the object is a control of another class.
    return qobject_cast<FakePaneControl*>(TevOcx::CTevOleControl::FromUnknown(object));
}

const FakePaneControl::Entry* FakePaneControl::entry(const QString& name) const
{
    for (const Entry& e : m_entries)
        if (e.name == name)
            return &e;
    return nullptr;
}

FakePaneControl::Entry* FakePaneControl::findEntry(const QString& name)
{
    // Takes back only the const that entry adds; the entries are not const here. The pointer holds
    // until m_entries next changes.
    return const_cast<Entry*>(entry(name));
}

const VARIANT& FakePaneControl::property(DISPID id) const
{
    static const VARIANT empty{};
    // Uses find, as the index operator would add a slot for an id that was only read.
    const auto it = m_properties.find(id);
    return it == m_properties.end() ? empty : it->second;
}

bool FakePaneControl::MarkDirty(const QString& name, bool dirty)
{
    Entry* e = findEntry(name);
    if (e)
        e->dirty = dirty;
    return e != nullptr;
}

HRESULT FakePaneControl::dataSetObject(const QString& name, IUnknown** out)
{
    if (!out)
        return E_POINTER;
    *out = nullptr;
    if (!findEntry(name))
        return E_INVALIDARG;
    // Each call makes a new object. Two objects for one name still agree, since both read the same
    // entry.
    ComPtr<IPersistStorage> object(new DataSetObject(this, name));
    *out = object.detach();
    return S_OK;
}

HRESULT FakePaneControl::QueryInterface(REFIID riid, void** ppv)
{
    if (!ppv)
        return E_POINTER;
    IUnknown* part = nullptr;
    if (riid == IOcxData::iid)
        part = m_xOcxData.get();
    else if (riid == IOcxRegistrySettings::iid)
        part = m_xRegistry.get();
    if (!part)
        return CTevOleControl::QueryInterface(riid, ppv);
    // Counts on the control, since the part lives exactly as long as it does.
    AddRef();
    *ppv = part;
    return S_OK;
}

// Answers in a fixed order: standard ids go to the base unlogged, everything else is logged, then
// come property puts, the members with special answers, plain gets and finally methods. Logging
// comes first so that a call refused for its arguments is recorded too.
HRESULT FakePaneControl::Invoke(DISPID member, WORD flags, DISPPARAMS* params, VARIANT* result)
{
    if (member <= 0)
        return CTevOleControl::Invoke(member, flags, params, result);
    const UINT count = params ? params->cArgs : 0;
    FakeControlCall call{m_clsid, member, flags, {}};
    for (UINT i = 0; i < count; ++i)
        call.args << describe(arg(params, i));
    m_log->calls.push_back(call);

    if (flags & DISPATCH_PROPERTYPUT) {
        if (count < 1)
            return DISP_E_BADPARAMCOUNT;
        // The first put creates an empty slot, so clearing it is harmless; later puts free the old
        // value. VariantCopyInd follows a by-reference value, so the slot does not keep a pointer
        // into the caller's memory.
        VARIANT& slot = m_properties[member];
        VariantClear(&slot);
        return VariantCopyInd(&slot, &arg(params, 0));
    }
    if (m_clsid == CLSID_DataListPane && member == kNumDataSets) {
        if (result) {
            VariantClear(result);
            result->vt = VT_I2;
            result->iVal = SHORT(m_entries.size());
        }
        return S_OK;
    }
    if (member == dataSetObjectMember(m_clsid)) {
        // The out argument must be a by-reference IUnknown pointer; a by-reference IDispatch is
        // refused.
        if (count != 2 || arg(params, 1).vt != (VT_UNKNOWN | VT_BYREF) || !arg(params, 1).ppunkVal)
            return DISP_E_TYPEMISMATCH;
        const HRESULT hr = dataSetObject(describe(arg(params, 0)), arg(params, 1).ppunkVal);
        // An unknown name is not a failed call: the caller gets S_OK, FALSE as the result and a
        // null object.
        answerBool(result, SUCCEEDED(hr));
        return S_OK;
    }
    // The data list hands its column layout out through its one by-reference argument.
    if (m_clsid == CLSID_DataListPane && member == kSaveColumnOrder) {
        if (count != 1 || arg(params, 0).vt != (VT_UNKNOWN | VT_BYREF) || !arg(params, 0).ppunkVal)
            return DISP_E_TYPEMISMATCH;
        // The control itself stands in for the layout object. The caller receives its own
        // reference and must release it.
        AddRef();
        *arg(params, 0).ppunkVal = static_cast<IUnknown*>(static_cast<IDispatch*>(this));
        answerBool(result, true);
        return S_OK;
    }
    // Automation clients often set the get and method flags together. Such a call counts as a
    // method and gets TRUE below, not a stored property.
    if ((flags & DISPATCH_PROPERTYGET) && !(flags & DISPATCH_METHOD)) {
        if (result)
            return VariantCopy(result, &property(member));
        return S_OK;
    }
    answerBool(result, true);
    return S_OK;
}

void FakePaneControl::OnDraw(TevOcx::CDC& dc, const QRect& rc, const QRect&)
{
    QPainter& p = *dc.painter;
    p.fillRect(rc, Qt::white);
    p.setPen(Qt::black);
    QStringList names;
    for (const Entry& e : m_entries)
        names << e.name;
    p.drawText(rc.adjusted(4, 4, -4, -4), Qt::AlignLeft | Qt::AlignTop, names.join(QLatin1Char('\n')));
}

FakePaneRegistration::FakePaneRegistration(std::vector<CLSID> classes, std::vector<CLSID> failing)
    : log(std::make_shared<FakeControlLog>())
{
    auto add = [&](REFCLSID clsid, bool fails) {
        DWORD cookie = 0;
        // The factory shares ownership of the log, so a control that outlives the registration can
        // still write to it.
        ComPtr<IClassFactory> factory(new Factory(clsid, log, fails));
        CoRegisterClassObject(clsid, factory.get(), &cookie);
        RegisterLoadableClass(clsid);
        m_cookies.emplace_back(clsid, cookie);
    };
    for (const CLSID& c : classes)
        add(c, false);
    for (const CLSID& c : failing)
        add(c, true);
}

FakePaneRegistration::~FakePaneRegistration()
{
    for (const auto& [clsid, cookie] : m_cookies) {
        CoRevokeClassObject(cookie);
        UnregisterLoadableClass(clsid);
    }
}

std::vector<CLSID> processingPaneClasses()
{
    return {CLSID_PeakAreaPane,    CLSID_DataListPane,    CLSID_PeakFinderPane,
            CLSID_PointFinderPane, CLSID_ManipulatorPane, CLSID_SplicerPane};
}

} // namespace Testing
