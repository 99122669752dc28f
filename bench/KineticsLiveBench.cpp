// Kinetics live drawing: a six-cell, two-wavelength multi-cell run on the fake driver, timed on a
// clock that the run's own waits move (a hundred times faster than the instrument's schedule),
// drawing its 18 series into the overlay graph as they come. Goals: each point shown within 200 ms
// of its reading (bounded by the second repaint after it), at most 25 repaints a second, and a
// frame of the graph with all 18 series under 50 ms. Runs offscreen.
#include "Spectro/Kinetics/Measurement/MultiCellScan.h"
#include "Spectro/Kinetics/Method/KineMeasurePage.h"
#include "Spectro/Kinetics/Method/MethodPropSheet.h"

#include "Platform/Timer/TickClock.h"
#include "Report/MethodView/MethodViewCtrl.h"
#include "Spectro/Kinetics/Files/Data/KineFileVersion.h"
#include "Spectro/ModuleFramework/Spectrum.h"
#include "Spectro/SpectrumGraph/SpectrumGraph.h"
#include "Testing/ContainerFakes/ContainerFakes.h"
#include "Testing/TestEnvironment.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QImage>
#include <QPainter>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <mutex>
#include <thread>

namespace {

using namespace Kinetics;

constexpr int kCells = 6;
constexpr int kCycles = 11;
constexpr int kCellMs = 2000;
// Six cells at 2,000 ms each make a cycle of 12,000 ms.
constexpr int kCycleMs = kCells * kCellMs;
// Instrument milliseconds per real millisecond.
constexpr int kSpeedUp = 100;

// Counts the graph's repaints and when they came.
class PaintWatch : public QObject {
public:
    std::vector<qint64> paints; // ms since the run began
    QElapsedTimer* since = nullptr;
    // Times are appended as the paints come, so the list stays in ascending order, which the
    // binary search for a point's repaint relies on. Returning false lets the event go on to the
    // widget, which still draws itself.
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint && since)
            paints.push_back(since->elapsed());
        return false;
    }
};

// Sets up what a run needs, in order: registered controls, container services, a connected driver
// with its cell changer, the method sheet and a visible graph. Members are destroyed in reverse
// order, so the driver outlives the instrument built on it.
struct Fixture {
    Fixture()
    {
        SpectrumGraph::CSpectrumGraph::registerClass();
        MethodView::CMethodViewCtrl::registerClass();
        Platform::Registry::Key key;
        Platform::Registry::Key::currentUser().create(QStringLiteral("Software\\Bench\\Kinetics"), key);
        container->addModule(CLSID_KineticsModule, nullptr, key);
        services = std::make_unique<Testing::ScopedContainerServices>(ComPtr<ITEVContainer>(container));
        driver = Testing::FakeDriver::create();
        driver->InitFromRegistry(Platform::Registry::Key::localMachine(), "Instrument");
        driver->Connect();
        driver->cellChangerAttached = true;
        driver->usedCellCount = kCells;
        instrument =
            std::make_unique<Spectrum::CInstrument>(static_cast<ISpectroInstrument*>(driver.get()), nullptr);
        sheet = std::make_unique<CMethodPropSheet>();
        // The pages have to exist before the measure page's settings can be reached below.
        sheet->CreatePages();
        sheet->SetInstrument(instrument.get());
        KineMeasureSettings& m = sheet->GetMeasurePage()->m_settings;
        m.timing.timeUnit = 0;
        m.timing.readings = kCycles;
        m.timing.cycleTime = kCycleMs / 1000.0;
        // Eleven readings have ten intervals between them: 12 s x 10 = 120 s.
        m.timing.totalTime = m.timing.cycleTime * (kCycles - 1);
        m.timing.wavelengthType = 1;
        m.timing.minCycleMs = kCellMs;
        m.wavelength1 = 340.0;
        m.wavelength2 = 500.0;
        graph.Create(QStringLiteral("overlay"), 0x10000000, QRect(0, 0, 1000, 600), nullptr, 23242);
        // A hidden widget gets no paint events, so the graph is shown even when running offscreen.
        graph.show();
    }
    // The sheet goes first, while the graph and the instrument it was given still exist.
    ~Fixture() { sheet.reset(); }

    Testing::ScopedTestEnvironment env;
    ComPtr<Testing::FakeContainer> container = Testing::FakeContainer::create();
    std::unique_ptr<Testing::ScopedContainerServices> services;
    ComPtr<Testing::FakeDriver> driver;
    std::unique_ptr<Spectrum::CInstrument> instrument;
    std::unique_ptr<CMethodPropSheet> sheet;
    Spectrum::CSpectrum graph;
};

