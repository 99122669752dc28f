// The instrument settings streams and "photometric.cfg" over the fake driver: the family rule, the
// slit width's number under any locale, a driver without slit widths, the configuration file and
// the remembered photometric mode.
#include "Spectro/Photometric/Document/InstrumentSettingsFile.h"
#include "Spectro/Photometric/Document/InstrumentModeRecord.h"

#include "Common/TevUtil/RecordingMessageService.h"
#include "Platform/Archive/Archive.h"
#include "Spectro/ModuleFramework/Instrument.h"
#include "Testing/ContainerFakes/ContainerFakes.h"
#include "Testing/StorageHelpers.h"
#include "Testing/TestEnvironment.h"

#include <QFile>

#include <gtest/gtest.h>

#include <cstring>
#include <sys/stat.h>

namespace instrument_settings_test {

using Photometric::CInstrumentModeRecord;
using Photometric::CInstrumentSettingsFile;
using Spectrum::CInstrument;

// A fake driver of the name with its settings, and the wrapper over it.
struct Driver {
    explicit Driver(const QString& name, const QByteArray& settings = QByteArrayLiteral("settings"))
    {
        fake->name = name;
        fake->settings = settings;
        fake->initializedFromRegistry = true;
        instrument = std::make_unique<CInstrument>(static_cast<ISpectroInstrument*>(fake.get()), nullptr);
    }
    // Declared before the wrapper on purpose: members are destroyed in reverse order, so the
    // wrapper goes first, while this reference still keeps the fake alive. It also has to exist
    // before the constructor body fills it in.
    ComPtr<Testing::FakeDriver> fake = Testing::FakeDriver::create();
    std::unique_ptr<CInstrument> instrument;
};

// The names come back sorted because the order of a storage enumeration is not something to
// compare against. A failed enumeration gives an empty list, the same as an empty storage.
QStringList elementNames(IStorage* storage)
{
    QStringList names;
    ComPtr<IEnumSTATSTG> list;
    if (FAILED(storage->EnumElements(0, nullptr, 0, list.put())))
        return names;
    STATSTG stat{};
    // Next gives S_OK while it delivers an element and another result at the end. The name in each
    // STATSTG belongs to the caller, so it is read first and then freed in every round.
    while (list->Next(1, &stat, nullptr) == S_OK) {
        names << statName(stat);
        FreeStatName(stat);
    }
    names.sort();
    return names;
}

// Builds the eight expected bytes of the slit width stream: the flag as a 32-bit number, then the
// width as a 32-bit float, both copied in the machine's own byte order. On a little-endian machine
// a flag of 1 and a width of 0.5 give 01000000 0000003f.
QByteArray slitStream(qint32 flag, float width)
{
    QByteArray bytes(8, 0);
    std::memcpy(bytes.data(), &flag, 4);
    std::memcpy(bytes.data() + 4, &width, 4);
    return bytes;
}

class InstrumentSettingsFileTest : public Testing::TempEnvTest {
protected:
    TevUtil::ScopedRecordingMessages messages; // the wrapper's boxes for a failing driver
};

TEST_F(InstrumentSettingsFileTest, StoredSettingsApplyOnlyWithinTheFamily)
{
    // The accepted pairs differ in letter case or, as "RX-230" and "rx-23x" do, in the last
    // character as well. "RX-240" differs one place earlier and is already another family.
    struct Case {
        const char* stored;
        const char* instrument;
        int result;
    };
    const Case cases[] = {
        {"RX-230", "rx-23x", CInstrumentSettingsFile::Success},
        {"RX-230", "RX-230", CInstrumentSettingsFile::Success},
        {"uv1", "UV1", CInstrumentSettingsFile::Success},
        {"UV1", "RX-230", CInstrumentSettingsFile::OtherInstrument},
        {"RX-230", "UV1", CInstrumentSettingsFile::OtherInstrument},
        {"RX-230", "RX-240", CInstrumentSettingsFile::OtherInstrument},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.stored) + " / " + c.instrument);
        Driver source(QString::fromLatin1(c.stored), QByteArrayLiteral("stored settings"));
        const ComPtr<IStorage> storage = Testing::memoryStorage();
        ASSERT_EQ(
            CInstrumentSettingsFile(source.instrument.get()).SaveInstrumentSettings(storage.get(), QString()),
            CInstrumentSettingsFile::Success);
        // The target begins with settings of its own, so a refused load can be told from one that
        // applied nothing but reported success, and the OtherInstrument cases show that nothing
        // reached the driver.
        Driver target(QString::fromLatin1(c.instrument), QByteArrayLiteral("own settings"));
        EXPECT_EQ(CInstrumentSettingsFile(target.instrument.get()).LoadInstrumentSettings(storage.get()),
                  c.result);
        EXPECT_EQ(target.fake->settings, c.result == CInstrumentSettingsFile::Success
                                             ? QByteArrayLiteral("stored settings")
                                             : QByteArrayLiteral("own settings"));
    }
}

