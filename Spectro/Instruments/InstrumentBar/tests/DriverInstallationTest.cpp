// Installing drivers from a disk folder: the scripts, the two dialogs, the remembered folders, the
// version questions, files in use parked until the bar is next created, and files that a script
// or a parked record would place outside the driver folder.
#include "Common/TevUtil/RecordingMessageService.h"
#include "Spectro/Instruments/InstrumentBar/AddInstrumentWizard.h"
#include "Spectro/Instruments/InstrumentBar/InstallationListBox.h"
#include "Spectro/Instruments/InstrumentBar/DriverInstallDialogs.h"
#include "Spectro/Instruments/InstrumentBar/DriverInstallation.h"
#include "Spectro/Instruments/InstrumentBar/InstrumentWizardResources.h"
#include "Spectro/Instruments/InstrumentBar/tests/InstrumentBarFixture.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QApplication>

#include <csignal>
#include <sys/resource.h>

namespace InstrumentBarTesting {
namespace {

using namespace InstrumentBar;

// Installs drivers from folders built on the fly and checks the outcome in three places: the
// messages shown, the registry entries for class and model, and the files in the driver folder.
// Most tests write a script with makeDisk, run it through install and read the results back with
// the small registry helpers. A library that is loaded during an install links two calls: the
// install leaves a record under Setup, and a later bar->Create carries it out. The last tests
// drive the dialogs and the wizard page on top of the same functions.
const QString kLibrary = QStringLiteral("libuvdiskdrv.so");
const QString kClassKey = QStringLiteral("CLSID\\{7A4C19E2-5B3D-4F60-8E21-C3D4B5A69F01}\\InprocServer32");

class InstallTest : public BarTest {
protected:
    // The extension key is opened for writing because installs put their Setup records below it
    // and the folder dialog its list of locations.
    void SetUp() override
    {
        BarTest::SetUp();
        // On Unix QDir::tempPath() follows TMPDIR, and parked copies are written there. Pointing
        // it below the test root keeps them apart from other files; the old value is kept for
        // TearDown.
        m_oldTmp = qgetenv("TMPDIR");
        QDir().mkpath(env().root() + QStringLiteral("/tmp"));
        qputenv("TMPDIR", QFile::encodeName(env().root() + QStringLiteral("/tmp")));
        bar = makeBar(false);
        Key::localMachine().open(kExtensionPath, ext, Platform::Registry::Access::ReadWrite);
    }
    void TearDown() override
    {
        qputenv("TMPDIR", m_oldTmp);
        BarTest::TearDown();
    }
    // A disk folder with a script and the library of the given build.
    QString makeDisk(const QString& name, const char* library, const QString& instrumentSections,
                     const QString& extra = {}, int version = 2)
    {
        const QString folder = env().root() + QLatin1Char('/') + name;
        QDir().mkpath(folder);
        // A null library gives a folder with only a script, for tests that need no driver file or
        // copy in one under another name.
        if (library)
            QFile::copy(QString::fromUtf8(library), folder + QLatin1Char('/') + kLibrary);
        QFile f(folder + QStringLiteral("/oemsetup.inf"));
        f.open(QIODevice::WriteOnly);
        // The type is in lower case on purpose, as matching must ignore case. The version fills %1
        // first, then the three texts go in together, so a percent sign in one of them is not
        // taken for a placeholder. For the name "two" the description becomes "two driver".
        f.write(QStringLiteral("[Setup]\r\nType=tessarin instrument\r\nSubType=uv\r\nVersion=%1\r\n"
                               "Description=%2 driver\r\nInstruments=%3\r\n\r\n%4")
                    .arg(version)
                    .arg(name, instrumentSections, extra)
                    .toUtf8());
        return folder;
    }
    static QString section(const QString& name, const QString& model, const QString& files)
    {
        // Every section carries the same VerProgID; a parked install stores it as the ID of its
        // record.
        return QStringLiteral("[%1]\r\nInstrumentName=%2\r\nVerProgID=Disk.Driver.1\r\nFileName=%3\r\n")
            .arg(name, model, files);
    }
    static QStringList installedModels()
    {
        // The result of opening is not checked: a missing key has to read as an empty list, which
        // tests count on after deleting the tree.
        Key k;
        Key::localMachine().open(kSettingsPath + QStringLiteral("\\InstalledInstrumentDrivers"), k);
        return k.subKeyNames();
    }
    static QString registeredPath()
    {
        Key k;
        Key::classesRoot().open(kClassKey, k);
        return k.stringValue(QString());
    }
    static QString registeredVersion()
    {
        Key k;
        Key::classesRoot().open(kClassKey, k);
        return k.stringValue(QStringLiteral("Version"));
    }
    QString installed() const { return DriverFolder() + kLibrary; }
    bool install(const QString& folder, QString* first = nullptr)
    {
        // The model is handed back whatever the result. It names the first model that was really
        // installed, not the first in the script.
        QString model;
        const bool ok = InstallFromScript(ext, folder + QStringLiteral("/oemsetup.inf"), model);
        if (first)
            *first = model;
        return ok;
    }

