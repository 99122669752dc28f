// The spectrum window measuring: its activation takes the instrument, F9 and F10 reach the
// document through the frame's commands, the scan's end message comes back through the frame, and
// the instrument bar may not change the instrument while the active spectrum window measures.
#include "Spectro/Spectrum/Window/tests/WindowFixture.h"

#include "Container/Interfaces/CmdUI.h"
#include "Container/Interfaces/ITEVInstrumentBar.h"
#include "Spectro/ModuleFramework/Spectrum.h"
#include "Spectro/Spectrum/Method/MeasurePage.h"
#include "Spectro/Spectrum/Method/MethodPropSheet.h"
#include "Spectro/Spectrum/Window/InstrumentToolBar.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QTest>

#include <cmath>

namespace FrameScanTesting {

using namespace WindowTesting;
using Spectrum::CSpectrumChildFrame;
using Spectrum::CSpectrumDoc;

// Bounds each waitFor call, in milliseconds. A wait returns as soon as its condition holds, so the
// full 20 seconds are spent only by a wait that is about to fail.
constexpr int kDeadlineMs = 20000;

class FrameScanTest : public WindowTest {
protected:
    // The bar goes into the container and the driver is listed in it before a test opens its
    // window, because the activation of that window takes the instrument from what is there.
    void SetUp() override
    {
        WindowTest::SetUp();
        bar = Testing::FakeInstrumentBar::create();
        container->instrumentBar = ComPtr<ITEVInstrumentBar>(bar.get());
        driver->InitFromRegistry(Platform::Registry::Key::localMachine(), "Instrument");
        bar->addInstrument(QStringLiteral("RX-230"),
                           ComPtr<IUnknown>(static_cast<ISpectroInstrument*>(driver.get())));
    }
    // Runs the event loop in short turns until done() holds or the deadline passes. The condition
    // is evaluated once more at the end, so one that comes true in the last turn still counts. As
    // done is called many times, it should only look at state and not change it.
    template <class Done> bool waitFor(Done done)
    {
        QDeadlineTimer deadline(kDeadlineMs);
        while (!done() && !deadline.hasExpired())
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 20);
        return done();
    }
    ComPtr<Testing::FakeInstrumentBar> bar;
    ComPtr<Testing::FakeDriver> driver = Testing::FakeDriver::create();
};

