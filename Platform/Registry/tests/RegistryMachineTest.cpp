// HKEY_LOCAL_MACHINE as the administrator's hive and the shared hive read as one, and what a user
// without the administrator's rights may change.
#include "Platform/Registry/Batch.h"
#include "Platform/Registry/Registry.h"
#include "Testing/TestEnvironment.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>

#include <sys/stat.h>
#include <unistd.h>
#include <utility>

using namespace Platform::Registry;

namespace RegistryMachineTesting {

constexpr int kDeadlineMs = 60000;
const QString kProduct = QStringLiteral("Software\\Tessarin\\Orvexa");

QString machineRegistryDirectory()
{
    return qEnvironmentVariable("ORVEXA_MACHINE_REGISTRY");
}

class RegistryMachineTest : public Testing::TempEnvTest {
protected:
    QString adminFile() const { return hiveFileName(Hive::LocalMachine); }
    QString sharedFile() const
    {
        return machineRegistryDirectory() + QStringLiteral("/shared/HKEY_LOCAL_MACHINE.reg");
    }
    static QByteArray bytesOf(const QString& path)
    {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    static LONG set(const QString& path, const QString& name, const QString& text)
    {
        Key k;
        LONG r = Key::localMachine().create(path, k);
        return r == ERROR_SUCCESS ? k.setString(name, text) : r;
    }
    static QString get(const QString& path, const QString& name)
    {
        Key k;
        return Key::localMachine().open(path, k) == ERROR_SUCCESS
                   ? k.stringValue(name, QStringLiteral("<none>"))
                   : QStringLiteral("<no key>");
    }

    // As root: the test's folders open to all, the shared hive's folder and files given to the
    // group "nogroup" (65534) as the machine's Orvexa group, and orvexa-reg with the project's
    // libraries copied to a folder all may read (the build tree may lie in one only root can
    // enter). Returns the tool's path; toolEnv() finds its libraries.
    QString prepareForOtherUsers()
    {
        for (QString dir = env().root(); dir.startsWith(env().root()); dir = QFileInfo(dir).absolutePath()) {
            ::chmod(QFile::encodeName(dir).constData(), 0755);
            if (dir == env().root())
                break;
        }
        const QByteArray sharedDir = QFile::encodeName(QFileInfo(sharedFile()).absolutePath());
        QDir().mkpath(QFileInfo(sharedFile()).absolutePath());
        EXPECT_EQ(::chown(sharedDir.constData(), 0, 65534), 0);
        ::chmod(sharedDir.constData(), 02775);
        for (const QString& f : {sharedFile(), sharedFile() + QStringLiteral(".lock")}) {
            if (QFileInfo::exists(f)) {
                EXPECT_EQ(::chown(QFile::encodeName(f).constData(), 0, 65534), 0);
            }
        }
        const QString copies = env().root() + QStringLiteral("/tools");
        m_toolEnv = QProcessEnvironment::systemEnvironment();
        m_toolEnv.insert(QStringLiteral("LD_LIBRARY_PATH"), copies);
        if (QFileInfo::exists(copies + QStringLiteral("/orvexa-reg")))
            return copies + QStringLiteral("/orvexa-reg");
        QDir().mkpath(copies);
        ::chmod(QFile::encodeName(copies).constData(), 0755);
        QFile::copy(Testing::buildBinDir() + QStringLiteral("/orvexa-reg"),
                    copies + QStringLiteral("/orvexa-reg"));
        const QDir libs(Testing::buildBinDir() + QStringLiteral("/../lib"));
        for (const QString& lib : libs.entryList({QStringLiteral("libPlatform*.so*")}, QDir::Files))
            QFile::copy(libs.filePath(lib), copies + QLatin1Char('/') + lib);
        for (const QString& f : QDir(copies).entryList(QDir::Files))
            ::chmod(QFile::encodeName(copies + QLatin1Char('/') + f).constData(), 0755);
        return copies + QStringLiteral("/orvexa-reg");
    }
    // Runs the tool as the user "nobody" with the given group ids (the first its own); exit code
    // and standard error.
    std::pair<int, QByteArray> runAs(const QString& tool, const QStringList& groups, const QStringList& args)
    {
        QProcess p;
        p.setProcessEnvironment(m_toolEnv);
        QStringList setpriv{QStringLiteral("--reuid=65534"), QStringLiteral("--regid=") + groups.first()};
        if (groups.size() > 1)
            setpriv << QStringLiteral("--groups=") + groups.mid(1).join(QLatin1Char(','));
        else
            setpriv << QStringLiteral("--clear-groups");
        p.start(QStringLiteral("setpriv"), setpriv + QStringList{tool} + args);
        EXPECT_TRUE(p.waitForFinished(kDeadlineMs));
        return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1, p.readAllStandardError()};
    }

