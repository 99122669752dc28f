// The instrument wrapper while the driver has a window open: a call from another thread, through
// another wrapper of the same driver (as the photometer bar and a scan worker make them), gets the
// driver's busy answer while the window is still open instead of waiting for the user to close it.
#include "Spectro/ModuleFramework/Instrument.h"

#include "Platform/Sync/Event.h"
#include "Testing/ContainerFakes/ContainerFakes.h"

#include <gtest/gtest.h>

#include <QDialog>

#include <atomic>
#include <functional>
#include <optional>
#include <thread>

using namespace Spectrum;
using Platform::Sync::Event;
using Testing::FakeDriver;

namespace {

constexpr DWORD kDeadlineMs = 20000;

TEST(InstrumentWindow, AnotherThreadsCallAnswersBusyWhileTheInitialisationWindowIsOpen)
{
    struct Case {
        const char* opens;
        std::function<HRESULT(CInstrument&)> open; // on this (the user-interface) thread
        const char* asks;
        std::function<HRESULT(CInstrument&)> ask; // from the other thread: busy or not
    };
    const Case cases[] = {
        {"InitializeInstrument", [](CInstrument& i) { return i.InitializeInstrument(nullptr); },
         "ApplySettings", [](CInstrument& i) { return i.ApplySettings(); }},
        {"ConnectAndInitialize", [](CInstrument& i) { return i.ConnectAndInitialize(nullptr); }, "IsBusy",
         [](CInstrument& i) {
             BOOL busy = FALSE;
             const HRESULT hr = i.IsBusy(&busy);
             return hr == S_OK && busy ? INSTR_E_BUSY : hr;
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.opens) + " / " + c.asks);
        auto driver = FakeDriver::create();
        driver->InitFromRegistry(Platform::Registry::Key::localMachine(), "Instrument");
        driver->instrumentInitialized = false;
        IUnknown* unknown = static_cast<ISpectroInstrument*>(driver.get());
        CInstrument document(unknown, nullptr);
        CInstrument worker(unknown, nullptr);
        ASSERT_EQ(document.Connect(), S_OK);

        QDialog window;
        Event answered(Event::Reset::Manual, false);
        std::atomic<HRESULT> answer{S_OK};
        std::atomic<bool> open{false}, openWhenAnswered{false};
        std::optional<std::thread> other, watchdog;
        // The driver's initialisation shows its window; meanwhile the driver answers every other
        // caller busy (as a run does).
        driver->whileInside = [&](const QString& call) {
            if (call != QLatin1String("InitializeInstrument"))
                return;
            driver->running = true;
            open = true;
            other.emplace([&] {
                answer = c.ask(worker);
                openWhenAnswered = open.load();
                answered.set();
                QMetaObject::invokeMethod(&window, &QDialog::accept, Qt::QueuedConnection);
            });
            // A call that waits for the window would never answer: close it anyway, so that the
            // test fails instead of hanging.
            watchdog.emplace([&] {
                if (answered.wait(kDeadlineMs) != WAIT_OBJECT_0)
                    QMetaObject::invokeMethod(&window, &QDialog::reject, Qt::QueuedConnection);
            });
            window.exec();
            open = false;
            driver->running = false;
        };
        EXPECT_EQ(c.open(document), S_OK);
        ASSERT_TRUE(other && watchdog);
        other->join();
        watchdog->join();
        EXPECT_EQ(window.result(), QDialog::Accepted) << "the other thread's call waited for the window";
        EXPECT_TRUE(openWhenAnswered);
        EXPECT_EQ(answer.load(), INSTR_E_BUSY);
        EXPECT_EQ(driver->initializations, 1);
        EXPECT_TRUE(document.IsConnected());
    }
}

} // namespace
