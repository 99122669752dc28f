// The X-Y stage panel, its dialogs, the status window, sequence transfer and runs, and the
// maintenance page, against the simulator's stage (an RX-630 with the stage attached).
#include "Spectro/Instruments/UVComSrc/VantorCore/XYSequenceRun.h"
#include "Spectro/Instruments/UVComSrc/VantorCore/XYStageConfig.h"
#include "Spectro/Instruments/UVComSrc/VantorCore/XYStageDialogs.h"
#include "Spectro/Instruments/UVComSrc/VantorCore/XYStageDlg.h"
#include "Spectro/Instruments/UVComSrc/VantorCore/XYStageStatusDlg.h"
#include "Spectro/Instruments/UVComSrc/VantorCore/tests/DriverFixture.h"

#include "Common/TevUI/DocView.h"
#include "Common/TevUtil/RecordingMessageService.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <atomic>
#include <functional>
#include <thread>

using namespace UVCom;
using namespace VantorTest;

namespace XYStageTesting {

// Each stage test connects a driver to a simulated instrument, acts through widgets or device
// calls, and judges the outcome by three records: the requests the simulator kept, the messages
// that were recorded, and the state of the widgets. Records are cleared just before the step under
// test, because they pile up and many checks compare whole lists. A click that moves the stage
// comes back only when the wait is over, so whatever must happen during the move is planted
// beforehand with whenStatusShown(). Panels are built on the driver's pointer, so connecting comes
// first and the panel goes first at the end.
constexpr std::uint16_t Execute = 1, Cancel = 2;

// Hidden windows can still be among the top-level widgets, so only a visible one counts. The tests
// rely on the null answer too: it is how they assert that the window has gone.
CXYStageStatusDlg* statusDialog()
{
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* d = qobject_cast<CXYStageStatusDlg*>(w); d && d->isVisible())
            return d;
    return nullptr;
}

// Whether the stage's status window was shown while the main window was disabled.
struct StatusShownOverDisabledMain : QObject {
    explicit StatusShownOverDisabledMain(const QWidget& main) : main(main) {}
    // Installed on the application object, so it sees the events of the objects in the
    // application's thread. It returns false to let each event go on to its receiver.
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // The main window is judged at the moment of the Show event, and `seen` stays true once
        // set. A look after the run would come too late, since by then the window is closed and
        // the main window enabled again.
        if (event->type() == QEvent::Show && qobject_cast<CXYStageStatusDlg*>(watched))
            seen = seen || !main.isEnabled();
        return false;
    }
    // Held by reference: the widget has to outlive the filter.
    const QWidget& main;
    bool seen = false;
};

// The window as the user's active one, so that its mnemonics work.
void activate(QWidget* window)
{
    // Qt triggers a mnemonic only in the active window. The expectation at the end reports a
    // failed activation here, rather than later as a key that seems to do nothing.
    QApplication::setActiveWindow(window);
    QCoreApplication::processEvents();
    EXPECT_EQ(QApplication::activeWindow(), window);
}

// Alt+letter as the user presses it, to the control that has the focus.
void pressMnemonic(QWidget* window, Qt::Key key)
{
    // No widget may have the focus, for example right after a window opens; the window itself then
    // takes the key.
    QWidget* focus = QApplication::focusWidget();
    QTest::keyClick(focus ? focus : window, key, Qt::AltModifier);
}

// A push button's mnemonic clicks it a moment later (animated): the events until `done` holds.
bool waitFor(const std::function<bool()>& done)
{
    // Five seconds bound the wait. Callers assert the result, because their next checks read the
    // state that the click should have produced.
    return Testing::waitFor(done, std::chrono::seconds(5));
}

// Resizes the widget to its contents, so the picture shows the whole layout. The result of saving
// is not looked at: a picture that cannot be written fails no test.
void shoot(QWidget* w, const char* name)
{
    w->adjustSize();
    w->grab().save(QStringLiteral("/tmp/xystage-%1.png").arg(QLatin1String(name)));
}

class XYStageTest : public VantorTest::VantorDriver {
protected:
    // The panel was built on driver.get(), so it goes before the base class takes down its own
    // part.
    void TearDown() override
    {
        panel.reset();
        VantorDriver::TearDown();
    }
    void start(NewerModelOptions options = {}) { connect(options); }
    CVantorDevice& device() { return driver->device(); }
    // The new panel is built while an earlier one still exists; the assignment then deletes the
    // old one. Pointers got from child() before a second call are therefore dead after it.
    void openPanel(const QString& file = {}, bool editable = true)
    {
        panel = std::make_unique<CXYStageDlg>(driver.get(), file, editable);
        panel->show();
    }
    void initialiseStage()
    {
        // Starts as TRUE so that an answer that was never written fails the check below.
        BOOL cancelled = TRUE;
        ASSERT_EQ(into(device().InitializeXYStage(), &cancelled), LinkFault::None);
        ASSERT_FALSE(cancelled);
    }
    template <class T = QPushButton>
    T* child(const char* name) const
    {
        // A function that returns a value cannot use ASSERT, so a missing name is recorded as a
        // failure and the null pointer still goes back to the caller.
        T* w = panel->findChild<T*>(QLatin1String(name));
        EXPECT_NE(w, nullptr) << name;
        return w;
    }
    // The payloads of a group and operation's requests.
    std::vector<std::string> payloads(std::uint16_t group, std::uint16_t op) const
    {
        std::vector<std::string> out;
        for (const std::string& r : sim->requests()) {
            P::Request q;
            // The fields of q are read only after the parse succeeded. The payload is kept as raw
            // bytes, where sent() gives numbers: the sequence block has to be compared byte for
            // byte.
            if (P::parseRequest(r, q) && q.group == group && q.operation == op)
                out.push_back(q.payload);
        }
        return out;
    }
    // Runs `action` once, as a user would, as soon as the status window is up.
    void whenStatusShown(std::function<void(CXYStageStatusDlg*)> action)
    {
        // Has to be called before the click that moves the stage, since that click does not return
        // while the window is up. The timer fires from the events processed during the wait.
        auto* timer = new QTimer(qApp);
        timer->setInterval(5);
        QObject::connect(timer, &QTimer::timeout, timer, [timer, action] {
            if (CXYStageStatusDlg* d = statusDialog()) {
                // Stopped before the action runs: an action that processes events could otherwise
                // be entered a second time by the next tick. deleteLater() is used because the
                // timer is still inside its own signal, and the running lambda belongs to that
                // connection.
                timer->stop();
                timer->deleteLater();
                action(d);
            }
        });
        timer->start();
    }
    // In a folder of this test's own: copies of the program running side by side do not share files.
    QString writeFile(const QString& name, const QByteArray& text)
    {
        const QString path = files.filePath(name);
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        // The file is flushed and closed when f goes out of scope, so the caller can read it as
        // soon as it has the path.
        f.write(text);
        return path;
    }
    QStringList texts() const
    {
        QStringList out;
        for (const auto& m : messages.messages())
            out << m.text;
        return out;
    }

    // Gathers messages for the whole test. texts() returns everything since the last clear(), so a
    // step that expects an exact list clears first.
    TevUtil::ScopedRecordingMessages messages;
    QTemporaryDir files;
    std::unique_ptr<CXYStageDlg> panel;
};

// Three panels are opened in turn: before the stage is initialised, over a stored sequence whose
// flag is off, and for a page that may not be edited. Each is opened after its situation was set
// up, because the enabled buttons are judged right after opening.
TEST_F(XYStageTest, PanelFollowsCommunicationInitialisationAndStoredSequence)
{
    start();
    openPanel();
    EXPECT_TRUE(panel->communicates());
    EXPECT_FALSE(panel->stageInitialised());
    EXPECT_TRUE(child("initialize")->isEnabled());
    for (const char* name : {"move", "base", "place", "browse", "transfer", "clear", "check"})
        EXPECT_FALSE(child(name)->isEnabled()) << name;
    EXPECT_EQ(child<QSpinBox>("x")->text(), "-");

    child("initialize")->click();
    EXPECT_TRUE(panel->stageInitialised());
    for (const char* name : {"move", "base", "place", "browse"})
        EXPECT_TRUE(child(name)->isEnabled()) << name;
    // No file: no transfer; no stored sequence: no clear nor check.
    for (const char* name : {"transfer", "clear", "check"})
        EXPECT_FALSE(child(name)->isEnabled()) << name;
    EXPECT_EQ(child<QSpinBox>("x")->text(), "-"); // the stage has not moved to a known place yet
    shoot(panel.get(), "panel");

    // A stored sequence whose flag is clear: the panel switches the flag on as it checks.
    const QByteArray block = parseXYSequence("M 20 30\nB\n").block;
    // The block of two commands is 2 * 20 + 6 = 46 bytes. The span only points into the byte
    // array, so `block` has to live until the call returns.
    ASSERT_EQ(device()
                  .WriteXYStageSequence(
                      std::span(reinterpret_cast<const BYTE*>(block.constData()), size_t(block.size())))
                  .fault(),
              LinkFault::None);
    ASSERT_EQ(device().SetXYStageSequenceFlag(FALSE).fault(), LinkFault::None);
    // Without this the flag request of the setup, with value 0, would stand in front of the
    // panel's own, and the list below would be {{0}, {1}} instead of {{1}}.
    sim->clearRecord();
    // The test does not create this file, so Transfer is enabled on the strength of the name
    // alone. The panel shows just the last part of the path.
    openPanel(QStringLiteral("/data/run.xys"));
    EXPECT_EQ(sent(G::XYStageSequenceFlag, Execute), (std::vector<std::vector<std::int32_t>>{{1}}));
    EXPECT_TRUE(child("clear")->isEnabled());
    EXPECT_TRUE(child("check")->isEnabled());
    EXPECT_TRUE(child("transfer")->isEnabled());
    EXPECT_EQ(child<QLineEdit>("fileName")->text(), "run.xys");

    // A page that may not be edited: nothing is enabled and nothing is asked of the stage.
    sim->clearRecord();
    openPanel({}, false);
    EXPECT_TRUE(sim->requests().empty());
    EXPECT_FALSE(child("initialize")->isEnabled());
    EXPECT_FALSE(child("move")->isEnabled());
}

