// The kinetics document's instrument commands with the rx23x driver on the simulated instrument:
// connect, auto zero into the instrument history, go to wavelength and disconnect by their keys,
// an instrument that falls silent during a baseline, and single-cell and multi-cell courses on the
// kinetics simulator.
#include "Spectro/Kinetics/Window/tests/KineticsWindowFixture.h"

#include "Common/TevUI/IntlEdit.h"
#include "Container/Interfaces/IInstrumentHistory.h"
#include "Platform/Com/Activation.h"
#include "Platform/Profile/Profile.h"
#include "Platform/Storage/Storage.h"
#include "Spectro/Kinetics/Document/KineTmcViews.h"
#include "Spectro/Kinetics/Files/Data/TmcElementData.h"
#include "Spectro/Kinetics/Files/Dialogs/BrowseFileName.h"
#include "Spectro/Kinetics/Files/Dialogs/DataSaveWiz.h"
#include "Spectro/Kinetics/Files/Dialogs/SaveWizardStrings.h"
#include "Spectro/Kinetics/Files/Graphs/TmcCustomGraph.h"
#include "Spectro/Kinetics/Measurement/BaseMeasurement.h"
#include "Spectro/Kinetics/Measurement/KineInstrumentSide.h"
#include "Spectro/Kinetics/Measurement/KineticsRuns.h"
#include "Spectro/Kinetics/Measurement/MeasureStrings.h"
#include "Spectro/Kinetics/Measurement/MultiCellScan.h"
#include "Spectro/Kinetics/Measurement/TimeCrsScan.h"
#include "Spectro/Kinetics/Method/KineMeasurePage.h"
#include "Spectro/Kinetics/Method/MethodPropSheet.h"
#include "Spectro/ModuleFramework/GotoWLDialog.h"
#include "Spectro/ModuleFramework/InstrumentHistory.h"
#include "Spectro/ModuleFramework/ManageState.h"
#include "Testing/ContainerFakes/RecordingInstrumentHistory.h"
#include "Testing/ContainerFakes/RecordingPhotometerStatus.h"
#include "Testing/InstrumentSim/SerialInstrument.h"
#include "Testing/InstrumentSim/SimulatedRx23x.h"
#include "Testing/MethodTextFake/FakeMethodText.h"

#include <QDir>
#include <QElapsedTimer>
#include <QTest>
#include <QtEndian>

#include <algorithm>
#include <atomic>
#include <mutex>

namespace KineticsWindowTesting {
namespace {

using Testing::InstrumentSim::Fault;
using Testing::InstrumentSim::SerialInstrument;

using SimHistory = Testing::RecordingInstrumentHistory;

class KineOnSimulatorTest : public KineticsWindowTest {
protected:
    static constexpr int Port = 6;
    static constexpr int TimeoutMs = 1000;
    static constexpr const char* InstrumentKey = "Software\\Tessarin\\Instruments\\RX-230";

