// Two ordinary accounts of one laboratory, one after the other and then at once: each keeps its
// own recent files, last module and open windows, chosen instrument and data folder across a
// restart, whatever an older version left of another account's in the machine's shared hive;
// both see the laboratory's instruments and modules; what the program makes in an account's own
// folders is that account's alone, whatever the umask.
#include "Platform/Registry/Registry.h"
#include "Testing/Wait.h"
#include "Testing/WholeProgram/WholeProgramFixture.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

namespace WholeProgram {
namespace LabAccountsFlow {

QByteArray bytesOf(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

QString sharedHive()
{
    return qEnvironmentVariable("ORVEXA_MACHINE_REGISTRY") + QStringLiteral("/shared/HKEY_LOCAL_MACHINE.reg");
}

QString ownHive(const Account& account)
{
    return account.registry + QStringLiteral("/HKEY_CURRENT_USER.reg");
}

mode_t modeOf(const QString& path)
{
    struct stat st {};
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? st.st_mode & 07777 : mode_t(-1);
}

// The account started with the umask 0, so that only the program decides what others may read.
Account withoutUmask(const Account& account)
{
    Account a = account;
    a.launcher << QStringLiteral("/bin/sh") << QStringLiteral("-c")
               << QStringLiteral("umask 0; exec \"$0\" \"$@\"");
    return a;
}

// What an older version left in the shared hive of one account's own settings.
constexpr char kLeftByAnotherAccount[] =
    "\r\n[HKEY_LOCAL_MACHINE\\Software\\Tessarin\\Orvexa\\Recent File List]\r\n"
    "\"File1\"=\"/elsewhere/run3.kin\"\r\n"
    "\r\n[HKEY_LOCAL_MACHINE\\Software\\Tessarin\\Orvexa\\InstrumentBar]\r\n"
    "\"ActiveInstrument\"=\"Elsewhere\"\r\n"
    "\r\n[HKEY_LOCAL_MACHINE\\Software\\Tessarin\\Orvexa\\Modules\\Photometric\\Settings]\r\n"
    "\"Data Directory\"=\"/elsewhere/Data/\"\r\n"
    "\r\n[HKEY_LOCAL_MACHINE\\Software\\Tessarin\\Orvexa\\Modules\\Kinetics\\Settings]\r\n"
    "\"DefDir\"=\"/elsewhere/Data\"\r\n";

} // namespace LabAccountsFlow

TEST_F(WholeProgramTest, TwoAccountsKeepTheirOwnSettingsAndShareTheLaboratorysOnes)
{
    using namespace LabAccountsFlow;
    if (!machine->accounts.unprivileged)
        GTEST_SKIP() << "the accounts of a laboratory need root to be made";
    ASSERT_FALSE(machine->firstCurve.isEmpty()) << "the first start did not measure";
    const Account& a = machine->accounts.first;
    const Account& b = machine->accounts.second;

    const auto startAndLogIn = [&](const Account& account, const QStringList& arguments) {
        RemoteProgram* program = startProgram(withoutUmask(account), {}, arguments);
        if (program) {
            logIn(*program, kNewPassword);
            EXPECT_TRUE(waitForMainFrame(*program));
        }
        return program;
    };
    // The module's window: from the Window menu, once the window shows that widget.
    const auto moduleWindow = [&](RemoteProgram& program, const QString& module, const QString& shown) {
        openModuleWindow(program, module);
        return Testing::waitFor([&] { return !widget(program, shown).isEmpty(); }, 60s);
    };
    // The folder the window's File > Open starts in; the dialog is closed again.
    const auto openDialogFolder = [&](RemoteProgram& program, const QString& title) {
        if (title == QStringLiteral("Open Photometric File")) {
            dialogPastRightsNotice(program, {QStringLiteral("Ctrl+O")}, title);
        } else {
            EXPECT_TRUE(program.key(QStringLiteral("Ctrl+O")));
            EXPECT_TRUE(program.waitUntil(
                [&](const WindowState& s) {
                    return s.activeTitle() == title && s.focusName() == QStringLiteral("fileNameEdit");
                },
                60s))
                << program.last().describe().toStdString();
        }
        const QString folder = text(program, QStringLiteral("lookInCombo"));
        EXPECT_TRUE(program.key(QStringLiteral("Escape")));
        EXPECT_TRUE(waitForMainFrame(program));
        return folder;
    };
    // The items of the active window's File menu; the menu is closed again.
    const auto fileMenu = [&](RemoteProgram& program) {
        EXPECT_TRUE(program.key(QStringLiteral("Alt+F")));
        EXPECT_TRUE(program.waitUntil([](const WindowState& s) {
            return s.activeClass() == QStringLiteral("QMenu");
        })) << program.last().describe().toStdString();
        const QJsonObject menu = widget(program, QStringLiteral("QMenu"));
        EXPECT_TRUE(program.key(QStringLiteral("Escape")));
        EXPECT_TRUE(waitForMainFrame(program));
        return menu;
    };
    // The instrument bar's tabs (its tab bar among the widgets of that id).
    const auto instrumentTabs = [&](RemoteProgram& program) {
        QStringList tabs;
        for (const QJsonValue& w : program.find(QStringLiteral("1011")))
            for (const QJsonValue& t : w.toObject().value(QStringLiteral("tabs")).toArray())
                tabs << t.toString();
        return tabs;
    };
    const auto spectrumShows = [&](RemoteProgram& program, const QString& file) {
        return Testing::waitFor(
            [&] { return text(program, QStringLiteral("21102")).endsWith(QStringLiteral(" - ") + file); },
            60s);
    };

    {
        QFile shared(sharedHive());
        ASSERT_TRUE(shared.open(QIODevice::Append)) << sharedHive().toStdString();
        shared.write(kLeftByAnotherAccount);
    }
    Platform::Registry::resetCache();
    // B's folder as an older version made it, open to others, without its data folder.
    QDir(b.containerHome + QStringLiteral("/Data")).removeRecursively();
    ASSERT_EQ(::chmod(QFile::encodeName(b.containerHome).constData(), 0755), 0);
    // B's own file, in B's home.
    const QString bench = b.home + QStringLiteral("/bench-b.spc");
    QFile::remove(bench);
    ASSERT_TRUE(QFile::copy(machine->env.homeDir() + QStringLiteral("/first.spc"), bench));
    ASSERT_EQ(::chown(QFile::encodeName(bench).constData(), b.uid, b.gid), 0);

    // One after the other. A: the photometric window alone, its data folder A's own.
    {
        RemoteProgram* program = startAndLogIn(a, {});
        ASSERT_TRUE(program);
        ASSERT_NO_FATAL_FAILURE(menuPath(*program, {QStringLiteral("Alt+W"), QStringLiteral("A")}));
        ASSERT_TRUE(moduleWindow(*program, QStringLiteral("Photometric"), QStringLiteral("SampleTablePane")))
            << program->state().describe().toStdString();
        // The folder A used last, kept as A's own; never the one left in the shared hive.
        const QString folder = openDialogFolder(*program, QStringLiteral("Open Photometric File"));
        const QRegularExpression dataDirectory(QStringLiteral("\"Data Directory\"=\"([^\"]+)\""));
        const QString kept = dataDirectory.match(QString::fromUtf8(bytesOf(ownHive(a)))).captured(1);
        EXPECT_TRUE(kept.startsWith(a.home + QLatin1Char('/')) ||
                    kept.startsWith(a.containerHome + QLatin1Char('/')))
            << kept.toStdString();
        EXPECT_EQ(folder + QLatin1Char('/'), kept);
        EXPECT_FALSE(hasRecentFile(fileMenu(*program), QStringLiteral("run3.kin")));
        EXPECT_EQ(instrumentTabs(*program), QStringList{QStringLiteral("RX-230")});
        shot(*program, QStringLiteral("lab-account-a"), true);
        ASSERT_NO_FATAL_FAILURE(quit(*program));
    }
    // B: its own file opened and saved in its folder; then the kinetics window alone, whose data
    // folder is made in B's home.
    const QString savedByB = b.containerHome + QStringLiteral("/bench-b.spc");
    {
        RemoteProgram* program = startAndLogIn(b, {bench});
        ASSERT_TRUE(program);
        ASSERT_TRUE(spectrumShows(*program, bench)) << text(*program, QStringLiteral("21102")).toStdString();
        EXPECT_EQ(instrumentTabs(*program), QStringList{QStringLiteral("RX-230")});
        ASSERT_NO_FATAL_FAILURE(menuPath(*program, {QStringLiteral("Alt+F"), QStringLiteral("A")}));
        ASSERT_TRUE(
            waitForDialog(*program, QStringLiteral("Spectrum::CSaveAsDlg"), QStringLiteral("fileNameEdit")));
        ASSERT_TRUE(program->key(QStringLiteral("Ctrl+A")));
        ASSERT_TRUE(program->type(savedByB));
        ASSERT_TRUE(program->key(QStringLiteral("Return")));
        ASSERT_TRUE(waitForMainFrame(*program));
        ASSERT_TRUE(spectrumShows(*program, savedByB))
            << text(*program, QStringLiteral("21102")).toStdString();
        ASSERT_NO_FATAL_FAILURE(menuPath(*program, {QStringLiteral("Alt+W"), QStringLiteral("A")}));
        ASSERT_TRUE(moduleWindow(*program, QStringLiteral("Kinetics"), QStringLiteral("23090")))
            << program->state().describe().toStdString();
        EXPECT_EQ(openDialogFolder(*program, QStringLiteral("Open Kinetics File")),
                  b.containerHome + QStringLiteral("/Data"));
        shot(*program, QStringLiteral("lab-account-b"), true);
        ASSERT_NO_FATAL_FAILURE(quit(*program));
    }

    // Each account's own settings are in its own hive; the shared hive has none of them.
    const QByteArray sharedNow = bytesOf(sharedHive()), aHive = bytesOf(ownHive(a)),
                     bHive = bytesOf(ownHive(b));
    for (const char* own : {"Workspace", "bench-b"})
        EXPECT_FALSE(sharedNow.contains(own)) << own;
    EXPECT_TRUE(sharedNow.contains("InstrumentManager"));
    for (const QByteArray* hive : {&aHive, &bHive})
        for (const char* kept : {"Recent File List", "\"ActiveInstrument\"=\"RX-230\"", "Workspace"})
            EXPECT_TRUE(hive->contains(kept)) << kept << "\n" << hive->constData();
    EXPECT_TRUE(bHive.contains("bench-b.spc"));
    EXPECT_FALSE(aHive.contains("bench-b"));
    EXPECT_FALSE(aHive.contains("/elsewhere") || bHive.contains("/elsewhere"));
    const QRegularExpression firstRecent(QStringLiteral("\"File1\"=\"([^\"]+)\""));
    const QString aRecent = QFileInfo(firstRecent.match(QString::fromUtf8(aHive)).captured(1)).fileName();
    ASSERT_FALSE(aRecent.isEmpty()) << aHive.constData();

    // What the program made in B's folders under the umask 0, and what it saved in A's.
    struct Expect {
        QString path;
        mode_t mode;
    };
    const Expect modes[] = {
        {b.containerHome, 0700}, {b.containerHome + QStringLiteral("/Data"), 0700},
        {savedByB, 0600},        {b.registry, 0700},
        {ownHive(b), 0600},      {a.containerHome + QStringLiteral("/Data"), 0700},
        {ownHive(a), 0600},
    };
    for (const Expect& e : modes)
        EXPECT_EQ(modeOf(e.path), e.mode) << e.path.toStdString();
    for (const QFileInfo& saved : QDir(a.containerHome + QStringLiteral("/Data"))
                                      .entryInfoList({QStringLiteral("*.pho")}, QDir::Files))
        EXPECT_EQ(modeOf(saved.filePath()), 0600u) << saved.filePath().toStdString();
    EXPECT_NE(a.execute({QStringLiteral("cat"), savedByB}), 0) << "A reads B's file";

    // At once: each comes back in its own last module and windows, with its own recent files, and
    // both with the laboratory's instrument.
    RemoteProgram* first = startAndLogIn(a, {});
    ASSERT_TRUE(first);
    RemoteProgram* second = startAndLogIn(b, {});
    ASSERT_TRUE(second);
    EXPECT_TRUE(
        Testing::waitFor([&] { return !widget(*first, QStringLiteral("SampleTablePane")).isEmpty(); }, 60s))
        << first->state().describe().toStdString();
    EXPECT_TRUE(widget(*first, QStringLiteral("23090")).isEmpty());
    EXPECT_TRUE(Testing::waitFor([&] { return !widget(*second, QStringLiteral("23090")).isEmpty(); }, 60s))
        << second->state().describe().toStdString();
    EXPECT_TRUE(widget(*second, QStringLiteral("SampleTablePane")).isEmpty());
    shot(*first, QStringLiteral("lab-account-a-again"), true);
    shot(*second, QStringLiteral("lab-account-b-again"), true);
    for (RemoteProgram* program : {first, second})
        EXPECT_EQ(instrumentTabs(*program), QStringList{QStringLiteral("RX-230")});
    const QJsonObject aMenu = fileMenu(*first), bMenu = fileMenu(*second);
    EXPECT_TRUE(hasRecentFile(aMenu, aRecent)) << aRecent.toStdString();
    EXPECT_FALSE(hasRecentFile(aMenu, QStringLiteral("bench-b.spc")));
    EXPECT_FALSE(hasRecentFile(aMenu, QStringLiteral("run3.kin")));
    EXPECT_TRUE(hasRecentFile(bMenu, QStringLiteral("bench-b.spc")));
    EXPECT_FALSE(hasRecentFile(bMenu, aRecent));
    ASSERT_NO_FATAL_FAILURE(quit(*second));
    ASSERT_NO_FATAL_FAILURE(quit(*first));
}

} // namespace WholeProgram
