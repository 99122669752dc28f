// Two ordinary accounts of one laboratory at once, with the umask most systems give (022): each
// prints a module item and a report into its own reports folder, whatever folder the other one
// keeps; what the program writes below an account's folder is that account's alone, and the
// photometric window's settings file only once that window was used; both add an
// instrument with the wizard at the same time and each instrument comes out whole with its own
// port; and Log Out leaves the user's logout in the audit log before the next login.
#include "Platform/Registry/Registry.h"
#include "Testing/Wait.h"
#include "Testing/WholeProgram/WholeProgramFixture.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>

#include <QScopeGuard>

#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

namespace WholeProgram {
namespace LabAccountsAtOnce {

using Platform::Registry::Key;

// The account started with the umask 022.
Account withUsualUmask(const Account& account)
{
    Account a = account;
    // The shell takes the first word after the script as $0 and the rest as $@, so the program
    // that Account::start appends becomes $0 and its arguments $@. The exec puts the program in
    // the shell's place, in the same process. With an empty launcher /bin/sh is simply the first
    // word.
    a.launcher << QStringLiteral("/bin/sh") << QStringLiteral("-c")
               << QStringLiteral("umask 022; exec \"$0\" \"$@\"");
    return a;
}

// The account with a container folder and a registry made for this case, so that everything in
// them is what this session wrote.
Account withNewFolders(const Account& account, const QString& name)
{
    Account a = account;
    // The new folders lie beside the account's home: a home of root/second/user and the name
    // "printing" give root/second/printing. The home, run and tmp folders stay those of the
    // account passed in.
    const QString base = QFileInfo(account.home).absolutePath() + QLatin1Char('/') + name;
    QDir(base).removeRecursively();
    a.containerHome = base + QStringLiteral("/home");
    a.registry = base + QStringLiteral("/registry");
    for (const QString& folder : {base, a.containerHome, a.registry}) {
        QDir().mkpath(folder);
        // The folders are made by the user running the tests, and mode 0700 would shut the account
        // out of them if they did not pass to it.
        EXPECT_EQ(::chown(QFile::encodeName(folder).constData(), a.uid, a.gid), 0);
        ::chmod(QFile::encodeName(folder).constData(), 0700);
    }
    return a;
}

// What lies in the folder or below it that is not owner-only (files 0600, folders 0700): "path mode".
QStringList notOwnerOnly(const QString& folder)
{
    QStringList found;
    // The folder goes in by hand because the iterator gives just what lies below it.
    QStringList paths{folder};
    for (QDirIterator it(folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                         QDirIterator::Subdirectories);
         it.hasNext();)
        paths << it.next();
    for (const QString& path : paths) {
        struct stat st {};
        // lstat looks at a link itself, whose mode bits say nothing about who can read the target,
        // so links are passed over. So is an entry that has gone since it was listed.
        if (::lstat(QFile::encodeName(path).constData(), &st) != 0 || S_ISLNK(st.st_mode))
            continue;
        const mode_t wanted = S_ISDIR(st.st_mode) ? 0700 : 0600;
        // The mask 07777 takes in the setuid, setgid and sticky bits, so a folder with 2700 is
        // reported as well. A file left at 0644 comes out as "path 0644".
        if ((st.st_mode & 07777) != wanted)
            found << QStringLiteral("%1 %2").arg(path).arg(st.st_mode & 07777, 4, 8, QLatin1Char('0'));
    }
    return found;
}

QString printedFolder(const Account& account)
{
    return account.containerHome + QStringLiteral("/Reports/Printed");
}

} // namespace LabAccountsAtOnce

TEST_F(WholeProgramTest, TwoAccountsAtOncePrintIntoTheirOwnFoldersAndKeepWhatTheyWriteToThemselves)
{
    using namespace LabAccountsAtOnce;
    if (!machine->accounts.unprivileged)
        GTEST_SKIP() << "the accounts of a laboratory need root to be made";
    ASSERT_FALSE(machine->firstCurve.isEmpty()) << "the first start did not measure";
    const Account& a = machine->accounts.first;
    // B's folders are new, so the counts and modes checked at the end concern this session alone.
    // Under the umask 022 a file created with the common mode 0666 ends up 0644 and a folder 0755,
    // so owner-only modes there must come from the program itself and not from a strict umask.
    const Account b = withUsualUmask(withNewFolders(machine->accounts.second, QStringLiteral("printing")));
    const QString bSpectrum = b.home + QStringLiteral("/printing-b.spc");
    // QFile::copy does not overwrite, so a copy left by an earlier run has to go first.
    QFile::remove(bSpectrum);
    ASSERT_TRUE(QFile::copy(machine->env.homeDir() + QStringLiteral("/first.spc"), bSpectrum));
    ASSERT_EQ(::chown(QFile::encodeName(bSpectrum).constData(), b.uid, b.gid), 0);

    const auto showsFile = [&](RemoteProgram& program, const QString& file) {
        return Testing::waitFor(
            [&] { return text(program, QStringLiteral("21102")).endsWith(QStringLiteral(" - ") + file); },
            60s);
    };
    // Ctrl+P in the spectrum window, its active graph shown: the item's default report prints in
    // the background into the account's own folder of printed reports.
    const auto printActiveGraph = [&](RemoteProgram& program, const Account& account) {
        const QDir printed(printedFolder(account));
        const QStringList before = printed.entryList({QStringLiteral("*.pdf")}, QDir::Files);
        ASSERT_TRUE(program.key(QStringLiteral("Ctrl+P")));
        QStringList made;
        ASSERT_TRUE(Testing::waitFor(
            [&] {
                made = printed.entryList({QStringLiteral("*.pdf")}, QDir::Files);
                // Taking out the names seen before the key press lets an account that has printed
                // earlier pass too: x.pdf before and x.pdf, y.pdf after leave y.pdf alone. The
                // size is tested as well because a file can be listed before anything is written
                // to it.
                for (const QString& earlier : before)
                    made.removeAll(earlier);
                return made.size() == 1 && QFileInfo(printed.filePath(made.first())).size() > 0;
            },
            60s))
            << printed.path().toStdString() << ": " << made.join(QLatin1Char(' ')).toStdString()
            << "\noutput: " << text(program, QStringLiteral("OutputTab")).toStdString() << "\n"
            << program.state().describe().toStdString();
        EXPECT_TRUE(outputNamesPdf(program, printed.filePath(made.first())));
    };
    // File > Print in the report window: the PDF dialog offers the account's reports folder.
    const auto printReport = [&](RemoteProgram& program, const Account& account, const QString& name) {
        const QString pdf = account.containerHome + QStringLiteral("/Reports/") + name;
        ASSERT_NO_FATAL_FAILURE(menuPath(program, {QStringLiteral("Alt+F"), QStringLiteral("P")}));
        ASSERT_TRUE(waitForDialog(program, QStringLiteral("ReportMaker::CRGSaveAsDialog"),
                                  QStringLiteral("fileNameEdit")));
        // The dialog must already stand in the account's reports folder, because a bare file name
        // is typed below and the PDF is then looked for in that folder.
        EXPECT_EQ(text(program, QStringLiteral("lookInCombo")),
                  account.containerHome + QStringLiteral("/Reports"));
        ASSERT_TRUE(program.key(QStringLiteral("Ctrl+A")));
        ASSERT_TRUE(program.type(name));
        ASSERT_TRUE(program.key(QStringLiteral("Return")));
        ASSERT_TRUE(waitForMainFrame(program));
        // QFileInfo gives size 0 for a file that does not exist, so this one condition waits for
        // the PDF to appear and for its first content.
        EXPECT_TRUE(Testing::waitFor([&] { return QFileInfo(pdf).size() > 0; }, 60s)) << pdf.toStdString();
    };

    RemoteProgram* first = startWithTheFirstSpectrum();
    ASSERT_TRUE(first);
    // A's program is already running and keeps running until the end, so B's whole session takes
    // place beside it.
    RemoteProgram* second = startProgram(b, {}, {bSpectrum});
    ASSERT_TRUE(second);
    ASSERT_NO_FATAL_FAILURE(logIn(*second, kNewPassword));
    ASSERT_TRUE(waitForMainFrame(*second));
    ASSERT_TRUE(showsFile(*second, bSpectrum)) << text(*second, QStringLiteral("21102")).toStdString();
    ASSERT_NO_FATAL_FAILURE(menuPath(*second, {QStringLiteral("Alt+G"), QStringLiteral("A")}));

    // A keeps a report in its reports folder and opens it: the report generator remembers that
    // folder as the folder of reports. B's prints go to B's own folder all the same.
    ASSERT_NO_FATAL_FAILURE(openReportWindow(*first));
    ASSERT_NO_FATAL_FAILURE(saveReportAs(*first, QStringLiteral("kept-by-a.rpt")));
    // After this second save the report opened below is not the one saved last.
    ASSERT_NO_FATAL_FAILURE(saveReportAs(*first, QStringLiteral("kept-again-by-a.rpt")));
    ASSERT_TRUE(first->key(QStringLiteral("Ctrl+O")));
    ASSERT_TRUE(waitForDialog(*first, QStringLiteral("QFileDialog"), QStringLiteral("fileNameEdit")));
    ASSERT_TRUE(first->type(a.containerHome + QStringLiteral("/Reports/kept-by-a.rpt")));
    ASSERT_TRUE(first->key(QStringLiteral("Return")));
    ASSERT_TRUE(waitForMainFrame(*first));
    // The registry file is searched as plain bytes for the quoted value name. A file that is
    // missing or cannot be opened counts as not remembered yet, so the wait below just tries
    // again.
    const auto remembered = [](const QString& hive) {
        QFile f(hive);
        return f.open(QIODevice::ReadOnly) && f.readAll().contains("\"ReportDir\"");
    };
    // The value may be in A's own registry or in the machine's shared one; either will do. B must
    // print after this point, because a print made before the folder is remembered would not show
    // whether A's folder draws B's output to it.
    ASSERT_TRUE(Testing::waitFor(
        [&] {
            return remembered(a.registry + QStringLiteral("/HKEY_CURRENT_USER.reg")) ||
                   remembered(qEnvironmentVariable("ORVEXA_MACHINE_REGISTRY") +
                              QStringLiteral("/shared/HKEY_LOCAL_MACHINE.reg"));
        },
        60s))
        << "the report generator does not remember the folder of the report opened";
    ASSERT_NO_FATAL_FAILURE(printActiveGraph(*second, b));
    ASSERT_NO_FATAL_FAILURE(openReportWindow(*second));
    ASSERT_NO_FATAL_FAILURE(printReport(*second, b, QStringLiteral("report-b.pdf")));
    ASSERT_NO_FATAL_FAILURE(printReport(*first, a, QStringLiteral("report-a.pdf")));
    ASSERT_NO_FATAL_FAILURE(openSpectrumWindow(*first));
    ASSERT_NO_FATAL_FAILURE(printActiveGraph(*first, a));

    // B's text export of the data list, and the photometric window used and left, which keeps its
    // instrument's settings in B's folder.
    ASSERT_NO_FATAL_FAILURE(openSpectrumWindow(*second));
    ASSERT_NO_FATAL_FAILURE(menuPath(*second, {QStringLiteral("Alt+F"), QStringLiteral("A")}));
    ASSERT_TRUE(
        waitForDialog(*second, QStringLiteral("Spectrum::CSaveAsDlg"), QStringLiteral("fileNameEdit")));
    ASSERT_TRUE(second->key(QStringLiteral("Tab")));
    const QString listType = QStringLiteral("Data List Table (*.txt)");
    // The combo is read before each key press, so a type that is already chosen needs no key. Ten
    // presses are the limit, and the check after the loop fails if the type was not reached.
    for (int i = 0; i < 10 && text(*second, QStringLiteral("fileTypeCombo")) != listType; ++i)
        ASSERT_TRUE(second->key(QStringLiteral("Down")));
    ASSERT_EQ(text(*second, QStringLiteral("fileTypeCombo")), listType);
    ASSERT_TRUE(second->key(QStringLiteral("Shift+Tab")));
    ASSERT_TRUE(second->key(QStringLiteral("Ctrl+A")));
    // A full path is typed, so the export goes to B's container folder whatever folder the dialog
    // shows, and there the check of modes at the end covers it.
    const QString exported = b.containerHome + QStringLiteral("/list-b.txt");
    ASSERT_TRUE(second->type(exported));
    ASSERT_TRUE(second->key(QStringLiteral("Return")));
    ASSERT_TRUE(waitForMainFrame(*second));
    EXPECT_TRUE(Testing::waitFor([&] { return QFileInfo(exported).size() > 0; }, 60s));
    const QString photometricConfig = b.containerHome + QStringLiteral("/photometric.cfg");
    // B's container folder was made for this test, so the file's absence here ties its later
    // appearance to the use of the photometric window.
    EXPECT_FALSE(QFileInfo::exists(photometricConfig)) << "written before the photometric window opened";
    ASSERT_NO_FATAL_FAILURE(openModuleWindow(*second, QStringLiteral("Photometric")));
    // The pane has to be found before the switch back, or the window could be left before it was
    // really in use.
    ASSERT_TRUE(Testing::waitFor(
        [&] { return !widget(*second, QStringLiteral("StandardTablePane")).isEmpty(); }, 60s));
    ASSERT_NO_FATAL_FAILURE(openSpectrumWindow(*second));
    EXPECT_TRUE(Testing::waitFor([&] { return QFileInfo::exists(photometricConfig); }, 60s));
    // Both sessions end before the folders are examined, so the checks below do not race with
    // programs still writing.
    ASSERT_NO_FATAL_FAILURE(quit(*second));
    ASSERT_NO_FATAL_FAILURE(quit(*first));

    // Each one's prints in its own folders, none in the other's.
    for (const Account* account : {&a, &b}) {
        // The address tells the two accounts apart. For A this looks for report-a.pdf and the next
        // check for the absence of report-b.pdf; for B the letters change places.
        EXPECT_TRUE(QFileInfo(account->containerHome + QStringLiteral("/Reports/report-") +
                              (account == &a ? QStringLiteral("a") : QStringLiteral("b")) +
                              QStringLiteral(".pdf"))
                        .isFile());
        EXPECT_FALSE(QFileInfo::exists(account->containerHome + QStringLiteral("/Reports/report-") +
                                       (account == &a ? QStringLiteral("b") : QStringLiteral("a")) +
                                       QStringLiteral(".pdf")));
    }
    // B's folder started out empty and B printed one graph, so a second PDF would be one that
    // strayed from A. A's folder is not counted, as the first account serves other tests and may
    // hold earlier prints.
    EXPECT_EQ(QDir(printedFolder(b)).entryList({QStringLiteral("*.pdf")}, QDir::Files).size(), 1);
    // Everything the program wrote below B's folder is B's alone.
    EXPECT_EQ(notOwnerOnly(b.containerHome), QStringList());
    // Any code but 0 will do, as cat may be stopped at the file or already at one of B's folders.
    EXPECT_NE(a.execute({QStringLiteral("cat"), exported}), 0) << "A reads B's export";
}

TEST_F(WholeProgramTest, LogOutLeavesTheUsersLogoutInTheAuditLogBeforeTheNextLogin)
{
    // The log also holds the events of earlier sessions. With 12 entries counted here, mid(before)
    // below starts at the thirteenth, the first one this test can have caused.
    const qsizetype before = auditLog().size();
    RemoteProgram* program = startProgram();
    ASSERT_TRUE(program);
    ASSERT_NO_FATAL_FAILURE(logIn(*program, kNewPassword));
    ASSERT_TRUE(waitForMainFrame(*program));
    // This has to come before Log Out is chosen, so that takeRestarted can pick up the program
    // that comes back after the exit.
    ASSERT_TRUE(program->listenForRestart()) << program->error().toStdString();
    // The File menu's Log Out by its own key.
    ASSERT_TRUE(program->key(QStringLiteral("Alt+F")));
    ASSERT_TRUE(
        program->waitUntil([](const WindowState& s) { return s.activeClass() == QStringLiteral("QMenu"); }));
    QString logOutKey;
    const QJsonArray items = program->last().active.value(QStringLiteral("items")).toArray();
    // The key is read from the menu's own text, so the test does not fix the letter. In a text
    // such as "Log &Out" the character after the ampersand is O; with no ampersand indexOf gives
    // -1 and the first letter is taken.
    for (const QJsonValue& item : items)
        if (QString text = item.toString(); QString(text).remove(u'&') == QStringLiteral("Log Out"))
            logOutKey = text.mid(text.indexOf(u'&') + 1, 1);
    ASSERT_FALSE(logOutKey.isEmpty()) << QJsonDocument(items).toJson().toStdString();
    ASSERT_TRUE(program->key(logOutKey));
    ASSERT_TRUE(program->waitForExit(60s)) << program->state().describe().toStdString();
    // From here on the same RemoteProgram stands for the restarted program, so the login below is
    // the second one of this test.
    ASSERT_TRUE(program->takeRestarted(60s)) << program->error().toStdString();
    ASSERT_NO_FATAL_FAILURE(logIn(*program, kNewPassword));
    ASSERT_TRUE(waitForMainFrame(*program));
    ASSERT_TRUE(program->key(QStringLiteral("Alt+F4")));
    EXPECT_TRUE(program->waitForDisconnect(60s));

    const QStringList events = auditLog().mid(before);
    const qsizetype logout = events.indexOf(QStringLiteral("Admin\tUser logout"));
    ASSERT_GE(logout, 0) << events.join(QLatin1Char('\n')).toStdString();
    // The search starts at the logout because the login at the start of this test is among the
    // events too and would satisfy a search of the whole list.
    EXPECT_TRUE(events.mid(logout).contains(QStringLiteral("Admin\tUser login")))
        << events.join(QLatin1Char('\n')).toStdString();
}

TEST_F(WholeProgramTest, TwoAccountsAddAnInstrumentAtOnceEachWithItsOwnPort)
{
    if (!machine->accounts.unprivileged)
        GTEST_SKIP() << "the accounts of a laboratory need root to be made";
    // One account's part in the test. The port number is used three times: to map the COM name, to
    // choose the port in the wizard, and to check what was stored. The account is held by
    // reference and belongs to the machine, which has to outlive this.
    struct Adding {
        const Account& account;
        QString name;
        int port;
        RemoteProgram* program = nullptr;
    };
    Adding adding[] = {{machine->accounts.first, QStringLiteral("Lab A"), 5},
                       {machine->accounts.second, QStringLiteral("Lab B"), 6}};
    // Each account's port: a pseudo-terminal of its own, mapped in its own registry.
    std::vector<int> terminals;
    for (const Adding& add : adding) {
        // O_NOCTTY keeps the new terminal from becoming the controlling terminal of the test
        // process.
        const int master = ::posix_openpt(O_RDWR | O_NOCTTY);
        ASSERT_GE(master, 0);
        terminals.push_back(master);
        ASSERT_EQ(::grantpt(master), 0);
        // The other end of a pseudo-terminal cannot be opened until its master is unlocked.
        ASSERT_EQ(::unlockpt(master), 0);
        // ptsname returns a static buffer that the next round's call may overwrite, so the name is
        // copied.
        const QByteArray device = ::ptsname(master);
        // This follows grantpt, which is specified to give the device to the calling user; in the
        // other order it could undo the change of owner.
        ASSERT_EQ(::chown(device.constData(), add.account.uid, add.account.gid), 0);
        // Run as the account, the tool gets that account's registry folder from the environment,
        // so COM5 is mapped for the first account and COM6 for the second.
        ASSERT_EQ(add.account.execute({buildDir() + QStringLiteral("/bin/orvexa-reg"), QStringLiteral("set"),
                                       QStringLiteral("HKCU\\Software\\Tessarin\\Serial Ports"),
                                       QStringLiteral("COM%1").arg(add.port), QString::fromLatin1(device)}),
                  0);
    }
    // The masters stay open for the whole test, since closing one hangs up the device the
    // instrument is set to use. The guard also closes them when a failed ASSERT returns early from
    // here on.
    const auto closeTerminals = qScopeGuard([&] {
        for (int master : terminals)
            ::close(master);
    });
    // Both programs are started and logged in before either wizard opens, so the slow starts do
    // not keep the two additions apart.
    for (Adding& add : adding) {
        add.program = startProgram(add.account);
        ASSERT_TRUE(add.program);
        ASSERT_NO_FATAL_FAILURE(logIn(*add.program, kNewPassword));
        ASSERT_TRUE(waitForMainFrame(*add.program));
        ASSERT_NO_FATAL_FAILURE(openSpectrumWindow(*add.program));
    }
    // Down in the list that has the focus until its current item says what is wanted.
    const auto moveInFocus = [](RemoteProgram& program, const QString& wanted) {
        // The current item is read before each press, so an item that already matches needs no
        // key, and at most twelve items are looked at. A partial match is enough, as list entries
        // may carry more text than the part wanted.
        for (int i = 0; i < 12; ++i) {
            if (program.state().focus.value(QStringLiteral("current")).toString().contains(wanted))
                return true;
            if (!program.key(QStringLiteral("Down")))
                return false;
        }
        return false;
    };
    // Both wizards open at once (Edit > Add Instrument), each with its model, name and port chosen.
    for (Adding& add : adding) {
        // Each wizard is left open once its port is chosen, and the last pages wait for the next
        // loop. Done in a single loop, the first addition would be complete before the second
        // began.
        RemoteProgram& program = *add.program;
        ASSERT_NO_FATAL_FAILURE(menuPath(program, {QStringLiteral("Alt+E"), QStringLiteral("I")}));
        ASSERT_TRUE(waitForActive(program, QStringLiteral("InstrumentBar::CAddInstrumentWiz")));
        ASSERT_TRUE(program.key(QStringLiteral("Alt+N")));
        // moveInFocus reads and steers whatever has the focus, so the list must have it before the
        // first Down.
        ASSERT_TRUE(program.waitUntil(
            [](const WindowState& s) { return s.focusClass() == QStringLiteral("QListWidget"); }));
        ASSERT_TRUE(moveInFocus(program, QStringLiteral("RX-230")))
            << program.last().describe().toStdString();
        ASSERT_TRUE(program.key(QStringLiteral("Alt+N")));
        ASSERT_TRUE(program.waitUntil(
            [](const WindowState& s) { return s.focusClass() == QStringLiteral("QLineEdit"); }));
        ASSERT_TRUE(program.key(QStringLiteral("Ctrl+A")));
        ASSERT_TRUE(program.type(add.name));
        ASSERT_TRUE(program.key(QStringLiteral("Alt+C")));
        ASSERT_TRUE(waitForActive(program, QStringLiteral("UVCom::CConfigPps")));
        ASSERT_TRUE(program.waitUntil(
            [](const WindowState& s) { return s.focusClass() == QStringLiteral("QListWidget"); }));
        // The brackets make the number match whole: "(COM5)" does not match an entry with (COM50),
        // while "COM5" alone would.
        ASSERT_TRUE(moveInFocus(program, QStringLiteral("(COM%1)").arg(add.port)))
            << program.last().describe().toStdString();
        ASSERT_TRUE(program.key(QStringLiteral("Return")));
        ASSERT_TRUE(waitForActive(program, QStringLiteral("InstrumentBar::CAddInstrumentWiz")));
    }
    // Lab A is finished while Lab B's wizard is still open with its choices made, so Lab B is
    // stored from choices made before Lab A's entry was written.
    for (Adding& add : adding) {
        RemoteProgram& program = *add.program;
        ASSERT_TRUE(program.key(QStringLiteral("Alt+N")));
        ASSERT_TRUE(program.waitUntil([](const WindowState& s) {
            return s.focusClass() == QStringLiteral("InstrumentBar::CDoubleEditListBox");
        }));
        // These two fields are checked again below: the first becomes the name of a value under
        // serial_nos and the second its content, so Lab A must have Instrument = Lab A there.
        ASSERT_TRUE(program.type(QStringLiteral("Instrument")));
        ASSERT_TRUE(program.key(QStringLiteral("Tab")));
        ASSERT_TRUE(program.type(add.name));
        ASSERT_TRUE(program.key(QStringLiteral("Return")));
        ASSERT_TRUE(program.key(QStringLiteral("Alt+F")));
        EXPECT_TRUE(waitForMainFrame(program));
    }
    for (Adding& add : adding) {
        SCOPED_TRACE(add.name.toStdString());
        Key instrument, port;
        ASSERT_EQ(Key::localMachine().open(kProduct + QStringLiteral("\\InstrumentManager\\") + add.name,
                                           instrument),
                  ERROR_SUCCESS);
        EXPECT_EQ(instrument.stringValue(QStringLiteral("ComName")), QStringLiteral("UVControl.RX23X.1"));
        ASSERT_EQ(instrument.open(QStringLiteral("Serial Port Settings"), port), ERROR_SUCCESS);
        // This is where a mix-up between the two wizards would show: Lab A must hold 5 and Lab B
        // 6, the numbers chosen in each one's own dialog.
        EXPECT_EQ(port.dwordValue(QStringLiteral("Port"), 0), DWORD(add.port));
        Key serials;
        ASSERT_EQ(instrument.open(QStringLiteral("serial_nos"), serials), ERROR_SUCCESS);
        EXPECT_EQ(serials.stringValue(QStringLiteral("Instrument")), add.name);
        ASSERT_NO_FATAL_FAILURE(quit(*add.program));
    }
    // The keys were checked one by one above; this asks whether both additions also stand side by
    // side in the list of instruments, with neither having displaced the other.
    const QStringList installed = installedInstruments();
    EXPECT_TRUE(installed.contains(QStringLiteral("Lab A")) && installed.contains(QStringLiteral("Lab B")))
        << installed.join(QLatin1Char(' ')).toStdString();
    // The instruments are stored in the machine's part of the registry and not in an account's
    // folders, so they are removed here to keep later tests from finding them.
    for (const Adding& add : adding)
        Key::localMachine().deleteTree(kProduct + QStringLiteral("\\InstrumentManager\\") + add.name);
}

} // namespace WholeProgram