TEST_F(InstrumentSettingsFileTest, TheThreeStreamsHoldTheNameTheSlitWidthAndTheDriversSettings)
{
    Driver driver(QStringLiteral("RX-230"), QByteArrayLiteral("abc"));
    // The driver gives its slit widths as texts and the current one as an index from zero, so
    // index 1 selects "(0.5)". That becomes the flag 1 and the width 0.5 in the stream below.
    driver.fake->slitWidths = {QStringLiteral("1.0 nm"), QStringLiteral("(0.5)")};
    driver.fake->slitWidth = 1;
    const ComPtr<IStorage> storage = Testing::memoryStorage();
    CInstrumentSettingsFile file(driver.instrument.get());
    // A type name given (the file properties' one) goes in place of the instrument's.
    ASSERT_EQ(file.SaveInstrumentSettings(storage.get(), QStringLiteral("RX-231")),
              CInstrumentSettingsFile::Success);
    // After a complete save there is no omission to report; the text is filled only when streams
    // were left out.
    EXPECT_TRUE(file.LastOmission().isEmpty());
    EXPECT_EQ(elementNames(storage.get()),
              (QStringList{"Instrument Settings", "Instrument Type", "Photometer Slit Width"}));
    // Length byte 6 and then "RX-231", the name passed to the save, although the driver calls
    // itself "RX-230".
    EXPECT_EQ(Testing::streamBytes(storage.get(), QStringLiteral("Instrument Type")),
              Testing::hexBytes("06 52582d323331"));
    EXPECT_EQ(Testing::streamBytes(storage.get(), QStringLiteral("Photometer Slit Width")),
              slitStream(1, 0.5f));
    // The driver's settings stand behind their length as a 32-bit little-endian number: 3, then
    // the bytes of "abc".
    EXPECT_EQ(Testing::streamBytes(storage.get(), QStringLiteral("Instrument Settings")),
              Testing::hexBytes("03000000 616263"));
}

TEST_F(InstrumentSettingsFileTest, TheSlitWidthsNumberIsReadInCConventionsUnderAnyLocale)
{
    // A number in parentheses wins over one before them, so "2 nm (1.5)" gives 1.5, and an opening
    // parenthesis is enough, as in "(4". Leading blanks and a unit behind the number are skipped,
    // and a text without a number gives 0 and no flag.
    struct Case {
        const char* text;
        BOOL parenthesised;
        float width;
    };
    const Case cases[] = {
        {"(0.5)", TRUE, 0.5f},     {"1.0 nm", FALSE, 1.0f}, {"2 nm (1.5)", TRUE, 1.5f},
        {" 0.25nm", FALSE, 0.25f}, {"nm", FALSE, 0.0f},     {"(4", TRUE, 4.0f},
    };
    // In this locale the decimal sign is a comma, so a number read by the locale's rules would
    // stop at the point and turn "0.5" into 0. The assertion below makes sure the locale really
    // took effect; without it the cases would pass for the wrong reason.
    Testing::ScopedGermanNumericLocale german;
    ASSERT_TRUE(german.active());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // 2 is neither TRUE nor FALSE, so the comparison below holds only if the function sets the
        // flag itself, also when it finds no parenthesis.
        BOOL parenthesised = 2;
        EXPECT_EQ(CInstrumentSettingsFile::ParseSlitWidth(QString::fromLatin1(c.text), parenthesised),
                  c.width);
        EXPECT_EQ(parenthesised, c.parenthesised);
        // And so in the stream.
        Driver driver(QStringLiteral("RX-230"));
        driver.fake->slitWidths = {QString::fromLatin1(c.text)};
        driver.fake->slitWidth = 0;
        const ComPtr<IStorage> storage = Testing::memoryStorage();
        ASSERT_EQ(
            CInstrumentSettingsFile(driver.instrument.get()).SaveInstrumentSettings(storage.get(), QString()),
            CInstrumentSettingsFile::Success);
        EXPECT_EQ(Testing::streamBytes(storage.get(), QStringLiteral("Photometer Slit Width")),
                  slitStream(c.parenthesised, c.width));
    }
}

