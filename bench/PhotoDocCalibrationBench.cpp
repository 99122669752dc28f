// The photometric document's calibration on the real table and curve controls, a multi point method
// on the column A500: recalculating the concentrations of 5,000 read samples (goal: under 1 s),
// drawing the sample graph of 5,000 samples (goal: under 200 ms), and one standard's reading handled
// with 200 standards in the table, through the table's events to the curve and the samples (goal:
// under 50 ms).
#include "Common/TevUtil/IntlDateTime.h"
#include "Common/TevUtil/RecordingMessageService.h"
#include "Spectro/Photometric/Controls/CurveView.h"
#include "Spectro/Photometric/Controls/TableGrids.h"
#include "Spectro/Photometric/Controls/TableLink.h"
#include "Spectro/Photometric/Document/PhotoCalibration.h"
#include "Spectro/Photometric/Document/PhotoDoc.h"
#include "Spectro/Photometric/Document/PhotoGraphs.h"
#include "Spectro/Photometric/Document/PhotoHostedControls.h"
#include "Spectro/Photometric/Method/PhotoMethodSht.h"
#include "Spectro/Photometric/Method/WavelengthData.h"
#include "Spectro/Photometric/PhotometricLibrary.h"
#include "Testing/ContainerFakes/ContainerFakes.h"
#include "Testing/RegistryAndHome.h"

#include <QGridLayout>
#include <QTemporaryDir>
#include <QWidget>

#include <benchmark/benchmark.h>

#include <dlfcn.h>

#include <memory>

namespace {

using namespace Photometric;

const QString kColumn = QStringLiteral("A500");

bool registerLibrary(const char* path)
{
    void* handle = ::dlopen(path, RTLD_NOW | RTLD_LOCAL);
    auto registerServer =
        handle ? reinterpret_cast<HRESULT (*)()>(::dlsym(handle, "DllRegisterServer")) : nullptr;
    return registerServer && registerServer() == S_OK;
}

// A registry and home of the run's own, the control classes, a container of fakes and a window.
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
    // A document of a multi point method on A500 without its sample graph (the caller adds it).
    std::unique_ptr<CPhotoDoc> document()
    {
        auto doc = std::make_unique<CPhotoDoc>();
        if (!doc->Controls().CreateStandardTableControls(views[0]) ||
            !doc->Controls().CreateCurve(views[1]) || !doc->Controls().CreateSampleTable(views[2]) ||
            !doc->Controls().CreateSepGrid(views[2]) || !doc->OnNewDocument())
            return {};
        CMethodsData& method = doc->GetMethodSheet()->Method();
        auto wavelength = std::make_unique<CWLIndividualData>();
        wavelength->Name = kColumn;
        wavelength->Wavelength = 500.0;
        method.Wavelengths().Entries.push_back(std::move(wavelength));
        CCalibrationData& record = doc->GetMethodSheet()->GetCalibrationData();
        record.FormulaKind = 0;
        record.WavelengthNames = QStringList{kColumn};
        record.WavelengthExpression = record.ColumnName = kColumn;
        doc->GetMethodSheet()->SetCalibrationType(CCalibrationData::MultiPoint);
        if (!doc->ApplyMethodToStandardTables() || !doc->ApplyMethodToSampleTable())
            return {};
        return doc;
    }

    QTemporaryDir dir;
    bool ready = true;
    TevUtil::ScopedRecordingMessages messages;
    ComPtr<Testing::FakeContainer> container = Testing::FakeContainer::create();
    Testing::ScopedContainerServices services{container};
    QWidget window;
    QWidget* views[4] = {};
};

Platform::Com::Variant number(double v)
{
    return Platform::Com::Variant::fromDouble(v);
}

// rows read rows of the table: concentration i (when the table has the column) and reading 0.01 i;
// the number of the table's rows with a reading in the end.
int fill(CTableLink table, const QString& prefix, int rows)
{
    const bool standards = table.GetKind() == CTableLink::KindStandard;
    for (int i = 1; i <= rows; ++i) {
        const QString id = prefix + QString::number(i);
        table.AddRow(id);
        if (standards)
            table.AddData(table.GetConcColName(), id, number(i));
        table.AddInstrumentReading(kColumn, id, standards ? QStringLiteral("S") : QStringLiteral("U"),
                                   number(0.01 * i), number(0.01 * i),
                                   TevUtil::CIntlDateTime::GetCurrentTime());
    }
    QStringList read;
    table.GetSamplesWithReadings(read);
    return int(read.size());
}

// The curve fitted to ten standards on reading = 0.01 concentration.
std::unique_ptr<CPhotoDoc> calibrated(Host& host, benchmark::State& state)
{
    std::unique_ptr<CPhotoDoc> doc = host.document();
    if (!host.ready || !doc) {
        state.SkipWithError("the controls cannot be made");
        return {};
    }
    fill(CTableLink(doc->GetStandardGrid()), QStringLiteral("Std"), 10);
    if (doc->GetCurve()->IsWorkingCurveValid() != 1) {
        state.SkipWithError("no curve from the standards");
        return {};
    }
    return doc;
}

void BM_RecalculateSampleConcentrations(benchmark::State& state)
{
    Host host;
    std::unique_ptr<CPhotoDoc> doc = calibrated(host, state);
    if (!doc)
        return;
    if (fill(CTableLink(doc->GetSampleGrid()), QStringLiteral("U"), 5000) != 5000) {
        state.SkipWithError("the samples were not read");
        return;
    }
    for (auto _ : state)
        doc->Calibration().RecalculateSampleConcentrations();
}
BENCHMARK(BM_RecalculateSampleConcentrations)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_PlotSampleGraph(benchmark::State& state)
{
    Host host;
    std::unique_ptr<CPhotoDoc> doc = calibrated(host, state);
    if (!doc)
        return;
    if (fill(CTableLink(doc->GetSampleGrid()), QStringLiteral("U"), 5000) != 5000) {
        state.SkipWithError("the samples were not read");
        return;
    }
    // The graph comes last: filling would draw it with every reading.
    if (!doc->Controls().CreateSampleGraph(host.views[3])) {
        state.SkipWithError("no sample graph");
        return;
    }
    for (auto _ : state)
        doc->Graphs().PlotSampleGraph();
}
BENCHMARK(BM_PlotSampleGraph)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_StandardReadingWith200Standards(benchmark::State& state)
{
    Host host;
    std::unique_ptr<CPhotoDoc> doc = calibrated(host, state);
    if (!doc)
        return;
    CTableLink standards(doc->GetStandardGrid());
    fill(standards, QStringLiteral("Std"), 200); // the first ten again, then 190 more
    fill(CTableLink(doc->GetSampleGrid()), QStringLiteral("U"), 20);
    int round = 0;
    for (auto _ : state) {
        // A changed reading: the set differs from the one the curve holds.
        const double reading = 1.0 + 0.001 * (++round % 2);
        standards.AddInstrumentReading(kColumn, QStringLiteral("Std100"), QStringLiteral("S"),
                                       number(reading), number(reading),
                                       TevUtil::CIntlDateTime::GetCurrentTime());
    }
}
BENCHMARK(BM_StandardReadingWith200Standards)->Unit(benchmark::kMillisecond)->Iterations(20);

} // namespace
