// The instrument wrapper over the fake driver, and over the rx23x driver on the simulator.
#include "Spectro/ModuleFramework/Instrument.h"

#include "Common/TevUtil/RecordingMessageService.h"
#include "Platform/Com/Activation.h"
#include "Platform/Profile/Profile.h"
#include "Spectro/ModuleFramework/FrameworkStrings.h"
#include "Testing/ContainerFakes/ContainerFakes.h"
#include "Testing/InstrumentSim/SerialInstrument.h"
#include "Testing/InstrumentSim/SimulatedRx23x.h"
#include "Testing/TestEnvironment.h"

#include <gtest/gtest.h>

#include <QCoreApplication>

#include <thread>
#include <vector>

using namespace Spectrum;
using Testing::FakeDriver;

namespace {

// Runs the instrument wrapper against a fake driver whose results can be scripted and whose calls
// are recorded, and finally against the rx23x driver talking to a simulated instrument. The tests
// follow a call from the wrapper into the driver and its result back into the connection state,
// the busy count and the message boxes. Messages are caught by a recorder that has to exist before
// the call that shows them. Further tests cover settings kept in a memory file, the user
// information, and the lock that wrappers on one driver share.
IUnknown* unknownOf(const ComPtr<FakeDriver>& driver)
{
    return static_cast<ISpectroInstrument*>(driver.get());
}

// Only initialises the driver from the registry. A test that needs the link calls Connect itself,
// so the driver's list of calls starts with "InitFromRegistry" alone.
ComPtr<FakeDriver> connectedDriver()
{
    auto driver = FakeDriver::create();
    driver->InitFromRegistry(Platform::Registry::Key::localMachine(), "Instrument");
    return driver;
}

TEST(Instrument, ADriverWithoutOneOfTheSixInterfacesGivesAWrapperWithNone)
{
    for (const IID& missing : {ISpectroInstrument::iid, ISpectroInstrumentSettings::iid, ISpectroInstrumentScan::iid,
                               ISpectroInstrumentCellChanger::iid, ISpectroInstrumentSipper::iid,
                               ISpectroInstrumentAdvise::iid}) {
        auto driver = connectedDriver();
        driver->missingInterface = missing;
        // Counted before the wrapper exists, so the test's own reference is included and any
        // difference comes from the wrapper.
        const ULONG references = driver->refCount();
        CInstrument instrument(unknownOf(driver), nullptr);
        EXPECT_EQ(driver->refCount(), references); // every reference taken was given back
        EXPECT_FALSE(instrument.HasDriver());
        // One missing interface is enough to drop the whole driver. Calls are then answered by the
        // wrapper itself, which is why the driver counts no connect below.
        EXPECT_EQ(instrument.Connect(), E_NOINTERFACE);
        double wl = 0, value = 0;
        EXPECT_EQ(instrument.GetCurrentData(&wl, &value), E_NOINTERFACE);
        EXPECT_FALSE(instrument.CheckCommunication());
        EXPECT_EQ(driver->connects, 0);
    }
    // A complete driver is held once per interface and let go by the destructor.
    auto driver = connectedDriver();
    const ULONG references = driver->refCount();
    {
        CInstrument instrument(unknownOf(driver), nullptr);
        EXPECT_EQ(driver->refCount(), references + 6);
    }
    EXPECT_EQ(driver->refCount(), references);
}

TEST(Instrument, ATimeOutOnAnyCallDisconnectsUntilTheNextGoodCheck)
{
    struct Case {
        const char* call;
        std::function<HRESULT(CInstrument&)> run;
        bool disconnects;
    };
    double a = 0, b = 0;
    long l = 0;
    BOOL flag = FALSE;
    const Case cases[] = {
        {"GetCurrentData", [&](CInstrument& i) { return i.GetCurrentData(&a, &b); }, true},
        {"GoToWavelength", [&](CInstrument& i) { return i.GoToWavelength(400); }, true},
        {"AutoZero", [&](CInstrument& i) { return i.AutoZero(); }, true},
        {"GetDataPoint", [&](CInstrument& i) { return i.GetDataPoint(&a, &b, 0, &l); }, true},
        {"MoveToCell", [&](CInstrument& i) { return i.MoveToCell(2); }, true},
        {"StopPump", [&](CInstrument& i) { return i.StopPump(); }, true},
        {"IsBusy", [&](CInstrument& i) { return i.IsBusy(&flag); }, true},
        // The attachment queries leave the connection alone.
        {"IsCellChangerAttached", [&](CInstrument& i) { return i.IsCellChangerAttached(&flag); }, false},
        {"IsSipperAttached", [&](CInstrument& i) { return i.IsSipperAttached(&flag); }, false},
        {"GetSipperType", [&](CInstrument& i) { return i.GetSipperType(&l); }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.call);
        auto driver = connectedDriver();
        CInstrument instrument(unknownOf(driver), nullptr);
        ASSERT_EQ(instrument.Connect(), S_OK);
        ASSERT_TRUE(instrument.IsConnected());
        // Two jobs are counted in, so that a count set to 0 can be told from one that merely went
        // down by one.
        instrument.IncrementBusyCount();
        instrument.IncrementBusyCount();
        // A scripted result serves a single call; the next call of that name gets the driver's
        // normal answer again.
        driver->scriptResult(QString::fromLatin1(c.call), INSTR_E_TIMEOUT);
        EXPECT_EQ(c.run(instrument), INSTR_E_TIMEOUT);
        EXPECT_EQ(instrument.GetLastResult(), INSTR_E_TIMEOUT);
        // The attachment queries return the same time-out and set the last result too, but neither
        // the connection nor the busy count changes.
        EXPECT_EQ(bool(instrument.IsConnected()), !c.disconnects);
        // A time-out also counts every job out.
        EXPECT_EQ(instrument.GetBusyCount(), c.disconnects ? 0 : 2);
        // A busy answer counts as connected.
        driver->scriptResult(QStringLiteral("CheckCommunication"), INSTR_E_BUSY);
        // The check alone restores the connection after a time-out, without another Connect. Busy
        // is an error code, yet it proves that the instrument answered.
        EXPECT_TRUE(instrument.CheckCommunication());
        EXPECT_TRUE(instrument.IsConnected());
    }

    auto driver = connectedDriver();
    CInstrument instrument(unknownOf(driver), nullptr);
    ASSERT_EQ(instrument.Connect(), S_OK);
    driver->scriptResult(QStringLiteral("CheckCommunication"), INSTR_E_TIMEOUT);
    // The first check uses up the scripted time-out, and the second gets a good answer and
    // succeeds.
    EXPECT_FALSE(instrument.CheckCommunication());
    EXPECT_TRUE(instrument.CheckCommunication());
    // A move is not tried when the instrument does not answer.
    driver->scriptResult(QStringLiteral("CheckCommunication"), E_HANDLE);
    // The result is that of the check made before the move. The wavelength stays at 500, so the
    // move never reached the driver.
    EXPECT_EQ(instrument.GoToWavelength(300), E_HANDLE);
    EXPECT_DOUBLE_EQ(driver->wavelength, 500.0);
    ASSERT_EQ(instrument.GoToWavelength(300), S_OK);
    EXPECT_DOUBLE_EQ(driver->wavelength, 300.0);
    EXPECT_EQ(instrument.Disconnect(), S_OK);
    EXPECT_FALSE(instrument.IsConnected());
}

TEST(Instrument, BusyCountFollowsTheJobsFromAnyThreadAndNeverGoesBelowZero)
{
    auto driver = connectedDriver();
    CInstrument instrument(unknownOf(driver), nullptr);
    std::vector<std::thread> jobs;
    // Each thread leaves one job open, 1000 in and 999 out, so eight threads must leave exactly 8.
    // An increment or decrement lost between threads would change that sum.
    for (int i = 0; i < 8; ++i)
        jobs.emplace_back([&] {
            for (int n = 0; n < 1000; ++n)
                instrument.IncrementBusyCount();
            for (int n = 0; n < 999; ++n)
                instrument.DecrementBusyCount();
        });
    for (auto& job : jobs)
        job.join();
    EXPECT_EQ(instrument.GetBusyCount(), 8);
    // Jobs that end after a time-out counted them out leave the count at 0.
    instrument.OnTimeout();
    instrument.DecrementBusyCount();
    EXPECT_EQ(instrument.GetBusyCount(), 0);
    // Going up to 1 shows that the surplus decrement was dropped and not kept as a hidden -1.
    instrument.IncrementBusyCount();
    EXPECT_EQ(instrument.GetBusyCount(), 1);
}

TEST(Instrument, ConnectAndInitializeInitialisesOnlyAnInstrumentThatIsNot)
{
    for (bool initialised : {true, false}) {
        auto driver = connectedDriver();
        driver->instrumentInitialized = initialised;
        CInstrument instrument(unknownOf(driver), nullptr);
        EXPECT_EQ(instrument.ConnectAndInitialize(nullptr), S_OK);
        // An instrument that is already initialised must not be initialised again, so the count
        // stays at 0 for it.
        EXPECT_EQ(driver->initializations, initialised ? 0 : 1);
    }
    auto driver = connectedDriver();
    driver->connectResult = INSTR_E_NO_COMMUNICATION;
    CInstrument instrument(unknownOf(driver), nullptr);
    EXPECT_EQ(instrument.ConnectAndInitialize(nullptr), INSTR_E_NO_COMMUNICATION);
    EXPECT_FALSE(instrument.IsConnected());
    // The list ends with "Connect": after a failed connect the driver is not even asked whether it
    // is initialised.
    EXPECT_EQ(driver->calls(), (QStringList{QStringLiteral("InitFromRegistry"), QStringLiteral("Connect")}));
}

TEST(Instrument, PhotometricModesAreOneBasedForTheModules)
{
    auto driver = connectedDriver();
    CInstrument instrument(unknownOf(driver), nullptr);
    ASSERT_EQ(instrument.Connect(), S_OK);
    int mode = 0;
    driver->photometricMode = 1; // absorbance
    // The driver counts modes from 0 and the wrapper adds 1, so the driver's 1 is read as 2.
    ASSERT_EQ(instrument.GetPhotometricMode(&mode), S_OK);
    EXPECT_EQ(mode, 2);
    driver->scriptResult(QStringLiteral("GetPhotometricMode"), E_FAIL);
    // The 77 shows that a failed read leaves the caller's variable alone, without adding 1 to
    // anything.
    mode = 77;
    EXPECT_EQ(instrument.GetPhotometricMode(&mode), E_FAIL);
    EXPECT_EQ(mode, 77);

    // Setting sends mode - 1 and applies it when the instrument answers.
    ASSERT_EQ(instrument.SetPhotometricMode(1), S_OK);
    EXPECT_EQ(driver->photometricMode, 0);
    EXPECT_EQ(driver->applied, 1);
    driver->scriptResult(QStringLiteral("CheckCommunication"), E_HANDLE);
    // The setting itself still succeeds when the check fails: mode 4 reaches the driver as 3, and
    // only the applying is left out. A caller cannot tell this from the result.
    ASSERT_EQ(instrument.SetPhotometricMode(4), S_OK);
    EXPECT_EQ(driver->photometricMode, 3);
    EXPECT_EQ(driver->applied, 1); // not applied without an answer
    EXPECT_EQ(instrument.SetPhotometricMode(9), E_INVALIDARG);
}

TEST(Instrument, ReportErrorShowsTheMessageOfEachDriverResult)
{
    struct Case {
        HRESULT hr;
        const char* english;
        UINT id;
        const char* spectrum;
    };
    // E_UNEXPECTED and E_FAIL share one text and number, 21318, the one for an undetermined error.
    const Case cases[] = {
        {INSTR_E_TIMEOUT, "Communications timeout has occurred.", 21309, "发生通讯超时."},
        {INSTR_E_RETRY, "Retry limit exceeded.", 21310, "重试次数超限."},
        {INSTR_E_HARDWARE, "An instrument hardware error has occurred.", 21311, "仪器硬件发生错误."},
        {INSTR_E_BUSY, "The instrument is currently busy.", 21312, "仪器当前忙."},
        {INSTR_E_NOT_AVAILABLE, "An invalid command was received by the instrument.", 21313, "仪器接收到一个无效的命令."},
        {E_INVALIDARG, "An invalid parameter was received by the instrument.", 21314, "仪器接收到一个无效的参数."},
        {E_HANDLE, "An invalid instrument handle was used.", 21315, "使用了无效的仪器句柄."},
        {INSTR_E_NO_COMMUNICATION, "Cannot establish communications.", 21316, "不能建立通信."},
        {E_OUTOFMEMORY, "A memory error occurred with the last instrument operation.", 21317, "上次仪器操作中发生内存错误."},
        {INSTR_E_TYPE, "Invalid instrument type.", 21319, "无效的仪器类型."},
        {INSTR_E_TIMER, "An internal timer error has occurred.", 21320, "发生内部时钟错误."},
        {INSTR_E_PORT_SETUP, "DCB Initialization Failure!", 21033, "DCB 初始化失败!"},
        {INSTR_E_PORT_OPEN, "Failure Opening Communications Port!", 21034, "打开通信端口失败!"},
        {E_UNEXPECTED, "An undetermined error occurred with the instrument.", 21318, "仪器发生不明错误."},
        {E_FAIL, "An undetermined error occurred with the instrument.", 21318, "仪器发生不明错误."},
    };
    auto driver = connectedDriver();
    for (CInstrument::Texts texts : {CInstrument::Texts::English, CInstrument::Texts::Spectrum}) {
        CInstrument instrument(unknownOf(driver), nullptr, texts);
        for (const Case& c : cases) {
            SCOPED_TRACE(c.english);
            // Connected anew for each row, because reporting a time-out or a retry failure in an
            // earlier row has ended the connection.
            ASSERT_EQ(instrument.Connect(), S_OK);
            // A new recorder for each row, so that exactly one message can be expected.
            TevUtil::ScopedRecordingMessages messages;
            EXPECT_EQ(instrument.ReportError(c.hr), IDOK);
            ASSERT_EQ(messages.messages().size(), 1);
            const TevUtil::Message& m = messages.messages()[0];
            EXPECT_EQ(m.style, MB_OK);
            if (texts == CInstrument::Texts::English) {
                EXPECT_EQ(m.text, QString::fromUtf8(c.english));
            } else {
                EXPECT_EQ(m.text, QString::fromUtf8(c.spectrum));
                EXPECT_EQ(m.id, c.id);
            }
            // Reporting is more than showing a text: for a time-out or an exceeded retry limit it
            // also marks the instrument as disconnected.
            EXPECT_EQ(bool(instrument.IsConnected()), c.hr != INSTR_E_TIMEOUT && c.hr != INSTR_E_RETRY);
        }
        TevUtil::ScopedRecordingMessages messages;
        // A success shows no box and returns 0, which differs from the IDOK of a box that was
        // shown.
        EXPECT_EQ(instrument.ReportError(S_OK), 0);
        EXPECT_TRUE(messages.messages().isEmpty());
    }
}

// A port that cannot be opened: the message names the port, its device and the reason as the
// driver gave them, at each failed connect; a connect that succeeds leaves nothing for the next.
TEST(Instrument, AFailedConnectIsReportedWithThePortItsDeviceAndTheReason)
{
    auto driver = connectedDriver();
    CInstrument instrument(unknownOf(driver), nullptr);
    const QString words = QStringLiteral("COM3 (/dev/pts/9): No such file or directory");
    driver->connectResult = INSTR_E_PORT_OPEN;
    driver->connectFailureWords = words;
    // The second attempt shows that the port's words are there again after the first report.
    for (int attempt = 0; attempt < 2; ++attempt) {
        SCOPED_TRACE(attempt);
        TevUtil::ScopedRecordingMessages messages;
        const HRESULT hr = instrument.ConnectAndInitialize(nullptr);
        ASSERT_EQ(hr, INSTR_E_PORT_OPEN);
        EXPECT_EQ(instrument.ReportError(hr), IDOK);
        ASSERT_EQ(messages.messages().size(), 1);
        // The driver's words follow the usual text after a blank line.
        EXPECT_EQ(messages.messages()[0].text,
                  QStringLiteral("Failure Opening Communications Port!\n\n") + words);
    }
    driver->connectResult = S_OK;
    ASSERT_EQ(instrument.Connect(), S_OK);
    TevUtil::ScopedRecordingMessages messages;
    // The same result code now gives the plain text alone, because the connect that succeeded in
    // between has cleared the words of the failed one.
    instrument.ReportError(INSTR_E_PORT_OPEN);
    ASSERT_EQ(messages.messages().size(), 1);
    EXPECT_EQ(messages.messages()[0].text, QStringLiteral("Failure Opening Communications Port!"));
}

TEST(Instrument, NameAndStatusShowTheirOwnFailuresOnce)
{
    auto driver = connectedDriver();
    CInstrument instrument(unknownOf(driver), nullptr);
    ASSERT_EQ(instrument.Connect(), S_OK);
    TevUtil::ScopedRecordingMessages messages;
    long status = 0;
    driver->scriptResult(QStringLiteral("GetInstrumentStatus"), INSTR_E_TIMEOUT);
    // This call and GetName show their failure themselves. A caller that passed the result on to
    // ReportError would show the box twice.
    EXPECT_EQ(instrument.GetInstrumentStatus(&status), INSTR_E_TIMEOUT);
    EXPECT_FALSE(instrument.IsConnected());
    char name[32];
    driver->scriptResult(QStringLiteral("GetName"), INSTR_E_BUSY);
    EXPECT_EQ(instrument.GetName(name, sizeof name), INSTR_E_BUSY);
    // One message for each failed call, and none for the disconnection that the time-out caused.
    ASSERT_EQ(messages.messages().size(), 2);
    EXPECT_EQ(messages.messages()[0].text, QStringLiteral("Communications timeout has occurred."));
    EXPECT_EQ(messages.messages()[1].text, QStringLiteral("The instrument is currently busy."));
}

// A worker never waits for a box: it is queued to the user-interface thread.
TEST(Instrument, ABoxAskedForOnAWorkerIsShownOnTheUserInterfaceThread)
{
    auto driver = connectedDriver();
    CInstrument instrument(unknownOf(driver), nullptr);
    TevUtil::ScopedRecordingMessages messages;
    int answer = 0;
    // The worker gets IDOK at once, before anyone has seen the box, so on a worker the answer says
    // nothing about what the user chose.
    std::thread worker([&] { answer = instrument.ReportError(INSTR_E_BUSY); });
    worker.join();
    EXPECT_EQ(answer, IDOK);
    EXPECT_TRUE(messages.messages().isEmpty());
    // The queued box is shown only when this thread handles its events. The recorder must still be
    // in place then.
    QCoreApplication::processEvents();
    ASSERT_EQ(messages.messages().size(), 1);
    EXPECT_EQ(messages.messages()[0].text, QStringLiteral("The instrument is currently busy."));
}

TEST(Instrument, PromptsNameTheCellChangerThatIsAttached)
{
    struct Case {
        long cells;
        HRESULT countResult;
        UINT id;
    };
    // 8 and 16 cells ask for the micro cell, 6 and 12 for an empty changer. In the last row the
    // count cannot be read, so the prompt for an empty changer is used although the driver has 8
    // cells.
    const Case cases[] = {{6, S_OK, IDS_INSTR_EMPTY_CELL_CHANGER}, {12, S_OK, IDS_INSTR_EMPTY_CELL_CHANGER},
                          {8, S_OK, IDS_INSTR_PREPARE_MICRO_CELL}, {16, S_OK, IDS_INSTR_PREPARE_MICRO_CELL},
                          {8, E_FAIL, IDS_INSTR_EMPTY_CELL_CHANGER}};
    for (const Case& c : cases) {
        auto driver = connectedDriver();
        driver->cellChangerAttached = true;
        driver->cellCount = c.cells;
        if (FAILED(c.countResult))
            driver->scriptResult(QStringLiteral("GetCellCount"), c.countResult);
        CInstrument instrument(unknownOf(driver), nullptr, CInstrument::Texts::Spectrum);
        TevUtil::ScopedRecordingMessages messages;
        // Cancel is queued as the answer to show that the user's choice is handed back unchanged.
        messages.queueAnswer(IDCANCEL);
        EXPECT_EQ(instrument.PromptCellChangerInitialization(), IDCANCEL);
        ASSERT_EQ(messages.ids(), QList<UINT>{c.id}) << c.cells;
        EXPECT_EQ(messages.messages()[0].style, MB_OKCANCEL | MB_ICONINFORMATION);
    }
}

TEST(Instrument, SamplingIntervalForARangeWidth)
{
    const QStringList five{QStringLiteral("0.1"), QStringLiteral("0.2"), QStringLiteral("0.5"), QStringLiteral("1.0"),
                           QStringLiteral("2.0")};
    struct Case {
        QStringList list;
        double width;
        BOOL result;
        int index;
        double value;
    };
    // The first entry that is not below the target is taken. Width 899 meets 0.5 exactly and gives
    // index 2; at 900 the target passes 0.5, so the next entry, 1.0 at index 3, is used.
    const Case cases[] = {
        {five, 899, TRUE, 2, 0.5},   // target 0.5 exactly
        {five, 900, TRUE, 3, 1.0},   // just above 0.5
        {five, 3999, TRUE, 4, 2.0},  // above every compared entry: the last
        {five, 0, TRUE, 0, 0.1},     // below every entry: the first
        {{QStringLiteral("0.5")}, 3999, TRUE, 0, 0.5},
        {{}, 899, FALSE, -1, -9.0},  // nothing to pick
    };
    for (const Case& c : cases) {
        auto driver = connectedDriver();
        driver->samplingIntervals = c.list;
        CInstrument instrument(unknownOf(driver), nullptr);
        // Values that no row can produce by picking an entry. With an empty list the index becomes
        // -1, but the value keeps its -9.
        double value = -9.0;
        int index = 99;
        EXPECT_EQ(instrument.GetSamplingIntervalValue(&value, &index, c.width), c.result) << c.width;
        EXPECT_EQ(index, c.index) << c.width;
        EXPECT_DOUBLE_EQ(value, c.value) << c.width;
    }
    auto driver = connectedDriver();
    driver->scriptResult(QStringLiteral("GetSamplingIntervalList"), INSTR_E_TIMEOUT);
    CInstrument instrument(unknownOf(driver), nullptr);
    double value = 0;
    int index = 0;
    EXPECT_FALSE(instrument.GetSamplingIntervalValue(&value, &index, 100));
    // A list that cannot be read ends like an empty one, with FALSE and index -1.
    EXPECT_EQ(index, -1);
}

TEST(Instrument, SlitWidthTextIsTheListEntryAtTheDriversIndex)
{
    struct Case {
        int index;
        QString failingCall;
        HRESULT result;
        QString text;
    };
    // The driver gives an index and the text comes from its list: 0 is "1.0" and 1 is "2.0". An
    // index outside the list still returns S_OK with an empty text, so a caller has to look at the
    // text as well as the result.
    const Case cases[] = {
        {1, {}, S_OK, QStringLiteral("2.0")},
        {0, {}, S_OK, QStringLiteral("1.0")},
        {2, {}, S_OK, {}},  // past the list's end
        {-1, {}, S_OK, {}}, // before its start
        {0, QStringLiteral("GetSlitWidthList"), E_FAIL, {}},
        {0, QStringLiteral("GetSlitWidth"), E_FAIL, {}},
    };
    for (const Case& c : cases) {
        auto driver = connectedDriver();
        driver->slitWidth = c.index;
        if (!c.failingCall.isEmpty())
            driver->scriptResult(c.failingCall, c.result);
        CInstrument instrument(unknownOf(driver), nullptr);
        // The old text must be gone in every case, failures included, so that it is not shown as
        // the current slit width.
        QString text = QStringLiteral("stale");
        EXPECT_EQ(instrument.GetSlitWidthText(text), c.result) << c.index << c.failingCall.toStdString();
        EXPECT_EQ(text, c.text) << c.index << c.failingCall.toStdString();
    }
}

// Reads back what a save has put into the memory file: opens the storage in it, reads the stream
// "Instrument Settings" and leaves out the first four bytes. An empty result means that the
// storage or the stream could not be opened. At most 256 bytes are read, which also limits the
// settings a test can compare.
QByteArray settingsStream(ILockBytes* bytes)
{
    ComPtr<IStorage> storage;
    if (FAILED(StgOpenStorageOnILockBytes(bytes, nullptr, STGM_READ | STGM_SHARE_EXCLUSIVE, nullptr, 0, storage.put())))
        return {};
    ComPtr<IStream> stream;
    if (FAILED(storage->OpenStream(olestr(QStringLiteral("Instrument Settings")), nullptr,
                                   STGM_READ | STGM_SHARE_EXCLUSIVE, 0, stream.put())))
        return {};
    QByteArray bytesRead(256, '\0');
    ULONG n = 0;
    stream->Read(bytesRead.data(), ULONG(bytesRead.size()), &n);
    // The array is first cut to what was read and then loses its first four bytes. For "first", 9
    // bytes are read and 5 remain.
    return bytesRead.left(qsizetype(n)).mid(4);
}

TEST(Instrument, SettingsRoundTripThroughOneMemoryFile)
{
    auto driver = connectedDriver();
    CInstrument instrument(unknownOf(driver), nullptr);
    driver->settings = QByteArrayLiteral("first");
    // A null pointer makes SaveSettings create the memory file; a pointer that is already set, as
    // in the second save, is used again.
    ILockBytes* bytes = nullptr;
    ASSERT_EQ(instrument.SaveSettings(&bytes), S_OK);
    ASSERT_NE(bytes, nullptr);
    EXPECT_EQ(settingsStream(bytes), QByteArrayLiteral("first"));

    driver->settings = QByteArrayLiteral("second, longer");
    ILockBytes* same = bytes;
    ASSERT_EQ(instrument.SaveSettings(&bytes), S_OK);
    EXPECT_EQ(bytes, same); // the same memory file, rewritten
    // Emptied so that the settings found after the load can only have come from the memory file.
    driver->settings.clear();
    ASSERT_EQ(instrument.LoadSettings(bytes), S_OK);
    EXPECT_EQ(driver->settings, QByteArrayLiteral("second, longer"));
    // The caller owns the memory file and releases it once it is done with it.
    bytes->Release();

    EXPECT_EQ(instrument.LoadSettings(nullptr), E_UNEXPECTED);
    // Without a driver the save fails before it creates anything, so the pointer stays null.
    CInstrument none(nullptr, nullptr);
    ILockBytes* untouched = nullptr;
    EXPECT_EQ(none.SaveSettings(&untouched), E_UNEXPECTED);
    EXPECT_EQ(untouched, nullptr);
    // A driver whose Save fails leaves its failure as the result.
    driver->scriptResult(QStringLiteral("Save"), STG_E_MEDIUMFULL);
    ILockBytes* failed = nullptr;
    EXPECT_EQ(instrument.SaveSettings(&failed), STG_E_MEDIUMFULL);
    // The failed save may have left a memory file behind, which then belongs to the caller.
    if (failed)
        failed->Release();
}

TEST(Instrument, UserInfoIsCopiedInAndOut)
{
    CInstrumentUserInfo info;
    info.m_strName = QStringLiteral("UV-1");
    info.m_strInfo = QStringLiteral("RX-230 Series");
    info.m_arrItemNames = {QStringLiteral("Cell changer")};
    info.m_arrItemValues = {QStringLiteral("A123")};
    // The wrapper takes a copy, so the name changed on the next line does not reach it. User
    // information needs no driver.
    CInstrument instrument(nullptr, &info);
    info.m_strName = QStringLiteral("changed");
    CInstrumentUserInfo out;
    instrument.GetUserInfo(&out);
    EXPECT_EQ(out.m_strName, QStringLiteral("UV-1"));
    EXPECT_EQ(out.m_arrItemValues, QStringList{QStringLiteral("A123")});

    // A document takes the texts from the instrument bar; without one they stay empty.
    EXPECT_TRUE(CInstrumentUserInfo::fromInstrumentBar(QStringLiteral("UV-1")).m_strInfo.isEmpty());
    auto container = Testing::FakeContainer::create();
    container->instrumentBar = Testing::FakeInstrumentBar::create();
    auto bar = static_cast<Testing::FakeInstrumentBar*>(container->instrumentBar.get());
    // Names and values belong together by position: "Sipper" goes with "S-1" and "Cell changer"
    // with "C-2".
    bar->addInstrument(QStringLiteral("UV-1"), nullptr, QStringLiteral("RX-230 Series"),
                       {QStringLiteral("Sipper"), QStringLiteral("Cell changer")},
                       {QStringLiteral("S-1"), QStringLiteral("C-2")});
    Testing::ScopedContainerServices services(container);
    const CInstrumentUserInfo fromBar = CInstrumentUserInfo::fromInstrumentBar(QStringLiteral("UV-1"));
    EXPECT_EQ(fromBar.m_strName, QStringLiteral("UV-1"));
    EXPECT_EQ(fromBar.m_strInfo, QStringLiteral("RX-230 Series"));
    EXPECT_EQ(fromBar.m_arrItemNames, (QStringList{QStringLiteral("Sipper"), QStringLiteral("Cell changer")}));
    EXPECT_EQ(fromBar.m_arrItemValues, (QStringList{QStringLiteral("S-1"), QStringLiteral("C-2")}));
}

// Two wrappers on one driver, used from two threads, never meet inside the driver.
TEST(Instrument, CallsIntoOneDriverAreSerialisedAcrossWrappers)
{
    auto driver = connectedDriver();
    // Each call lingers inside, so that an unserialised call from the other thread would meet it.
    driver->whileInside = [](const QString&) {
        for (int i = 0; i < 100; ++i)
            std::this_thread::yield();
    };
    CInstrument first(unknownOf(driver), nullptr);
    // This wrapper is never connected itself, yet its calls reach the driver, as the count of 80
    // further down shows.
    CInstrument second(unknownOf(driver), nullptr);
    ASSERT_EQ(first.Connect(), S_OK);
    auto work = [](CInstrument& instrument) {
        double a = 0, b = 0;
        for (int i = 0; i < 40; ++i) {
            instrument.GetCurrentData(&a, &b);
            instrument.GetScanRange(&a, &b);
        }
    };
    std::thread other([&] { work(second); });
    work(first);
    other.join();
    EXPECT_EQ(driver->overlappingCalls(), 0);
    // Two wrappers with 40 rounds each make 80. This shows that the calls really took place,
    // without which an overlap of 0 would prove nothing.
    EXPECT_EQ(driver->calls().count(QStringLiteral("GetCurrentData")), 80);
    // The lock belongs to the driver and not to the wrapper. Another driver has its own, so work
    // on one instrument does not hold up another.
    EXPECT_EQ(CInstrument::driverLock(unknownOf(driver)), CInstrument::driverLock(unknownOf(driver)));
    auto otherDriver = connectedDriver();
    EXPECT_NE(CInstrument::driverLock(unknownOf(driver)), CInstrument::driverLock(unknownOf(otherDriver)));
}

// ---- The rx23x driver on the simulated instrument ---------------------------------------------

class InstrumentOnSimulator : public Testing::TempEnvTest {
protected:
    static constexpr int Port = 4;
    static constexpr const char* InstrumentKey = "Software\\Tessarin\\Instruments\\UV-1";

