// The document's saving commands: Save, Save All, Save As through the save-as dialog driven by
// keys, the naming rules of that dialog, a failing write that must leave the previous file as it
// was, and the export of a data set to the earlier package's files.
#include "DocumentFixture.h"

#include "Common/TevUI/Help.h"
#include "Import/LegacyFiles/LegacyFiles.h"
#include "Report/DataNav/DataNavCtrl.h"
#include "Report/DataNav/DataNavTree.h"
#include "Spectro/ModuleFramework/DataFolder.h"
#include "Spectro/ModuleFramework/FrameworkStrings.h"
#include "Spectro/ModuleFramework/PaneWrappers.h"
#include "Spectro/ModuleFramework/Spectrum.h"
#include "Spectro/Spectrum/Document/DataNavDlg.h"
#include "Spectro/Spectrum/Document/DocumentStrings.h"
#include "Spectro/Spectrum/Document/ScanFrameSite.h"
#include "Spectro/Spectrum/Files/LumetaFileExportDlg.h"
#include "Spectro/Spectrum/Files/SaveAsDlg.h"
#include "Spectro/Spectrum/SpectrumStrings.h"

#include <QComboBox>
#include <QContextMenuEvent>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

#include <csignal>
#include <sys/resource.h>

using namespace Spectrum;
using namespace DocTesting;

