// What the tests of the document's measuring road share: the document of the document tests with
// its graphs and method sheet, an instrument bar holding a fake driver, a recording photometer
// status bar, and a window that records the button modes and the repeat timer and hands the scan's
// end message to the document as the spectrum frame does.
#pragma once

#include "Container/Interfaces/CmdUI.h"
#include "Container/Interfaces/IInstrumentHistory.h"
#include "Container/Interfaces/IPhotometerStatus.h"
#include "Spectro/ModuleFramework/Instrument.h"
#include "Spectro/ModuleFramework/InstrumentHistory.h"
#include "Spectro/Spectrum/Document/ScanFrameSite.h"
#include "Spectro/Spectrum/Document/tests/DocumentFixture.h"
#include "Spectro/Spectrum/Method/MeasurePage.h"
#include "Spectro/Spectrum/Method/MethodPropSheet.h"
#include "Testing/ContainerFakes/RecordingInstrumentHistory.h"
#include "Testing/ContainerFakes/RecordingPhotometerStatus.h"

#include <QCoreApplication>
#include <QDeadlineTimer>

#include <QThread>
#include <functional>
#include <set>

namespace DocTesting {

inline constexpr int kDeadlineMs = 20000;

using RecordingHistory = Testing::RecordingInstrumentHistory;

// The spectrum window as the document's measuring sees it.
class FakeScanFrame : public QObject, public Spectrum::CScanFrameSite {
public:
    explicit FakeScanFrame(Spectrum::CSpectrumDoc* doc) : m_doc(doc) {}

    void SetStartButtonMode(int mode) override { startMode = mode; }
    void SetStopButtonMode(int mode) override { stopMode = mode; }
    BOOL StartRepeatTimer(UINT ms) override
    {
        if (timerSet)
            return FALSE;
        timerSet = true;
        timerStarts.push_back(ms);
        return TRUE;
    }
    BOOL StopRepeatTimer() override
    {
        const bool was = timerSet;
        timerSet = false;
        return was ? TRUE : FALSE;
    }
    BOOL IsRepeatTimerSet() const override { return timerSet ? TRUE : FALSE; }
    void SetAccessoryButtons(int mode) override { accessory = mode; }
    void RefreshToolBar() override { ++refreshes; }
    void ShowOverlayGraph() override { ++overlays; }
    QObject* NotifyTarget() override { return this; }

    bool event(QEvent* e) override
    {
        if (e->type() != Spectrum::CInstrumentNotifyEvent::kType)
            return QObject::event(e);
        auto* end = static_cast<Spectrum::CInstrumentNotifyEvent*>(e);
        onUiThread = onUiThread && QThread::currentThread() == QCoreApplication::instance()->thread();
        ends.emplace_back(end->wParam, end->lParam);
        if (beforeEnd)
            beforeEnd();
        m_doc->OnInstrumentNotify(end->wParam, end->lParam);
        return true;
    }
    // Handles events until n end messages have come (false: the deadline passed first).
    bool waitForEnds(size_t n)
    {
        QDeadlineTimer deadline(kDeadlineMs);
        while (ends.size() < n && !deadline.hasExpired())
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 20);
        return ends.size() >= n;
    }

    int startMode = -1, stopMode = -1, accessory = -1, refreshes = 0, overlays = 0;
    bool timerSet = false;
    bool onUiThread = true;
    std::vector<UINT> timerStarts;
    std::vector<std::pair<quintptr, qintptr>> ends;
    // Runs before the document handles an end message (what the window does meanwhile).
    std::function<void()> beforeEnd;

private:
    Spectrum::CSpectrumDoc* m_doc;
};

