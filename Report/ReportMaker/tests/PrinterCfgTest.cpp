// The printer configuration of a report: the default printer, the user's last settings in the
// registry, a report's "PrinterCfg" stream and the mapping of its fields to a job's printer.
#include "Platform/Archive/Archive.h"
#include "Platform/Base/MachineData.h"
#include "PrinterFixture.h"
#include "Testing/IsolatedTestProcess.h"
#include "Testing/OrdinaryAccount.h"
#include "Testing/Printers.h"

#include <QDirIterator>
#include <QFile>
#include <QtEndian>

#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace PrinterCfgTesting {

using namespace ReportTesting;

// A "PrinterCfg" stream as the format lays it out.
struct StreamImage {
    // Stream order is left, top, right, bottom: the tests read these four back as QMargins(1000,
    // 1100, 1200, 1300).
    qint32 margins[4] = {1000, 1100, 1200, 1300};
    // Width before height, in twips (1440 to the inch): A4's 210 mm are 11906 twips.
    qint32 paper[2] = {11906, 16838};
    quint32 isDefault = 1;
    QByteArray device = "Laser", driver = "winspool", port = "LPT1:";
    // In stream order: orientation, paper code, paper length, paper width, scale, copies, quality,
    // colour, duplex, collation. Length comes before width, both in tenths of a millimetre (2970
    // is 297 mm). The values are those of unusual(), so the two must change together.
    qint16 fields[10] = {2, 9, 2970, 2100, 90, 3, -4, 2, 3, 0};
    // Media type, ICM intent and dither type, four bytes each, again as in unusual().
    quint32 wide[3] = {257, 2, 4};

    // Writes the members in declaration order without padding. The default image takes 81 bytes:
    // 24 for margins and paper, 4 for the flag, 6 + 9 + 6 for the strings, 20 for the short fields
    // and 12 for the wide ones.
    QByteArray bytes() const
    {
        QByteArray out;
        // The argument's type decides how many bytes are written, so the members' types are part
        // of the format. A length has to be cast first, or a qsizetype would go out at its full
        // width.
        auto put = [&out](auto v) {
            char b[sizeof v];
            qToLittleEndian(v, b);
            out.append(b, sizeof v);
        };
        auto string = [&](const QByteArray& s) {
            // A length of 255 already takes the long form, because the byte 0xFF is the mark for
            // it. A string of 300 bytes starts FF 2C 01, one of 5 bytes starts 05, and an empty
            // one is a single 00.
            if (s.size() < 255) {
                put(quint8(s.size()));
            } else {
                put(quint8(0xFF));
                put(quint16(s.size()));
            }
            out += s;
        };
        for (qint32 v : margins)
            put(v);
        for (qint32 v : paper)
            put(v);
        put(isDefault);
        string(device);
        string(driver);
        string(port);
        for (qint16 v : fields)
            put(v);
        for (quint32 v : wide)
            put(v);
        return out;
    }
};

// Everything a configuration holds.
struct Snapshot {
    CPageSetupState state;
    CPrinterSettings settings;
    qint32 isDefault;
    // Compares member by member, so a field added to Snapshot takes part in the "nothing changed"
    // checks without further code.
    bool operator==(const Snapshot&) const = default;
};

Snapshot snapshotOf(const CPrinterCfg& cfg)
{
    // The snapshot holds values of its own, so what later happens to cfg does not alter it.
    return {cfg.GetPageSetupState(), cfg.Settings(), cfg.GetDefaultFlag()};
}

class PrinterCfgTest : public PrinterTest {
protected:
    // The bytes of every registry file.
    QMap<QString, QByteArray> registryFiles()
    {
        QMap<QString, QByteArray> files;
        // Both the user's registry folder and the machine's are walked, so a write that lands in
        // the wrong one shows up too.
        for (const QString& dir : {env().registryDir(), qEnvironmentVariable("ORVEXA_MACHINE_REGISTRY")}) {
            QDirIterator it(dir, QDir::Files, QDirIterator::Subdirectories);
            while (it.hasNext()) {
                QFile f(it.next());
                // Lock files stay out of the comparison. The full path is the key, so a file that
                // appears or vanishes makes two maps differ just as changed bytes do.
                if (f.open(QIODevice::ReadOnly) && !f.fileName().endsWith(QStringLiteral(".lock")))
                    files.insert(f.fileName(), f.readAll());
            }
        }
        return files;
    }
};