    void SetUp() override
    {
        KineticsWindowTest::SetUp();
        ASSERT_TRUE(Platform::Profile::writeString(QStringLiteral("Parameters"), QStringLiteral("Timeout"),
                                                   QString::number(TimeoutMs),
                                                   QStringLiteral("cmdlink32.ini")));
        Testing::InstrumentSim::SimOptions options;
        options.delayScale = 0;
        sim = std::make_unique<SerialInstrument>(options);
        ASSERT_TRUE(sim->start());
        ASSERT_TRUE(sim->mapComPort(Port));
        // The link's time-outs run out only while the instrument is silent, never because the
        // simulator got no processor.
        sim->paceTickClock(true);
        ASSERT_NO_FATAL_FAILURE(Testing::InstrumentSim::makeRx23xDriver(driver, Port, InstrumentKey));
        bar->addInstrument(QStringLiteral("RX-230"), ComPtr<IUnknown>(driver.get()),
                           QStringLiteral("RX-230 series"));
        container->instrumentBar = bar;
        container->addExtension(Spectrum::CLSID_PhotometerStatusExtension,
                                ComPtr<IUnknown>(static_cast<IPhotometerStatus*>(status.get())));
        container->addExtension(Spectrum::CLSID_InstrumentHistoryExtension, ComPtr<IUnknown>(history.get()));

        doc = openWindow();
        frame = frameOf(doc);
        ASSERT_TRUE(frame);
        frame->InitialUpdateFrame();
        doc->GetInstrumentSide().RefreshInstrument();
        ASSERT_TRUE(doc->GetInstrument());
        main->show();
        QApplication::setActiveWindow(main.get());
        ASSERT_TRUE(QTest::qWaitForWindowActive(main.get()));
    }
    void TearDown() override
    {
        if (doc)
            doc->GetInstrumentSide().SetDialogRunner({});
        KineticsWindowTest::TearDown(); // the document lets its wrapper go first
        driver.reset();
        sim.reset();
    }
    int runState() const
    {
        int run = 0, sub = 0, accessory = 0;
        frame->GetInstrumentState(run, sub, accessory);
        return run;
    }
    void press(Qt::Key key) { QTest::keyClick(main.get(), key); }
    void connect()
    {
        ASSERT_EQ(runState(), 0);
        ASSERT_EQ(frame->CommandOfKey(QKeyCombination(Qt::Key_F9)), UINT(23191));
        press(Qt::Key_F9);
        ASSERT_EQ(runState(), 1) << messages.ids().size();
    }
    // The driver's settings record: the six-cell changer (accessory 1) with three cells in use.
    void useSixCellChanger()
    {
        auto persist = driver.as<IPersistStream>();
        ASSERT_TRUE(persist);
        ComPtr<IStream> saved;
        ASSERT_EQ(CreateStreamOnHGlobal(nullptr, TRUE, saved.put()), S_OK);
        ASSERT_EQ(persist->Save(saved.get(), FALSE), S_OK);
        QByteArray bytes;
        ASSERT_EQ(GetHGlobalFromStream(saved.get(), &bytes), S_OK);
        ASSERT_GE(bytes.size(), 16 + 4 * 20);
        qToLittleEndian<qint32>(1, bytes.data() + 16 + 4 * 18);
        qToLittleEndian<qint32>(3, bytes.data() + 16 + 4 * 19);
        ComPtr<IStream> patched;
        ASSERT_EQ(CreateStreamOnHGlobal(&bytes, TRUE, patched.put()), S_OK);
        ASSERT_EQ(persist->Load(patched.get()), S_OK);
    }
    int simWavelength()
    {
        std::lock_guard lock(sim->modelLock());
        return sim->model().scanWavelength();
    }

