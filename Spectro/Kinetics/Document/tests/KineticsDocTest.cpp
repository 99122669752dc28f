// The kinetics document's creation on the container's fakes, its rights, opening files into its
// managers, the close check, and saves that fail.
#include "Spectro/Kinetics/Document/tests/KineticsDocTestSupport.h"

#include "Container/Interfaces/ILIMSConnection.h"
#include "Testing/ContainerFakes/FakeLIMSConnection.h"
#include "Testing/ExhaustedDisk.h"

#include <QFileInfo>
#include <QPointer>
#include <QTest>

#include <cstdio>

using namespace KineticsDocTesting;

class KineticsDocTest : public KineticsDocFixture {};

TEST_F(KineticsDocTest, ANewDocumentAnnouncesItselfAndTakesTheContainersParts)
{
    container->glpCompliant = 1;
    CKineticsDoc* doc = newDocument();
    // Advised at construction: the bar's cookie is kept.
    EXPECT_NE(doc->GetInstrumentBarCookie(), DWORD(-1));
    EXPECT_EQ(bar->sinkCount(), 1u);
    EXPECT_EQ(module->document, doc);
    EXPECT_EQ(doc->GetModule(), static_cast<IKineModPtr*>(module.get()));
    EXPECT_EQ(doc->GetSecurityStore(), static_cast<ITEVSecurityStore*>(store.get()));
    EXPECT_TRUE(doc->IsGLPMode());
    // TEVEnableUndoRedo reached the document: the manager and an owner id of its own.
    EXPECT_EQ(doc->GetUndoManager(), static_cast<ITEVUndoManager*>(undo.get()));
    EXPECT_NE(doc->GetUndoContext(), 0);

    container->glpCompliant = 0;
    EXPECT_FALSE(newDocument()->IsGLPMode());
}

TEST_F(KineticsDocTest, WithoutAContainerEveryFieldIsEmptyAndEveryRightGranted)
{
    services.reset();
    CKineticsDoc doc;
    ASSERT_TRUE(doc.OnNewDocument());
    EXPECT_EQ(doc.GetInstrumentBarCookie(), DWORD(-1));
    EXPECT_EQ(doc.GetModule(), nullptr);
    EXPECT_EQ(doc.GetSecurityStore(), nullptr);
    EXPECT_EQ(doc.GetReportMaker(), nullptr);
    EXPECT_EQ(doc.GetOutputTab(), nullptr);
    EXPECT_EQ(doc.GetUndoManager(), nullptr);
    EXPECT_FALSE(doc.IsGLPMode());
    EXPECT_FALSE(doc.IsSecurityEnabled());
    for (UINT token : {0u, 2u, 3u, 20u})
        EXPECT_TRUE(doc.IsRightEnabled(token)) << token;
    EXPECT_FALSE(doc.AddUndoTask(Testing::FakeUndoTask::create(QStringLiteral("x")).get()));
}

TEST_F(KineticsDocTest, ClosingUnadvisesTheBarAndClearsTheUndoHistory)
{
    QPointer<CKineticsDoc> doc = new CKineticsDoc;
    ASSERT_TRUE(doc->OnNewDocument());
    ASSERT_TRUE(doc->AddUndoTask(Testing::FakeUndoTask::create(QStringLiteral("x")).get()));
    ASSERT_EQ(bar->sinkCount(), 1u);
    doc->OnCloseDocument();
    EXPECT_EQ(bar->sinkCount(), 0u);
    EXPECT_TRUE(undo->undoList().empty());
    EXPECT_TRUE(QTest::qWaitFor([&] { return doc.isNull(); }));
}

