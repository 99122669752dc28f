/*
 * Stands in for the analysis panes with an in-memory COM object that keeps, for each data set, its
 * name, point count, mode and a text state, but no curve data. A pane hands out a storage object
 * per data set, which writes that state to a stream and reads it back into the pane's entry. Tests
 * set the state, selection and forced failures through a second interface on the same pane. Panes
 * are made either directly or through class factories listed in one table, which also drives
 * registration.
 */
#include "Testing/AnalysisPaneFakes/AnalysisPaneFakes.h"

#include "Platform/Com/ComServer.h"

#include <QFileInfo>
#include <QtEndian>

#include <memory>
#include <vector>

namespace Testing {

using Platform::Com::ComObject;

namespace {

// decodeState accepts exactly this number, so a change to the record layout needs a new one.
constexpr quint32 kStateVersion = 1;
constexpr quint64 kMaxStateBytes = 1 << 20;

// The record is the version, then name and state, each preceded by its length, with all numbers as
// 32-bit little endian. Lengths count UTF-8 bytes, not characters. Name "A" with state "hi" gives
// 4 + 4 + 1 + 4 + 2 = 15 bytes.
QByteArray encodeState(const QString& name, const QString& state)
{
    QByteArray out;
    auto put32 = [&](quint32 v) {
        char b[4];
        qToLittleEndian(v, b);
        out.append(b, 4);
    };
    const QByteArray n = name.toUtf8(), s = state.toUtf8();
    put32(kStateVersion);
    put32(quint32(n.size()));
    out += n;
    put32(quint32(s.size()));
    out += s;
    return out;
}

// False for bytes that are not one whole record.
bool decodeState(const QByteArray& bytes, QString& state)
{
    qsizetype at = 0;
    auto get32 = [&](quint32& v) {
        if (bytes.size() - at < 4)
            return false;
        v = qFromLittleEndian<quint32>(bytes.constData() + at);
        at += 4;
        return true;
    };
    // The length is checked against the bytes left after it, before anything is read. With 2 bytes
    // left, a length of 2 passes and 3 is refused, so a damaged length cannot lead past the end.
    auto text = [&](QString& out) {
        quint32 n = 0;
        if (!get32(n) || n > quint64(bytes.size() - at))
            return false;
        out = QString::fromUtf8(bytes.constData() + at, qsizetype(n));
        at += qsizetype(n);
        return true;
    };
    quint32 version = 0;
    QString name;
    // The && chain fixes the reading order, and the last test refuses trailing bytes. The name is
    // read only to step over it, so a state saved before a rename still loads. On failure state
    // may already be filled, so callers must check the result first.
    return get32(version) && version == kStateVersion && text(name) && text(state) && at == bytes.size();
}

class FakePane;

// A pane's object for one data set.
class PaneDataSetObject final : public ComObject<IPersistStorage> {
public:
    PaneDataSetObject(FakePane* pane, const QString& name);
    HRESULT GetClassID(CLSID* clsid) override;
    HRESULT IsDirty() override { return m_dirty ? S_OK : S_FALSE; }
    HRESULT InitNew(IStorage*) override { return S_OK; }
    HRESULT Load(IStorage* storage) override;
    HRESULT Save(IStorage* storage, BOOL sameAsLoad) override;
    HRESULT SaveCompleted(IStorage*) override { return S_OK; }
    HRESULT HandsOffStorage() override { return S_OK; }

private:
    ComPtr<IOcxData> m_paneRef; // keeps the pane alive
    // The same pane as m_paneRef under its concrete type, valid only as long as that reference is
    // held.
    FakePane* m_pane;
    QString m_name;
    // Copied from the entry at construction; after that only a successful Load or Save through
    // this object changes it.
    bool m_dirty = false;
};

class FakePane final : public ComObject<IOcxData, IFakeAnalysisPane> {
public:
    explicit FakePane(REFCLSID clsid) : m_clsid(clsid) {}

    struct Entry {
        QString name;
        LONG count = 0;
        LONG mode = 0;
        QString state;
        bool dirty = false;
    };

    CLSID m_clsid;
    std::vector<Entry> m_entries;
    QString m_selected;
    BOOL m_handOut = TRUE, m_failSave = FALSE, m_failLoad = FALSE;

    // Names match without regard to case. The pointer leads into m_entries, so it must not be kept
    // across an add or a removal; the data set objects therefore store the name and search again
    // on each call.
    Entry* find(const QString& name)
    {
        for (Entry& e : m_entries)
            if (e.name.compare(name, Qt::CaseInsensitive) == 0)
                return &e;
        return nullptr;
    }

