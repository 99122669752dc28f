// The contract of the instrument interfaces (Container/Interfaces/ISpectroInstrument.h), one table
// of cases run against three drivers: the fake driver of the container's tests, the serial
// generation (RX23X) on the simulated serial instrument and the newer generation (RX63X) on the
// simulated binary instrument. A case that one driver answers differently fails for that driver.
// The two generations cannot share a program (their pages share class names), so the table runs
// in two: the fake and the serial driver in one, the newer driver in the other.
#include "Spectro/Instruments/UVComSrc/tests/ContractRig.h"

#include "Container/Interfaces/ISpectroInstrument.h"
#include "Container/Interfaces/ISpectroInstrumentBaseline.h"
#include "Spectro/Instruments/UVComSrc/Shared/DriverText.h"

#include "Platform/Profile/Profile.h"
#include "Platform/Registry/Registry.h"
#include "Testing/TestEnvironment.h"

#include <gtest/gtest.h>

#include <QTest>

#include <chrono>
#include <functional>
#include <memory>

namespace {

using namespace DriverContract;
using Platform::Registry::Key;
using namespace std::chrono_literals;

// How long a case waits for a run to end or a lost link to show.
constexpr auto RunDeadline = 30s;

// The six interfaces of the driver under test, and the steps the cases share.
struct Driver {
    explicit Driver(IUnknown* object)
    {
        const ComPtr<IUnknown> unknown(object);
        instrument = unknown.as<ISpectroInstrument>();
        settings = unknown.as<ISpectroInstrumentSettings>();
        scan = unknown.as<ISpectroInstrumentScan>();
        cells = unknown.as<ISpectroInstrumentCellChanger>();
        sipper = unknown.as<ISpectroInstrumentSipper>();
        advise = unknown.as<ISpectroInstrumentAdvise>();
    }
    bool busy()
    {
        BOOL b = FALSE;
        return SUCCEEDED(instrument->IsBusy(&b)) && b;
    }
    // The index of a sampling interval by its text.
    int samplingIndex(const QString& text)
    {
        VARIANT list;
        VariantInit(&list);
        settings->GetSamplingIntervalList(&list);
        const int index = int(UVCom::textsOf(list).indexOf(text));
        VariantClear(&list);
        return index;
    }
    // A spectrum from start to end nm at 0.5 nm, started.
    HRESULT startSpectrum(double start, double end)
    {
        EXPECT_EQ(settings->SetMeasurementMode(0), S_OK);
        EXPECT_EQ(scan->SetScanRange(start, end), S_OK);
        EXPECT_EQ(settings->SetSamplingInterval(samplingIndex(QStringLiteral("0.5"))), S_OK);
        EXPECT_EQ(settings->ApplySettings(), S_OK);
        return instrument->StartMeasurement();
    }
    // Waits (processing events) until IsBusy says the run ended; the last answer.
    HRESULT waitRunEnd()
    {
        HRESULT hr = S_OK;
        const bool ended = QTest::qWaitFor(
            [&] {
                BOOL b = TRUE;
                hr = instrument->IsBusy(&b);
                return FAILED(hr) || !b;
            },
            int(std::chrono::milliseconds(RunDeadline).count()));
        if (!ended) {
            ADD_FAILURE() << "the run did not end";
            return E_FAIL;
        }
        return hr;
    }

