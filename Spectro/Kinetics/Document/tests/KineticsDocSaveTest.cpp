// The kinetics document's saves: each way of saving keeps the old file when the write fails and
// hands a good save to the LIMS program; Save All and the save of the active file with folders
// that are gone; Save As under a new name and through the panes; the open command with templates
// and method files; the commands' enabling.
#include "Spectro/Kinetics/Document/tests/KineticsDocTestSupport.h"

#include "Container/Interfaces/ILIMSConnection.h"
#include "Spectro/Kinetics/Files/Data/KineticsStrings.h"
#include "Spectro/Kinetics/Files/Dialogs/ActiveFileSelection.h"
#include "Spectro/Kinetics/Files/Dialogs/SaveAsDialog.h"
#include "Spectro/KineticsComponents/EnzymeData/DataSets.h"
#include "Testing/ContainerFakes/FakeLIMSConnection.h"
#include "Testing/ExhaustedDisk.h"
#include "Testing/Printers.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>
#include <QTreeWidget>

#include <cstdio>
#include <functional>

using namespace KineticsDocTesting;

namespace {

// A time course whose storing breaks off after its own elements were written.
class HalfWrittenCourse : public CTmcElementData {
public:
    void Save(const QString& setName, IStorage* parent) override
    {
        CTmcElementData::Save(setName, parent);
        throw CFileException(CFileException::diskFull, -1, setName);
    }
};

// The ways of saving one held time-course file under its own name.
struct SaveWay {
    const char* name;
    std::function<BOOL(CKineticsDoc*, const QString&)> save;
    bool dialog = false; // shows a window: not in a forked child
};

const SaveWay kSaveWays[] = {
    // The command: the time-course row chosen in its dialog by keyboard.
    {"Save",
     [](CKineticsDoc* doc, const QString& file) {
         doc->SetActiveFileRunner([](CActiveFileSelection& dialog) {
             dialog.show();
             if (!QTest::qWaitForWindowActive(&dialog))
                 return int(IDCANCEL);
             QTest::keyClick(dialog.list(), Qt::Key_Home);
             QTest::keyClick(dialog.list(), Qt::Key_Return);
             return dialog.hasEnded() ? dialog.result() : int(IDCANCEL);
         });
         doc->OnFileSave();
         return doc->GetTimeCourseManager()->IsFileModified(file) ? FALSE : TRUE;
     },
     true},
    {"Save active file",
     [](CKineticsDoc* doc, const QString&) { return doc->SaveActiveFile(CKineticsDoc::TimeCourseFiles); }},
    {"Save All",
     [](CKineticsDoc* doc, const QString& file) {
         doc->OnFileSaveAll();
         return doc->GetTimeCourseManager()->IsFileModified(file) ? FALSE : TRUE;
     }},
    {"Auto-save",
     [](CKineticsDoc* doc, const QString& file) {
         doc->AutoSaveAll();
         return doc->GetTimeCourseManager()->IsFileModified(file) ? FALSE : TRUE;
     }},
    // Save As of the time-course file under its own name, by keyboard.
    {"Save As",
     [](CKineticsDoc* doc, const QString& file) {
         CKineModuleRegKey().SetInt(SectionSettings, ValueNotifyOverwriting, 0);
         doc->SetSaveAsRunner([](CSaveAsDialog& dialog) {
             dialog.show();
             if (!QTest::qWaitForWindowActive(&dialog))
                 return int(QDialog::Rejected);
             QTest::keyClick(dialog.fileNameBox(), Qt::Key_Return);
             return dialog.isVisible() ? int(QDialog::Rejected) : dialog.result();
         });
         doc->OnFileSaveAs();
         return doc->GetTimeCourseManager()->IsFileModified(file) ? FALSE : TRUE;
     },
     true},
    {"SaveTmcFile", [](CKineticsDoc* doc, const QString& file) { return doc->SaveTmcFile(file, file); }},
    {"SaveFileIfModified",
     [](CKineticsDoc* doc, const QString& file) { return doc->SaveFileIfModified(file); }},
};

// A pane control that records its dispatch calls (arguments as text, in call order) and answers
// with a scripted BOOL.
class RecordingPane : public Platform::Com::ComObject<IDispatch> {
public:
    static ComPtr<RecordingPane> create() { return ComPtr<RecordingPane>(new RecordingPane); }
    HRESULT Invoke(DISPID member, WORD, DISPPARAMS* params, VARIANT* result) override
    {
        QStringList args;
        for (UINT i = params ? params->cArgs : 0; i-- > 0;) {
            const VARIANT& v = params->rgvarg[i];
            args << (v.vt == VT_BSTR ? QStringFromBSTR(v.bstrVal) : QString::number(v.iVal));
        }
        calls << QStringLiteral("%1(%2)").arg(member).arg(args.join(u','));
        if (result) {
            result->vt = VT_BOOL;
            result->boolVal = answer ? VARIANT_TRUE : VARIANT_FALSE;
        }
        return S_OK;
    }
    QStringList calls;
    bool answer = true;
};

// The method sheet's side, recorded.
class RecordingMethod : public CKineMethodFiles {
public:
    BOOL SaveMethodFile(const QString& path) override
    {
        calls << QStringLiteral("save ") + path;
        return TRUE;
    }
    BOOL ReadMethodVersion(const QString& path, QString& version) override
    {
        calls << QStringLiteral("version ") + path;
        version = QStringLiteral("1.1");
        return TRUE;
    }
    QString GetMethodVersion() override { return QStringLiteral("1.1"); }
    BOOL LoadMethod(const QString& path, BOOL) override
    {
        calls << QStringLiteral("load ") + path;
        return TRUE;
    }
    void RecalculateTiming() override { calls << QStringLiteral("recalculate"); }
    BOOL ApplyMethod() override
    {
        calls << QStringLiteral("apply");
        return TRUE;
    }
    QStringList calls;
};

// Runs the Save As dialog by keyboard: the type, then the name typed and confirmed.
std::function<int(CSaveAsDialog&)> saveAsBy(int type, const QString& name)
{
    return [type, name](CSaveAsDialog& dialog) {
        dialog.show();
        if (!QTest::qWaitForWindowActive(&dialog))
            return int(QDialog::Rejected);
        dialog.SetFilterIndex(type);
        QLineEdit* box = dialog.fileNameBox();
        box->setFocus();
        box->selectAll();
        QTest::keyClicks(box, name);
        QTest::keyClick(box, Qt::Key_Return);
        return dialog.isVisible() ? int(QDialog::Rejected) : dialog.result();
    };
}

} // namespace