TEST_F(FrameScanTest, TheActiveWindowScansByItsCommandsAndShowsTheCurveAsItComes)
{
    TestDoc* doc = openWindow();
    CSpectrumChildFrame* frame = frameOf(doc);
    ASSERT_NE(frame, nullptr);
    main->show();
    frame->ActivateFrame(TevUI::SW_SHOWMAXIMIZED);
    // The instrument may arrive through the event loop after ActivateFrame has returned, so it is
    // waited for. The check is an ASSERT because every later step works through the instrument.
    ASSERT_TRUE(waitFor([&] { return doc->GetInstrument() != nullptr; }))
        << "the activation takes the instrument";
    doc->m_bGLPCompliant = FALSE;
    // State 0 is the start button offering to connect; once the connect command has run it becomes
    // 1, which offers the scan itself.
    EXPECT_EQ(frame->instrumentToolBar()->GetStartState(), 0);

    ASSERT_TRUE(frame->OnCommand(21087)); // connect
    EXPECT_TRUE(doc->IsInstrumentConnected());
    EXPECT_EQ(frame->instrumentToolBar()->GetStartState(), 1);

    Spectrum::CMeasurePPG* page = doc->GetMethodSheet()->GetMeasurePage();
    // The scan runs downward. With the automatic interval off, a step of 1.0 from 800 to 200 gives
    // 600 / 1.0 + 1 = 601 points.
    page->m_dStartWL = 800.0;
    page->m_dEndWL = 200.0;
    page->m_nSamplingInterval = 3;
    page->m_dSamplingInterval = 1.0;
    page->m_bAutoSamplingInterval = FALSE;
    // The instrument delivers 300 of the 601 points and then goes on measuring.
    for (int i = 0; i < 300; ++i) {
        // x falls from 800 to 501, so the delivered part ends inside the range. The curve is two
        // bell shapes over a base of 0.4: at x = 720 the second one is at its top and the value is
        // about 0.4 + 0.001 + 0.5 = 0.901.
        const double x = 800.0 - i;
        driver->points.push_back({x, 0.4 + 0.3 * std::exp(-(x - 650.0) * (x - 650.0) / 800.0) +
                                         0.5 * std::exp(-(x - 720.0) * (x - 720.0) / 300.0)});
    }
    // With -1 the fake's run has no end of its own, so the stop command further down has to end
    // it. It is set before the start, as the run is to be open from its beginning.
    driver->runLength = -1;
    ASSERT_TRUE(frame->OnCommand(21046)); // start
    EXPECT_EQ(doc->GetAcquisitionState(), CSpectrumDoc::AcqScan);
    EXPECT_EQ(frame->instrumentToolBar()->GetStopState(), 1);
    CCmdUI start(21046);
    // The return value tells that the frame answers for the command; the answer itself is in
    // start.enabled(). Without the ASSERT, an unanswered query could be taken for a result.
    ASSERT_TRUE(frame->OnUpdateCommand(21046, &start));
    EXPECT_FALSE(start.enabled()) << "no second start while the instrument is busy";

    // The live curve grows in the overlay graph while the scan runs.
    ASSERT_TRUE(waitFor([&] {
        // The arrays are declared inside the condition, so each poll starts from empty ones. The
        // count can be compared with exactly 300 because the fake has no further points to give.
        std::vector<double> x, y;
        long count = 0;
        return doc->GetDocumentPanes().GetOverlayGraph()->GetDataArrays(QStringLiteral("RawData"), &x, &y,
                                                                        &count) &&
               count == 300;
    }));
    // Gives pending repaints a turn before the window may be grabbed.
    QCoreApplication::processEvents();
    if (const QByteArray dir = qgetenv("ORVEXA_SHOT_DIR"); !dir.isEmpty())
        main->grab().save(
            QDir(QString::fromLocal8Bit(dir)).filePath(QStringLiteral("spectrum-window-scanning.png")));

    // F10 stops; the 300 points are stored as the user names them.
    doc->GetComputedDataSets().SetNamingDialog([](Spectrum::CComputedDataSets::DataSetNaming& naming) {
        // The naming is answered in code, so no dialog blocks the test. It has to be in place
        // before the stop, since the stored data set takes its file and storage from it.
        naming.file = QStringLiteral("/data/window.spc");
        naming.storage = QStringLiteral("Storage 1");
        return TRUE;
    });
    ASSERT_TRUE(frame->OnCommand(21047));
    // The end of the scan comes back as a message, so the file need not be in memory when the stop
    // command returns. The idle state, the cookie and the stop button are checked only after this
    // wait.
    ASSERT_TRUE(waitFor([&] { return doc->m_memoryManager.HasFiles(); }));
    EXPECT_EQ(doc->GetAcquisitionState(), CSpectrumDoc::AcqIdle);
    EXPECT_EQ(doc->GetLockCookie(), 0u);
    EXPECT_EQ(frame->instrumentToolBar()->GetStopState(), 0);
    EXPECT_EQ(
        doc->m_memoryManager.GetDataSetCount(QStringLiteral("/data/window.spc"), QStringLiteral("Storage 1")),
        1);
    if (const QByteArray dir = qgetenv("ORVEXA_SHOT_DIR"); !dir.isEmpty()) {
        QCoreApplication::processEvents();
        main->grab().save(
            QDir(QString::fromLocal8Bit(dir)).filePath(QStringLiteral("spectrum-window-stored.png")));
    }
}