// Without a stored "Device Name" the other stored values are ignored. The two values written here
// would show at once if they were read: a left margin of 99 instead of 360, and 7 copies.
TEST_F(PrinterCfgTest, AFirstStartReadsOnlyTheNamesAndTakesTheDefaultPrintersSettings)
{
    // Values without names are not read: the paper and margins stay the report's own.
    ASSERT_EQ(printerKey().setDWord(QStringLiteral("Left Margin"), 99), ERROR_SUCCESS);
    ASSERT_EQ(printerKey().setDWord(QStringLiteral("Copies"), 7), ERROR_SUCCESS);
    CPrinterCfg cfg(nullptr);
    cfg.LoadFromRegistry();
    // 8.5 x 11 inches at 1440 twips an inch, with margins of a quarter inch. The laser printer
    // starts on A4, but its settings do not alter the report's own paper.
    EXPECT_EQ(cfg.GetPaperSize(), QSize(12240, 15840));
    EXPECT_EQ(cfg.GetMargins(), QMargins(360, 360, 360, 360));
    EXPECT_EQ(cfg.Settings(), laser().settings);
    EXPECT_EQ(cfg.DevNames(), laser().names);
    EXPECT_EQ(cfg.DevMode(), laser().settings);
    EXPECT_TRUE(cfg.HasPrinter());
    EXPECT_EQ(cfg.GetDefaultFlag(), 1);
}

// A stored device name switches the reading of the other values on. From then on a missing number
// counts as 0, not as the default of CPrinterSettings, and only the copies fall back to 1.
TEST_F(PrinterCfgTest, StoredNamesWithMissingValuesReadZeroButOneCopyAndJobsGetUsableValues)
{
    ASSERT_EQ(printerKey().setString(QStringLiteral("Device Name"), QStringLiteral("Inkjet")), ERROR_SUCCESS);
    // The registry holds unsigned numbers, so -4 is stored as 0xFFFFFFFC and has to come back as a
    // negative quality.
    ASSERT_EQ(printerKey().setDWord(QStringLiteral("Print Quality"), DWORD(-4)), ERROR_SUCCESS);
    CPrinterCfg cfg(nullptr);
    cfg.LoadFromRegistry();
    CPrinterSettings expected;
    // The zeros are set by hand because a fresh CPrinterSettings is not all zero: collation, for
    // one, is on by default.
    expected.orientation = expected.paperSize = expected.paperLength = expected.paperWidth = 0;
    expected.scale = expected.color = expected.duplex = expected.collate = 0;
    expected.mediaType = expected.icmIntent = expected.ditherType = 0;
    expected.copies = 1;
    expected.printQuality = -4;
    expected.icmMethod = laser().settings.icmMethod; // never stored: the default printer's
    EXPECT_EQ(cfg.Settings(), expected);
    EXPECT_EQ(cfg.GetMargins(), QMargins());
    EXPECT_EQ(cfg.GetPaperSize(), QSize(0, 0));
    EXPECT_EQ(cfg.GetDeviceName(), QStringLiteral("Inkjet"));
    EXPECT_EQ(cfg.DevMode(), expected);

    // The zeros stay stored, and a job uses what a printer takes: Letter, portrait, one copy.
    QPrinter job;
    ApplyDevMode(job, cfg.CopyDevNames(), cfg.BuildDevMode());
    EXPECT_EQ(job.pageLayout().pageSize().id(), QPageSize::Letter);
    EXPECT_EQ(job.pageLayout().orientation(), QPageLayout::Portrait);
    EXPECT_EQ(job.copyCount(), 1);

    // Saving after the job was set up shows that the job's substitutes (Letter, one copy) did not
    // find their way back into the configuration.
    cfg.SaveToRegistry();
    DWORD quality = 0;
    ASSERT_EQ(printerKey().queryDWord(QStringLiteral("Print Quality"), quality), ERROR_SUCCESS);
    EXPECT_EQ(quality, DWORD(-4));
    // Starts at 1 so that the 0 expected below can only come from the registry.
    DWORD paper = 1;
    ASSERT_EQ(printerKey().queryDWord(QStringLiteral("Paper Size"), paper), ERROR_SUCCESS);
    EXPECT_EQ(paper, 0u);
}

