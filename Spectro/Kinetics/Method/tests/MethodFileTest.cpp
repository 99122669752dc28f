// The kinetics method file: its streams as an independent reader lists them, each stream's bytes
// against a fixture of its fields, loading as a table of files, the version rule, the instrument
// family rule, and whether the timing still matches the instrument.
#include "Spectro/Kinetics/Method/tests/MethodTestSupport.h"

#include "Platform/Archive/Archive.h"
#include "Platform/Storage/Storage.h"
#include "Spectro/ModuleFramework/FrameworkStrings.h"
#include "Testing/OleListing.h"
#include "Testing/StorageHelpers.h"

#include <QFile>
#include <QFileInfo>
#include <QtEndian>

#include <functional>
#include <map>

namespace KineMethodTests {
namespace {

// Little-endian fields as the archive writes them.
class Bytes {
public:
    Bytes& i32(qint32 v) { return raw(&v, 4); }
    Bytes& u32(quint32 v) { return raw(&v, 4); }
    Bytes& f64(double v) { return raw(&v, 8); }
    // Writes a text as one length byte followed by its UTF-8 bytes, without a terminating zero:
    // "1.1" becomes 03 31 2E 31, and an empty text becomes the single byte 00. The length must fit
    // in that one byte, so fixtures have to stay short.
    Bytes& str(const char* text)
    {
        const QByteArray utf8(text);
        m_bytes.append(char(utf8.size()));
        m_bytes.append(utf8);
        return *this;
    }
    QByteArray bytes() const { return m_bytes; }

private:
    // Copies the value's bytes as they lie in memory, so the size passed must match the type
    // behind the pointer: 4 for the integers, 8 for a double. Returning the object lets a fixture
    // be written as one chain in stream order.
    Bytes& raw(const void* v, int size)
    {
        m_bytes.append(static_cast<const char*>(v), size); // the test runs little-endian only
        return *this;
    }
    QByteArray m_bytes;
};

// Every field of the three pages set away from its default.
void setEveryField(CMethodPropSheet& sheet)
{
    // The references point into the pages' own settings, so the values reach the sheet without any
    // window or control being opened.
    KineMeasureSettings& s = sheet.GetMeasurePage()->m_settings;
    KineTiming& t = s.timing;
    t.timeUnit = 1;
    t.timingMode = 1;
    // The timing is consistent in itself: 51 readings enclose 50 intervals, and 50 times 0.25
    // gives the total of 12.5. Anyone changing one of the three should keep that relation.
    t.totalTime = 12.5;
    t.cycleTime = 0.25;
    t.readings = 51;
    t.recordEvents = true;
    t.enableDelay = false;
    t.wavelengthType = 2;
    t.minCycleMs = 1;
    t.usedCells = 20;
    t.cellChanger = true;
    t.sipper = true;
    t.cellMoveMs = 2300;
    t.cellTravelMs = 2400;
    t.lampChangeNm = 360.5;
    // Start and end differ, as do the two Y limits, so a stream that swapped the members of a pair
    // would not match the fixture.
    s.activityStart = 2.5;
    s.activityEnd = 7.5;
    s.yUpper = 2.0;
    s.yLower = -0.5;
    s.wavelength1 = 340.5;
    s.wavelength2 = 405.0;
    s.factor = 1.25;
    s.correctionFactor = 0.75;
    CSampPrepPPG& p = *sheet.GetSampPrepPage();
    p.m_strDilution = QStringLiteral("1:10");
    p.m_strAdditionalInfo = QStringLiteral("info");
    p.m_strPathLength = QStringLiteral("10mm");
    p.m_strVolume = QStringLiteral("12abc");
    p.m_strWeight = QStringLiteral("3g");
    CFileOptionPPG& f = *sheet.GetFileOptionPage();
    f.m_bAutoIncrement = TRUE;
    f.m_bSameFile = FALSE;
    f.m_strFileNameBase = QStringLiteral("/d/run.kin");
    f.m_strAnalyst = QStringLiteral("Ada");
    f.m_strComments = QStringLiteral("c");
}

// Finds the stream's line in the listing and decodes its third space-separated field, which holds
// the content as hex. The space appended to the name keeps a stream from matching another whose
// name merely begins the same way. A missing stream is recorded as a failure and gives an empty
// array, so the caller carries on to its own comparison.
QByteArray hexOf(const QStringList& listing, const QString& stream)
{
    for (const QString& line : listing)
        if (line.startsWith(stream + u' '))
            return QByteArray::fromHex(line.section(u' ', 2, 2).toLatin1());
    ADD_FAILURE() << "no " << qPrintable(stream);
    return {};
}

// Takes the first field of the lines and sorts the names, so a comparison does not depend on the
// order in which the storage lists its streams. Expected lists must therefore be written in sorted
// order.
QStringList streamNames(const QStringList& listing)
{
    QStringList names;
    for (const QString& line : listing)
        names << line.section(u' ', 0, 0);
    names.sort();
    return names;
}

// Rewrites streams of a method file (a version, a page's bytes) as an older or other program would.
void rewriteStreams(const QString& path, const std::map<QString, QByteArray>& streams)
{
    // The ASSERT macros return from the function they stand in, which is why this helper returns
    // void. A failure here ends the rewriting but not the calling test. Exclusive access means
    // nobody else may hold the file open at this point.
    ComPtr<IStorage> root;
    ASSERT_EQ(StgOpenStorage(path, STGM_READWRITE | STGM_SHARE_EXCLUSIVE, root.put()), S_OK);
    for (const auto& [name, bytes] : streams) {
        ComPtr<IStream> stream;
        // STGM_CREATE replaces a stream that already exists, so shorter new bytes leave no tail of
        // the old content behind. Streams not named in the map keep what they had.
        ASSERT_EQ(root->CreateStream(olestr(name), STGM_CREATE | STGM_READWRITE | STGM_SHARE_EXCLUSIVE, 0, 0,
                                     stream.put()),
                  S_OK);
        ASSERT_EQ(stream->Write(bytes.constData(), ULONG(bytes.size()), nullptr), S_OK);
    }
    ASSERT_EQ(root->Commit(0), S_OK);
}

TEST_F(MethodTest, TheMethodFileHoldsItsStreamsInTheirLayout)
{
    setEveryField(*sheet);
    // The instrument must be set before saving, because the two instrument streams are written
    // from it. The second half of the test detaches it and expects them to be gone.
    sheet->SetInstrument(instrument.get());
    const QString path = env().homeDir() + QStringLiteral("/m.kmd");
    ASSERT_TRUE(sheet->SaveConfigFile(path));
    const QStringList listing = Testing::oleListing(path);
    EXPECT_EQ(streamNames(listing),
              (QStringList{"AcquisitionStream", "FileOptionStream", "InstrumentNameStream",
                           "InstrumentStream", "SmplePrepStream", "VersionStream"}));
    EXPECT_EQ(hexOf(listing, QStringLiteral("VersionStream")), Bytes().str("1.1").bytes());
    EXPECT_EQ(hexOf(listing, QStringLiteral("InstrumentNameStream")), Bytes().str("Fake Instrument").bytes());
    // The 23 fields in their order: activity end before start, Y lower before upper.
    const QByteArray acquisition = Bytes()
                                       .i32(1)     // time unit
                                       .i32(1)     // Manual
                                       .f64(12.5)  // total
                                       .f64(0.25)  // cycle
                                       .i32(51)    // readings
                                       .i32(1)     // record events
                                       .i32(0)     // delay
                                       .f64(7.5)   // activity end
                                       .f64(2.5)   // activity start
                                       .f64(-0.5)  // Y lower
                                       .f64(2.0)   // Y upper
                                       .i32(2)     // wavelength type
                                       .f64(340.5) // WL1
                                       .f64(405.0) // WL2
                                       .f64(1.25)  // factor
                                       .f64(0.75)  // correction factor
                                       .u32(1)     // minimum cycle, ms
                                       .i32(20)    // used cells
                                       .i32(1)     // cell changer
                                       .i32(1)     // sipper
                                       .u32(2300)  // cell move, ms
                                       .u32(2400)  // cell travel, ms
                                       .f64(360.5) // light source change
                                       .bytes();
    // The fixture has twelve 4-byte fields and eleven 8-byte fields, so the stream is 48 + 88 =
    // 136 bytes long. The light source change wavelength has to stay last, since a version 1.0
    // method is told apart in the loading test by ending just before it.
    EXPECT_EQ(hexOf(listing, QStringLiteral("AcquisitionStream")), acquisition);
    // The order in the stream is dilution, additional information, path length, volume, weight. It
    // differs from the order in which the method text shows the same fields.
    EXPECT_EQ(hexOf(listing, QStringLiteral("SmplePrepStream")),
              Bytes().str("1:10").str("info").str("10mm").str("12abc").str("3g").bytes());
    // The two flags are stored as 4-byte integers, here 1 and 0, ahead of the three texts.
    EXPECT_EQ(hexOf(listing, QStringLiteral("FileOptionStream")),
              Bytes().i32(1).i32(0).str("/d/run.kin").str("Ada").str("c").bytes());

    // Without an instrument neither instrument stream is written.
    sheet->DetachInstrument();
    // Saving to the same path has to replace the whole file. If the earlier storage were merely
    // updated, the instrument streams of the first save would still be listed.
    ASSERT_TRUE(sheet->SaveConfigFile(path));
    EXPECT_EQ(streamNames(Testing::oleListing(path)),
              (QStringList{"AcquisitionStream", "FileOptionStream", "SmplePrepStream", "VersionStream"}));

    // What was written reads back into another sheet.
    CMethodPropSheet other;
    // The pages have to exist before a method can be loaded into them. This sheet gets no
    // instrument, which suits the file as it was last saved, without instrument streams.
    ASSERT_TRUE(other.CreatePages());
    ASSERT_TRUE(other.LoadMethod(path, FALSE));
    const QString again = env().homeDir() + QStringLiteral("/again.kmd");
    ASSERT_TRUE(other.SaveConfigFile(again));
    // Comparing whole listings covers names and contents at once: a field lost in loading would
    // come back as its default and change the bytes of its stream.
    EXPECT_EQ(Testing::oleListing(again), Testing::oleListing(path));
}

TEST_F(MethodTest, LoadingAMethodFile)
{
    const QString saved = env().homeDir() + QStringLiteral("/saved.kmd");
    {
        CMethodPropSheet writer;
        ASSERT_TRUE(writer.CreatePages());
        writer.GetMeasurePage()->m_settings.timing.lampChangeNm = 420.0;
        writer.GetMeasurePage()->m_settings.factor = 2.5;
        ASSERT_TRUE(writer.SaveConfigFile(saved));
    }
    // Holds the measurement page's bytes cut to the older length, for the last row of the table
    // below.
    QByteArray acquisition10;
    {
        // The inner scope releases the storage before the table runs. The file is opened for
        // exclusive access, so a root still held here would stand in the way of loading and
        // copying it.
        ComPtr<IStorage> root;
        ASSERT_EQ(StgOpenStorage(saved, STGM_READ | STGM_SHARE_EXCLUSIVE, root.put()), S_OK);
        ASSERT_EQ(ReadWholeStream(root.get(), QStringLiteral("AcquisitionStream"), 1000, &acquisition10),
                  S_OK);
        // A double takes 8 bytes, so the 136 bytes of the current layout shrink to 128 and
        // everything before the last field stays as it was.
        acquisition10.chop(8); // a method of version 1.0 ends before the light source change wavelength
    }
    struct Case {
        const char* name;
        // A function and not a finished path, because the file must be made inside the loop: the
        // loop first removes the configuration file, and a damaged one written while the table was
        // built would be deleted before its row ran.
        std::function<QString()> file; // the path to load
        bool loads;
        QList<UINT> shown;
        double factor, lampChange; // the measurement page's afterwards
        bool setAside;             // the configuration file moved to "kinetics.cfg.bad"
    };
    const Case cases[] = {
        {"no configuration file", [&] { return configPath(); }, true, {}, 1.0, 360.0, false},
        {"a damaged configuration file",
         [&] {
             // The local QFile closes when the function returns, so the bytes are on disk before
             // the sheet tries to open the file.
             QFile f(configPath());
             EXPECT_TRUE(f.open(QIODevice::WriteOnly));
             f.write("not a compound file");
             return configPath();
         },
         false,
         {IDS_LOAD_CONFIG_FAILED},
         1.0,
         360.0,
         true},
        {"a method of version 1.1", [&] { return saved; }, true, {}, 2.5, 420.0, false},
        {"a method of version 1.0",
         [&] {
             const QString old = env().homeDir() + QStringLiteral("/old.kmd");
             // QFile::copy does not overwrite, so a copy left at this path has to go first.
             QFile::remove(old);
             EXPECT_TRUE(QFile::copy(saved, old));
             // Version and length are changed together. The factor of 2.5 still comes from the
             // file, while the wavelength that the shortened stream no longer holds takes the
             // default of 360.0 in place of the saved 420.0.
             rewriteStreams(old, {{QStringLiteral("VersionStream"), Bytes().str("1.0").bytes()},
                                  {QStringLiteral("AcquisitionStream"), acquisition10}});
             return old;
         },
         true,
         {},
         2.5,
         360.0,
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QFile::remove(configPath());
        QFile::remove(configPath() + QStringLiteral(".bad"));
        // The values 9.0 and 1.0 match no row's expected factor or wavelength, so settings left
        // untouched by a load would be noticed. The two configuration file rows expect 1.0 and
        // 360.0, which means the pages go back to their defaults even when loading the damaged
        // file fails.
        measure().m_settings.factor = 9.0;
        measure().m_settings.timing.lampChangeNm = 1.0;
        // The file is produced after the clean-up above and before the messages are cleared, so
        // the messages counted below belong to the load alone.
        const QString path = c.file();
        messages.clear();
        EXPECT_EQ(sheet->LoadMethod(path, FALSE) != FALSE, c.loads);
        EXPECT_EQ(messages.ids(), c.shown);
        EXPECT_EQ(measure().m_settings.factor, c.factor);
        EXPECT_EQ(measure().m_settings.timing.lampChangeNm, c.lampChange);
        EXPECT_EQ(QFileInfo::exists(configPath() + QStringLiteral(".bad")), c.setAside);
        if (c.setAside) {
            // The damaged file is moved and not copied, so nothing is left under the original name
            // and the next load finds no configuration file.
            EXPECT_FALSE(QFileInfo::exists(configPath()));
        }
    }
    // The older method is then recalculated from the instrument.
    sheet->SetInstrument(instrument.get());
    EXPECT_FALSE(sheet->IsTimingCurrent());
    sheet->RecalculateTiming();
    EXPECT_EQ(measure().m_settings.timing.lampChangeNm, 340.8);
    EXPECT_TRUE(sheet->IsTimingCurrent());
}

// The document loads a method file into the sheet by its version: a newer one is refused, an
// older one is loaded and its timing recalculated from the instrument.
TEST_F(MethodTest, TheDocumentLoadsMethodFilesByTheirVersion)
{
    const QString saved = env().homeDir() + QStringLiteral("/saved.kmd");
    {
        CMethodPropSheet writer;
        ASSERT_TRUE(writer.CreatePages());
        writer.SetInstrument(instrument.get()); // a method of this instrument's family
        writer.GetMeasurePage()->m_settings.timing.lampChangeNm = 420.0;
        writer.GetMeasurePage()->m_settings.factor = 2.5;
        ASSERT_TRUE(writer.SaveConfigFile(saved));
    }
    // Copies the saved method and replaces its version stream alone. The copy marked 1.0 therefore
    // keeps the full-length measurement stream, and the 340.8 expected for it can come from the
    // instrument but not from the file, which holds 420.0.
    const auto withVersion = [&](const char* name, const char* version) {
        const QString path = env().homeDir() + QLatin1Char('/') + QLatin1String(name);
        QFile::remove(path);
        EXPECT_TRUE(QFile::copy(saved, path));
        rewriteStreams(path, {{QStringLiteral("VersionStream"), Bytes().str(version).bytes()}});
        return path;
    };
    const QString damaged = env().homeDir() + QStringLiteral("/damaged.kmd");
    {
        // Leaving the scope closes the file, so its content is written before the document reads
        // it.
        QFile f(damaged);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("not a compound file");
    }
    struct Case {
        const char* name;
        QString path;
        bool loads;
        QList<UINT> shown;
        double factor, lampChange; // the measurement page's afterwards
    };
    // A refused file must leave the sheet as it was, so those rows expect the loop's own 9.0 and
    // 1.0. The older version takes the factor from the file and the wavelength from the
    // instrument, and says so with a message although it loads.
    const Case cases[] = {
        {"the sheet's own version", saved, true, {}, 2.5, 420.0},
        {"a newer version", withVersion("newer.kmd", "1.2"), false, {23760}, 9.0, 1.0},
        {"an older version", withVersion("older.kmd", "1.0"), true, {23761}, 2.5, 340.8},
        {"no method file", damaged, false, {23677}, 9.0, 1.0},
        {"a file that is gone", env().homeDir() + QStringLiteral("/gone.kmd"), false, {23677}, 9.0, 1.0},
    };
    // The instrument is needed before the first row: the saved method carries its settings, and
    // the recalculation for the older version asks it for the timing.
    sheet->SetInstrument(instrument.get());
    // The document is given a pointer to this object. Declaring it before the document makes it
    // outlive the document, as locals are destroyed in reverse order.
    CMethodSheetFiles files(*sheet);
    CKineticsDoc doc;
    doc.SetMethodFiles(&files);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        measure().m_settings.factor = 9.0;
        measure().m_settings.timing.lampChangeNm = 1.0;
        messages.clear();
        EXPECT_EQ(doc.LoadMethodFile(c.path) != FALSE, c.loads);
        EXPECT_EQ(messages.ids(), c.shown);
        EXPECT_EQ(measure().m_settings.factor, c.factor);
        EXPECT_EQ(measure().m_settings.timing.lampChangeNm, c.lampChange);
    }
    // Without a method sheet a method file cannot be read.
    doc.SetMethodFiles(nullptr);
    messages.clear();
    // This is the same file that loaded in the first row, so the refusal comes from the absent
    // sheet and not from the file.
    EXPECT_FALSE(doc.LoadMethodFile(saved));
    EXPECT_EQ(messages.ids(), QList<UINT>{23677});
}

TEST_F(MethodTest, VersionsCompareAsNumbers)
{
    const QString path = env().homeDir() + QStringLiteral("/v.kmd");
    ASSERT_TRUE(sheet->SaveConfigFile(path));
    // The version is compared as one decimal number and not part by part: "1.10" equals 1.1 and is
    // supported, where a comparison by parts would take it for a tenth revision newer than 1.1. A
    // bare "2" is also a valid version and is too new.
    const std::pair<const char*, bool> cases[] = {{"1.0", true},  {"1.1", true},  {"1.10", true},
                                                  {"1.2", false}, {"1.9", false}, {"2", false}};
    for (const auto& [version, supported] : cases) {
        rewriteStreams(path, {{QStringLiteral("VersionStream"), Bytes().str(version).bytes()}});
        // The preset text shows that the call really fills in the result. At the end of the test
        // it shows the opposite: for a file that does not exist the call returns false and leaves
        // the caller's string alone.
        QString read = QStringLiteral("unchanged");
        ASSERT_TRUE(CMethodPropSheet::ReadMethodVersion(path, read));
        EXPECT_EQ(read, QString::fromLatin1(version));
        EXPECT_EQ(sheet->IsVersionSupported(read) != FALSE, supported) << version;
    }
    QString read = QStringLiteral("unchanged");
    EXPECT_FALSE(CMethodPropSheet::ReadMethodVersion(env().homeDir() + QStringLiteral("/none.kmd"), read));
    EXPECT_EQ(read, QStringLiteral("unchanged"));
}

TEST_F(MethodTest, InstrumentSettingsLoadOnlyIntoTheSameFamily)
{
    struct Case {
        const char* saved;
        const char* current;
        bool sameFamily;
    };
    // The first pair has nothing in common but "-23" and still counts as one family. The second
    // differs in a single letter and does not. The third differs in case alone and does.
    const Case cases[] = {{"ABC-23X", "xyz-23Q", true}, {"ABC", "ABD", false}, {"ABC", "abc", true}};
    const QString path = env().homeDir() + QStringLiteral("/family.kmd");
    sheet->SetInstrument(instrument.get());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.saved);
        // The driver is changed behind the sheet's back, first to what is saved and then to what
        // is connected at loading. The sheet must therefore ask for the name when it saves and
        // again when it loads.
        driver->name = QString::fromLatin1(c.saved);
        driver->settings = QByteArrayLiteral("saved settings");
        measure().m_settings.factor = 3.5;
        ASSERT_TRUE(sheet->SaveConfigFile(path));
        driver->name = QString::fromLatin1(c.current);
        driver->settings = QByteArrayLiteral("current settings");
        measure().m_settings.factor = 1.0;
        messages.clear();
        // Loading succeeds even for another family. The instrument's settings are then left as
        // they are and the user is told, which is why the return value alone does not show whether
        // they were taken over.
        EXPECT_TRUE(sheet->LoadMethod(path, FALSE));
        EXPECT_EQ(measure().m_settings.factor, 3.5); // the module pages load in any case
        EXPECT_EQ(driver->settings,
                  c.sameFamily ? QByteArrayLiteral("saved settings") : QByteArrayLiteral("current settings"));
        EXPECT_EQ(messages.ids(), c.sameFamily ? QList<UINT>{} : QList<UINT>{IDS_OTHER_INSTRUMENT_TYPE});
    }
}