TEST_F(FrameScanTest, F9ConnectsAndScansAndF10StopsByKeys)
{
    TestDoc* doc = openWindow();
    CSpectrumChildFrame* frame = frameOf(doc);
    ASSERT_NE(frame, nullptr);
    main->show();
    frame->ActivateFrame(TevUI::SW_SHOWMAXIMIZED);
    QApplication::setActiveWindow(main.get()); // the keys go to the active window's shortcuts
    // Both conditions are needed before the first key: without the instrument there is nothing to
    // connect, and until the main window is active its shortcuts do not get the key.
    ASSERT_TRUE(waitFor(
        [&] { return doc->GetInstrument() != nullptr && QApplication::activeWindow() == main.get(); }));
    doc->m_bGLPCompliant = FALSE;
    QTest::keyClick(main.get(), Qt::Key_F9);
    ASSERT_TRUE(waitFor([&] { return doc->IsInstrumentConnected() != FALSE; }));
    // The first F9 has only connected; it takes the second one to raise the count of starts to 1.
    EXPECT_EQ(driver->starts, 0);

    Spectrum::CMeasurePPG* page = doc->GetMethodSheet()->GetMeasurePage();
    page->m_dStartWL = 800.0;
    page->m_dEndWL = 790.0;
    page->m_nSamplingInterval = 3;
    page->m_dSamplingInterval = 1.0;
    page->m_bAutoSamplingInterval = FALSE;
    // Two points of the eleven between 800 and 790, with an open run, so F10 meets a scan that is
    // still incomplete.
    driver->points = {{800.0, 0.1}, {799.0, 0.2}};
    driver->runLength = -1;
    // FALSE stands for a user who declines to name the data. The scan must still end with its
    // message and bring the lock cookie back to 0.
    doc->GetComputedDataSets().SetNamingDialog(
        [](Spectrum::CComputedDataSets::DataSetNaming&) { return FALSE; });
    QTest::keyClick(main.get(), Qt::Key_F9);
    ASSERT_TRUE(waitFor([&] { return driver->starts == 1; }));
    EXPECT_EQ(doc->GetAcquisitionState(), CSpectrumDoc::AcqScan);
    QTest::keyClick(main.get(), Qt::Key_F10);
    ASSERT_TRUE(
        waitFor([&] { return driver->stops == 1 && doc->GetAcquisitionState() == CSpectrumDoc::AcqIdle; }));
    ASSERT_TRUE(waitFor([&] { return messages.ids().contains(21457); })) << "the stopped two-point scan ends";
    EXPECT_EQ(doc->GetLockCookie(), 0u);
}

TEST_F(FrameScanTest, TheInstrumentBarMayNotChangeTheInstrumentWhileTheActiveSpectrumWindowMeasures)
{
    TestDoc* doc = openWindow();
    CSpectrumChildFrame* frame = frameOf(doc);
    ASSERT_NE(frame, nullptr);
    main->show();
    frame->ActivateFrame(TevUI::SW_SHOWMAXIMIZED);
    ASSERT_TRUE(waitFor([&] { return main->MDIGetActive() == frame; }));
    struct Case {
        int state;
        bool frameActive;
        HRESULT answer;
    };
    // The second and the last row have the same state and differ only in whether the frame is
    // active, yet the answers differ: a measuring window that is not active does not hold the
    // instrument.
    const Case cases[] = {{CSpectrumDoc::AcqIdle, true, S_OK},
                          {CSpectrumDoc::AcqBaseline, true, S_FALSE},
                          {CSpectrumDoc::AcqScan, true, S_FALSE},
                          {CSpectrumDoc::AcqBaseline, false, S_OK}};
    for (const Case& c : cases) {
        // The hiding is not undone, so rows with an inactive frame have to come after the rows
        // that need it active.
        if (!c.frameActive) {
            frame->ActivateFrame(TevUI::SW_HIDE);
            ASSERT_TRUE(waitFor([&] { return main->MDIGetActive() != frame; }));
        }
        // The state is set by hand and no scan runs; the refusal depends on the document's state
        // and not on what the driver is doing.
        doc->SetAcquisitionState(c.state);
        // Each result other than S_OK is folded into S_FALSE, so a refusal counts whatever code
        // the bar returns for it.
        EXPECT_EQ(bar->SelectInstrument("RX-230") == S_OK ? S_OK : S_FALSE, c.answer)
            << c.state << c.frameActive;
        // Back to idle, so that neither the next row nor the closing of the window meets a
        // document that seems to be measuring.
        doc->SetAcquisitionState(CSpectrumDoc::AcqIdle);
    }
}

} // namespace FrameScanTesting