// One object saves and another loads, so what is compared has passed through the registry and not
// just through memory.
TEST_F(PrinterCfgTest, EverySettingSurvivesTheRegistryAndAnUninstalledPrinterGivesTheDefaultOne)
{
    CPrinterCfg saved(nullptr);
    CPageSetupState state{QMargins(1, 2, 3, 4), QSize(11906, 16838), inkjet().names, unusual()};
    // The installed Inkjet has an empty port, so this one can only come from the stored values. It
    // also shows that a stored printer that is still installed keeps its stored names.
    state.names->port = QStringLiteral("usb://inkjet");
    saved.ApplyPageSetup(state);
    saved.SaveToRegistry();

    CPrinterCfg loaded(nullptr);
    loaded.LoadFromRegistry();
    EXPECT_EQ(loaded.GetMargins(), state.margins);
    EXPECT_EQ(loaded.GetPaperSize(), state.paper);
    EXPECT_EQ(loaded.DevNames(), state.names);
    CPrinterSettings expected = unusual();
    expected.icmMethod = laser().settings.icmMethod;
    EXPECT_EQ(loaded.Settings(), expected);
    EXPECT_EQ(loaded.DevMode(), expected);

    // The stored printer is gone: the default printer with the stored settings.
    ScopedPrinters onlyLaser(printersOf({laser()}));
    // The registry still names the Inkjet, but the provider now offers the laser printer alone.
    // Names are taken from the default printer and settings from the registry, so the laser
    // printer's own settings are not used.
    CPrinterCfg elsewhere(nullptr);
    elsewhere.LoadFromRegistry();
    EXPECT_EQ(elsewhere.DevNames(), laser().names);
    EXPECT_EQ(elsewhere.Settings(), expected);
    EXPECT_EQ(elsewhere.DevMode(), expected);
}

// The stream names "Laser", which is installed, so its driver and port are kept as read although
// the installed entry has neither. That is what lets the stream be written back unchanged.
TEST_F(PrinterCfgTest, AStreamIsReadAndWrittenAgainByteForByte)
{
    StreamImage image;
    // 300 bytes force the long form of the length, in reading as well as in writing.
    image.driver = QByteArray(300, 'd');
    const QByteArray bytes = image.bytes();
    const ComPtr<IStorage> report = reportWith(&bytes);
    CPrinterCfg cfg(nullptr);
    // FALSE reads from the storage; savedStream() passes TRUE to write.
    cfg.SerializeToStorage(report.get(), FALSE);
    EXPECT_EQ(cfg.GetMargins(), QMargins(1000, 1100, 1200, 1300));
    EXPECT_EQ(cfg.GetPaperSize(), QSize(11906, 16838));
    EXPECT_EQ(cfg.GetDriverName(), QString(300, u'd'));
    EXPECT_EQ(cfg.GetPortName(), QStringLiteral("LPT1:"));
    CPrinterSettings expected = unusual();
    // The stream has no place for icmMethod, so it keeps the value taken from the default printer.
    expected.icmMethod = laser().settings.icmMethod;
    EXPECT_EQ(cfg.Settings(), expected);
    // savedStream() writes to a second file, out.rpt, because in.rpt is still open for exclusive
    // use through report.
    EXPECT_EQ(savedStream(cfg), bytes);
}

// Only the names are replaced when the stream's printer is not installed. Paper, orientation and
// copies stay the stream's, even where the default printer starts with other values.
TEST_F(PrinterCfgTest, AStreamNamingAnAbsentPrinterPrintsOnTheDefaultOneWithItsOwnSettings)
{
    StreamImage image;
    image.device = "Gone";
    const QByteArray bytes = image.bytes();
    const ComPtr<IStorage> report = reportWith(&bytes);
    CPrinterCfg cfg(nullptr);
    cfg.SerializeToStorage(report.get(), FALSE);
    EXPECT_EQ(cfg.DevNames(), laser().names);

    QPrinter job;
    ApplyDevMode(job, cfg.CopyDevNames(), cfg.BuildDevMode());
    // Landscape, A4 and 3 copies come from the stream's fields 2, 9 and 3.
    EXPECT_EQ(job.pageLayout().orientation(), QPageLayout::Landscape);
    EXPECT_EQ(job.pageLayout().pageSize().id(), QPageSize::A4);
    EXPECT_EQ(job.copyCount(), 3);

    // Saving writes the printer that was put in, not the one that was read: "Laser" with empty
    // driver and port, so the strings shrink to 6 + 1 + 1 bytes. Everything else must equal the
    // input.
    StreamImage expected = image;
    expected.device = "Laser";
    expected.driver = expected.port = QByteArray();
    EXPECT_EQ(savedStream(cfg), expected.bytes());
}