class KineticsDocSaveTest : public KineticsDocFixture {
protected:
    void SetUp() override
    {
        KineticsDocFixture::SetUp();
        container->answerInterface(ILIMSConnection::iid,
                                   ComPtr<IUnknown>(static_cast<ILIMSConnection*>(lims.get())));
    }

    // A document holding file with the data set "A" of storage "S" active, saved once.
    CKineticsDoc* documentWithSavedFile(const QString& file)
    {
        CKineticsDoc* doc = newDocument();
        addCourse(doc, file, QStringLiteral("S"), QStringLiteral("A"));
        EXPECT_TRUE(saveCourseFile(doc, file));
        EXPECT_TRUE(doc->GetTimeCourseManager()->SetActiveDataSet(file + QStringLiteral("?S|A")));
        return doc;
    }

    ComPtr<Testing::FakeLIMSConnection> lims = Testing::FakeLIMSConnection::create();
};

// A save that succeeds writes the file, clears its modified flag, hands the path with the user's
// full name to the LIMS program and clears the undo history; the file reads back.
TEST_F(KineticsDocSaveTest, AGoodSaveIsHandedToTheLims)
{
    for (const SaveWay& way : kSaveWays) {
        SCOPED_TRACE(way.name);
        const QString file = at(QString::fromLatin1(way.name).remove(u' ') + QStringLiteral(".kin"));
        CKineticsDoc* doc = documentWithSavedFile(file);
        addCourse(doc, file, QStringLiteral("S"), QStringLiteral("B"));
        ASSERT_TRUE(QFile::remove(file));
        ASSERT_TRUE(doc->AddUndoTask(Testing::FakeUndoTask::create(QStringLiteral("x")).get()));
        lims->transfers.clear();
        messages.clear();

        EXPECT_TRUE(way.save(doc, file));
        EXPECT_TRUE(messages.ids().isEmpty());
        EXPECT_FALSE(doc->GetTimeCourseManager()->IsFileModified(file));
        ASSERT_EQ(lims->transfers.size(), 1u);
        EXPECT_EQ(lims->transfers[0].filePath, file);
        EXPECT_EQ(lims->transfers[0].number, 0);
        EXPECT_EQ(lims->transfers[0].text, QStringLiteral("Ann Analyst"));
        if (QByteArray(way.name) != "SaveFileIfModified") {
            EXPECT_TRUE(undo->undoList().empty());
        }
        CKineticsDoc* reader = newDocument();
        ASSERT_TRUE(reader->OnOpenDocument(file));
        EXPECT_EQ(heldSets(reader),
                  (QStringList{file + QStringLiteral("?S|A"), file + QStringLiteral("?S|B")}));
    }
}