TEST_F(MethodTest, TheTimingIsCurrentWhileCellsAndLightSourceChangeStay)
{
    driver->cellChangerAttached = true;
    driver->usedCellCount = 3;
    sheet->SetInstrument(instrument.get());
    struct Case {
        const char* name;
        // Runs after the timing has been recalculated, so it describes what happened to the
        // instrument since then.
        std::function<void()> change;
        bool current;
    };
    // The two error codes are treated differently. E_NOTIMPL stands for a count of 0, which
    // differs from the stored 3 and makes the timing out of date. E_FAIL says nothing about the
    // cells, so that comparison does not count against the timing.
    const Case cases[] = {
        {"unchanged", [] {}, true},
        {"another used cell count", [this] { driver->usedCellCount = 4; }, false},
        {"another light source change", [this] { driver->lampChangeWavelength = 350.0; }, false},
        {"cell count not implemented (0)",
         [this] { driver->scriptResult(QStringLiteral("GetUsedCellCount"), E_NOTIMPL); }, false},
        {"cell count failed", [this] { driver->scriptResult(QStringLiteral("GetUsedCellCount"), E_FAIL); },
         true},
        {"light source change failed: the cells decide",
         [this] { driver->scriptResult(QStringLiteral("GetLampChangeWavelength"), E_FAIL); }, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A row may have changed the driver, so both values are put back before the timing is
        // recalculated. The assertion then makes sure the row starts from a stored count of 3.
        driver->usedCellCount = 3;
        driver->lampChangeWavelength = 340.8;
        sheet->RecalculateTiming();
        ASSERT_EQ(measure().m_settings.timing.usedCells, 3);
        c.change();
        EXPECT_EQ(sheet->IsTimingCurrent() != FALSE, c.current);
    }
    EXPECT_EQ(sheet->GetUsedCellCount(), 3);
}

TEST_F(MethodTest, AccessorsGiveTheMethodInTheUnitsTheRunNeeds)
{
    struct Case {
        int type;
        double wl1, wl2, low, high;
    };
    // Types 1 and 2 give the span in ascending order, whichever wavelength was entered first: 600
    // and 500 become 500 to 600. Type 0 ignores the second wavelength, so 600 and 500 give 600 to
    // 600.
    const Case spans[] = {{1, 600, 500, 500, 600}, {2, 450, 700, 450, 700}, {0, 600, 500, 600, 600}};
    for (const Case& c : spans) {
        measure().m_settings.timing.wavelengthType = c.type;
        measure().m_settings.wavelength1 = c.wl1;
        measure().m_settings.wavelength2 = c.wl2;
        double low = 0, high = 0;
        sheet->GetWavelengthSpan(low, high);
        EXPECT_EQ(low, c.low) << c.type;
        EXPECT_EQ(high, c.high) << c.type;
    }
    // The activity region in seconds; ResetAutoUnit takes an Auto method to seconds.
    KineMeasureSettings& s = measure().m_settings;
    // Time unit 1 is minutes, so the region of 0.5 to 1.5 comes out as 30 to 90 seconds. The
    // getter converts its result and leaves the stored unit alone, which is still there for
    // ResetAutoUnit to change.
    s.timing.timeUnit = 1;
    s.timing.totalTime = 2.0;
    s.activityStart = 0.5;
    s.activityEnd = 1.5;
    double start = 0, end = 0;
    sheet->GetActivityRegion(start, end);
    EXPECT_EQ(start, 30.0);
    EXPECT_EQ(end, 90.0);
    // Changing the unit has to convert the stored times along with it: the total of 2.0 minutes
    // becomes 120 and the activity end of 1.5 becomes 90. Changing the unit alone would turn the
    // method into one of two seconds.
    sheet->ResetAutoUnit();
    EXPECT_EQ(sheet->GetTimeUnit(), 0);
    double total = 0;
    sheet->GetTotalTime(total);
    EXPECT_NEAR(total, 120.0, 1e-9);
    EXPECT_NEAR(s.activityEnd, 90.0, 1e-9);
    // A Manual method keeps its unit.
    s.timing.timingMode = 1;
    s.timing.timeUnit = 1;
    sheet->ResetAutoUnit();
    EXPECT_EQ(sheet->GetTimeUnit(), 1);
    // The file options, with the document's analyst in place of the typed one.
    options().m_strAnalyst = QStringLiteral("typed");
    QString analyst;
    sheet->GetAnalyst(analyst);
    EXPECT_EQ(analyst, QStringLiteral("typed"));
    // The override wins over the typed name from here on, without the page's field being filled in
    // or opened.
    sheet->SetAnalystOverride(QStringLiteral("Logged On"));
    sheet->GetAnalyst(analyst);
    EXPECT_EQ(analyst, QStringLiteral("Logged On"));
}

} // namespace
} // namespace KineMethodTests
