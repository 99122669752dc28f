// A report graph linked to the overlay graph's 500 data sets (goal: under 100 ms, and no entry
// into the event loop while the data sets go over: the counter loop_entries stays 0). Runs
// offscreen.
#include "Platform/Com/Activation.h"
#include "Report/History/HistoryCtrl.h"
#include "Report/MethodView/MethodViewCtrl.h"
#include "Spectro/ModuleFramework/DataSetNames.h"
#include "Spectro/Spectrum/Controls/Spectrum.h"
#include "Spectro/Spectrum/Document/SpectrumDoc.h"
#include "Spectro/Spectrum/Window/SpectrumModule.h"
#include "Spectro/SpectrumGraph/SpectrumGraph.h"
#include "Testing/ContainerFakes/ContainerFakes.h"

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QDir>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

using namespace Spectrum;

class BenchDoc : public CSpectrumDoc {
public:
    using CSpectrumDoc::m_memoryManager;
};

Platform::Com::Variant linkList(const QString& link)
{
    Platform::Com::Variant v;
    SAFEARRAYBOUND bound{1, 0};
    v.vt = VT_ARRAY | VT_BSTR;
    v.parray = SafeArrayCreate(VT_BSTR, 1, &bound);
    LONG at = 0;
    BSTR text = SysAllocQString(link);
    SafeArrayPutElement(v.parray, &at, text);
    SysFreeString(text);
    return v;
}

void BM_DataLinkOverFiveHundredDataSets(benchmark::State& state)
{
    QTemporaryDir dir;
    qputenv("ORVEXA_REGISTRY", QDir(dir.path()).filePath("registry").toUtf8());
    qputenv("ORVEXA_MACHINE_REGISTRY", QDir(dir.path()).filePath("machine").toUtf8());
    qputenv("ORVEXA_HOME", QDir(dir.path()).filePath("home").toUtf8());
    SpectrumGraph::CSpectrumGraph::registerClass();
    MethodView::CMethodViewCtrl::registerClass();
    History::CHistoryCtrl::registerClass();
    auto container = Testing::FakeContainer::create();
    Testing::ScopedContainerServices services(container);

    QWidget view;
    view.resize(600, 400);
    BenchDoc doc;
    doc.CreateGraphs(&view);
    ComPtr<CSpectrumModule> module(new CSpectrumModule);
    module->SetDocument(&doc);
    constexpr long kPoints = 200;
    const QString file = QStringLiteral("/bench/data/links.spc");
    doc.m_memoryManager.AddFile(file, FALSE);
    for (int s = 0; s < 5; ++s) {
        const QString storage = QStringLiteral("Storage %1").arg(s);
        doc.m_memoryManager.AddStorage(file, storage);
        for (int d = 0; d < 100; ++d) {
            auto x = std::make_unique<double[]>(kPoints);
            auto y = std::make_unique<double[]>(kPoints);
            for (long i = 0; i < kPoints; ++i) {
                x[size_t(i)] = 400.0 + double(i);
                y[size_t(i)] = 0.01 * double(i + d);
            }
            double *xs = x.get(), *ys = y.get();
            CSpcDataSetInfo info;
            info.m_strName = QStringLiteral("Dataset %1").arg(d);
            std::unique_ptr<CMemoryStorage> method;
            doc.m_memoryManager.AddDataSet(file, storage, x, y, kPoints, 2, method, &info);
            const QString name = CKineDataSetName(file, storage, info.m_strName).GetPackedName();
            doc.AddDataSetToPanes(name, xs, ys, kPoints, 2, TRUE);
            doc.GetOverlayGraph()->ShowDataSet(name, TRUE);
        }
    }

    int loopEntries = 0;
    QObject::connect(QAbstractEventDispatcher::instance(), &QAbstractEventDispatcher::awake,
                     [&loopEntries] { ++loopEntries; });
    // The counter sees an entry into the event loop.
    QCoreApplication::processEvents();
    if (loopEntries == 0)
        state.SkipWithError("the event loop's entries cannot be counted");
    Platform::Com::Variant links = linkList(QStringLiteral("Overlay Spectrum"));
    for (auto _ : state) {
        state.PauseTiming();
        ComPtr<IUnknown> report;
        CoCreateInstance(SpectrumGraph::CLSID_SpectrumGraph, report);
        IUnknown* ref = report.get();
        loopEntries = 0;
        state.ResumeTiming();
        const HRESULT linked = module->LinkObject(&ref, &links, nullptr);
        state.PauseTiming();
        if (linked != 1)
            state.SkipWithError("the link failed");
        state.counters["loop_entries"] = loopEntries;
        if (loopEntries != 0)
            state.SkipWithError("the data link entered the event loop");
        report.reset();
        state.ResumeTiming();
    }
    module->SetDocument(nullptr);
}
BENCHMARK(BM_DataLinkOverFiveHundredDataSets)->Unit(benchmark::kMillisecond);

} // namespace
