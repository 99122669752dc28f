// The add-instrument wizard, driven page by page as a user drives them, with
// every message box answered by the recording message service.
#include "Common/TevUtil/RecordingMessageService.h"
#include "Spectro/Instruments/InstrumentBar/AddInstrumentWizard.h"
#include "Spectro/Instruments/InstrumentBar/InstrumentBar.h"
#include "Spectro/Instruments/InstrumentBar/InstrumentWizardResources.h"
#include "Spectro/Instruments/InstrumentBar/tests/InstrumentBarFixture.h"

#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QApplication>

#include <functional>

namespace InstrumentBarTesting {
namespace {

using namespace InstrumentBar;

// Each installed model is a subkey here; the models that page 2 of the wizard offers come from it.
const QString kDriversPath = kSettingsPath + QStringLiteral("\\InstalledInstrumentDrivers");

// Every test starts with two models that share one fake driver class, so that changing the model
// changes the driver object but not its class. The tests make the bar themselves, because
// instruments meant to be there at its start must be in the registry before makeBar() runs.
class WizardTest : public BarTest {
protected:
    void SetUp() override
    {
        BarTest::SetUp();
        addModel(QStringLiteral("Fake UV"), fakeProgId());
        addModel(QStringLiteral("Another UV"), fakeProgId());
    }
    // The model is the name of the subkey, and its ProgID is stored as the value without a name.
    static void addModel(const QString& model, const QString& progId)
    {
        Key k;
        Key::localMachine().create(kDriversPath + QLatin1Char('\\') + model, k);
        k.setString(QString(), progId);
    }
    // Scripts the serial numbers that the fake driver reports. It must run before the wizard asks
    // the driver for them; the serial page then shows each as a disabled row.
    static void setSerialItems(const QStringList& items)
    {
        Testing::scriptKey(Testing::FakeDriver::clsid)
            .setValue(QStringLiteral("SerialItems"), Platform::Registry::Value::fromMultiString(items));
    }
    // A wizard on the bar, open on page 1.
    std::unique_ptr<CAddInstrumentWiz> openWizard()
    {
        // The wizard runs here without a modal loop, so a test presses the buttons itself and then
        // calls Complete, the step that AddInstrument otherwise takes.
        auto w = std::make_unique<CAddInstrumentWiz>(&bar->bar(), frame.get());
        w->InitDialog();
        w->show();
        return w;
    }
    static void next(CAddInstrumentWiz& w) { w.PressButton(PSBTN_NEXT); }
    static void back(CAddInstrumentWiz& w) { w.PressButton(PSBTN_BACK); }
    static void typeName(CAddInstrumentWiz& w, const QString& name)
    {
        QLineEdit* e = w.page3().edit();
        // The page opens with a proposed name, which has to go before typing. With an empty name
        // this leaves the field empty, as the IDS_NAME_EMPTY case needs.
        e->selectAll();
        QTest::keyClick(e, Qt::Key_Delete);
        QTest::keyClicks(e, name);
    }
    // Types a row into the serial list: label Tab number Return.
    static void typeRow(CDoubleEditListBox* list, const QString& label, const QString& number)
    {
        // The last row is the blank one that follows the filled rows, so the new entry is appended
        // and no earlier row is edited.
        list->setCurrentRow(list->count() - 1);
        QTest::keyClick(list, Qt::Key_Insert);
        QTest::keyClicks(list->editBox(), label);
        QTest::keyClick(list->editBox(), Qt::Key_Tab);
        // Tab checks the label first. When the list refuses it, as it does a repeated one, the
        // editor may be gone and there is no number column to type into.
        if (list->editBox()) {
            QTest::keyClicks(list->editBox(), number);
            QTest::keyClick(list->editBox(), Qt::Key_Return);
        }
        QCoreApplication::processEvents();
    }
    static int journalCount(const QString& call) { return int(Testing::doubleJournal().count(call)); }