    ComPtr<ISpectroInstrument> instrument;
    ComPtr<ISpectroInstrumentSettings> settings;
    ComPtr<ISpectroInstrumentScan> scan;
    ComPtr<ISpectroInstrumentCellChanger> cells;
    ComPtr<ISpectroInstrumentSipper> sipper;
    ComPtr<ISpectroInstrumentAdvise> advise;
};

// A history sink, and an object that is none.
class Sink : public Platform::Com::ComObject<IHistoryAdviseSink> {
public:
    HRESULT AddHistory(VARIANT*) override { return S_OK; }
};
class NotASink : public Platform::Com::ComObject<ISpectroInstrumentPage> {
public:
    HRESULT GetEditable(BOOL*) override { return S_OK; }
    HRESULT SetEditable(BOOL) override { return S_OK; }
};

struct Case {
    const char* name;
    bool initialise; // InitFromRegistry first
    bool connect;    // then Connect
    std::function<void(Rig&, Driver&)> run;
};

const std::vector<Case>& cases()
{
    static const std::vector<Case> table = {
        {"ConnectAndDisconnect", true, false,
         [](Rig&, Driver& d) {
             EXPECT_EQ(d.instrument->Connect(), S_OK);
             EXPECT_EQ(d.instrument->CheckCommunication(), S_OK);
             EXPECT_EQ(d.instrument->Disconnect(), S_OK);
             EXPECT_EQ(d.instrument->Disconnect(), E_HANDLE);
             EXPECT_EQ(d.instrument->CheckCommunication(), E_HANDLE);
             EXPECT_EQ(d.instrument->Connect(), S_OK); // and again
             EXPECT_EQ(d.instrument->CheckCommunication(), S_OK);
         }},
        {"NotInitialised", false, false,
         [](Rig&, Driver& d) {
             int mode = -7;
             VARIANT names;
             VariantInit(&names);
             EXPECT_EQ(d.instrument->Connect(), INSTR_E_NOT_AVAILABLE);
             EXPECT_EQ(d.instrument->CheckCommunication(), INSTR_E_NOT_AVAILABLE);
             EXPECT_EQ(d.settings->GetPhotometricMode(&mode), INSTR_E_NOT_AVAILABLE);
             EXPECT_EQ(mode, -7);
             EXPECT_EQ(d.settings->SetPhotometricMode(1), INSTR_E_NOT_AVAILABLE);
             EXPECT_EQ(d.settings->GetScanSpeedList(&names), INSTR_E_NOT_AVAILABLE);
             EXPECT_EQ(names.vt, VT_EMPTY);
             EXPECT_EQ(d.scan->SetScanRange(500, 400), INSTR_E_NOT_AVAILABLE);
         }},
        {"NotConnected", true, false,
         [](Rig&, Driver& d) {
             BOOL on = FALSE;
             double wl = 0, value = 0;
             EXPECT_EQ(d.instrument->CheckCommunication(), E_HANDLE);
             EXPECT_EQ(d.instrument->StartMeasurement(), E_HANDLE);
             EXPECT_EQ(d.settings->AutoZero(), E_HANDLE);
             EXPECT_EQ(d.settings->GetLampStatus(0, &on), E_HANDLE);
             EXPECT_EQ(d.scan->GetCurrentData(&wl, &value), E_HANDLE);
             // Stored settings need no link.
             EXPECT_EQ(d.settings->SetPhotometricMode(0), S_OK);
             int mode = -1;
             EXPECT_EQ(d.settings->GetPhotometricMode(&mode), S_OK);
             EXPECT_EQ(mode, 0);
         }},
        {"Reading", true, true,
         [](Rig&, Driver& d) {
             double wl = 0, value = -1e9;
             ASSERT_EQ(d.scan->GoToWavelength(500.0), S_OK);
             ASSERT_EQ(d.scan->GetCurrentData(&wl, &value), S_OK);
             EXPECT_NEAR(wl, 500.0, 0.5);
             EXPECT_GT(value, -10.0);
             EXPECT_LT(value, 10.0);
             EXPECT_FALSE(d.busy());
         }},
        {"BusyDuringARunThenStop", true, true,
         [](Rig& rig, Driver& d) {
             rig.shortRuns(false);
             ASSERT_EQ(d.startSpectrum(700.0, 400.0), S_OK);
             BOOL busy = FALSE;
             EXPECT_EQ(d.instrument->IsBusy(&busy), S_OK);
             EXPECT_TRUE(busy);
             EXPECT_EQ(d.instrument->StartMeasurement(), INSTR_E_BUSY);
             EXPECT_EQ(d.settings->AutoZero(), INSTR_E_BUSY);
             EXPECT_EQ(d.settings->ApplySettings(), INSTR_E_BUSY);
             EXPECT_EQ(d.scan->GoToWavelength(500.0), INSTR_E_BUSY);
             EXPECT_EQ(d.instrument->CheckCommunication(), INSTR_E_BUSY);
             EXPECT_EQ(d.instrument->StopMeasurement(), S_OK);
             EXPECT_EQ(d.instrument->IsBusy(&busy), S_OK);
             EXPECT_FALSE(busy);
             EXPECT_EQ(d.instrument->CheckCommunication(), S_OK); // the link serves again
         }},
        {"AShortSpectrum", true, true,
         [](Rig& rig, Driver& d) {
             rig.shortRuns(true);
             ASSERT_EQ(d.startSpectrum(500.0, 499.0), S_OK);
             ASSERT_EQ(d.waitRunEnd(), S_OK);
             double x = 0, y = 0;
             long state = -1;
             ASSERT_EQ(d.settings->GetDataPoint(&x, &y, 0, &state), S_OK);
             EXPECT_EQ(state, 0);
             EXPECT_NEAR(x, 500.0, 0.01);
             ASSERT_EQ(d.settings->GetDataPoint(&x, &y, 2, &state), S_OK);
             EXPECT_EQ(state, 1); // the last point
             EXPECT_NEAR(x, 499.0, 0.01);
             EXPECT_EQ(d.settings->GetDataPoint(&x, &y, 3, &state), S_OK);
             EXPECT_EQ(state, 2); // none there
         }},
        {"NoCellChanger", true, true,
         [](Rig& rig, Driver& d) {
             rig.fitCellChanger(false);
             long count = -1, cell = -1, type = 0;
             BOOL attached = TRUE;
             EXPECT_EQ(d.cells->IsCellChangerAttached(&attached), S_OK);
             EXPECT_FALSE(attached);
             EXPECT_EQ(d.cells->GetCellCount(&count), INSTR_E_NO_ACCESSORY);
             EXPECT_EQ(count, 0);
             EXPECT_EQ(d.cells->GetUsedCellCount(&count), INSTR_E_NO_ACCESSORY);
             EXPECT_EQ(d.cells->GetCellPosition(&cell), INSTR_E_NO_ACCESSORY);
             EXPECT_EQ(d.cells->MoveToCell(1), INSTR_E_NO_ACCESSORY);
             EXPECT_TRUE(SUCCEEDED(d.cells->InitializeCellChanger()));
             EXPECT_EQ(d.sipper->GetSipperType(&type), E_FAIL);
             EXPECT_EQ(type, -1);
         }},
        {"ASixCellChanger", true, true,
         [](Rig& rig, Driver& d) {
             rig.fitCellChanger(true);
             long count = -1;
             BOOL attached = FALSE;
             EXPECT_EQ(d.cells->IsCellChangerAttached(&attached), S_OK);
             EXPECT_TRUE(attached);
             EXPECT_EQ(d.cells->GetCellCount(&count), S_OK);
             EXPECT_EQ(count, 6);
             EXPECT_EQ(d.cells->GetUsedCellCount(&count), S_OK);
             EXPECT_EQ(count, 6);
         }},
        {"LostLinkDuringARun", true, true,
         [](Rig& rig, Driver& d) {
             rig.shortRuns(false);
             ASSERT_EQ(d.startSpectrum(700.0, 400.0), S_OK);
             rig.loseLink();
             // The run ends (or its end reports the failure), a later exchange fails, and from then
             // on the driver answers as one without a link.
             d.waitRunEnd();
             HRESULT hr = d.instrument->CheckCommunication();
             if (hr != E_HANDLE) {
                 EXPECT_TRUE(FAILED(hr)) << std::hex << hr;
                 hr = d.instrument->CheckCommunication();
             }
             EXPECT_EQ(hr, E_HANDLE);
             EXPECT_EQ(d.settings->AutoZero(), E_HANDLE);
         }},
        {"HistoryAdvise", true, false,
         [](Rig&, Driver& d) {
             const ComPtr<Sink> sink(new Sink);
             EXPECT_EQ(d.advise->Advise(sink.get()), S_OK);
             EXPECT_EQ(d.advise->Advise(nullptr), E_POINTER);
             const ComPtr<NotASink> other(new NotASink);
             EXPECT_EQ(d.advise->Advise(other.get()), E_NOINTERFACE);
             EXPECT_EQ(d.advise->Unadvise(), S_OK);
         }},
    };
    return table;
}

class DriverContract : public Testing::TempEnvTest, public ::testing::WithParamInterface<std::tuple<size_t, size_t>> {
protected:
    void SetUp() override
    {
        TempEnvTest::SetUp();
        rig = rigsOfThisProgram()[std::get<0>(GetParam())].make();
        rig->start();
    }
    void TearDown() override
    {
        rig->stop();
        TempEnvTest::TearDown();
    }
    std::unique_ptr<Rig> rig;
};

TEST_P(DriverContract, AnswersAsTheInterfacesSay)
{
    if (HasFatalFailure())
        return;
    const Case& c = cases()[std::get<1>(GetParam())];
    Driver d(rig->object());
    ASSERT_TRUE(d.instrument && d.settings && d.scan && d.cells && d.sipper && d.advise);
    if (c.initialise) {
        ASSERT_EQ(rig->initialise(), S_OK);
    }
    if (c.connect) {
        ASSERT_EQ(d.instrument->Connect(), S_OK);
    }
    c.run(*rig, d);
}

// Where the generations differ on purpose: the newer one says its baseline runs at the scan
// settings (the history names them); the serial one and the fake do not say (a fixed interval).
class DriverBaseline : public Testing::TempEnvTest {};

TEST_F(DriverBaseline, TheNewerGenerationSaysItsBaselineRunsAtTheScanSettings)
{
    for (const RigKind& kind : rigsOfThisProgram()) {
        SCOPED_TRACE(kind.name);
        const std::unique_ptr<Rig> rig = kind.make();
        rig->start();
        const ComPtr<IUnknown> unknown(rig->object());
        const ComPtr<ISpectroInstrumentBaseline> baseline = unknown.as<ISpectroInstrumentBaseline>();
        EXPECT_EQ(bool(baseline), std::string(kind.name) == "Newer");
        if (baseline) {
            BOOL uses = FALSE;
            EXPECT_EQ(baseline->GetBaselineUsesScanSettings(&uses), S_OK);
            EXPECT_TRUE(uses);
            EXPECT_EQ(baseline->GetBaselineUsesScanSettings(nullptr), E_POINTER);
        }
        rig->stop();
    }
}

std::string caseName(const ::testing::TestParamInfo<std::tuple<size_t, size_t>>& info)
{
    return std::string(rigsOfThisProgram()[std::get<0>(info.param)].name) + "_" + cases()[std::get<1>(info.param)].name;
}

INSTANTIATE_TEST_SUITE_P(Drivers, DriverContract,
                         ::testing::Combine(::testing::Range(size_t(0), rigsOfThisProgram().size()),
                                            ::testing::Range(size_t(0), cases().size())),
                         caseName);

} // namespace