// Runs the scan while this thread handles events, noting when the driver is asked for data and
// when the graph repaints, then pairs the two lists to find the longest delay.
void BM_LiveMultiCellRun(benchmark::State& state)
{
    Fixture f;
    QObject notify;
    double worstLatency = 0, repaintRate = 0;
    for (auto _ : state) {
        Platform::Timer::ManualClock clock(1'000'000);
        Platform::Timer::ScopedTickClock installed(clock);
        QElapsedTimer since;
        since.start();
        std::mutex lock;
        std::vector<qint64> added;
        // The hook notes the real time of each GetCurrentData call, under a lock because the scan
        // may call the driver from a thread other than the one handling events.
        f.driver->whileInside = [&](const QString& call) {
            if (call != QLatin1String("GetCurrentData"))
                return;
            std::lock_guard guard(lock);
            added.push_back(since.elapsed());
        };
        PaintWatch watch;
        watch.since = &since;
        QWidget* window = f.graph.GetControlWindow();
        window->installEventFilter(&watch);
        {
            CMultiCellScan scan(&notify, f.instrument.get(), nullptr, f.sheet.get());
            // The clock moves by the full wait while the thread sleeps a hundredth of it: a wait
            // of 2,000 ms sleeps 20,000 microseconds, or 20 ms.
            scan.SetSleeper([&clock](DWORD ms) {
                clock.advance(LONGLONG(ms));
                std::this_thread::sleep_for(std::chrono::microseconds(1000 * ms / kSpeedUp));
            });
            scan.Initialize(&f.graph, nullptr, FALSE);
            scan.Start();
            // Waiting in steps of 5 ms leaves room to handle events between them; without that, no
            // repaint would be handled until the run was over.
            while (scan.GetDoneEvent().wait(5) != WAIT_OBJECT_0)
                QCoreApplication::processEvents();
            // The last points' repaints.
            for (int i = 0; i < 20; ++i) {
                QCoreApplication::processEvents();
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
            }
            const qint64 span = since.elapsed();
            // The filter comes off before the frames are rendered below, as their paint events
            // would otherwise join the run's list.
            window->removeEventFilter(&watch);
            for (qint64 at : added) {
                // Finds the first repaint later than the reading, then moves on to the second if
                // there is one, as the first may have been due before the point reached the graph.
                // With a reading at 100 ms and repaints at 90, 120 and 160, the point counts as
                // shown at 160, a delay of 60 ms.
                auto next = std::upper_bound(watch.paints.begin(), watch.paints.end(), at);
                if (next != watch.paints.end() && std::next(next) != watch.paints.end())
                    ++next;
                // A reading with no later repaint is charged up to the end of the span, so a point
                // that was not drawn raises the worst figure instead of dropping out.
                const qint64 shown = next == watch.paints.end() ? span : *next;
                worstLatency = std::max(worstLatency, double(shown - at));
            }
            // For example, 30 repaints in 1,500 ms give 20 a second. The span includes the extra
            // 100 ms or more spent on the last repaints.
            repaintRate = span > 0 ? 1000.0 * double(watch.paints.size()) / double(span) : 0.0;
            state.PauseTiming();
            // One frame with all 18 series drawn: the best of three (the first also lays out
            // the fonts).
            QImage image(window->size(), QImage::Format_ARGB32_Premultiplied);
            double best = 0;
            for (int i = 0; i < 3; ++i) {
                QElapsedTimer frame;
                frame.start();
                {
                    // The painter's own block ends the painting before the frame's time is read.
                    QPainter p(&image);
                    window->render(&p);
                }
                const double ms = double(frame.nsecsElapsed()) / 1e6;
                // The first pass sets the value outright, since the minimum with the starting 0
                // would stay 0.
                best = i == 0 ? ms : std::min(best, ms);
            }
            state.counters["frame ms"] = best;
            state.ResumeTiming();
        }
        // The hook refers to locals of this iteration, so it is removed before they go out of
        // scope.
        f.driver->whileInside = nullptr;
    }
    state.counters["worst point ms"] = worstLatency;
    state.counters["repaints/s"] = repaintRate;
    // Worked out from the cell count, 6 x 3 = 18, and not counted in the graph.
    state.counters["series"] = kCells * 3;
}
BENCHMARK(BM_LiveMultiCellRun)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace
