// The user's Tools-menu entries in the registry, the starting of a tool, and the two dialogs
// that edit them.
#include "Container/App/UserTools.h"
#include "Common/TevUtil/RecordingMessageService.h"
#include "Container/App/UserToolsDialog.h"
#include "Container/Settings/ContainerSettings.h"
#include "Testing/TestEnvironment.h"
#include "Testing/Wait.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QTimer>

#include <gtest/gtest.h>

using namespace Container;
using Platform::Registry::Key;

namespace UserToolsTesting {

// Runs UserTools against the registry of a temporary test environment, then drives the two dialogs
// built on it. The helpers of UserToolsTest write and read the Tools key directly, so a test can
// plant stored entries or check what an edit left behind without relying on the class under test.
// UserToolsDialogTest adds an initialised list that a CUserToolsDialog edits through a pointer, so
// list rows and entries can be compared after each action. Dialog tests replace runProperties with
// a lambda that stands in for the user, and messages are recorded so that their text or id can be
// checked.
const QString kApp = QStringLiteral("Software\\Tessarin\\Orvexa");

// Enter in an edit presses the dialog's default button.
void pressEnter(QWidget* edit)
{
    edit->setFocus();
    // sendEvent delivers the event before it returns and does not take ownership, so the event can
    // live on the stack and callers can check the outcome on the next line.
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QApplication::sendEvent(edit, &enter);
}

class UserToolsTest : public Testing::TempEnvTest {
public:
    // Creates the key when it is absent, so it also works right after a test has called deleteTree
    // on the previous one. The returned handle reads the registry itself, not the state of a
    // UserTools object.
    Key toolsKey()
    {
        Key k;
        Key::localMachine().create(kApp + QStringLiteral("\\Tools"), k);
        return k;
    }
    // Plants entries as raw values, going round AddTool and its checks. A negative count stores
    // the number of entries given; another count is stored as it is, even if it disagrees with
    // them.
    void store(const QList<QPair<QString, QString>>& entries, int count = -1)
    {
        Key k = toolsKey();
        k.setDWord(QStringLiteral("NumberOfTools"), DWORD(count < 0 ? entries.size() : count));
        for (int i = 0; i < entries.size(); ++i) {
            // A null text leaves the Tool# value out altogether, which is how a test makes an
            // incomplete entry. An empty but non-null string would still be written.
            if (!entries[i].first.isNull())
                k.setString(QStringLiteral("Tool#%1").arg(i), entries[i].first);
            k.setString(QStringLiteral("CommandLine#%1").arg(i), entries[i].second);
        }
    }
    // Reduces the entries to text and command id, in list order, so that one EXPECT_EQ checks
    // order and numbering together.
    std::vector<std::pair<QString, UINT>> listed(const UserTools& tools)
    {
        std::vector<std::pair<QString, UINT>> out;
        for (const UserToolInfo& e : tools.entries())
            out.emplace_back(e.menuText, e.commandId);
        return out;
    }
    TevUtil::ScopedRecordingMessages messages;
};

// A list whose registry writes can be made to fail.
class FailingTools : public UserTools {
public:
    bool failWrites = false;

protected:
    // When failWrites is set, the && stops before the base class is called, so no part of the
    // entry reaches the registry.
    bool WriteEntry(int index, const UserToolInfo& entry) override
    {
        return !failWrites && UserTools::WriteEntry(index, entry);
    }
};

TEST_F(UserToolsTest, LoadsAtMostNineAndSkipsIncompleteEntries)
{
    QList<QPair<QString, QString>> twelve;
    for (int i = 0; i < 12; ++i)
        twelve.append({QStringLiteral("Tool %1").arg(i), QStringLiteral("/bin/true %1").arg(i)});
    // Twelve complete entries with a stored count of 12: the limit has to come from Load, which
    // keeps indexes 0 to 8 with ids 30080 to 30088.
    store(twelve);
    UserTools tools;
    ASSERT_EQ(tools.Initialize(kApp, QStringLiteral("Tools")), UserTools::Success);
    ASSERT_EQ(tools.count(), 9);
    for (int i = 0; i < 9; ++i)
        EXPECT_EQ(tools.entries()[size_t(i)].commandId, 30080u + UINT(i));

    // Index 1 lacks its menu text: skipped, and index 2 keeps its own command id.
    toolsKey().deleteTree();
    store({{QStringLiteral("A"), QStringLiteral("a")}, {QString(), QStringLiteral("b")},
           {QStringLiteral("C"), QStringLiteral("c")}});
    tools.Load();
    // The id is 30080 plus the stored index, not the position in the list: C is second in the list
    // but was stored at index 2, so it gets 30082.
    EXPECT_EQ(listed(tools), (std::vector<std::pair<QString, UINT>>{{QStringLiteral("A"), 30080}, {QStringLiteral("C"), 30082}}));

    // No count, or a count of 0: empty.
    toolsKey().deleteValue(QStringLiteral("NumberOfTools"));
    // Load replaces the list rather than adding to it: A and C from the previous load must be
    // gone, although their own values are still in the key.
    tools.Load();
    EXPECT_EQ(tools.count(), 0);

    // Without Initialize the object has no registry key to work on, so both calls must report that
    // instead of returning Success.
    UserTools uninitialised;
    EXPECT_EQ(uninitialised.AddTool(QStringLiteral("x"), QStringLiteral("y")), UserTools::NotInitialized);
    EXPECT_EQ(uninitialised.Load(), UserTools::NotInitialized);
}

TEST_F(UserToolsTest, EditsAreStoredAtOnce)
{
    UserTools tools;
    tools.Initialize(kApp, QStringLiteral("Tools"));
    EXPECT_EQ(tools.AddTool(QStringLiteral("&Editor"), QStringLiteral("editor")), UserTools::Success);
    EXPECT_EQ(tools.AddTool(QStringLiteral("&Calc"), QStringLiteral("calc")), UserTools::Success);
    EXPECT_EQ(tools.AddTool(QStringLiteral("&Shell"), QStringLiteral("xterm")), UserTools::Success);
    // The menu text names the entry, whatever its letter case.
    EXPECT_EQ(tools.AddTool(QStringLiteral("&EDITOR"), QStringLiteral("other")), UserTools::DuplicateText);
    // Entry 1 is &Calc, and the new text collides with entry 0 when case is ignored.
    EXPECT_EQ(tools.ModifyTool(1, QStringLiteral("&editor"), QStringLiteral("x")), UserTools::DuplicateText);
    // The duplicate check must pass over the entry being modified, otherwise changing only the
    // case of its own text would be refused.
    EXPECT_EQ(tools.ModifyTool(1, QStringLiteral("&CALC"), QStringLiteral("calc -x")), UserTools::Success);
    EXPECT_EQ(tools.ModifyTool(3, QStringLiteral("x"), QStringLiteral("x")), UserTools::OutOfRange);
    // The second argument is the index the entry ends up at: Editor, CALC, Shell becomes CALC,
    // Shell, Editor. With three entries the highest target is 2, so 3 is refused below.
    EXPECT_EQ(tools.MoveTool(0, 2), UserTools::Success);
    EXPECT_EQ(tools.MoveTool(0, 3), UserTools::OutOfRange);
    // Moving keeps the command ids with their entries.
    EXPECT_EQ(listed(tools), (std::vector<std::pair<QString, UINT>>{
                                 {QStringLiteral("&CALC"), 30081}, {QStringLiteral("&Shell"), 30082}, {QStringLiteral("&Editor"), 30080}}));
    // Read through a separate key, so these checks show that the edits are already in the
    // registry. The same handle is used again after the removal below.
    Key k = toolsKey();
    EXPECT_EQ(k.stringValue(QStringLiteral("Tool#0")), QStringLiteral("&CALC"));
    EXPECT_EQ(k.stringValue(QStringLiteral("CommandLine#0")), QStringLiteral("calc -x"));
    EXPECT_EQ(k.stringValue(QStringLiteral("Tool#2")), QStringLiteral("&Editor"));

    // Removing the first of three: two entries at 0 and 1, nothing left at 2, ids from 30080.
    EXPECT_EQ(tools.RemoveTool(0), UserTools::Success);
    EXPECT_EQ(tools.RemoveTool(5), UserTools::OutOfRange);
    // Unlike a move, a removal numbers the ids afresh from the positions: Shell goes from 30082 to
    // 30080 and Editor from 30080 to 30081. An id noted before a removal may therefore mean
    // another entry afterwards.
    EXPECT_EQ(listed(tools), (std::vector<std::pair<QString, UINT>>{{QStringLiteral("&Shell"), 30080}, {QStringLiteral("&Editor"), 30081}}));
    EXPECT_EQ(k.dwordValue(QStringLiteral("NumberOfTools")), 2u);
    EXPECT_EQ(k.stringValue(QStringLiteral("Tool#1")), QStringLiteral("&Editor"));
    // Checks by name that neither Tool#2 nor CommandLine#2 is left behind once the list has shrunk
    // to two.
    EXPECT_EQ(k.valueNames().filter(QStringLiteral("#2")), QStringList());

    // Full at nine.
    for (int i = 0; i < 7; ++i)
        ASSERT_EQ(tools.AddTool(QStringLiteral("T%1").arg(i), QStringLiteral("t")), UserTools::Success);
    EXPECT_EQ(tools.AddTool(QStringLiteral("T9"), QStringLiteral("t")), UserTools::ListFull);
    // A second object knows only what was stored, so its count of nine comes from the registry.
    UserTools again;
    again.Initialize(kApp, QStringLiteral("Tools"));
    EXPECT_EQ(again.count(), 9);
}

TEST_F(UserToolsTest, AFailedWriteAddsNothing)
{
    FailingTools tools;
    tools.Initialize(kApp, QStringLiteral("Tools"));
    ASSERT_EQ(tools.AddTool(QStringLiteral("One"), QStringLiteral("one")), UserTools::Success);
    // One entry is stored before writes start to fail, so the checks can tell a list left
    // unchanged from one that was emptied: both the list and NumberOfTools must stay at 1.
    tools.failWrites = true;
    EXPECT_EQ(tools.AddTool(QStringLiteral("Two"), QStringLiteral("two")), UserTools::RegistryError);
    EXPECT_EQ(tools.count(), 1);
    EXPECT_EQ(toolsKey().dwordValue(QStringLiteral("NumberOfTools")), 1u);
    EXPECT_EQ(UserTools::dialogMessage(UserTools::RegistryError),
              QStringLiteral("An error occurred while saving the user tool list to the registry."));
    // The dialog shows the message and no entry.
    CUserToolsDialog dialog(&tools);
    // Takes the place of showing the properties dialog: it fills in the fields and returns IDOK as
    // if the user had accepted them, so OnAdd goes on to AddTool and meets the failing write.
    dialog.runProperties = [](CUserToolProperties& p) {
        p.menuText = QStringLiteral("Two");
        p.commandLine = QStringLiteral("two");
        return IDOK;
    };
    dialog.InitDialog();
    dialog.OnAdd();
    EXPECT_EQ(dialog.entryList()->count(), 1);
    ASSERT_EQ(messages.messages().size(), 1);
    EXPECT_EQ(messages.messages().front().text, UserTools::dialogMessage(UserTools::RegistryError));
}

TEST_F(UserToolsTest, RunsProgramsWithoutAShell)
{
    const QString out = env().root() + QStringLiteral("/args.txt");
    // The space in the file name is deliberate: the program path must be quoted in the command
    // line and still be found as one word.
    const QString script = env().root() + QStringLiteral("/record args");
    {
        QFile f(script);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // The script writes each argument it receives on a line of its own to the file named by
        // OUT, so the test can see exactly how the command line was split.
        f.write("#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > \"$OUT\"\n");
        // Closed before it is run, because Linux refuses to execute a file that is still open for
        // writing.
        f.close();
        f.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    const QString notExecutable = env().root() + QStringLiteral("/plain.txt");
    {
        QFile f(notExecutable);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("text");
    }
    // Set in the test's own environment, from which the started script inherits it.
    qputenv("OUT", out.toLocal8Bit());
    UserTools tools;
    tools.Initialize(kApp, QStringLiteral("Tools"));
    const struct {
        QString commandLine;
        int result;
    } cases[] = {
        {QStringLiteral("\"%1\" \"two words\" plain '$HOME;x' >redirect").arg(script), UserTools::Success},
        {QStringLiteral("/no/such/program --x"), UserTools::ProgramNotFound},
        {QStringLiteral("orvexa-no-such-program-on-path"), UserTools::ProgramNotFound},
        {notExecutable, UserTools::BadFormat},
    };
    for (const auto& c : cases) {
        // Empties the list so that the next tool gets id 30080 again and its text is no duplicate.
        // On the first pass there is nothing to remove and the result is ignored.
        tools.RemoveTool(0);
        ASSERT_EQ(tools.AddTool(QStringLiteral("Tool"), c.commandLine), UserTools::Success);
        EXPECT_EQ(tools.RunTool(30080), c.result) << c.commandLine.toStdString();
    }
    // The list holds a single entry with id 30080, so 30085 belongs to none.
    EXPECT_EQ(tools.RunTool(30085), UserTools::NotFound);
    // The arguments arrive as quoted, with nothing interpreted.
    QStringList lines;
    // RunTool does not wait for the program to finish, so the output file may be missing or
    // incomplete at first. It is read again until four lines are there.
    Testing::waitFor([&] {
        QFile f(out);
        if (f.open(QIODevice::ReadOnly))
            lines = QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        return lines.size() >= 4;
    });
    // A shell would have expanded $HOME, or taken >redirect as a redirection and dropped it from
    // the arguments. Here only the quotes are removed, single as well as double.
    EXPECT_EQ(lines, (QStringList{QStringLiteral("two words"), QStringLiteral("plain"), QStringLiteral("$HOME;x"),
                                  QStringLiteral(">redirect")}));
    EXPECT_EQ(UserTools::runMessage(UserTools::ProgramNotFound), QStringLiteral("Error running tool : Executable not found."));
    EXPECT_EQ(UserTools::runMessage(UserTools::BadFormat), QStringLiteral("Error running tool : Invalid executable format."));
    EXPECT_EQ(UserTools::runMessage(UserTools::NotFound), QString());
}

TEST_F(UserToolsTest, AppendsItsEntriesToTheMenu)
{
    UserTools tools;
    tools.Initialize(kApp, QStringLiteral("Tools"));
    QMenu menu;
    menu.addAction(QStringLiteral("&Customize..."));
    tools.AppendToMenu(&menu);
    EXPECT_EQ(menu.actions().size(), 1); // no separator for an empty list
    tools.AddTool(QStringLiteral("&Editor"), QStringLiteral("editor"));
    tools.AddTool(QStringLiteral("&Calc"), QStringLiteral("calc"));
    tools.AppendToMenu(&menu);
    const QList<QAction*> a = menu.actions();
    // The existing Customize item, one separator and the two tools. The separator comes with the
    // first entries, not with the earlier empty call.
    ASSERT_EQ(a.size(), 4);
    EXPECT_TRUE(a[1]->isSeparator());
    EXPECT_EQ(a[2]->text(), QStringLiteral("&Editor"));
    // The action carries its command id as a dynamic property. The second tool has id 30081, while
    // its status tip counts from 1 and says 2.
    EXPECT_EQ(a[3]->property("commandId").toUInt(), 30081u);
    EXPECT_EQ(a[3]->statusTip(), QStringLiteral("Activates user-defined tool 2"));
}

// ---- Dialogs ------------------------------------------------------------------------------------

class UserToolsDialogTest : public UserToolsTest {
public:
    // The base class has to set up the test environment first, because Initialize already works on
    // the registry.
    void SetUp() override
    {
        UserToolsTest::SetUp();
        tools.Initialize(kApp, QStringLiteral("Tools"));
    }
    QStringList rows(const CUserToolsDialog& d)
    {
        QStringList out;
        for (int i = 0; i < d.entryList()->count(); ++i)
            out << d.entryList()->item(i)->text();
        return out;
    }
    bool enabled(const CUserToolsDialog& d, UINT id) { return d.button(id)->isEnabled(); }
    UserTools tools;
};

TEST_F(UserToolsDialogTest, ButtonsFollowTheSelectionAndTheCount)
{
    for (int i = 0; i < 9; ++i)
        tools.AddTool(QStringLiteral("Tool %1").arg(i + 1), QStringLiteral("t"));
    CUserToolsDialog d(&tools);
    d.InitDialog();
    EXPECT_EQ(d.entryList()->count(), 9);
    // Nine entries fill the list, so Add is off. Remove and Properties are off because InitDialog
    // leaves no row selected.
    EXPECT_FALSE(enabled(d, CUserToolsDialog::IDC_ADD));
    EXPECT_FALSE(enabled(d, CUserToolsDialog::IDC_REMOVE));
    EXPECT_FALSE(enabled(d, CUserToolsDialog::IDC_PROPERTIES));

    d.entryList()->setCurrentRow(0);
    EXPECT_FALSE(enabled(d, CUserToolsDialog::IDC_MOVE_UP));
    EXPECT_TRUE(enabled(d, CUserToolsDialog::IDC_MOVE_DOWN));
    EXPECT_TRUE(enabled(d, CUserToolsDialog::IDC_REMOVE));
    d.entryList()->setCurrentRow(8);
    EXPECT_TRUE(enabled(d, CUserToolsDialog::IDC_MOVE_UP));
    EXPECT_FALSE(enabled(d, CUserToolsDialog::IDC_MOVE_DOWN));

    // Row 8, Tool 9, changes places with Tool 8 in row 7. The selection follows the moved entry,
    // so OnRemove below takes out Tool 9 and not Tool 8.
    d.OnMoveUp();
    EXPECT_EQ(rows(d).mid(7), (QStringList{QStringLiteral("Tool 9"), QStringLiteral("Tool 8")}));
    EXPECT_EQ(d.entryList()->currentRow(), 7);
    EXPECT_EQ(tools.entries()[7].menuText, QStringLiteral("Tool 9"));

    d.OnRemove();
    EXPECT_EQ(d.entryList()->count(), 8);
    EXPECT_TRUE(enabled(d, CUserToolsDialog::IDC_ADD));
    // No row is selected after a removal, so Remove goes off again until the user picks another
    // entry.
    EXPECT_FALSE(enabled(d, CUserToolsDialog::IDC_REMOVE));

    // Adding the ninth disables Add again; a text another entry has in other case is refused.
    int asked = 0;
    // The first call answers with TOOL 1, which clashes with Tool 1 when case is ignored; the
    // second answers with a free text. Both accept with IDOK, so the refusal has to come from the
    // list.
    d.runProperties = [&](CUserToolProperties& p) {
        ++asked;
        p.menuText = asked == 1 ? QStringLiteral("TOOL 1") : QStringLiteral("New");
        p.commandLine = QStringLiteral("new");
        return IDOK;
    };
    d.OnAdd();
    ASSERT_EQ(messages.messages().size(), 1);
    EXPECT_EQ(messages.messages().front().text, QStringLiteral("A tool with that identifier is already in the user tool list."));
    EXPECT_EQ(d.entryList()->count(), 8);
    d.OnAdd();
    EXPECT_EQ(rows(d).last(), QStringLiteral("New"));
    EXPECT_FALSE(enabled(d, CUserToolsDialog::IDC_ADD));
    EXPECT_EQ(tools.count(), 9);
}

TEST_F(UserToolsDialogTest, PropertiesRenameAnEntryEvenInLetterCaseOnly)
{
    tools.AddTool(QStringLiteral("&Editor"), QStringLiteral("editor"));
    tools.AddTool(QStringLiteral("&Calc"), QStringLiteral("calc"));
    CUserToolsDialog d(&tools);
    d.InitDialog();
    d.entryList()->setCurrentRow(0);
    // Filled from inside the lambda, before it overwrites the fields, to show that the dialog is
    // handed the selected entry's current values.
    QString shownText, shownCommand;
    d.runProperties = [&](CUserToolProperties& p) {
        shownText = p.menuText;
        shownCommand = p.commandLine;
        p.menuText = QStringLiteral("&EDITOR");
        p.commandLine = QStringLiteral("editor --new");
        return IDOK;
    };
    d.OnProperties();
    EXPECT_EQ(shownText, QStringLiteral("&Editor"));
    EXPECT_EQ(shownCommand, QStringLiteral("editor"));
    EXPECT_TRUE(messages.messages().isEmpty());
    EXPECT_EQ(rows(d), (QStringList{QStringLiteral("&EDITOR"), QStringLiteral("&Calc")}));
    EXPECT_EQ(tools.entries()[0].commandLine, QStringLiteral("editor --new"));
    EXPECT_EQ(d.entryList()->currentRow(), 0);

    // Cancel changes nothing.
    d.runProperties = [](CUserToolProperties& p) {
        // The field is changed before cancelling, so the entry stays as it was only if
        // OnProperties goes by the returned code and not by the content of the fields.
        p.menuText = QStringLiteral("Other");
        return IDCANCEL;
    };
    d.OnProperties();
    EXPECT_EQ(tools.entries()[0].menuText, QStringLiteral("&EDITOR"));
}

TEST_F(UserToolsDialogTest, EnterKeepsItOpenEscapeAndCloseEndIt)
{
    tools.AddTool(QStringLiteral("&Editor"), QStringLiteral("editor"));
    // Each way of closing gets a fresh dialog, since one that has ended cannot show that Enter
    // leaves it open.
    for (const bool escape : {false, true}) {
        CUserToolsDialog d(&tools);
        d.show();
        QApplication::processEvents();
        d.entryList()->setFocus();
        QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
        QApplication::sendEvent(d.entryList(), &enter);
        EXPECT_FALSE(d.hasEnded());
        if (escape) {
            QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
            QApplication::sendEvent(d.entryList(), &esc);
            // Escape ends with IDCANCEL and the Close button with IDOK, although edits made in
            // this dialog are stored at once either way.
            EXPECT_EQ(d.result(), IDCANCEL);
        } else {
            d.button(CUserToolsDialog::IDC_CLOSE)->click();
            EXPECT_EQ(d.result(), IDOK);
        }
        EXPECT_TRUE(d.hasEnded());
    }
}

TEST_F(UserToolsDialogTest, PropertiesRefuseBlankTexts)
{
    // With both texts blank only the menu text is reported, so it is checked first. The focus
    // column holds the object name of the edit that must receive the focus.
    const struct {
        QString menu, command;
        UINT message;
        const char* focus;
    } cases[] = {
        {QString(), QStringLiteral("cmd"), 30009, "MenuText"},
        {QString(), QString(), 30009, "MenuText"},
        {QStringLiteral("Menu"), QString(), 30012, "CommandLine"},
    };
    for (const auto& c : cases) {
        messages.clear();
        CUserToolProperties p;
        p.show();
        QApplication::processEvents();
        p.menuTextEdit()->setText(c.menu);
        p.commandLineEdit()->setText(c.command);
        // Enter comes from the command line edit in every case, so in the first two the focus has
        // to move back to the menu text.
        pressEnter(p.commandLineEdit());
        EXPECT_FALSE(p.hasEnded());
        ASSERT_EQ(messages.ids(), QList<UINT>{c.message});
        // Pending events are handled before the focus is read, so that a focus change still in the
        // queue is counted.
        QApplication::processEvents();
        EXPECT_EQ(QApplication::focusWidget() ? QApplication::focusWidget()->objectName() : QString(),
                  QLatin1String(c.focus));
    }
    EXPECT_EQ(QStringLiteral("The menu text can not be left blank."), containerString(30009));
    EXPECT_EQ(QStringLiteral("The command line can not be left blank."), containerString(30012));

    CUserToolProperties p;
    p.menuText = QStringLiteral("&Editor");
    p.commandLine = QStringLiteral("editor");
    p.show();
    QApplication::processEvents();
    EXPECT_EQ(p.menuTextEdit()->text(), QStringLiteral("&Editor"));
    EXPECT_EQ(p.menuTextEdit()->maxLength(), 80);
    EXPECT_EQ(p.commandLineEdit()->maxLength(), 260);
    p.commandLineEdit()->setText(QStringLiteral("\"/opt/my tools/editor\" -n"));
    // With both texts filled in, Enter ends the dialog, and the edited command line is copied back
    // to the public field where the caller reads it.
    pressEnter(p.menuTextEdit());
    EXPECT_TRUE(p.hasEnded());
    EXPECT_EQ(p.commandLine, QStringLiteral("\"/opt/my tools/editor\" -n"));
}

TEST_F(UserToolsDialogTest, BrowseOffersProgramsAndQuotesPathsWithSpaces)
{
    const QString dir = env().root() + QStringLiteral("/my tools");
    QDir().mkpath(dir);
    const QString program = dir + QStringLiteral("/editor");
    QFile f(program);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("#!/bin/sh\n");
    f.close();
    // The browse dialog filters on executable files, so the program needs its execute permission
    // to be offered.
    f.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);

    CUserToolProperties p;
    p.show();
    QString title;
    QDir::Filters filters;
    // OnBrowse blocks in the modal file dialog's own event loop, so the answer must be queued
    // beforehand. The timer fires inside that loop, where the file dialog is the active modal
    // widget, and accepting it lets OnBrowse return.
    QTimer::singleShot(0, [&] {
        auto* browse = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(browse, nullptr);
        title = browse->windowTitle();
        filters = browse->filter();
        browse->selectFile(program);
        // QFileDialog::accept is protected, so it is invoked by name through the meta-object.
        QMetaObject::invokeMethod(browse, "accept");
    });
    p.OnBrowse();
    EXPECT_EQ(title, QStringLiteral("Select Program"));
    EXPECT_TRUE(filters.testFlag(QDir::Executable));
    EXPECT_EQ(p.commandLineEdit()->text(), QLatin1Char('"') + program + QLatin1Char('"'));
    // Splitting the quoted text must give back the path as a single item. Without the quotes, the
    // space in "my tools" would cut it in two.
    EXPECT_EQ(Platform::Process::splitCommandLine(p.commandLineEdit()->text()), QStringList{program});
}

TEST_F(UserToolsDialogTest, Screenshots)
{
    tools.AddTool(QStringLiteral("&Text Editor"), QStringLiteral("gedit"));
    tools.AddTool(QStringLiteral("&Calculator"), QStringLiteral("gnome-calculator"));
    tools.AddTool(QStringLiteral("&Spreadsheet"), QStringLiteral("\"/opt/office suite/calc\" --new"));
    CUserToolsDialog d(&tools);
    d.show();
    // Selecting the middle of three rows puts the dialog in the state where an entry can be moved
    // either way.
    d.entryList()->setCurrentRow(1);
    QApplication::processEvents();
    EXPECT_FALSE(d.grab().isNull());
    d.grab().save(QStringLiteral("/tmp/orvexa-user-tools.png"));

    CUserToolProperties p;
    p.menuText = tools.entries()[2].menuText;
    p.commandLine = tools.entries()[2].commandLine;
    p.show();
    QApplication::processEvents();
    // The quoted command line must appear in the edit exactly as stored, quotes included.
    EXPECT_EQ(p.commandLineEdit()->text(), tools.entries()[2].commandLine);
    p.grab().save(QStringLiteral("/tmp/orvexa-user-tool-properties.png"));
}

} // namespace UserToolsTesting
