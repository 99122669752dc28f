// The data-set managers and the file manager base: loading rules, merging into the single target,
// removal and rename with their notifications, the active data set, the recent list, the graphs
// and the enumerator.
#include "Spectro/Kinetics/Files/Data/tests/LayoutFixture.h"

#include "Common/TevUtil/RecordingMessageService.h"
#include "Testing/FaultyStorage.h"
#include "Testing/TestEnvironment.h"

#include <QTemporaryDir>

using namespace KineticsTest;

namespace {

// The time 14:05:09 is where the suffix of "run_140509.kin" comes from; changing it changes the
// names the tests expect. The date does not enter the name.
const QDateTime kAt(QDate(2026, 12, 15), QTime(14, 5, 9));

} // namespace

class FileManager : public Testing::TempEnvTest {
protected:
    void SetUp() override
    {
        Testing::TempEnvTest::SetUp();
        m_run = m_dir.filePath(QStringLiteral("run.kin"));
    }
    // The file run.kin: storages "run" (sets A, B) and "Other" (set C), saved three times.
    void writeRun()
    {
        RecordingManager m;
        ASSERT_TRUE(m.CreateFile(m_run, 1, 0, TRUE));
        for (const auto& [storage, set] : {std::pair{"run", "A"}, {"run", "B"}, {"Other", "C"}}) {
            // The result is not asserted, because the second round asks for "run" again to add B
            // and the storage is already there.
            m.CreateStorage(m_run, QString::fromLatin1(storage));
            std::unique_ptr<CKineDataBase> made = course(QString::fromLatin1(set), 5, 1.0);
            ASSERT_TRUE(m.AddDataSet(m_run, QString::fromLatin1(storage), made->GetDataSetName(), made));
        }
        // Three saves give a save count of 4 once the file is loaded, which sets it apart from the
        // count of 1 that a converted file starts with.
        for (int i = 0; i < 3; ++i)
            saveFile(m, m_run);
    }
    QString at(const char* name) const { return m_dir.filePath(QString::fromLatin1(name)); }

    QTemporaryDir m_dir;
    QString m_run;
    // While this object lives, messages are recorded and answered from the queued checks and
    // answers, so no test waits for a user.
    TevUtil::ScopedRecordingMessages m_messages;
};

TEST_F(FileManager, LoadingRulesByFormatVersion)
{
    struct Case {
        const char* what;
        DWORD version;
        int notifyConverting;
        bool ticked;
        const char* file; // the name the file is held under
        bool modified;
        int saveCount;
        QList<UINT> messages;
        QList<int> written;
    };
    // Version 287 counts as older: the file is held under a name stamped with the time, is
    // modified and starts at save count 1. Version 300 loads just as 288 does, without a message.
    // Ticking the notice writes 0 to the owner, the very value that suppresses the notice in the
    // third case; leaving it unticked writes 1.
    const Case cases[] = {
        {"older, notice ticked", 287, 1, true, "run_140509.kin", true, 1, {23784}, {0}},
        {"older, notice not ticked", 287, 1, false, "run_140509.kin", true, 1, {23784}, {1}},
        {"older, notice switched off", 287, 0, false, "run_140509.kin", true, 1, {}, {}},
        {"current", 288, 1, false, "run.kin", false, 4, {}, {}},
        {"newer", 300, 1, false, "run.kin", false, 4, {}, {}},
    };
    writeRun();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // All cases read the one file written above, so each sets the version itself instead of
        // inheriting that of the case before.
        setFormatVersion(m_run, c.version);
        m_messages.clear();
        m_messages.queueCheck(c.ticked);
        RecordingManager m;
        // The clock has to be replaced before the file is opened, because the stamped name is made
        // during the load.
        m.SetClock([] { return kAt; });
        m.owner.notifyConverting = c.notifyConverting;
        openFile(m, m_run);
        const QString held = at(c.file);
        QStringList files;
        m.GetFileNames(files);
        EXPECT_EQ(files, QStringList{held});
        // The held name is used here and below, since an older file is no longer known under the
        // path it was opened from.
        EXPECT_EQ(bool(m.IsFileModified(held)), c.modified);
        CMMFileBase* file = nullptr;
        ASSERT_TRUE(m.FindFile(held, &file));
        EXPECT_EQ(file->GetSaveCount(), c.saveCount);
        EXPECT_EQ(m_messages.ids(), c.messages);
        EXPECT_EQ(m.owner.written, c.written);
        if (!c.messages.isEmpty()) {
            EXPECT_TRUE(m_messages.messages()[0].text.contains(held));
        }
        // Every data set announced, clean.
        EXPECT_EQ(m.notes, (QStringList{"loaded " + held + "?run|A", "loaded " + held + "?run|B",
                                        "loaded " + held + "?Other|C"}));
        CKineDataBase* set = nullptr;
        // Loaded as "run" and "A" but looked up as "RUN" and "a": storage and data set names are
        // matched without regard to case.
        ASSERT_TRUE(m.FindDataSet(held + QStringLiteral("?RUN|a"), &set));
        EXPECT_FALSE(set->GetDirtyFlag());
    }
}