// Reading must not touch the configuration until the whole stream has been parsed. A reader that
// stored each field as it came would fail here from the first cut that leaves a complete margin.
TEST_F(PrinterCfgTest, AStreamCutAnywhereFailsNamingTheStreamAndChangesNothing)
{
    const QByteArray whole = StreamImage().bytes();
    CPrinterCfg cfg(nullptr);
    const Snapshot before = snapshotOf(cfg);
    // Runs from 0 to 80 bytes of the 81. The last round lacks a single byte of the dither type.
    for (qsizetype n = 0; n < whole.size(); ++n) {
        const QByteArray cut = whole.left(n);
        // Declared inside the loop so that the storage is released before the next round creates
        // in.rpt again, which is opened for exclusive use.
        const ComPtr<IStorage> report = reportWith(&cut);
        try {
            cfg.SerializeToStorage(report.get(), FALSE);
            ADD_FAILURE() << "a stream of " << n << " bytes was read";
        } catch (const CArchiveException& e) {
            EXPECT_EQ(e.m_strFileName, QStringLiteral("PrinterCfg")) << n;
            EXPECT_EQ(e.m_cause, CArchiveException::endOfFile) << n;
        }
        // Stops at the first difference, since every later round would compare with the same
        // snapshot and fail as well.
        ASSERT_EQ(snapshotOf(cfg), before) << n;
    }
    // A missing stream is told apart from an empty one: it gives genericException, while the round
    // with 0 bytes above gives endOfFile.
    const ComPtr<IStorage> none = reportWith(nullptr);
    try {
        cfg.SerializeToStorage(none.get(), FALSE);
        ADD_FAILURE() << "a report without the stream was read";
    } catch (const CArchiveException& e) {
        EXPECT_EQ(e.m_strFileName, QStringLiteral("PrinterCfg"));
        EXPECT_EQ(e.m_cause, CArchiveException::genericException);
    }
    EXPECT_EQ(snapshotOf(cfg), before);
    EXPECT_NO_THROW(cfg.SerializeToStorage(nullptr, FALSE));
}

// Silent mode cuts off the registry in both directions, loading and saving, but not the report's
// own stream.
TEST_F(PrinterCfgTest, SilentModeLeavesTheRegistryAloneAndStillAppliesAReportsStream)
{
    CPrinterCfg stored(nullptr);
    // Stored before silent mode begins, with values unlike the defaults, so that a load which
    // still read the registry would show margins of 1, 2, 3, 4.
    stored.ApplyPageSetup({QMargins(1, 2, 3, 4), QSize(100, 200), inkjet().names, unusual()});
    stored.SaveToRegistry();
    const QMap<QString, QByteArray> before = registryFiles();
    // Two empty maps would be equal too, and the last check would prove nothing.
    ASSERT_FALSE(before.isEmpty());

    module->SetSilentMode(TRUE);
    {
        CPrinterCfg cfg(nullptr);
        cfg.LoadFromRegistry();
        EXPECT_EQ(cfg.GetMargins(), QMargins(360, 360, 360, 360));
        EXPECT_EQ(cfg.DevNames(), laser().names);
        const QByteArray bytes = StreamImage().bytes();
        const ComPtr<IStorage> report = reportWith(&bytes);
        cfg.SerializeToStorage(report.get(), FALSE);
        EXPECT_EQ(cfg.GetMargins(), QMargins(1000, 1100, 1200, 1300));
        EXPECT_EQ(cfg.Settings().copies, 3);
        // Gives SaveToRegistry() something new to write, so a save that went through would change
        // the files.
        cfg.SetMargins(QMargins(5, 5, 5, 5));
        cfg.SaveToRegistry();
    }
    // Compared after cfg is gone, so a write from its destructor would be noticed as well.
    EXPECT_EQ(registryFiles(), before);
}