TEST_F(InstrumentSettingsFileTest, WithoutASlitWidthOnlyTheTypeIsWrittenAndTheOmissionNamed)
{
    // Two ways to have no current width: index 0 into an empty list and index 3 into a list of
    // one.
    struct Case {
        const char* name;
        QStringList widths;
        int index;
    };
    const Case cases[] = {{"no list", {}, 0}, {"an index outside the list", {QStringLiteral("1.0")}, 3}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Driver driver(QStringLiteral("RX-230"));
        driver.fake->slitWidths = c.widths;
        driver.fake->slitWidth = c.index;
        const ComPtr<IStorage> storage = Testing::memoryStorage();
        CInstrumentSettingsFile file(driver.instrument.get());
        // The type stream is written before the slit width is found to be missing, which is why it
        // stays in the storage although the result is Failed. The settings are then left out too,
        // and the omission text has to name both streams.
        EXPECT_EQ(file.SaveInstrumentSettings(storage.get(), QString()), CInstrumentSettingsFile::Failed);
        EXPECT_EQ(elementNames(storage.get()), QStringList{"Instrument Type"});
        EXPECT_TRUE(file.LastOmission().contains(QStringLiteral("Photometer Slit Width")));
        EXPECT_TRUE(file.LastOmission().contains(QStringLiteral("Instrument Settings")));
    }
    // Without an instrument, or with one that tells no name: 3, nothing written.
    const ComPtr<IStorage> storage = Testing::memoryStorage();
    EXPECT_EQ(CInstrumentSettingsFile().SaveInstrumentSettings(storage.get(), QString()),
              CInstrumentSettingsFile::NoInstrument);
    EXPECT_EQ(CInstrumentSettingsFile().LoadInstrumentSettings(storage.get()),
              CInstrumentSettingsFile::NoInstrument);
    Driver nameless(QStringLiteral("RX-230"));
    nameless.fake->scriptResult(QStringLiteral("GetName"), E_FAIL, -1);
    EXPECT_EQ(
        CInstrumentSettingsFile(nameless.instrument.get()).SaveInstrumentSettings(storage.get(), QString()),
        CInstrumentSettingsFile::NoInstrument);
    // One storage served the calls above, so this single check covers both refused saves.
    EXPECT_TRUE(elementNames(storage.get()).isEmpty());
}