    QProcessEnvironment m_toolEnv;
};

// Which file each machine value lands in: security settings, the authentication server, the
// secure objects, the classes to load stay the administrator's; the instrument registry, the
// methods' defaults and the ambient values that are not security switches are shared; the
// layouts, recent files, chosen instrument and every folder and file named are the account's own.
TEST_F(RegistryMachineTest, EachValueGoesToTheHiveThatOwnsIt)
{
    enum Place { Admin, Shared, User };
    struct Case {
        QString key, name;
        Place place;
    };
    const Case cases[] = {
        {kProduct + QStringLiteral("\\AmbientProps"), QStringLiteral("SecurityEnable"), Admin},
        {kProduct + QStringLiteral("\\AmbientProps"), QStringLiteral("GLPCompliant"), Admin},
        {kProduct + QStringLiteral("\\AmbientProps"), QStringLiteral("DataSetsLoaded"), Shared},
        {kProduct + QStringLiteral("\\Security"), QStringLiteral("Last User"), Shared},
        {kProduct + QStringLiteral("\\Security"), QStringLiteral("Lockout"), Admin},
        {kProduct + QStringLiteral("\\InstrumentBar"), QString(), Admin},
        {kProduct + QStringLiteral("\\InstrumentBar"), QStringLiteral("ActiveInstrument"), User},
        {kProduct + QStringLiteral("\\Extensions\\X.1"), QString(), Admin},
        {kProduct + QStringLiteral("\\InstrumentManager\\RX-210"), QStringLiteral("ComName"), Shared},
        {kProduct + QStringLiteral("\\InstrumentManager\\RX-210\\CommandDLLSettings\\RSSettings"),
         QStringLiteral("Baud"), Shared},
        {kProduct + QStringLiteral("\\InstalledInstrumentDrivers\\RX-620"), QString(), Shared},
        {kProduct + QStringLiteral("\\Workspace\\Toolbars\\Main"), QStringLiteral("DockState"), User},
        {kProduct + QStringLiteral("\\Workspace\\Windows"), QStringLiteral("Module"), User},
        {kProduct + QStringLiteral("\\ToolBars\\Spectrum"), QStringLiteral("Visible"), User},
        {kProduct + QStringLiteral("\\Recent File List"), QStringLiteral("File1"), User},
        {kProduct + QStringLiteral("\\Modules\\Photometric"), QStringLiteral("Wavelength"), Shared},
        {kProduct + QStringLiteral("\\Modules\\Photometric\\Settings"), QStringLiteral("Data Directory"),
         User},
        {kProduct + QStringLiteral("\\Modules\\Photometric\\Settings"), QStringLiteral("Decimals"), Shared},
        {kProduct + QStringLiteral("\\Modules\\Kinetics\\Settings"), QStringLiteral("DefDir"), User},
        {kProduct + QStringLiteral("\\Modules\\Spectrum\\Settings"), QStringLiteral("DefaultDataDir"), User},
        // Every setting that names a folder or a file: reports, presets' reports, install disks.
        {kProduct + QStringLiteral("\\Report\\Settings"), QStringLiteral("ReportDir"), User},
        {kProduct + QStringLiteral("\\Report\\Settings"), QStringLiteral("Zoom"), Shared},
        {kProduct + QStringLiteral("\\Modules\\Kinetics\\PrintPresets\\Main Table"), QStringLiteral("Custom"),
         User},
        {kProduct + QStringLiteral("\\Modules\\Kinetics\\PrintPresets\\Main Table"), QString(), Shared},
        {kProduct + QStringLiteral("\\InstrumentBar\\InstallLocationsMRU"), QStringLiteral("a"), User},
        {kProduct + QStringLiteral("\\InstrumentManager\\RX-210\\XY Stage"),
         QStringLiteral("Sequence File Name"), User},
        {QStringLiteral("Software\\Tessarin\\Graph\\Custom Colors"), QStringLiteral("Color3"), User},
        {QStringLiteral("Software\\Tessarin\\Security"), QStringLiteral("Default Administrator Password"),
         Admin},
        {QStringLiteral("Software\\Tessarin\\Security\\InstrumentManager"), QStringLiteral("x"), Admin},
        {QStringLiteral("Software\\Tessarin\\AttestServer"), QStringLiteral("Server"), Admin},
        {QStringLiteral("Software\\Tessarin\\AttestServer\\Settings"), QStringLiteral("x"), Admin},
        {QStringLiteral("System\\Serial"), QStringLiteral("COM1"), Admin},
    };
    for (const Case& c : cases)
        ASSERT_EQ(set(c.key, c.name, QStringLiteral("v-") + c.name), ERROR_SUCCESS) << qPrintable(c.key);
    const QByteArray files[] = {bytesOf(adminFile()), bytesOf(sharedFile()),
                                bytesOf(hiveFileName(Hive::CurrentUser))};
    // Whether the file's section of the key holds the value's line.
    auto holds = [](const QByteArray& file, const Case& c, Place in) {
        const QString hive =
            in == User ? QStringLiteral("HKEY_CURRENT_USER") : QStringLiteral("HKEY_LOCAL_MACHINE");
        const QByteArray header = ("[" + hive + "\\" + c.key + "]\r\n").toUtf8();
        const qsizetype at = file.indexOf(header);
        if (at < 0)
            return false;
        const qsizetype end = file.indexOf("\r\n\r\n", at);
        const QByteArray section = file.mid(at, end < 0 ? -1 : end - at + 2);
        const QString line = c.name.isEmpty() ? QStringLiteral("@=\"v-\"\r\n")
                                              : QStringLiteral("\"%1\"=\"v-%1\"\r\n").arg(c.name);
        return section.contains(line.toUtf8());
    };
    for (const Case& c : cases) {
        for (Place in : {Admin, Shared, User})
            EXPECT_EQ(holds(files[in], c, in), c.place == in)
                << qPrintable(c.key) << " " << qPrintable(c.name) << " in file " << in;
        EXPECT_EQ(get(c.key, c.name), QStringLiteral("v-") + c.name) << qPrintable(c.key);
    }
}

// An account's own settings: the administrator's value is the default until the account keeps
// its own; what an older shared hive holds of them is no one's default and goes at its next
// write; another account (another HKEY_CURRENT_USER) sees only its own.
TEST_F(RegistryMachineTest, AnAccountsOwnSettingsDefaultToTheAdministratorsAndStayItsOwn)
{
    const QString bar = kProduct + QStringLiteral("\\InstrumentBar");
    const QString recent = kProduct + QStringLiteral("\\Recent File List");
    const QString instrument = QStringLiteral("ActiveInstrument");
    ASSERT_EQ(set(bar, QString(), QStringLiteral("Bar.1")), ERROR_SUCCESS);
    ASSERT_EQ(set(bar, instrument, QStringLiteral("RX-210")), ERROR_SUCCESS);
    // What the administrator's hive holds is the default: put there as an installer would.
    QFile admin(adminFile());
    ASSERT_TRUE(admin.open(QIODevice::Append));
    admin.write("\r\n[HKEY_LOCAL_MACHINE\\Software\\Tessarin\\Orvexa\\InstrumentBar]\r\n"
                "\"ActiveInstrument\"=\"Lab default\"\r\n");
    admin.close();
    // An older version kept another account's recent files in the shared hive.
    QDir().mkpath(QFileInfo(sharedFile()).absolutePath());
    QFile shared(sharedFile());
    ASSERT_TRUE(shared.open(QIODevice::Append));
    shared.write("\r\n[HKEY_LOCAL_MACHINE\\Software\\Tessarin\\Orvexa\\Recent File List]\r\n"
                 "\"File1\"=\"/home/b/run3.kin\"\r\n");
    shared.close();
    resetCache();
    EXPECT_EQ(get(bar, instrument), QStringLiteral("RX-210"));
    EXPECT_TRUE(get(recent, QStringLiteral("File1")).startsWith(QStringLiteral("<no")));
    ASSERT_EQ(set(kProduct + QStringLiteral("\\InstrumentManager\\A"), QStringLiteral("ComName"),
                  QStringLiteral("a")),
              ERROR_SUCCESS);
    EXPECT_FALSE(bytesOf(sharedFile()).contains("run3.kin"));

    // The same value as the default is not kept apart: the default holds.
    ASSERT_EQ(set(bar, instrument, QStringLiteral("Lab default")), ERROR_SUCCESS);
    EXPECT_FALSE(bytesOf(hiveFileName(Hive::CurrentUser)).contains("Lab default"));
    EXPECT_EQ(get(bar, instrument), QStringLiteral("Lab default"));

    // Another account: its own hive folder.
    ASSERT_EQ(set(bar, instrument, QStringLiteral("RX-210")), ERROR_SUCCESS);
    ASSERT_EQ(set(recent, QStringLiteral("File1"), QStringLiteral("/home/a/mine.pho")), ERROR_SUCCESS);
    const QByteArray first = qgetenv("ORVEXA_REGISTRY");
    const QString other = env().root() + QStringLiteral("/other-account");
    qputenv("ORVEXA_REGISTRY", QFile::encodeName(other));
    resetCache();
    EXPECT_EQ(get(bar, instrument), QStringLiteral("Lab default"));
    EXPECT_TRUE(get(recent, QStringLiteral("File1")).startsWith(QStringLiteral("<no")));
    EXPECT_EQ(get(kProduct + QStringLiteral("\\InstrumentManager\\A"), QStringLiteral("ComName")),
              QStringLiteral("a"));
    ASSERT_EQ(set(recent, QStringLiteral("File1"), QStringLiteral("/home/b/run1.kin")), ERROR_SUCCESS);
    // Its deleting a key of its own leaves the first account's.
    ASSERT_EQ(Key::localMachine().deleteTree(recent), ERROR_SUCCESS);
    qputenv("ORVEXA_REGISTRY", first);
    resetCache();
    EXPECT_EQ(get(bar, instrument), QStringLiteral("RX-210"));
    EXPECT_EQ(get(recent, QStringLiteral("File1")), QStringLiteral("/home/a/mine.pho"));
    EXPECT_FALSE(bytesOf(sharedFile()).contains("mine.pho"));
    EXPECT_FALSE(bytesOf(adminFile()).contains("mine.pho"));
}

TEST_F(RegistryMachineTest, WhatTheSharedFileMayNotHoldIsIgnored)
{
    ASSERT_EQ(set(kProduct + QStringLiteral("\\AmbientProps"), QStringLiteral("SecurityEnable"),
                  QStringLiteral("1")),
              ERROR_SUCCESS);
    ASSERT_EQ(set(kProduct + QStringLiteral("\\InstrumentManager\\A"), QStringLiteral("ComName"),
                  QStringLiteral("a")),
              ERROR_SUCCESS);
    // A member of the group edits the shared file by hand.
    QFile f(sharedFile());
    ASSERT_TRUE(f.open(QIODevice::Append));
    f.write(
        "\r\n[HKEY_LOCAL_MACHINE\\Software\\Tessarin\\Orvexa\\AmbientProps]\r\n\"SecurityEnable\"=\"0\"\r\n"
        "\r\n[HKEY_LOCAL_MACHINE\\Software\\Tessarin\\AttestServer]\r\n\"Server\"=\"/home/me/mine.db\"\r\n"
        "\r\n[HKEY_LOCAL_MACHINE\\Software\\Tessarin\\Orvexa\\InstrumentBar]\r\n@=\"Evil.Bar.1\"\r\n");
    f.close();
    resetCache();
    EXPECT_EQ(get(kProduct + QStringLiteral("\\AmbientProps"), QStringLiteral("SecurityEnable")),
              QStringLiteral("1"));
    EXPECT_EQ(get(QStringLiteral("Software\\Tessarin\\AttestServer"), QStringLiteral("Server")),
              QStringLiteral("<no key>"));
    // The bar's key may come from the shared file (its current instrument is shared), its class never.
    EXPECT_EQ(get(kProduct + QStringLiteral("\\InstrumentBar"), QString()), QStringLiteral("<none>"));
    EXPECT_EQ(get(kProduct + QStringLiteral("\\InstrumentManager\\A"), QStringLiteral("ComName")),
              QStringLiteral("a"));
}

TEST_F(RegistryMachineTest, DeletingAKeyReachesBothHivesOrNeither)
{
    ASSERT_EQ(set(kProduct + QStringLiteral("\\AmbientProps"), QStringLiteral("SecurityEnable"),
                  QStringLiteral("1")),
              ERROR_SUCCESS);
    ASSERT_EQ(
        set(kProduct + QStringLiteral("\\AmbientProps"), QStringLiteral("AutoSave"), QStringLiteral("5")),
        ERROR_SUCCESS);
    ASSERT_EQ(Key::localMachine().deleteTree(kProduct), ERROR_SUCCESS);
    resetCache();
    Key k;
    EXPECT_EQ(Key::localMachine().open(kProduct, k), ERROR_FILE_NOT_FOUND);
    EXPECT_FALSE(bytesOf(adminFile()).contains("AmbientProps"));
    EXPECT_FALSE(bytesOf(sharedFile()).contains("AmbientProps"));
}

TEST_F(RegistryMachineTest, MachineHivesAreReadableByAllAndTheSharedOneByTheGroupWritable)
{
    const mode_t oldMask = ::umask(022);
    ASSERT_EQ(set(kProduct + QStringLiteral("\\InstrumentManager\\A"), QStringLiteral("ComName"),
                  QStringLiteral("a")),
              ERROR_SUCCESS);
    ASSERT_EQ(set(kProduct, QStringLiteral("Version"), QStringLiteral("1")), ERROR_SUCCESS);
    ::umask(oldMask);
    struct Expect {
        QString path;
        mode_t mode;
    };
    const Expect expected[] = {
        {machineRegistryDirectory(), 0755},
        {adminFile(), 0644},
        {QFileInfo(sharedFile()).absolutePath(), 02775},
        {sharedFile(), 0664},
        {sharedFile() + QStringLiteral(".lock"), 0664},
    };
    for (const Expect& e : expected) {
        struct stat st {};
        ASSERT_EQ(::stat(QFile::encodeName(e.path).constData(), &st), 0) << qPrintable(e.path);
        EXPECT_EQ(st.st_mode & 07777, e.mode) << qPrintable(e.path);
    }
}

// The refusal proven by a process without the administrator's rights: as root the test drops to
// "nobody" (the shared folder given to nobody's group); otherwise the administrator's folder is
// made read-only for the user running the test.
TEST_F(RegistryMachineTest, AnOrdinaryUserIsRefusedSecuritySettingsAndStillAddsAnInstrument)
{
    ASSERT_EQ(set(kProduct + QStringLiteral("\\AmbientProps"), QStringLiteral("SecurityEnable"),
                  QStringLiteral("1")),
              ERROR_SUCCESS);
    ASSERT_EQ(set(QStringLiteral("Software\\Tessarin\\AttestServer"), QStringLiteral("Server"),
                  QStringLiteral("/srv/auth.db")),
              ERROR_SUCCESS);
    ASSERT_EQ(set(kProduct + QStringLiteral("\\InstrumentManager\\RX-210"), QStringLiteral("ComName"),
                  QStringLiteral("UVControl.RX21X.1")),
              ERROR_SUCCESS);
    {
        Key clsid;
        ASSERT_EQ(Key::classesRoot().create(QStringLiteral("CLSID\\{1}\\InprocServer32"), clsid),
                  ERROR_SUCCESS);
        ASSERT_EQ(clsid.setString(QString(), QStringLiteral("/usr/lib/orvexa/good.so")), ERROR_SUCCESS);
    }
    const bool root = ::geteuid() == 0;
    const QByteArray machine = QFile::encodeName(machineRegistryDirectory());
    const QByteArray sharedDir = QFile::encodeName(QFileInfo(sharedFile()).absolutePath());
    if (root) {
        for (QString dir = env().root(); dir.startsWith(env().root()); dir = QFileInfo(dir).absolutePath()) {
            ::chmod(QFile::encodeName(dir).constData(), 0755);
            if (dir == env().root())
                break;
        }
        ASSERT_EQ(::chown(sharedDir.constData(), 0, 65534), 0);
        ::chmod(sharedDir.constData(), 02775);
        ASSERT_EQ(::chown(QFile::encodeName(sharedFile()).constData(), 0, 65534), 0);
        ASSERT_EQ(::chown(QFile::encodeName(sharedFile() + QStringLiteral(".lock")).constData(), 0, 65534),
                  0);
    } else {
        ::chmod(machine.constData(), 0555);
    }
    const QByteArray adminBefore = bytesOf(adminFile()),
                     classesBefore = bytesOf(hiveFileName(Hive::ClassesRoot));

    // The build tree may lie in a folder only root can enter (a private temporary clone): the
    // unprivileged run takes a copy of the tool and the project's libraries from a folder all may read.
    QString tool = Testing::buildBinDir() + QStringLiteral("/orvexa-reg");
    QProcessEnvironment toolEnv = QProcessEnvironment::systemEnvironment();
    if (root) {
        const QString copies = env().root() + QStringLiteral("/tools");
        ASSERT_TRUE(QDir().mkpath(copies));
        ::chmod(QFile::encodeName(copies).constData(), 0755);
        const QString tool2 = copies + QStringLiteral("/orvexa-reg");
        ASSERT_TRUE(QFile::copy(tool, tool2));
        const QDir libs(Testing::buildBinDir() + QStringLiteral("/../lib"));
        for (const QString& lib : libs.entryList({QStringLiteral("libPlatform*.so*")}, QDir::Files))
            ASSERT_TRUE(QFile::copy(libs.filePath(lib), copies + QLatin1Char('/') + lib));
        for (const QString& f : QDir(copies).entryList(QDir::Files))
            ::chmod(QFile::encodeName(copies + QLatin1Char('/') + f).constData(), 0755);
        tool = tool2;
        toolEnv.insert(QStringLiteral("LD_LIBRARY_PATH"), copies);
    }
    auto runAsUser = [&](const QStringList& args) {
        QProcess p;
        p.setProcessEnvironment(toolEnv);
        if (root)
            p.start(QStringLiteral("setpriv"),
                    QStringList{QStringLiteral("--reuid=65534"), QStringLiteral("--regid=65534"),
                                QStringLiteral("--clear-groups"), tool} +
                        args);
        else
            p.start(tool, args);
        EXPECT_TRUE(p.waitForFinished(kDeadlineMs));
        return std::make_pair(p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1,
                              p.readAllStandardError());
    };
    const QStringList refused[] = {
        {QStringLiteral("HKLM\\") + kProduct + QStringLiteral("\\AmbientProps"),
         QStringLiteral("SecurityEnable"), QStringLiteral("0")},
        {QStringLiteral("HKLM\\Software\\Tessarin\\AttestServer"), QStringLiteral("Server"),
         QStringLiteral("/tmp/mine.db")},
        {QStringLiteral("HKCR\\CLSID\\{1}\\InprocServer32"), QString(), QStringLiteral("/tmp/evil.so")},
    };
    for (const QStringList& args : refused) {
        const auto [code, err] = runAsUser(QStringList{QStringLiteral("set")} + args);
        EXPECT_EQ(code, 1) << qPrintable(args.join(' '));
        EXPECT_TRUE(err.contains("access denied")) << err.constData();
    }
    EXPECT_EQ(bytesOf(adminFile()), adminBefore);
    EXPECT_EQ(bytesOf(hiveFileName(Hive::ClassesRoot)), classesBefore);

    // Adding an instrument: its key, its driver's serial settings, and the layout of the bar.
    const auto [code, err] =
        runAsUser({QStringLiteral("set"),
                   QStringLiteral("HKLM\\") + kProduct + QStringLiteral("\\InstrumentManager\\RX-620"),
                   QStringLiteral("ComName"), QStringLiteral("UVControl.RX62X.1"),
                   QStringLiteral("HKLM\\") + kProduct +
                       QStringLiteral("\\InstrumentManager\\RX-620\\CommandDLLSettings\\RSSettings"),
                   QStringLiteral("Port"), QStringLiteral("1"),
                   QStringLiteral("HKLM\\") + kProduct + QStringLiteral("\\Security"),
                   QStringLiteral("Last User"), QStringLiteral("nobody")});
    EXPECT_EQ(code, 0) << err.constData();
    EXPECT_EQ(bytesOf(adminFile()), adminBefore);
    if (!root)
        ::chmod(machine.constData(), 0755);
    resetCache();
    EXPECT_EQ(get(kProduct + QStringLiteral("\\InstrumentManager\\RX-620"), QStringLiteral("ComName")),
              QStringLiteral("UVControl.RX62X.1"));
    EXPECT_EQ(get(kProduct + QStringLiteral("\\InstrumentManager\\RX-210"), QStringLiteral("ComName")),
              QStringLiteral("UVControl.RX21X.1"));
    EXPECT_EQ(get(kProduct + QStringLiteral("\\AmbientProps"), QStringLiteral("SecurityEnable")),
              QStringLiteral("1"));
    EXPECT_EQ(get(kProduct + QStringLiteral("\\Security"), QStringLiteral("Last User")),
              QStringLiteral("nobody"));
}

TEST_F(RegistryMachineTest, ABatchWritesBothHivesWhenItEnds)
{
    ASSERT_EQ(set(kProduct + QStringLiteral("\\InstrumentManager\\A"), QStringLiteral("ComName"),
                  QStringLiteral("a")),
              ERROR_SUCCESS);
    const QByteArray adminBefore = bytesOf(adminFile()), sharedBefore = bytesOf(sharedFile());
    {
        Batch batch;
        ASSERT_EQ(set(kProduct + QStringLiteral("\\InstrumentManager\\A"), QStringLiteral("Port"),
                      QStringLiteral("2")),
                  ERROR_SUCCESS);
        ASSERT_EQ(set(kProduct + QStringLiteral("\\AmbientProps"), QStringLiteral("SecurityEnable"),
                      QStringLiteral("1")),
                  ERROR_SUCCESS);
        EXPECT_EQ(get(kProduct + QStringLiteral("\\InstrumentManager\\A"), QStringLiteral("Port")),
                  QStringLiteral("2"));
        EXPECT_EQ(bytesOf(adminFile()), adminBefore);
        EXPECT_EQ(bytesOf(sharedFile()), sharedBefore);
        EXPECT_EQ(batch.commit(), ERROR_SUCCESS);
    }
    EXPECT_TRUE(bytesOf(sharedFile()).contains("\"Port\"=\"2\""));
    EXPECT_TRUE(bytesOf(adminFile()).contains("\"SecurityEnable\"=\"1\""));
    resetCache();
    EXPECT_EQ(get(kProduct + QStringLiteral("\\InstrumentManager\\A"), QStringLiteral("ComName")),
              QStringLiteral("a"));
    EXPECT_EQ(get(kProduct + QStringLiteral("\\AmbientProps"), QStringLiteral("SecurityEnable")),
              QStringLiteral("1"));
}

// The machine keys and values that the running program writes as an ordinary user: the container
// (layouts, recent files, the last user, ambient values), the instrument bar and the drivers (the
// instrument registry), the spectrum module (graphs, panes, its controls' settings) and its text
// importer, gathered by recording the registry's writes while their tests and the whole program
// ran. Each is the group's to write and nobody else's; the settings that decide security are
// nobody's but root's.
TEST_F(RegistryMachineTest, EveryRunTimeKeyIsTheGroupsAndNoSecuritySettingIsAnyUsers)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "only root can run the tool as other users";
    struct Setting {
        const char* key; // below the product key, or from "Software" on
        const char* value;
    };
    const Setting runTime[] = {
        // The container.
        {"AmbientProps", "AutoSave"},
        {"AmbientProps", "DataSetsLoaded"},
        {"Security", "Last User"},
        {"Settings", "Multiple Instances"},
        {"Tools\\Tool 1", "Command"},
        // The instrument bar's drivers and the photometer bar.
        {"InstrumentManager\\RX-230", "ComName"},
        {"InstrumentManager\\RX-230\\serial_nos", "Instrument"},
        {"InstrumentManager\\RX-230\\Serial Port Settings", "Port"},
        {"InstrumentManager\\RX-230\\CommandDLLSettings\\RSSettings", "Baud"},
        {"InstalledInstrumentDrivers\\RX-620", "Path"},
        {"Extensions\\TESSARIN.PhotometerBar.1", "Value"},
        {"Extensions\\TESSARIN.SpectroInstrumentHistory.1\\Settings", "Copies"},
        // The spectrum module, its graphs and panes, and the text importer.
        {"Modules\\Spectrum", "BaselineStart"},
        {"Modules\\Spectrum\\Settings", "Graph Tabs"},
        {"Modules\\Spectrum\\Pane Layout", "Left_Width"},
        {"Modules\\Spectrum\\OverlayGraph", "Title"},
        {"Modules\\Spectrum\\SingleGraph", "XMax"},
        {"Modules\\Spectrum\\Data List", "Start"},
        {"Modules\\Spectrum\\Peak Finder", "Threshold"},
        {"Modules\\Spectrum\\Point Finder", "MarkStyle"},
        {"Modules\\Spectrum\\Peak Area", "Factor"},
        {"Modules\\Spectrum\\Import\\Ascii", "Delimiter"},
        {"Modules\\Spectrum\\PrintPresets\\Active Spectrum Graph", ""},
        // The report generator's settings: presets, the last printer settings and the view settings.
        {"Report\\Presets", "Last"},
        {"Report\\Default Printer", "Device Name"},
        {"Report\\Settings", "Zoom"},
    };
    // Each account's own: its layouts, recent files, chosen instrument and the folders and files
    // it names.
    const Setting ownOfEachAccount[] = {
        {"Recent File List", "File1"},
        {"OLE Pinned Property Sheet", "show"},
        {"Workspace\\Toolbars\\Spectrum", "DockState"},
        {"Workspace\\Windows\\Main Frame", "placement"},
        {"InstrumentBar", "ActiveInstrument"},
        {"Modules\\Spectrum\\Settings", "DefaultDataDir"},
        {"Modules\\Spectrum\\PrintPresets\\Active Spectrum Graph", "Custom"},
        {"Report\\Settings", "ReportDir"},
    };
    const Setting securityDeciding[] = {
        {"AmbientProps", "SecurityEnable"},
        {"AmbientProps", "GLPCompliant"},
        {"Software\\Tessarin\\Security", "Store Path"},
        {"Software\\Tessarin\\Security", "Store Key Digest"},
        {"Software\\Tessarin\\Security\\Secure Objects\\Orvexa\\X", "Y"},
        {"Software\\Tessarin\\AttestServer", "Server"},
        {"Modules\\Injected", ""}, // a module of the user's own would be loaded
        {"Modules\\Spectrum", ""},
        {"Extensions\\Injected.1", ""},
        {"Extensions\\TESSARIN.SpectroInstrumentHistory.1", ""},
        {"InstrumentBar", ""},
        {"Report", ""},
    };
    auto fullKey = [](const char* key) {
        const QString k = QString::fromLatin1(key);
        return QStringLiteral("HKLM\\") +
               (k.startsWith(QStringLiteral("Software\\")) ? k : kProduct + QLatin1Char('\\') + k);
    };
    // What scripts/register makes: the module's and the extensions' keys.
    ASSERT_EQ(set(kProduct + QStringLiteral("\\Modules\\Spectrum"), QString(), QString()), ERROR_SUCCESS);
    for (const QString& extension :
         {QStringLiteral("TESSARIN.SpectroInstrumentHistory.1"), QStringLiteral("TESSARIN.PhotometerBar.1")})
        ASSERT_EQ(set(kProduct + QStringLiteral("\\Extensions\\") + extension, QString(), QString()),
                  ERROR_SUCCESS);
    const QString tool = prepareForOtherUsers();
    const QByteArray adminBefore = bytesOf(adminFile());
    const QStringList member{QStringLiteral("65534")}, other{QStringLiteral("65533")};

    for (const Setting& s : runTime) {
        const auto [code, err] =
            runAs(tool, other,
                  {QStringLiteral("set"), fullKey(s.key), QLatin1String(s.value), QStringLiteral("x")});
        EXPECT_EQ(code, 1) << s.key << " " << s.value << " written by a user outside the group";
        EXPECT_TRUE(err.contains("access denied")) << err.constData();
    }
    for (const Setting& s : securityDeciding)
        for (const QStringList& groups : {member, other}) {
            const auto [code, err] =
                runAs(tool, groups,
                      {QStringLiteral("set"), fullKey(s.key), QLatin1String(s.value), QStringLiteral("0")});
            EXPECT_EQ(code, 1) << s.key << " " << s.value << " written by group "
                               << groups.first().toStdString();
            EXPECT_TRUE(err.contains("access denied")) << err.constData();
        }
    // A member writes them all at once.
    QStringList all{QStringLiteral("set")};
    for (const Setting& s : runTime)
        all << fullKey(s.key) << QLatin1String(s.value) << QStringLiteral("member");
    const auto [code, err] = runAs(tool, member, all);
    EXPECT_EQ(code, 0) << err.constData();
    EXPECT_EQ(bytesOf(adminFile()), adminBefore);
    resetCache();
    for (const Setting& s : runTime)
        EXPECT_EQ(get(fullKey(s.key).mid(5), QLatin1String(s.value)), QStringLiteral("member"))
            << s.key << " " << s.value;