TEST_F(PrinterCfgTest, WithoutAnyPrinterThereIsNoneToSelect)
{
    // Hides the fixture's two printers until the end of the test; the destructor puts the earlier
    // provider back.
    ScopedPrinters none(CPrinterList{});
    CPrinterCfg cfg(nullptr);
    EXPECT_FALSE(cfg.HasPrinter());
    EXPECT_FALSE(cfg.SelectPrinter(QString(), QStringLiteral("Laser"), QString(), FALSE));
    EXPECT_FALSE(cfg.HasPrinter());
    EXPECT_EQ(cfg.Settings(), CPrinterSettings{});
    const QByteArray bytes = StreamImage().bytes();
    const ComPtr<IStorage> report = reportWith(&bytes);
    // The stream names a printer and there is no default one to take its place. Its settings are
    // read all the same, and the configuration stays without a printer.
    cfg.SerializeToStorage(report.get(), FALSE);
    EXPECT_FALSE(cfg.HasPrinter());
    EXPECT_EQ(cfg.Settings().copies, 3);
}

TEST_F(PrinterCfgTest, TheSystemAlwaysOffersPdfAndMakesItTheDefaultWithoutAnotherPrinter)
{
    const CPrinterList system = SystemPrinters();
    // Asserted rather than expected, because back() on an empty list is undefined.
    ASSERT_FALSE(system.printers.empty());
    EXPECT_TRUE(IsPdfPrinter(system.printers.back().names));
    EXPECT_EQ(system.printers.back().names.driver, QStringLiteral("Orvexa"));
    ASSERT_NE(system.Default(), nullptr);
    EXPECT_EQ(system.Default()->names.isDefault, 1);
    // The list comes from the machine the test runs on, so which printer is the default can be
    // told only when PDF is the sole entry.
    if (system.printers.size() == 1) {
        EXPECT_TRUE(IsPdfPrinter(system.Default()->names));
    }
    for (const CInstalledPrinter& p : system.printers) {
        if (!IsPdfPrinter(p.names)) {
            EXPECT_TRUE(p.names.driver.isEmpty() && p.names.port.isEmpty()) << p.names.device.toStdString();
        }
    }
}

// The report generator's key as registration leaves it: in the administrator's machine hive,
// with a value of its own.
class OrdinaryUserTest : public ModuleTest {
protected:
    void SetUp() override
    {
        // The base class goes first: the container and the module used below come from it.
        ModuleTest::SetUp();
        ASSERT_EQ(Platform::Registry::Key::localMachine().create(
                      QStringLiteral("Software\\Tessarin\\Orvexa\\Report"), reportKey),
                  ERROR_SUCCESS);
        ASSERT_EQ(reportKey.setString(QString(), QStringLiteral("ReportMaker")), ERROR_SUCCESS);
        // Ties the module to this key, so its printer settings land in "Default Printer" below it,
        // where the test looks for them at the end.
        container->addModule(CLSID_RGModule, ComPtr<IUnknown>(module->unknown()), reportKey);
    }

    Platform::Registry::Key reportKey;
};