TEST_F(InstrumentSettingsFileTest, TheConfigurationFileRoundTripsAndADamagedOneChangesNothing)
{
    const QString path = CInstrumentSettingsFile::ConfigFilePath();
    // The path lies in the test environment's home folder, so the tests below can overwrite,
    // damage and remove the file freely.
    EXPECT_EQ(path, env().homeDir() + QStringLiteral("/photometric.cfg"));
    Driver writer(QStringLiteral("RX-230"), QByteArrayLiteral("last run"));
    ASSERT_EQ(CInstrumentSettingsFile(writer.instrument.get()).SaveInstrumentSettingsFile(path),
              CInstrumentSettingsFile::Success);
    // The reader is a second driver with other settings, so "last run" can only have come from the
    // file.
    Driver reader(QStringLiteral("RX-230"), QByteArrayLiteral("fresh"));
    EXPECT_EQ(CInstrumentSettingsFile(reader.instrument.get()).LoadInstrumentSettingsFile(path),
              CInstrumentSettingsFile::Success);
    EXPECT_EQ(reader.fake->settings, QByteArrayLiteral("last run"));

    // The cases run in this order on the same path, each starting from the file the one before
    // left behind. A case that needs a good file therefore has to restore it first.
    struct Case {
        const char* name;
        std::function<void()> damage;
    };
    // Taken while the file is still good, and used by two of the cases: one writes back the first
    // half, the other the whole before it alters a single stream.
    const QByteArray whole = Testing::fileBytes(path);
    const Case cases[] = {
        {"not a compound file",
         [&] {
             QFile f(path);
             ASSERT_TRUE(f.open(QIODevice::WriteOnly));
             f.write("not a compound file");
         }},
        {"cut short",
         [&] {
             QFile f(path);
             ASSERT_TRUE(f.open(QIODevice::WriteOnly));
             f.write(whole.left(whole.size() / 2));
         }},
        {"settings the driver refuses",
         [&] {
             QFile f(path);
             ASSERT_TRUE(f.open(QIODevice::WriteOnly));
             f.write(whole);
             // Closed explicitly because the storage is opened next with exclusive sharing, and
             // the bytes written have to be in the file by then.
             f.close();
             ComPtr<IStorage> root;
             ASSERT_EQ(StgOpenStorage(path, STGM_READWRITE | STGM_SHARE_EXCLUSIVE, root.put()), S_OK);
             // The compound file itself stays sound here and only one stream is bad: its length
             // field says 0x7fffffff while a single byte follows. This reaches the step where the
             // driver reads its settings, which the cases before it do not.
             ASSERT_EQ(WriteWholeStream(root.get(), QStringLiteral("Instrument Settings"),
                                        Testing::hexBytes("ffffff7f 01")),
                       S_OK);
             // Commits the altered stream before the root is released, so that the load below
             // finds it in the file.
             ASSERT_EQ(root->Commit(STGC_DEFAULT), S_OK);
         }},
        {"no file", [&] { QFile::remove(path); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.damage();
        // A new driver for each case, with settings that are not in the file, so that even a
        // partly applied load would show.
        Driver target(QStringLiteral("RX-230"), QByteArrayLiteral("untouched"));
        EXPECT_EQ(CInstrumentSettingsFile(target.instrument.get()).LoadInstrumentSettingsFile(path),
                  CInstrumentSettingsFile::Failed);
        EXPECT_EQ(target.fake->settings, QByteArrayLiteral("untouched"));
    }
}

// The configuration file in the account's folder is the account's alone, whatever the umask, also
// where an earlier version left it open to others.
TEST_F(InstrumentSettingsFileTest, TheConfigurationFileIsOwnerOnly)
{
    const QString path = CInstrumentSettingsFile::ConfigFilePath();
    Driver writer(QStringLiteral("RX-230"), QByteArrayLiteral("settings"));
    // With this mask a file created in the ordinary way would be readable by group and others
    // (0666 becomes 0644), so the 0600 below must come from the save itself. The mask belongs to
    // the whole process; the old value is kept here and put back at the end for the tests that
    // follow.
    const mode_t umask = ::umask(022);
    // The order matters: the first pass starts without a file, and the second widens the mode of
    // the file the first one wrote.
    for (const bool earlier : {false, true}) {
        SCOPED_TRACE(earlier ? "replacing an open file" : "new");
        if (earlier)
            ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), 0644), 0);
        else
            QFile::remove(path);
        EXPECT_EQ(CInstrumentSettingsFile(writer.instrument.get()).SaveInstrumentSettingsFile(path),
                  CInstrumentSettingsFile::Success);
        struct stat st {};
        ASSERT_EQ(::stat(QFile::encodeName(path).constData(), &st), 0);
        // The mask 07777 removes the file type bits from st_mode, leaving the permissions and the
        // set-id and sticky bits; those must be zero too.
        EXPECT_EQ(st.st_mode & 07777, 0600u);
    }
    ::umask(umask);
}