    // IOcxData
    HRESULT RenameData(const char* oldName, const char* newName) override
    {
        Entry* e = oldName ? find(QString::fromUtf8(oldName)) : nullptr;
        // The search for the new name also meets the entry itself, so a change of case alone,
        // "abc" to "ABC", is refused.
        if (!e || !newName || find(QString::fromUtf8(newName)))
            return E_INVALIDARG;
        e->name = QString::fromUtf8(newName);
        return S_OK;
    }
    HRESULT AddData(const char* name, double* x, double* y, LONG count, LONG mode) override
    {
        // Null arrays are fine for a count of 0. Only the count is kept, so the caller's arrays
        // are not needed after the call.
        if (!name || !*name || count < 0 || (count > 0 && (!x || !y)))
            return E_INVALIDARG;
        // A name already present gets its own code, which lets a caller tell it from bad
        // arguments.
        if (find(QString::fromUtf8(name)))
            return E_NOTIMPL;
        m_entries.push_back({QString::fromUtf8(name), count, mode, {}, false});
        return S_OK;
    }
    HRESULT RemoveAllData() override
    {
        m_entries.clear();
        m_selected.clear();
        return S_OK;
    }
    HRESULT RemoveData(const char* name) override
    {
        const QString n = QString::fromUtf8(name ? name : "");
        for (auto it = m_entries.begin(); it != m_entries.end(); ++it)
            if (it->name.compare(n, Qt::CaseInsensitive) == 0) {
                // The erase invalidates the iterator, so the loop has to end here.
                m_entries.erase(it);
                return S_OK;
            }
        return E_INVALIDARG;
    }
    HRESULT GetDataSetIUnk(const char* name, IUnknown** out) override
    {
        if (!out)
            return E_POINTER;
        *out = nullptr;
        Entry* e = name ? find(QString::fromUtf8(name)) : nullptr;
        if (!e || !m_handOut)
            return E_INVALIDARG;
        // Built with the stored spelling of the name, not the caller's. Each call makes a new
        // object, and the AddRef below is the reference the caller must release.
        auto object = Platform::Com::makeObject<PaneDataSetObject>(this, e->name);
        *out = object->unknown();
        (*out)->AddRef();
        return S_OK;
    }
    HRESULT GetSelectedData(char* buffer, UINT size) override
    {
        if (!buffer || size == 0)
            return E_INVALIDARG;
        const QByteArray n = m_selected.toUtf8();
        // One byte is kept for the terminator. "Sample" in a buffer of 4 gives "Sam" and S_FALSE;
        // a buffer of 7 holds it whole and gives S_OK. No selection gives an empty text and
        // S_FALSE.
        const UINT len = std::min<UINT>(UINT(n.size()), size - 1);
        std::copy_n(n.constData(), len, buffer);
        buffer[len] = 0;
        return (n.isEmpty() || len < UINT(n.size())) ? S_FALSE : S_OK;
    }
    HRESULT SelectData(const char* name) override
    {
        Entry* e = name ? find(QString::fromUtf8(name)) : nullptr;
        if (!e)
            return E_INVALIDARG;
        m_selected = e->name;
        return S_OK;
    }
    HRESULT FreeDataMemory(const char* name, BOOL) override
    {
        return name && find(QString::fromUtf8(name)) ? S_OK : E_INVALIDARG;
    }
    HRESULT SetDataSetNameFormat(SHORT) override { return S_OK; }