// With security on, a right is the module's answer; with no module to ask, none is granted.
TEST_F(KineticsDocTest, RightsFollowTheModulesTableWhileSecurityIsOn)
{
    const struct {
        const char* what;
        LONG security;
        bool module;
        bool granted; // the module's answer for token 2
        bool expected;
    } cases[] = {
        {"security off, refused by the module", 0, true, false, true},
        {"security off, no module", 0, false, false, true},
        {"security on, granted", 1, true, true, true},
        {"security on, refused", 1, true, false, false},
        {"security on, no module", 1, false, true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        container->securityEnable = c.security;
        module->rights[RightLoadFile] = c.granted;
        CKineticsDoc doc;
        if (c.module)
            doc.SetModule(module.get());
        EXPECT_EQ(doc.IsRightEnabled(RightLoadFile) != FALSE, c.expected);
        // Another token keeps the module's default answer.
        EXPECT_EQ(doc.IsRightEnabled(RightProperties) != FALSE, !c.security || c.module);
    }
}

TEST_F(KineticsDocTest, UndoTasksGoToTheContainersListAndTheHistoryIsCleared)
{
    CKineticsDoc* doc = newDocument();
    auto task = Testing::FakeUndoTask::create(QStringLiteral("Remove data set"));
    ASSERT_TRUE(doc->AddUndoTask(task.get()));
    ASSERT_EQ(undo->added.size(), 1u);
    EXPECT_EQ(undo->added[0].ownerId, doc->GetUndoContext());
    EXPECT_EQ(undo->undoList().size(), 1u);
    doc->ClearUndoHistory();
    EXPECT_TRUE(undo->undoList().empty());
}

// Every outcome of opening a file; only an unreadable enzyme type, a declined reload and a
// template or method file that cannot be read answer false.
TEST_F(KineticsDocTest, OpeningFilesByTheirKindAndState)
{
    const QString run = at(QStringLiteral("run.kin"));
    writeKin(run, {QStringLiteral("A"), QStringLiteral("B")});
    for (const char* name : {"x.txt", "x.kmd", "x.kpa"})
        QFile(at(QString::fromLatin1(name))).open(QIODevice::WriteOnly);
    QFile badEnzyme(at(QStringLiteral("bad.ENZ")));
    ASSERT_TRUE(badEnzyme.open(QIODevice::WriteOnly));
    badEnzyme.write("not a compound file");
    badEnzyme.close();

    Testing::RecordingRecentFileList recent;
    CKineticsDoc* doc = newDocument();
    const QString held = run + QStringLiteral("?S|A");

    const struct {
        const char* what;
        QString path;
        bool result;
        QList<UINT> messages;
    } simple[] = {
        {"a text file", at(QStringLiteral("x.txt")), true, {IDS_UNSUPPORTED_FILE_TYPE}},
        // Method files need the method sheet, templates an active time course.
        {"a method file", at(QStringLiteral("x.kmd")), false, {IDS_LOAD_FILE_ERROR}},
        {"a peak-area template", at(QStringLiteral("x.kpa")), false, {IDS_NO_ACTIVE_DATA_FOR_TEMPLATE}},
        {"a missing file", at(QStringLiteral("none.kin")), true, {IDS_FILE_DOES_NOT_EXIST}},
        {"an enzyme file without a readable type", at(QStringLiteral("bad.ENZ")), false, {IDS_INVALID_FILE}},
    };
    for (const auto& c : simple) {
        SCOPED_TRACE(c.what);
        messages.clear();
        EXPECT_EQ(doc->OnOpenDocument(c.path), c.result);
        EXPECT_EQ(messages.ids(), c.messages);
        EXPECT_TRUE(heldSets(doc).isEmpty());
    }

    // Without the right to load files nothing happens.
    container->securityEnable = 1;
    module->rights[RightLoadFile] = false;
    messages.clear();
    EXPECT_TRUE(doc->OnOpenDocument(run));
    EXPECT_TRUE(messages.ids().isEmpty());
    EXPECT_TRUE(heldSets(doc).isEmpty());
    EXPECT_TRUE(recent.paths.isEmpty());
    module->rights[RightLoadFile] = true;

    // A kinetics file: its data sets are held, unmodified, it enters the recent list and its
    // folder becomes the default data folder.
    messages.clear();
    ASSERT_TRUE(doc->OnOpenDocument(run));
    EXPECT_TRUE(messages.ids().isEmpty());
    EXPECT_EQ(heldSets(doc), (QStringList{held, run + QStringLiteral("?S|B")}));
    EXPECT_FALSE(doc->GetTimeCourseManager()->IsFileModified(run));
    EXPECT_EQ(recent.paths, QStringList{run});
    QString folder;
    CKineModuleRegKey().GetDefaultDataDir(folder);
    EXPECT_EQ(QFileInfo(folder).canonicalFilePath(), QFileInfo(m_dir.path()).canonicalFilePath());
}

TEST_F(KineticsDocTest, OpeningALoadedFileAgainAsksUnlessSwitchedOff)
{
    const QString run = at(QStringLiteral("run.kin"));
    writeKin(run, {QStringLiteral("A")});
    CKineticsDoc* doc = newDocument();
    ASSERT_TRUE(doc->OnOpenDocument(run));
    CTmcFileManager* m = doc->GetTimeCourseManager();
    const QString held = run + QStringLiteral("?S|A");
    // The copy in memory is changed: its file becomes modified.
    m->RenameDataSet(run, QStringLiteral("S"), QStringLiteral("A"), QStringLiteral("Changed"));
    ASSERT_TRUE(m->IsFileModified(run));
    const CKineModuleRegKey settings;
    const auto notify = [&] {
        int value = -1;
        settings.GetInt(SectionSettings, ValueNotifyOverwriting, value, -1);
        return value;
    };

    // Box ticked and No: nothing changes, and the question is switched off.
    messages.queueAnswer(IDNO);
    messages.queueCheck(true);
    EXPECT_FALSE(doc->OnOpenDocument(run));
    EXPECT_EQ(messages.ids(), QList<UINT>{IDS_RELOAD_LOADED_FILE});
    EXPECT_EQ(heldSets(doc), QStringList{run + QStringLiteral("?S|Changed")});
    EXPECT_EQ(notify(), 0);

    // Switched off: the file is read again without a question.
    messages.clear();
    EXPECT_TRUE(doc->OnOpenDocument(run));
    EXPECT_TRUE(messages.ids().isEmpty());
    EXPECT_EQ(heldSets(doc), QStringList{held});
    EXPECT_FALSE(m->IsFileModified(run));

    // Asked again and Yes without the box: read again, the setting stays 1.
    settings.SetInt(SectionSettings, ValueNotifyOverwriting, 1);
    messages.queueAnswer(IDYES);
    messages.queueCheck(false);
    EXPECT_TRUE(doc->OnOpenDocument(run));
    EXPECT_EQ(messages.ids(), QList<UINT>{IDS_RELOAD_LOADED_FILE});
    EXPECT_EQ(notify(), 1);
    EXPECT_EQ(heldSets(doc), QStringList{held});
}

// A file that breaks off while it is read: the message names the file and the element, and what
// was held before is still held; a loaded (changed) copy survives a failed reload.
TEST_F(KineticsDocTest, ADamagedFileIsReportedAndTheHeldFilesStay)
{
    const QString run = at(QStringLiteral("run.kin"));
    const QString other = at(QStringLiteral("other.kin"));
    writeKin(run, {QStringLiteral("A")});
    writeKin(other, {QStringLiteral("O")});
    CKineticsDoc* doc = newDocument();
    ASSERT_TRUE(doc->OnOpenDocument(run));
    ASSERT_TRUE(doc->OnOpenDocument(other));
    CTmcFileManager* m = doc->GetTimeCourseManager();
    m->RenameDataSet(run, QStringLiteral("S"), QStringLiteral("A"), QStringLiteral("Changed"));
    const QStringList before = heldSets(doc);

    // The data-set storage of the file on disk is removed.
    {
        ComPtr<IStorage> root;
        ASSERT_EQ(StgOpenStorage(run, STGM_READWRITE | STGM_SHARE_EXCLUSIVE, root.put()), S_OK);
        ComPtr<IStorage> data;
        ASSERT_EQ(root->OpenStorage(olestr(QStringLiteral("DataStg1")), nullptr,
                                    STGM_READWRITE | STGM_SHARE_EXCLUSIVE, nullptr, 0, data.put()),
                  S_OK);
        ComPtr<IStorage> group;
        ASSERT_EQ(data->OpenStorage(olestr(QStringLiteral("DataSetGroup")), nullptr,
                                    STGM_READWRITE | STGM_SHARE_EXCLUSIVE, nullptr, 0, group.put()),
                  S_OK);
        ASSERT_EQ(group->DestroyElement(olestr(QStringLiteral("DataSet1"))), S_OK);
        group.reset();
        data.reset();
        ASSERT_EQ(root->Commit(STGC_DEFAULT), S_OK);
    }
    CKineModuleRegKey().SetInt(SectionSettings, ValueNotifyOverwriting, 0);
    messages.clear();
    EXPECT_TRUE(doc->OnOpenDocument(run));
    ASSERT_EQ(messages.ids(), QList<UINT>{IDS_OPEN_FILE_ERROR});
    const QString text = messages.messages()[0].text;
    EXPECT_TRUE(text.startsWith(KineticsDocText(IDS_OPEN_FILE_ERROR))) << qPrintable(text);
    EXPECT_TRUE(text.contains(run)) << qPrintable(text);
    EXPECT_TRUE(text.contains(QStringLiteral("DataSet1"))) << qPrintable(text);
    EXPECT_EQ(heldSets(doc), before);
    EXPECT_TRUE(m->IsFileModified(run));
}

// The close check: a running measurement (or another client's lock) refuses at once; GLP mode
// asks first (save, close without saving, stay) and saves the modified files in manager order,
// handing each to the LIMS program; otherwise one question covers all managers.
TEST_F(KineticsDocTest, TheCloseCheck)
{
    auto lims = Testing::FakeLIMSConnection::create();
    container->answerInterface(ILIMSConnection::iid,
                               ComPtr<IUnknown>(static_cast<ILIMSConnection*>(lims.get())));
    auto driver = Testing::FakeDriver::create();
    bar->addInstrument(QStringLiteral("UV"),
                       ComPtr<IUnknown>(static_cast<ISpectroInstrument*>(driver.get())));

    // Measuring, with nothing modified.
    container->glpCompliant = 0;
    CKineticsDoc* doc = newDocument();
    doc->SetMeasurementRunning(true);
    EXPECT_FALSE(doc->CanCloseDocument());
    EXPECT_EQ(messages.ids(), QList<UINT>{IDS_STOP_ACQUISITION_FIRST});
    doc->SetMeasurementRunning(false);
    // Locked by another client.
    messages.clear();
    DWORD cookie = 0;
    ASSERT_EQ(bar->LockInstrument("UV", &cookie), S_OK);
    EXPECT_FALSE(doc->CanCloseDocument());
    EXPECT_EQ(messages.ids(), QList<UINT>{IDS_STOP_ACQUISITION_FIRST});
    ASSERT_EQ(bar->UnlockInstrument("UV", cookie), S_OK);
    // Nothing modified: closes without a word.
    messages.clear();
    EXPECT_TRUE(doc->CanCloseDocument());
    EXPECT_TRUE(messages.ids().isEmpty());

    // Outside GLP mode: one question for a modified time course and a modified enzyme file.
    const QString a = at(QStringLiteral("a.kin"));
    addCourse(doc, a, QStringLiteral("S"), QStringLiteral("A"));
    ASSERT_TRUE(doc->GetEnzymeManager(0)->CreateFile(at(QStringLiteral("m.ENZ")), 1, 0, TRUE));
    messages.queueAnswer(IDNO);
    EXPECT_FALSE(doc->CanCloseDocument());
    messages.queueAnswer(IDYES);
    EXPECT_TRUE(doc->CanCloseDocument());
    EXPECT_EQ(messages.ids(), (QList<UINT>{IDS_UNSAVED_DATA, IDS_UNSAVED_DATA}));
    EXPECT_FALSE(QFileInfo::exists(a));
    EXPECT_TRUE(lims->transfers.empty());

    // GLP mode: nothing is written unasked. Cancel stays, writing nothing.
    container->glpCompliant = 1;
    CKineticsDoc* glp = newDocument();
    const QString b = at(QStringLiteral("b.kin"));
    const QString c = at(QStringLiteral("c.kin"));
    const QString m = at(QStringLiteral("m.ENZ"));
    addCourse(glp, b, QStringLiteral("S"), QStringLiteral("B"));
    addCourse(glp, c, QStringLiteral("S"), QStringLiteral("C"));
    ASSERT_TRUE(glp->GetEnzymeManager(0)->CreateFile(m, 1, 0, TRUE));
    ASSERT_TRUE(glp->GetEnzymeManager(0)->CreateStorage(m, QStringLiteral("E")));
    messages.clear();
    messages.queueAnswer(IDCANCEL);
    EXPECT_FALSE(glp->CanCloseDocument());
    EXPECT_EQ(messages.ids(), QList<UINT>{IDS_SAVE_BEFORE_CLOSE});
    for (const QString& path : {b, c, m})
        EXPECT_FALSE(QFileInfo::exists(path)) << qPrintable(path);
    EXPECT_TRUE(glp->GetTimeCourseManager()->IsAnyFileModified());
    // Save: in manager order, each handed to the LIMS program.
    messages.clear();
    messages.queueAnswer(IDYES);
    EXPECT_TRUE(glp->CanCloseDocument());
    EXPECT_EQ(messages.ids(), QList<UINT>{IDS_SAVE_BEFORE_CLOSE});
    ASSERT_EQ(lims->transfers.size(), 3u);
    EXPECT_EQ(lims->transfers[0].filePath, b);
    EXPECT_EQ(lims->transfers[1].filePath, c);
    EXPECT_EQ(lims->transfers[2].filePath, m);
    EXPECT_EQ(lims->transfers[0].number, 0);
    EXPECT_EQ(lims->transfers[0].text, QStringLiteral("Ann Analyst"));
    for (const QString& path : {b, c, m})
        EXPECT_TRUE(QFileInfo(path).isFile()) << qPrintable(path);
    EXPECT_FALSE(glp->GetTimeCourseManager()->IsAnyFileModified());
    EXPECT_FALSE(glp->GetEnzymeManager(0)->IsAnyFileModified());

    // The saved time-course file reads back whole into another document.
    CKineticsDoc* reader = newDocument();
    ASSERT_TRUE(reader->OnOpenDocument(b));
    EXPECT_EQ(heldSets(reader), QStringList{b + QStringLiteral("?S|B")});
    // The enzyme file carries its type: it goes to the Michaelis-Menten manager.
    ASSERT_TRUE(reader->OnOpenDocument(m));
    EXPECT_TRUE(reader->GetEnzymeManager(0)->HasFileName(m));
    int type = -1, transform = -1;
    reader->GetEnzymeGraphState(type, transform);
    EXPECT_EQ(type, 0);

    // A run whose file lies in a folder that is gone: the failed save asks again (Cancel the
    // default now); No then closes without writing.
    CKineticsDoc* lost = newDocument();
    const QString nowhere = at(QStringLiteral("gone/run1.kin"));
    addCourse(lost, nowhere, QStringLiteral("S"), QStringLiteral("R"));
    messages.clear();
    messages.queueAnswer(IDYES);
    messages.queueAnswer(IDOK); // the message naming the file that could not be saved
    messages.queueAnswer(IDNO);
    EXPECT_TRUE(lost->CanCloseDocument());
    const QList<UINT> asked = messages.ids();
    ASSERT_EQ(asked.size(), 3);
    EXPECT_EQ(asked.first(), UINT(IDS_SAVE_BEFORE_CLOSE));
    EXPECT_NE(asked[1], UINT(IDS_SAVE_BEFORE_CLOSE));
    EXPECT_EQ(asked.last(), UINT(IDS_SAVE_BEFORE_CLOSE));
    EXPECT_FALSE(QFileInfo::exists(nowhere));
    // Unanswered, the repeated question keeps the window: a failing save never loops.
    messages.clear();
    EXPECT_FALSE(lost->CanCloseDocument());
    EXPECT_EQ(messages.ids().count(UINT(IDS_SAVE_BEFORE_CLOSE)), 2);
}

namespace KineticsDocTestFile {

// A time course whose storing breaks off after its first elements were written.
class BreakingCourse : public CTmcElementData {
public:
    void Save(const QString& setName, IStorage* parent) override
    {
        CTmcElementData::Save(setName, parent);
        throw CFileException(CFileException::diskFull, -1, setName);
    }
};

} // namespace KineticsDocTestFile

// A save that fails half way leaves the file on disk as it was and the file modified in memory.
TEST_F(KineticsDocTest, ASaveThatBreaksOffKeepsTheOldFile)
{
    const QString run = at(QStringLiteral("run.kin"));
    CKineticsDoc* doc = newDocument();
    addCourse(doc, run, QStringLiteral("S"), QStringLiteral("A"));
    ASSERT_TRUE(saveCourseFile(doc, run));
    const QByteArray before = readAll(run);
    ASSERT_FALSE(before.isEmpty());

    auto course = std::make_unique<KineticsDocTestFile::BreakingCourse>();
    course->m_method = KineticsTest::holderWith("method");
    std::unique_ptr<CKineDataBase> breaking = std::move(course);
    CTmcFileManager* m = doc->GetTimeCourseManager();
    ASSERT_TRUE(m->AddDataSet(run, QStringLiteral("S"), QStringLiteral("B"), breaking));
    ASSERT_TRUE(m->IsFileModified(run));
    messages.clear();
    EXPECT_FALSE(saveCourseFile(doc, run));
    ASSERT_EQ(messages.messages().size(), 1);
    EXPECT_TRUE(messages.messages()[0].text.contains(run));
    EXPECT_EQ(readAll(run), before);
    EXPECT_TRUE(m->IsFileModified(run));
    EXPECT_EQ(QDir(m_dir.path()).entryList(QDir::Files | QDir::Hidden),
              QStringList{QStringLiteral("run.kin")});
}

// A disk that fills up (or a file size limit reached) during the save: the old file stays as it
// was and the file is still modified in memory.
TEST_F(KineticsDocTest, ASaveIntoAFullDiskKeepsTheOldFile)
{
    for (const bool fullDisk : {true, false}) {
        SCOPED_TRACE(fullDisk ? "full disk" : "file size limit");
        const QString dir = at(fullDisk ? QStringLiteral("full") : QStringLiteral("limited"));
        ASSERT_TRUE(QDir().mkpath(dir));
        const QByteArray out =
            Testing::runWithExhaustedDisk(dir, fullDisk, [&](const std::function<void()>& exhaust) {
                const QString run = dir + QStringLiteral("/run.kin");
                CKineticsDoc doc;
                addCourse(&doc, run, QStringLiteral("S"), QStringLiteral("A"));
                if (!saveCourseFile(&doc, run))
                    return QByteArray("first save failed");
                const QByteArray before = readAll(run);
                exhaust();
                addCourse(&doc, run, QStringLiteral("S"), QStringLiteral("Long"), 20000);
                messages.clear();
                const bool saved = saveCourseFile(&doc, run);
                return QByteArray(saved ? "saved" : "refused") + '\n' +
                       (readAll(run) == before ? "kept" : "changed") + '\n' +
                       (doc.GetTimeCourseManager()->IsFileModified(run) ? "modified" : "clean") + '\n' +
                       QByteArray::number(messages.messages().size());
            });
        if (out == "skip") {
            std::printf("no user namespace or tmpfs here: the full-disk case is not run\n");
            continue;
        }
        EXPECT_EQ(out, QByteArray("refused\nkept\nmodified\n1"));
    }
}
