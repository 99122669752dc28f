// The "Method" storage: its layout, standards-only mode, the common values, the entry lists and
// what happens with damaged or unwritable storages.
#include "Spectro/Photometric/Method/tests/MethodTestSupport.h"

#include "Common/TevUtil/RecordingMessageService.h"
#include "Testing/FaultyStorage.h"

namespace MethodTests {
namespace {

// The round-trip tests compare raw streams, not only fields, so that a value written but not read
// back, or read but written differently, shows as a difference in bytes.
class MethodStorage : public MethodTest {
protected:
    // The method written into a new memory storage.
    ComPtr<IStorage> written(CMethodsData& method)
    {
        // The method is taken by non-const reference because writing resets change flags in it. A
        // failure is recorded with the element it stopped at, and the storage is still returned.
        ComPtr<IStorage> storage = Testing::memoryStorage();
        EXPECT_EQ(method.WriteToStorage(storage.get()), S_OK) << qPrintable(method.LastProblem().element);
        return storage;
    }
};

TEST_F(MethodStorage, AMethodReadAndWrittenAgainGivesTheSameStreams)
{
    auto method = filledMethod();
    // This entry is written but not taken over on reading, which makes it the one planned
    // difference between the two writes.
    method->StandardsMeasurement().History.emplace_back(QStringLiteral("d"), QString(), QString());
    const ComPtr<IStorage> first = written(*method);
    // The list is the complete set of top-level elements, so a kind that is added, renamed or
    // dropped shows up here.
    EXPECT_EQ(elementsOf(first.get()),
              QStringList({"Calibration Curve", "Column Names", "Common Parameters", "Equations", "Factors",
                           "Measurement Parameters(Std)", "Measurement Parameters(Unk)", "Method History",
                           "Pass Fail", "Sample Preparations", "Summary", "Wavelengths"}));

    CMethodsData read(1);
    ASSERT_EQ(read.ReadFromStorage(first.get()), S_OK) << qPrintable(read.LastProblem().element);
    EXPECT_EQ(read.History.size(), 2u);
    EXPECT_EQ(read.GetColumnNames().Names().size(), 3);
    EXPECT_EQ(read.Wavelengths().Entries.size(), 3u);
    EXPECT_EQ(read.Locked, 1);
    EXPECT_EQ(read.CommonSetting, 2);
    EXPECT_TRUE(read.StandardsMeasurement().History.empty()); // written, not restored
    const ComPtr<IStorage> second = written(read);

    // The maps go from a stream's path to its bytes, so storages of any depth are compared in one
    // pass.
    QMap<QString, QByteArray> a = streamsOf(first.get()), b = streamsOf(second.get());
    // The kinds' own histories are dropped on reading: the first write's one entry is gone.
    a.remove(QStringLiteral("Measurement Parameters(Std)/Data"));
    // take also removes the stream from b, as was done for a, or the key lists below would differ.
    // Its last four bytes are the history count, which must now be 0.
    EXPECT_EQ(b.take(QStringLiteral("Measurement Parameters(Std)/Data")).right(4), Bytes().i32(0).bytes());
    // The keys are compared first because the loop walks a's streams alone and would not notice an
    // extra one in b.
    EXPECT_EQ(a.keys(), b.keys());
    for (auto it = a.cbegin(); it != a.cend(); ++it)
        EXPECT_EQ(it.value().toHex(), b.value(it.key()).toHex()) << qPrintable(it.key());
    // Pins the bytes themselves. Two writes by the same code would still agree with each other
    // after a change of layout that older storages could not be read with.
    EXPECT_EQ(a.value(QStringLiteral("Common Parameters/&Data Stream Names&")).toHex(),
              Bytes().i32(1).i32(0).i32(2).i32(1).i32(0).bytes().toHex());
}

// The calibration settings and the wavelength list keep the method's common setting from the
// start and through an imported calibration, so that a new method stores the same values that it
// has once read again.
TEST_F(MethodStorage, TheKindsCopiesOfTheCommonSettingFollowTheMethodFromTheStart)
{
    CMethodsData method;
    EXPECT_EQ(method.CommonSetting, 1);
    EXPECT_EQ(method.Calibration().CommonSetting, 1);
    EXPECT_EQ(method.Wavelengths().CommonSetting, 1);
    // The imported settings carry a common setting of 0, different from the method's 1, so the
    // checks can tell whose value stays. The column name is taken over, the common setting is not.
    CCalibrationData other;
    other.CommonSetting = 0;
    other.ColumnName = QStringLiteral("Conc");
    ASSERT_EQ(method.ImportCalibration(other), 1);
    EXPECT_EQ(method.Calibration().ColumnName, QStringLiteral("Conc"));
    EXPECT_EQ(method.Calibration().CommonSetting, 1);

    const ComPtr<IStorage> first = written(method);
    CMethodsData read;
    ASSERT_EQ(read.ReadFromStorage(first.get()), S_OK) << qPrintable(read.LastProblem().element);
    read.SetCommonSetting(read.CommonSetting); // as the method sheet does after a load
    const ComPtr<IStorage> second = written(read);
    // Whole maps can be compared here, with no stream set aside, because this method has no
    // history entry in its measurement parameters.
    EXPECT_EQ(streamsOf(first.get()), streamsOf(second.get()));
}

TEST_F(MethodStorage, StoringClearsTheChangeFlagsOfEveryHeader)
{
    auto method = filledMethod();
    // A reference into the method's own list, so the flags read after the write are those of the
    // very entry that was stored.
    CWLIndividualData& entry = *method->Wavelengths().Entries.front();
    entry.Marked = entry.Modified = 1;
    written(*method);
    // Adding the flags checks all five at once: the two set above and three more must be 0.
    EXPECT_EQ(entry.Changed + entry.Pending + entry.Deleted + entry.Marked + entry.Modified, 0);
    // The reference count is part of the same record but is no change flag, so storing must leave
    // it at 1.
    EXPECT_EQ(entry.ReferenceCount, 1);
    const CMeasurementData& standards = method->StandardsMeasurement();
    EXPECT_EQ(standards.Changed + standards.Pending, 0);
    // The lists write no header of their own: their Modified waits for ClearModified.
    EXPECT_EQ(method->IsModified(), 0);
    // A flag on a list alone is enough for IsModified to answer 1, even though the records were
    // just stored.
    method->Factors().Modified = 1;
    EXPECT_EQ(method->IsModified(), 1);
    method->ClearModified();
    EXPECT_EQ(method->AnyModified, 0);
}

TEST_F(MethodStorage, StandardsOnlyLeavesOutTheSampleKinds)
{
    auto method = filledMethod();
    // A method starts with 1 here, so the stored 0 shows whether a reader took the value: the
    // standards-only reader keeps its 1, the normal one ends with 0.
    method->Wavelengths().SampleAcquireMode = 0;
    method->SetStandardsOnly();
    const ComPtr<IStorage> storage = written(*method);
    const QStringList elements = elementsOf(storage.get());
    for (const char* skipped : {"Factors", "Measurement Parameters(Unk)", "Equations", "Pass Fail"})
        EXPECT_FALSE(elements.contains(QString::fromLatin1(skipped))) << skipped;

    CMethodsData standards(1);
    // The mode is not found out from the storage. The reader has to be told before it reads, or it
    // will look for the elements that were left out.
    standards.SetStandardsOnly();
    EXPECT_EQ(standards.ReadFromStorage(storage.get()), S_OK);
    EXPECT_EQ(standards.Wavelengths().SampleAcquireMode, 1); // the stored 0 is read and dropped

    CMethodsData normal(1);
    // The normal reader stops at Factors, the first sample kind it misses. The wavelengths were
    // read before that, so their 0 is already in place after the failure.
    EXPECT_EQ(normal.ReadFromStorage(storage.get()), STG_E_READFAULT);
    EXPECT_EQ(normal.LastProblem().element, QStringLiteral("Factors"));
    EXPECT_EQ(normal.Wavelengths().SampleAcquireMode, 0);
}

// Both methods are stored locked. With UnlockOnLoad 1 the reader gets Locked 0, with 0 it gets
// Locked 1.
TEST_F(MethodStorage, UnlockOnLoadReadsTheMethodUnlocked)
{
    const struct {
        int unlock, lockedAfter;
    } cases[] = {{1, 0}, {0, 1}};
    for (const auto& c : cases) {
        CMethodsData method(1);
        method.Locked = 1;
        method.SetUnlockOnLoad(c.unlock);
        const ComPtr<IStorage> storage = written(method);
        CMethodsData read(1);
        ASSERT_EQ(read.ReadFromStorage(storage.get()), S_OK);
        EXPECT_EQ(read.Locked, c.lockedAfter) << "UnlockOnLoad " << c.unlock;
        // The request is used up by the read in both cases, so locking the method again and saving
        // it does not unlock it at the next load.
        EXPECT_EQ(read.UnlockOnLoad, 0);
    }
}

TEST_F(MethodStorage, DeletedEntriesAreNeitherWrittenNorCounted)
{
    CWLData list;
    for (const char* name : {"A1", "A2"}) {
        auto e = std::make_unique<CWLIndividualData>();
        e->Name = QString::fromLatin1(name);
        list.Entries.push_back(std::move(e));
    }
    // Deleting only marks the entry by putting //## before its name. It stays in the list, as the
    // check on front() shows, and it is the write that passes over it.
    MarkEntryDeleted(*list.Entries.front());
    EXPECT_EQ(list.Entries.front()->Name, QStringLiteral("//##A1"));
    const ComPtr<IStorage> storage = Testing::memoryStorage();
    ASSERT_EQ(list.WriteToStorage(storage.get()), S_OK);
    EXPECT_EQ(elementsOf(storage.get()), QStringList({"&Data Stream Names&", "A2"}));
    // The names stream must leave the entry out too. A name listed without its own stream would
    // make the next read fail.
    EXPECT_EQ(Testing::streamBytes(storage.get(), kNamesStream),
              Bytes().i32(1).i32(1).i32(1).str("A2").bytes());
}

TEST_F(MethodStorage, AMissingEntryStreamStopsTheListKeepingWhatWasRead)
{
    auto method = filledMethod();
    const ComPtr<IStorage> storage = written(*method);
    ComPtr<IStorage> wavelengths = subStorage(storage.get(), QStringLiteral("Wavelengths"));
    ASSERT_TRUE(wavelengths);
    // The stream goes but its name stays in the names stream, so the reader still looks for it.
    ASSERT_EQ(wavelengths->DestroyElement(olestr(QStringLiteral("WL600.0"))), S_OK);
    // Released before the read, which has to open the same element itself.
    wavelengths.reset();

    CMethodsData read(1);
    EXPECT_EQ(read.ReadFromStorage(storage.get()), STG_E_READFAULT);
    EXPECT_EQ(read.LastProblem().element, QStringLiteral("Wavelengths/WL600.0"));
    // Of the three entries only the one before the gap is kept: the list stops at the missing
    // stream and does not go on to the third.
    ASSERT_EQ(read.Wavelengths().Entries.size(), 1u);
    EXPECT_EQ(read.Wavelengths().Entries.front()->Name, QStringLiteral("WL500.0"));
    // The last argument chooses the wording for reading. The message names both the file and the
    // path of the element inside it.
    EXPECT_TRUE(MethodProblemMessage(read.LastProblem(), QStringLiteral("/data/n.pho"), true)
                    .contains(QStringLiteral("\"/data/n.pho\" cannot be read (Wavelengths/WL600.0)")));
}

// The expected values also show the order of reading: history first, then factors, then the
// standards' parameters, with column names and summary later. A damaged history therefore leaves 0
// factors and repetitions at 1, while a damaged summary leaves 2 factors and repetitions at 3.
TEST_F(MethodStorage, ShortOrImpossibleStreamsFailWhereTheyStop)
{
    const struct {
        const char* element; // the stream damaged
        int keep;            // bytes kept (-1: a count of a million texts replaces the end)
        const char* where;
        size_t factorsKept;
        int repetitions; // of the standards' parameters: 3 once read whole
    } cases[] = {
        {"Factors/FACTOR_2", 20, "Factors/FACTOR_2", 1, 1},
        {"Factors/&Data Stream Names&", 6, "Factors/&Data Stream Names&", 0, 1},
        {"Measurement Parameters(Std)/Data", 50, "Measurement Parameters(Std)/Data", 2, 1},
        {"Column Names/Data", -1, "Column Names/Data", 2, 3},
        {"Method History/&Data Stream Names&", -1, "Method History/&Data Stream Names&", 0, 1},
        {"Summary/Data", 60, "Summary/Data", 2, 3},
    };
    for (const auto& c : cases) {
        auto method = filledMethod();
        // A second factor is needed to damage an entry that follows a good one: with FACTOR_2 cut
        // short, the first factor is kept and the count is 1.
        auto second = std::make_unique<CFAIndividualData>();
        second->Name = QStringLiteral("FACTOR_2");
        method->Factors().Entries.push_back(std::move(second));
        const ComPtr<IStorage> storage = written(*method);
        const QString path = QString::fromLatin1(c.element);
        // Splits a path such as Factors/FACTOR_2 at the slash into the storage to open and the
        // stream to replace in it.
        const QString parent = path.section(u'/', 0, 0), stream = path.section(u'/', 1);
        ComPtr<IStorage> sub = subStorage(storage.get(), parent);
        ASSERT_TRUE(sub) << c.element;
        // The bytes are taken from a proper write, so a cut at 20 or 50 falls inside a real
        // record. The other damage announces 1000000 texts and supplies one.
        QByteArray bytes = Testing::streamBytes(sub.get(), stream);
        if (c.keep >= 0)
            bytes.truncate(c.keep);
        else
            bytes = Bytes().i32(1000000).str("x").bytes();
        putStream(sub.get(), stream, bytes);
        sub.reset();

        CMethodsData read(1);
        EXPECT_EQ(read.ReadFromStorage(storage.get()), STG_E_READFAULT) << c.element;
        EXPECT_EQ(read.LastProblem().element, QString::fromLatin1(c.where));
        // The detail's wording is left open, but it must not be empty, since it says what went
        // wrong at the element.
        EXPECT_FALSE(read.LastProblem().detail.isEmpty()) << c.element;
        EXPECT_EQ(read.Factors().Entries.size(), c.factorsKept) << c.element;
        // A record read in part keeps its values from before.
        EXPECT_EQ(read.StandardsMeasurement().Repetitions, c.repetitions) << c.element;
    }
}

TEST_F(MethodStorage, ColumnNamesCollapseCaseDuplicates)
{
    const ComPtr<IStorage> storage = Testing::memoryStorage();
    // A count of 3 and then the texts. ABC equals abc apart from case, so the first spelling is
    // kept and two names remain.
    putStream(storage.get(), kDataStream, Bytes().i32(3).str("abc").str("ABC").str("x").bytes());
    CParameterChecking names;
    EXPECT_EQ(names.ReadFromStorage(storage.get()), 0);
    EXPECT_EQ(names.Names(), QStringList({"abc", "x"}));
    // Removal ignores case as well: X takes out x.
    names.Remove(QStringLiteral("X"));
    EXPECT_EQ(names.Names(), QStringList({"abc"}));
    // This read answers 0 for success and 1 for failure, not an HRESULT, so the FAILED macro would
    // not recognise the 1.
    EXPECT_EQ(names.ReadFromStorage(nullptr), 1);
}

// Refused are a name that differs from another by case alone, one with a slash, the names stream's
// own name in any case, and one over the 31 characters a compound storage allows (the last has
// 33).
TEST_F(MethodStorage, NamesTheStorageCannotKeepApartAreRefused)
{
    const struct {
        const char* first;
        const char* second;
        const char* refused;
    } cases[] = {
        {"F1", "f1", "f1"},
        {"F1", "a/b", "a/b"},
        {"F1", "&DATA STREAM NAMES&", "&DATA STREAM NAMES&"},
        {"F1", "ThisNameIsMuchLongerThanThirtyOne", "ThisNameIsMuchLongerThanThirtyOne"},
    };
    for (const auto& c : cases) {
        CFactorsData factors;
        for (const char* name : {c.first, c.second}) {
            auto e = std::make_unique<CFAIndividualData>();
            e->Name = QString::fromLatin1(name);
            factors.Entries.push_back(std::move(e));
        }
        const ComPtr<IStorage> storage = Testing::memoryStorage();
        EXPECT_EQ(factors.WriteToStorage(storage.get()), STG_E_INVALIDNAME) << c.second;
        EXPECT_EQ(factors.LastProblem().element, QString::fromLatin1(c.refused));
        // F1 is acceptable by itself, yet nothing was created: the names are checked before the
        // first stream is written, so a refusal leaves the storage untouched.
        EXPECT_TRUE(elementsOf(storage.get()).isEmpty()) << c.second;
    }
}

TEST_F(MethodStorage, EveryFailedCreationFailsTheWriteWithoutAMessage)
{
    TevUtil::ScopedRecordingMessages messages;
    auto fault = std::make_shared<Testing::FaultyStorage::Fault>();
    {
        // A first run without a failure counts the creations, and the loop then lets each one of
        // them fail in turn.
        auto method = filledMethod();
        const ComPtr<IStorage> memory = Testing::memoryStorage();
        ASSERT_EQ(method->WriteToStorage(Testing::FaultyStorage::wrap(memory.get(), fault).get()), S_OK);
    }
    // Copied out because the loop sets the counter back to 0 in each round.
    const int creations = fault->created;
    EXPECT_EQ(creations, 30); // 12 storages, 18 streams
    for (int n = 1; n <= creations; ++n) {
        auto method = filledMethod();
        // Creations are numbered from 1. Both fields are set before the write, since the fault
        // object is shared by all rounds.
        fault->failAt = n;
        fault->created = 0;
        const ComPtr<IStorage> memory = Testing::memoryStorage();
        const HRESULT hr = method->WriteToStorage(Testing::FaultyStorage::wrap(memory.get(), fault).get());
        EXPECT_TRUE(FAILED(hr)) << "creation " << n;
        // The failing attempt is counted too, so with failAt 5 the counter must stop at 5. A
        // higher number would mean that writing went on after the error.
        EXPECT_EQ(fault->created, n) << "nothing is created after the failure, creation " << n;
        EXPECT_FALSE(method->LastProblem().element.isEmpty()) << "creation " << n;
        EXPECT_EQ(method->LastProblem().detail, StorageErrorText(STG_E_MEDIUMFULL)) << "creation " << n;
    }
    // Writing only records the problem in LastProblem. Showing it is left to ReportMethodProblem,
    // so that a failed write does not put up a message of its own.
    EXPECT_TRUE(messages.messages().isEmpty());
    CMethodsData method(1);
    EXPECT_EQ(method.WriteToStorage(nullptr), STG_E_INVALIDPOINTER);
    EXPECT_EQ(method.ReadFromStorage(nullptr), STG_E_INVALIDPOINTER);
}

TEST_F(MethodStorage, AProblemIsReportedOnceNamingTheFile)
{
    TevUtil::ScopedRecordingMessages messages;
    MethodStorageProblem problem;
    // The problem is filled in by hand, so the report is tested without a storage.
    problem.set(STG_E_WRITEFAULT, QStringLiteral("Factors/F1"));
    ReportMethodProblem(problem, QStringLiteral("/data/n.pho"), false);
    ASSERT_EQ(messages.messages().size(), 1);
    EXPECT_TRUE(messages.messages().front().text.contains(QStringLiteral("/data/n.pho")));
    EXPECT_TRUE(messages.messages().front().text.contains(QStringLiteral("Factors/F1")));
}

} // namespace
} // namespace MethodTests

