// The instrument registry: serial numbers, removal and renaming of an instrument's key tree.
#include "Spectro/Instruments/InstrumentBar/tests/InstrumentBarFixture.h"

#include <QRegularExpression>

using namespace InstrumentBar;
using namespace InstrumentBarTesting;
using Platform::Registry::Value;

namespace {

// Registry tests run on BarTest's fixture. Each test makes its keys with addInstrument and then
// works on an entry that load has read back from them.
class InstrumentRegistryTest : public BarTest {
protected:
    void SetUp() override
    {
        BarTest::SetUp();
        // The base fixture must be set up first; the registry base is then put on the settings
        // path under the local machine.
        setRegistryBase(Key::localMachine(), kSettingsPath);
    }
    // An entry with its driver, as the load makes it.
    INSTRUMENT_DATA load(const QString& name)
    {
        INSTRUMENT_DATA e;
        e.strName = name;
        Key k;
        // EXPECT rather than ASSERT: the ASSERT macros return without a value and so do not
        // compile in a helper that returns an entry.
        EXPECT_EQ(Key::localMachine().open(kManagerPath + QLatin1Char('\\') + name, k), ERROR_SUCCESS);
        EXPECT_TRUE(e.LoadFromKey(k));
        return e;
    }
};

TEST_F(InstrumentRegistryTest, SerialNumbersRoundTripInValueOrderAndAnEmptyListLeavesAnEmptyKey)
{
    addInstrument(QStringLiteral("UV-1"), fakeProgId());
    INSTRUMENT_DATA e = load(QStringLiteral("UV-1"));
    // Written over an older list: the old values go.
    ASSERT_TRUE(e.WriteSerialNumbers({{QStringLiteral("Z"), QStringLiteral("9")}, {QStringLiteral("Y"), QStringLiteral("8")}}));
    // B comes before A on purpose: a list that came back sorted by name would fail the comparison
    // below.
    const QVector<SERIAL_NO_DATA> items{{QStringLiteral("B"), QStringLiteral("2")}, {QStringLiteral("A"), QStringLiteral("1")}};
    ASSERT_TRUE(e.WriteSerialNumbers(items));
    QVector<SERIAL_NO_DATA> back;
    ASSERT_TRUE(e.ReadSerialNumbers(back));
    EXPECT_EQ(back, items);

    // Writing no items removes the values but not the key itself: the open that follows must still
    // succeed.
    ASSERT_TRUE(e.WriteSerialNumbers({}));
    Key serials;
    ASSERT_EQ(Key::localMachine().open(GetSerialNumbersPath(QStringLiteral("UV-1")), serials), ERROR_SUCCESS);
    EXPECT_TRUE(serials.valueNames().isEmpty());
    // The two items from the first read are dropped, so the last check does not depend on whether
    // a read empties its output first.
    back.clear();
    ASSERT_TRUE(e.ReadSerialNumbers(back));
    EXPECT_TRUE(back.isEmpty());
}

TEST_F(InstrumentRegistryTest, RemovalDeletesTheWholeKeyTreeAndReleasesTheDriver)
{
    Key k = addInstrument(QStringLiteral("UV-1"), fakeProgId());
    Key deep;
    // A key two levels down with a value in it, so that a delete which handles just direct
    // children would leave something behind.
    k.create(QStringLiteral("Driver\\Lamps"), deep);
    deep.setDWord(QStringLiteral("Hours"), 12);
    // A neighbour that has to survive the removal.
    addInstrument(QStringLiteral("UV-2"), fakeProgId());
    INSTRUMENT_DATA e = load(QStringLiteral("UV-1"));
    e.WriteSerialNumbers({{QStringLiteral("A"), QStringLiteral("1")}});
    // Loading has already written to the journal; cleared here, it holds just what the removal
    // causes.
    Testing::clearDoubleJournal();
    e.DeleteFromRegistry();
    EXPECT_FALSE(e.pInstrument);
    EXPECT_EQ(Testing::doubleJournal(), QStringList{QStringLiteral("Driver.Released")});
    EXPECT_EQ(managerKeys(), QStringList{QStringLiteral("UV-2")});
}

// The whole tree with every value type moves, and the driver is made again on the new key; a
// change of letter case alone keeps the data.
TEST_F(InstrumentRegistryTest, RenameMovesEveryKeyAndTypedValueAndRecreatesTheDriver)
{
    Key k = addInstrument(kWizardKeyName, fakeProgId());
    Key sub;
    k.create(QStringLiteral("Serial Port Settings\\Extra"), sub);
    // The length is given because the data has a zero byte inside: without it the array would end
    // after two bytes.
    sub.setValue(QStringLiteral("Bytes"), Value::fromBinary(QByteArray("\x01\x02\x00\x03", 4)));
    sub.setValue(QStringLiteral("List"), Value::fromMultiString({QStringLiteral("a"), QStringLiteral("b")}));
    k.setDWord(QStringLiteral("Port"), 3);
    INSTRUMENT_DATA e = load(kWizardKeyName);
    e.WriteSerialNumbers({{QStringLiteral("A"), QStringLiteral("1")}});
    QByteArray before;
    // Taken after the serial numbers are written, so they belong to the tree that each rename has
    // to carry over.
    ASSERT_EQ(k.exportText(before), ERROR_SUCCESS);

    QString from = kWizardKeyName;
    // The names follow on from each other: first away from the wizard's key, then a change of case
    // alone, then a name with a space.
    for (const char* to : {"UV-1", "uv-1", "Lab Photometer"}) {
        SCOPED_TRACE(to);
        Testing::clearDoubleJournal();
        ASSERT_TRUE(e.Rename(QString::fromUtf8(to)));
        // The comparison is case-sensitive, so the step from UV-1 to uv-1 must change the stored
        // name as well.
        EXPECT_EQ(managerKeys(), QStringList{QString::fromUtf8(to)});
        Key moved;
        ASSERT_EQ(Key::localMachine().open(GetInstrumentPath(QString::fromUtf8(to)), moved), ERROR_SUCCESS);
        QByteArray after;
        ASSERT_EQ(moved.exportText(after), ERROR_SUCCESS);
        // The same text but for the key names in the headers.
        EXPECT_EQ(QString::fromUtf8(after).remove(QRegularExpression(QStringLiteral("\\[.*\\]"))),
                  QString::fromUtf8(before).remove(QRegularExpression(QStringLiteral("\\[.*\\]"))));
        EXPECT_EQ(e.strKeyPath, GetInstrumentPath(QString::fromUtf8(to)));
        // The order counts: the old driver is released before the new one is created and set up
        // from the new path.
        EXPECT_EQ(Testing::doubleJournal(),
                  (QStringList{QStringLiteral("Driver.Released"), QStringLiteral("Driver.Created"),
                               QStringLiteral("Driver.InitFromRegistry ") + GetInstrumentPath(QString::fromUtf8(to))}));
        // After the loop this holds the last name, Lab Photometer, for the rename to itself.
        from = QString::fromUtf8(to);
    }
    // The same name exactly: nothing happens.
    Testing::clearDoubleJournal();
    EXPECT_TRUE(e.Rename(from));
    EXPECT_TRUE(Testing::doubleJournal().isEmpty());
}

TEST(InstrumentNameTest, NamesThatCannotBecomeFileNamesAreRefused)
{
    for (const char* name : {"", ".", "..", "a/b", "/", "tab\there", "bell\a"})
        EXPECT_FALSE(IsUsableInstrumentName(QString::fromUtf8(name))) << name;
    // Three dots pass although one and two are refused, as do inner dots, spaces and accented
    // letters.
    for (const char* name : {"UV-1", "...", "Lab. 2", "Instrument 1", "Fotómetro"})
        EXPECT_TRUE(IsUsableInstrumentName(QString::fromUtf8(name))) << name;
}

} // namespace