namespace {

// The window the document measures in, as far as saving reaches it: the target of posted commands.
class FrameSite : public QObject, public CScanFrameSite {
public:
    void SetStartButtonMode(int) override {}
    void SetStopButtonMode(int) override {}
    BOOL StartRepeatTimer(UINT) override { return FALSE; }
    BOOL StopRepeatTimer() override { return FALSE; }
    BOOL IsRepeatTimerSet() const override { return FALSE; }
    void SetAccessoryButtons(int) override {}
    void RefreshToolBar() override {}
    void ShowOverlayGraph() override {}
    // Posted commands are delivered to this object, which is why the site is also a QObject. It
    // has to be taken off the document's frame link before it goes out of scope.
    QObject* NotifyTarget() override { return this; }
};

// Files bigger than limit bytes cannot be written while it lives (the write fails as on a full
// disk, without the signal that would end the process).
class FileSizeLimit {
public:
    // The limit holds for the whole process, so each file written while the object lives is
    // subject to it; keep its scope down to the one command under test.
    explicit FileSizeLimit(rlim_t limit)
    {
        getrlimit(RLIMIT_FSIZE, &m_saved);
        // Ignored before the limit goes down: the default action of SIGXFSZ ends the process,
        // while with the signal ignored the write just returns an error.
        m_handler = std::signal(SIGXFSZ, SIG_IGN);
        // Starting from the saved values keeps the hard limit as it was. Only the soft limit is
        // lowered, and a process without special rights may raise that again up to the hard one.
        rlimit lower = m_saved;
        lower.rlim_cur = limit;
        setrlimit(RLIMIT_FSIZE, &lower);
    }
    ~FileSizeLimit()
    {
        // The limit goes back up before the handler returns, so there is no moment with a low
        // limit and the default action of the signal.
        setrlimit(RLIMIT_FSIZE, &m_saved);
        std::signal(SIGXFSZ, m_handler);
    }

private:
    rlimit m_saved{};
    void (*m_handler)(int) = nullptr;
};

// A file that cannot be opened gives the same empty result as an empty file, so a caller that
// compares contents needs a file known to hold something.
QByteArray bytesOf(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

class SaveFlowsTest : public DocumentTest {
protected:
    void SetUp() override
    {
        // The base class comes first; the container and environment used below belong to it.
        DocumentTest::SetUp();
        m_home = env().homeDir();
        // Whoever asks the container for the LIMS connection now gets the fake one, which records
        // each file handed over. It is built along with the fixture, so it already exists here.
        container->answerInterface(ILIMSConnection::iid,
                                   ComPtr<IUnknown>(static_cast<IUnknown*>(lims.get())));
    }
    QString path(const QString& name) const { return QDir(m_home).filePath(name); }
    // The paths in the order of the hand-overs; the tests compare the order too.
    QStringList transfers() const
    {
        QStringList files;
        for (const auto& t : lims->transfers)
            files << t.filePath;
        return files;
    }
    // The dialog opened: the file type chosen by keys on the type list, the name typed into the
    // name box and Enter pressed there. The dialog's answer.
    static int submit(CSaveAsDlg& dialog, const QString& name, int filterIndex = 0)
    {
        dialog.show();
        // Keys need an active window. If it does not become active, the answer is -1, the same as
        // for a refused name.
        if (!QTest::qWaitForWindowActive(&dialog))
            return -1;
        if (filterIndex) {
            auto* types = dialog.findChild<QComboBox*>(QStringLiteral("fileTypeCombo"));
            types->setFocus();
            // One Down for each step from the current type: from 1 to 3 takes two presses. The
            // loop only goes downwards, and a filterIndex of 0 leaves the type alone.
            for (int i = dialog.GetFilterIndex(); i < filterIndex; ++i)
                QTest::keyClick(types, Qt::Key_Down);
        }
        QLineEdit* box = dialog.fileNameBox();
        box->setFocus();
        // The box may already hold a proposed name; without clearing it the typed text would be
        // mixed with the old one.
        box->selectAll();
        QTest::keyClick(box, Qt::Key_Backspace);
        QTest::keyClicks(box, name);
        QTest::keyClick(box, Qt::Key_Return);
        // A dialog still showing after Enter has refused the name, which gives -1. This differs
        // from both Accepted and Rejected, so callers can tell a refusal from a cancel.
        return dialog.isVisible() ? -1 : dialog.result();
    }

    ComPtr<Testing::FakeLIMSConnection> lims = Testing::FakeLIMSConnection::create();
    QString m_home;
};

// ---- Save and Save All ----------------------------------------------------------------------

TEST_F(SaveFlowsTest, SaveWithTheFolderRemovedShows21551AndOpensSaveAs)
{
    TestDoc* doc = newDocument();
    buildWindows(doc);
    FrameSite frame;
    doc->GetFrameLink().SetSpectrumFrame(&frame);
    // The folder "gone" was not created, so the save finds no place to write to.
    const QString file = path(QStringLiteral("gone/data.spc"));
    doc->SetActiveDataSet(addData(doc, file, QStringLiteral("A")));
    int saveAsOpened = 0;
    doc->GetSaving().SetSaveAsDialogRunner([&](CSaveAsDlg& dialog) {
        ++saveAsOpened;
        EXPECT_EQ(dialog.fileNameBox()->text(), QStringLiteral("data.spc")); // the name alone
        // Cancelling the Save As keeps the test to the message and the opening; nothing gets
        // written by this way either.
        return int(QDialog::Rejected);
    });

    // TRUE says that the command was handled, not that the file was saved.
    ASSERT_TRUE(doc->OnDocumentCommand(Spectrum::CDocumentSaving::ID_SAVE_COMMAND));
    ASSERT_EQ(messages.ids(), QList<UINT>{IDS_SAVE_FOLDER_MISSING});
    EXPECT_TRUE(messages.messages()[0].text.contains(path(QStringLiteral("gone"))));
    EXPECT_TRUE(messages.messages()[0].text.contains(QStringLiteral("( data.spc )")));
    EXPECT_EQ(saveAsOpened, 0); // posted: it opens once the command has ended
    // The posted command needs a running event loop to arrive, which the wait provides.
    ASSERT_TRUE(QTest::qWaitFor([&] { return saveAsOpened == 1; }));
    EXPECT_FALSE(QFileInfo::exists(file));
    // The failed save must leave the file marked as modified, or the unsaved data would look
    // saved.
    EXPECT_TRUE(doc->m_memoryManager.IsFileModified(file));
    EXPECT_TRUE(lims->transfers.empty());
    // The frame is a local object that ends with this test, while the document may live longer;
    // the link has to be cleared first.
    doc->GetFrameLink().SetSpectrumFrame(nullptr);
}

TEST_F(SaveFlowsTest, SaveWritesTheSelectedFileAndHandsItOver)
{
    TestDoc* doc = newDocument();
    buildWindows(doc);
    const QString file = path(QStringLiteral("saved.spc"));
    doc->SetActiveDataSet(addData(doc, file, QStringLiteral("A")));
    CCmdUI ui(Spectrum::CDocumentSaving::ID_SAVE_COMMAND);
    doc->OnUpdateDocumentCommand(Spectrum::CDocumentSaving::ID_SAVE_COMMAND, &ui);
    EXPECT_TRUE(ui.enabled());

    ASSERT_TRUE(doc->OnDocumentCommand(Spectrum::CDocumentSaving::ID_SAVE_COMMAND));
    EXPECT_TRUE(messages.ids().isEmpty());
    EXPECT_TRUE(QFileInfo(file).isFile());
    EXPECT_FALSE(doc->m_memoryManager.IsFileModified(file));
    // The first successful save of a file brings its count to 1.
    EXPECT_EQ(doc->GetSaveCount(file), 1);
    EXPECT_EQ(transfers(), QStringList{file});
    // The same command object is passed again, still enabled from the first round, so the update
    // has to switch it off actively.
    doc->OnUpdateDocumentCommand(Spectrum::CDocumentSaving::ID_SAVE_COMMAND, &ui);
    EXPECT_FALSE(ui.enabled()); // nothing left to save
}

TEST_F(SaveFlowsTest, SaveAllSavesTheFilesItCanThenNamesTheOthersOnce)
{
    TestDoc* doc = newDocument();
    buildWindows(doc);
    const QString first = path(QStringLiteral("one.spc"));
    // The file that cannot be saved stands between two that can: a failure must not stop the files
    // after it.
    const QString second = path(QStringLiteral("gone/two.spc"));
    const QString third = path(QStringLiteral("three.spc"));
    addData(doc, first, QStringLiteral("A"));
    addData(doc, second, QStringLiteral("B"));
    addData(doc, third, QStringLiteral("C"));

    ASSERT_TRUE(doc->OnDocumentCommand(Spectrum::CDocumentSaving::ID_SAVE_ALL_COMMAND));
    EXPECT_TRUE(QFileInfo(first).isFile());
    EXPECT_TRUE(QFileInfo(third).isFile());
    EXPECT_FALSE(QFileInfo::exists(second));
    EXPECT_EQ(transfers(), (QStringList{first, third}));
    ASSERT_EQ(messages.ids(), QList<UINT>{IDS_SAVE_ALL_NOT_SAVED});
    // The message gives the bare file name in quotes, without its folder.
    EXPECT_TRUE(messages.messages()[0].text.endsWith(QStringLiteral("\n\"two.spc\"")))
        << messages.messages()[0].text.toStdString();
    EXPECT_FALSE(doc->m_memoryManager.IsFileModified(first));
    EXPECT_TRUE(doc->m_memoryManager.IsFileModified(second));
    EXPECT_FALSE(doc->m_memoryManager.IsFileModified(third));
}

TEST_F(SaveFlowsTest, SaveAllWritesCleanFilesTooAndListsEveryUnsavedName)
{
    TestDoc* doc = newDocument();
    buildWindows(doc);
    const QString clean = path(QStringLiteral("clean.spc"));
    addData(doc, clean, QStringLiteral("A"));
    saveClean(doc, clean);
    // With the file deleted from disk but clean in memory, its return proves that Save All writes
    // files regardless of their modified mark.
    ASSERT_TRUE(QFile::remove(clean));
    addData(doc, path(QStringLiteral("x/a.spc")), QStringLiteral("B"));
    addData(doc, path(QStringLiteral("y/b.spc")), QStringLiteral("C"));

    doc->GetSaving().OnFileSaveAll();
    EXPECT_TRUE(QFileInfo(clean).isFile());
    // One save by saveClean and one by Save All.
    EXPECT_EQ(doc->GetSaveCount(clean), 2);
    ASSERT_EQ(messages.ids(), QList<UINT>{IDS_SAVE_ALL_NOT_SAVED});
    // The two missing folders lead to one message with both names joined by a comma, not to a
    // message each.
    EXPECT_TRUE(messages.messages()[0].text.endsWith(QStringLiteral("\n\"a.spc\", \"b.spc\"")));
}

// ---- A failing write -------------------------------------------------------------------------

TEST_F(SaveFlowsTest, AFailingWriteLeavesThePreviousFileByteForByteAndNoTemporaryFile)
{
    // The same failure is run through all three commands, since each has its own way to the write
    // but must leave the same state behind.
    const struct {
        const char* command;
        UINT id;
    } cases[] = {{"Save", Spectrum::CDocumentSaving::ID_SAVE_COMMAND},
                 {"Save All", Spectrum::CDocumentSaving::ID_SAVE_ALL_COMMAND},
                 {"Save As", Spectrum::CDocumentSaving::ID_SAVE_AS_COMMAND}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.command);
        // Each command gets a folder of its own, "Save All" becoming "SaveAll", so that the folder
        // listing further down can expect exactly one file.
        const QString folder = path(QString::fromLatin1(c.command).remove(u' '));
        ASSERT_TRUE(QDir().mkpath(folder));
        const QString file = QDir(folder).filePath(QStringLiteral("kept.spc"));
        TestDoc* doc = newDocument();
        buildWindows(doc);
        doc->SetActiveDataSet(addData(doc, file, QStringLiteral("A"), 3000));
        // Writes the previous file, which the failing save must leave alone, and sets the save
        // count to 1.
        saveClean(doc, file);
        const QByteArray before = bytesOf(file);
        ASSERT_GT(before.size(), 32768); // far above what the registry's files hold
        // More data: the new file is bigger than the old one, and than the limit.
        addData(doc, file, QStringLiteral("B"), 6000);
        doc->m_memoryManager.SetFileModified(file, TRUE); // as storing a new data set does
        // Save As over the same file: no question with the box switched off.
        doc->SetRegistryInt(QStringLiteral("Settings"), QStringLiteral("NotifyOverwriting"), 0);
        doc->GetSaving().SetSaveAsDialogRunner([&](CSaveAsDlg& dialog) { return submit(dialog, file); });
        messages.clear();
        {
            // The limit equals the size of the old file, so the larger new one cannot be
            // completed. The inner block lifts it again before the checks begin.
            const FileSizeLimit limit(rlim_t(before.size()));
            ASSERT_TRUE(doc->OnDocumentCommand(c.id));
        }
        EXPECT_EQ(bytesOf(file), before);
        // Hidden files are listed too, so a leftover temporary file with a leading dot would be
        // found as well.
        EXPECT_EQ(QDir(folder).entryList(QDir::Files | QDir::Hidden),
                  QStringList{QStringLiteral("kept.spc")});
        // The modified mark must survive in the memory manager and in the saving object, and the
        // count must stay at the 1 from saveClean: a failed write counts as no save at all.
        EXPECT_TRUE(doc->m_memoryManager.IsFileModified(file));
        EXPECT_TRUE(doc->GetSaving().IsFileModified(file));
        EXPECT_EQ(doc->GetSaveCount(file), 1);
        // A message without a string id is recorded as 0. The overwrite question is recorded as 0
        // too, so it had to be switched off above for this single entry to mean the write error.
        ASSERT_EQ(messages.ids(), QList<UINT>{0}); // the base save's own message, naming the file
        EXPECT_TRUE(messages.messages()[0].text.contains(file));
        EXPECT_TRUE(doc->m_memoryManager.FileExists(file));
    }
}

// ---- Save As ---------------------------------------------------------------------------------

TEST_F(SaveFlowsTest, SaveAsToANewPathRecordsTheRenameAndRenamesEverywhere)
{
    TestDoc* doc = newDocument();
    buildWindows(doc);
    const QString oldFile = path(QStringLiteral("old.spc"));
    const QString a = addData(doc, oldFile, QStringLiteral("A"));
    // Two data sets in one file: Save As renames the whole file, so the one that is not selected
    // must follow too.
    const QString b = addData(doc, oldFile, QStringLiteral("B"));
    doc->SelectDataSet(a);
    doc->GetSaving().SetSaveAsDialogRunner([&](CSaveAsDlg& dialog) {
        EXPECT_EQ(dialog.windowTitle(), spectrumString(IDS_SAVEAS_TITLE));
        EXPECT_EQ(dialog.GetFilterIndex(), 1);
        EXPECT_EQ(dialog.GetSourceFile(), oldFile);
        EXPECT_EQ(dialog.sourceEdit()->text(), oldFile);
        // Typed without an extension; the dialog completes it to "new.spc".
        return submit(dialog, QStringLiteral("new"));
    });

    ASSERT_TRUE(doc->OnDocumentCommand(Spectrum::CDocumentSaving::ID_SAVE_AS_COMMAND));
    const QString newFile = path(QStringLiteral("new.spc"));
    EXPECT_TRUE(messages.ids().isEmpty());
    EXPECT_TRUE(QFileInfo(newFile).isFile());
    // The old file existed only in memory and must not be written on the way.
    EXPECT_FALSE(QFileInfo::exists(oldFile));
    EXPECT_FALSE(doc->m_memoryManager.FileExists(oldFile));
    for (const QString& old : {a, b}) {
        CKineDataSetName name;
        name.ParsePackedName(old);
        // Only the file part of the packed name changes; storage and data set name are carried
        // over.
        const QString renamed =
            CKineDataSetName(newFile, name.m_strStorage, name.m_strDataSet).GetPackedName();
        // Exactly one event, and it names the data set as it was called before the rename.
        EXPECT_EQ(historyTexts(doc, renamed), QStringList{documentString(IDS_HISTORY_FILE_RENAMED, old)});
        QStringList shown;
        // From here on each window that keeps its own copy of the name is checked: overlay graph,
        // legend and processing panes. The old name has to be gone from the graph and the panes,
        // not just joined by the new one.
        doc->GetDocumentPanes().GetOverlayGraph()->GetDataNames(&shown);
        EXPECT_TRUE(shown.contains(renamed));
        EXPECT_FALSE(shown.contains(old));
        EXPECT_TRUE(legendClass.log->last->items.contains(renamed));
        for (const CLSID& id : Testing::processingPaneClasses()) {
            EXPECT_NE(panes->log->find(id)->entry(renamed), nullptr);
            EXPECT_EQ(panes->log->find(id)->entry(old), nullptr);
        }
    }
    // The selection moves along to the new name instead of being lost.
    EXPECT_EQ(doc->GetSelectedDataSet(),
              CKineDataSetName(newFile, QStringLiteral("Storage 1"), QStringLiteral("A")).GetPackedName());
    EXPECT_EQ(doc->m_strActiveFile, newFile);
    EXPECT_FALSE(doc->m_memoryManager.IsFileModified(newFile));
    EXPECT_EQ(doc->GetSaveCount(newFile), 2); // a renamed file counts from 1
    EXPECT_EQ(transfers(), QStringList{newFile});
    // A successful Save As also makes the target's folder the default data folder, kept with a
    // slash at its end.
    EXPECT_EQ(GetDefaultDataDir(CLSID_SpectrumModule), m_home + u'/');

    // The saved file carries the events: they were added before it was written.
    TestDoc* reopened = newDocument();
    buildWindows(reopened);
    reopened->m_strLoadPath = newFile;
    ASSERT_TRUE(reopened->OnOpenDocument(newFile));
    // Read back for B, the data set that was not selected, to show that the event went into the
    // file for all of its data sets.
    EXPECT_EQ(
        historyTexts(
            reopened,
            CKineDataSetName(newFile, QStringLiteral("Storage 1"), QStringLiteral("B")).GetPackedName()),
        QStringList{documentString(IDS_HISTORY_FILE_RENAMED, b)});
}

TEST_F(SaveFlowsTest, PrepareSaveAsRecordsNothingForALetterCaseChange)
{
    TestDoc* doc = newDocument();
    const QString file = path(QStringLiteral("case.spc"));
    const QString a = addData(doc, file, QStringLiteral("A"));
    // Neither spelling exists on disk here, so the two can only be matched by their names, without
    // regard to letter case.
    EXPECT_TRUE(doc->GetSaving().PrepareSaveAs(file, path(QStringLiteral("CASE.SPC"))));
    EXPECT_TRUE(historyTexts(doc, a).isEmpty());
    // The counter-check: a truly different name does record the event, so the empty history above
    // is not just recording that fails to work. The event is added in this preparing step, before
    // any file is written.
    EXPECT_TRUE(doc->GetSaving().PrepareSaveAs(file, path(QStringLiteral("other.spc"))));
    EXPECT_EQ(historyTexts(doc, a), QStringList{documentString(IDS_HISTORY_FILE_RENAMED, a)});
}

// A file saved under its own name, however the dialog spells it, was not renamed.
TEST_F(SaveFlowsTest, PrepareSaveAsRecordsNothingForTheSameFileSpeltAnotherWay)
{
    TestDoc* doc = newDocument();
    const QString file = path(QStringLiteral("same.spc"));
    const QString a = addData(doc, file, QStringLiteral("A"));
    {
        // The file must really exist, so that the path through the link leads to the same file on
        // disk. An empty one is enough.
        QFile onDisk(file);
        ASSERT_TRUE(onDisk.open(QIODevice::WriteOnly));
    }
    ASSERT_TRUE(QDir().mkpath(path(QStringLiteral("sub"))));
    // The link lies in the home folder and points back to that folder, so "link/same.spc" is
    // "same.spc" itself.
    ASSERT_TRUE(QFile::link(m_home, path(QStringLiteral("link"))));
    // Four ways to spell one file: through a folder and back, with a doubled slash, through a
    // symbolic link, and with a dot folder plus other letter case. None of them may count as a
    // rename.
    for (const QString& same :
         {path(QStringLiteral("sub/../same.spc")), m_home + QStringLiteral("//same.spc"),
          path(QStringLiteral("link/same.spc")), path(QStringLiteral("./SAME.spc"))}) {
        EXPECT_TRUE(doc->GetSaving().PrepareSaveAs(file, same));
        EXPECT_TRUE(historyTexts(doc, a).isEmpty()) << same.toStdString();
    }
}

// A Save As that cannot write the new file leaves no rename in the history.
TEST_F(SaveFlowsTest, AFailedSaveAsToANewPathRecordsNoRename)
{
    TestDoc* doc = newDocument();
    buildWindows(doc);
    const QString file = path(QStringLiteral("first.spc"));
    // With 3000 points the file is far larger than the 4096 bytes allowed below, so the write is
    // certain to fail.
    const QString a = addData(doc, file, QStringLiteral("A"), 3000);
    doc->SelectDataSet(a);
    doc->GetSaving().SetSaveAsDialogRunner(
        [&](CSaveAsDlg& dialog) { return submit(dialog, QStringLiteral("second")); });
    messages.clear();
    {
        const FileSizeLimit limit(4096);
        ASSERT_TRUE(doc->OnDocumentCommand(Spectrum::CDocumentSaving::ID_SAVE_AS_COMMAND));
    }
    EXPECT_EQ(messages.ids(), QList<UINT>{0}); // the base save's own message
    // The rename events go in before the file is written, so a failed write has to leave the
    // history without them.
    EXPECT_TRUE(historyTexts(doc, a).isEmpty()) << historyTexts(doc, a).join(u'|').toStdString();
    EXPECT_TRUE(doc->m_memoryManager.FileExists(file));
    // No partly written file may stay under the new name, and the memory keeps the data under the
    // old one.
    EXPECT_FALSE(QFileInfo::exists(path(QStringLiteral("second.spc"))));
}

TEST_F(SaveFlowsTest, SaveAsWithAnEmptyMemoryWritesTheMethodFile)
{
    TestDoc* doc = newDocument();
    // The method file is written from the method sheet, so the document needs one first.
    ASSERT_TRUE(doc->GetCommands().CreateMethodSheet());
    // No data set is there to supply a folder. The path given is that of a file, of which the
    // folder is what matters; the method file is expected there.
    SetDefaultDataDir(CLSID_SpectrumModule, path(QStringLiteral("any.spc")));
    doc->GetSaving().SetSaveAsDialogRunner([&](CSaveAsDlg& dialog) {
        EXPECT_FALSE(dialog.okButton()->isEnabled()); // the spectrum file type needs a file
        return submit(dialog, QStringLiteral("method"), CSaveAsDlg::TypeMethodFile);
    });
    ASSERT_TRUE(doc->OnDocumentCommand(Spectrum::CDocumentSaving::ID_SAVE_AS_COMMAND));
    EXPECT_TRUE(QFileInfo(path(QStringLiteral("method.smd"))).isFile());
    EXPECT_TRUE(messages.ids().isEmpty());
    // A method file is not handed over to the LIMS, unlike a saved spectrum file.
    EXPECT_TRUE(lims->transfers.empty());
}

// ---- The save-as dialog's naming rules --------------------------------------------------------

struct NamingCase {
    const char* name;
    int filterIndex;
    const char* typed;
    BOOL glp;
    // The NotifyOverwriting setting before the dialog opens: 1 asks before overwriting, 0 does
    // not.
    DWORD notify;
    int answer;       // to the overwrite question (0: none asked)
    bool tick;        // the question's box ticked
    UINT message;     // 0: none, else the refusal
    const char* path; // accepted path ("" refused)
    // The same setting afterwards. It turns from 1 to 0 only where the question was answered with
    // its box ticked.
    DWORD notifyAfter;
};

TEST_F(SaveFlowsTest, SaveAsNamingRules)
{
    // An extension foreign to the chosen type is kept and the right one added, so "fresh.txt"
    // becomes "fresh.txt.spc"; a matching one stays, whatever its letter case. A file held in
    // memory is refused outright. Under GLP a foreign spectrum file on disk is refused as well,
    // while the source's own file and a table lead only to the question.
    const NamingCase cases[] = {
        {"a new name gets spc", 1, "fresh", FALSE, 1, 0, false, 0, "fresh.spc", 1},
        {"spc in lower case stays", 1, "fresh.spc", FALSE, 1, 0, false, 0, "fresh.spc", 1},
        {"SPC stays as typed", 1, "Fresh.SPC", FALSE, 1, 0, false, 0, "Fresh.SPC", 1},
        {"txt gets spc added", 1, "fresh.txt", FALSE, 1, 0, false, 0, "fresh.txt.spc", 1},
        {"a table gets txt", 3, "table", FALSE, 1, 0, false, 0, "table.txt", 1},
        {"a template gets spa", 7, "areas", FALSE, 1, 0, false, 0, "areas.spa", 1},
        {"another file in memory", 1, "other.spc", FALSE, 1, 0, false, IDS_FILE_IN_MEMORY, "", 1},
        {"on disk: No keeps it open", 1, "disk.spc", FALSE, 1, IDNO, false, 0, "", 1},
        {"on disk: Yes", 1, "disk.spc", FALSE, 1, IDYES, false, 0, "disk.spc", 1},
        {"on disk: Yes, do not ask again", 1, "disk.spc", FALSE, 1, IDYES, true, 0, "disk.spc", 0},
        {"on disk, not asked", 1, "disk.spc", FALSE, 0, 0, false, 0, "disk.spc", 0},
        {"on disk under GLP", 1, "disk.spc", TRUE, 1, 0, false, IDS_CANNOT_OVERWRITE_SPECTRUM_FILE, "", 1},
        {"its own file under GLP", 1, "source.spc", TRUE, 1, IDYES, false, 0, "source.spc", 1},
        {"a table over a file on disk under GLP", 3, "disk.txt", TRUE, 1, IDYES, false, 0, "disk.txt", 1},
    };
    const QString source = path(QStringLiteral("source.spc"));
    for (const char* onDisk : {"disk.spc", "disk.txt", "source.spc"}) {
        QFile file(path(QString::fromLatin1(onDisk)));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // Known contents, so that deleting, emptying or rewriting one of these files would show
        // after each case.
        file.write("kept");
    }
    TestDoc* doc = newDocument();
    buildWindows(doc);
    doc->SetActiveDataSet(addData(doc, source, QStringLiteral("A")));
    addData(doc, path(QStringLiteral("other.spc")), QStringLiteral("B"));
    for (const NamingCase& c : cases) {
        SCOPED_TRACE(c.name);
        messages.clear();
        doc->m_bGLPCompliant = c.glp;
        // One document serves all cases, so GLP and the setting are written anew each time;
        // otherwise a ticked box in one row would silence the question in the next.
        doc->SetRegistryInt(QStringLiteral("Settings"), QStringLiteral("NotifyOverwriting"), c.notify);
        if (c.answer) {
            // Queued only where a question is expected, together with the state of its box.
            messages.queueAnswer(c.answer);
            messages.queueCheck(c.tick);
        }
        CSaveAsDlg dialog(QStringLiteral("spc"), QString(), 0, spectrumString(IDS_SAVEAS_FILTER), nullptr,
                          doc);
        dialog.setDirectory(m_home);
        const int result = submit(dialog, QString::fromLatin1(c.typed), c.filterIndex);
        // An empty path in the table stands for a name that is not accepted.
        const bool accepted = *c.path != 0;
        // A refusal leaves the dialog open, which submit reports as -1. Answering No to the
        // question ends the same way: the user can type another name.
        EXPECT_EQ(result, accepted ? int(QDialog::Accepted) : -1);
        if (accepted) {
            EXPECT_EQ(dialog.GetPathName(), path(QString::fromLatin1(c.path)));
        }
        // No row has both a refusal and a question, so at most one message is expected: a refused
        // name is not asked about first.
        QList<UINT> expected;
        if (c.message)
            expected << c.message;
        if (c.answer)
            expected << 0; // the overwrite question
        EXPECT_EQ(messages.ids(), expected);
        if (c.answer) {
            // The names that lead to a question already carry their extension, so the typed name
            // is also the full target name.
            EXPECT_TRUE(messages.messages().last().text.contains(path(QString::fromLatin1(c.typed))));
        }
        // Starts at a value that is neither 0 nor 1, so a read that left the variable untouched
        // would not pass for a result.
        DWORD notify = 7;
        doc->GetRegistryInt(QStringLiteral("Settings"), QStringLiteral("NotifyOverwriting"), &notify, 1);
        EXPECT_EQ(notify, c.notifyAfter);
        // The dialog never deletes: the file on disk waits for the save that replaces it.
        for (const char* onDisk : {"disk.spc", "disk.txt", "source.spc"})
            EXPECT_EQ(bytesOf(path(QString::fromLatin1(onDisk))), QByteArray("kept"));
    }
}

TEST_F(SaveFlowsTest, TheFileTypeSetsTheSourceTheExtensionAndOk)
{
    TestDoc* empty = newDocument();
    {
        CSaveAsDlg dialog(QStringLiteral("spc"), QString(), 0, spectrumString(IDS_SAVEAS_FILTER), nullptr,
                          empty);
        dialog.show();
        // With a name in the box, a disabled OK can only come from the file type.
        QTest::keyClicks(dialog.fileNameBox(), QStringLiteral("name"));
        EXPECT_FALSE(dialog.okButton()->isEnabled());
        dialog.SetFilterIndex(CSaveAsDlg::TypeMethodFile);
        EXPECT_TRUE(dialog.okButton()->isEnabled());
        EXPECT_EQ(dialog.m_nSaveType, CSaveAsDlg::SaveMethod);
        // Going back to the spectrum type must disable OK again: nothing in memory could be saved
        // as a spectrum.
        dialog.SetFilterIndex(CSaveAsDlg::TypeSpectrumFile);
        EXPECT_FALSE(dialog.okButton()->isEnabled());
    }
    {
        // Opened for a method file: OK whatever the type.
        CSaveAsDlg dialog(QStringLiteral("smd"), QString(), 0, spectrumString(IDS_SAVEAS_FILTER), nullptr,
                          empty);
        dialog.show();
        QTest::keyClicks(dialog.fileNameBox(), QStringLiteral("name"));
        // The extension "smd" given to the constructor is what sets this mode; the value is the
        // same as the index of the method type in the table below.
        EXPECT_EQ(dialog.m_nMethodOnly, 9);
        EXPECT_TRUE(dialog.okButton()->isEnabled());
    }
    TestDoc* doc = newDocument();
    buildWindows(doc);
    const QString file = path(QStringLiteral("data.spc"));
    const QString name = addData(doc, file, QStringLiteral("A"));
    doc->SetActiveDataSet(name);
    CSaveAsDlg dialog(QStringLiteral("spc"), QString(), 0, spectrumString(IDS_SAVEAS_FILTER), nullptr, doc);
    dialog.setDirectory(m_home);
    dialog.show();
    QTest::keyClicks(dialog.fileNameBox(), QStringLiteral("copy.spc"));
    // The steps build on each other: every type starts from the name the last one left, so the box
    // goes from "copy.spc" over ".txt", ".spa", ".spt" and ".smd" back to ".spc". Here the
    // extension is replaced, not added. The final return to type 1 shows that source and Select
    // come back after the method type.
    const struct {
        int index;
        int saveType;
        const char* box;
        UINT label;
        bool select;
        bool sourceShown;
    } types[] = {
        {1, CSaveAsDlg::SaveFile, "copy.spc", IDS_SAVEAS_SOURCE_FILE, true, true},
        {2, CSaveAsDlg::SaveDataSet, "copy.spc", IDS_SAVEAS_SOURCE_DATASET, true, true},
        {3, CSaveAsDlg::SaveDataSet, "copy.txt", IDS_SAVEAS_SOURCE_DATASET, true, true},
        {6, CSaveAsDlg::SaveDataSet, "copy.txt", IDS_SAVEAS_SOURCE_DATASET, true, true},
        {7, CSaveAsDlg::SaveTemplate, "copy.spa", IDS_SAVEAS_SOURCE_DATASET, false, true},
        {8, CSaveAsDlg::SaveTemplate, "copy.spt", IDS_SAVEAS_SOURCE_DATASET, false, true},
        {9, CSaveAsDlg::SaveMethod, "copy.smd", IDS_SAVEAS_SOURCE_FILE, false, false},
        {1, CSaveAsDlg::SaveFile, "copy.spc", IDS_SAVEAS_SOURCE_FILE, true, true},
    };
    QString display;
    FormatDataSetName(name, display);
    for (const auto& t : types) {
        SCOPED_TRACE(t.index);
        dialog.SetFilterIndex(t.index);
        EXPECT_EQ(dialog.m_nSaveType, t.saveType);
        EXPECT_EQ(dialog.fileNameBox()->text(), QString::fromLatin1(t.box));
        EXPECT_EQ(dialog.sourceLabel()->text(), spectrumString(t.label));
        EXPECT_EQ(dialog.selectButton()->isEnabled(), t.select);
        EXPECT_TRUE(dialog.okButton()->isEnabled());
        // Saving a whole file shows its path; the other types show the data set's display name,
        // and a method shows nothing.
        const QString shown = t.saveType == CSaveAsDlg::SaveFile ? file : display;
        EXPECT_EQ(dialog.sourceEdit()->text(), t.sourceShown ? shown : QString());
        // The source is kept even while the method type hides it, so that the next type can show
        // it again.
        EXPECT_EQ(dialog.GetSourceDataSet(), name);
    }
    // Saves a picture of the dialog to the folder named by the environment variable; without the
    // variable nothing happens, and no check depends on it.
    if (qEnvironmentVariableIsSet("ORVEXA_SCREENSHOTS"))
        dialog.grab().save(qEnvironmentVariable("ORVEXA_SCREENSHOTS") + QStringLiteral("/save-as.png"));
}

TEST_F(SaveFlowsTest, SelectTakesTheChosenFileOrDataSetAsTheSource)
{
    TestDoc* doc = newDocument();
    buildWindows(doc);
    const QString first = path(QStringLiteral("first.spc"));
    const QString second = path(QStringLiteral("second.spc"));
    doc->SetActiveDataSet(addData(doc, first, QStringLiteral("A")));
    const QString b = addData(doc, second, QStringLiteral("B"));
    QList<int> modes;
    CSaveAsDlg dialog(QStringLiteral("spc"), QString(), 0, spectrumString(IDS_SAVEAS_FILTER), nullptr, doc);
    // Stands in for the data tree: gives data set B whatever the mode, and notes the mode it was
    // asked with.
    dialog.SetSourceChooser([&](CSpectrumDoc* asked, int mode, CKineDataSetName& chosen) {
        EXPECT_EQ(asked, doc);
        modes << mode;
        chosen.ParsePackedName(b);
        return true;
    });
    dialog.setDirectory(m_home);
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
    QTest::keyClick(&dialog, Qt::Key_E, Qt::AltModifier); // the button's key clicks it a moment later
    ASSERT_TRUE(QTest::qWaitFor([&] { return !modes.isEmpty(); }));
    EXPECT_EQ(dialog.GetSourceFile(), second);
    // The chooser gave a complete name, but for the file type only the file part is kept; storage
    // and data set are emptied.
    EXPECT_EQ(dialog.GetSourceDataSet(), CKineDataSetName(second, QString(), QString()).GetPackedName());
    EXPECT_EQ(dialog.fileNameBox()->text(), QStringLiteral("second.spc"));
    EXPECT_EQ(dialog.sourceEdit()->text(), second);

    dialog.SetFilterIndex(CSaveAsDlg::TypeDataListTable);
    EXPECT_EQ(dialog.GetSourceFile(), first); // the type change starts from the active data set again
    dialog.OnSelect();
    // For a table type the same choice is kept whole, down to the data set.
    EXPECT_EQ(dialog.GetSourceDataSet(), b);
    EXPECT_EQ(dialog.fileNameBox()->text(), QStringLiteral("second.spc.txt")); // the type's extension added
    QString display;
    FormatDataSetName(b, display);
    EXPECT_EQ(dialog.sourceEdit()->text(), display);
    // First asked for a file (0), then for a data set (2), following the file type at the time of
    // each Select.
    EXPECT_EQ(modes, (QList<int>{0, 2}));

    // A template's source is the active data set: Select is off.
    dialog.SetFilterIndex(CSaveAsDlg::TypePeakAreaTemplate);
    EXPECT_FALSE(dialog.selectButton()->isEnabled());
}

// Runs a function on each data tree dialog once it shows (inside its modal loop).
class DataTreeDriver : public QObject {
public:
    explicit DataTreeDriver(std::function<void(CDataNavDlg&)> drive) : m_drive(std::move(drive))
    {
        // Installed on the application, the filter sees the events of every object, so it also
        // catches a dialog that the code under test creates itself. The destructor has to take it
        // off again.
        qApp->installEventFilter(this);
    }
    ~DataTreeDriver() override { qApp->removeEventFilter(this); }
    int opened = 0;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Show)
            if (auto* dialog = qobject_cast<CDataNavDlg*>(watched)) {
                ++opened;
                // The dialog may be gone by the time the timer fires, and the guard is then null.
                QPointer<CDataNavDlg> guard(dialog);
                // The work is put off until the event loop runs again: done right here, it would
                // run in the middle of showing the dialog, before its modal loop could take the
                // keys or the closing.
                QTimer::singleShot(0, dialog, [this, guard] {
                    if (guard)
                        m_drive(*guard);
                });
            }
        // False lets each event go on to its receiver; the filter only watches.
        return false;
    }

