// The kinetics and enzyme files as written and read: the layout checked with an independent
// reader, renumbering after removals, the enzyme file type, and damaged files refused whole.
#include "Spectro/Kinetics/Files/Data/tests/LayoutFixture.h"

#include "Common/TevUtil/RecordingMessageService.h"
#include "Testing/AllocationWatch/AllocationWatch.h"
#include "Testing/TestEnvironment.h"

#include <QTemporaryDir>

using namespace KineticsTest;

// Builds kinetics data in memory, saves it as compound files in a temporary directory, and checks
// the result in two ways: against expected stream bytes put together separately from the writer,
// and by loading it back through the file classes. In the main round trip, fill and expectedKin
// work from the same course specs, one feeding the manager and the other the expected listing, so
// the two must stay in step. The other disk tests build small files of their own to look at
// removal, enzyme types and empty content. The last test stays in memory and covers storage naming
// and lookup.
class KineticsFile : public Testing::TempEnvTest {
protected:
    QString path(const char* name) const { return m_dir.filePath(QString::fromLatin1(name)); }
    // Removes the directory and its files when the fixture is destroyed. Each test gets a new
    // fixture, so file names can repeat between tests without clashing.
    QTemporaryDir m_dir;
};

namespace {

// The three specs differ in number of readings (3, 2 and 1), in their fourth value (0, 1 and 2)
// and in which byte strings are filled, so a mix-up between courses or between empty and filled
// parts shows in the comparison.
const CourseSpec kCourseA{
    QStringLiteral("Course A"), {0, 2, 4},           {0.1, 0.2, 0.3},       0, QByteArray("peaks"),
    QByteArray("points"),       QByteArray("areas"), QByteArray("method A")};
const CourseSpec kCourseB{QStringLiteral("Course B"), {0, 60}, {1.5, 1.25}, 1, {}, {}, {},
                          QByteArray("method B")};
const CourseSpec kCourseC{QStringLiteral("Course C"), {0.5}, {0.75}, 2, {}, {}, QByteArray("areas C"),
                          QByteArray("method C")};

// The run's events: one of 25 hours, one confirmed without a description.
CEventArray runEvents()
{
    // Dates count in days, so 25.0 / 24.0 is 25 hours, which carries the first event past a full
    // day, and 1.0 / 1440.0 is one minute.
    CEventArray events;
    events.AddEvent(TevUtil::CIntlDateTime(45000.25), TevUtil::CIntlDateTime(45000.25 + 25.0 / 24.0),
                    QStringLiteral("Substrate added"));
    events.AddEvent(TevUtil::CIntlDateTime(45001.5), TevUtil::CIntlDateTime(45001.5 + 1.0 / 1440.0),
                    QString());
    return events;
}

// Spells out by hand the bytes expected for runEvents: the count, then start, end and description
// for each event. The values are repeated here rather than taken from the event array, so a change
// to runEvents must be made here too.
QByteArray runEventBytes()
{
    return Bytes()
        .i32(2)
        .date(45000.25)
        .date(45000.25 + 25.0 / 24.0)
        .str(QStringLiteral("Substrate added"))
        .date(45001.5)
        .date(45001.5 + 1.0 / 1440.0)
        .str(QString());
}

// Two storages, three time courses, the first storage with the run's events.
void fill(RecordingManager& m, const QString& file)
{
    // The ASSERT macros return from the function they stand in, so this helper has to return void.
    ASSERT_TRUE(m.CreateFile(file, 1, 0, TRUE));
    ASSERT_TRUE(m.CreateStorage(file, QStringLiteral("Run 1")));
    ASSERT_TRUE(m.CreateStorage(file, QStringLiteral("Run 2")));
    for (const auto& [storage, spec] :
         {std::pair{"Run 1", &kCourseA}, {"Run 1", &kCourseB}, {"Run 2", &kCourseC}}) {
        std::unique_ptr<CKineDataBase> set = makeCourse(*spec);
        ASSERT_TRUE(m.AddDataSet(file, QString::fromLatin1(storage), spec->name, set));
    }
    CMMStorageBase* run1 = nullptr;
    ASSERT_TRUE(m.FindStorage(file, QStringLiteral("Run 1"), &run1));
    // Only "Run 1" receives events. "Run 2" is left as created, so the expected listing can cover
    // a storage without events.
    dynamic_cast<CTmcStorageBase*>(run1)->SetEventArray(runEvents());
}

Listing expectedKin(qint32 saveCount)
{
    // The save count is the one part that varies between calls, so the same content can be
    // expected after a first save (1) and after a later copy (4).
    Listing m;
    expectRoot(m, saveCount, 2);
    const QByteArray events = runEventBytes();
    // A storage without events still has its event stream, holding a count of zero.
    const QByteArray none = Bytes().i32(0);
    expectStorage(m, 1, QStringLiteral("Run 1"), &events, 2);
    expectCourse(m, QStringLiteral("DataStg1/DataSetGroup/DataSet1"), kCourseA);
    expectCourse(m, QStringLiteral("DataStg1/DataSetGroup/DataSet2"), kCourseB);
    expectStorage(m, 2, QStringLiteral("Run 2"), &none, 1);
    // Data set numbers start again at 1 in each storage, so "Course C" is DataSet1 of DataStg2,
    // not DataSet3.
    expectCourse(m, QStringLiteral("DataStg2/DataSetGroup/DataSet1"), kCourseC);
    return m;
}

void expectSameListing(const Listing& actual, const Listing& expected)
{
    // The key comparison catches missing and extra streams. The byte comparison below can't do so
    // alone: value() gives an empty array for an absent key, which would match a stream expected
    // to be empty.
    EXPECT_EQ(actual.keys(), expected.keys());
    for (auto it = expected.begin(); it != expected.end(); ++it)
        EXPECT_EQ(actual.value(it.key()).toHex(' '), it.value().toHex(' ')) << qPrintable(it.key());
}

} // namespace

