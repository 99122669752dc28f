// An older samples file of 5,000 samples at six wavelengths converted into a new document on the real
// table, curve and method text controls: the method built from the file and every sample a row with
// its six readings, the progress meter moving and the sample graph repainted at most every 100 ms
// (goal: under 10 s).
#include "Common/TevUtil/RecordingMessageService.h"
#include "Container/Interfaces/ITEVProgressMeter.h"
#include "Spectro/Photometric/Controls/CurveView.h"
#include "Spectro/Photometric/Controls/TableLink.h"
#include "Spectro/Photometric/Document/OlderFiles.h"
#include "Spectro/Photometric/Document/PhotoDoc.h"
#include "Spectro/Photometric/Document/PhotoHostedControls.h"
#include "Spectro/Photometric/Document/PhotoOldFileImport.h"
#include "Spectro/Photometric/Document/tests/OlderFileBytes.h"
#include "Spectro/Photometric/Method/FileProperties.h"
#include "Spectro/Photometric/PhotometricLibrary.h"
#include "Testing/ContainerFakes/ContainerFakes.h"
#include "Testing/RegistryAndHome.h"

#include <QElapsedTimer>
#include <QGridLayout>
#include <QTemporaryDir>
#include <QWidget>

#include <benchmark/benchmark.h>

#include <dlfcn.h>

#include <memory>
#include <vector>

namespace {

using namespace Photometric;

constexpr int kWavelengths = 6;

bool registerLibrary(const char* path)
{
    void* handle = ::dlopen(path, RTLD_NOW | RTLD_LOCAL);
    auto registerServer =
        handle ? reinterpret_cast<HRESULT (*)()>(::dlsym(handle, "DllRegisterServer")) : nullptr;
    return registerServer && registerServer() == S_OK;
}

// A registry and home of the run's own, the control classes, a container of fakes with its progress
// meter, and a window of four views.
struct Host {
    Host()
    {
        Testing::useRegistryAndHomeBelow(dir.path());
        for (const char* library : {STANDARDGRID_LIBRARY, UNKNOWNGRID_LIBRARY, SEPGRID_LIBRARY,
                                    CURVEVIEW_LIBRARY, METHODVIEW_LIBRARY})
            ready = registerLibrary(library) && ready;
        container->addModule(Photometric::CLSID_PhotometricModule, {});
        auto* grid = new QGridLayout(&window);
        for (int i = 0; i < 4; ++i) {
            views[i] = new QWidget(&window);
            views[i]->setMinimumSize(420, 320);
            grid->addWidget(views[i], i / 2, i % 2);
        }
        window.show();
    }
    std::unique_ptr<CPhotoDoc> document()
    {
        auto doc = std::make_unique<CPhotoDoc>();
        if (!doc->Controls().CreateStandardTableControls(views[0]) ||
            !doc->Controls().CreateCurve(views[1]) || !doc->Controls().CreateSampleTable(views[2]) ||
            !doc->Controls().CreateSepGrid(views[2]) || !doc->Controls().CreateSampleGraph(views[3]) ||
            !doc->Controls().CreateMethodControl(&window) || !doc->OnNewDocument())
            return {};
        // A named analyst: under GLP the first reading would otherwise ask for one.
        doc->GetFileProperties()->Analyst = QStringLiteral("Bench Analyst");
        return doc;
    }

    QTemporaryDir dir;
    bool ready = true;
    TevUtil::ScopedRecordingMessages messages;
    ComPtr<Testing::FakeContainer> container = Testing::FakeContainer::create();
    ComPtr<Testing::FakeProgressMeter> meter = Testing::FakeProgressMeter::create();
    Testing::ScopedContainerServices services{TEVContainerServices{container, {}, {}, meter}};
    QWidget window;
    QWidget* views[4] = {};
};

// A samples file (kind 4) of raw readings: the method is built with six wavelength entries.
QByteArray samplesFile(int kSamples)
{
    std::vector<std::vector<float>> readings(kWavelengths, std::vector<float>(kSamples));
    for (int w = 0; w < kWavelengths; ++w)
        for (int i = 0; i < kSamples; ++i)
            readings[size_t(w)][size_t(i)] = 0.001f * float((i + w) % 1000);
    return OlderFileBytes::kind34(4, 0, readings).data;
}

void ImportOlderSamplesFile5000x6(benchmark::State& state)
{
    const int kSamples = int(state.range(0));
    Host host;
    if (!host.ready) {
        state.SkipWithError("the controls cannot be made");
        return;
    }
    const QByteArray bytes = samplesFile(kSamples);
    double repaints = 0, moves = 0, milliseconds = 0;
    for (auto _ : state) {
        state.PauseTiming();
        std::unique_ptr<CPhotoDoc> doc = host.document();
        OldFileData data;
        OldStandardsList standards;
        if (!doc || !ParseOlderPhotometricFile(bytes, QStringLiteral("large.qnt"), data, standards)) {
            state.SkipWithError("no document or the file does not read");
            return;
        }
        host.meter->calls.clear();
        CPhotoOldFileImport import(*doc, false);
        state.ResumeTiming();
        QElapsedTimer took;
        took.start();
        const bool imported = import.ImportOldFile(data, standards);
        const qint64 elapsed = took.elapsed();
        state.PauseTiming();
        QStringList read;
        CTableLink(doc->GetSampleGrid()).GetSamplesWithReadings(read);
        if (!imported || read.size() != kSamples) {
            state.SkipWithError(QStringLiteral("the samples did not all come in (%1, %2 read)")
                                    .arg(imported)
                                    .arg(read.size())
                                    .toStdString()
                                    .c_str());
            return;
        }
        // At most one repaint in each 100 ms of the import.
        if (import.RepaintCount() > elapsed / 100 + 1) {
            state.SkipWithError("the sample graph was repainted more often than every 100 ms");
            return;
        }
        repaints += import.RepaintCount();
        moves += double(host.meter->calls.size());
        milliseconds += double(elapsed);
        doc.reset();
        state.ResumeTiming();
    }
    const double runs = double(state.iterations());
    state.counters["repaints"] = repaints / runs;
    state.counters["meter moves"] = moves / runs;
    state.counters["ms between repaints"] = repaints > 0 ? milliseconds / repaints : milliseconds;
}
BENCHMARK(ImportOlderSamplesFile5000x6)->Unit(benchmark::kMillisecond)->Iterations(1)->Arg(1000)->Arg(5000);

} // namespace