    std::unique_ptr<SerialInstrument> sim;
    ComPtr<ISpectroInstrument> driver;
    ComPtr<Testing::FakeInstrumentBar> bar = Testing::FakeInstrumentBar::create();
    ComPtr<Testing::RecordingPhotometerStatus> status{new Testing::RecordingPhotometerStatus};
    ComPtr<SimHistory> history{new SimHistory};
    CKineticsDoc* doc = nullptr;
    CKineChildFrame* frame = nullptr;
};

TEST_F(KineOnSimulatorTest, ConnectAutoZeroGoToWavelengthAndDisconnectByTheirKeys)
{
    connect();
    press(Qt::Key_F6);
    EXPECT_TRUE(history->lines().contains(QStringLiteral("Auto Zero")));

    QString preset;
    doc->GetInstrumentSide().SetDialogRunner([&](QDialog& dialog) {
        auto& d = static_cast<Spectrum::CGotoWLDialog&>(dialog);
        d.InitDialog();
        preset = d.wavelengthEdit()->text();
        d.wavelengthEdit()->setText(QStringLiteral("500.25"));
        return d.UpdateData(TRUE) ? IDOK : IDCANCEL;
    });
    {
        std::lock_guard lock(sim->modelLock());
        sim->model().setScanWavelength(4321);
    }
    press(Qt::Key_F8);
    EXPECT_EQ(preset, QStringLiteral("432.1"));
    EXPECT_EQ(simWavelength(), 5003);

    press(Qt::Key_F10);
    int run = -1, sub = -1, accessory = -1;
    frame->GetInstrumentState(run, sub, accessory);
    EXPECT_EQ(std::make_tuple(run, sub, accessory), std::make_tuple(0, 0, 0));
    ASSERT_FALSE(status->textsSoFar().empty());
    EXPECT_EQ(status->textsSoFar().back(), QStringLiteral("OFF"));
    EXPECT_FALSE(doc->GetInstrument()->IsConnected());
}

TEST_F(KineOnSimulatorTest, AnInstrumentFallingSilentEndsTheBaselineAsFailedAndTheWindowCanStillClose)
{
    connect();
    doc->GetInstrumentSide().SetDialogRunner([](QDialog&) { return IDOK; });
    // The baseline takes the instrument's own time; the instrument falls silent once it runs.
    sim->setDelayScale(1.0);
    press(Qt::Key_F7);
    ASSERT_TRUE(doc->GetInstrumentSide().GetMeasurement()) << messages.ids().size();
    ASSERT_EQ(runState(), 3);
    Fault silence;
    silence.ignoreEnq = true;
    for (int i = 0; i < 200; ++i)
        sim->queueFault(silence);

    // The container asks to close meanwhile: the window refuses at once, it does not wait.
    BOOL canClose = TRUE;
    ASSERT_EQ(module->CanClose(&canClose), S_OK);
    EXPECT_FALSE(canClose);

    // Over within the driver's time-out and a second.
    ASSERT_TRUE(QTest::qWaitFor([&] { return doc->GetInstrumentSide().GetMeasurement() == nullptr; },
                                TimeoutMs + 1000));
    EXPECT_EQ(runState(), 0);
    EXPECT_EQ(status->textsSoFar().back(), QStringLiteral("OFF"))
        << history->lines().join(QLatin1Char('|')).toStdString() << " / " << messages.ids().size() << " "
        << (messages.ids().isEmpty() ? 0 : messages.ids().first()) << " "
        << (messages.messages().isEmpty() ? std::string() : messages.messages().first().text.toStdString());
    EXPECT_EQ(doc->GetInstrumentSide().GetLockCookie(), 0u);
}

// A single-cell course on the kinetics simulator: the instrument times it, every point reaches the
// overlay graph in order and the run's slope is the simulated cell's rate; an instrument falling
// silent mid-run ends it as failed within the driver's time-out and a second.
TEST_F(KineOnSimulatorTest, ASingleCellCourseFollowsTheCellsRateAndSilenceEndsItAsFailed)
{
    Testing::FakeMethodTextRegistration methodText;
    connect();
    double rate = 0;
    {
        std::lock_guard lock(sim->modelLock());
        sim->model().setKinetics();
        rate = sim->model().rate(1);
    }
    KineMeasureSettings& m = doc->GetInstrumentSide().GetMethodSheet()->GetMeasurePage()->m_settings;
    m.timing.timeUnit = 0;
    m.timing.totalTime = 10.0;
    m.timing.cycleTime = 0.1;
    m.timing.readings = 101;
    m.wavelength1 = 340.0;
    // The Save Wizard is answered with the file and storage typed on its last page.
    QString file = QDir(env().homeDir()).filePath(QStringLiteral("run.kin"));
    int wizards = 0;
    QString storage = QStringLiteral("S");
    doc->GetRuns().SetSaveWizardRunner([&](CDataSaveWiz& wizard) {
        ++wizards;
        wizard.show();
        while (wizard.GetActivePage() != wizard.lastPage())
            if (!wizard.PressButton(PSBTN_NEXT))
                return int(IDCANCEL);
        wizard.lastPage()->fileEdit()->setText(file);
        TevUtil::SetControlText(TevUtil::FindControl(wizard.lastPage(), IDC_SAVE_STORAGE), storage);
        wizard.PressButton(PSBTN_FINISH);
        return wizard.hasEnded() ? wizard.result() : int(IDCANCEL);
    });
    press(Qt::Key_F9);
    ASSERT_TRUE(doc->GetInstrumentSide().GetMeasurement()) << messages.ids().size();
    ASSERT_TRUE(QTest::qWaitFor([&] { return doc->GetInstrumentSide().GetMeasurement() == nullptr; }, 20000));
    EXPECT_TRUE(messages.ids().isEmpty());
    EXPECT_EQ(wizards, 1);
    const QString packed = file + QStringLiteral("?S|RawData");
    CKineDataBase* held = nullptr;
    ASSERT_TRUE(doc->GetTimeCourseManager()->FindDataSet(packed, &held));
    auto* set = dynamic_cast<CTmcElementData*>(held);
    ASSERT_NE(set, nullptr);
    ASSERT_EQ(set->m_nPoints, 101);
    const double* x = set->GetTimeArray(TimeUnitSeconds);
    const double* y = set->GetDataArray();
    double sx = 0, sy = 0, sxx = 0, sxy = 0;
    for (int i = 0; i < set->m_nPoints; ++i) {
        EXPECT_NEAR(x[i], 0.1 * double(i), 1e-9) << i;
        sx += x[i];
        sy += y[i];
        sxx += x[i] * x[i];
        sxy += x[i] * y[i];
    }
    const double n = double(set->m_nPoints);
    const double slope = (n * sxy - sx * sy) / (n * sxx - sx * sx);
    EXPECT_NEAR(slope, rate, 0.02 * rate);
    // Created; the method's activity region reaches past these ten seconds of readings, which the
    // second event says.
    ASSERT_EQ(set->GetHistoryCount(), 2);
    Spectrum::CHistoryEvent event;
    set->GetHistoryEvent(0, &event);
    EXPECT_EQ(event.m_strDescription, QStringLiteral("Created new data set:  S - RawData - %1.").arg(file));
    set->GetHistoryEvent(1, &event);
    EXPECT_TRUE(
        event.m_strDescription.startsWith(QStringLiteral("S - RawData - %1: activity region ").arg(file)))
        << event.m_strDescription.toStdString();
    EXPECT_FALSE(set->m_method.IsEmpty());
    EXPECT_EQ(doc->GetTmcActiveName(), packed);
    EXPECT_EQ(runState(), 1);
    EXPECT_EQ(doc->GetInstrumentSide().GetLockCookie(), 0u);

    // The instrument takes its own time now and falls silent after twenty points: the run ends as
    // failed, the instrument is named, and the readings it gave are stored (in a file of their own).
    wizards = 0;
    file = QDir(env().homeDir()).filePath(QStringLiteral("cut.kin"));
    storage = QStringLiteral("T");
    messages.clear();
    sim->setDelayScale(1.0);
    std::atomic<qint64> silentSince{0};
    QElapsedTimer clock;
    clock.start();
    sim->setGoneAfterPoints(20, [&] { silentSince = clock.elapsed(); });
    // The stored run's legend window holds the focus now: the command as the menu gives it.
    frame->OnCommand(23184);
    ASSERT_TRUE(doc->GetInstrumentSide().GetMeasurement()) << messages.ids().size();
    ASSERT_TRUE(QTest::qWaitFor([&] { return silentSince.load() != 0; }, 10000));
    ASSERT_TRUE(QTest::qWaitFor([&] { return doc->GetInstrumentSide().GetMeasurement() == nullptr; },
                                TimeoutMs + 1000 + 500));
    // Over within the driver's time-out and a second of the silence.
    EXPECT_LE(clock.elapsed() - silentSince.load(), TimeoutMs + 1000);
    EXPECT_EQ(wizards, 1);
    EXPECT_EQ(messages.ids(), QList<UINT>{IDS_RUN_INSTRUMENT_LOST});
    CKineDataBase* kept = nullptr;
    ASSERT_TRUE(doc->GetTimeCourseManager()->FindDataSet(file + QStringLiteral("?T|RawData"), &kept));
    EXPECT_GE(dynamic_cast<CTmcElementData*>(kept) ? dynamic_cast<CTmcElementData*>(kept)->m_nPoints : 0, 1);
    EXPECT_EQ(runState(), 0);
    ASSERT_FALSE(status->textsSoFar().empty());
    EXPECT_EQ(status->textsSoFar().back(), QStringLiteral("OFF"));
    EXPECT_EQ(doc->GetInstrumentSide().GetLockCookie(), 0u);
    doc->GetRuns().SetSaveWizardRunner({});
}

// Three cells of the six-cell changer on the kinetics simulator, the run timed by the worker:
// each cell's readings grow at its own rate (the readings' times jitter against the nominal
// schedule), and the changer stands at the first cell again afterwards, although the driver's
// home move steps that unit one cell back.
TEST_F(KineOnSimulatorTest, ThreeCellsOfTheSixCellChangerGrowAtTheirOwnRates)
{
    Testing::FakeMethodTextRegistration methodText;
    ASSERT_NO_FATAL_FAILURE(useSixCellChanger());
    double rates[3] = {};
    {
        std::lock_guard lock(sim->modelLock());
        sim->model().setMultiCellType(1);
        sim->model().setCellPosition(3);
        sim->model().setKinetics();
        for (int p = 1; p <= 3; ++p)
            rates[p - 1] = sim->model().rate(p);
    }
    connect();
    KineMeasureSettings& m = doc->GetInstrumentSide().GetMethodSheet()->GetMeasurePage()->m_settings;
    m.timing.timeUnit = 0;
    m.timing.readings = 11;
    // Cycles long enough that a loaded machine's hiccup stays inside the fifth of a cycle the run
    // tolerates.
    m.timing.cycleTime = 3.0;
    m.timing.totalTime = 30.0;
    m.timing.minCycleMs = 300;
    m.wavelength1 = 340.0;
    std::vector<std::vector<double>> xs(3), ys(3);
    std::vector<long> colours(3, -1), styles(3, -1);
    int stores = 0;
    doc->GetRuns().SetTimeCourseStore([&](CBaseTimeCrsScan& scan, int outcome) {
        ++stores;
        EXPECT_EQ(outcome, CBaseMeasurement::Complete);
        for (int cell = 0; cell < 3; ++cell) {
            long count = 0, kind = 0, width = 0, marker = 0, colour2 = 0;
            CTmcCustomGraph* overlay = doc->GetTmcViews().GetTmcOverlayGraph();
            overlay->GetDataArrays(scan.GetSeriesName(cell, 0), &xs[size_t(cell)], &ys[size_t(cell)], &count);
            overlay->GetDataAttributes(scan.GetSeriesName(cell, 0), &kind, &colours[size_t(cell)],
                                       &styles[size_t(cell)], &width, &marker, &colour2);
        }
    });
    // The run keeps its schedule on the tick clock: the real one here, not the line's paced one,
    // which runs faster while the line is quiet.
    sim->paceTickClock(false);
    frame->OnCommand(23184);
    ASSERT_NE(dynamic_cast<CMultiCellScan*>(doc->GetInstrumentSide().GetMeasurement()), nullptr)
        << messages.ids().size();
    // From the start the legend names each cell's curve in its own colour.
    Spectrum::CTEVLegend* legend = doc->GetTmcViews().GetLegend();
    ASSERT_TRUE(legend);
    std::vector<long> legendColours;
    for (int cell = 1; cell <= 3; ++cell) {
        long colour = -1, style = -1, width = 0, marker = 0, back = 0, flags = 0;
        EXPECT_TRUE(legend->GetItem(QStringLiteral("Cell%1::RawData").arg(cell), &colour, &style, &width,
                                    &marker, &back, &flags))
            << cell;
        EXPECT_EQ(style, 0) << cell;
        legendColours.push_back(colour);
    }
    ASSERT_TRUE(QTest::qWaitFor([&] { return doc->GetInstrumentSide().GetMeasurement() == nullptr; }, 90000));
    EXPECT_TRUE(messages.ids().isEmpty()) << (messages.ids().isEmpty() ? 0 : messages.ids().first());
    ASSERT_EQ(stores, 1);
    // The curves were solid, each in the colour the legend gave it, no two alike.
    EXPECT_EQ(colours, legendColours);
    EXPECT_EQ(styles, std::vector<long>(3, 0));
    EXPECT_NE(colours[0], colours[1]);
    EXPECT_NE(colours[1], colours[2]);
    EXPECT_NE(colours[0], colours[2]);
    for (int cell = 0; cell < 3; ++cell) {
        const std::vector<double>& x = xs[size_t(cell)];
        const std::vector<double>& y = ys[size_t(cell)];
        ASSERT_EQ(x.size(), 11u) << cell;
        double sx = 0, sy = 0, sxx = 0, sxy = 0;
        for (size_t i = 0; i < x.size(); ++i) {
            EXPECT_NEAR(x[i], 3.0 * double(i) + 0.3 * cell, 1e-9) << cell << i;
            sx += x[i];
            sy += y[i];
            sxx += x[i] * x[i];
            sxy += x[i] * y[i];
        }
        const double n = double(x.size());
        EXPECT_NEAR((n * sxy - sx * sy) / (n * sxx - sx * sx), rates[cell], 0.02 * rates[cell]) << cell;
    }
    std::lock_guard lock(sim->modelLock());
    EXPECT_EQ(sim->model().cellPosition(), 1);
}

// The home move of the serial drivers' six-cell carousel is one step back: the run's way to the
// first cell takes the shorter way round, and none from the first cell (it took a full turn
// there, and up to six moves from the third cell).
TEST_F(KineOnSimulatorTest, TheChangerGoesToItsFirstCellTheShortWay)
{
    ASSERT_NO_FATAL_FAILURE(useSixCellChanger());
    {
        std::lock_guard lock(sim->modelLock());
        sim->model().setMultiCellType(1);
    }
    connect();
    Spectrum::CInstrument* instrument = doc->GetInstrument();
    ASSERT_TRUE(instrument);
    struct Case {
        int from; // 1-based, as the unit counts
        int moves;
    };
    const Case cases[] = {{1, 0}, {2, 1}, {3, 2}, {4, 3}, {5, 2}, {6, 1}};
    for (const Case& c : cases) {
        {
            std::lock_guard lock(sim->modelLock());
            sim->model().setCellPosition(c.from);
        }
        sim->clearRecord();
        EXPECT_EQ(CBaseMeasurement::MoveHome(instrument), S_OK) << c.from;
        const std::vector<std::string> sent = sim->commands();
        const auto moves = std::count_if(sent.begin(), sent.end(), [](const std::string& command) {
            return command.rfind("Q", 0) == 0 && command.size() > 1;
        });
        EXPECT_EQ(moves, c.moves) << c.from;
        std::lock_guard lock(sim->modelLock());
        EXPECT_EQ(sim->model().cellPosition(), 1) << c.from;
    }
}

} // namespace
} // namespace KineticsWindowTesting