TEST_F(FileManager, AnOlderFileAlreadyHeldIsReplacedOnlyWhenTheUserSaysSo)
{
    writeRun();
    setFormatVersion(m_run, 287);
    const QString held = at("run_140509.kin");
    for (int answer : {IDNO, IDYES}) {
        RecordingManager m;
        // The clock stands still, so the second load arrives at the same stamped name as the first
        // and the two collide.
        m.SetClock([] { return kAt; });
        // With the conversion notice off, the question about replacing is the only message left to
        // record.
        m.owner.notifyConverting = 0;
        openFile(m, m_run);
        // Taking A out makes the held copy differ from the file on disk: one data set in "run"
        // afterwards means the copy was kept, two mean it was replaced.
        ASSERT_TRUE(m.RemoveDataSet(held, QStringLiteral("run"), QStringLiteral("A")));
        m.notes.clear();
        m_messages.clear();
        m_messages.queueAnswer(answer);
        openFile(m, m_run);
        EXPECT_EQ(m_messages.ids(), QList<UINT>{23726});
        EXPECT_EQ(m.GetFileCount(), 1);
        EXPECT_EQ(m.GetDataSetCount(held, QStringLiteral("run")), answer == IDYES ? 2 : 1);
        // B is what the held copy still has in "run", so its removal is announced when the copy
        // gives way, and not when the user answers no.
        EXPECT_EQ(m.notes.contains("removed " + held + "?run|B"), answer == IDYES);
    }
}

TEST_F(FileManager, SingleFileModeMergesIntoTheTarget)
{
    struct Case {
        QStringList targetStorages;
        QStringList after;
    };
    // "run" collides with "Run" because case is ignored, so it takes the first free number: run_1,
    // or run_2 when run_1 is taken as well. "Other" meets no namesake and keeps its name.
    const Case cases[] = {
        {{"Run"}, {"Run", "run_1", "Other"}},
        {{"Run", "run_1"}, {"Run", "run_1", "run_2", "Other"}},
    };
    writeRun();
    for (const Case& c : cases) {
        const QString target = at("all.kin");
        RecordingManager m;
        ASSERT_TRUE(m.CreateFile(target, 0, 1, TRUE));
        for (const QString& storage : c.targetStorages) {
            ASSERT_TRUE(m.CreateStorage(target, storage));
            std::unique_ptr<CKineDataBase> set = course(QStringLiteral("Kept"), 3, 1.0);
            ASSERT_TRUE(m.AddDataSet(target, storage, QStringLiteral("Kept"), set));
        }
        // The target is marked saved first, so the flag found set after the load can come only
        // from the merge.
        ASSERT_TRUE(m.MarkFileSaved(target));
        m.SetSingleFileMode(1);
        openFile(m, m_run);
        QStringList files, storages;
        m.GetFileNames(files);
        EXPECT_EQ(files, QStringList{target}); // the opened file's own name is not held
        m.GetStorageNames(target, storages);
        EXPECT_EQ(storages, c.after);
        EXPECT_TRUE(m.IsFileFlagSet(target));
        // The expected list ends with the renamed storage and "Other", so the last but one is
        // run_1 in the first case and run_2 in the second. The load notes must already carry this
        // new name.
        const QString merged = c.after[c.after.size() - 2];
        EXPECT_EQ(m.notes,
                  (QStringList{"loaded " + target + "?" + merged + "|A",
                               "loaded " + target + "?" + merged + "|B", "loaded " + target + "?Other|C"}));
        // With a target present the merge goes ahead without a question; the next test covers the
        // question asked when there is none.
        EXPECT_TRUE(m_messages.ids().isEmpty());
    }
}