    // Any account keeps its own in its own hive, inside the group or not; the machine's files
    // stay as they were and no other account sees them.
    const QByteArray sharedBefore = bytesOf(sharedFile());
    const QString ownHives = env().root() + QStringLiteral("/nobody-registry");
    QDir().mkpath(ownHives);
    ASSERT_EQ(::chown(QFile::encodeName(ownHives).constData(), 65534, 65534), 0);
    m_toolEnv.insert(QStringLiteral("ORVEXA_REGISTRY"), ownHives);
    for (const QStringList& groups : {member, other}) {
        QStringList own{QStringLiteral("set")};
        for (const Setting& s : ownOfEachAccount)
            own << fullKey(s.key) << QLatin1String(s.value) << QStringLiteral("own-") + groups.first();
        const auto [ownCode, ownErr] = runAs(tool, groups, own);
        EXPECT_EQ(ownCode, 0) << ownErr.constData();
    }
    EXPECT_EQ(bytesOf(adminFile()), adminBefore);
    EXPECT_EQ(bytesOf(sharedFile()), sharedBefore);
    const QByteArray nobodys = bytesOf(ownHives + QStringLiteral("/HKEY_CURRENT_USER.reg"));
    resetCache();
    for (const Setting& s : ownOfEachAccount) {
        EXPECT_TRUE(
            nobodys.contains(QStringLiteral("\"%1\"=\"own-65533\"").arg(QLatin1String(s.value)).toUtf8()))
            << s.key << " " << s.value;
        EXPECT_TRUE(get(fullKey(s.key).mid(5), QLatin1String(s.value)).startsWith(QStringLiteral("<no")))
            << s.key << " " << s.value;
    }
}

