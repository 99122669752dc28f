// The photometric document's reading road as its tests see it: the real tables, curve and method
// text, the fake driver behind the fake instrument bar, and a stand-in for the frame that passes the
// end messages on and runs its one timer by hand.
#pragma once

#include "Spectro/Photometric/Document/PhotoDoc.h"

#include "Spectro/Photometric/Measurement/BlankDialogs.h"

#include "Common/TevUtil/RecordingMessageService.h"
#include "Container/Interfaces/ITEVInstrumentBar.h"
#include "Spectro/ModuleFramework/Instrument.h"
#include "Spectro/ModuleFramework/InstrumentHistory.h"
#include "Spectro/ModuleFramework/ScanEndEvent.h"
#include "Spectro/Photometric/Controls/TableGrids.h"
#include "Spectro/Photometric/Controls/TableLink.h"
#include "Spectro/Photometric/Document/PhotoHostedControls.h"
#include "Spectro/Photometric/Document/PhotoReading.h"
#include "Spectro/Photometric/Document/PhotoStatusBar.h"
#include "Spectro/Photometric/Document/tests/PhotoDocFixture.h"
#include "Spectro/Photometric/Measurement/MeasurementRun.h"
#include "Spectro/Photometric/Method/PhotoMethodSht.h"
#include "Spectro/Photometric/PhotometricLibrary.h"
#include "Spectro/PhotometricsComponents/PhotoTbl/PhotoTblCtrl.h"
#include "Testing/ContainerFakes/ContainerFakes.h"
#include "Testing/ContainerFakes/RecordingInstrumentHistory.h"
#include "Testing/ContainerFakes/RecordingPhotometerStatus.h"
#include "Testing/ControlRegistration.h"
#include "Testing/TestEnvironment.h"

#include <QApplication>
#include <QLabel>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>
#include <QWidget>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <stdexcept>
#include <vector>

namespace PhotoDocTesting {

using namespace Photometric;
using Platform::Registry::Key;
using Testing::FakeDriver;

// The driver is added to the bar, looked up and locked under this one name, so lockCookie() and a
// lock taken by a test both address the entry the document uses.
inline const QString kInstrument = QStringLiteral("UV Test");

// The frame as the reading road sees it: it passes the end messages to the document, keeps the
// one timer (fired by the test), and remembers the buttons' forms.
class FrameStandIn : public QObject {
public:
    CPhotoDoc* doc = nullptr;
    // The id doubles as the running flag: 0 means that no timer is running.
    UINT timer = 0, timerMs = 0;
    // -1 means the document has not set the form yet, so a test that expects 0 can tell a button
    // that was set from one that was left alone.
    int readMode = -1, stopMode = -1, accessory = -1;
    int ends = 0;
    std::function<void()> beforeEnd; // sees the state as the end message arrives
    std::vector<UINT> posted;        // the messages the document posted to the window

