// Start-up of the container to the point where its event loop would run, with the doubles of the
// security store, the report generator and three modules loaded by class id (goal: under 1 s),
// followed by its release.
#include "Common/TevUtil/RecordingMessageService.h"
#include "Container/App/ContainerApp.h"
#include "Platform/Registry/Registry.h"
#include "Testing/ContainerFakes/ContainerDoubles.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

void BM_ContainerStartUp(benchmark::State& state)
{
    QTemporaryDir dir;
    qputenv("ORVEXA_REGISTRY", (dir.path() + "/registry").toUtf8());
    qputenv("ORVEXA_MACHINE_REGISTRY", (dir.path() + "/machine").toUtf8());
    qputenv("ORVEXA_HOME", (dir.path() + "/home").toUtf8());
    Platform::Registry::resetCache();
    QDir().mkpath(dir.path() + "/home");
    QFile config(dir.path() + "/home/Config.dat");
    config.open(QIODevice::WriteOnly);
    config.write("Orvexa\n1.0\n");
    config.close();
    Testing::registerContainerDoubles();
    using Platform::Registry::Key;
    Key k;
    Key::localMachine().create("Software\\Tessarin\\Orvexa\\Report", k);
    k.setString(QString(), Testing::clsidText(Testing::CLSID_ReportMakerDouble));
    for (const CLSID& m : {Testing::CLSID_ModuleDoubleA, Testing::CLSID_ModuleDoubleB, Testing::CLSID_ModuleDoubleC})
        Key::localMachine().create("Software\\Tessarin\\Orvexa\\Modules\\" + Testing::clsidText(m), k);
    TevUtil::ScopedRecordingMessages messages;

    for (auto _ : state) {
        Container::CContainerApp app;
        if (!app.InitInstance())
            state.SkipWithError("start-up failed");
        QApplication::processEvents();
        app.ReleaseAll();
    }
}
BENCHMARK(BM_ContainerStartUp)->Unit(benchmark::kMillisecond);

} // namespace