private:
    std::function<void(CDataNavDlg&)> m_drive;
};

TEST_F(SaveFlowsTest, SelectChoosesTheSourceInTheDataTreeByKeys)
{
    // The dialog's tree is a registered control; its class must be known before the dialog is
    // opened so that the real tree can be driven.
    DataNav::CDataNavCtrl::registerClass();
    TestDoc* doc = newDocument();
    const QString file = path(QStringLiteral("tree.spc"));
    const QString name = addData(doc, file, QStringLiteral("Only"));
    QList<int> modes;
    DataTreeDriver driver([&](CDataNavDlg& dialog) {
        modes << dialog.m_nMode;
        auto* control = qobject_cast<DataNav::CDataNavCtrl*>(dialog.dataTree()->GetControlWindow());
        QTreeWidget* tree = control ? control->tree() : nullptr;
        if (!tree || !QTest::qWaitForWindowActive(&dialog)) {
            // Without closing the dialog its modal loop would go on and the test would hang
            // instead of failing.
            static_cast<QDialog&>(dialog).reject();
            return;
        }
        tree->setFocus();
        // The file, or down to the data set of its first storage; then Space on OK.
        QTest::keyClick(tree, Qt::Key_Home);
        QTest::keyClick(tree, Qt::Key_Space);
        // The mode is also the depth in the tree: 0 stays on the file, 2 goes over the storage to
        // the data set. At each level Right opens the row and Down steps to its first child.
        for (int level = 0; level < dialog.m_nMode; ++level) {
            QTest::keyClick(tree, Qt::Key_Right);
            QTest::keyClick(tree, Qt::Key_Down);
        }
        QTest::keyClick(dialog.okButton(), Qt::Key_Space);
        if (dialog.isVisible()) // the keys did not choose: the test fails, the dialog closes
            static_cast<QDialog&>(dialog).reject();
    });
    CSaveAsDlg dialog(QStringLiteral("spc"), QString(), 0, spectrumString(IDS_SAVEAS_FILTER), nullptr, doc);
    dialog.setDirectory(m_home);
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
    // The data set is in memory but was not made active, so the source starts empty and what
    // appears later can only come from the tree.
    EXPECT_TRUE(dialog.GetSourceFile().isEmpty()); // no active data set
    dialog.OnSelect();
    EXPECT_EQ(dialog.GetSourceFile(), file);
    EXPECT_EQ(dialog.fileNameBox()->text(), QStringLiteral("tree.spc"));
    dialog.SetFilterIndex(CSaveAsDlg::TypeLumetaFile);
    dialog.OnSelect();
    EXPECT_EQ(dialog.GetSourceDataSet(), name);
    EXPECT_EQ(modes, (QList<int>{CDataNavDlg::ChooseFile, CDataNavDlg::ChooseDataSet}));
}