TEST_F(FileManager, SingleFileModeWithoutATargetAsksWhetherTheFileBecomesIt)
{
    writeRun();
    for (int answer : {IDYES, IDNO}) {
        m_messages.clear();
        m_messages.queueAnswer(answer);
        RecordingManager m;
        m.SetSingleFileMode(1);
        openFile(m, m_run);
        EXPECT_EQ(m_messages.ids(), QList<UINT>{23728});
        // Both answers load the file with its two storages under its own name. The answer decides
        // only whether it becomes the target, and an empty name means that there is none.
        EXPECT_EQ(m.GetFlaggedFileName(), answer == IDYES ? m_run : QString());
        EXPECT_EQ(m.GetStorageCount(m_run), 2);
        EXPECT_TRUE(m.IsFileFlagSet(m_run));
        // While the document saves, single-file mode is off.
        {
            // The guard sets the mode to 0 for its own scope, and its destructor brings back the 1
            // that is checked after the block.
            CPreventSaveToSingle guard(&m);
            EXPECT_EQ(m.GetSingleFileMode(), 0);
        }
        EXPECT_EQ(m.GetSingleFileMode(), 1);
    }
}

TEST_F(FileManager, AFailedWriteLeavesTheFileModified)
{
    RecordingManager m;
    const QString file = at("new.kin");
    ASSERT_TRUE(m.CreateFile(file, 1, 0, TRUE));
    ASSERT_TRUE(m.CreateStorage(file, QStringLiteral("S")));
    std::unique_ptr<CKineDataBase> set = course(QStringLiteral("D"), 3, 1.0);
    ASSERT_TRUE(m.AddDataSet(file, QStringLiteral("S"), QStringLiteral("D"), set));
    ASSERT_TRUE(m.MarkFileSaved(file));
    // After MarkFileSaved the file's own flag is the one thing set again, so the final check shows
    // whether the failed save left that flag alone.
    ASSERT_TRUE(m.SetFileFlag(file, 1));
    auto fault = std::make_shared<Testing::FaultyStorage::Fault>();
    // The fault sits on the reading array of the data set, below the file and storage levels, so
    // the error has to travel up through both to reach the caller.
    fault->name = QStringLiteral("DataArrayStm");
    ComPtr<IStorage> root = Testing::FaultyStorage::wrap(Testing::memoryStorage().get(), fault);
    // SaveToStorage is given only the root, so the file to write is chosen beforehand by the
    // current name.
    m.SetCurrentFileName(file);
    EXPECT_THROW(m.SaveToStorage(root.get()), CFileException);
    EXPECT_TRUE(m.IsFileModified(file));
}