TEST_F(KineticsFile, WrittenStreamByStreamAsTheTablesSayAndWrittenAgainUnchanged)
{
    const QString first = path("first.kin");
    RecordingManager writer;
    fill(writer, first);
    saveFile(writer, first);
    expectSameListing(listFile(first), expectedKin(1));
    // Must come before the further saves, as each one adds another "prepare" note. The exact match
    // also shows that creating and filling the file notified nothing.
    EXPECT_EQ(writer.notes, QStringList{QStringLiteral("prepare ") + first});
    // The save leaves the modified state to the document, which clears it after the commit.
    EXPECT_TRUE(writer.IsFileModified(first));

    for (qint32 count : {2, 3}) {
        saveFile(writer, first);
        EXPECT_EQ(listFile(first).value(QStringLiteral("NumberofSaved")), QByteArray(Bytes().i32(count)));
    }

    // Read and written again: the same streams, the save count one more than the file held.
    RecordingManager reader;
    openFile(reader, first);
    const QString second = path("second.kin");
    // The manager finds its file object by name, so the loaded file has to take the new name
    // before saveFile makes that name current.
    ASSERT_TRUE(reader.RenameFile(first, second));
    saveFile(reader, second);
    // The first file was last saved with count 3, so the copy carries 4.
    expectSameListing(listFile(second), expectedKin(4));
    EXPECT_FALSE(reader.IsFileModified(second)); // loaded files are unmodified
}

TEST_F(KineticsFile, ASaveAfterRemovingAStorageLeavesNoGap)
{
    const QString file = path("three.kin");
    RecordingManager m;
    ASSERT_TRUE(m.CreateFile(file, 1, 0, TRUE));
    for (const char* name : {"One", "Two", "Three"}) {
        ASSERT_TRUE(m.CreateStorage(file, QString::fromLatin1(name)));
        std::unique_ptr<CKineDataBase> set =
            course(QString::fromLatin1(name) + QStringLiteral(" set"), 4, 1.0);
        ASSERT_TRUE(m.AddDataSet(file, QString::fromLatin1(name), set->GetDataSetName(), set));
    }
    // The name is given in lower case although the storage was created as "Two", so removal must
    // ignore case.
    ASSERT_TRUE(m.RemoveStorage(file, QStringLiteral("two")));
    saveFile(m, file);
    const Listing listing = listFile(file);
    EXPECT_EQ(listing.value(QStringLiteral("DataStgHdrInfo")), QByteArray(Bytes().i32(2)));
    EXPECT_EQ(listing.value(QStringLiteral("DataStg1/DataStgName")),
              QByteArray(Bytes().str(QStringLiteral("One"))));
    // "Three" was added third and moves down to number 2 once "Two" is gone, matching the header
    // count of 2.
    EXPECT_EQ(listing.value(QStringLiteral("DataStg2/DataStgName")),
              QByteArray(Bytes().str(QStringLiteral("Three"))));
    EXPECT_FALSE(listing.contains(QStringLiteral("DataStg3")));
}