    // IFakeAnalysisPane
    QStringList DataSetNames() override
    {
        QStringList names;
        for (const Entry& e : m_entries)
            names << e.name;
        return names;
    }
    QString SelectedDataSet() override { return m_selected; }
    QString State(const QString& name) override
    {
        const Entry* e = find(name);
        return e ? e->state : QString();
    }
    BOOL SetState(const QString& name, const QString& state) override
    {
        Entry* e = find(name);
        if (!e)
            return FALSE;
        e->state = state;
        // Seen by data set objects made from now on, as they copy the flag when constructed.
        e->dirty = true;
        return TRUE;
    }
    LONG PointCount(const QString& name) override
    {
        const Entry* e = find(name);
        // -1 marks an unknown name, because 0 is a valid count.
        return e ? e->count : -1;
    }
    LONG Mode(const QString& name) override
    {
        const Entry* e = find(name);
        return e ? e->mode : -1;
    }
    void SetBehaviour(BOOL handOutObjects, BOOL failSave, BOOL failLoad) override
    {
        // Objects already handed out follow the two failure switches as well, since they read them
        // from the pane at each Load or Save.
        m_handOut = handOutObjects;
        m_failSave = failSave;
        m_failLoad = failLoad;
    }
};

PaneDataSetObject::PaneDataSetObject(FakePane* pane, const QString& name)
    : m_paneRef(static_cast<IOcxData*>(pane)), m_pane(pane), m_name(name)
{
    if (const FakePane::Entry* e = m_pane->find(m_name))
        m_dirty = e->dirty;
}

HRESULT PaneDataSetObject::GetClassID(CLSID* clsid)
{
    if (!clsid)
        return E_POINTER;
    *clsid = m_pane->m_clsid;
    return S_OK;
}

HRESULT PaneDataSetObject::Load(IStorage* storage)
{
    FakePane::Entry* e = m_pane->find(m_name);
    if (!e)
        return E_UNEXPECTED;
    if (m_pane->m_failLoad)
        return STG_E_READFAULT;
    QByteArray bytes;
    if (HRESULT hr = ReadWholeStream(storage, QString::fromLatin1(kPaneStateStream), kMaxStateBytes, &bytes);
        FAILED(hr))
        return hr;
    QString state;
    if (!decodeState(bytes, state))
        return STG_E_DOCFILECORRUPT;
    // Reached only after the whole record decoded, so a failed load leaves the entry's state and
    // dirty flag as they were.
    e->state = state;
    e->dirty = m_dirty = false;
    return S_OK;
}

HRESULT PaneDataSetObject::Save(IStorage* storage, BOOL)
{
    FakePane::Entry* e = m_pane->find(m_name);
    if (!e)
        return E_UNEXPECTED;
    // Fails before the storage is touched, and the data set stays dirty.
    if (m_pane->m_failSave)
        return STG_E_WRITEFAULT;
    const HRESULT hr =
        WriteWholeStream(storage, QString::fromLatin1(kPaneStateStream), encodeState(e->name, e->state));
    if (SUCCEEDED(hr))
        e->dirty = m_dirty = false;
    return hr;
}

// The class table takes a plain function without a class id argument, so the id is built in as a
// template argument, giving one function per class.
template <const CLSID& Id>
class PaneOf final {
public:
    static HRESULT createFactory(REFIID riid, void** ppv);
};

class PaneFactory final : public ComObject<IClassFactory> {
public:
    explicit PaneFactory(REFCLSID clsid) : m_clsid(clsid) {}
    HRESULT CreateInstance(IUnknown* outer, REFIID riid, void** ppv) override
    {
        if (!ppv)
            return E_POINTER;
        *ppv = nullptr;
        if (outer)
            return CLASS_E_NOAGGREGATION;
        ComPtr<FakePane> pane(new FakePane(m_clsid));
        return pane->QueryInterface(riid, ppv);
    }
    HRESULT LockServer(BOOL) override { return S_OK; }

private:
    CLSID m_clsid;
};

template <const CLSID& Id>
HRESULT PaneOf<Id>::createFactory(REFIID riid, void** ppv)
{
    ComPtr<PaneFactory> f(new PaneFactory(Id));
    return f->QueryInterface(riid, ppv);
}

// Registration, removal and class object lookup all use this table. A new pane needs a row here
// and its id in the check in createAnalysisPaneFake.
const Platform::Com::ServerClass kClasses[] = {
    {CLSID_PeakFinderPane, "Peak finder pane fake", "Orvexa.PeakFinderFake.1", nullptr, nullptr,
     &PaneOf<CLSID_PeakFinderPane>::createFactory},
    {CLSID_PointFinderPane, "Point finder pane fake", "Orvexa.PointFinderFake.1", nullptr, nullptr,
     &PaneOf<CLSID_PointFinderPane>::createFactory},
    {CLSID_PeakAreaPane, "Peak area pane fake", "Orvexa.PeakAreaFake.1", nullptr, nullptr,
     &PaneOf<CLSID_PeakAreaPane>::createFactory},
};

} // namespace

QString analysisPaneServerLibrary()
{
    // The address of a function in this module locates the module's file, and the server library
    // is expected in the same directory: /b/lib/x.so leads to
    // /b/lib/libOrvexaAnalysisPaneServer.so.
    const QFileInfo self(libraryPathOf(reinterpret_cast<const void*>(&analysisPaneServerLibrary)));
    return self.absolutePath() + QStringLiteral("/libOrvexaAnalysisPaneServer.so");
}

HRESULT registerAnalysisPaneFakes()
{
    return Platform::Com::registerServerClasses(kClasses, analysisPaneServerLibrary());
}

HRESULT unregisterAnalysisPaneFakes()
{
    return Platform::Com::unregisterServerClasses(kClasses);
}

HRESULT analysisPaneGetClassObject(REFCLSID clsid, REFIID riid, void** ppv)
{
    return Platform::Com::serverGetClassObject(kClasses, clsid, riid, ppv);
}

// Makes a pane without registration or a factory; an id other than the three gives an empty
// pointer.
ComPtr<IOcxData> createAnalysisPaneFake(REFCLSID clsid)
{
    if (clsid != CLSID_PeakFinderPane && clsid != CLSID_PointFinderPane && clsid != CLSID_PeakAreaPane)
        return {};
    return ComPtr<IOcxData>(new FakePane(clsid));
}

} // namespace Testing