    // Builds the callbacks the document uses instead of a real frame. They capture this, so the
    // frame must stay at its address and outlive the document's use of them. The fixture keeps
    // frames behind unique_ptr for that reason and drops the documents first.
    CPhotoReading::ReadingWindow window()
    {
        CPhotoReading::ReadingWindow w;
        w.target = this;
        w.startTimer = [this](UINT id, UINT ms) {
            // There is only one slot. A second start is refused, because overwriting the id would
            // lose the timer that is already waiting.
            if (timer)
                return FALSE;
            timer = id;
            timerMs = ms;
            return TRUE;
        };
        w.stopTimer = [this] {
            const bool was = timer != 0;
            timer = 0;
            return was ? TRUE : FALSE;
        };
        w.runningTimer = [this] { return timer; };
        w.setReadButton = [this](int mode) { readMode = mode; };
        w.setStopButton = [this](int mode) { stopMode = mode; };
        w.setAccessoryButtons = [this](int mode) { accessory = mode; };
        w.accessoryMode = [this] { return accessory; };
        w.post = [this](UINT message) { posted.push_back(message); };
        return w;
    }
    // Plays the expiry of the running timer. The slot is emptied before the handler runs, so a
    // handler that asks for the running timer gets 0 and one that starts a new timer is not
    // refused. With no timer running, nothing is called.
    void fireTimer()
    {
        const UINT id = timer;
        timer = 0;
        if (id == 503)
            doc->Reading().OnDelayTimer();
        else if (id == 702)
            doc->Reading().OnRepeatTimer();
    }
    // Receives the end message as a Qt event, so it arrives only while the test lets the event
    // loop run. The hook runs before the document handles the message and therefore still sees the
    // lock held and the tables without the results.
    bool event(QEvent* e) override
    {
        if (e->type() != Spectrum::CInstrumentNotifyEvent::kType)
            return QObject::event(e);
        auto* end = static_cast<Spectrum::CInstrumentNotifyEvent*>(e);
        if (beforeEnd)
            beforeEnd();
        ++ends;
        doc->Reading().OnMeasurementDone(end->wParam, end->lParam);
        return true;
    }
};

// Answers the data list that the end of a cell blank shows: what it showed, then Return.
class DataListAnswer {
public:
    // A test cannot act while a modal dialog runs its own event loop, but timers are still
    // delivered there. Polling every 5 ms therefore finds the dialog from within. Ticks without a
    // data list on top do nothing.
    DataListAnswer()
    {
        m_timer.setInterval(5);
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            auto* dialog = qobject_cast<CBlankDataListDlg*>(QApplication::activeModalWidget());
            if (!dialog)
                return;
            // The count, headers and cells add up over several dialogs, while mode keeps only the
            // last one's text.
            ++shown;
            mode = dialog->modeText()->text();
            const QTreeWidget* list = dialog->list();
            for (int c = 0; c < list->columnCount(); ++c)
                headers << list->headerItem()->text(c);
            // Cells are stored row by row: with 3 columns, row 1 and column 2 end up at index 1 *
            // 3 + 2 = 5.
            for (int r = 0; r < list->topLevelItemCount(); ++r)
                for (int c = 0; c < list->columnCount(); ++c)
                    cells << list->topLevelItem(r)->text(c);
            // Return is sent last, because it can close the dialog and the list must have been
            // read by then.
            QTest::keyClick(dialog, Qt::Key_Return);
        });
        m_timer.start();
    }
    int shown = 0;
    QString mode;
    QStringList headers, cells;

private:
    QTimer m_timer;
};

// Sets up the fake container, bar and driver for a test and supplies the usual steps:
// makeDocument(), SetActiveTable(), addSamples(), connect(), then readAndWait(). The order
// matters, since connect() uses up the first F9 without reading and readAndWait() expects a
// connected document.
class PhotoDocReadingTest : public Testing::TempEnvTest {
protected:
    void SetUp() override
    {
        TempEnvTest::SetUp();
        ASSERT_NO_FATAL_FAILURE(PhotoDocTesting::loadHostedControls());
        ASSERT_NO_FATAL_FAILURE(PhotoDocTesting::addModuleKey(*container, moduleKey));
        container->instrumentBar = bar;
        container->securityEnable = FALSE;
        container->glpCompliant = FALSE;
        container->addExtension(Spectrum::CLSID_InstrumentHistoryExtension, ComPtr<IUnknown>(history.get()));
        services =
            std::make_unique<Testing::ScopedContainerServices>(TEVContainerServices{container, {}, {}, {}});
        driver->InitFromRegistry(Key::localMachine(), "Instrument");
        PhotoDocTesting::showFourViews(window, views);
    }
    // The documents go first because their reading windows hold callbacks into the frames. The
    // measurement run is reached through a shared Instance(), so its state and cell blanks have to
    // be cleared here or the next test would start with them.
    void TearDown() override
    {
        docs.clear();
        frames.clear();
        services.reset();
        CMeasurementRun::Instance().ResetForRun();
        CMeasurementRun::Instance().ClearCellBlanks();
        TempEnvTest::TearDown();
    }

    // A document with its controls, a raw-data method over the wavelengths and the frame stand-in.
    CPhotoDoc* makeDocument(std::initializer_list<double> wavelengths = {500.0, 600.0}, int repeats = 1,
                            bool prompt = false)
    {
        auto doc = std::make_unique<CPhotoDoc>();
        EXPECT_TRUE(doc->Controls().CreateStandardTableControls(views[0]));
        EXPECT_TRUE(doc->Controls().CreateCurve(views[1]));
        EXPECT_TRUE(doc->Controls().CreateSampleTable(views[2]));
        EXPECT_TRUE(doc->Controls().CreateSepGrid(views[2]));
        doc->GetSepGrid()->hide();
        EXPECT_TRUE(doc->Controls().CreateSampleGraph(views[3]));
        EXPECT_TRUE(doc->OnNewDocument());
        CMethodsData& method = doc->GetMethodSheet()->Method();
        // The name becomes the column name in the tables: 500.0 gives "WL500", which is what the
        // tests pass to reading().
        for (double nm : wavelengths) {
            auto entry = std::make_unique<CWLIndividualData>();
            entry->Name = QStringLiteral("WL%1").arg(nm);
            entry->Wavelength = nm;
            method.Wavelengths().Entries.push_back(std::move(entry));
        }
        // Standards and samples get the same repeat settings, so a test may read from either
        // table.
        for (CMeasurementData* params : {&method.StandardsMeasurement(), &method.SamplesMeasurement()}) {
            params->Repetitions = repeats;
            params->PromptBeforeRepeat = prompt ? 1 : 0;
        }
        doc->GetMethodSheet()->SetCalibrationType(3);
        // The method is applied only after its wavelengths and calibration type are set, since the
        // tables take their columns from it.
        EXPECT_TRUE(doc->ApplyMethodToStandardTables());
        EXPECT_TRUE(doc->ApplyMethodToSampleTable());
        doc->StatusBar().SetPhotometerStatus(status);
        auto frame = std::make_unique<FrameStandIn>();
        frame->doc = doc.get();
        // The callbacks keep the frame's address. Moving the unique_ptr into the vector afterwards
        // does not move the frame itself.
        doc->Reading().SetReadingWindow(frame->window());
        frames.push_back(std::move(frame));
        docs.push_back(std::move(doc));
        // The caller gets a plain pointer, while docs keeps ownership. It is valid until
        // docs.clear().
        return docs.back().get();
    }
    FrameStandIn& frameOf(CPhotoDoc* doc)
    {
        for (auto& f : frames)
            if (f->doc == doc)
                return *f;
        throw std::logic_error("no frame");
    }
    void addSamples(CPhotoDoc* doc, int kind, const QStringList& ids)
    {
        CTableLink link =
            CTableLink::ForKind(kind, doc->GetStandardGrid(), doc->GetSampleGrid(), doc->GetSepGrid());
        // Where the table has a concentration column the row also gets 1.0, because a standard
        // without a concentration is refused by the reading.
        for (const QString& id : ids) {
            ASSERT_EQ(link.AddRow(id), S_OK);
            if (link.HasConcentrationColumn()) {
                ASSERT_EQ(link.AddData(link.GetConcColName(), id, Platform::Com::Variant::fromDouble(1.0)),
                          S_OK);
            }
        }
    }
    // The instrument installed and connected through the first F9.
    // A document with the sample U1 whose reading waits two minutes for its delayed start: F9
    // pressed, the worker not yet running.
    CPhotoDoc* startDelayedReading()
    {
        CPhotoDoc* doc = makeDocument();
        CMeasurementData& samples = doc->GetMethodSheet()->Method().SamplesMeasurement();
        // A delay of 2 in unit 1 reaches the frame's timer as 2 * 60 * 1000 = 120000 ms.
        samples.DelayEnabled = 1;
        samples.DelayTime = 2;
        samples.DelayUnit = 1;
        doc->SetActiveTable(CPhotoDoc::SampleTable, FALSE);
        addSamples(doc, CPhotoDoc::SampleTable, {QStringLiteral("U1")});
        connect(doc);
        // connect() has spent its F9 on the connection, so this one starts the reading and leaves
        // it waiting on the timer.
        doc->Reading().Acquire();
        return doc;
    }
    void connect(CPhotoDoc* doc)
    {
        // The instrument is added once. A second document in the same test connects to the entry
        // that is already there.
        if (bar->find(kInstrument) == nullptr)
            bar->addInstrument(kInstrument, ComPtr<IUnknown>(static_cast<ISpectroInstrument*>(driver.get())));
        doc->Reading().Acquire();
        // A failed ASSERT leaves only this helper, and the calling test goes on to its next line.
        ASSERT_TRUE(doc->IsConnected());
    }
    // F9, then every message up to the document's return to idle.
    void readAndWait(CPhotoDoc* doc)
    {
        doc->Reading().Acquire();
        // Waiting runs the event loop, which is what delivers the worker's end message to the
        // frame. If Acquire() started nothing, the state is already idle and the wait ends at
        // once.
        ASSERT_TRUE(QTest::qWaitFor([&] { return doc->GetAcquisitionState() == CPhotoDoc::StateIdle; }));
    }
    // Whether a table control is in its instrument-reading mode.
    static BOOL tableReading(Spectrum::CControlWrapper* grid)
    {
        QWidget* window = grid ? grid->GetControlWindow() : nullptr;
        auto* table = qobject_cast<PhotoTbl::CPhotoTblCtrl*>(window);
        // The control's window may be the table itself or a widget that holds it, so both are
        // tried. Without a grid or a table the answer is FALSE.
        if (!table && window)
            table = window->findChild<PhotoTbl::CPhotoTblCtrl*>();
        return table ? table->UserEntry().IsInstrumentReading() : FALSE;
    }
    // Returns -1.0 for a cell that cannot be read as a number and for one holding the missing
    // value, so "not read" is a single value to compare with. A test must therefore not use -1.0
    // as a driver reading.
    double reading(CPhotoDoc* doc, int kind, const QString& id, const QString& column)
    {
        CTableLink link =
            CTableLink::ForKind(kind, doc->GetStandardGrid(), doc->GetSampleGrid(), doc->GetSepGrid());
        double value = -1.0;
        return link.GetNumericCell(id, column, value) && value != kMissingValue ? value : -1.0;
    }
    // 0 means that nobody holds the lock, or that the instrument is not on the bar at all.
    DWORD lockCookie() const
    {
        const auto* i = bar->find(kInstrument);
        return i ? i->lockCookie : 0;
    }
    QStringList messageTexts() const
    {
        QStringList list;
        for (const auto& m : messages.messages())
            list << m.text;
        return list;
    }

    TevUtil::ScopedRecordingMessages messages;
    Key moduleKey;
    ComPtr<Testing::FakeContainer> container = Testing::FakeContainer::create();
    ComPtr<Testing::FakeInstrumentBar> bar = Testing::FakeInstrumentBar::create();
    ComPtr<Testing::RecordingInstrumentHistory> history{new Testing::RecordingInstrumentHistory};
    ComPtr<Testing::RecordingPhotometerStatus> status{new Testing::RecordingPhotometerStatus};
    ComPtr<FakeDriver> driver = FakeDriver::create();
    std::unique_ptr<Testing::ScopedContainerServices> services;
    QWidget window;
    QWidget* views[4] = {};
    // Declared before docs, so that the documents are destroyed first even where TearDown() has
    // not emptied the lists.
    std::vector<std::unique_ptr<FrameStandIn>> frames;
    std::vector<std::unique_ptr<CPhotoDoc>> docs; // go before the window
};

} // namespace PhotoDocTesting