// Axis type 0 takes 15 to 295 for both coordinates; type 1 takes 0 to 140 for the first and 0 to
// 359 for the second. Each refused row is one step outside in a single coordinate, so the message
// and the focus have to point at that field. The accepted rows lie on the limits themselves.
TEST_F(XYStageTest, MoveChecksTheAxisLimitsBeforeSendingAnything)
{
    start();
    initialiseStage();
    openPanel();
    struct Case {
        int axis;
        int x, y;
        const char* message; // empty: the move is sent
        const char* focus;
    };
    const Case cases[] = {
        {0, 14, 100, "Please enter an integer between 15 and 295.", "x"},
        {0, 15, 296, "Please enter an integer between 15 and 295.", "y"},
        {0, 15, 295, "", ""},
        {1, 141, 0, "Please enter an integer between 0 and 140.", "x"},
        {1, 140, 360, "Please enter an integer between 0 and 359.", "y"},
        {1, 0, 359, "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.axis << " " << c.x << " " << c.y);
        auto* axis = child<QComboBox>("axisType");
        axis->setCurrentIndex(c.axis);
        // setCurrentIndex() does not emit activated(), which Qt keeps for a choice by the user, so
        // the signal is emitted by hand to make the panel act on the new axis type.
        emit axis->activated(c.axis);
        sim->clearRecord();
        messages.clear();
        // The text goes into the inner line edit as if typed. setValue() would clamp a number to
        // the spin box's own range, and a value such as 14 might never reach the panel's check.
        child<QSpinBox>("x")->findChild<QLineEdit*>()->setText(QString::number(c.x));
        child<QSpinBox>("y")->findChild<QLineEdit*>()->setText(QString::number(c.y));
        child("move")->click();
        if (*c.message) {
            EXPECT_EQ(texts(), QStringList{c.message});
            EXPECT_TRUE(sent(G::XYStagePosition, Execute).empty());
            // When no window is active no widget has the focus at all, and that is accepted too.
            EXPECT_TRUE(child<QSpinBox>(c.focus)->hasFocus() || !QApplication::focusWidget());
            // The refused number is selected, so typing replaces it. In the first row the focus
            // name starts with 'x', so the selected text has to be "14"; in the second it is the
            // 296 of y.
            EXPECT_EQ(child<QSpinBox>(c.focus)->findChild<QLineEdit*>()->selectedText(), QString::number(c.focus[0] == 'x' ? c.x : c.y));
        } else {
            EXPECT_TRUE(messages.messages().isEmpty());
            EXPECT_EQ(sent(G::XYStagePosition, Execute),
                      (std::vector<std::vector<std::int32_t>>{{c.x, c.y}}));
            EXPECT_EQ(child<QSpinBox>("x")->text(), QString::number(c.x)); // read back from the stage
        }
    }
    // The labels follow the axis type the stage reports.
    EXPECT_EQ(panel->findChild<QGroupBox*>()->findChildren<QLabel*>().first()->text(), "&R (mm):");
    shoot(panel.get(), "panel-rtheta");
}

TEST_F(XYStageTest, CancelledOriginSearchAndCommandsHeldWhileTheStageMoves)
{
    NewerModelOptions slow;
    // Sixty busy answers keep the stage moving long enough for the five-millisecond timer to find
    // the status window and for the checks inside to run before the move ends.
    slow.busyChecks = 60;
    start(slow);
    openPanel();
    // Proves that the lambda ran. If the window never came up, none of the expectations inside
    // would be evaluated and the test would pass without them.
    bool checked = false;
    whenStatusShown([&](CXYStageStatusDlg* d) {
        checked = true;
        shoot(d, "status-origin");
        EXPECT_TRUE(d->findChild<QLabel*>(QStringLiteral("warning"))->isVisible());
        EXPECT_EQ(d->findChild<QLabel*>(QStringLiteral("status"))->text(), "Searching the Origin...");
        // While the stage moves the panel's window takes no commands and the driver takes no call.
        EXPECT_FALSE(panel->isEnabled());
        EXPECT_FALSE(child("initialize")->isEnabled());
        // The number of requests so far marks where the attempts below begin. Clicking the
        // disabled button has no effect, and each of the three calls has to be answered as busy
        // without a request of its own.
        const auto before = sim->requests().size();
        child("initialize")->click();
        EXPECT_EQ(device().MoveXYStage(20, 20).fault(), LinkFault::Busy);
        BOOL flag = FALSE;
        EXPECT_EQ(into(device().GetXYStageSequenceFlag(), &flag), LinkFault::Busy);
        EXPECT_EQ(driver->CheckCommunication(), INSTR_E_BUSY);
        // Only the wait's own checks went out meanwhile.
        for (size_t i = before; i < sim->requests().size(); ++i)
            EXPECT_EQ(std::uint8_t(sim->requests()[i][1]), 0x10);
        QTest::keyClick(d, Qt::Key_Escape); // Cancel by keyboard
        // Disabled after the first use, so one cancel cannot become two; the count after the click
        // expects exactly one.
        EXPECT_FALSE(d->findChild<QPushButton*>(QStringLiteral("cancel"))->isEnabled());
    });
    child("initialize")->click();
    EXPECT_TRUE(checked);
    EXPECT_EQ(sent(G::XYStageInitialization, Cancel).size(), 1u);
    // Only the first lamp request is judged; later ones are left open.
    EXPECT_EQ(sent(G::StartSwitchLED, Execute).front(),
              std::vector<std::int32_t>{0}); // the start switch lamp off first
    EXPECT_FALSE(panel->stageInitialised());
    EXPECT_TRUE(panel->isEnabled());
    EXPECT_EQ(statusDialog(), nullptr);
    EXPECT_FALSE(child("move")->isEnabled());
    EXPECT_TRUE(child("initialize")->isEnabled());

    // The moving form, without the warning.
    initialiseStage();
    openPanel();
    whenStatusShown([&](CXYStageStatusDlg* d) {
        EXPECT_FALSE(d->findChild<QLabel*>(QStringLiteral("warning"))->isVisible());
        EXPECT_EQ(d->findChild<QLabel*>(QStringLiteral("status"))->text(), "Moving Stage...");
        shoot(d, "status-moving");
        d->findChild<QPushButton*>(QStringLiteral("cancel"))->click();
    });
    child("base")->click();
    EXPECT_EQ(sent(G::XYStageBasePosition, Cancel).size(), 1u);
    // A cancelled move is no arrival: the placement has to read Elsewhere, not AtBase, or the
    // panel would take the stage to be at a position it may never have reached.
    EXPECT_EQ(panel->placement(), CXYStageDlg::Elsewhere);
}

TEST_F(XYStageTest, AFailedCommandLeavesOnlyInitializeUntilOneSucceeds)
{
    NewerModelOptions refusing;
    // Only the axis type is refused, so initialisation still works both for the setup and as the
    // way back.
    refusing.refusedGroups = {G::XYStageAxisType};
    start(refusing);
    initialiseStage();
    openPanel();
    auto* axis = child<QComboBox>("axisType");
    emit axis->activated(1);
    EXPECT_EQ(texts(), QStringList{"Unknown Communication Error!"});
    EXPECT_TRUE(child("initialize")->isEnabled());
    for (const char* name : {"move", "base", "place", "browse"})
        EXPECT_FALSE(child(name)->isEnabled()) << name;
    EXPECT_FALSE(axis->isEnabled());
    // The instrument still refuses the axis type. One command that succeeds is enough to enable
    // the other controls again, the axis box included.
    child("initialize")->click();
    EXPECT_TRUE(child("move")->isEnabled());
    EXPECT_TRUE(axis->isEnabled());
}

// The steps build on each other: which file is registered, which is chosen and whether the stage
// holds a sequence all carry over from one step to the next. A step moved or left out changes what
// the later ones see.
TEST_F(XYStageTest, TransferSendsTheParsedBlockAndRemembersTheFile)
{
    start();
    initialiseStage();
    const QString path = writeFile(QStringLiteral("plate.xys"), "; plate\nA 0\nS 1\nM 15 295\nB\nD\n");
    openPanel();
    // No file yet: a warning and nothing sent.
    sim->clearRecord();
    // Called directly because the button is disabled without a file name, and a click on it would
    // do nothing. The direct call also gives the result code.
    EXPECT_EQ(panel->transfer(), E_INVALIDARG);
    EXPECT_EQ(texts(), QStringList{"Please input sequence file name."});
    EXPECT_EQ(messages.ids(), QList<UINT>{5236});
    EXPECT_TRUE(sim->requests().empty());
    // A file that cannot be read.
    messages.clear();
    const QString missing = files.filePath(QStringLiteral("missing.xys"));
    // Choosing a file that does not exist brings no message; the list below holds only the one
    // from the transfer, which is where the file is read.
    panel->chooseSequenceFile(missing);
    sim->clearRecord();
    EXPECT_EQ(panel->transfer(), E_FAIL);
    EXPECT_EQ(messages.ids(), QList<UINT>{5237});
    EXPECT_TRUE(sent(G::XYStageSequenceData, Execute).empty());

    // A path of 260 characters or more is refused.
    messages.clear();
    // The slash and 259 letters make exactly 260 characters, the shortest name that is refused.
    panel->chooseSequenceFile(QStringLiteral("/") + QString(259, u'a'));
    EXPECT_EQ(texts(), QStringList{"Too long file name."});
    EXPECT_EQ(panel->sequenceFile(), missing); // the choice before stays

    messages.clear();
    panel->chooseSequenceFile(path);
    // The record was last cleared before the failed transfer, so this single delete is the total
    // for that transfer, the refused name and this choice together.
    EXPECT_EQ(sent(G::XYStageSequenceDelete, Execute).size(),
              1u); // not the registered file: the stored one goes
    sim->clearRecord();
    child("transfer")->click();
    EXPECT_TRUE(messages.messages().isEmpty());
    const std::vector<std::string> raw = payloads(G::XYStageSequenceData, Execute);
    ASSERT_EQ(raw.size(), 1u);
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // The five commands of the file give 5 * 20 + 6 = 106 bytes. They have to arrive in one
    // request and match what the parser makes of the same file, byte for byte.
    EXPECT_EQ(QByteArray::fromStdString(raw[0]), parseXYSequence(f.readAll()).block);
    EXPECT_EQ(sent(G::XYStageSequenceFlag, Execute).front(), std::vector<std::int32_t>{1});
    EXPECT_TRUE(device().sequenceTransferred());
    Key stage;
    // The path is written to the registry by the transfer. Choosing a file later is compared with
    // this registered name to decide whether the stored sequence may stay.
    ASSERT_EQ(Key::localMachine().open(InstrumentKey + "\\XY Stage", stage), ERROR_SUCCESS);
    EXPECT_EQ(stage.stringValue("Sequence File Name"), path);
    EXPECT_TRUE(child("clear")->isEnabled());

    // The registered file again (in another case): the stored sequence stays.
    sim->clearRecord();
    panel->chooseSequenceFile(path.toUpper());
    EXPECT_TRUE(sent(G::XYStageSequenceDelete, Execute).empty());

    // A file with an error: its message, and nothing reaches the stage.
    const QString bad = writeFile(QStringLiteral("bad.xys"), "B\nM 14 100\n");
    panel->chooseSequenceFile(bad);
    sim->clearRecord();
    messages.clear();
    child("transfer")->click();
    EXPECT_EQ(texts(), QStringList{"Parameter Error in Line 2: An argument of 'M' command has invalid value."});
    EXPECT_EQ(messages.ids(), QList<UINT>{5302});
    EXPECT_TRUE(sent(G::XYStageSequenceData, Execute).empty());

    // A file larger than a sequence can be: refused by its size, naming it; nothing sent.
    const QString huge = writeFile(QStringLiteral("huge.xys"), "B\n");
    ASSERT_TRUE(QFile::resize(huge, 20 * 1024 * 1024));
    panel->chooseSequenceFile(huge);
    sim->clearRecord();
    messages.clear();
    child("transfer")->click();
    EXPECT_EQ(texts(), QStringList{"The sequence file " + huge + " is larger than 1 MB. It was not read."});
    EXPECT_EQ(messages.ids(), QList<UINT>{5318});
    EXPECT_TRUE(sent(G::XYStageSequenceData, Execute).empty());

    // "&Clear" deletes the stored sequence and the link forgets it.
    panel->chooseSequenceFile(path);
    // Transferred once more so that there is a stored sequence to clear. The enabled state is
    // asserted next because a click on a disabled button would pass unnoticed.
    child("transfer")->click();
    ASSERT_TRUE(child("clear")->isEnabled());
    // Set by hand, so that its return to false can only come from the Clear button.
    device().setStageSequenceCleanup(true);
    child("clear")->click();
    EXPECT_FALSE(device().stageSequenceCleanup());
    EXPECT_FALSE(device().sequenceTransferred());
}

// The five commands cover a move on each axis type, two axis changes and the base position, so
// that stepping through them changes the labels, the coordinates and the counter. The dialog works
// on the device directly and needs no panel.
TEST_F(XYStageTest, SequenceCheckStepsTheStoredSequence)
{
    start();
    initialiseStage();
    const QByteArray block = parseXYSequence("M 20 30\nA 1\nM 140 359\nB\nA 0\n").block;
    ASSERT_EQ(device()
                  .WriteXYStageSequence(
                      std::span(reinterpret_cast<const BYTE*>(block.constData()), size_t(block.size())))
                  .fault(),
              LinkFault::None);
    CXYSequenceCheckDlg dialog(device());
    dialog.show();
    dialog.start();
    activate(&dialog);
    EXPECT_EQ(dialog.sequenceText(), "1/5");
    EXPECT_FALSE(dialog.prevButton()->isEnabled());
    EXPECT_TRUE(dialog.nextButton()->isEnabled());
    auto first = [&] { return dialog.findChild<QLabel*>(QStringLiteral("first"))->text(); };
    // Collects the coordinate labels by their closing colon and leaves out the one of the step
    // counter, which does not depend on the axis type.
    auto labels = [&] {
        QStringList l;
        for (QLabel* label : dialog.findChildren<QLabel*>())
            if (label->text().endsWith(u':') && label->text() != "Seq No. :")
                l << label->text();
        return l;
    };
    EXPECT_EQ(first(), "20");
    EXPECT_EQ(labels(), (QStringList{"X (mm):", "Y (mm):"}));
    pressMnemonic(&dialog, Qt::Key_N);
    ASSERT_TRUE(waitFor([&] { return dialog.sequenceText() == "2/5"; }));
    // Activated again because the mnemonic needs the active window, and the step before may have
    // changed which one that is.
    activate(&dialog);
    pressMnemonic(&dialog, Qt::Key_N);
    ASSERT_TRUE(waitFor([&] { return dialog.sequenceText() == "3/5"; }));
    EXPECT_EQ(dialog.sequenceText(), "3/5");
    EXPECT_EQ(labels(), (QStringList{"R (mm):", "Theta (deg.):"}));
    EXPECT_EQ(first(), "140");
    shoot(&dialog, "sequence-check");
    // click() acts before it returns, so unlike the mnemonics it needs no wait.
    dialog.nextButton()->click();
    EXPECT_EQ(first(), "-"); // the base position is no coordinate
    dialog.nextButton()->click();
    EXPECT_EQ(dialog.sequenceText(), "5/5");
    EXPECT_FALSE(dialog.nextButton()->isEnabled());
    dialog.prevButton()->click();
    EXPECT_EQ(dialog.sequenceText(), "4/5");
    // {0, 0} comes from start(), the four {1, 1} from the steps that lead from 1/5 to 5/5, and {1,
    // -1} from the step back to 4/5.
    EXPECT_EQ(sent(G::XYStageSequence, Execute),
              (std::vector<std::vector<std::int32_t>>{{0, 0}, {1, 1}, {1, 1}, {1, 1}, {1, 1}, {1, -1}}));

    // A failed step leaves only "Exit".
    ASSERT_EQ(device().DeleteXYStageSequence().fault(), LinkFault::None);
    messages.clear();
    // Enabled explicitly, so that finding it disabled afterwards is the work of the failed step.
    dialog.nextButton()->setEnabled(true);
    EXPECT_NE(dialog.step(1, 1), S_OK);
    EXPECT_EQ(messages.messages().size(), 1);
    EXPECT_FALSE(dialog.prevButton()->isEnabled());
    EXPECT_FALSE(dialog.nextButton()->isEnabled());
    EXPECT_TRUE(dialog.exitButton()->isEnabled());
}

TEST_F(XYStageTest, SamplePlacementEndsWhereTheChoiceSays)
{
    start();
    struct Case {
        bool fromBase;
        int choice;
        int placement;       // afterwards
        bool movedBack;      // a move to the kept coordinates (or the base) followed
        bool searchedOrigin; // an origin search ran
    };
    // Both starting places are combined with all three choices. Stop leaves the stage where it is;
    // the other two go back, and SearchThenReturn also searches the origin. For example, the last
    // row expects one origin search, a move to (100, 200) and the placement Elsewhere.
    const Case cases[] = {
        {true, CXYPlacementDlg::Stop, CXYStageDlg::AtPlacement, false, false},
        {true, CXYPlacementDlg::Return, CXYStageDlg::AtBase, true, false},
        {true, CXYPlacementDlg::SearchThenReturn, CXYStageDlg::AtBase, true, true},
        {false, CXYPlacementDlg::Stop, CXYStageDlg::AtPlacement, false, false},
        {false, CXYPlacementDlg::Return, CXYStageDlg::Elsewhere, true, false},
        {false, CXYPlacementDlg::SearchThenReturn, CXYStageDlg::Elsewhere, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.fromBase << " " << c.choice);
        initialiseStage();
        // The state that a return has to restore. (100, 200) is within the limits of both axis
        // types, so a move under the wrong type would not be refused; that is why the axis type
        // itself is checked at the end of the round.
        ASSERT_EQ(device().SetXYStageAxisType(1).fault(), LinkFault::None);
        ASSERT_EQ(device().MoveXYStage(100, 200).fault(), LinkFault::None);
        openPanel();
        if (c.fromBase) {
            child("base")->click();
            ASSERT_EQ(panel->placement(), CXYStageDlg::AtBase);
        }
        int asked = 0;
        // Takes the place of the question dialog, which would wait for a user. The comma
        // expression counts the call and then returns the row's choice.
        panel->askNextOperation = [&](QWidget*) { return ++asked, c.choice; };
        // Comes after the click on the base button, whose request would otherwise be counted as
        // the move back: two instead of one for Return, one instead of none for Stop.
        sim->clearRecord();
        child("place")->click();
        EXPECT_EQ(asked, 1);
        EXPECT_EQ(sent(G::XYStageDetachPosition, Execute).size(), 1u);
        EXPECT_EQ(panel->placement(), c.placement);
        EXPECT_EQ(sent(G::XYStageInitialization, Execute).size(), c.searchedOrigin ? 1u : 0u);
        const auto back =
            c.fromBase ? sent(G::XYStageBasePosition, Execute) : sent(G::XYStagePosition, Execute);
        EXPECT_EQ(back.size(), c.movedBack ? 1u : 0u);
        if (c.movedBack && !c.fromBase) {
            EXPECT_EQ(back.front(), (std::vector<std::int32_t>{100, 200}));
            EXPECT_EQ(sent(G::XYStageAxisType, Execute).back(),
                      std::vector<std::int32_t>{1}); // the kept axis type
        }
        EXPECT_TRUE(panel->stageInitialised());
    }
    // At the placement position already: said so, nothing sent.
    panel->askNextOperation = [](QWidget*) { return int(CXYPlacementDlg::Stop); };
    // The last round ended Elsewhere, so this first click really moves to the placement position.
    // Only the second one finds the stage there already.
    child("place")->click();
    ASSERT_EQ(panel->placement(), CXYStageDlg::AtPlacement);
    sim->clearRecord();
    messages.clear();
    child("place")->click();
    EXPECT_EQ(texts(), QStringList{"The stage has already arrived at the purpose position."});
    EXPECT_TRUE(sim->requests().empty());

    // The dialog: OK only after a choice, which the keyboard can make.
    CXYPlacementDlg dialog;
    dialog.show();
    activate(&dialog);
    EXPECT_FALSE(dialog.okButton()->isEnabled());
    pressMnemonic(&dialog, Qt::Key_R);
    ASSERT_TRUE(waitFor([&] { return dialog.choice() == CXYPlacementDlg::Return; }));
    EXPECT_TRUE(dialog.okButton()->isEnabled());
    shoot(&dialog, "placement");
}

// Two calls drive a run: Advance() starts it and reports on it, and GetStartKeyStatus() is polled,
// each poll carrying the run a little further. The test goes through two positions to the natural
// end, then aborts two more runs, once by the key and once by Cancel. State 0 at the end of each
// part is what lets the next one start.
TEST_F(XYStageTest, SequenceRunByTheStartSwitch)
{
    start();
    initialiseStage();
    TevUI::CWinApp app;
    QWidget main;
    app.setMainWindow(&main);
    main.show();
    const QByteArray block = parseXYSequence("M 20 30\nM 40 50\n").block;
    // Through the driver's sipper interface, with the stage as the attachment.
    driver->setAttachmentType(AttachXYStage, 0);
    struct Driven {
        CVantorControl* d;
        HRESULT Advance(long* s) { return d->AdvanceSipperSequence(s, 0); }
        HRESULT GetStartKeyStatus(BOOL* p) { return d->GetStartKeyStatus(p); }
        bool running() { return d->xySequenceRun().running(); }
        bool positionReached() { return d->xySequenceRun().positionReached(); }
    } run{driver.get()};
    auto lamp = [&] { return driver->startSwitchLampLit(); };
    auto state = [&] { return driver->sipperSequenceState(); };
    // Neither 0 nor 1, so an answer that was never written cannot pass for one.
    BOOL pressed = -1;
    long report = 0;

    // No sequence flag: the lamp stays off and no key is reported.
    ASSERT_EQ(run.GetStartKeyStatus(&pressed), S_OK);
    EXPECT_EQ(pressed, 0);
    EXPECT_FALSE(lamp());
    ASSERT_EQ(device()
                  .WriteXYStageSequence(
                      std::span(reinterpret_cast<const BYTE*>(block.constData()), size_t(block.size())))
                  .fault(),
              LinkFault::None);
    ASSERT_EQ(device().SetXYStageSequenceFlag(TRUE).fault(), LinkFault::None);
    // Drops the requests of the first poll and of the setup, so the list below shows that this one
    // poll lights the lamp exactly once.
    sim->clearRecord();
    ASSERT_EQ(run.GetStartKeyStatus(&pressed), S_OK);
    EXPECT_EQ(pressed, 0);
    EXPECT_TRUE(lamp()); // lit while waiting for the key
    EXPECT_EQ(sent(G::StartSwitchLED, Execute), (std::vector<std::vector<std::int32_t>>{{1}}));
    model->pressSipperKey(1);
    ASSERT_EQ(run.GetStartKeyStatus(&pressed), S_OK);
    EXPECT_EQ(pressed, 1);

    // The key starts the sequence: status window up, main window disabled.
    ASSERT_EQ(run.Advance(&report), S_OK);
    EXPECT_EQ(report, 2);
    EXPECT_TRUE(run.running());
    EXPECT_FALSE(main.isEnabled());
    ASSERT_NE(statusDialog(), nullptr);
    // Polls until the key reads as pressed, which during a run means that a position was reached.
    // The limit of 200 polls ends a run that never arrives. A failed ASSERT leaves only this
    // lambda, and the checks after it still run.
    auto stepToPosition = [&] {
        int polls = 0;
        do {
            ASSERT_EQ(run.GetStartKeyStatus(&pressed), S_OK);
            ASSERT_LT(++polls, 200);
        } while (pressed == 0);
    };
    stepToPosition();
    EXPECT_TRUE(run.positionReached());
    EXPECT_FALSE(lamp());
    EXPECT_TRUE(main.isEnabled());
    EXPECT_EQ(statusDialog(), nullptr);
    EXPECT_EQ(run.Advance(&report), S_OK);
    EXPECT_EQ(report, 1);
    // The next call moves on.
    ASSERT_EQ(run.GetStartKeyStatus(&pressed), S_OK);
    EXPECT_EQ(pressed, 0);
    EXPECT_FALSE(main.isEnabled());
    stepToPosition();
    // Read back from the instrument rather than from the run: the second command, "M 40 50", has
    // to have moved the stage.
    int sample, axis, x = 0, y = 0;
    ASSERT_EQ(into(device().GetXYStagePosition(), &sample, &axis, &x, &y), LinkFault::None);
    EXPECT_EQ(x, 40);
    EXPECT_EQ(y, 50);
    EXPECT_EQ(run.Advance(&report), S_OK);
    EXPECT_EQ(report, 4);
    // At a position in state 0 the key reads pressed again; the next round finds no further
    // command and ends the run.
    ASSERT_EQ(run.GetStartKeyStatus(&pressed), S_OK);
    EXPECT_EQ(pressed, 1);
    ASSERT_EQ(run.Advance(&report), S_OK);
    EXPECT_EQ(report, 2);
    ASSERT_EQ(run.GetStartKeyStatus(&pressed), S_OK);
    EXPECT_EQ(pressed, 0);
    EXPECT_FALSE(run.running());
    EXPECT_EQ(state(), 0);
    EXPECT_TRUE(main.isEnabled());

    // A key pressed again during a move, or Cancel, aborts: cancel sent, lamp on, state 0.
    for (bool byKey : {true, false}) {
        SCOPED_TRACE(byKey);
        ASSERT_EQ(run.Advance(&report), S_OK);
        ASSERT_TRUE(run.running());
        sim->clearRecord();
        // This poll sees the key up. Only then can a press during the move count as a new one and
        // not as the press that started the run.
        ASSERT_EQ(run.GetStartKeyStatus(&pressed), S_OK); // the key released once
        if (byKey)
            model->pressSipperKey(1);
        else
            statusDialog()->findChild<QPushButton*>(QStringLiteral("cancel"))->click();
        ASSERT_EQ(run.GetStartKeyStatus(&pressed), S_OK);
        EXPECT_EQ(pressed, 0);
        EXPECT_FALSE(run.running());
        EXPECT_GE(sent(G::XYStageSequence, Cancel).size(), 1u);
        EXPECT_TRUE(lamp());
        EXPECT_EQ(state(), 0);
        EXPECT_TRUE(main.isEnabled());
        EXPECT_EQ(statusDialog(), nullptr);
    }
    // The widget is destroyed before the application object, so the pointer is taken back first.
    app.setMainWindow(nullptr);
}

TEST_F(XYStageTest, SequenceRunStepsFromAModulesWorkerThread)
{
    NewerModelOptions slow;
    // Keeps the step busy over many polls, so the run is still going on while the windows change.
    // The worker's limit of 1000 polls leaves ample room for it.
    slow.busyChecks = 30;
    start(slow);
    initialiseStage();
    TevUI::CWinApp app;
    QWidget main;
    app.setMainWindow(&main);
    main.show();
    const QByteArray block = parseXYSequence("M 20 30\n").block;
    ASSERT_EQ(device()
                  .WriteXYStageSequence(
                      std::span(reinterpret_cast<const BYTE*>(block.constData()), size_t(block.size())))
                  .fault(),
              LinkFault::None);
    ASSERT_EQ(device().SetXYStageSequenceFlag(TRUE).fault(), LinkFault::None);
    driver->setAttachmentType(AttachXYStage, 0);

    // The windows change on the application's thread while the worker polls; the status window
    // is judged as it is shown, however quickly the run ends.
    StatusShownOverDisabledMain shown(main);
    qApp->installEventFilter(&shown);
    std::atomic<bool> done{false};
    // E_FAIL makes a worker that never got to its first call fail the test. `result` and `pressed`
    // are plain variables, so this thread reads them only after join().
    HRESULT result = E_FAIL;
    BOOL pressed = FALSE;
    std::thread worker([&] {
        long report = 0;
        result = driver->AdvanceSipperSequence(&report, 0);
        // The step ends after the instrument's busy checks, one a poll: the polls are counted.
        for (int i = 0; i < 1000 && result == S_OK && !pressed; ++i)
            result = driver->GetStartKeyStatus(&pressed);
        done = true;
    });
    // Waits with events running instead of joining at once, because the windows are changed on
    // this thread while the worker polls. It is an expectation and not an assertion so that join()
    // is always reached: destroying a thread that was not joined would end the whole program.
    EXPECT_TRUE(Testing::waitFor([&] { return done.load(); }, std::chrono::seconds(30)));
    worker.join();
    // Window changes may still be queued when the worker is done; they have to take effect before
    // the final state is judged.
    QCoreApplication::processEvents();
    // Removed while `shown` is still needed for its answer and before the later events of the
    // application are of no more interest.
    qApp->removeEventFilter(&shown);
    EXPECT_EQ(result, S_OK);
    EXPECT_TRUE(pressed);
    EXPECT_TRUE(shown.seen);
    EXPECT_TRUE(main.isEnabled());
    EXPECT_EQ(statusDialog(), nullptr);
    app.setMainWindow(nullptr);
}

TEST_F(XYStageTest, MaintenancePageVersionAndSafetySetup)
{
    NewerModelOptions noVersion;
    // With no version known the page has to keep both the version group and the safety button
    // disabled.
    noVersion.stageVersionKnown = false;
    start(noVersion);
    {
        CXYStageConfig page(driver.get());
        page.InitPage();
        EXPECT_FALSE(page.versionGroup()->isEnabled());
        EXPECT_FALSE(page.safetyButton()->isEnabled());
    }
    driver.reset();
    start();
    CXYStageConfig page(driver.get());
    page.InitPage();
    EXPECT_EQ(page.versionText(), "1.02");
    EXPECT_EQ(page.safetyText(), "If the hatch is opened, \nthe Stage will stop in urgent.");
    EXPECT_TRUE(page.safetyButton()->isEnabled());
    shoot(&page, "maintenance");

    // Disable: sent, taken, shown.
    page.askSafety = [](bool, QWidget*) { return 1; };
    sim->clearRecord();
    page.setUpSafety();
    EXPECT_EQ(sent(G::XYStageEmergencyStop, Execute), (std::vector<std::vector<std::int32_t>>{{1}}));
    EXPECT_TRUE(device().emergencyStopDisabled());
    EXPECT_EQ(page.safetyText(), "!! Urgency Stop is Disabled !!");
    shoot(&page, "maintenance-disabled");

    // Cancelling the sheet sends the setting of the page's opening back.
    sim->clearRecord();
    page.OnCancel();
    EXPECT_EQ(sent(G::XYStageEmergencyStop, Execute), (std::vector<std::vector<std::int32_t>>{{0}}));
    EXPECT_FALSE(device().emergencyStopDisabled());

    // In urgency stop now: refused before the dialog.
    driver.reset();
    NewerModelOptions stopped;
    // The simulated stage starts in an urgency stop, a state in which the setting may not be
    // changed.
    stopped.emergencyStop[0] = 1;
    start(stopped);
    CXYStageConfig stoppedPage(driver.get());
    stoppedPage.InitPage();
    int asked = 0;
    // Counts the calls: zero afterwards shows that the refusal came before the user was asked
    // anything.
    stoppedPage.askSafety = [&](bool, QWidget*) { return ++asked, 1; };
    stoppedPage.setUpSafety();
    EXPECT_EQ(asked, 0);
    EXPECT_EQ(texts().last(), "You cannot change the safety setting, because the stage is in Urgency Stop now.\n"
                              "Please try again after closing the hatch.");

    // A stage that does not take the choice.
    driver.reset();
    NewerModelOptions stubborn;
    // The choice is sent, but the stage keeps its own setting. The page has to report that, and
    // the link must not record the stop as disabled.
    stubborn.stageTakesSafetyChoice = false;
    start(stubborn);
    CXYStageConfig stubbornPage(driver.get());
    stubbornPage.InitPage();
    stubbornPage.askSafety = [](bool, QWidget*) { return 1; };
    stubbornPage.setUpSafety();
    EXPECT_EQ(texts().last(), "The Urgency Stop Function setting could not be changed.");
    EXPECT_FALSE(device().emergencyStopDisabled());
}

// Needs no instrument, only the dialog. Disabling the stop takes a checked box and a typed
// confirmation, and each part is tested for what it enables.
TEST(XYSafetyDialog, OkOnlyWhileTheBoxHoldsExactlyOK)
{
    TevUtil::ScopedRecordingMessages messages;
    CXYSafetyDlg dialog(false);
    dialog.show();
    activate(&dialog);
    EXPECT_FALSE(dialog.okButton()->isEnabled());
    EXPECT_FALSE(dialog.confirmBox()->isEnabled());
    pressMnemonic(&dialog, Qt::Key_D); // check the box by keyboard
    ASSERT_TRUE(waitFor([&] { return dialog.disableBox()->isChecked(); }));
    ASSERT_EQ(messages.messages().size(), 1); // the danger is explained
    EXPECT_TRUE(dialog.confirmBox()->isEnabled());
    const struct {
        const char* text;
        // The comparison is exact: lower case and a trailing space are both refused. The empty
        // text comes after the valid one to show that the button is disabled again when the
        // confirmation is removed.
        bool ok;
    } cases[] = {{"ok", false}, {"Ok", false}, {"OK ", false}, {"OK", true}, {"", false}};
    for (const auto& c : cases) {
        dialog.confirmBox()->setText(QString::fromLatin1(c.text));
        EXPECT_EQ(dialog.okButton()->isEnabled(), c.ok) << c.text;
    }
    EXPECT_EQ(dialog.confirmBox()->maxLength(), 8);
    dialog.confirmBox()->setText(QStringLiteral("OK"));
    shoot(&dialog, "safety");
    // Unchecking empties and locks the confirmation, so the old text cannot count if the box is
    // checked again. OK stays enabled here, whereas the freshly opened dialog had it disabled with
    // the same box unchecked.
    dialog.disableBox()->setChecked(false);
    EXPECT_TRUE(dialog.confirmBox()->text().isEmpty());
    EXPECT_FALSE(dialog.confirmBox()->isEnabled());
    EXPECT_TRUE(dialog.okButton()->isEnabled());
}

} // namespace XYStageTesting
