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
        std::function<HRESULT(CInstrument&)> ask; // from the other thread
        HRESULT expected;
    };
    const Case cases[] = {
        {"InitializeInstrument", [](CInstrument& i) { return i.InitializeInstrument(nullptr); },
         "GetSlitWidth",
         [](CInstrument& i) {
             int slit = 0;
             return i.GetSlitWidth(&slit);
         },
         INSTR_E_BUSY},
        {"ConnectAndInitialize", [](CInstrument& i) { return i.ConnectAndInitialize(nullptr); },
         "GetCurrentData",
         [](CInstrument& i) {
             double wl = 0, value = 0;
             return i.GetCurrentData(&wl, &value);
         },
         INSTR_E_BUSY},
        {"InitializeInstrument", [](CInstrument& i) { return i.InitializeInstrument(nullptr); }, "IsBusy",
         [](CInstrument& i) {
             BOOL busy = FALSE;
             const HRESULT hr = i.IsBusy(&busy);
             return hr == S_OK && busy ? INSTR_E_BUSY : E_FAIL;
         },
         INSTR_E_BUSY},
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
        std::atomic<bool> openWhenAnswered{false};
        std::optional<std::thread> other, watchdog;
        driver->initializeWindow = [&](QWidget*) {
            other.emplace([&] {
                answer = c.ask(worker);
                openWhenAnswered = driver->windowOpen();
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
        };
        EXPECT_EQ(c.open(document), S_OK);
        ASSERT_TRUE(other && watchdog);
        other->join();
        watchdog->join();
        EXPECT_EQ(window.result(), QDialog::Accepted) << "the other thread's call waited for the window";
        EXPECT_TRUE(openWhenAnswered);
        EXPECT_EQ(answer.load(), c.expected);
        EXPECT_EQ(driver->initializations, 1);
        EXPECT_TRUE(document.IsConnected());
    }
}

} // namespace