TEST(DataSetManager, NamesActiveDataSetAndCounts)
{
    RecordingManager m;
    ASSERT_TRUE(m.CreateFile(QStringLiteral("/d/a.kin"), 1, 0, TRUE));
    EXPECT_FALSE(m.CreateFile(QStringLiteral("/D/A.KIN"), 1, 0, TRUE)); // the same file
    // -1 means that the file or storage was not found, and 0 that it was found but is empty.
    // Callers have to tell the two apart.
    EXPECT_EQ(m.GetStorageCount(QStringLiteral("/d/b.kin")), -1);
    EXPECT_EQ(m.GetStorageCount(QStringLiteral("/D/a.kin")), 0);
    EXPECT_EQ(m.GetDataSetCount(QStringLiteral("/d/a.kin"), QStringLiteral("S")), -1);
    QStringList names;
    // FALSE although a file exists: what counts is whether there is a data set to name.
    EXPECT_FALSE(m.GetAllDataSetNames(names));
    for (const char* storage : {"S1", "S2"}) {
        ASSERT_TRUE(m.CreateStorage(QStringLiteral("/d/a.kin"), QString::fromLatin1(storage)));
        for (const char* set : {"D1", "D2", "D3"}) {
            std::unique_ptr<CKineDataBase> made = course(QString::fromLatin1(set), 3, 1.0);
            // This overload takes the packed form, file?storage|set. The set passes to the manager
            // only on success, which empties the pointer; the stray set below, meant for a storage
            // that does not exist, stays with the caller.
            ASSERT_TRUE(m.AddDataSet(
                QStringLiteral("/d/a.kin?%1|%2").arg(QLatin1String(storage), QLatin1String(set)), made));
            EXPECT_FALSE(made);
        }
    }
    std::unique_ptr<CKineDataBase> stray = course(QStringLiteral("X"), 3, 1.0);
    EXPECT_FALSE(m.AddDataSet(QStringLiteral("/d/a.kin?none|X"), stray));
    EXPECT_TRUE(stray); // still the caller's
    EXPECT_EQ(m.GetDataSetCount(QStringLiteral("/d/a.kin"), QStringLiteral("s2")), 3);
    QString last;
    ASSERT_TRUE(m.GetLastDataSetName(last));
    // The last name follows the order of adding: the last set of the last storage.
    EXPECT_EQ(last, QStringLiteral("/d/a.kin?S2|D3"));

    struct Step {
        const char* what;
        std::function<BOOL(RecordingManager&)> run;
        const char* active; // the active name afterwards
    };
    // The steps share one manager and run in order, each using the names the one before left. The
    // active name follows every rename, from /d/a.kin?S1|D2 to /d/b.kin?T1|E2, stays when
    // something else is removed, and becomes empty when its own storage goes. Names in another
    // case, such as "s1", "d2" and "t1", must still match.
    const Step steps[] = {
        {"a name that is not there",
         [](RecordingManager& r) { return !r.SetActiveDataSet("/d/a.kin?S1|D9"); }, ""},
        {"activate", [](RecordingManager& r) { return r.SetActiveDataSet("/d/a.kin?S1|D2"); },
         "/d/a.kin?S1|D2"},
        {"rename the file", [](RecordingManager& r) { return r.RenameFile("/D/A.kin", "/d/b.kin"); },
         "/d/b.kin?S1|D2"},
        {"rename the storage", [](RecordingManager& r) { return r.RenameStorage("/d/b.kin", "s1", "T1"); },
         "/d/b.kin?T1|D2"},
        {"rename the data set",
         [](RecordingManager& r) { return r.RenameDataSet("/d/b.kin", "T1", "d2", "E2"); }, "/d/b.kin?T1|E2"},
        {"remove another storage", [](RecordingManager& r) { return r.RemoveStorage("/d/b.kin", "S2"); },
         "/d/b.kin?T1|E2"},
        {"remove another data set", [](RecordingManager& r) { return r.RemoveDataSet("/d/b.kin?T1|D1"); },
         "/d/b.kin?T1|E2"},
        {"remove the active one's storage",
         [](RecordingManager& r) { return r.RemoveStorage("/d/b.kin", "t1"); }, ""},
    };
    for (const Step& s : steps) {
        EXPECT_TRUE(s.run(m)) << s.what;
        EXPECT_EQ(m.ActiveName(), QString::fromLatin1(s.active)) << s.what;
    }
    // Removing both storages leaves the file in place, empty, so the answer is 0 and not -1.
    EXPECT_EQ(m.GetStorageCount(QStringLiteral("/d/b.kin")), 0);
    EXPECT_FALSE(m.RemoveStorage(QStringLiteral("/d/b.kin"), QStringLiteral("T1")));
}