class ScanTest : public DocumentTest {
protected:
    void SetUp() override
    {
        DocumentTest::SetUp();
        bar = Testing::FakeInstrumentBar::create();
        container->instrumentBar = ComPtr<ITEVInstrumentBar>(bar.get());
        driver->InitFromRegistry(Platform::Registry::Key::localMachine(), "Instrument");
    }
    void TearDown() override
    {
        if (doc)
            doc->GetFrameLink().SetSpectrumFrame(nullptr);
        frame.reset();
        DocumentTest::TearDown();
    }
    // A document with its graphs, method sheet, status bar and window; the driver installed under
    // "RX-230" unless told otherwise.
    void open(bool install = true)
    {
        if (install)
            bar->addInstrument(QStringLiteral("RX-230"),
                               ComPtr<IUnknown>(static_cast<ISpectroInstrument*>(driver.get())),
                               QStringLiteral("RX-230 series"));
        doc = newDocument();
        buildWindows(doc);
        ASSERT_TRUE(doc->GetCommands().CreateMethodSheet());
        page = doc->GetMethodSheet()->GetMeasurePage();
        ASSERT_NE(page, nullptr);
        setRange(800.0, 200.0, 3, 1.0);
        doc->m_pPhotometerStatus = ComPtr<IPhotometerStatus>(status.get());
        frame = std::make_unique<FakeScanFrame>(doc);
        doc->GetFrameLink().SetSpectrumFrame(frame.get());
    }
    void setRange(double start, double end, int intervalIndex, double interval)
    {
        page->m_dStartWL = start;
        page->m_dEndWL = end;
        page->m_nSamplingInterval = intervalIndex;
        page->m_dSamplingInterval = interval;
        page->m_bAutoSamplingInterval = FALSE;
    }
    // The driver's points of a scan from start down to end every step nm (y = 0.5 + x / 10000).
    void scriptScan(double start, double end, double step, int extraBusyPolls = 3)
    {
        driver->points.clear();
        for (double x = start; x >= end - 1e-9; x -= step)
            driver->points.push_back({x, 0.5 + x / 10000.0});
        driver->runLength = int(driver->points.size()) + extraBusyPolls;
    }
    // Connected and holding the instrument as after the window's activation.
    void connect()
    {
        driver->Connect();
        doc->AcquireInstrument();
    }
    // The store-name dialog answered with file, storage, analyst and comment (false: cancelled).
    void answerNaming(const QString& file, const QString& storage, bool ok = true)
    {
        doc->GetComputedDataSets().SetNamingDialog(
            [=, this](Spectrum::CComputedDataSets::DataSetNaming& naming) {
                ++namings;
                proposedFile = naming.file;
                if (!ok)
                    return FALSE;
                naming.file = file;
                naming.storage = storage;
                naming.analyst = QStringLiteral("Ada");
                naming.comment = QStringLiteral("first light");
                return TRUE;
            });
    }
    bool idleAfterRun()
    {
        return doc->GetAcquisitionState() == Spectrum::CSpectrumDoc::AcqIdle && doc->GetLockCookie() == 0 &&
               !bar->find(QStringLiteral("RX-230"))->lockCookie && frame->stopMode == 0 && status->polling;
    }
    CCmdUI updateOf(UINT id)
    {
        CCmdUI ui(id);
        EXPECT_TRUE(doc->OnUpdateDocumentCommand(id, &ui));
        return ui;
    }

    ComPtr<Testing::FakeInstrumentBar> bar;
    ComPtr<Testing::FakeDriver> driver = Testing::FakeDriver::create();
    ComPtr<Testing::RecordingPhotometerStatus> status{new Testing::RecordingPhotometerStatus};
    std::unique_ptr<FakeScanFrame> frame;
    TestDoc* doc = nullptr;
    Spectrum::CMeasurePPG* page = nullptr;
    int namings = 0;
    QString proposedFile;
};

// The module object with the rights tokens the test refuses.
class RightsModule : public Platform::Com::ComObject<Spectrum::ISpcModPtr, ISecurity> {
public:
    HRESULT SetDocument(Spectrum::CSpectrumDoc* doc) override
    {
        doc->SetModule(this);
        return S_OK;
    }
    HRESULT SetFrame(Spectrum::CSpectrumChildFrame*) override { return S_OK; }
    LONG Reserved(LONG, LONG) override { return 0; }
    LONG GetRights(SECURITY_TOKEN**, LONG*) override { return 0; }
    LONG GetDefaultRights(SECURITY_TOKEN**, LONG*) override { return 0; }
    LONG SetRights(SECURITY_TOKEN*, LONG) override { return 0; }
    LONG GetClassID(CLSID*) override { return 0; }
    LONG GetName(OLECHAR*, UINT) override { return 0; }
    LONG IsTokenEnabled(UINT right) override { return refused.count(right) ? FALSE : TRUE; }
    std::set<UINT> refused;
};

} // namespace DocTesting