TEST_F(SaveFlowsTest, TheSourceRowGivesHelpByF1AndRightClick)
{
    TevUI::RecordingHelpHandler help;
    TestDoc* doc = newDocument();
    CSaveAsDlg dialog(QStringLiteral("spc"), QString(), 0, spectrumString(IDS_SAVEAS_FILTER), nullptr, doc);
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
    QTest::keyClick(&dialog, Qt::Key_F, Qt::AltModifier); // the label's key
    ASSERT_TRUE(dialog.sourceEdit()->hasFocus());
    // F1 goes to the control with the focus and asks with the F1 command; the right click below
    // asks with the context menu command. Each control must pass its own id and help topic.
    QTest::keyClick(dialog.sourceEdit(), Qt::Key_F1);
    // The event is built by hand with the button's centre in both local and screen coordinates,
    // then sent straight to the button, so no real mouse is needed.
    QContextMenuEvent click(QContextMenuEvent::Mouse, dialog.selectButton()->rect().center(),
                            dialog.selectButton()->mapToGlobal(dialog.selectButton()->rect().center()));
    QCoreApplication::sendEvent(dialog.selectButton(), &click);
    ASSERT_EQ(help.calls().size(), 2);
    EXPECT_EQ(help.calls()[0].command, HELP_WM_HELP);
    EXPECT_EQ(help.calls()[0].controlId, DWORD(CSaveAsDlg::IDC_SOURCE));
    EXPECT_EQ(help.calls()[0].helpId, 12052u);
    EXPECT_EQ(help.calls()[1].command, HELP_CONTEXTMENU);
    EXPECT_EQ(help.calls()[1].controlId, DWORD(CSaveAsDlg::IDC_SELECT));
    EXPECT_EQ(help.calls()[1].helpId, 12053u);
}