    void SetUp() override
    {
        TempEnvTest::SetUp();
        // Written before the driver is made at the end of the set-up, so that the value is in
        // place from the driver's first use.
        ASSERT_TRUE(Platform::Profile::writeString(QStringLiteral("Parameters"), QStringLiteral("Timeout"),
                                                   QStringLiteral("1000"), QStringLiteral("cmdlink32.ini")));
        Testing::InstrumentSim::SimOptions options;
        options.delayScale = 0;
        sim = std::make_unique<Testing::InstrumentSim::SerialInstrument>(options);
        ASSERT_TRUE(sim->start());
        // The port has to lead to the running simulator before a driver is made for it.
        ASSERT_TRUE(sim->mapComPort(Port));
        // The helper takes part in the checks itself. Without this wrapper a fatal failure inside
        // it would end only the helper, and the set-up would go on without a usable driver.
        ASSERT_NO_FATAL_FAILURE(Testing::InstrumentSim::makeRx23xDriver(driver, Port, InstrumentKey));
    }
    void TearDown() override
    {
        // The driver is let go while the simulator at the other end of its port still exists.
        driver.reset();
        sim.reset();
        TempEnvTest::TearDown();
    }

    std::unique_ptr<Testing::InstrumentSim::SerialInstrument> sim;
    ComPtr<ISpectroInstrument> driver;
};

TEST_F(InstrumentOnSimulator, ConnectsMovesAndReadsThroughTheWrapper)
{
    CInstrument instrument(driver.get(), nullptr);
    ASSERT_TRUE(instrument.HasDriver());
    ASSERT_EQ(instrument.Connect(), S_OK);
    EXPECT_TRUE(instrument.IsConnected());
    double minimum = 0, maximum = 0;
    ASSERT_EQ(instrument.GetWavelengthRange(&minimum, &maximum), S_OK);
    EXPECT_DOUBLE_EQ(minimum, 190.0);
    EXPECT_DOUBLE_EQ(maximum, 1100.0);
    ASSERT_EQ(instrument.GoToWavelength(450), S_OK);
    double wl = 0, value = -1;
    ASSERT_EQ(instrument.GetCurrentData(&wl, &value), S_OK);
    EXPECT_DOUBLE_EQ(wl, 450.0);
    EXPECT_TRUE(instrument.CheckCommunication());
    // 1200 lies above the maximum of 1100 read earlier, so the move is refused.
    EXPECT_EQ(instrument.GoToWavelength(1200), E_INVALIDARG);
    EXPECT_EQ(instrument.Disconnect(), S_OK);
    // After a Disconnect the check fails, unlike after a time-out, where a good check restores the
    // connection.
    EXPECT_FALSE(instrument.CheckCommunication());
}

} // namespace
