// The Save Wizard offscreen and by keyboard: which pages a run gets and how the last page is
// labelled, the names each cell is given, and every check of Finish against memory and disk.
#include "Spectro/Kinetics/Files/Dialogs/DataSaveWiz.h"

#include "Spectro/Kinetics/Document/tests/KineticsDocTestSupport.h"

#include "Common/TevUtil/DataExchange.h"
#include "Container/Glue/TEVContainerUtl.h"
#include "Platform/Com/Activation.h"
#include "Spectro/Kinetics/Document/KineModuleRegKey.h"
#include "Spectro/Kinetics/Files/Data/KineticsStrings.h"
#include "Spectro/Kinetics/Files/Dialogs/BrowseFileName.h"
#include "Spectro/Kinetics/Files/Dialogs/NameCheck.h"
#include "Spectro/Kinetics/Files/Dialogs/SaveWizardStrings.h"
#include "Spectro/ModuleFramework/DateTimeToolBar.h"
#include "Testing/Wait.h"

#include <QApplication>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include <sys/stat.h>

using namespace KineticsDocTesting;

namespace {

// Enters text as a user would, replacing what the field held. Backspace removes the selected text
// first, so an empty string leaves the field empty, which the refusal rows without a storage name
// depend on. A failed ASSERT leaves just this helper and the calling test runs on.
void typeInto(QLineEdit* edit, const QString& text)
{
    ASSERT_NE(edit, nullptr);
    edit->setFocus();
    edit->selectAll();
    QTest::keyClick(edit, Qt::Key_Backspace);
    QTest::keyClicks(edit, text);
}

// Ticks a radio button with the space bar. The button is looked up in the page handed in, so that
// page must be the one that holds it, and it should be the page on show when this is called.
void choose(QWidget* page, int radioId)
{
    auto* radio = qobject_cast<QRadioButton*>(TevUtil::FindControl(page, radioId));
    ASSERT_NE(radio, nullptr);
    radio->setFocus();
    QTest::keyClick(radio, Qt::Key_Space);
    ASSERT_TRUE(radio->isChecked());
}

// The template ids in page order, so that one comparison checks both which pages a run has and
// their sequence.
QList<UINT> pageTemplates(const CDataSaveWiz& wizard)
{
    QList<UINT> ids;
    for (int i = 0; i < wizard.GetPageCount(); ++i)
        ids.append(wizard.GetPage(i)->templateId());
    return ids;
}

} // namespace