// A write that breaks off half way: the old file stays byte for byte, nothing is left beside it,
// the file stays modified and the LIMS program hears nothing.
TEST_F(KineticsDocSaveTest, ASaveThatBreaksOffKeepsTheOldFile)
{
    for (const SaveWay& way : kSaveWays) {
        SCOPED_TRACE(way.name);
        const QString folder = at(QString::fromLatin1(way.name).remove(u' '));
        ASSERT_TRUE(QDir().mkpath(folder));
        const QString file = folder + QStringLiteral("/run.kin");
        CKineticsDoc* doc = documentWithSavedFile(file);
        const QByteArray before = readAll(file);
        ASSERT_FALSE(before.isEmpty());
        auto course = std::make_unique<HalfWrittenCourse>();
        course->m_method = KineticsTest::holderWith("method");
        std::unique_ptr<CKineDataBase> breaking = std::move(course);
        ASSERT_TRUE(doc->GetTimeCourseManager()->AddDataSet(file, QStringLiteral("S"), QStringLiteral("B"),
                                                            breaking));
        lims->transfers.clear();

        EXPECT_FALSE(way.save(doc, file));
        EXPECT_EQ(readAll(file), before);
        EXPECT_EQ(QDir(folder).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("run.kin")});
        EXPECT_TRUE(doc->GetTimeCourseManager()->IsFileModified(file));
        EXPECT_TRUE(lims->transfers.empty());
    }
}

// The disk fills up during the save: the same outcome, whichever way saved.
TEST_F(KineticsDocSaveTest, ASaveIntoAFullDiskKeepsTheOldFile)
{
    for (const SaveWay& way : kSaveWays) {
        if (way.dialog)
            continue;
        SCOPED_TRACE(way.name);
        const QString dir = at(QString::fromLatin1(way.name).remove(u' '));
        ASSERT_TRUE(QDir().mkpath(dir));
        const QByteArray out =
            Testing::runWithExhaustedDisk(dir, true, [&](const std::function<void()>& exhaust) {
                const QString file = dir + QStringLiteral("/run.kin");
                CKineticsDoc* doc = documentWithSavedFile(file);
                const QByteArray before = readAll(file);
                if (before.isEmpty())
                    return QByteArray("first save failed");
                exhaust();
                addCourse(doc, file, QStringLiteral("S"), QStringLiteral("Long"), 20000);
                lims->transfers.clear();
                const BOOL saved = way.save(doc, file);
                return QByteArray(saved ? "saved" : "refused") + '\n' +
                       (readAll(file) == before ? "kept" : "changed") + '\n' +
                       (doc->GetTimeCourseManager()->IsFileModified(file) ? "modified" : "clean") + '\n' +
                       QByteArray::number(qulonglong(lims->transfers.size()));
            });
        if (out == "skip") {
            std::printf("no user namespace or tmpfs here: the full-disk case is not run\n");
            return;
        }
        EXPECT_EQ(out, QByteArray("refused\nkept\nmodified\n0"));
    }
}

// Save All saves every file it can, modified or not, in every manager, and names the files of
// missing folders once, in quotes.
TEST_F(KineticsDocSaveTest, SaveAllSavesWhatItCanAndListsTheRest)
{
    CKineticsDoc* doc = newDocument();
    const QString clean = at(QStringLiteral("clean.kin"));
    const QString gone = at(QStringLiteral("gone/a.kin"));
    const QString blocked = at(QStringLiteral("plain/b.kin"));
    const QString enzyme = at(QStringLiteral("m.enz"));
    addCourse(doc, clean, QStringLiteral("S"), QStringLiteral("A"));
    ASSERT_TRUE(saveCourseFile(doc, clean));
    ASSERT_TRUE(QFile::remove(clean));
    ASSERT_FALSE(doc->GetTimeCourseManager()->IsFileModified(clean));
    addCourse(doc, gone, QStringLiteral("S"), QStringLiteral("B"));
    addCourse(doc, blocked, QStringLiteral("S"), QStringLiteral("C"));
    QFile plain(at(QStringLiteral("plain"))); // a file where the folder should be
    ASSERT_TRUE(plain.open(QIODevice::WriteOnly));
    plain.close();
    ASSERT_TRUE(doc->GetEnzymeManager(0)->CreateFile(enzyme, 1, 0, TRUE));
    ASSERT_TRUE(doc->GetEnzymeManager(0)->CreateStorage(enzyme, QStringLiteral("E")));

    doc->OnFileSaveAll();
    EXPECT_TRUE(QFileInfo(clean).isFile());
    EXPECT_TRUE(QFileInfo(enzyme).isFile());
    EXPECT_FALSE(doc->GetEnzymeManager(0)->IsFileModified(enzyme));
    EXPECT_TRUE(doc->GetTimeCourseManager()->IsFileModified(gone));
    EXPECT_TRUE(doc->GetTimeCourseManager()->IsFileModified(blocked));
    ASSERT_EQ(lims->transfers.size(), 2u);
    EXPECT_EQ(lims->transfers[0].filePath, clean);
    EXPECT_EQ(lims->transfers[1].filePath, enzyme);
    ASSERT_EQ(messages.ids(), QList<UINT>{IDS_SAVE_ALL_NOT_SAVED});
    EXPECT_TRUE(messages.messages()[0].text.endsWith(QStringLiteral("\n\"a.kin\", \"b.kin\"")))
        << qPrintable(messages.messages()[0].text);
}