// ---- Export to the earlier package -------------------------------------------------------------

class ExportTest : public SaveFlowsTest {
protected:
    // The export dialog confirmed as it opened (the data's own interval preselected), or after
    // ups on the interval list.
    void confirmExport(TestDoc* doc, int intervalUps = 0)
    {
        // The values are captured by copy since the runner is called long after this function has
        // returned; a reference to intervalUps would then be invalid.
        doc->GetSaving().SetExportDialogRunner([this, intervalUps](CLumetaFileExportDlg& dialog) {
            ++exportDialogs;
            dialog.show();
            if (!QTest::qWaitForWindowActive(&dialog))
                return -1;
            // The Up keys must reach the interval list itself; each one moves the choice one entry
            // up.
            dialog.samplingCombo()->setFocus();
            for (int i = 0; i < intervalUps; ++i)
                QTest::keyClick(dialog.samplingCombo(), Qt::Key_Up);
            // Read before Return, while the dialog is still open.
            chosenInterval = dialog.samplingCombo()->currentText();
            QTest::keyClick(dialog.samplingCombo(), Qt::Key_Return);
            return dialog.result();
        });
    }
    struct Read {
        bool ok = false;
        int count = 0, mode = 0;
        QVector<double> x, y;
        QString comment;
    };
    static Read read(const QString& file)
    {
        Read r;
        std::unique_ptr<double[]> x, y;
        TevUtil::CIntlDateTime time;
        int raw = 0;
        QStringList labels, values;
        r.ok = LegacyFiles::ReadLumetaDataFile(file, x, y, &r.count, &r.mode, &time, &r.comment, &raw,
                                               &labels, &values, LegacyFiles::kFilterSpectra);
        // After a failed read the loop does not start, so the arrays are not touched and x and y
        // stay empty.
        for (int i = 0; r.ok && i < r.count; ++i) {
            r.x << x[size_t(i)];
            r.y << y[size_t(i)];
        }
        return r;
    }