// Holds one document and the wizard under test. open() builds the wizard from what the document's
// time course manager holds at that moment, so courses must be added before it. The helpers edit()
// and text() look at the last page even while another page is active.
class DataSaveWizTest : public KineticsDocFixture {
protected:
    void SetUp() override
    {
        KineticsDocFixture::SetUp();
        doc = newDocument();
    }
    // A wizard for the run, shown.
    CDataSaveWiz& open(int cells, bool singleFile, const QString& target = {}, bool glp = false,
                       const QString& analyst = QStringLiteral("Ann"))
    {
        QStringList files;
        manager()->GetFileNames(files);
        // Replaces the wizard of an earlier call, so references and widgets taken from that one
        // are no longer valid afterwards.
        wizard = std::make_unique<CDataSaveWiz>(SaveWizardText(IDS_SAVE_WIZARD_CAPTION));
        // EXPECT rather than ASSERT, because a fatal assertion needs a function returning void and
        // this one returns the wizard.
        EXPECT_TRUE(wizard->Initialize(cells, FALSE, singleFile, target, files, glp, analyst, manager()));
        wizard->show();
        QCoreApplication::processEvents();
        return *wizard;
    }
    CTmcFileManager* manager() { return doc->GetTimeCourseManager(); }
    QLineEdit* edit(int id) const
    {
        // Gives null when the id is missing or belongs to something other than a line edit;
        // typeInto() checks for that.
        return qobject_cast<QLineEdit*>(TevUtil::FindControl(wizard->lastPage(), id));
    }
    QString text(int id) const
    {
        return TevUtil::GetControlText(TevUtil::FindControl(wizard->lastPage(), id));
    }
    // Whatever page the wizard shows first: Next until the last page.
    void toLastPage()
    {
        // A run with a single page is already there and presses nothing. The ASSERT also ends the
        // loop: if Next were refused, the active page would stay the same and the loop would not
        // finish.
        while (wizard->GetActivePage() != wizard->lastPage())
            ASSERT_TRUE(wizard->PressButton(PSBTN_NEXT));
    }
    void touch(const QString& name)
    {
        // An existing file is emptied. The file is closed when f goes out of scope, so it is on
        // disk before the wizard looks for it.
        QFile f(at(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    QList<UINT> messageIds() const
    {
        // In the order shown, so a test can compare the complete sequence of messages.
        QList<UINT> ids;
        for (const TevUtil::Message& m : messages.messages())
            ids.append(m.id);
        return ids;
    }

    CKineticsDoc* doc = nullptr;
    std::unique_ptr<CDataSaveWiz> wizard;
};

// Each run's pages, save kind and labels of the last page (after Next with the first choice).
TEST_F(DataSaveWizTest, TheRunDecidesThePagesAndTheLastPageFollowsTheChoice)
{
    // Puts target.kin among the files in memory, where the row with a fixed target finds it. That
    // row then skips the first page, whereas a single file without a target gets page 23224 first.
    addCourse(doc, at(QStringLiteral("target.kin")), QStringLiteral("S"), QStringLiteral("A"));
    // In the kind column 0 numbers the files, 1 numbers the storages and 2 numbers nothing. The
    // label of the numbered name says "base", and a notice of 0 stands for an empty notice.
    const struct Case {
        const char* what;
        int cells;
        bool singleFile, target;
        QList<UINT> pages;
        int kind;
        const char *fileLabel, *storageLabel;
        UINT notice;
        bool fileEditEnabled;
    } cases[] = {
        {"one cell", 1, false, false, {23226}, 2, "Fi&lename", "&Storage", 0, true},
        {"three cells, each as a file",
         3,
         false,
         false,
         {23225, 23226},
         0,
         "Fi&le name base",
         "&Storage",
         IDS_SAVE_NOTICE_FILE,
         true},
        {"three cells, a fixed target",
         3,
         true,
         true,
         {23226},
         1,
         "Fi&lename",
         "&Storage base",
         IDS_SAVE_NOTICE_STORAGE,
         false},
        {"one cell, no usable target", 1, true, false, {23224, 23226}, 2, "Fi&lename", "&Storage", 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        open(c.cells, c.singleFile, c.target ? at(QStringLiteral("target.kin")) : QString());
        EXPECT_EQ(pageTemplates(*wizard), c.pages);
        toLastPage();
        EXPECT_EQ(wizard->GetSaveKind(), c.kind);
        EXPECT_EQ(text(IDC_SAVE_FILE_LABEL), QString::fromUtf8(c.fileLabel));
        EXPECT_EQ(text(IDC_SAVE_STORAGE_LABEL), QString::fromUtf8(c.storageLabel));
        EXPECT_EQ(text(IDC_SAVE_NOTICE), c.notice ? SaveWizardText(c.notice) : QString());
        // The notice shows the serial numbers the names get.
        if (c.notice) {
            QString file, storage;
            ASSERT_TRUE(wizard->GetTargetName(0, file, storage));
            // The serial is read from whichever name is numbered. For a file the extension has to
            // go first: "x_001.kin" has the base name "x_001", whose last four characters are
            // "_001". Cell index 0 thus gets number 1.
            const QString serial = c.notice == IDS_SAVE_NOTICE_FILE
                                       ? QFileInfo(file).completeBaseName().right(4)
                                       : storage.right(4);
            EXPECT_EQ(serial, QStringLiteral("_001"));
            EXPECT_TRUE(text(IDC_SAVE_NOTICE).contains(serial)) << text(IDC_SAVE_NOTICE).toStdString();
        }
        EXPECT_EQ(text(IDC_SAVE_DATA_SET), QStringLiteral("RawData"));
        EXPECT_FALSE(edit(IDC_SAVE_DATA_SET)->isEnabled());
        // An analyst handed in cannot be changed.
        EXPECT_FALSE(edit(IDC_SAVE_ANALYST)->isEnabled());
        EXPECT_EQ(wizard->lastPage()->fileEdit()->isEnabled(), c.fileEditEnabled);
        EXPECT_TRUE(wizard->button(PSBTN_FINISH)->isVisible());
        // With one page there is nothing to go back to, so Back is enabled just for the runs with
        // two pages.
        EXPECT_EQ(wizard->button(PSBTN_BACK)->isEnabled(), c.pages.size() > 1);
        // No label of the page shares its Alt key with a button of the wizard (Alt+F was both
        // the file name and Finish, and the typed name was lost).
        const auto mnemonic = [](const QString& t) {
            // The key is the letter after the ampersand, in lower case because Alt keys ignore
            // case: "Fi&lename" gives l. Text without one gives a null character.
            const qsizetype at = t.indexOf(QLatin1Char('&'));
            return at >= 0 && at + 1 < t.size() ? t.at(at + 1).toLower() : QChar();
        };
        for (UINT label : {UINT(IDC_SAVE_FILE_LABEL), UINT(IDC_SAVE_STORAGE_LABEL)})
            for (int b : {PSBTN_BACK, PSBTN_NEXT, PSBTN_FINISH})
                EXPECT_NE(mnemonic(text(label)), mnemonic(wizard->button(b)->text()))
                    << text(label).toStdString();
        // Pictures are written when the environment names a folder. c refers into the table
        // itself, so the pointer difference is the row's index and gives each picture its own
        // name.
        if (const QByteArray shots = qgetenv("ORVEXA_SCREENSHOT_DIR"); !shots.isEmpty())
            wizard->grab().save(QString::fromLocal8Bit(shots) +
                                QStringLiteral("/save-wizard-%1.png").arg(int(&c - cases)));
    }
}

// Back to the first page and another choice: the last page follows it.
TEST_F(DataSaveWizTest, BackAndAnotherChoiceRelabelTheLastPage)
{
    // Three cells without a fixed target start on the page that chooses between files and
    // storages, with files chosen already. The first Next therefore shows the file labels, which
    // the second pass has to replace.
    open(3, false);
    ASSERT_TRUE(wizard->PressButton(PSBTN_NEXT));
    EXPECT_EQ(text(IDC_SAVE_FILE_LABEL), QStringLiteral("Fi&le name base"));
    ASSERT_TRUE(wizard->PressButton(PSBTN_BACK));
    choose(wizard->fileOrStoragePage(), IDC_SAVE_AS_STORAGE);
    ASSERT_TRUE(wizard->PressButton(PSBTN_NEXT));
    EXPECT_EQ(wizard->GetSaveKind(), int(CDataSaveWiz::StoragePerCell));
    EXPECT_EQ(text(IDC_SAVE_FILE_LABEL), QStringLiteral("Fi&lename"));
    EXPECT_EQ(text(IDC_SAVE_STORAGE_LABEL), QStringLiteral("&Storage base"));
    EXPECT_EQ(text(IDC_SAVE_NOTICE), SaveWizardText(IDS_SAVE_NOTICE_STORAGE));
}

// By keyboard alone: Alt+S and the time key into the storage, Alt+C and the date key into the
// comments, never into the file name; Enter finishes.
TEST_F(DataSaveWizTest, TheLastPageWorksByKeyboard)
{
    open(1, false);
    // Shortcuts and QApplication::focusWidget() need an active window; without this wait the keys
    // below could go nowhere.
    ASSERT_TRUE(QTest::qWaitForWindowActive(wizard.get()));
    const QDateTime at(QDate(2026, 3, 4), QTime(10, 30, 0));
    // Stops the toolbar's clock at a known moment, so the inserted texts can be compared exactly.
    // The local at hides the fixture's at(), hence the this-> further down.
    wizard->lastPage()->dateTimeBar()->SetClock([at] { return at; });
    const TevUtil::CIntlDateTime now(at);
    typeInto(wizard->lastPage()->fileEdit(), this->at(QStringLiteral("keys.kin")));
    QTest::keyClick(wizard.get(), Qt::Key_S, Qt::AltModifier);
    ASSERT_TRUE(Testing::waitFor([&] { return QApplication::focusWidget() == edit(IDC_SAVE_STORAGE); }));
    // End drops a selection and puts the caret last, so the time is added behind the proposed
    // storage name instead of replacing it.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_End);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_T, Qt::ControlModifier | Qt::ShiftModifier);
    const QString storage = edit(IDC_SAVE_STORAGE)->text();
    EXPECT_TRUE(storage.endsWith(now.TimeFormat())) << storage.toStdString();
    QTest::keyClick(wizard.get(), Qt::Key_C, Qt::AltModifier);
    ASSERT_TRUE(Testing::waitFor([&] { return qobject_cast<QPlainTextEdit*>(QApplication::focusWidget()); }));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_D, Qt::ControlModifier | Qt::ShiftModifier);
    wizard->lastPage()->fileEdit()->setFocus();
    // The name is read before the date key is pressed in this field and must be the same
    // afterwards.
    const QString file = wizard->lastPage()->fileEdit()->text();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_D, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(wizard->lastPage()->fileEdit()->text(), file);
    // Enter is pressed in the file name edit, where the focus still is, and has to reach the
    // wizard as Finish.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    ASSERT_TRUE(wizard->hasEnded());
    EXPECT_EQ(wizard->result(), ID_WIZFINISH);
    QString comments, target, stored;
    wizard->GetComments(comments);
    // Equality, not just an ending: the comments were empty before, so the inserted date is their
    // whole text.
    EXPECT_EQ(comments, now.DateFormat());
    ASSERT_TRUE(wizard->GetTargetName(0, target, stored));
    EXPECT_EQ(target, this->at(QStringLiteral("keys.kin")));
    EXPECT_EQ(stored, storage);
}

// A new file is proposed in the folder saved in last, else in the account's data folder, made
// owner-only then: never in the program's working folder.
TEST_F(DataSaveWizTest, TheNewFileIsProposedInTheFolderSavedInLastElseTheDataFolder)
{
    const QString dataFolder = TEVGetContainerPath() + QStringLiteral("Data/");
    // The folder must be missing at first, or the permission check below would judge a folder made
    // by someone else.
    ASSERT_FALSE(QFileInfo::exists(dataFolder));
    // With the mask at 0 the mode comes from the code that makes the folder. Under a mask of 077 a
    // request for 0777 would also end as 0700 and the check would prove nothing. The mask belongs
    // to the whole process and is put back right after open().
    const mode_t mask = ::umask(0);
    open(1, false);
    ::umask(mask);
    QString proposed = wizard->lastPage()->fileEdit()->text();
    EXPECT_TRUE(proposed.startsWith(dataFolder) &&
                proposed.endsWith(QStringLiteral(".KIN"), Qt::CaseInsensitive))
        << proposed.toStdString();
    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(dataFolder).constData(), &st), 0);
    // st_mode also carries the file type, so the permission bits are cut out before the
    // comparison.
    EXPECT_EQ(st.st_mode & 0777, 0700u);

    // The remembered folder is read when a wizard is set up, so a second wizard is needed to see
    // it; the first has its proposal already.
    CKineModuleRegKey().SetDefaultDataDir(m_dir.path());
    wizard.reset();
    open(1, false);
    proposed = wizard->lastPage()->fileEdit()->text();
    EXPECT_TRUE(proposed.startsWith(m_dir.path() + QLatin1Char('/'))) << proposed.toStdString();
}

// Three cells under run.kin and S: numbered files or numbered storages; a cell past the count
// gets nothing.
TEST_F(DataSaveWizTest, EachCellIsGivenItsFileAndStorage)
{
    // Both rows type the same two names. The choice on the first page decides which of them gets
    // the serial, and for a file it goes in front of the extension: run.kin becomes run_001.kin.
    const struct Case {
        int radio;
        QStringList files, storages;
    } cases[] = {
        {IDC_SAVE_AS_FILE,
         {QStringLiteral("run_001.kin"), QStringLiteral("run_002.kin"), QStringLiteral("run_003.kin")},
         {QStringLiteral("S"), QStringLiteral("S"), QStringLiteral("S")}},
        {IDC_SAVE_AS_STORAGE,
         {QStringLiteral("run.kin"), QStringLiteral("run.kin"), QStringLiteral("run.kin")},
         {QStringLiteral("S_001"), QStringLiteral("S_002"), QStringLiteral("S_003")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.radio);
        open(3, false);
        choose(wizard->fileOrStoragePage(), c.radio);
        ASSERT_TRUE(wizard->PressButton(PSBTN_NEXT));
        typeInto(wizard->lastPage()->fileEdit(), at(QStringLiteral("run.kin")));
        typeInto(edit(IDC_SAVE_STORAGE), QStringLiteral("S"));
        ASSERT_TRUE(wizard->PressButton(PSBTN_FINISH));
        EXPECT_TRUE(wizard->hasEnded());
        for (int cell = 0; cell < 3; ++cell) {
            QString file, storage;
            ASSERT_TRUE(wizard->GetTargetName(cell, file, storage));
            EXPECT_EQ(file, at(c.files[cell]));
            EXPECT_EQ(storage, c.storages[cell]);
        }
        // The preset words show that a refused cell leaves both output strings untouched. Cells
        // count from 0, so 3 is the first index past three cells.
        QString file = QStringLiteral("kept"), storage = QStringLiteral("kept");
        EXPECT_FALSE(wizard->GetTargetName(3, file, storage));
        EXPECT_EQ(file + storage, QStringLiteral("keptkept"));
    }
}

// Finish's checks. A refusal keeps the wizard open with its message; the overwrite question is
// answered as the row says and its box ticked or not.
TEST_F(DataSaveWizTest, FinishChecksTheNamesAgainstMemoryAndDisk)
{
    const QString target = at(QStringLiteral("target.kin"));
    // S_002 is the name the second of three cells gets from the base S, so the fixed-target row
    // collides there although its first cell's name, S_001, is free.
    addCourse(doc, target, QStringLiteral("S_002"), QStringLiteral("A"));
    // A null file leaves the file edit alone, as the fixed target needs, and a null onDisk creates
    // nothing. The overwrite setting outlives its row: with notify at -1 a row inherits what an
    // earlier one left, so rows that depend on the setting give it themselves. Three numbered
    // storages in run.kin share one file and lead to a single overwrite question.
    const struct Case {
        const char* what;
        int cells;
        bool singleFile, fixedTarget, glp;
        int radio; // first page's choice; 0 none
        const char *file, *storage, *analyst;
        const char* onDisk;
        int notify; // "NotifyOverwriting" before; -1 not set
        int answer; // to the overwrite question; 0 none asked
        bool tick;
        UINT message; // 0 none
        bool finished;
        int notifyAfter; // -1 not checked
        const char* finalFile;
    } cases[] = {
        {"a numbered file on disk", 3, false, false, false, IDC_SAVE_AS_FILE, "run.kin", "S", "Ann",
         "run_002.kin", -1, 0, false, IDS_SAVE_FILE_ON_DISK, false, -1, nullptr},
        {"a bar in the storage", 1, false, false, false, 0, "run.kin", "S|T", "Ann", nullptr, -1, 0, false,
         IDS_INVALID_NAME_CHARACTERS, false, -1, nullptr},
        {"no storage", 1, false, false, false, 0, "run.kin", "", "Ann", nullptr, -1, 0, false,
         IDS_SAVE_STORAGE_REQUIRED, false, -1, nullptr},
        {"GLP without analyst", 1, false, false, true, 0, "run.kin", "S", "", nullptr, -1, 0, false,
         IDS_SAVE_ANALYST_REQUIRED, false, -1, nullptr},
        {"GLP, the file on disk", 1, false, false, true, 0, "run.kin", "S", "Ann", "run.kin", 1, 0, false,
         IDS_CANNOT_OVERWRITE_DATA_FILE, false, -1, nullptr},
        {"the question switched off", 1, false, false, false, 0, "run.kin", "S", "Ann", "run.kin", 0, 0,
         false, 0, true, 0, "run.kin"},
        {"overwriting declined", 1, false, false, false, 0, "run.kin", "S", "Ann", "run.kin", 1, IDNO, false,
         IDS_OVERWRITE_FILE, false, 1, nullptr},
        {"overwriting allowed, not to be asked again", 3, false, false, false, IDC_SAVE_AS_STORAGE, "run.kin",
         "S", "Ann", "run.kin", 1, IDYES, true, IDS_OVERWRITE_FILE, true, 0, "run.kin"},
        {"the fixed target holds cell 2's storage", 3, true, true, false, 0, nullptr, "S", "Ann", nullptr, -1,
         0, false, IDS_SAVE_STORAGE_IN_MEMORY, false, -1, nullptr},
        {"a new single target on disk", 1, true, false, false, IDC_SAVE_CREATE_NEW, "new.kin", "S", "Ann",
         "new.kin", 1, IDNO, false, IDS_OVERWRITE_FILE, false, 1, nullptr},
        {"a new single target held already", 1, true, false, false, IDC_SAVE_CREATE_NEW, "target.kin", "S",
         "Ann", nullptr, -1, 0, false, IDS_SAVE_FILE_IN_MEMORY, false, -1, nullptr},
        {"a name without extension", 1, false, false, false, 0, "plain", "S", "Ann", nullptr, -1, 0, false, 0,
         true, -1, "plain.kin"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        messages.clear();
        // The files of earlier rows are removed, since a leftover run_002.kin or new.kin would
        // bring up a message the row does not expect.
        QFile::remove(at(QStringLiteral("run.kin")));
        QFile::remove(at(QStringLiteral("new.kin")));
        QFile::remove(at(QStringLiteral("run_002.kin")));
        if (c.onDisk)
            touch(QString::fromUtf8(c.onDisk));
        if (c.notify >= 0)
            CKineModuleRegKey().SetInt(SectionSettings, ValueNotifyOverwriting, c.notify);
        // Answer and tick are queued together before Finish is pressed, for the one question the
        // row expects. Yes with the tick turns the setting from 1 to 0; No without it leaves 1.
        if (c.answer) {
            messages.queueAnswer(c.answer);
            messages.queueCheck(c.tick);
        }
        open(c.cells, c.singleFile, c.fixedTarget ? target : QString(), c.glp, QString::fromUtf8(c.analyst));
        // The radio buttons are on the first page, so the choice comes before toLastPage(). Taking
        // the active page serves both kinds of first page, 23224 and 23225.
        if (c.radio)
            choose(wizard->GetActivePage(), c.radio);
        toLastPage();
        if (c.file)
            typeInto(wizard->lastPage()->fileEdit(), at(QString::fromUtf8(c.file)));
        typeInto(edit(IDC_SAVE_STORAGE), QString::fromUtf8(c.storage));
        ASSERT_TRUE(wizard->PressButton(PSBTN_FINISH));
        EXPECT_EQ(wizard->hasEnded(), c.finished);
        const QList<UINT> ids = messageIds();
        // Exactly one message or none. A refusal followed by a second message, or a silent
        // refusal, fails the row.
        EXPECT_EQ(ids, c.message ? QList<UINT>{c.message} : QList<UINT>{});
        if (c.message == IDS_SAVE_STORAGE_IN_MEMORY) {
            EXPECT_TRUE(messages.messages().front().text.contains(target));
            EXPECT_TRUE(messages.messages().front().text.contains(QStringLiteral("S_002")));
        }
        // -1 is the default for a missing value, so a setting that was lost cannot pass for 0 or
        // 1.
        if (c.notifyAfter >= 0) {
            int value = -1;
            CKineModuleRegKey().GetInt(SectionSettings, ValueNotifyOverwriting, value, -1);
            EXPECT_EQ(value, c.notifyAfter);
        }
        // Asked for cell 0 and just in rows that finish. "plain" shows that the extension is added
        // to the name handed out, and run.kin stays without a serial when the storages are
        // numbered.
        if (c.finalFile) {
            QString file, storage;
            ASSERT_TRUE(wizard->GetTargetName(0, file, storage));
            EXPECT_EQ(file, at(QString::fromUtf8(c.finalFile)));
        }
    }
}