TEST_F(InstrumentSettingsFileTest, AFailedSaveOfTheConfigurationFileKeepsTheOldOne)
{
    const QString path = CInstrumentSettingsFile::ConfigFilePath();
    Driver writer(QStringLiteral("RX-230"), QByteArrayLiteral("first"));
    ASSERT_EQ(CInstrumentSettingsFile(writer.instrument.get()).SaveInstrumentSettingsFile(path),
              CInstrumentSettingsFile::Success);
    const QByteArray before = Testing::fileBytes(path);
    // Different settings make any part of the second save visible in the byte comparison at the
    // end; with "first" again, a rewritten file could look like one that was kept.
    writer.fake->settings = QByteArrayLiteral("second");
    // The fake driver's own Save reports a full medium, so the failure comes in the middle of
    // writing the settings and not when the file is opened.
    writer.fake->scriptResult(QStringLiteral("Save"), STG_E_MEDIUMFULL);
    EXPECT_EQ(CInstrumentSettingsFile(writer.instrument.get()).SaveInstrumentSettingsFile(path),
              CInstrumentSettingsFile::Failed);
    EXPECT_EQ(Testing::fileBytes(path), before);
}

TEST_F(InstrumentSettingsFileTest, AModeRecordIsAppliedOnlyOnceCapturedOrRead)
{
    Driver source(QStringLiteral("RX-230"));
    source.fake->photometricMode = 2; // energy at the driver
    Driver target(QStringLiteral("RX-230"));
    target.fake->photometricMode = 0;

    // A new record has captured nothing, so Apply answers S_FALSE. The list of calls is checked
    // besides the mode, because a call that set the mode to 0 again would leave the same value.
    CInstrumentModeRecord record;
    EXPECT_EQ(record.Apply(target.instrument.get()), S_FALSE);
    EXPECT_EQ(target.fake->photometricMode, 0);
    EXPECT_FALSE(target.fake->calls().contains(QStringLiteral("SetPhotometricMode")));

    ASSERT_EQ(record.Capture(source.instrument.get()), S_OK);
    EXPECT_EQ(record.name, QStringLiteral("RX-230"));
    // The record counts modes from one and the driver from zero: 2 at the driver is captured as 3,
    // and Apply turns 3 back into 2 for the target below.
    EXPECT_EQ(record.mode, 3);
    EXPECT_TRUE(record.valid);
    EXPECT_EQ(record.Apply(target.instrument.get()), S_OK);
    EXPECT_EQ(target.fake->photometricMode, 2);

    // Assignment takes name and mode, not the valid flag; reading makes a record valid.
    CInstrumentModeRecord copy;
    // Assigned in a statement of its own because writing it in the declaration would use the copy
    // constructor and not the assignment operator tested here.
    copy = record;
    EXPECT_EQ(copy.mode, 3);
    EXPECT_FALSE(copy.valid);
    QByteArray bytes;
    {
        CArchive ar(&bytes, CArchive::store);
        record.Write(ar);
        ar.Close();
    }
    // Length byte 6, the name "RX-230" and the mode 3 as a 32-bit number. The valid flag is not
    // stored, so a reader has to set it.
    EXPECT_EQ(bytes, Testing::hexBytes("06 52582d323330 03000000"));
    CInstrumentModeRecord read;
    CArchive in(&bytes, CArchive::load);
    read.Read(in);
    EXPECT_TRUE(read.valid);
    EXPECT_EQ(read.mode, 3);
    // A short record leaves the record as it was.
    QByteArray shortRecord = bytes.left(5);
    CInstrumentModeRecord untouched;
    CArchive cut(&shortRecord, CArchive::load);
    EXPECT_THROW(untouched.Read(cut), CArchiveException);
    EXPECT_FALSE(untouched.valid);
    EXPECT_EQ(untouched.mode, -1);
}

} // namespace instrument_settings_test