namespace MethodTests {
namespace {

// A new method's calibration and wavelength records carry its common setting, so that a method
// saved, read and saved again writes the same records.
TEST_F(MethodStorage, ANewMethodSavedReadAndSavedAgainWritesTheSameRecords)
{
    // Unlike the earlier test of the common setting, this one sets nothing between reading and
    // writing again, so the read alone must restore the copies.
    CMethodsData fresh(1);
    EXPECT_EQ(fresh.Calibration().CommonSetting, fresh.CommonSetting);
    EXPECT_EQ(fresh.Wavelengths().CommonSetting, fresh.CommonSetting);
    const ComPtr<IStorage> first = written(fresh);
    CMethodsData read(1);
    ASSERT_EQ(read.ReadFromStorage(first.get()), S_OK) << qPrintable(read.LastProblem().element);
    const ComPtr<IStorage> second = written(read);
    const QMap<QString, QByteArray> a = streamsOf(first.get()), b = streamsOf(second.get());
    EXPECT_EQ(a.keys(), b.keys());
    for (auto it = a.cbegin(); it != a.cend(); ++it)
        EXPECT_EQ(it.value().toHex(), b.value(it.key()).toHex()) << qPrintable(it.key());
}

// These tests stay in memory and look at how a change to the method reaches the kinds it owns.
class MethodState : public MethodTest {};

TEST_F(MethodState, SettingsReachTheKindsThatMirrorThem)
{
    CMethodsData m(0);
    EXPECT_FALSE(m.HasWavelengths());
    m.SetCommonSetting(5);
    EXPECT_EQ(m.Calibration().CommonSetting, 5);
    EXPECT_EQ(m.Wavelengths().CommonSetting, 5);
    // Calibration and wavelengths mirror the common setting; the factors keep their own 0.
    EXPECT_EQ(m.Factors().CommonSetting, 0);

    m.SetStandardsOnly();
    // The mode reaches each kind, including those that are written in either mode.
    for (int i = 0; i < KindCount; ++i)
        EXPECT_TRUE(m.GetKind(i)->StandardsOnly) << i;
    m.ClearStandardsOnly();
    EXPECT_FALSE(m.Summary().StandardsOnly);

    CCalibrationData imported;
    imported.ColumnName = QStringLiteral("Nitrate");
    imported.FormulaKind = 2;
    imported.K3 = 9.0;
    EXPECT_EQ(m.ImportCalibration(imported), 1);
    EXPECT_EQ(m.GetCalibrationFormula(), 2);
    EXPECT_EQ(m.Calibration().K3, 9.0);
    // Importing also enters the column name in the method's list of names. The lookup ignores
    // case, so NITRATE finds Nitrate.
    EXPECT_TRUE(m.GetColumnNames().Contains(QStringLiteral("NITRATE")));
    m.SetCalibrationType(CCalibrationData::RawData);
    EXPECT_EQ(m.GetCalibrationType(), 3);
    // Choosing raw data replaces the imported column name Nitrate with the fixed one.
    EXPECT_EQ(m.Calibration().ColumnName, QStringLiteral("Raw Data"));

    // A copied wavelength list owns copies of the entries.
    auto entry = std::make_unique<CWLIndividualData>();
    entry->Name = QStringLiteral("WL500.0");
    m.Wavelengths().Entries.push_back(std::move(entry));
    // Set away from its starting value of 1, so that a copy which left the field out would be
    // noticed.
    m.Wavelengths().SampleAcquireMode = 0;
    EXPECT_TRUE(m.HasWavelengths());
    CWLData copy(m.Wavelengths());
    // Renaming the copy's entry must not reach the original, which it would if both lists pointed
    // to the same entry.
    copy.Entries.front()->Name = QStringLiteral("other");
    EXPECT_EQ(m.Wavelengths().Entries.front()->Name, QStringLiteral("WL500.0"));
    EXPECT_EQ(copy.SampleAcquireMode, 0);
}

} // namespace
} // namespace MethodTests