    int exportDialogs = 0;
    QString chosenInterval;
};

TEST_F(ExportTest, PointCountsModesAndTheComputedInterval)
{
    // 16000 points are the most that can be exported. The count depends on the chosen interval, so
    // that refusal comes only after the dialog; energy data and a single point, which gives no
    // interval, are refused before the dialog opens.
    const struct {
        const char* name;
        long count;
        long mode;
        UINT message;
        bool dialog;
    } cases[] = {
        {"16000 points are written", 16000, 2, 0, true},
        {"16001 points are too many", 16001, 2, IDS_LUMETA_TOO_MANY_POINTS, true},
        {"energy data", 20, 3, IDS_LUMETA_ENERGY_MODE, false},
        {"one point has no interval", 1, 2, IDS_LUMETA_TOO_FEW_POINTS, false},
        {"two points", 2, 1, 0, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        messages.clear();
        // The fixture lives through all the cases, so the counter starts again for each.
        exportDialogs = 0;
        TestDoc* doc = newDocument();
        const QString name =
            addData(doc, path(QStringLiteral("source.spc")), QStringLiteral("A"), c.count, c.mode);
        confirmExport(doc);
        const QString target = path(QString::fromLatin1(c.name) + QStringLiteral(".spc"));
        const BOOL written = doc->GetSaving().ExportToLumeta(name, target);
        EXPECT_EQ(exportDialogs, c.dialog ? 1 : 0);
        // The comparison is between a BOOL and a truth value, so success must be exactly 1 and not
        // just some value other than 0.
        EXPECT_EQ(written, c.message == 0);
        EXPECT_EQ(messages.ids(), c.message ? QList<UINT>{c.message} : QList<UINT>{});
        // A refused export must not leave a file behind, not even an empty one.
        EXPECT_EQ(QFileInfo::exists(target), c.message == 0);
        if (c.message)
            continue;
        EXPECT_EQ(chosenInterval, QStringLiteral(" 1"));
        const Read r = read(target);
        // Stops here on a failed read, because first() and last() below need vectors that are not
        // empty.
        ASSERT_TRUE(r.ok);
        EXPECT_EQ(r.count, c.count); // the data's own interval: not resampled
        EXPECT_EQ(r.mode, c.mode);
        EXPECT_EQ(r.x.first(), 400.0);
        // The test data start at 400 and go up by 1: 16000 points end at 16399, two points at 401.
        EXPECT_EQ(r.x.last(), 400.0 + double(c.count - 1));
        // A sample of every 997th point is enough: point 997 should hold 0.1 + 0.997 = 1.097. The
        // tolerance allows for rounding on the way through the file.
        for (int i = 0; i < r.count; i += 997)
            EXPECT_NEAR(r.y[i], 0.1 + i / 1000.0, 1e-6) << i;
    }
}

TEST_F(ExportTest, AnotherIntervalResamplesAndSaveAsTypeTwoExportsTheSelectedDataSet)
{
    TestDoc* doc = newDocument();
    buildWindows(doc);
    // 101 points at interval 1 cover 400 to 500. At half the interval that makes 100 / 0.5 + 1 =
    // 201 points with both ends unchanged.
    const QString name = addData(doc, path(QStringLiteral("source.spc")), QStringLiteral("A"), 101);
    doc->SetActiveDataSet(name);
    confirmExport(doc, 1); // from " 1" up to "*0.5"
    doc->GetSaving().SetSaveAsDialogRunner([&](CSaveAsDlg& dialog) {
        return submit(dialog, QStringLiteral("lumeta"), CSaveAsDlg::TypeLumetaFile);
    });
    ASSERT_TRUE(doc->OnDocumentCommand(Spectrum::CDocumentSaving::ID_SAVE_AS_COMMAND));
    EXPECT_EQ(chosenInterval, QStringLiteral("*0.5"));
    const Read r = read(path(QStringLiteral("lumeta.spc")));
    ASSERT_TRUE(r.ok);
    EXPECT_EQ(r.count, 201);
    EXPECT_EQ(r.x.first(), 400.0);
    EXPECT_EQ(r.x.last(), 500.0);
    // The new point at 400.5 lies midway between 0.1 at 400 and 0.101 at 401.
    EXPECT_NEAR(r.y[1], 0.1005, 1e-6); // on the straight line through the points
    // Nothing of the memory changes.
    EXPECT_TRUE(doc->m_memoryManager.FileExists(path(QStringLiteral("source.spc"))));
    // An export is not a save: the source keeps its name and its modified mark, and nothing is
    // handed over to the LIMS.
    EXPECT_TRUE(doc->m_memoryManager.IsFileModified(path(QStringLiteral("source.spc"))));
    EXPECT_TRUE(lims->transfers.empty());
}

} // namespace