// The active file's folder was removed: the user is told which, Save As follows once the command
// has ended, and nothing is saved. Without an active data set nothing happens at all.
TEST_F(KineticsDocSaveTest, SavingIntoARemovedFolderLeadsToSaveAs)
{
    const QString folder = at(QStringLiteral("lab"));
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString file = folder + QStringLiteral("/run.kin");
    CKineticsDoc* doc = documentWithSavedFile(file);
    addCourse(doc, file, QStringLiteral("S"), QStringLiteral("B"));
    ASSERT_TRUE(QDir(folder).removeRecursively());
    ASSERT_TRUE(doc->AddUndoTask(Testing::FakeUndoTask::create(QStringLiteral("x")).get()));
    QSignalSpy commands(doc, &CKineticsDoc::frameCommand);
    lims->transfers.clear();
    messages.clear();

    EXPECT_FALSE(doc->SaveActiveFile(CKineticsDoc::TimeCourseFiles));
    ASSERT_EQ(messages.ids(), QList<UINT>{IDS_SAVE_FOLDER_MISSING});
    EXPECT_EQ(messages.messages()[0].text,
              KineticsDocText(IDS_SAVE_FOLDER_MISSING).arg(folder, QStringLiteral("run.kin")));
    EXPECT_TRUE(commands.isEmpty());
    ASSERT_TRUE(commands.wait());
    EXPECT_EQ(commands.at(0).at(0).toUInt(), UINT(CKineticsDoc::ID_FILE_SAVE_AS_COMMAND));
    EXPECT_TRUE(doc->GetTimeCourseManager()->IsFileModified(file));
    EXPECT_FALSE(QFileInfo::exists(folder));
    EXPECT_TRUE(lims->transfers.empty());
    EXPECT_EQ(undo->undoList().size(), 1u);

    doc->GetTimeCourseManager()->ClearActiveDataSet();
    messages.clear();
    EXPECT_FALSE(doc->SaveActiveFile(CKineticsDoc::TimeCourseFiles));
    EXPECT_FALSE(doc->SaveActiveFile(7));
    EXPECT_TRUE(messages.ids().isEmpty());
}

// Saving a file when modified: an unmodified file is left alone (and counts as saved), a name no
// manager holds is not saved, and a time course saved under another name leaves the old file.
TEST_F(KineticsDocSaveTest, SaveIfModifiedAndSaveUnderAnotherName)
{
    const QString file = at(QStringLiteral("run.kin"));
    CKineticsDoc* doc = documentWithSavedFile(file);
    ASSERT_TRUE(QFile::remove(file));
    lims->transfers.clear();
    EXPECT_TRUE(doc->SaveFileIfModified(file));
    EXPECT_FALSE(QFileInfo::exists(file));
    EXPECT_FALSE(doc->SaveFileIfModified(at(QStringLiteral("other.kin"))));
    EXPECT_TRUE(lims->transfers.empty());

    const QString copy = at(QStringLiteral("copy.kin"));
    EXPECT_TRUE(doc->SaveTmcFile(file, copy));
    ASSERT_EQ(lims->transfers.size(), 1u);
    EXPECT_EQ(lims->transfers[0].filePath, copy);
    CKineticsDoc* reader = newDocument();
    ASSERT_TRUE(reader->OnOpenDocument(copy));
    EXPECT_EQ(heldSets(reader), QStringList{copy + QStringLiteral("?S|A")});
    EXPECT_FALSE(doc->SaveTmcFile(at(QStringLiteral("missing.kin")), copy));
    EXPECT_EQ(lims->transfers.size(), 1u);
}

// ---- Opening ----------------------------------------------------------------------------------