TEST_F(KineticsFile, EnzymeFilesHoldTheirTypeAndRoundTripThroughTheEnzymeClasses)
{
    InitEnzymeData();
    struct Case {
        qint32 type;
        const CRuntimeClass* dataSet;
    };
    const Case cases[] = {{EnzymeFileMichaelisMenten, RUNTIME_CLASS(CMMDataSet)},
                          {EnzymeFileInhibitor, RUNTIME_CLASS(CInhiDataSet)},
                          {EnzymeFileHill, RUNTIME_CLASS(CHillDataSet)}};
    for (const Case& c : cases) {
        // The cases share one path. saveFile opens it with STGM_CREATE, so each case replaces the
        // file of the one before.
        const QString file = path("type.ENZ");
        RecordingManager m(RUNTIME_CLASS(CEnzFileBase), RUNTIME_CLASS(CEnzStorageBase), c.dataSet);
        ASSERT_TRUE(m.CreateFile(file, 1, 0, TRUE));
        ASSERT_TRUE(m.CreateStorage(file, QStringLiteral("Plate")));
        std::unique_ptr<CObject> made(c.dataSet->CreateObject());
        std::unique_ptr<CKineDataBase> set(dynamic_cast<CKineDataBase*>(made.release()));
        auto* records = dynamic_cast<CMMBaseDataSet*>(set.get());
        ASSERT_TRUE(records);
        // Every value depends on i, so a reading can be traced to its row: "R4" gets 2.0, 1.0 and
        // 5.0.
        for (int i = 1; i <= 4; ++i)
            records->AddActivityData(QStringLiteral("R%1").arg(i), i * 0.5, 0.25 * i, 1.0 + i, 1);
        ASSERT_TRUE(m.AddDataSet(file, QStringLiteral("Plate"), QStringLiteral("Velocities"), set));
        saveFile(m, file, c.type);

        const Listing listing = listFile(file);
        EXPECT_EQ(listing.value(QStringLiteral("FileTypeStream")), QByteArray(Bytes().i32(c.type))) << c.type;
        // Unlike time-course storages, which write an event stream even when it is empty, enzyme
        // storages have none.
        EXPECT_FALSE(listing.contains(QStringLiteral("DataStg1/EventTableStream")));
        qint32 type = 0;
        // Reads the type straight from the path, without a manager or loaded data sets.
        CEnzFileBase::ReadFileType(file, type);
        EXPECT_EQ(type, c.type);

        RecordingManager reader(RUNTIME_CLASS(CEnzFileBase), RUNTIME_CLASS(CEnzStorageBase), c.dataSet);
        openFile(reader, file);
        CKineDataBase* read = nullptr;
        // Both names are given in a different case from the one they were saved in.
        ASSERT_TRUE(reader.FindDataSet(file, QStringLiteral("plate"), QStringLiteral("VELOCITIES"), &read));
        ASSERT_TRUE(read->IsKindOf(c.dataSet));
        const auto* readRecords = dynamic_cast<CMMBaseDataSet*>(read);
        ASSERT_EQ(readRecords->GetNoofActivityData(), 4);
        QString name;
        double s = 0, i = 0, v = 0;
        int weight = 0;
        // Index 3 is the fourth record, "R4", whose last reading was 1.0 + 4 = 5.0, a value a
        // double holds exactly.
        ASSERT_TRUE(readRecords->GetActivityData(3, name, &s, &i, &v, &weight));
        EXPECT_EQ(name, QStringLiteral("R4"));
        EXPECT_EQ(v, 5.0);
    }
    qint32 type = 0;
    EXPECT_THROW(CEnzFileBase::ReadFileType(path("missing.ENZ"), type), CFileException);
}

