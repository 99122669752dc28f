// A report graph linked to the overlay graph's 500 data sets (goal: under 100 ms, and no entry
// into the event loop while the data sets go over: the counter loop_entries stays 0). Runs
// offscreen.
#include "Platform/Com/Activation.h"
#include "Spectro/ModuleFramework/Spectrum.h"
#include "Spectro/Spectrum/Window/SpectrumModule.h"
#include "Spectro/SpectrumGraph/SpectrumGraph.h"
#include "bench/SpectrumDocumentHost.h"

#include <QAbstractEventDispatcher>
#include <QApplication>

#include <benchmark/benchmark.h>

namespace {

using namespace Spectrum;

// Times LinkObject as it links a new report graph to an overlay graph that already shows the data
// sets. The link's source name travels as a one-element string array in a variant. A handler on
// the event dispatcher counts wake-ups during the call, so an application object must exist before
// the benchmark runs. Document and module serve all passes, while each pass creates and releases
// its own report graph with the clock paused.
Platform::Com::Variant linkList(const QString& link)
{
    Platform::Com::Variant v;
    SAFEARRAYBOUND bound{1, 0};
    v.vt = VT_ARRAY | VT_BSTR;
    v.parray = SafeArrayCreate(VT_BSTR, 1, &bound);
    LONG at = 0;
    BSTR text = SysAllocQString(link);
    // The array receives its own copy of the string, so the local one is freed here and the
    // variant owns the rest.
    SafeArrayPutElement(v.parray, &at, text);
    SysFreeString(text);
    return v;
}

void BM_DataLinkOverFiveHundredDataSets(benchmark::State& state)
{
    Bench::SpectrumDocumentHost host;
    ComPtr<CSpectrumModule> module(new CSpectrumModule);
    module->SetDocument(&host.doc());
    for (const QString& name : host.addRampFile(QStringLiteral("/bench/data/links.spc"), false, 5, 100, 200))
        host.doc().GetDocumentPanes().GetOverlayGraph()->ShowDataSet(name, TRUE);

    int loopEntries = 0;
    QObject::connect(QAbstractEventDispatcher::instance(), &QAbstractEventDispatcher::awake,
                     [&loopEntries] { ++loopEntries; });
    // The counter sees an entry into the event loop.
    QCoreApplication::processEvents();
    // Without this check a counter that never fires would read 0 and pass for a good result.
    if (loopEntries == 0)
        state.SkipWithError("the event loop's entries cannot be counted");
    Platform::Com::Variant links = linkList(QStringLiteral("Overlay Spectrum"));
    for (auto _ : state) {
        state.PauseTiming();
        ComPtr<IUnknown> report;
        CoCreateInstance(SpectrumGraph::CLSID_SpectrumGraph, report);
        IUnknown* ref = report.get();
        // Reset after the creation, so that entries made by CoCreateInstance are not charged to
        // the link.
        loopEntries = 0;
        state.ResumeTiming();
        const HRESULT linked = module->LinkObject(&ref, &links, nullptr);
        state.PauseTiming();
        if (linked != S_OK)
            state.SkipWithError("the link failed");
        // Each pass overwrites the counter, so it shows the last pass; an entry in an earlier one
        // still marks the run as failed.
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