// Several files open in the dialog's order until the document refuses one: an enzyme file whose
// type cannot be read ends the round, a file that is gone is only reported.
TEST_F(KineticsDocSaveTest, OpenStopsAtTheFirstRefusedFile)
{
    const QString first = at(QStringLiteral("first.kin"));
    const QString third = at(QStringLiteral("third.kin"));
    writeKin(first, {QStringLiteral("A")});
    writeKin(third, {QStringLiteral("C")});
    const QString broken = at(QStringLiteral("broken.ENZ"));
    QFile file(broken);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("not an enzyme file");
    file.close();
    const struct {
        const char* what;
        QString second;
        QList<UINT> messages;
        bool thirdOpened;
    } cases[] = {
        {"unreadable enzyme file", broken, {IDS_INVALID_FILE}, false},
        {"file that is gone", at(QStringLiteral("gone.kin")), {IDS_FILE_DOES_NOT_EXIST}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CKineticsDoc* doc = newDocument();
        ASSERT_TRUE(doc->AddUndoTask(Testing::FakeUndoTask::create(QStringLiteral("x")).get()));
        QStringList offered;
        doc->SetOpenFilesChooser([&](QFileDialog& dialog) {
            offered = dialog.nameFilters();
            return QStringList{first, c.second, third};
        });
        messages.clear();
        doc->OnFileOpen();
        EXPECT_EQ(messages.ids(), c.messages);
        EXPECT_TRUE(doc->GetTimeCourseManager()->HasFileName(first));
        EXPECT_EQ(doc->GetTimeCourseManager()->HasFileName(third), c.thirdOpened);
        EXPECT_TRUE(undo->undoList().empty());
        EXPECT_FALSE(offered.isEmpty());
    }
}

// The template types are offered only while time courses are held; the dialog starts in the
// module's data folder when it exists; a cancelled dialog opens nothing and keeps the undo history.
TEST_F(KineticsDocSaveTest, TheOpenDialogOffersTemplatesOnlyWithTimeCourses)
{
    CKineticsDoc* doc = newDocument();
    ASSERT_TRUE(doc->AddUndoTask(Testing::FakeUndoTask::create(QStringLiteral("x")).get()));
    const QString data = at(QStringLiteral("data"));
    ASSERT_TRUE(QDir().mkpath(data));
    CKineModuleRegKey().SetDefaultDataDir(data + QStringLiteral("/x.kin"));
    QStringList offered;
    QString start, title;
    doc->SetOpenFilesChooser([&](QFileDialog& dialog) {
        offered = dialog.nameFilters();
        start = dialog.directory().absolutePath();
        title = dialog.windowTitle();
        return QStringList();
    });
    const auto templates = [&] {
        return offered.filter(QStringLiteral("*.kpa")).size() +
               offered.filter(QStringLiteral("*.kpt")).size();
    };
    doc->OnFileOpen();
    EXPECT_EQ(templates(), 0) << qPrintable(offered.join(u'\n'));
    EXPECT_EQ(offered.size(), 5);
    EXPECT_EQ(start, QDir(data).absolutePath());
    EXPECT_EQ(title, QStringLiteral("Open Kinetics File"));
    EXPECT_EQ(undo->undoList().size(), 1u);
    EXPECT_FALSE(doc->HasAnyFiles());

    addCourse(doc, at(QStringLiteral("run.kin")), QStringLiteral("S"), QStringLiteral("A"));
    doc->OnFileOpen();
    EXPECT_EQ(templates(), 2) << qPrintable(offered.join(u'\n'));
    EXPECT_EQ(offered.size(), 7);
}

// ---- Save As ----------------------------------------------------------------------------------

// A data file saved under a new name: the copy is written and handed to the LIMS program, and
// the file in memory takes the new name with the rename in each data set's history and a save
// count of 1; the old file stays on disk; the new folder becomes the data folder.
TEST_F(KineticsDocSaveTest, SaveAsRenamesTheFileInMemory)
{
    const struct {
        const char* name;
        int type; // the dialog's file type
        int manager;
        const char* extension;
        int viewUpdates; // the enzyme views hear of the load of the name and of the new name
    } cases[] = {
        {"time course", CSaveAsDialog::TypeTimeCourseFile, CKineticsDoc::TimeCourseFiles, "kin", 0},
        {"Michaelis-Menten", CSaveAsDialog::TypeMichaelisMentenFile, CKineticsDoc::MichaelisMentenFiles,
         "enz", 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString ext = QString::fromLatin1(c.extension);
        const QString old = at(QStringLiteral("old.") + ext);
        const QString copy = at(QStringLiteral("copies/new.") + ext);
        ASSERT_TRUE(QDir().mkpath(at(QStringLiteral("copies"))));
        CKineticsDoc* doc = newDocument();
        CBaseFileManager* manager = doc->GetFileManager(c.manager);
        if (c.manager == CKineticsDoc::TimeCourseFiles) {
            addCourse(doc, old, QStringLiteral("S"), QStringLiteral("A"));
        } else {
            ASSERT_TRUE(manager->CreateFile(old, 1, 0, TRUE));
            ASSERT_TRUE(manager->CreateStorage(old, QStringLiteral("S")));
            std::unique_ptr<CKineDataBase> set = std::make_unique<CMMDataSet>();
            ASSERT_TRUE(manager->AddDataSet(old, QStringLiteral("S"), QStringLiteral("A"), set));
        }
        doc->SetFileInformer(c.manager);
        manager->SetCurrentFileName(old);
        manager->SetSecondFileName(old);
        ASSERT_TRUE(doc->OnSaveDocument(old));
        ASSERT_TRUE(manager->SetActiveDataSet(old + QStringLiteral("?S|A")));
        const QByteArray before = readAll(old);
        QSignalSpy views(doc, &CKineticsDoc::viewsUpdated);
        lims->transfers.clear();
        messages.clear();

        doc->SetSaveAsRunner(saveAsBy(c.type, copy));
        doc->OnFileSaveAs();
        EXPECT_TRUE(messages.ids().isEmpty());
        EXPECT_TRUE(QFileInfo(copy).isFile());
        EXPECT_EQ(readAll(old), before);
        QStringList names;
        manager->GetFileNames(names);
        EXPECT_EQ(names, QStringList{copy});
        EXPECT_EQ(manager->ActiveName(), copy + QStringLiteral("?S|A"));
        // The copy starts its own count of saves.
        CKineticsDoc* reader = newDocument();
        ASSERT_TRUE(reader->OnOpenDocument(copy));
        CMMFileBase* file = nullptr;
        ASSERT_TRUE(reader->GetFileManager(c.manager)->FindFile(copy, &file));
        EXPECT_EQ(file->GetSaveCount(), 2); // stored as 1, counted on by the load
        EXPECT_FALSE(manager->IsFileModified(copy));
        Spectrum::CHistoryEventArray history;
        ASSERT_TRUE(manager->GetHistory(copy, QStringLiteral("S"), QStringLiteral("A"), history));
        ASSERT_FALSE(history.isEmpty());
        EXPECT_EQ(history.last().m_strDescription,
                  QStringLiteral("File renamed, original name was ") + old + QStringLiteral("?S|A"));
        ASSERT_EQ(lims->transfers.size(), 1u);
        EXPECT_EQ(lims->transfers[0].filePath, copy);
        // The enzyme views are told of the new name; a time course is active again.
        EXPECT_EQ(views.count(), c.viewUpdates);
        QString folder;
        CKineModuleRegKey().GetDefaultDataDir(folder);
        EXPECT_EQ(QDir(folder).absolutePath(), at(QStringLiteral("copies")));
    }
}

// Types 5 to 17 write through the pane of their kind (or the method sheet) with the settings'
// delimiter and qualifier; a refusal or a missing pane is reported (23656), and without a method
// sheet the method type does nothing.
TEST_F(KineticsDocSaveTest, SaveAsWritesTablesThroughTheirPanes)
{
    CKineticsDoc* doc = newDocument();
    const QString run = at(QStringLiteral("run.kin"));
    addCourse(doc, run, QStringLiteral("S"), QStringLiteral("A"));
    ASSERT_TRUE(doc->GetTimeCourseManager()->SetActiveDataSet(run + QStringLiteral("?S|A")));
    CKineModuleRegKey().SetDefaultDataDir(m_dir.path()); // where the dialog starts
    CKineModuleRegKey().SetString(SectionSettings, ValueTextDelimiter, QStringLiteral(";"));
    std::map<QString, ComPtr<RecordingPane>> panes;
    doc->SetControlFinder([&](const CLSID& control) {
        const auto found = panes.find(StringFromCLSID(control).toUpper());
        return found == panes.end() ? ComPtr<IDispatch>() : ComPtr<IDispatch>(found->second.get());
    });
    const QString dataSet = run + QStringLiteral("?S|A");
    const QString delimiter = CKineModuleRegKey().GetTextDelimiter();
    const QString qualifier = CKineModuleRegKey().GetTextQualifier();
    const QString table = at(QStringLiteral("out.txt"));
    const struct {
        const char* name;
        int type;
        const char* control; // "" : none registered
        bool answer;
        QString call; // the pane's call ("" none)
        bool failed;  // 23656 shown
    } cases[] = {
        {"main table", 5, "{0AD40B05-CB82-11D0-9DCC-080009EC5D5D}", true,
         QStringLiteral("31(%1,%2,%3)").arg(table, delimiter, qualifier), false},
        {"data list", 6, "{243D0A43-F443-11CF-AFE6-0800096B7523}", true,
         QStringLiteral("27(%1,%2,%3,%4)").arg(dataSet, table, delimiter, qualifier), false},
        {"peak area table refused", 8, "{60F779CB-D341-11CF-91E2-0800096BCA1F}", false,
         QStringLiteral("18(%1,%2,%3,%4)").arg(dataSet, table, delimiter, qualifier), true},
        {"event table without its pane", 11, "", true, {}, true},
        {"point finder template", 16, "{2303D603-1C5B-11D0-9649-0800096BAA1D}", true,
         QStringLiteral("18(%1)").arg(at(QStringLiteral("out.kpt"))), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        panes.clear();
        ComPtr<RecordingPane> pane = RecordingPane::create();
        pane->answer = c.answer;
        if (*c.control)
            panes[QString::fromLatin1(c.control)] = pane;
        messages.clear();
        doc->SetSaveAsRunner(saveAsBy(c.type, QStringLiteral("out")));
        doc->OnFileSaveAs();
        EXPECT_EQ(pane->calls, c.call.isEmpty() ? QStringList() : QStringList{c.call});
        EXPECT_EQ(messages.ids(),
                  c.failed ? QList<UINT>{UINT(Kinetics::IDS_CREATE_FILE_FAILED)} : QList<UINT>{});
    }
    // The method: nothing without a sheet, the sheet's save with one.
    messages.clear();
    doc->SetSaveAsRunner(saveAsBy(CSaveAsDialog::TypeMethod, QStringLiteral("m")));
    doc->OnFileSaveAs();
    EXPECT_TRUE(messages.ids().isEmpty());
    RecordingMethod method;
    doc->SetMethodFiles(&method);
    doc->OnFileSaveAs();
    EXPECT_EQ(method.calls, QStringList{QStringLiteral("save ") + at(QStringLiteral("m.kmd"))});
    EXPECT_TRUE(messages.ids().isEmpty());
}

// ".kpa" and ".kpt" files go to their panes while a time course is active; ".kmd" files to the
// method sheet, never while measuring.
TEST_F(KineticsDocSaveTest, TemplatesAndMethodFilesOpenIntoTheirPlaces)
{
    CKineticsDoc* doc = newDocument();
    RecordingMethod method;
    doc->SetMethodFiles(&method);
    std::map<QString, ComPtr<RecordingPane>> panes;
    doc->SetControlFinder([&](const CLSID& control) {
        const auto found = panes.find(StringFromCLSID(control).toUpper());
        return found == panes.end() ? ComPtr<IDispatch>() : ComPtr<IDispatch>(found->second.get());
    });
    for (const char* name : {"t.kpa", "t.KPT", "m.kmd"}) {
        QFile file(at(QString::fromLatin1(name)));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    const QString areaMeter = QStringLiteral("{60F779CB-D341-11CF-91E2-0800096BCA1F}");
    const QString pointFinder = QStringLiteral("{2303D603-1C5B-11D0-9649-0800096BAA1D}");
    const struct {
        const char* name;
        const char* file;
        bool active;
        bool measuring;
        QString pane; // registered, answering TRUE ("" none)
        bool opens;
        QList<UINT> shown;
        QString call;
    } cases[] = {
        {"area template without active data", "t.kpa", false, false, areaMeter, false, {23732}, {}},
        {"area template", "t.kpa", true, false, areaMeter, true, {}, "10(" + at("t.kpa") + ")"},
        {"point finder template", "t.KPT", true, false, pointFinder, true, {}, "13(" + at("t.KPT") + ")"},
        {"template without its pane", "t.kpa", true, false, {}, false, {23677}, {}},
        {"method file", "m.kmd", false, false, {}, true, {}, {}},
        {"method file while measuring", "m.kmd", false, true, {}, false, {23797}, {}},
    };
    const QString run = at(QStringLiteral("run.kin"));
    addCourse(doc, run, QStringLiteral("S"), QStringLiteral("A"));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        panes.clear();
        ComPtr<RecordingPane> pane = RecordingPane::create();
        if (!c.pane.isEmpty())
            panes[c.pane] = pane;
        if (c.active) {
            ASSERT_TRUE(doc->GetTimeCourseManager()->SetActiveDataSet(run + QStringLiteral("?S|A")));
        } else {
            doc->GetTimeCourseManager()->ClearActiveDataSet();
        }
        doc->SetMeasurementRunning(c.measuring);
        method.calls.clear();
        messages.clear();
        EXPECT_EQ(doc->OnOpenDocument(at(QString::fromLatin1(c.file))), c.opens);
        EXPECT_EQ(messages.ids(), c.shown);
        EXPECT_EQ(pane->calls, c.call.isEmpty() ? QStringList() : QStringList{c.call});
        const bool methodRead = QByteArray(c.file) == "m.kmd" && !c.measuring;
        EXPECT_EQ(method.calls.contains(QStringLiteral("load ") + at(QStringLiteral("m.kmd"))), methodRead);
        // A loaded method is applied to the document last.
        if (methodRead) {
            EXPECT_EQ(method.calls, (QStringList{QStringLiteral("version ") + at(QStringLiteral("m.kmd")),
                                                 QStringLiteral("load ") + at(QStringLiteral("m.kmd")),
                                                 QStringLiteral("apply")}));
        }
    }
}

// Open needs the right to load files; Save, Save All and Save As the right to save and a held
// file, Save As also a method sheet with an instrument instead of a file.
TEST_F(KineticsDocSaveTest, TheFileCommandsFollowRightsAndHeldFiles)
{
    CKineticsDoc* doc = newDocument();
    RecordingMethod method;
    const auto enabled = [&](void (CKineticsDoc::*update)(CCmdUI*)) {
        CCmdUI ui(0);
        (doc->*update)(&ui);
        return ui.enabled();
    };
    EXPECT_TRUE(enabled(&CKineticsDoc::OnUpdateFileOpen));
    EXPECT_FALSE(enabled(&CKineticsDoc::OnUpdateFileSave));
    EXPECT_FALSE(enabled(&CKineticsDoc::OnUpdateFileSaveAs));
    doc->SetMethodFiles(&method);
    EXPECT_FALSE(enabled(&CKineticsDoc::OnUpdateFileSaveAs)); // no instrument yet
    doc->SetMethodFiles(nullptr);
    ASSERT_TRUE(doc->GetEnzymeManager(2)->CreateFile(at(QStringLiteral("h.enz")), 1, 0, TRUE));
    EXPECT_TRUE(enabled(&CKineticsDoc::OnUpdateFileSave));
    EXPECT_TRUE(enabled(&CKineticsDoc::OnUpdateFileSaveAs));
}

// Save As under a new name that breaks off half way leaves the file in memory as it was: its
// name, the data sets' histories, its count of saves and its unmodified state; nothing is written
// under the new name and the LIMS program hears nothing.
TEST_F(KineticsDocSaveTest, AFailedSaveAsLeavesTheFileAsItWas)
{
    const QString old = at(QStringLiteral("old.kin"));
    const QString copy = at(QStringLiteral("copy.kin"));
    CKineticsDoc* doc = documentWithSavedFile(old);
    ASSERT_TRUE(saveCourseFile(doc, old)); // a count of saves unlike the new file's
    CTmcFileManager* manager = doc->GetTimeCourseManager();
    auto course = std::make_unique<HalfWrittenCourse>();
    course->m_method = KineticsTest::holderWith("method");
    std::unique_ptr<CKineDataBase> breaking = std::move(course);
    ASSERT_TRUE(manager->AddDataSet(old, QStringLiteral("S"), QStringLiteral("B"), breaking));
    ASSERT_TRUE(manager->MarkFileSaved(old));
    Spectrum::CHistoryEventArray before;
    ASSERT_TRUE(manager->GetHistory(old, QStringLiteral("S"), QStringLiteral("A"), before));
    CMMFileBase* file = nullptr;
    ASSERT_TRUE(manager->FindFile(old, &file));
    const int saveCount = file->GetSaveCount();
    lims->transfers.clear();

    messages.clear();
    doc->SetSaveAsRunner(saveAsBy(CSaveAsDialog::TypeTimeCourseFile, copy));
    doc->OnFileSaveAs();
    // The failed write is reported, naming the file.
    ASSERT_EQ(messages.messages().size(), 1);
    EXPECT_TRUE(messages.messages()[0].text.contains(copy));
    QStringList names;
    manager->GetFileNames(names);
    EXPECT_EQ(names, QStringList{old});
    Spectrum::CHistoryEventArray after;
    ASSERT_TRUE(manager->GetHistory(old, QStringLiteral("S"), QStringLiteral("A"), after));
    EXPECT_EQ(after.size(), before.size());
    EXPECT_EQ(file->GetSaveCount(), saveCount);
    EXPECT_FALSE(manager->IsFileModified(old));
    EXPECT_FALSE(QFileInfo::exists(copy));
    EXPECT_TRUE(lims->transfers.empty());
}