TEST(DataSetManager, TheRecentListKeepsTwentyFiveNewestFirst)
{
    CMMMemManager m;
    // One name more than the list holds, so the last push drops the oldest.
    for (int i = 1; i <= 26; ++i)
        m.PushRecentName(QStringLiteral("f?s|d%1").arg(i));
    ASSERT_EQ(m.GetRecentCount(), 25);
    QString name;
    ASSERT_TRUE(m.GetRecentName(0, name));
    EXPECT_EQ(name, QStringLiteral("f?s|d26"));
    ASSERT_TRUE(m.GetRecentName(24, name));
    EXPECT_EQ(name, QStringLiteral("f?s|d2")); // d1 is gone
    // With 25 entries the valid indexes run from 0 to 24; both neighbours of that range are
    // refused.
    EXPECT_FALSE(m.GetRecentName(25, name));
    EXPECT_FALSE(m.GetRecentName(-1, name));
    // The new name is the first argument and the old one the second. The old one is matched
    // without regard to case, and the renamed entry keeps its place at the front.
    m.RenameRecentName(QStringLiteral("f?s|new"), QStringLiteral("F?S|D26"));
    m.RemoveRecentName(QStringLiteral("f?s|d2"));
    ASSERT_TRUE(m.GetRecentName(0, name));
    EXPECT_EQ(name, QStringLiteral("f?s|new"));
    // Only the removal of d2 shortens the list, from 25 to 24; the rename replaces an entry.
    EXPECT_EQ(m.GetRecentCount(), 24);
}

TEST(FileManagerNotices, RemovalsAndRenamesAreAnnouncedWithTheirHistoryTexts)
{
    RecordingManager m;
    const QString f = QStringLiteral("/d/a.kin");
    ASSERT_TRUE(m.CreateFile(f, 0, 0, TRUE));
    for (const char* storage : {"S", "T"}) {
        ASSERT_TRUE(m.CreateStorage(f, QString::fromLatin1(storage)));
        for (const char* set : {"D1", "D2", "D3"}) {
            std::unique_ptr<CKineDataBase> made = course(QString::fromLatin1(set), 3, 1.0);
            ASSERT_TRUE(m.AddDataSet(f, QString::fromLatin1(storage), made->GetDataSetName(), made));
        }
    }
    ASSERT_TRUE(m.MarkFileSaved(f));
    struct Step {
        std::function<BOOL(RecordingManager&)> run;
        QStringList notes;
        bool fileFlag; // the file's own modified flag afterwards
    };
    // Each step works on what the one before left. Removals announce every data set and then
    // "finished" once, while renames send no closing note. Removing a whole storage leaves the
    // file's own flag clear, but removing a single data set sets it. AddFileRenamedHistory only
    // writes history: the file is still /d/a.kin when the following step renames it.
    const Step steps[] = {
        {[](RecordingManager& r) { return r.RenameStorage("/d/a.kin", "S", "R"); },
         {"renamed /d/a.kin?S|D1 -> /d/a.kin?R|D1: Storage renamed, original name was /d/a.kin?S|D1",
          "renamed /d/a.kin?S|D2 -> /d/a.kin?R|D2: Storage renamed, original name was /d/a.kin?S|D2",
          "renamed /d/a.kin?S|D3 -> /d/a.kin?R|D3: Storage renamed, original name was /d/a.kin?S|D3"},
         true},
        {[](RecordingManager& r) { return r.MarkFileSaved("/d/a.kin") && r.RemoveStorage("/d/a.kin", "T"); },
         {"removed /d/a.kin?T|D1", "removed /d/a.kin?T|D2", "removed /d/a.kin?T|D3", "finished"},
         false},
        {[](RecordingManager& r) { return r.RenameDataSet("/d/a.kin", "R", "D1", "E1"); },
         {"renamed /d/a.kin?R|D1 -> /d/a.kin?R|E1: Data set renamed, original name was /d/a.kin?R|D1"},
         true},
        {[](RecordingManager& r) {
             // E1 is the name given in the step before. Marking the file saved clears the flag
             // which that rename set, so the expected true comes from the removal itself.
             return r.MarkFileSaved("/d/a.kin") && r.RemoveDataSet("/d/a.kin", "R", "E1");
         },
         {"removed /d/a.kin?R|E1", "finished"},
         true},
        {[](RecordingManager& r) { return r.AddFileRenamedHistory("/d/a.kin", "/d/b.kin"); },
         {"history /d/a.kin?R|D2: File renamed, original name was /d/a.kin?R|D2",
          "history /d/a.kin?R|D3: File renamed, original name was /d/a.kin?R|D3"},
         true},
        {[](RecordingManager& r) { return r.RenameFileWithHistory("/d/a.kin", "/d/b.kin", 0, 1); },
         {"renamed /d/a.kin?R|D2 -> /d/b.kin?R|D2: File renamed, original name was /d/a.kin?R|D2",
          "renamed /d/a.kin?R|D3 -> /d/b.kin?R|D3: File renamed, original name was /d/a.kin?R|D3"},
         false},
        {[](RecordingManager& r) { return r.RemoveFile("/d/b.kin"); },
         {"removed /d/b.kin?R|D2", "removed /d/b.kin?R|D3", "finished"},
         false},
    };
    for (const Step& s : steps) {
        m.notes.clear();
        EXPECT_TRUE(s.run(m));
        EXPECT_EQ(m.notes, s.notes);
        // The last step removes the only file, after which there is no file to ask for its flag.
        if (m.HasFiles()) {
            EXPECT_EQ(bool(m.IsFileFlagSet(m.GetFile(0)->GetName())), s.fileFlag)
                << qPrintable(s.notes.value(0));
        }
    }
    EXPECT_FALSE(m.HasFiles());
}