// As an account of the group "orvexa" meets the machine registry (the administrator's hive not
// theirs, the shared one the group's), the printer settings are written and read back, and the
// report key's own value is still refused.
TEST_F(OrdinaryUserTest, PrinterSettingsAreTheUsersToWriteAndTheReportKeysOwnValuesAreNot)
{
    // Taking on another account's identity needs root, so for anyone else the test is skipped
    // rather than failed.
    if (::geteuid() != 0)
        GTEST_SKIP() << "only root can run a part of the test as another account";
    ScopedPrinters printers(printersOf({inkjet(), laser()}, 1));
    const struct group* lab = ::getgrnam(Platform::kMachineGroup);
    if (!lab)
        GTEST_SKIP() << "the machine has no group " << Platform::kMachineGroup << " (scripts/run makes it)";
    // Copied at once, since getgrnam() returns static storage that a later lookup may overwrite.
    const gid_t labGid = lab->gr_gid;
    const uid_t id = Testing::unusedAccountId();
    // The test's folders open to the account, the shared hive's folder the group's.
    Testing::openFolderToOthers(env().root());
    ASSERT_TRUE(Testing::shareMachineHive(labGid));
    const QString machine = qEnvironmentVariable("ORVEXA_MACHINE_REGISTRY");
    // An unreadable file gives an empty array, which the assertion below turns into a failure
    // instead of a comparison of nothing with nothing.
    const QByteArray adminBefore = [&] {
        QFile f(machine + QStringLiteral("/HKEY_LOCAL_MACHINE.reg"));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }();
    ASSERT_FALSE(adminBefore.isEmpty());

    const CPageSetupState chosen{QMargins(1, 2, 3, 4), QSize(11906, 16838), inkjet().names, unusual()};
    // The outcome travels back as a number. Each check has its own bit, so 3 means that both went
    // wrong; 100 and 101 are kept for a run that could not start or finish.
    const int code = Testing::runAsAccount(id, {labGid}, [&] {
        int failed = 0;
        CPrinterCfg cfg(nullptr);
        cfg.ApplyPageSetup(chosen);
        cfg.SaveToRegistry();
        // A second object, so the values come from the registry and not from the memory of cfg.
        CPrinterCfg back(nullptr);
        back.LoadFromRegistry();
        if (back.GetMargins() != chosen.margins || back.GetDeviceName() != QStringLiteral("Inkjet") ||
            back.Settings().duplex != 3)
            failed |= 1;
        // Here success is the failure: the account may write the settings below the key but not
        // the key's own value.
        if (reportKey.setString(QString(), QStringLiteral("mine")) == ERROR_SUCCESS)
            failed |= 2;
        return failed;
    });
    EXPECT_EQ(code, 0)
        << "1: settings not read back, 2: the report key's value written, 100: no account, 101: no "
           "normal end";

    Platform::Registry::Key printer;
    // Read through the same key by the root account: the settings appear below it, beside the
    // untouched value of the key itself.
    ASSERT_EQ(reportKey.open(QStringLiteral("Default Printer"), printer), ERROR_SUCCESS);
    EXPECT_EQ(printer.stringValue(QStringLiteral("Device Name"), QString()), QStringLiteral("Inkjet"));
    EXPECT_EQ(reportKey.stringValue(QString(), QString()), QStringLiteral("ReportMaker"));
    QFile admin(machine + QStringLiteral("/HKEY_LOCAL_MACHINE.reg"));
    ASSERT_TRUE(admin.open(QIODevice::ReadOnly));
    // The administrator's file is the same byte for byte, so the settings were stored outside it.
    EXPECT_EQ(admin.readAll(), adminBefore);
}