    TevUtil::ScopedRecordingMessages messages;
};

TEST_F(WizardTest, NamePageProposesTheFirstFreeNameAndRefusesBadOnes)
{
    // Both names are taken before the bar starts, so the first free number for "Instrument %1" is
    // 3.
    addInstrument(QStringLiteral("Instrument 1"), fakeProgId());
    addInstrument(QStringLiteral("Instrument 2"), fakeProgId());
    bar = makeBar();
    auto w = openWizard();
    next(*w);
    // Row -1 clears the selection, so Next must show the message and stay on the model page, index
    // 1.
    w->page2().models()->setCurrentRow(-1);
    next(*w);
    EXPECT_EQ(messages.ids(), QList<UINT>{IDS_NO_INSTRUMENT_SELECTED});
    EXPECT_EQ(w->GetActiveIndex(), 1);
    w->page2().models()->setCurrentRow(0);
    next(*w);
    ASSERT_EQ(w->GetActiveIndex(), 2);
    EXPECT_EQ(w->page3().edit()->text(), QStringLiteral("Instrument 3"));

    messages.clear();
    // "instrument 1" differs from the existing "Instrument 1" in letter case alone and must still
    // count as taken.
    const struct {
        const char* name;
        UINT id;
    } refused[] = {{"a/b", IDS_NAME_BAD_CHARACTERS}, {"x|y", IDS_NAME_BAD_CHARACTERS},
                   {"instrument 1", IDS_NAME_IN_USE}, {"", IDS_NAME_EMPTY}};
    for (const auto& r : refused) {
        messages.clear();
        typeName(*w, QString::fromLatin1(r.name));
        next(*w);
        EXPECT_EQ(messages.ids(), QList<UINT>{r.id}) << r.name;
        EXPECT_EQ(w->GetActiveIndex(), 2) << r.name;
        if (r.id == IDS_NAME_BAD_CHARACTERS) {
            // The line break and the list of characters must reach the user unaltered, hence the
            // check of the text as well as of the id.
            EXPECT_TRUE(messages.messages().first().text.endsWith(QStringLiteral(":\n\\ / : * ? \" < > |")));
            EXPECT_TRUE(messages.messages().first().text.startsWith(QStringLiteral("An instrument name ")));
        }
    }

    // Going back and forth with the same model must keep the typed name; a page that proposed a
    // name at every visit would put "Instrument 3" here again.
    typeName(*w, QStringLiteral("My UV"));
    back(*w);
    next(*w);
    EXPECT_EQ(w->page3().edit()->text(), QStringLiteral("My UV"));
    next(*w);
    EXPECT_EQ(w->GetActiveIndex(), 3);
}

TEST_F(WizardTest, ChoosingAnotherModelReleasesTheFirstDriverAndRenewsItsItems)
{
    bar = makeBar();
    // One scripted item gives one row, whose label is the built-in "Instrument".
    setSerialItems({QStringLiteral("S-1")});
    auto w = openWizard();
    next(*w);
    next(*w); // the first model's driver
    next(*w);
    CDoubleEditListBox* list = w->page4().list();
    ASSERT_EQ(list->GetCount(), 1);
    QString label, number;
    list->GetRow(0, label, number);
    EXPECT_EQ(label + QLatin1Char('=') + number, QStringLiteral("Instrument=S-1"));
    // The number comes from the driver, so the user may not edit it.
    EXPECT_FALSE(list->IsRowEnabled(0));

    back(*w);
    back(*w);
    setSerialItems({QStringLiteral("T-1"), QStringLiteral("T-2")});
    // Cleared after the first driver was created, so the counts below cover the change of model
    // alone: one release and one creation.
    Testing::clearDoubleJournal();
    w->page2().models()->setCurrentRow(1);
    next(*w);
    EXPECT_EQ(journalCount(QStringLiteral("Driver.Released")), 1);
    EXPECT_EQ(journalCount(QStringLiteral("Driver.Created")), 1);
    next(*w);
    // The earlier driver's grey row is gone, the new driver's two have come.
    ASSERT_EQ(list->GetCount(), 2);
    list->GetRow(1, label, number);
    EXPECT_EQ(number, QStringLiteral("T-2"));
    EXPECT_FALSE(list->IsRowEnabled(1));
    // Destroying an unfinished wizard must release the second driver too, which makes two releases
    // since the journal was cleared.
    w.reset();
    EXPECT_EQ(journalCount(QStringLiteral("Driver.Released")), 2);
}

TEST_F(WizardTest, SerialPageChecksTheFirstRowAndRepeatedLabels)
{
    bar = makeBar();
    auto w = openWizard();
    next(*w);
    next(*w);
    next(*w);
    CDoubleEditListBox* list = w->page4().list();
    w->PressButton(PSBTN_FINISH);
    EXPECT_EQ(messages.ids(), QList<UINT>{IDS_SERIAL_FIRST_LINE});
    EXPECT_EQ(messages.messages().first().text, QStringLiteral("Please enter both of the columns for the first line."));
    // A label without a number is still refused for the first row, though a later row may have
    // one.
    typeRow(list, QStringLiteral("Instrument"), QString());
    messages.clear();
    w->PressButton(PSBTN_FINISH);
    EXPECT_EQ(messages.ids(), QList<UINT>{IDS_SERIAL_FIRST_LINE});
    EXPECT_FALSE(w->hasEnded());

    list->setCurrentRow(0);
    // A click 5 pixels inside the right edge falls in the number column, so the missing number is
    // added to the existing row and its label stays.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                      QPoint(list->viewport()->width() - 5, list->visualItemRect(list->item(0)).center().y()));
    ASSERT_TRUE(list->editBox());
    QTest::keyClicks(list->editBox(), QStringLiteral("A-100"));
    QTest::keyClick(list->editBox(), Qt::Key_Return);
    typeRow(list, QStringLiteral("Instrument"), QStringLiteral("dup")); // refused: the label exists
    EXPECT_EQ(list->GetCount(), 1);
    typeRow(list, QStringLiteral("Sipper"), QString()); // a second row may lack its number
    ASSERT_EQ(list->GetCount(), 2);
    messages.clear();
    w->PressButton(PSBTN_FINISH);
    EXPECT_TRUE(messages.ids().isEmpty());
    EXPECT_TRUE(w->hasEnded());
    // Just the two accepted rows come out, in the order of typing; the refused "dup" has left no
    // trace.
    const QVector<SERIAL_NO_DATA> expected{{QStringLiteral("Instrument"), QStringLiteral("A-100")},
                                           {QStringLiteral("Sipper"), QString()}};
    EXPECT_EQ(w->serials(), expected);
}

TEST_F(WizardTest, FinishMovesTheWorkingKeyToTheNameAndAddsTheTab)
{
    // An instrument that is already there shows that the new tab is put after it and that its key
    // is left alone.
    addInstrument(QStringLiteral("Old"), fakeProgId());
    bar = makeBar();
    QStringList journal;
    auto sink = RecordingSink::create(&journal, QStringLiteral("s"));
    DWORD cookie = 0;
    bar->Advise(sink.get(), &cookie);
    auto w = openWizard();
    next(*w);
    next(*w);
    // What the driver keeps under its working key travels with it.
    Key settings;
    ASSERT_EQ(Key::localMachine().create(
                  kManagerPath + QLatin1Char('\\') + w->workingKey() + QStringLiteral("\\Port"), settings),
              ERROR_SUCCESS);
    settings.setString(QStringLiteral("Device"), QStringLiteral("/dev/ttyS0"));
    typeName(*w, QStringLiteral("New UV"));
    next(*w);
    typeRow(w->page4().list(), QStringLiteral("Instrument"), QStringLiteral("N-1"));
    w->PressButton(PSBTN_FINISH);
    ASSERT_TRUE(w->hasEnded());
    // PressButton ends the wizard's pages; it is Complete that moves the key, writes the serial
    // numbers and adds the tab.
    ASSERT_TRUE(w->Complete(ID_WIZFINISH));

    EXPECT_EQ(tabTexts(), (QStringList{QStringLiteral("Old"), QStringLiteral("New UV")}));
    // The tabs stand in the order of adding, the keys in alphabetical order. The exact list also
    // proves that neither the working key nor the key used for renaming is left.
    EXPECT_EQ(managerKeys(), (QStringList{QStringLiteral("New UV"), QStringLiteral("Old")}));
    Key k;
    ASSERT_EQ(Key::localMachine().open(kManagerPath + QStringLiteral("\\New UV"), k), ERROR_SUCCESS);
    EXPECT_EQ(k.stringValue(QStringLiteral("ComName")), fakeProgId());
    Key port, serials;
    ASSERT_EQ(k.open(QStringLiteral("Port"), port), ERROR_SUCCESS);
    EXPECT_EQ(port.stringValue(QStringLiteral("Device")), QStringLiteral("/dev/ttyS0"));
    ASSERT_EQ(k.open(QStringLiteral("serial_nos"), serials), ERROR_SUCCESS);
    EXPECT_EQ(serials.stringValue(QStringLiteral("Instrument")), QStringLiteral("N-1"));
    // Sinks hear of the instrument once, under its final name, and never of the working key.
    EXPECT_EQ(journal, QStringList{QStringLiteral("s Added New UV")});
}

// Two programs (two accounts) run the wizard at once: each driver works under its own key, which
// another program's start leaves alone, and each instrument comes out with its own settings.
TEST_F(WizardTest, WizardsOpenAtOnceKeepTheirOwnWorkingKeys)
{
    bar = makeBar();
    const QString devices[] = {QStringLiteral("/dev/ttyS0"), QStringLiteral("/dev/ttyS1")};
    std::unique_ptr<CAddInstrumentWiz> wizards[2];
    for (int i = 0; i < 2; ++i) {
        wizards[i] = openWizard();
        next(*wizards[i]);
        next(*wizards[i]);
        Key port;
        ASSERT_EQ(Key::localMachine().create(kManagerPath + QLatin1Char('\\') + wizards[i]->workingKey() +
                                                 QStringLiteral("\\Port"),
                                             port),
                  ERROR_SUCCESS);
        port.setString(QStringLiteral("Device"), devices[i]);
    }
    // Both wizards run in one process, so it is the run part of "*New Instrument <process>.<run>*"
    // that must differ.
    EXPECT_NE(wizards[0]->workingKey(), wizards[1]->workingKey());
    // The start-up load deletes abandoned wizard keys. These two belong to a living process and
    // must survive, or the settings written above would be lost.
    makeBar(); // another program starts meanwhile
    for (int i = 0; i < 2; ++i) {
        typeName(*wizards[i], QStringLiteral("UV %1").arg(i));
        next(*wizards[i]);
        typeRow(wizards[i]->page4().list(), QStringLiteral("Instrument"), QString::number(i));
        // Both wizards are finished before either is completed, so the two working keys exist side
        // by side until the next loop.
        wizards[i]->PressButton(PSBTN_FINISH);
    }
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        EXPECT_TRUE(wizards[i]->Complete(ID_WIZFINISH));
        Key port;
        ASSERT_EQ(Key::localMachine().open(kManagerPath + QStringLiteral("\\UV %1\\Port").arg(i), port),
                  ERROR_SUCCESS);
        // Each instrument has the device written under its own wizard's key: "UV 0" has ttyS0 and
        // "UV 1" has ttyS1.
        EXPECT_EQ(port.stringValue(QStringLiteral("Device")), devices[i]);
    }
    EXPECT_TRUE(messages.ids().isEmpty()) << messages.messages().value(0).text.toStdString();
    EXPECT_EQ(managerKeys(), (QStringList{QStringLiteral("UV 0"), QStringLiteral("UV 1")}));
}

// A Finish that cannot add the instrument because of what another program did meanwhile says what
// happened, and never writes into another program's instrument.
TEST_F(WizardTest, AFinishUndoneByAnotherProgramSaysWhy)
{
    bar = makeBar();
    const struct {
        const char* step;
        // Runs between Finish and Complete, after the name page has accepted the name, so Complete
        // has to detect the change itself.
        std::function<void(CAddInstrumentWiz&)> meanwhile;
        const char* says;
    } cases[] = {
        {"its working key deleted",
         [](CAddInstrumentWiz& w) {
             Key::localMachine().deleteTree(kManagerPath + QLatin1Char('\\') + w.workingKey());
         },
         "could not be moved to its name in the registry: they are no longer in the instrument registry"},
        {"its name taken", [](CAddInstrumentWiz&) { addInstrument(QStringLiteral("Late"), fakeProgId()); },
         "another instrument has that name."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.step);
        messages.clear();
        // Clears what an earlier case may have left, as otherwise the name page would refuse
        // "Late".
        Key::localMachine().deleteTree(kManagerPath + QStringLiteral("\\Late"));
        auto w = openWizard();
        next(*w);
        next(*w);
        typeName(*w, QStringLiteral("Late"));
        next(*w);
        typeRow(w->page4().list(), QStringLiteral("Instrument"), QStringLiteral("1"));
        w->PressButton(PSBTN_FINISH);
        c.meanwhile(*w);
        EXPECT_FALSE(w->Complete(ID_WIZFINISH));
        ASSERT_EQ(messages.ids(), QList<UINT>{IDS_ADD_FAILED});
        EXPECT_TRUE(messages.messages().first().text.contains(QString::fromUtf8(c.says)))
            << messages.messages().first().text.toStdString();
        // The first letter of the expected text tells the cases apart: "another ..." is the taken
        // name, where the other program's key must remain; "could ..." is the deleted key, where
        // nothing may remain.
        EXPECT_EQ(managerKeys(), c.says[0] == 'a' ? QStringList{QStringLiteral("Late")} : QStringList());
        Key late;
        if (Key::localMachine().open(kManagerPath + QStringLiteral("\\Late"), late) == ERROR_SUCCESS) {
            // A merge of the two instruments would show as subkeys here, such as "serial_nos".
            EXPECT_TRUE(late.subKeyNames().isEmpty()) << "written into another program's instrument";
        }
    }
    // The other program's "Late" was written to the registry after this bar had loaded, so it has
    // no tab here, and neither failed Finish may have added one.
    EXPECT_TRUE(tabTexts().isEmpty());
}

TEST_F(WizardTest, CancelAndFailedFinishLeaveNothingBehind)
{
    addModel(QStringLiteral("Broken UV"), QStringLiteral("No.Such.Driver.1"));
    bar = makeBar();
    {
        auto w = openWizard();
        next(*w);
        next(*w);
        w->PressButton(PSBTN_CANCEL);
        // Complete returns false for Cancel without a message; the working key must be gone
        // afterwards, as the check below shows.
        EXPECT_FALSE(w->Complete(IDCANCEL));
    }
    EXPECT_TRUE(managerKeys().isEmpty());
    EXPECT_TRUE(messages.ids().isEmpty());

    // A driver that could not be made, and a name taken while the wizard was open.
    for (const bool brokenDriver : {true, false}) {
        messages.clear();
        auto w = openWizard();
        next(*w);
        // The model is found by its text, so the test does not depend on the order of the list.
        for (int i = 0; i < w->page2().models()->count(); ++i)
            if (w->page2().models()->item(i)->text() == (brokenDriver ? "Broken UV" : "Fake UV"))
                w->page2().models()->setCurrentRow(i);
        // Next goes on even when the driver cannot be created; the failure is reported by Complete
        // as IDS_ADD_FAILED.
        next(*w);
        typeName(*w, QStringLiteral("Late"));
        next(*w);
        typeRow(w->page4().list(), QStringLiteral("Instrument"), QStringLiteral("1"));
        if (!brokenDriver) {
            // This instrument is added through the same bar after the wizard's name page has
            // accepted "Late". As "late" differs in case alone, the names must be compared again
            // at the end, without regard to case.
            INSTRUMENT_DATA other;
            other.strName = QStringLiteral("late");
            other.strComName = fakeProgId();
            ASSERT_TRUE(other.CreateDriver());
            ASSERT_TRUE(bar->bar().AddNewInstrument(other, {}));
        }
        w->PressButton(PSBTN_FINISH);
        EXPECT_FALSE(w->Complete(ID_WIZFINISH)) << brokenDriver;
        ASSERT_EQ(messages.ids(), QList<UINT>{IDS_ADD_FAILED}) << brokenDriver;
        EXPECT_TRUE(messages.messages().first().text.startsWith(QStringLiteral("The instrument \"Late\" could not be added: ")));
        // The broken driver comes first, when no instrument exists yet, so its round must end with
        // no key at all; the second must leave the other instrument's key untouched.
        EXPECT_EQ(managerKeys(), brokenDriver ? QStringList() : QStringList{QStringLiteral("late")});
    }
    EXPECT_EQ(tabTexts(), QStringList{QStringLiteral("late")});
}

TEST_F(WizardTest, AddInstrumentRunsTheWizardModally)
{
    bar = makeBar();
    // AddInstrument blocks in its own event loop, so the steps are queued beforehand and run once
    // the wizard is the active modal window.
    QTimer::singleShot(0, [&] {
        auto* w = qobject_cast<CAddInstrumentWiz*>(QApplication::activeModalWidget());
        ASSERT_TRUE(w);
        next(*w);
        next(*w);
        // The proposed name is accepted as it stands; with no instruments yet it is "Instrument
        // 1".
        next(*w);
        typeRow(w->page4().list(), QStringLiteral("Instrument"), QStringLiteral("7"));
        w->PressButton(PSBTN_FINISH);
    });
    // No call of Complete is needed here: AddInstrument finishes the job itself once the modal
    // loop has ended.
    EXPECT_EQ(bar->AddInstrument(frame.get()), S_OK);
    EXPECT_EQ(tabTexts(), QStringList{QStringLiteral("Instrument 1")});
    EXPECT_EQ(currentName(bar.get()), QStringLiteral("Instrument 1"));
}

TEST_F(WizardTest, SerialPageIsTypedIntoByKeyboardAlone)
{
    bar = makeBar();
    auto w = openWizard();
    w->activateWindow();
    // Qt reports a focus widget only while one of the program's windows is active, and every key
    // below is sent to that widget.
    ASSERT_TRUE(QTest::qWaitForWindowActive(w.get()));
    next(*w);
    next(*w);
    next(*w);
    CDoubleEditListBox* list = w->page4().list();
    auto focused = [] { return QApplication::focusWidget(); };
    // Each key goes where the focus is when it arrives, as a user's keys do.
    auto type = [&](const QString& text) {
        // The focus is asked again for each character: the first goes to the list and opens the
        // editor, the rest must arrive in the editor.
        for (QChar c : text)
            QTest::keyClicks(focused(), QString(c));
    };
    auto key = [&](Qt::Key k) {
        QTest::keyClick(focused(), k);
        QCoreApplication::processEvents();
    };
    // The empty row is there to type into, selected, and the list has the focus.
    ASSERT_EQ(focused(), list);
    // count() includes the blank row for typing, whereas GetCount() gives the filled rows: 1 after
    // the first entry below, although a blank row follows it.
    ASSERT_EQ(list->count(), 1);
    const QRect emptyRow = list->visualItemRect(list->item(0));
    EXPECT_GT(emptyRow.height(), list->fontMetrics().height());
    EXPECT_TRUE(list->viewport()->rect().contains(emptyRow));
    EXPECT_TRUE(list->item(0)->isSelected());
    // The selected empty row is drawn framed (dotted cells, focus frame), not as a blank band.
    const QImage row = list->viewport()->grab(emptyRow).toImage();
    // The fill colour is sampled at a quarter of the width and half the height, away from the
    // frame.
    const QRgb fill = row.pixel(row.width() / 4, row.height() / 2);
    int framePixels = 0;
    // Counts the pixels near the top edge that differ from the fill. A blank band gives 0, while a
    // dotted line colours about every other pixel, so a quarter of the width is a bound with room
    // to spare: over 50 for a row 200 pixels wide.
    for (int x = 0; x < row.width(); ++x)
        framePixels += row.pixel(x, 1) != fill ? 1 : 0;
    EXPECT_GT(framePixels, row.width() / 4);

    // Typing starts the label, Tab moves to the number, Return commits the row.
    type(QStringLiteral("Main"));
    ASSERT_TRUE(list->editBox());
    EXPECT_EQ(list->editBox()->text(), QStringLiteral("Main"));
    key(Qt::Key_Tab);
    ASSERT_TRUE(list->editBox());
    // Column 1 is the number; Tab has moved the edit there within the same row.
    EXPECT_EQ(list->editColumn(), 1);
    type(QStringLiteral("A-100"));
    key(Qt::Key_Return);
    EXPECT_EQ(focused(), list);
    ASSERT_EQ(list->GetCount(), 1);
    QString label, number;
    list->GetRow(0, label, number);
    EXPECT_EQ(label + QLatin1Char('=') + number, QStringLiteral("Main=A-100"));

    // F2 edits the selected row's label; Escape keeps it.
    list->setCurrentRow(0);
    key(Qt::Key_F2);
    ASSERT_TRUE(list->editBox());
    EXPECT_EQ(list->editBox()->text(), QStringLiteral("Main"));
    key(Qt::Key_Escape);
    EXPECT_FALSE(list->editBox());
    EXPECT_EQ(focused(), list);

    // Tab leaves the list when no edit is active; Shift+Tab comes back to it, keys still work.
    key(Qt::Key_Tab);
    EXPECT_NE(focused(), list);
    // Qt delivers Shift+Tab as Key_Backtab with the Shift modifier, so a plain Key_Tab with Shift
    // would not imitate the keyboard.
    QTest::keyClick(focused(), Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_EQ(focused(), list);
    // Down moves from the filled row to the blank one after it, so typing starts a second entry
    // and does not change "Main".
    key(Qt::Key_Down);
    type(QStringLiteral("Sipper"));
    ASSERT_TRUE(list->editBox());
    // Return from the label column commits the row without a number, which is allowed from the
    // second row on.
    key(Qt::Key_Return);
    EXPECT_EQ(list->GetCount(), 2);
    w->PressButton(PSBTN_FINISH);
    EXPECT_TRUE(messages.ids().isEmpty());
    EXPECT_TRUE(w->hasEnded());
    const QVector<SERIAL_NO_DATA> expected{{QStringLiteral("Main"), QStringLiteral("A-100")},
                                           {QStringLiteral("Sipper"), QString()}};
    EXPECT_EQ(w->serials(), expected);
}

} // namespace
} // namespace InstrumentBarTesting