    Key ext;
    TevUtil::ScopedRecordingMessages messages;
    QByteArray m_oldTmp;
};

TEST(InfList, SplitsAtCommasAndStripsTheRest)
{
    // Blanks and tabs right after a comma go, but the blank before the first entry and the one
    // after "c" stay. The empty entry between the two commas disappears.
    EXPECT_EQ(SplitInfList(QStringLiteral(" a, b,\t c ,,d")),
              (QStringList{QStringLiteral(" a"), QStringLiteral("b"), QStringLiteral("c "), QStringLiteral("d")}));
    EXPECT_TRUE(SplitInfList(QString()).isEmpty());
    CInfFile none;
    QString out;
    EXPECT_FALSE(none.ReadString(QStringLiteral("Setup"), QStringLiteral("Type"), {}, out));
}

TEST(InstallationListBox, SortsByteWiseWithTheIcon)
{
    CInstallationListBox list;
    for (const char* t : {"b driver", "B driver", "a driver"})
        list.addText(QString::fromLatin1(t));
    // Byte order puts capitals first: B is 0x42, a is 0x61 and b is 0x62, so the texts added as b,
    // B, a come out as B, a, b.
    ASSERT_EQ(list.count(), 3);
    EXPECT_EQ(list.item(0)->text(), QStringLiteral("B driver"));
    EXPECT_EQ(list.item(1)->text(), QStringLiteral("a driver"));
    EXPECT_FALSE(list.item(2)->icon().isNull());
}

TEST_F(InstallTest, ScriptsCountByTypeWithoutCaseAndVersionTwoOnly)
{
    const QString disk = makeDisk(QStringLiteral("v1disk"), DISK_DRIVER_V1,
                                  QStringLiteral("S1"), section(QStringLiteral("S1"), QStringLiteral("Disk UV"), kLibrary), 1);
    EXPECT_EQ(FindScripts(disk).size(), 1);
    QFile f(disk + QStringLiteral("/other.INF"));
    f.open(QIODevice::WriteOnly);
    // The SubType matches but the Type does not, so the count stays at 1.
    f.write("[Setup]\nType=Other Instrument\nSubType=UV\n");
    // Closing flushes the text to disk before FindScripts reads the folder.
    f.close();
    EXPECT_EQ(FindScripts(disk).size(), 1);
    // FindScripts does not judge the version, so the version 1 script was counted above; only the
    // install turns it down, before anything is copied or registered.
    EXPECT_FALSE(install(disk));
    EXPECT_EQ(messages.ids(), QList<UINT>{IDS_SCRIPT_VERSION_UNKNOWN});
    EXPECT_TRUE(installedModels().isEmpty());
    EXPECT_FALSE(QFileInfo::exists(installed()));
}

TEST_F(InstallTest, VersionsDecideTheQuestionAndNoStillRegisters)
{
    const QString v1 = makeDisk(QStringLiteral("v1"), DISK_DRIVER_V1, QStringLiteral("S1"),
                                section(QStringLiteral("S1"), QStringLiteral("Disk UV"), kLibrary));
    const QString v2 = makeDisk(QStringLiteral("v2"), DISK_DRIVER_V2, QStringLiteral("S1"),
                                section(QStringLiteral("S1"), QStringLiteral("Disk UV"), kLibrary));
    QString first;
    ASSERT_TRUE(install(v1, &first));
    EXPECT_EQ(first, QStringLiteral("Disk UV"));
    EXPECT_TRUE(messages.ids().isEmpty());
    EXPECT_EQ(registeredPath(), QFileInfo(installed()).canonicalFilePath());
    EXPECT_EQ(registeredVersion(), QStringLiteral("1.0.0"));
    EXPECT_EQ(installedModels(), QStringList{QStringLiteral("Disk UV")});

    // Newer: no question. Equal, then older: a question; No keeps the file and still registers.
    const struct {
        QString folder;
        int answer;
        QList<UINT> asked;
        const char* versionAfter;
    } steps[] = {{v2, IDYES, {}, "2.0.0"},
                 {v2, IDYES, {IDS_EXISTING_SAME}, "2.0.0"},
                 {v1, IDNO, {IDS_EXISTING_NEWER}, "2.0.0"},
                 {v1, IDYES, {IDS_EXISTING_NEWER}, "1.0.0"}};
    // Each step meets the file the previous one left. The third offers 1.0.0 against an installed
    // 2.0.0 and is answered No, so 2.0.0 stays; the fourth repeats it with Yes and ends at 1.0.0.
    for (const auto& s : steps) {
        messages.clear();
        // An answer is queued only where a question is expected, so the IDYES of the first step is
        // never used.
        if (!s.asked.isEmpty())
            messages.queueAnswer(s.answer);
        // With both trees gone, the entries checked below can only come from this install. After a
        // No the registered version is that of the file kept, not of the one offered.
        Key::localMachine().deleteTree(kSettingsPath + QStringLiteral("\\InstalledInstrumentDrivers"));
        Key::classesRoot().deleteTree(kClassKey);
        ASSERT_TRUE(install(s.folder));
        EXPECT_EQ(messages.ids(), s.asked) << s.versionAfter;
        EXPECT_EQ(Platform::Resources::componentVersion(installed()), QString::fromLatin1(s.versionAfter));
        EXPECT_EQ(registeredVersion(), QString::fromLatin1(s.versionAfter));
        EXPECT_EQ(installedModels(), QStringList{QStringLiteral("Disk UV")});
    }
    // The messages were cleared at the start of each step, so this is the question of the last
    // one; it must name the installed file.
    EXPECT_TRUE(messages.messages().first().text.contains(installed()));
}

TEST_F(InstallTest, AMissingSourceStopsOnlyItsModel)
{
    const QString disk = makeDisk(QStringLiteral("mixed"), DISK_DRIVER_V1, QStringLiteral("S1, S2"),
                                  section(QStringLiteral("S1"), QStringLiteral("Lost UV"), QStringLiteral("missing.so")) +
                                      section(QStringLiteral("S2"), QStringLiteral("Disk UV"), kLibrary));
    QString first;
    ASSERT_TRUE(install(disk, &first));
    // The missing file is reported for its own model, and a closing message follows once the
    // script is done. The install still returns true, because the second section went through.
    EXPECT_EQ(messages.ids(), (QList<UINT>{IDS_SOURCE_NOT_FOUND, IDS_FILES_NOT_COPIED}));
    EXPECT_TRUE(messages.messages().first().text.contains(disk + QStringLiteral("/missing.so")));
    EXPECT_EQ(first, QStringLiteral("Disk UV"));
    EXPECT_EQ(installedModels(), QStringList{QStringLiteral("Disk UV")});
}

TEST_F(InstallTest, FilesAndModelsThatWouldLeaveTheDriverFolderAreRefused)
{
    const QString outside = env().root() + QStringLiteral("/evil.so");
    // Four ways out of the folder: a relative path, an absolute path, and model names with a slash
    // or a backslash. A model name becomes a registry key name, where a backslash would start a
    // further level.
    const QString disk = makeDisk(QStringLiteral("evil"), DISK_DRIVER_V1, QStringLiteral("S1, S2, S3, S4"),
                                  section(QStringLiteral("S1"), QStringLiteral("Up UV"), QStringLiteral("../../evil.so")) +
                                      section(QStringLiteral("S2"), QStringLiteral("Abs UV"), outside) +
                                      section(QStringLiteral("S3"), QStringLiteral("a/b"), kLibrary) +
                                      section(QStringLiteral("S4"), QStringLiteral("Back\\slash"), kLibrary));
    QFile::copy(QString::fromUtf8(DISK_DRIVER_V1), outside + QStringLiteral(".src"));
    // True here does not mean that a model was installed: all four are refused and the list of
    // models stays empty.
    ASSERT_TRUE(install(disk));
    EXPECT_EQ(messages.ids(), (QList<UINT>{IDS_ERROR_COPYING, IDS_ERROR_COPYING, IDS_MODEL_NAME_REFUSED,
                                           IDS_MODEL_NAME_REFUSED, IDS_FILES_NOT_COPIED}));
    EXPECT_TRUE(installedModels().isEmpty());
    EXPECT_FALSE(QFileInfo::exists(outside));
    EXPECT_FALSE(QFileInfo::exists(installed()));

    // A parked record is checked the same way: its target and its parked copy.
    messages.clear();
    Key f;
    // The first record has an acceptable parked copy but a target outside the driver folder. The
    // second is the reverse, a good target with a source that is not a parked copy, so each one
    // trips a different check.
    ext.create(QStringLiteral("Setup\\Evil UV\\Files\\1"), f);
    f.setString(QStringLiteral("SrcFile"), QDir::tempPath() + QStringLiteral("/UVIx.tmp"));
    f.setString(QStringLiteral("DstFile"), QStringLiteral("../evil.so"));
    QFile::copy(QString::fromUtf8(DISK_DRIVER_V1), QDir::tempPath() + QStringLiteral("/UVIx.tmp"));
    Key g;
    ext.create(QStringLiteral("Setup\\Other UV\\Files\\1"), g);
    g.setString(QStringLiteral("SrcFile"), outside + QStringLiteral(".src")); // not a parked copy
    g.setString(QStringLiteral("DstFile"), kLibrary);
    EXPECT_FALSE(CompletePendingInstallations(ext));
    EXPECT_EQ(messages.ids(), (QList<UINT>{IDS_ERROR_COPYING, IDS_ERROR_COPYING, IDS_SETUP_NOT_COMPLETED}));
    EXPECT_FALSE(QFileInfo::exists(env().homeDir() + QStringLiteral("/lib/evil.so")));
    EXPECT_TRUE(QFileInfo::exists(outside + QStringLiteral(".src"))); // never deleted
    EXPECT_FALSE(QFileInfo::exists(installed()));
    // Refused records are removed as well, so they are not tried again at the next creation.
    EXPECT_TRUE(ext.subKeyNames().filter(QStringLiteral("Setup")).isEmpty());
    EXPECT_TRUE(installedModels().isEmpty());
}

TEST_F(InstallTest, ALoadedLibraryIsParkedAndInstalledAtTheNextCreation)
{
    const QString v1 = makeDisk(QStringLiteral("v1"), DISK_DRIVER_V1, QStringLiteral("S1"),
                                section(QStringLiteral("S1"), QStringLiteral("Disk UV"), kLibrary));
    const QString v2 = makeDisk(QStringLiteral("v2"), DISK_DRIVER_V2, QStringLiteral("S1"),
                                section(QStringLiteral("S1"), QStringLiteral("Disk UV"), kLibrary));
    ASSERT_TRUE(install(v1));
    // The first install listed the model. Removing the list lets the check below show that a
    // parked install does not list it yet.
    Key::localMachine().deleteTree(kSettingsPath + QStringLiteral("\\InstalledInstrumentDrivers"));
    // Holding the library open in this process is what makes the installer park the new file
    // instead of replacing it, so the handle must stay open until the second install has returned.
    void* loaded = ::dlopen(QFile::encodeName(installed()).constData(), RTLD_NOW | RTLD_LOCAL);
    ASSERT_TRUE(loaded);
    ASSERT_TRUE(install(v2));
    ::dlclose(loaded);
    EXPECT_EQ(messages.ids(), QList<UINT>{IDS_FILES_IN_USE});
    EXPECT_TRUE(installedModels().isEmpty());
    Key model, file;
    // The record is Setup\<model> with the ID, and below it Files\<number> with a source and a
    // target. The source is a full path in the temporary folder; the target is just a name within
    // the driver folder.
    ASSERT_EQ(ext.open(QStringLiteral("Setup\\Disk UV"), model), ERROR_SUCCESS);
    EXPECT_EQ(model.stringValue(QStringLiteral("ID")), QStringLiteral("Disk.Driver.1"));
    ASSERT_EQ(model.open(QStringLiteral("Files\\1"), file), ERROR_SUCCESS);
    const QString parked = file.stringValue(QStringLiteral("SrcFile"));
    EXPECT_EQ(file.stringValue(QStringLiteral("DstFile")), kLibrary);
    EXPECT_TRUE(QFileInfo(parked).fileName().startsWith(QStringLiteral("UVI")));
    EXPECT_EQ(QFileInfo(parked).absolutePath(), QDir::tempPath());
    EXPECT_EQ(Platform::Resources::componentVersion(installed()), QStringLiteral("1.0.0"));

    messages.clear();
    // Creating the bar carries out the parked record: it puts the 2.0.0 file in place, registers
    // it and lists the model. It then removes the parked copy and the whole Setup key, so the work
    // is done once.
    EXPECT_EQ(bar->Create(frame.get(), 30401), S_OK);
    EXPECT_TRUE(messages.ids().isEmpty());
    EXPECT_EQ(Platform::Resources::componentVersion(installed()), QStringLiteral("2.0.0"));
    EXPECT_EQ(registeredVersion(), QStringLiteral("2.0.0"));
    EXPECT_EQ(installedModels(), QStringList{QStringLiteral("Disk UV")});
    EXPECT_FALSE(QFileInfo::exists(parked));
    EXPECT_EQ(ext.open(QStringLiteral("Setup"), model), ERROR_FILE_NOT_FOUND);
}

TEST_F(InstallTest, TheRx23xDriverInstallsIntoTheDriverFolder)
{
    // A real driver with libraries of its own that this program has not loaded.
    const QString disk = makeDisk(QStringLiteral("rx"), nullptr, QStringLiteral("S1"),
                                  section(QStringLiteral("S1"), QStringLiteral("RX23X"), QStringLiteral("librx23x.so")));
    // makeDisk would store the library under the fixed test name, so this one is copied separately
    // under the name its script section gives.
    QFile::copy(QString::fromUtf8(RX23X_LIBRARY), disk + QStringLiteral("/librx23x.so"));
    ASSERT_TRUE(install(disk));
    EXPECT_TRUE(messages.ids().isEmpty());
    EXPECT_EQ(installedModels(), QStringList{QStringLiteral("RX23X")});
    Key server;
    // The class id is looked up from the driver's own ProgID after the install. The script names a
    // different VerProgID, so the class registration does not depend on that entry.
    ASSERT_EQ(Key::classesRoot().open(QStringLiteral("CLSID\\%1\\InprocServer32")
                                          .arg(Testing::clsidText([] {
                                              CLSID c;
                                              CLSIDFromProgID(QStringLiteral("UVControl.RX23X.1"), c);
                                              return c;
                                          }())),
                                      server),
              ERROR_SUCCESS);
    EXPECT_EQ(server.stringValue(QString()), QFileInfo(DriverFolder() + QStringLiteral("librx23x.so")).canonicalFilePath());
}

TEST_F(InstallTest, ACopyThatFailsHalfwayKeepsTheInstalledLibrary)
{
    const QString v1 = makeDisk(QStringLiteral("v1"), DISK_DRIVER_V1, QStringLiteral("S1"),
                                section(QStringLiteral("S1"), QStringLiteral("Disk UV"), kLibrary));
    ASSERT_TRUE(install(v1));
    QFile old(installed());
    ASSERT_TRUE(old.open(QIODevice::ReadOnly));
    const QByteArray before = old.readAll();
    old.close();
    // A full disk: writes beyond a small size fail.
    const QString big = env().root() + QStringLiteral("/big.so");
    QFile b(big);
    b.open(QIODevice::WriteOnly);
    // The source is 200000 bytes larger than the installed library and so well past the 65536 byte
    // limit set below; the copy is bound to break off partway.
    b.write(QByteArray(before.size() + 200000, 'x'));
    b.close();
    // By default SIGXFSZ ends the process. When it is ignored, a write beyond the limit fails with
    // an error that the copy can report.
    auto previous = std::signal(SIGXFSZ, SIG_IGN);
    rlimit saved{};
    getrlimit(RLIMIT_FSIZE, &saved);
    rlimit small = saved;
    // Only the soft limit is lowered. The hard limit stays, so the old value can be set again
    // without special rights.
    small.rlim_cur = 65536;
    setrlimit(RLIMIT_FSIZE, &small);
    QString why;
    const CopyOutcome outcome = CopyDriverFile(installed(), big, false, &why);
    // The limit applies to the whole process, so it is lifted before the checks, whose own output
    // may go to a file.
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, previous);
    EXPECT_EQ(outcome, CopyOutcome::CopyFailed);
    EXPECT_FALSE(why.isEmpty());
    ASSERT_TRUE(old.open(QIODevice::ReadOnly));
    // The old bytes must survive in full, so a copy may not truncate or write over the target
    // before the new content is complete.
    EXPECT_EQ(old.readAll(), before);
    EXPECT_EQ(QDir(DriverFolder()).entryList(QDir::Files), QStringList{kLibrary}); // no half copy left
}

TEST_F(InstallTest, FolderDialogRemembersFiveLocations)
{
    QStringList folders;
    // Six folders for five places, so the last one has to push out the oldest.
    for (int i = 0; i < 6; ++i)
        folders << makeDisk(QStringLiteral("disk%1").arg(i), nullptr, QStringLiteral("S1"));
    const QString empty = env().root() + QStringLiteral("/empty");
    QDir().mkpath(empty);
    {
        CInstallFromDiskDlg dlg(ext);
        dlg.InitDialog();
        dlg.combo()->setEditText(empty);
        // The cast calls accept through its public declaration in QDialog; as it is virtual, the
        // dialog's own handling still runs. A folder without a script gives a message and leaves
        // the dialog open.
        static_cast<QDialog&>(dlg).accept();
        EXPECT_EQ(messages.ids(), QList<UINT>{IDS_NO_VALID_SCRIPT});
        EXPECT_FALSE(dlg.hasEnded());
    }
    for (const QString& f : folders) {
        CInstallFromDiskDlg dlg(ext);
        dlg.InitDialog();
        dlg.combo()->setEditText(f);
        static_cast<QDialog&>(dlg).accept();
        ASSERT_TRUE(dlg.hasEnded());
        EXPECT_EQ(dlg.folder(), f);
    }
    Key mru;
    ASSERT_EQ(ext.open(QStringLiteral("InstallLocationsMRU"), mru), ERROR_SUCCESS);
    // The string gives the letters of the stored folders, newest first. The first five folders
    // take a to e, giving "edcba"; the sixth drops the oldest, reuses its letter a and moves it to
    // the front, giving "aedcb".
    EXPECT_EQ(mru.stringValue(QStringLiteral("MRUList")), QStringLiteral("aedcb"));
    EXPECT_EQ(ReadInstallLocations(ext), (QStringList{folders[5], folders[4], folders[3], folders[2], folders[1]}));
    {
        CInstallFromDiskDlg dlg(ext);
        dlg.InitDialog();
        EXPECT_EQ(dlg.combo()->currentText(), folders[5]);
        dlg.combo()->setCurrentIndex(3); // folders[2], letter c
        static_cast<QDialog&>(dlg).accept();
        ASSERT_TRUE(dlg.hasEnded());
    }
    // Picking a known folder adds nothing: its letter c moves to the front and the others keep
    // their order, so "aedcb" becomes "caedb".
    EXPECT_EQ(mru.stringValue(QStringLiteral("MRUList")), QStringLiteral("caedb"));
    EXPECT_EQ(ReadInstallLocations(ext).first(), folders[2]);
}

TEST_F(InstallTest, SelectionListsDescriptionsAndWaitsForAChoice)
{
    const QString disk = makeDisk(QStringLiteral("two"), nullptr, QStringLiteral("S1"));
    QFile f(disk + QStringLiteral("/alpha.inf"));
    f.open(QIODevice::WriteOnly);
    // Plain line feeds and a capitalised type, unlike the script from makeDisk; both have to be
    // found.
    f.write("[Setup]\nType=Tessarin Instrument\nSubType=UV\nVersion=2\nDescription=Alpha driver\n");
    f.close();
    CSelectInstallation dlg(disk);
    dlg.InitDialog();
    dlg.show();
    ASSERT_EQ(dlg.list()->count(), 2);
    EXPECT_EQ(dlg.list()->item(0)->text(), QStringLiteral("Alpha driver"));
    EXPECT_EQ(dlg.list()->item(1)->text(), QStringLiteral("two driver"));
    // Nothing is selected at first, so OK is disabled, and calling accept directly must not end
    // the dialog either.
    EXPECT_FALSE(dlg.okButton()->isEnabled());
    static_cast<QDialog&>(dlg).accept();
    EXPECT_FALSE(dlg.hasEnded());
    // The first Down selects "Alpha driver" and the second "two driver", whose script is
    // oemsetup.inf.
    QTest::keyClick(dlg.list(), Qt::Key_Down);
    QTest::keyClick(dlg.list(), Qt::Key_Down);
    EXPECT_TRUE(dlg.okButton()->isEnabled());
    static_cast<QDialog&>(dlg).accept();
    ASSERT_TRUE(dlg.hasEnded());
    EXPECT_EQ(dlg.chosen(), disk + QStringLiteral("/oemsetup.inf"));
}

TEST_F(InstallTest, HaveDiskInstallsAndSelectsTheNewModel)
{
    const QString disk = makeDisk(QStringLiteral("v1"), DISK_DRIVER_V1, QStringLiteral("S1"),
                                  section(QStringLiteral("S1"), QStringLiteral("Disk UV"), kLibrary));
    Key other;
    // A model that is already listed makes the final check meaningful: the new one must be
    // selected although it is not the only entry.
    Key::localMachine().create(kSettingsPath + QStringLiteral("\\InstalledInstrumentDrivers\\A Model"), other);
    EXPECT_EQ(bar->Create(frame.get(), 30401), S_OK);
    CAddInstrumentWiz w(&bar->bar(), frame.get());
    w.InitDialog();
    w.show();
    w.PressButton(PSBTN_NEXT);
    ASSERT_EQ(w.page2().models()->count(), 1);
    // OnHaveDisk blocks in modal dialogs, so the input is queued beforehand and runs inside the
    // first dialog's event loop.
    QTimer::singleShot(0, [&] {
        auto* folder = qobject_cast<CInstallFromDiskDlg*>(QApplication::activeModalWidget());
        ASSERT_TRUE(folder);
        folder->combo()->setEditText(disk);
        QTest::keyClick(folder, Qt::Key_Return);
        // Started only after Return has ended the folder dialog, so that it fires in the event
        // loop of the second one.
        QTimer::singleShot(0, [&] {
            auto* select = qobject_cast<CSelectInstallation*>(QApplication::activeModalWidget());
            ASSERT_TRUE(select);
            // Even a single script is not preselected; without this Down, Return would find OK
            // disabled.
            QTest::keyClick(select->list(), Qt::Key_Down);
            QTest::keyClick(select, Qt::Key_Return);
        });
    });
    w.page2().OnHaveDisk();
    ASSERT_EQ(w.page2().models()->count(), 2);
    ASSERT_TRUE(w.page2().models()->currentItem());
    EXPECT_EQ(w.page2().models()->currentItem()->text(), QStringLiteral("Disk UV"));
    EXPECT_EQ(registeredPath(), QFileInfo(installed()).canonicalFilePath());
}

} // namespace
} // namespace InstrumentBarTesting