// (Duplex is not in the table: Qt's PDF output has no sides and keeps no duplex mode.)
TEST(PrinterSettingsTest, EachFieldReachesTheJobsPrinter)
{
    // Starts from the default settings and changes one thing, so that each case shows the effect
    // of its own field.
    const auto with = [](auto change) {
        CPrinterSettings s;
        change(s);
        return s;
    };
    const struct {
        const char* what;
        CPrinterSettings settings;
        std::function<bool(const QPrinter&)> holds;
    } cases[] = {
        {"A4", with([](CPrinterSettings& s) { s.paperSize = 9; }),
         [](const QPrinter& p) { return p.pageLayout().pageSize().id() == QPageSize::A4; }},
        {"Legal", with([](CPrinterSettings& s) { s.paperSize = 5; }),
         [](const QPrinter& p) { return p.pageLayout().pageSize().id() == QPageSize::Legal; }},
        {"custom 100 x 200 mm", with([](CPrinterSettings& s) {
             // Sizes are in tenths of a millimetre: 1000 x 2000 gives a page of 100 x 200 mm.
             s.paperSize = kPaperCustom;
             s.paperWidth = 1000;
             s.paperLength = 2000;
         }),
         [](const QPrinter& p) {
             return p.pageLayout().pageSize().size(QPageSize::Millimeter) == QSizeF(100, 200);
         }},
        {"unknown code with a size", with([](CPrinterSettings& s) {
             // A code that stands for no known paper still works through its size. The wider side
             // stays the width: 150 x 100 mm.
             s.paperSize = 300;
             s.paperWidth = 1500;
             s.paperLength = 1000;
         }),
         [](const QPrinter& p) {
             return p.pageLayout().pageSize().size(QPageSize::Millimeter) == QSizeF(150, 100);
         }},
        {"custom without a size", with([](CPrinterSettings& s) {
             // A width of 0 makes no usable size, so the job falls back to Letter.
             s.paperSize = kPaperCustom;
             s.paperWidth = 0;
         }),
         [](const QPrinter& p) { return p.pageLayout().pageSize().id() == QPageSize::Letter; }},
        {"landscape", with([](CPrinterSettings& s) { s.orientation = 2; }),
         [](const QPrinter& p) { return p.pageLayout().orientation() == QPageLayout::Landscape; }},
        {"colour 1", with([](CPrinterSettings& s) { s.color = 1; }),
         [](const QPrinter& p) { return p.colorMode() == QPrinter::GrayScale; }},
        {"colour 2", with([](CPrinterSettings& s) { s.color = 2; }),
         [](const QPrinter& p) { return p.colorMode() == QPrinter::Color; }},
        {"copies 3", with([](CPrinterSettings& s) { s.copies = 3; }),
         [](const QPrinter& p) { return p.copyCount() == 3; }},
        {"copies 0", with([](CPrinterSettings& s) { s.copies = 0; }),
         [](const QPrinter& p) { return p.copyCount() == 1; }},
        {"collate", with([](CPrinterSettings& s) { s.collate = 1; }),
         [](const QPrinter& p) { return p.collateCopies(); }},
        {"no collation", with([](CPrinterSettings& s) { s.collate = 0; }),
         [](const QPrinter& p) { return !p.collateCopies(); }},
        {"quality 600", with([](CPrinterSettings& s) { s.printQuality = 600; }),
         [](const QPrinter& p) { return p.resolution() == 600; }},
    };
    for (const auto& c : cases) {
        QPrinter printer;
        // A starting value that no case asks for, so it can be seen whether ApplyDevMode() set the
        // resolution or left it alone.
        printer.setResolution(72);
        ApplyDevMode(printer, PdfPrinterNames(), c.settings);
        EXPECT_EQ(printer.outputFormat(), QPrinter::PdfFormat) << c.what;
        EXPECT_TRUE(c.holds(printer)) << c.what;
        // A positive quality is a resolution in dots per inch, as in the 600 case; a negative one
        // only names a grade.
        if (c.settings.printQuality < 0) {
            EXPECT_EQ(printer.resolution(), 72) << c.what << ": a named quality leaves the resolution";
        }
    }
}

TEST(PrinterSettingsTest, APageSizeGivesItsPaperCodeAndPortraitSize)
{
    // Width and length are in tenths of a millimetre: Letter's 215.9 x 279.4 mm become 2159 and
    // 2794. The last case is given as 200 x 100 mm and must come out upright, as 1000 x 2000.
    const struct {
        QPageSize size;
        qint16 code, width, length;
    } cases[] = {
        {QPageSize(QPageSize::Letter), 1, 2159, 2794},
        {QPageSize(QPageSize::A4), 9, 2100, 2970},
        {QPageSize(QPageSize::JisB5), 13, 1820, 2570},
        {QPageSize(QSizeF(200, 100), QPageSize::Millimeter), kPaperCustom, 1000, 2000},
    };
    for (const auto& c : cases) {
        CPrinterSettings s;
        SetPaper(s, c.size);
        EXPECT_EQ(s.paperSize, c.code) << c.size.name().toStdString();
        EXPECT_EQ(s.paperWidth, c.width) << c.size.name().toStdString();
        EXPECT_EQ(s.paperLength, c.length) << c.size.name().toStdString();
    }
    // The way back, from code to page size. Only the code is set, so an offered code must be
    // enough to find its page.
    for (qint16 code : OfferedPaperCodes()) {
        CPrinterSettings s;
        s.paperSize = code;
        EXPECT_EQ(PageSizeOf(s).windowsId(), code);
    }
}

} // namespace PrinterCfgTesting