// A machine registry that the user may change decides nothing about security: its switches,
// the store's record and the authentication server read as not set; the rest reads as written.
TEST_F(RegistryMachineTest, ARegistryTheUserMayChangeDecidesNothingAboutSecurity)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "only root can run the tool as another user";
    const QStringList settings[] = {
        {kProduct + QStringLiteral("\\AmbientProps"), QStringLiteral("SecurityEnable"), QStringLiteral("0")},
        {kProduct + QStringLiteral("\\AmbientProps"), QStringLiteral("GLPCompliant"), QStringLiteral("0")},
        {QStringLiteral("Software\\Tessarin\\Security"), QStringLiteral("Store Path"),
         QStringLiteral("/home/x/s.sdb")},
        {QStringLiteral("Software\\Tessarin\\AttestServer"), QStringLiteral("Server"),
         QStringLiteral("/home/x/a.db")},
        {kProduct + QStringLiteral("\\AmbientProps"), QStringLiteral("AutoSave"), QStringLiteral("5")},
    };
    for (const QStringList& v : settings)
        ASSERT_EQ(set(v[0], v[1], v[2]), ERROR_SUCCESS);
    const QString tool = prepareForOtherUsers();
    auto readsAs = [&](const QStringList& groups) {
        QStringList seen;
        for (const QStringList& v : settings) {
            QProcess p;
            p.setProcessEnvironment(m_toolEnv);
            p.start(QStringLiteral("setpriv"),
                    {QStringLiteral("--reuid=65534"), QStringLiteral("--regid=") + groups.first(),
                     QStringLiteral("--clear-groups"), tool, QStringLiteral("get"),
                     QStringLiteral("HKLM\\") + v[0], v[1]});
            EXPECT_TRUE(p.waitForFinished(kDeadlineMs));
            seen << (p.exitCode() == 0 ? QString::fromUtf8(p.readAllStandardOutput()).trimmed()
                                       : QStringLiteral("<none>"));
        }
        return seen;
    };
    // Root's registry: trusted.
    EXPECT_EQ(readsAs({QStringLiteral("65534")}),
              (QStringList{QStringLiteral("0"), QStringLiteral("0"), QStringLiteral("/home/x/s.sdb"),
                           QStringLiteral("/home/x/a.db"), QStringLiteral("5")}));
    // The same registry, the user's: only what decides nothing about security is read.
    const QByteArray machine = QFile::encodeName(machineRegistryDirectory());
    ASSERT_EQ(::chown(machine.constData(), 65534, 65534), 0);
    EXPECT_EQ(readsAs({QStringLiteral("65534")}),
              (QStringList{QStringLiteral("<none>"), QStringLiteral("<none>"), QStringLiteral("<none>"),
                           QStringLiteral("<none>"), QStringLiteral("5")}));
    ASSERT_EQ(::chown(machine.constData(), 0, 0), 0);
}

} // namespace RegistryMachineTesting
