// The photometer status bar with the fake driver: the user-interface thread's share of one poll
// (the readings applied and the display drawn; goal: under 5 ms) and StopUpdate while the worker
// waits between readings, no driver call in flight (goal: under 700 ms). Runs offscreen.
#include "Spectro/Instruments/PhotometerBar/PhotometerBar.h"

#include "Testing/ContainerFakes/ContainerFakes.h"

#include <QCoreApplication>
#include <QMainWindow>
#include <benchmark/benchmark.h>

namespace {

struct Setup {
    Setup()
    {
        container = Testing::FakeContainer::create();
        instrumentBar = Testing::FakeInstrumentBar::create();
        container->instrumentBar = instrumentBar;
        services = std::make_unique<Testing::ScopedContainerServices>(ComPtr<ITEVContainer>(container));
        driver = Testing::FakeDriver::create();
        driver->connected = true;
        instrumentBar->addInstrument(QStringLiteral("UV-1"),
                                     ComPtr<IUnknown>(static_cast<ISpectroInstrument*>(driver.get())));
        frame.setCentralWidget(new QWidget);
        bar = ComPtr<PhotometerBar::CPhotometerBar>(new PhotometerBar::CPhotometerBar);
        bar->Initialize({}, 0);
        bar->Create(&frame, 1);
        frame.show();
        bar->Show(TRUE);
    }
    ~Setup()
    {
        bar->StopUpdate();
        bar->Destroy(0);
    }
    ComPtr<Testing::FakeContainer> container;
    ComPtr<Testing::FakeInstrumentBar> instrumentBar;
    std::unique_ptr<Testing::ScopedContainerServices> services;
    ComPtr<Testing::FakeDriver> driver;
    QMainWindow frame;
    ComPtr<PhotometerBar::CPhotometerBar> bar;
};

void BM_UiShareOfOnePoll(benchmark::State& state)
{
    Setup s;
    s.bar->m_sendOverride = [](int) { return true; };
    s.bar->StartUpdate();
    PhotometerBar::PollResult poll = PhotometerBar::CPhotometerBar::ReadInstrument(*s.bar->instrument());
    for (auto _ : state) {
        poll.y += 0.001;
        benchmark::DoNotOptimize(s.bar->ApplyPoll(poll));
    }
}
BENCHMARK(BM_UiShareOfOnePoll)->Unit(benchmark::kMillisecond);

void BM_StopUpdateBetweenReadings(benchmark::State& state)
{
    Setup s;
    for (auto _ : state) {
        state.PauseTiming();
        s.bar->StartUpdate();
        for (int i = 0; i < 20; ++i)
            QCoreApplication::processEvents(); // let a reading be handed over
        state.ResumeTiming();
        s.bar->StopUpdate();
    }
}
BENCHMARK(BM_StopUpdateBetweenReadings)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace
