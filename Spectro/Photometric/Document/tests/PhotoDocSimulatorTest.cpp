// The photometric document's reading road with the rx23x driver on the simulated instrument over a
// pseudo-terminal: the first F9 connects and the next reads with the instrument's values, an
// instrument that falls silent during a reading, and a cell changer that reads one sample per cell.
#include "Spectro/Photometric/Document/tests/PhotoDocReadingFixture.h"

#include "Common/TevUI/IntlEdit.h"
#include "Spectro/ModuleFramework/GotoWLDialog.h"
#include "Spectro/Photometric/Document/PhotoInstrumentCommands.h"

#include "Container/Interfaces/ISpectroInstrument.h"
#include "Platform/Com/Activation.h"
#include "Platform/Profile/Profile.h"
#include "Platform/Registry/Registry.h"
#include "Platform/Storage/Storage.h"
#include "Spectro/ModuleFramework/ControlWrapper.h"
#include "Spectro/Photometric/Controls/CurveView.h"
#include "Spectro/Photometric/Document/PhotoCalibration.h"
#include "Spectro/Photometric/Document/PhotoReading.h"
#include "Spectro/PhotometricsComponents/PhotoTbl/PhotoTblCtrl.h"
#include "Spectro/PhotometricsComponents/PhotoTbl/TblGrid.h"
#include "Testing/InstrumentSim/SerialInstrument.h"
#include "Testing/InstrumentSim/SimulatedRx23x.h"
#include "Testing/TestEnvironment.h"

#include <QDir>
#include <QLineEdit>
#include <QtEndian>

#include <algorithm>
#include <mutex>

namespace {

using namespace Photometric;
using PhotoDocTesting::FrameStandIn;
using PhotoDocTesting::PhotoDocReadingTest;
using Platform::Registry::Key;
using Testing::InstrumentSim::InstrumentModel;
using Testing::InstrumentSim::ModelOptions;
using Testing::InstrumentSim::SerialInstrument;

// The bar's list, simLockCookie() and the text of the stopped-reading message go by this one name,
// so a change here must be carried into that expected text too.
const QString kSimulated = QStringLiteral("RX-230");

// Puts a simulated instrument and a real driver behind the document that the base fixture makes.
// The tests press F9 through Reading().Acquire(), let the event loop run to the end, then compare
// the tables with a model of the same instrument. The simulator's model is shared with the running
// simulation, so it is touched only under modelLock().
class PhotoDocReadingOnSimulator : public PhotoDocReadingTest {
protected:
    // The number shows up in a message the tests expect: port 4 is "COM4" there.
    static constexpr int Port = 4;
    static constexpr const char* InstrumentKey = "Software\\Tessarin\\Instruments\\RX-230";
    // Real time a reading's end may take; the link's own time-outs run on the instrument's clock.
    static constexpr int EndWithinMs = 30000;

    void SetUp() override
    {
        PhotoDocReadingTest::SetUp();
        // Written before the driver is made further down, so the value is in place by the time a
        // link is opened.
        ASSERT_TRUE(Platform::Profile::writeString(QStringLiteral("Parameters"), QStringLiteral("Timeout"),
                                                   QStringLiteral("1000"), QStringLiteral("cmdlink32.ini")));
        Testing::InstrumentSim::SimOptions options;
        options.delayScale = 0;
        sim = std::make_unique<SerialInstrument>(options);
        // The order matters: the simulator must run before a port can be mapped to it, and the
        // port must lead somewhere before the driver is made for it.
        ASSERT_TRUE(sim->start());
        ASSERT_TRUE(sim->mapComPort(Port));
        sim->paceTickClock(true);
        // An ASSERT inside a helper only leaves the helper. The macro around the call stops the
        // set-up as well, so no test runs on a half-made driver.
        ASSERT_NO_FATAL_FAILURE(Testing::InstrumentSim::makeRx23xDriver(rx, Port, InstrumentKey));
        bar->addInstrument(kSimulated, ComPtr<IUnknown>(rx.get()), QStringLiteral("RX-230 series"));
    }
    void TearDown() override
    {
        // Taken down from the users to the used: documents first, while driver and simulator still
        // exist, then the driver, which disconnects while its line is still there, then the
        // simulator, and the base fixture last.
        docs.clear();
        // googletest runs TearDown even when SetUp failed, so the driver may never have been made.
        if (rx)
            rx->Disconnect();
        rx.reset();
        // May already be empty, as one test drops the simulator itself; resetting it again does
        // nothing.
        sim.reset();
        PhotoDocReadingTest::TearDown();
    }

    // The driver's settings record with a changer fitted: the accessory code and the cells in use.
    void fitChanger(int accessory, int cells)
    {
        // There is no setter used here: the driver saves its record into a stream, two fields are
        // changed in the bytes, and the driver loads the result as if it were its stored settings.
        // It has to happen before the document connects.
        const ComPtr<IPersistStream> persist = rx.as<IPersistStream>();
        ASSERT_TRUE(persist);
        ComPtr<IStream> saved;
        ASSERT_EQ(CreateStreamOnHGlobal(nullptr, TRUE, saved.put()), S_OK);
        ASSERT_EQ(persist->Save(saved.get(), TRUE), S_OK);
        QByteArray bytes;
        ASSERT_EQ(GetHGlobalFromStream(saved.get(), &bytes), S_OK);
        // The record is a 16-byte class id followed by 4-byte fields. Field 18 starts at 16 + 72 =
        // 88 and field 19 at 16 + 76 = 92. A field put in before them in the driver's record would
        // shift both.
        constexpr int accessoryAt = 16 + 4 * 18, cellsAt = 16 + 4 * 19; // behind the class id
        // The last write covers bytes 92 to 95, so the record must have at least 96 bytes.
        ASSERT_GE(bytes.size(), cellsAt + 4);
        // Stores the value low byte first whatever the host's byte order, and needs no alignment
        // at the target address.
        qToLittleEndian(qint32(accessory), bytes.data() + accessoryAt);
        qToLittleEndian(qint32(cells), bytes.data() + cellsAt);
        // Load reads from the stream's current position, and the first stream stands behind the
        // record after Save. The changed bytes therefore get a stream of their own, which starts
        // at its beginning.
        ComPtr<IStream> changed;
        ASSERT_EQ(CreateStreamOnHGlobal(&bytes, TRUE, changed.put()), S_OK);
        ASSERT_EQ(persist->Load(changed.get()), S_OK);
    }
    std::vector<std::string> simCommands(char kind) const
    {
        // Picks the recorded commands by their first character and keeps their order. The check
        // for an empty command comes first, because c[0] has no character to compare there. A pass
        // over two wavelengths gives two entries for 'R'.
        std::vector<std::string> out;
        for (const std::string& c : sim->commands())
            if (!c.empty() && c[0] == kind)
                out.push_back(c);
        return out;
    }
    // What the simulated instrument reads at nm for a sample of concentration c.
    static double simulated(double nm, double c)
    {
        // A fresh model with default options apart from the concentration. It shares nothing with
        // the running simulator, so expected values need no lock and do not depend on what a test
        // has set there.
        ModelOptions o;
        o.concentration = c;
        return InstrumentModel(o).absorbance(nm);
    }
    DWORD simLockCookie() const
    {
        // The result is 0 both for an instrument that is not locked and for one the bar does not
        // list.
        const auto* i = bar->find(kSimulated);
        return i ? i->lockCookie : 0;
    }
    static BOOL inReadingMode(Spectrum::CControlWrapper* grid)
    {
        // A grid without a table fails the test through EXPECT but still returns FALSE, since a
        // function with a return value cannot use ASSERT.
        PhotoTbl::CPhotoTblCtrl* table = tableOf(grid);
        EXPECT_TRUE(table);
        return table ? table->UserEntry().IsInstrumentReading() : FALSE;
    }
    void endReading(CPhotoDoc* doc)
    {
        // qWaitFor keeps the event loop running, which the reading needs to go on. It tests the
        // condition first, so it returns at once when Acquire() started nothing. A reading still
        // busy after 30 seconds fails the test.
        ASSERT_TRUE(
            QTest::qWaitFor([&] { return doc->GetAcquisitionState() == CPhotoDoc::StateIdle; }, EndWithinMs));
    }

    // A multi-point method on WL500 and its three standards read at the given concentrations.
    void calibrate(CPhotoDoc* doc, const double (&concentrations)[3])
    {
        // A reference into the document's own method sheet, so the assignments below take effect
        // directly. The document must already have a wavelength named WL500, because the
        // calibration refers to it by that name.
        CCalibrationData& record = doc->GetMethodSheet()->GetCalibrationData();
        record.FormulaKind = 0;
        record.WavelengthNames = QStringList{QStringLiteral("WL500")};
        record.WavelengthExpression = record.ColumnName = QStringLiteral("WL500");
        record.Unit = QStringLiteral("mol/l");
        record.ChangedFlag = 1; // replaces the raw-data settings the tables were given
        doc->GetMethodSheet()->SetCalibrationType(CCalibrationData::MultiPoint);
        ASSERT_TRUE(doc->ApplyMethodToStandardTables());
        ASSERT_TRUE(doc->ApplyMethodToSampleTable());
        // The flag is up only while the two tables take over the method.
        record.ChangedFlag = 0;
        ASSERT_EQ(doc->Calibration().GetCurveColumnName(), QStringLiteral("WL500"));
        doc->SetActiveTable(CPhotoDoc::StandardTable, FALSE);
        CTableLink standards(doc->GetStandardGrid());
        // The rows get the IDs S1, S2 and S3 with their concentrations before anything is read.
        // The readings below fill them from the top, so the array's order is the order of the
        // rows.
        for (int i = 0; i < 3; ++i) {
            const QString id = QStringLiteral("S%1").arg(i + 1);
            ASSERT_EQ(standards.AddRow(id), S_OK);
            ASSERT_EQ(standards.AddData(standards.GetConcColName(), id,
                                        Platform::Com::Variant::fromDouble(concentrations[i])),
                      S_OK);
        }
        // The first F9 only connects and reads nothing; each standard then takes an F9 of its own
        // in the loop.
        doc->Reading().Acquire();
        ASSERT_TRUE(doc->IsConnected()) << messageTexts().join(u'|').toStdString();
        for (double c : concentrations)
            ASSERT_NO_FATAL_FAILURE(readAt(doc, c));
    }
    // F9 with a sample of concentration c in the cell, read without a blank.
    void readAt(CPhotoDoc* doc, double concentration)
    {
        {
            // The inner scope releases the lock before the reading starts, since the simulator
            // needs its model to answer the host.
            std::lock_guard lock(sim->modelLock());
            sim->model().setConcentration(concentration);
        }
        // Queued ahead of Acquire(), because the question comes up during that call and must find
        // its answer waiting.
        messages.queueAnswer(IDYES); // read without a blank
        doc->Reading().Acquire();
        endReading(doc);
    }
    // A document of the program's own as File > Open makes it: no method until the file gives one.
    CPhotoDoc* openedDocument(const QString& path)
    {
        // The window and its four views are made on the first call and shared by later ones; an
        // empty first entry means they do not exist yet.
        if (!reopenViews[0])
            PhotoDocTesting::showFourViews(reopenWindow, reopenViews);
        // The controls are created before OnNewDocument() and the file is opened last, so that the
        // loaded data finds tables, curve and graph to go into.
        auto doc = std::make_unique<CPhotoDoc>();
        EXPECT_TRUE(doc->Controls().CreateStandardTableControls(reopenViews[0]));
        EXPECT_TRUE(doc->Controls().CreateCurve(reopenViews[1]));
        EXPECT_TRUE(doc->Controls().CreateSampleTable(reopenViews[2]));
        EXPECT_TRUE(doc->Controls().CreateSepGrid(reopenViews[2]));
        doc->GetSepGrid()->hide();
        EXPECT_TRUE(doc->Controls().CreateSampleGraph(reopenViews[3]));
        EXPECT_TRUE(doc->OnNewDocument());
        doc->StatusBar().SetPhotometerStatus(status);
        auto frame = std::make_unique<FrameStandIn>();
        frame->doc = doc.get();
        doc->Reading().SetReadingWindow(frame->window());
        // The fixture takes over both objects before the file is opened. Moving a unique_ptr
        // leaves the object where it is, so the frame's pointer to the document stays good, and
        // the caller gets a pointer it must not delete.
        frames.push_back(std::move(frame));
        docs.push_back(std::move(doc));
        // EXPECT rather than ASSERT, as the function returns a value; a failed load is reported
        // and the document is returned all the same.
        EXPECT_TRUE(docs.back()->OnOpenDocument(path)) << messageTexts().join(u'|').toStdString();
        return docs.back().get();
    }
    static PhotoTbl::CPhotoTblCtrl* tableOf(Spectrum::CControlWrapper* grid)
    {
        // The control's window may be the table itself or a widget that holds it, so a failed cast
        // is followed by a search among the children. A missing grid or window gives a null table.
        QWidget* window = grid ? grid->GetControlWindow() : nullptr;
        auto* table = qobject_cast<PhotoTbl::CPhotoTblCtrl*>(window);
        return table || !window ? table : window->findChild<PhotoTbl::CPhotoTblCtrl*>();
    }

    std::unique_ptr<SerialInstrument> sim;
    ComPtr<ISpectroInstrument> rx;
    QWidget reopenWindow; // its documents go in TearDown, before it
    QWidget* reopenViews[4] = {};
};

TEST_F(PhotoDocReadingOnSimulator, TheFirstF9ConnectsAndTheNextReadsTheNextStandardWithTheInstrumentsValues)
{
    // Two wavelengths give the columns WL500 and WL600, and with them two readings to every
    // sample.
    CPhotoDoc* doc = makeDocument({500.0, 600.0});
    doc->SetActiveTable(CPhotoDoc::StandardTable, FALSE);
    addSamples(doc, CPhotoDoc::StandardTable, {QStringLiteral("S1"), QStringLiteral("S2")});
    FrameStandIn& frame = frameOf(doc);

    doc->Reading().Acquire();
    ASSERT_TRUE(doc->IsConnected()) << messageTexts().join(u'|').toStdString();
    const std::vector<QString> texts = status->textsSoFar();
    EXPECT_NE(std::find(texts.begin(), texts.end(), QStringLiteral("Photometer Setup")), texts.end());
    EXPECT_TRUE(simCommands('R').empty()); // nothing read
    // A cell without a reading comes back as -1.0; the tests use this value throughout for "not
    // read".
    EXPECT_EQ(reading(doc, CPhotoDoc::StandardTable, QStringLiteral("S1"), QStringLiteral("WL500")), -1.0);
    // The mode follows the connection and the active table: 1 here with the standard table, 2 with
    // the sample table, and 0 once the connection is lost.
    EXPECT_EQ(frame.readMode, 1);
    EXPECT_EQ(frame.stopMode, 0);
    EXPECT_EQ(doc->GetAcquisitionState(), CPhotoDoc::StateIdle);

    BOOL readingModeAtEnd = FALSE;
    // The reading mode is gone again by the time the wait returns, so it has to be sampled from
    // the hook that runs just before the end.
    frame.beforeEnd = [&] { readingModeAtEnd = inReadingMode(doc->GetStandardGrid()); };
    messages.queueAnswer(IDYES); // the first standard is read without a blank
    doc->Reading().Acquire();
    ASSERT_NO_FATAL_FAILURE(endReading(doc));
    EXPECT_TRUE(readingModeAtEnd);
    EXPECT_EQ(messageTexts(),
              QStringList{QStringLiteral("There is no associated blank for this standard. Do you "
                                         "wish to continue?")});
    for (double nm : {500.0, 600.0}) {
        SCOPED_TRACE(nm);
        // A double without decimals is formatted without a point, so 500.0 gives the column name
        // "WL500".
        const QString column = QStringLiteral("WL%1").arg(nm);
        // No concentration was set in this test, so the simulator reads with the one its model
        // starts with, which is 1.0.
        EXPECT_NEAR(reading(doc, CPhotoDoc::StandardTable, QStringLiteral("S1"), column), simulated(nm, 1.0),
                    1e-4);
        EXPECT_EQ(reading(doc, CPhotoDoc::StandardTable, QStringLiteral("S2"), column), -1.0);
    }
    // One sample at two wavelengths makes two commands. A second standard read by the same F9
    // would make four.
    EXPECT_EQ(simCommands('R').size(), 2u);
    for (Spectrum::CControlWrapper* grid : std::initializer_list<Spectrum::CControlWrapper*>{
             doc->GetStandardGrid(), doc->GetSampleGrid(), doc->GetSepGrid()})
        EXPECT_FALSE(inReadingMode(grid));
    EXPECT_EQ(simLockCookie(), 0u);
    EXPECT_EQ(frame.readMode, 1);
    EXPECT_EQ(frame.stopMode, 0);
    // The monochromator waits at the first wavelength for the next standard.
    std::lock_guard lock(sim->modelLock());
    // The model counts in tenths of a nanometre: 500.0 nm is 5000.
    EXPECT_EQ(sim->model().scanWavelength(), 5000);
}

TEST_F(PhotoDocReadingOnSimulator, AnInstrumentFallingSilentDuringAReadingEndsItOnceAndTheNextF9Reconnects)
{
    CPhotoDoc* doc = makeDocument({500.0});
    doc->SetActiveTable(CPhotoDoc::SampleTable, FALSE);
    addSamples(doc, CPhotoDoc::SampleTable, {QStringLiteral("U1")});
    FrameStandIn& frame = frameOf(doc);
    doc->Reading().Acquire();
    ASSERT_TRUE(doc->IsConnected());

    // Set only after the connection is made. Connecting sends no 'R' command, so the silence
    // begins with the reading itself.
    sim->fallSilentAt("R");
    doc->Reading().Acquire();
    ASSERT_NO_FATAL_FAILURE(endReading(doc));
    EXPECT_TRUE(sim->isSilent());
    // Exactly one message and, below, exactly one end: the time-out must not be reported or
    // handled twice on its way up.
    EXPECT_EQ(messageTexts(), QStringList{QStringLiteral("Instrument timed out.")});
    EXPECT_EQ(frame.ends, 1);
    EXPECT_EQ(simLockCookie(), 0u);
    EXPECT_FALSE(CMeasurementRun::Instance().IsActive());
    EXPECT_FALSE(inReadingMode(doc->GetSampleGrid()));
    // A time-out also drops the connection, which is why the F9 after it has to connect again
    // before it can read.
    EXPECT_FALSE(doc->IsConnected());
    EXPECT_EQ(frame.readMode, 0);
    EXPECT_EQ(frame.stopMode, 0);
    // The busy count must come back to zero on the failure path too, as must the lock and the
    // table's reading mode.
    EXPECT_EQ(doc->GetInstrument()->GetBusyCount(), 0);
    EXPECT_EQ(reading(doc, CPhotoDoc::SampleTable, QStringLiteral("U1"), QStringLiteral("WL500")), -1.0);

    // Back on the line: the next F9 connects again and reads nothing, the one after reads.
    sim->speakAgain();
    // Empties the record so that the check for 'R' commands below covers the new connection alone.
    // The messages are cleared for the same reason, as the time-out text would spoil the last
    // check.
    sim->clearRecord();
    messages.clear();
    doc->Reading().Acquire();
    EXPECT_TRUE(doc->IsConnected()) << messageTexts().join(u'|').toStdString();
    EXPECT_TRUE(simCommands('R').empty());
    EXPECT_EQ(frame.readMode, 2);
    // No answer is queued: the question about a missing blank does not come up for this sample,
    // and the empty message list at the end confirms it.
    doc->Reading().Acquire();
    ASSERT_NO_FATAL_FAILURE(endReading(doc));
    EXPECT_NEAR(reading(doc, CPhotoDoc::SampleTable, QStringLiteral("U1"), QStringLiteral("WL500")),
                simulated(500.0, 1.0), 1e-4);
    EXPECT_TRUE(messages.messages().isEmpty()) << messageTexts().join(u'|').toStdString();
}

// The LM positioner holds six cells; cells 1 to 4 hold samples of their own concentrations.
TEST_F(PhotoDocReadingOnSimulator, OneF9ReadsEveryUnreadSampleInItsOwnCellAndTheChangerReturnsHome)
{
    // One value for each of the six cells. Cells 5 and 6 have no sample, and their 0.9 matches
    // none of the others, so a reading taken there would not pass for a sample's.
    const std::vector<double> concentrations = {0.1, 0.2, 0.3, 0.4, 0.9, 0.9};
    {
        std::lock_guard lock(sim->modelLock());
        sim->model().setMultiCellType(2);
        sim->model().setCellPosition(1);
        sim->model().setCellConcentrations(concentrations);
    }
    // The changer is fitted on both sides, in the simulator's model and in the driver's settings,
    // and both before the first F9 connects.
    ASSERT_NO_FATAL_FAILURE(fitChanger(2, 6));
    CPhotoDoc* doc = makeDocument({500.0});
    doc->SetActiveTable(CPhotoDoc::SampleTable, FALSE);
    const QStringList samples = {QStringLiteral("U1"), QStringLiteral("U2"), QStringLiteral("U3"),
                                 QStringLiteral("U4")};
    addSamples(doc, CPhotoDoc::SampleTable, samples);
    doc->Reading().Acquire();
    ASSERT_TRUE(doc->IsConnected());
    EXPECT_EQ(doc->Link().GetCellCount(), 6);
    // The link counts cells from 0 and the model from 1, so home is 0 here and 1 in the model.
    EXPECT_EQ(doc->Link().GetCellPosition(), 0);

    std::vector<int> readAt; // the changer's cell (1-based) as each pass ends
    // The hook runs once for each pass and takes the lock itself, so the test must not hold it
    // while it waits.
    frameOf(doc).beforeEnd = [&] {
        std::lock_guard lock(sim->modelLock());
        readAt.push_back(sim->model().cellPosition());
    };
    // A single F9 starts all four passes. The wait relies on the document not going back to
    // StateIdle between them.
    doc->Reading().Acquire();
    ASSERT_NO_FATAL_FAILURE(endReading(doc));
    EXPECT_TRUE(messages.messages().isEmpty()) << messageTexts().join(u'|').toStdString();
    EXPECT_EQ(readAt, (std::vector<int>{1, 2, 3, 4}));
    for (int i = 0; i < samples.size(); ++i) {
        SCOPED_TRACE(samples[i].toStdString());
        EXPECT_NEAR(reading(doc, CPhotoDoc::SampleTable, samples[i], QStringLiteral("WL500")),
                    simulated(500.0, concentrations[size_t(i)]), 1e-4);
    }
    EXPECT_EQ(doc->Link().GetCellPosition(), 0);
    {
        std::lock_guard lock(sim->modelLock());
        EXPECT_EQ(sim->model().cellPosition(), 1);
    }
    EXPECT_EQ(simLockCookie(), 0u);
}

// F5 on the six-position changer: a blank for every cell, each the instrument's reading of that
// cell, and the changer home afterwards.
TEST_F(PhotoDocReadingOnSimulator, ACellBlankBlanksEveryCellOfTheChangerAndReturnsHome)
{
    // Every cell has its own value, so a blank stored under the wrong cell is noticed.
    const std::vector<double> concentrations = {0.0, 0.05, 0.1, 0.15, 0.2, 0.25};
    {
        std::lock_guard lock(sim->modelLock());
        sim->model().setMultiCellType(2);
        // The changer starts away from home; finding it at 1 in the end shows that it was moved
        // there.
        sim->model().setCellPosition(3);
        sim->model().setCellConcentrations(concentrations);
    }
    ASSERT_NO_FATAL_FAILURE(fitChanger(2, 6));
    CPhotoDoc* doc = makeDocument({500.0});
    doc->Reading().Acquire();
    ASSERT_TRUE(doc->IsConnected());
    // Must exist before the command is given and until the wait is over, since the data list comes
    // up by itself at the end of the blanking.
    PhotoDocTesting::DataListAnswer list;
    ASSERT_TRUE(doc->GetInstrumentCommands().CanCellBlank());
    EXPECT_TRUE(doc->GetInstrumentCommands().OnCommand(24007));
    // The command only starts the blanking. The wait asks for both the end of the reading and the
    // list having been shown, as the checks below need the two.
    ASSERT_TRUE(QTest::qWaitFor([&] { return frameOf(doc).ends == 1 && list.shown == 1; }, EndWithinMs));
    EXPECT_TRUE(messages.messages().isEmpty()) << messageTexts().join(u'|').toStdString();
    const CBlankCellArray* blanks = doc->Blanks().GetCellBlanks();
    ASSERT_TRUE(blanks);
    ASSERT_EQ(blanks->GetCellCount(), 6);
    EXPECT_TRUE(blanks->GetCellChangerUse());
    for (int cell = 0; cell < 6; ++cell) {
        SCOPED_TRACE(cell);
        double value = -1.0;
        // Cells count from 0 here, and the second argument is 0 for the only wavelength. The value
        // starts at -1.0 so that a call that leaves it alone cannot pass for a blank.
        ASSERT_TRUE(blanks->GetBlank(cell, 0, &value));
        EXPECT_NEAR(value, simulated(500.0, concentrations[size_t(cell)]), 1e-3);
    }
    EXPECT_EQ(list.mode, QStringLiteral("Absorbance"));
    EXPECT_EQ(list.cells.size(), 12);
    {
        std::lock_guard lock(sim->modelLock());
        EXPECT_EQ(sim->model().cellPosition(), 1);
    }
    EXPECT_EQ(doc->GetAcquisitionState(), CPhotoDoc::StateIdle);
    EXPECT_EQ(simLockCookie(), 0u);
}

TEST_F(PhotoDocReadingOnSimulator, GoToWavelengthMovesTheMonochromator)
{
    CPhotoDoc* doc = makeDocument({500.0});
    doc->Reading().Acquire();
    ASSERT_TRUE(doc->IsConnected());
    QTimer answer;
    answer.setInterval(5);
    // The dialog is modal, so OnCommand() does not return until it closes. The timer, started
    // beforehand, fires in the dialog's own event loop and looks every 5 ms until the dialog is
    // there.
    QObject::connect(&answer, &QTimer::timeout, [&] {
        auto* dialog = qobject_cast<Spectrum::CGotoWLDialog*>(QApplication::activeModalWidget());
        if (!dialog)
            return;
        // Stopped before typing, so that no further tick can type into the dialog a second time.
        answer.stop();
        // With the old text selected, the typed digits replace it instead of being added to it.
        dialog->wavelengthEdit()->selectAll();
        QTest::keyClicks(dialog->wavelengthEdit(), QStringLiteral("656.3"));
        QTest::keyClick(dialog->wavelengthEdit(), Qt::Key_Return);
    });
    answer.start();
    EXPECT_TRUE(doc->GetInstrumentCommands().OnCommand(22970));
    // The timer stops only once the dialog has been found, so this shows that the dialog really
    // came up.
    EXPECT_FALSE(answer.isActive());
    EXPECT_TRUE(messages.messages().isEmpty()) << messageTexts().join(u'|').toStdString();
    std::lock_guard lock(sim->modelLock());
    // 656.3 nm in tenths of a nanometre.
    EXPECT_EQ(sim->model().scanWavelength(), 6563);
}

// The instrument pulled during a reading (its line gone while the host waits for the reading): a
// message says which instrument, its port and why, the sample read before keeps its reading, and
// the next F9 connects again.
TEST_F(PhotoDocReadingOnSimulator, APulledInstrumentIsNamedWithItsPortAndTheReadingsMadeStay)
{
    CPhotoDoc* doc = makeDocument({500.0});
    doc->SetActiveTable(CPhotoDoc::SampleTable, FALSE);
    addSamples(doc, CPhotoDoc::SampleTable, {QStringLiteral("U1"), QStringLiteral("U2")});
    doc->Reading().Acquire();
    ASSERT_TRUE(doc->IsConnected());
    doc->Reading().Acquire();
    ASSERT_NO_FATAL_FAILURE(endReading(doc));
    const double first = reading(doc, CPhotoDoc::SampleTable, QStringLiteral("U1"), QStringLiteral("WL500"));
    // An unread cell would give -1.0 and make the comparison at the end meaningless.
    ASSERT_GT(first, 0.0);

    messages.clear();
    sim->fallSilentAt("R");
    doc->Reading().Acquire();
    // The cable may only go once the host has sent its command and waits for the answer; dropped
    // earlier, the failure would hit another step.
    ASSERT_TRUE(QTest::qWaitFor([&] { return sim->isSilent(); }, EndWithinMs));
    // From here on sim is empty, so nothing below may use it or the helpers that go through it.
    sim.reset(); // the instrument's cable pulled
    ASSERT_NO_FATAL_FAILURE(endReading(doc));
    // Fatal on purpose: constFirst() below needs a list that is not empty.
    ASSERT_EQ(messageTexts().size(), 1) << messageTexts().join(u'|').toStdString();
    const QString text = messageTexts().constFirst();
    EXPECT_TRUE(text.startsWith(QStringLiteral("The reading on the instrument \"RX-230\" stopped: COM4 (")))
        << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("the line to the instrument failed"))) << text.toStdString();
    EXPECT_FALSE(doc->IsConnected());
    // Compared exactly, since a stored value that nobody touches does not change in its last
    // digits.
    EXPECT_EQ(reading(doc, CPhotoDoc::SampleTable, QStringLiteral("U1"), QStringLiteral("WL500")), first);
    EXPECT_EQ(reading(doc, CPhotoDoc::SampleTable, QStringLiteral("U2"), QStringLiteral("WL500")), -1.0);
}

// Three standards and two samples read on the simulated instrument with a multi point method: the
// standards make the curve through the tables' events, and each sample's concentration comes within
// 1 % of the concentration in the beam.
TEST_F(PhotoDocReadingOnSimulator, ThreeStandardsMakeTheCurveAndTwoSamplesGetTheirConcentrations)
{
    CPhotoDoc* doc = makeDocument({500.0});
    ASSERT_NO_FATAL_FAILURE(calibrate(doc, {0.5, 1.0, 1.5}));
    CCurveView* curve = doc->GetCurve();
    ASSERT_EQ(curve->IsWorkingCurveValid(), 1);
    // The equation: through the origin with the instrument's absorbance per unit.
    double intercept = -1, slope = -1;
    // XtoY() takes a concentration, gives the absorbance on the curve and returns 0 when it
    // succeeds. At concentration 0 that is the intercept.
    ASSERT_EQ(curve->XtoY(0.0, &intercept), 0);
    ASSERT_EQ(curve->XtoY(1.0, &slope), 0);
    EXPECT_NEAR(intercept, 0.0, 1e-3);
    // The second value is the curve's height at concentration 1.0, so the slope is the difference
    // of the two. It may differ by 1 % from the absorbance the model gives for one unit.
    EXPECT_NEAR(slope - intercept, simulated(500.0, 1.0), 0.01 * simulated(500.0, 1.0));

    doc->Graphs().SetSamplesOnCurve(TRUE); // the samples drawn on the curve too
    doc->SetActiveTable(CPhotoDoc::SampleTable, FALSE);
    CTableLink samples(doc->GetSampleGrid());
    const std::pair<QString, double> unknowns[] = {{QStringLiteral("U1"), 0.7}, {QStringLiteral("U2"), 1.2}};
    for (const auto& [id, c] : unknowns)
        ASSERT_EQ(samples.AddRow(id), S_OK);
    // Both rows exist by now and each F9 fills the next unread one, so the concentrations must
    // come in the order of the rows.
    for (const auto& [id, c] : unknowns)
        ASSERT_NO_FATAL_FAILURE(readAt(doc, c));
    for (const auto& [id, c] : unknowns) {
        SCOPED_TRACE(id.toStdString());
        double concentration = -1;
        ASSERT_TRUE(samples.GetNumericCell(id, samples.GetConcColName(), concentration));
        // The tolerance grows with the value: 0.007 for a concentration of 0.7, and 0.012 for 1.2.
        EXPECT_NEAR(concentration, c, 0.01 * c);
    }
    // Saves a picture of the window only when the variable names a directory; whether the saving
    // works does not affect the test.
    if (const QString dir = qEnvironmentVariable("ORVEXA_SCREENSHOT_DIR"); !dir.isEmpty())
        window.grab().save(QDir(dir).filePath(QStringLiteral("photometric-calibration.png")));
}

// A saved assay goes on after reopening: the reopened tables keep the method's calibration, so the
// next sample's ID typed into the new row is taken (not refused as if there were no method).
TEST_F(PhotoDocReadingOnSimulator, ASavedAssayReopenedKeepsItsMethodAndTakesANewSample)
{
    // The method's one wavelength given with its multi point calibration, as the wizard makes it.
    CPhotoDoc* doc = makeDocument({});
    // The document was made without wavelengths, so the entry is added by hand. It must be there
    // before calibrate(), which refers to it by the name WL500.
    auto entry = std::make_unique<CWLIndividualData>();
    entry->Name = QStringLiteral("WL500");
    entry->Wavelength = 500.0;
    doc->GetMethodSheet()->Method().Wavelengths().Entries.push_back(std::move(entry));
    ASSERT_NO_FATAL_FAILURE(calibrate(doc, {0.5, 1.0, 1.5}));
    doc->SetActiveTable(CPhotoDoc::SampleTable, FALSE);
    ASSERT_EQ(CTableLink(doc->GetSampleGrid()).AddRow(QStringLiteral("U1")), S_OK);
    ASSERT_NO_FATAL_FAILURE(readAt(doc, 0.7));
    const QString path = env().root() + QStringLiteral("/assay.pho");
    doc->SetKindToSave(0);
    ASSERT_TRUE(doc->OnSaveDocument(path));

    messages.clear();
    // A second document next to the first, with controls of its own, so what its tables show can
    // only have come from the file.
    CPhotoDoc* reopened = openedDocument(path);
    reopened->SetActiveTable(CPhotoDoc::SampleTable, FALSE);
    CTableLink samples(reopened->GetSampleGrid());
    ASSERT_EQ(samples.CountSamples(), 1);
    PhotoTbl::CPhotoTblCtrl* table = tableOf(reopened->GetSampleGrid());
    ASSERT_TRUE(table);
    EXPECT_EQ(table->Model().Calibration().m_nCalibrationType, CCalibrationData::MultiPoint);
    // Focus and key presses need a window that is really on the screen.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(table->Grid()));
    // The next sample's ID typed into the new row, key by key; Tab ends the edit.
    table->Grid()->setFocus();
    // U1 fills row 1, so row 2 is the empty one for the next sample.
    ASSERT_TRUE(table->Grid()->SetCurrentCellView(TevGrid::ROWCOL(2), TevGrid::ROWCOL(1)));
    // The first key goes to the grid and opens the cell's editor; the rest must go to that editor,
    // hence the wait for a line edit with the focus. A key code without Shift types a small
    // letter, so the ID becomes "u2".
    QTest::keyClick(table->Grid(), Qt::Key_U);
    ASSERT_TRUE(QTest::qWaitFor([] { return qobject_cast<QLineEdit*>(QApplication::focusWidget()); }));
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("2"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    EXPECT_TRUE(messages.ids().isEmpty()) << messageTexts().join(u'|').toStdString();
    EXPECT_EQ(samples.CountSamples(), 2);
    double concentration = -1;
    ASSERT_TRUE(samples.GetNumericCell(QStringLiteral("U1"), samples.GetConcColName(), concentration));
    EXPECT_NEAR(concentration, 0.7, 0.01 * 0.7);

    // Two more samples read into it: F9 connects, then each F9 reads the sample typed last (the
    // edit ended by Tab, then by Return), not the one read before the save.
    reopened->Reading().Acquire();
    ASSERT_TRUE(reopened->IsConnected()) << messageTexts().join(u'|').toStdString();
    ASSERT_NO_FATAL_FAILURE(readAt(reopened, 1.2));
    ASSERT_TRUE(table->Grid()->SetCurrentCellView(TevGrid::ROWCOL(3), TevGrid::ROWCOL(1)));
    QTest::keyClick(table->Grid(), Qt::Key_U);
    ASSERT_TRUE(QTest::qWaitFor([] { return qobject_cast<QLineEdit*>(QApplication::focusWidget()); }));
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("3"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    // Checked before the reading, because without the new row the next F9 would have no unread
    // sample to fill.
    ASSERT_EQ(samples.CountSamples(), 3);
    ASSERT_NO_FATAL_FAILURE(readAt(reopened, 0.4));
    EXPECT_TRUE(messages.ids().isEmpty()) << messageTexts().join(u'|').toStdString();
    const std::pair<QString, double> read[] = {
        {QStringLiteral("U1"), 0.7}, {QStringLiteral("u2"), 1.2}, {QStringLiteral("u3"), 0.4}}; // as typed
    for (const auto& [id, c] : read) {
        SCOPED_TRACE(id.toStdString());
        ASSERT_TRUE(samples.GetNumericCell(id, samples.GetConcColName(), concentration));
        EXPECT_NEAR(concentration, c, 0.01 * c);
    }
}

// F9 once every sample of the active table is read: a message says why nothing is read, and the
// sample read last keeps its reading (it was read again and overwritten before).
TEST_F(PhotoDocReadingOnSimulator, F9WithEverySampleReadSaysWhyAndReadsNothing)
{
    CPhotoDoc* doc = makeDocument({});
    auto entry = std::make_unique<CWLIndividualData>();
    entry->Name = QStringLiteral("WL500");
    entry->Wavelength = 500.0;
    doc->GetMethodSheet()->Method().Wavelengths().Entries.push_back(std::move(entry));
    ASSERT_NO_FATAL_FAILURE(calibrate(doc, {0.5, 1.0, 1.5}));
    // One case for each table: the row read last, whose value must stay, and the table's name as
    // the message gives it.
    struct Case {
        int table;
        QString id;
        QString name;
    } cases[] = {{CPhotoDoc::StandardTable, QStringLiteral("S3"), QStringLiteral("Standard Table")},
                 {CPhotoDoc::SampleTable, QStringLiteral("U1"), QStringLiteral("Sample Table")}};
    // The standards come first because calibrate() has just read all three. The sample table gets
    // its one sample, already read, inside the loop.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name.toStdString());
        doc->SetActiveTable(c.table, FALSE);
        if (c.table == CPhotoDoc::SampleTable) {
            ASSERT_EQ(CTableLink(doc->GetSampleGrid()).AddRow(c.id), S_OK);
            ASSERT_NO_FATAL_FAILURE(readAt(doc, 0.7));
        }
        const double before = reading(doc, c.table, c.id, QStringLiteral("WL500"));
        ASSERT_GT(before, 0.0);
        // The command stays enabled although reading is not allowed; a disabled F9 could not show
        // the message.
        EXPECT_TRUE(doc->Reading().OnUpdateAcquire()) << "F9 stays at hand to say why";
        EXPECT_FALSE(doc->Reading().IsReadAllowed());
        messages.clear();
        sim->clearRecord();
        {
            std::lock_guard lock(sim->modelLock());
            // Differs from what was read last, 1.5 for S3 and 0.7 for U1, so a sample read again
            // would change its value and be noticed.
            sim->model().setConcentration(1.4);
        }
        doc->Reading().Acquire();
        ASSERT_NO_FATAL_FAILURE(endReading(doc));
        EXPECT_EQ(messageTexts(),
                  QStringList{QStringLiteral("The %1 has no sample to read: every sample in it has "
                                             "been read. Type the next sample's ID into the table's "
                                             "empty row (for a standard, its concentration too), "
                                             "then press F9.")
                                  .arg(c.name)});
        // The record was emptied before the key press, so even a single reading command sent by it
        // would show here.
        EXPECT_TRUE(simCommands('R').empty());
        EXPECT_EQ(reading(doc, c.table, c.id, QStringLiteral("WL500")), before);
    }
}

} // namespace