TEST(GraphManager, GraphsAndTheEnumerator)
{
    TevUtil::ScopedRecordingMessages messages;
    RecordingManager m;
    const QString f = QStringLiteral("/d/a.kin");
    ASSERT_TRUE(m.CreateFile(f, 0, 0, TRUE));
    ASSERT_TRUE(m.CreateStorage(f, QStringLiteral("S")));
    for (const char* set : {"D1", "D2"}) {
        std::unique_ptr<CKineDataBase> made = course(QString::fromLatin1(set), 3, 1.0);
        ASSERT_TRUE(m.AddDataSet(f, QStringLiteral("S"), made->GetDataSetName(), made));
    }
    ASSERT_TRUE(m.MarkFileSaved(f));
    ASSERT_TRUE(m.SetActiveDataSet(QStringLiteral("/d/a.kin?S|D2")));

    // No graphs yet: nothing to fill, nothing to enumerate.
    Spectrum::DATASET_ENTRY records[3];
    // 99 is a marker: with nothing to enumerate, Next returns S_FALSE and leaves the count
    // untouched, so a caller must not read it then.
    ULONG fetched = 99;
    // Made before any graph exists and used again after they are created, so it has to look at the
    // manager's state on each call.
    auto enumerator = Platform::Com::makeObject<CEnumDatasets>(&m);
    EXPECT_EQ(enumerator->Next(2, records, &fetched), S_FALSE);
    EXPECT_EQ(fetched, 99u);
    EXPECT_FALSE(m.FillOverlayGraph());
    EXPECT_EQ(m.CreateActiveGraph(nullptr, 1), nullptr); // no factory

    FakeGraphFactory factory;
    ASSERT_TRUE(m.SetClasses(&factory));
    factory.refuse = true;
    EXPECT_EQ(m.CreateOverlayGraph(nullptr, 2), nullptr);
    EXPECT_EQ(m.CreateActiveGraph(nullptr, 1), nullptr);
    // A refusing factory gives one message for each graph, in the order of the calls. The earlier
    // attempt without a factory added none, or the list would be longer.
    EXPECT_EQ(messages.ids(), (QList<UINT>{23667, 23666}));
    factory.refuse = false;

    auto* active = static_cast<FakeGraph*>(m.CreateActiveGraph(nullptr, 1));
    ASSERT_TRUE(active);
    EXPECT_FALSE(m.FillActiveGraph()); // a time course needs the overlay graph's attributes
    auto* overlay = static_cast<FakeGraph*>(m.CreateOverlayGraph(nullptr, 2));
    ASSERT_TRUE(overlay);
    // The attributes are keyed by the packed name in lower case, although the data sets are named
    // S|D1 and S|D2.
    overlay->attributes[QStringLiteral("/d/a.kin?s|d1")] = GraphDataAttributes{0xFF0000, 1, 2, 3, 4};
    overlay->attributes[QStringLiteral("/d/a.kin?s|d2")] = GraphDataAttributes{0x00FF00, 1, 0, 1, 0};
    ASSERT_TRUE(m.RefreshOverlayGraph());
    EXPECT_EQ(overlay->added,
              (QStringList{"/d/a.kin?S|D1 mode 1 colour 0", "/d/a.kin?S|D2 mode 1 colour 0"}));
    // Both data sets are added before a single redraw, not one redraw for each.
    EXPECT_EQ(overlay->redraws, QList<BOOL>{TRUE});
    ASSERT_TRUE(m.RefreshActiveGraph());
    // Only the active data set D2 goes into this graph, in the colour 0x00FF00 that the overlay
    // graph holds for it.
    EXPECT_EQ(active->added, QStringList{QStringLiteral("/d/a.kin?S|D2 mode 0 colour %1").arg(0x00FF00)});
    EXPECT_EQ(active->attributes.value(QStringLiteral("/d/a.kin?s|d2")),
              (GraphDataAttributes{0x00FF00, 1, 0, 1, 0}));

    // Two asked, two there: S_OK; then the rest of a request: S_FALSE with what was left.
    ASSERT_TRUE(m.SetShowHide(f, QStringLiteral("S"), QStringLiteral("D2"), 0));
    // This flag is what makes the records below report the data set as not saved, just as hiding
    // D2 shows in its record.
    ASSERT_TRUE(m.SetFileFlag(f, 1));
    EXPECT_EQ(enumerator->Next(1, records, &fetched), S_OK);
    EXPECT_EQ(fetched, 1u);
    EXPECT_EQ(records[0].name, QStringLiteral("/d/a.kin?S|D1"));
    EXPECT_EQ(records[0].color, 0xFF0000u);
    EXPECT_FALSE(records[0].saved);
    ComPtr<Spectrum::ITevEnumDatasets> clone;
    // The clone takes over the position after D1, so a request for three finds only D2 and ends
    // with S_FALSE and a count of 1.
    ASSERT_EQ(enumerator->Clone(clone.put()), S_OK);
    EXPECT_EQ(enumerator->Clone(nullptr), E_FAIL);
    EXPECT_EQ(clone->Next(3, records, &fetched), S_FALSE);
    EXPECT_EQ(fetched, 1u);
    EXPECT_EQ(records[0].name, QStringLiteral("/d/a.kin?S|D2"));
    EXPECT_FALSE(records[0].shown);
    EXPECT_EQ(enumerator->Reset(), S_OK);
    // Skipping five of two data sets still returns S_OK; that the end was passed shows only in the
    // next call of Next.
    EXPECT_EQ(enumerator->Skip(5), S_OK);
    EXPECT_EQ(enumerator->Next(1, records, &fetched), S_FALSE);

    // An enzyme manager's active graph takes the data set as its own record.
    FakeGraphFactory enzymeGraphs(true);
    ASSERT_TRUE(m.SetClasses(&enzymeGraphs));
    auto* enzymeActive = static_cast<FakeGraph*>(m.CreateActiveGraph(nullptr, 3));
    // Without the overlay graph there are no attributes to take over. The time course graph could
    // not be filled in that state, but this one is, with mode 1 and colour 0.
    m.DestroyOverlayGraph();
    ASSERT_TRUE(m.FillActiveGraph());
    EXPECT_EQ(enzymeActive->added, QStringList{QStringLiteral("/d/a.kin?S|D2 mode 1 colour 0")});
}