TEST_F(KineticsFile, EmptyFilesAndStoragesReadBackEmpty)
{
    const QString file = path("empty.kin");
    RecordingManager m;
    ASSERT_TRUE(m.CreateFile(file, 1, 0, TRUE));
    saveFile(m, file);
    CTmcFileBase none;
    // The classes are set before loading, since the file object needs to know which storage and
    // data set types to create.
    ASSERT_TRUE(none.SetClasses(RUNTIME_CLASS(CTmcStorageBase), RUNTIME_CLASS(CTmcElementData), FALSE));
    ASSERT_TRUE(none.LoadFromFile(file));
    EXPECT_EQ(none.GetStorageCount(), 0);
    // The file was saved once and holds 1. A loaded object reports one more, the number its next
    // save will write.
    EXPECT_EQ(none.GetSaveCount(), 2);

    ASSERT_TRUE(m.CreateStorage(file, QStringLiteral("Nothing yet")));
    saveFile(m, file);
    CTmcFileBase one;
    ASSERT_TRUE(one.SetClasses(RUNTIME_CLASS(CTmcStorageBase), RUNTIME_CLASS(CTmcElementData), FALSE));
    ASSERT_TRUE(one.LoadFromFile(file));
    ASSERT_EQ(one.GetStorageCount(), 1);
    EXPECT_EQ(one.GetStorage(0)->GetName(), QStringLiteral("Nothing yet"));
    EXPECT_EQ(one.GetStorage(0)->GetDataSetCount(), 0);
    // An event array exists after loading even with no events in it, so a null pointer here would
    // differ from an empty table.
    ASSERT_TRUE(dynamic_cast<CTmcStorageBase*>(one.GetStorage(0))->GetEventArray());
    EXPECT_EQ(dynamic_cast<CTmcStorageBase*>(one.GetStorage(0))->GetEventArray()->GetCount(), 0);
}

TEST(KineticsFileObject, DuplicateStorageNamesGetNumberedAndNamesAreFoundRegardlessOfCase)
{
    struct Case {
        QStringList names;
        QStringList after;
    };
    // The first holder of a name keeps it and later ones get the lowest free number, compared
    // without case but keeping their own spelling. In the second case "RUN" clashes with "Run",
    // and "run_1" already takes 1, so it becomes "RUN_2".
    const Case cases[] = {
        {{"Run", "run"}, {"Run", "run_1"}},
        {{"Run", "run_1", "RUN"}, {"Run", "run_1", "RUN_2"}},
        {{"A", "B"}, {"A", "B"}},
    };
    for (const Case& c : cases) {
        CTmcFileBase file;
        for (const QString& name : c.names) {
            auto storage = std::make_unique<CTmcStorageBase>();
            storage->SetName(name);
            file.AddStorage(std::move(storage));
        }
        file.RenameDuplicateStorages();
        QStringList names;
        file.GetStorageNames(names);
        EXPECT_EQ(names, c.after);
    }
    CTmcFileBase file;
    auto storage = std::make_unique<CTmcStorageBase>();
    storage->SetName(QStringLiteral("Run"));
    storage->AddDataSet(course(QStringLiteral("Set A"), 2, 1.0));
    file.AddStorage(std::move(storage));
    int index = -1;
    EXPECT_TRUE(file.FindStorage(QStringLiteral("rUN"), &index));
    EXPECT_EQ(index, 0);
    EXPECT_TRUE(file.FindDataSet(QStringLiteral("RUN"), QStringLiteral("set a")));
    QString unique = QStringLiteral("run");
    // The name is changed in place. "run" clashes with the stored "Run" despite the case, so it
    // comes back as "run_1".
    file.MakeUniqueStorageName(unique);
    EXPECT_EQ(unique, QStringLiteral("run_1"));
}
