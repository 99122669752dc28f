#include "Testing/SpecFileHost/SpecFileTestHost.h"

#include "Common/TevOcx/TevOcxInterfaces.h"
#include "Platform/Com/Activation.h"

namespace Testing {

namespace {

constexpr CLSID CLSID_MethodTextStandIn = makeGuid("{7FAC4E0B-5987-11D0-954C-0800096B7523}");

// A stand-in for the method text control: its pages as streams "PageTexts1", "PageTexts2", ...
// through IPersistStorage, and the control interface that memory storages ask for.
class MethodTextStandIn final : public Platform::Com::ComObject<IPersistStorage, ITevOleControl> {
public:
    QStringList pages;

    HRESULT GetClassID(CLSID* clsid) override
    {
        if (!clsid)
            return E_POINTER;
        *clsid = CLSID_MethodTextStandIn;
        return S_OK;
    }
    HRESULT IsDirty() override { return S_FALSE; }
    HRESULT InitNew(IStorage*) override { return S_OK; }
    HRESULT Load(IStorage* storage) override
    {
        QStringList read;
        for (int i = 1;; ++i) {
            QByteArray bytes;
            const HRESULT hr = ReadWholeStream(storage, QStringLiteral("PageTexts%1").arg(i), 1 << 20, &bytes);
            if (hr == STG_E_FILENOTFOUND)
                break;
            if (FAILED(hr))
                return hr;
            read << QString::fromUtf8(bytes);
        }
        pages = read;
        return S_OK;
    }
    HRESULT Save(IStorage* storage, BOOL) override
    {
        for (int i = 0; i < pages.size(); ++i)
            if (HRESULT hr = WriteWholeStream(storage, QStringLiteral("PageTexts%1").arg(i + 1), pages[i].toUtf8());
                FAILED(hr))
                return hr;
        return S_OK;
    }
    HRESULT SaveCompleted(IStorage*) override { return S_OK; }
    HRESULT HandsOffStorage() override { return S_OK; }

    HRESULT SetHelpFile(const char*) override { return E_NOTIMPL; }
    HRESULT GetHelpFile(char*, UINT) override { return E_NOTIMPL; }
    HRESULT ShowFontPage(BOOL) override { return S_OK; }
    HRESULT IsFontPageHidden() override { return 0; }
    HRESULT ContainerActivate(BOOL) override { return S_OK; }
    HRESULT SaveToRegistry(const Platform::Registry::Key&) override { return 0; }
    HRESULT LoadFromRegistry(const Platform::Registry::Key&) override { return 0; }
    HRESULT LockExtent(BOOL) override { return S_OK; }
    HRESULT EnableContextMenu(BOOL) override { return S_OK; }
    HRESULT GetPropertyPage(GUID, CAUUID*) override { return E_NOTIMPL; }
    HRESULT DontSerializeOnFont(BOOL) override { return S_OK; }
};

constexpr CLSID kPaneClasses[] = {CLSID_PeakFinderPane, CLSID_PointFinderPane, CLSID_PeakAreaPane};

} // namespace

SpecFileTestHost::SpecFileTestHost(Panes paneMode)
{
    graph = new SpectrumGraph::CSpectrumGraph;
    graphRef = ComPtr<SpectrumGraph::ISpectrumGraph>(static_cast<SpectrumGraph::ISpectrumGraph*>(graph));
    for (size_t i = 0; i < panes.size(); ++i) {
        if (paneMode == Panes::ByClassId)
            CoCreateInstance(kPaneClasses[i], panes[i]);
        else if (paneMode == Panes::InProcess)
            panes[i] = createAnalysisPaneFake(kPaneClasses[i]);
    }
}

SpecFileTestHost::~SpecFileTestHost()
{
    for (auto& pane : panes)
        if (pane)
            pane->RemoveAllData();
    if (graph)
        graph->RemoveAllData();
}

IFakeAnalysisPane* SpecFileTestHost::fake(Spectrum::AnalysisPane kind) const
{
    ComPtr<IFakeAnalysisPane> f;
    if (const auto& pane = panes[size_t(kind)])
        pane->QueryInterface(IFakeAnalysisPane::iid, f.putVoid());
    return f.get(); // the pane holds it
}

ComPtr<IUnknown> SpecFileTestHost::CreateMethodControl()
{
    if (!methodControlAvailable)
        return {};
    ComPtr<MethodTextStandIn> control(new MethodTextStandIn);
    return ComPtr<IUnknown>(static_cast<IPersistStorage*>(control.get()));
}

QStringList SpecFileTestHost::methodPagesOf(const Spectrum::CMemoryStorage* method)
{
    ComPtr<MethodTextStandIn> control(new MethodTextStandIn);
    if (!method || !method->Load(static_cast<IPersistStorage*>(control.get()), TRUE, FALSE))
        return {};
    return control->pages;
}

std::unique_ptr<Spectrum::CMemoryStorage> SpecFileTestHost::methodOf(const QStringList& pages)
{
    ComPtr<MethodTextStandIn> control(new MethodTextStandIn);
    control->pages = pages;
    auto method = std::make_unique<Spectrum::CMemoryStorage>();
    method->Store(static_cast<IPersistStorage*>(control.get()), TRUE, FALSE);
    return method;
}

void SpecFileTestHost::addDataSet(const QString& file, const QString& storage, const Spectrum::CSpcDataSetInfo& info,
                                  long count, long mode, double seed, const Spectrum::CHistoryEventArray& history,
                                  const QStringList& methodPages)
{
    auto x = std::make_unique<double[]>(size_t(count));
    auto y = std::make_unique<double[]>(size_t(count));
    for (long i = 0; i < count; ++i) {
        x[size_t(i)] = 200.0 + 0.5 * double(i);
        y[size_t(i)] = seed + 0.001 * double(i % 97) - 0.0005 * double(i % 13);
    }
    double* xRef = x.get();
    double* yRef = y.get();
    std::unique_ptr<Spectrum::CMemoryStorage> method = methodOf(methodPages);
    memory.AddFile(file, TRUE);
    memory.AddStorage(file, storage);
    memory.AddDataSet(file, storage, x, y, count, mode, method, &info);
    memory.SetHistory(file, storage, info.m_strName, history);
    AddDataSetToPanes(Spectrum::CKineDataSetName(file, storage, info.m_strName).GetPackedName(), xRef, yRef, count,
                      mode);
}

BOOL SpecFileTestHost::AddDataSetToPanes(const QString& fullName, double* x, double* y, long count, long mode)
{
    const QByteArray name = fullName.toUtf8();
    BOOL ok = graph->AddData(name.constData(), x, y, LONG(count), LONG(mode), 0, 0, 0);
    for (auto& pane : panes)
        if (pane && FAILED(pane->AddData(name.constData(), x, y, LONG(count), LONG(mode))))
            ok = FALSE;
    return ok;
}

BOOL SpecFileTestHost::CheckDataSetLimits()
{
    ++limitChecks;
    return limitAllowed < 0 || limitChecks < limitAllowed ? TRUE : FALSE;
}

} // namespace Testing
