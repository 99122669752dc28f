// The naming dialog of new data, driven by keys: which edits it opens, where dates go, and what
// OK accepts, refuses and asks.
#include "DocumentFixture.h"

#include "Spectro/ModuleFramework/BrowseEdit.h"
#include "Spectro/ModuleFramework/DataFolder.h"
#include "Spectro/ModuleFramework/FrameworkStrings.h"
#include "Spectro/Spectrum/Controls/DateTimeToolBar.h"
#include "Spectro/Spectrum/Document/StoreDataNameDlg.h"
#include "Spectro/Spectrum/Files/StoreNameRules.h"
#include "Spectro/Spectrum/SpectrumStrings.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

using namespace Spectrum;
using namespace DocTesting;

namespace {

// Gives each test its own temporary folder and one document. A test sets the dialog's fields,
// brings the dialog up, sends keys to its edits and ends with Enter. It then reads the result from
// three places: the dialog's fields after OK, the recorded message boxes and the NotifyOverwriting
// setting of the document. Fields count as presets only when they are set before the dialog comes
// up.
class StoreDataNameDlgTest : public DocumentTest {
protected:
    void SetUp() override
    {
        DocumentTest::SetUp();
        ASSERT_TRUE(folder.isValid());
        doc = newDocument();
        // Tests that need the GLP rules switch them on again. With them off, a file found on disk
        // leads to the overwrite question and not to a flat refusal.
        doc->m_bGLPCompliant = FALSE; // the fake container runs under GLP
    }
    QString path(const QString& name) const { return folder.path() + u'/' + name; }
    void makeFile(const QString& name)
    {
        // Opening for writing creates an empty file, and the destructor closes it. The dialog
        // tests need only its existence, never its content.
        QFile file(path(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    DWORD notifyOverwriting()
    {
        // 99 is neither 0 nor 1, the two values the tests compare with, so a read that leaves the
        // variable alone shows up as a failure.
        DWORD value = 99;
        doc->GetRegistryInt(QStringLiteral("Settings"), QStringLiteral("NotifyOverwriting"), &value, 1);
        return value;
    }
    // Shows the dialog and waits until it is the active window.
    void open(CStoreDataNameDlg& dialog)
    {
        dialog.m_pDoc = doc;
        dialog.show();
        // Qt has a focus widget only while a window is active, so focus changes and keys wait for
        // this. A failed ASSERT leaves just this helper; the calling test goes on with the failure
        // recorded.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
    }
    // Types into an edit as a user would (its old text replaced).
    static void type(QWidget* edit, const QString& text)
    {
        edit->setFocus(Qt::TabFocusReason);
        // Selecting everything makes the first key replace the old text. An empty text sends no
        // key at all, so the edit then keeps what it held. An edit that is not a QLineEdit gets
        // the keys at its cursor.
        if (auto* line = qobject_cast<QLineEdit*>(edit))
            line->selectAll();
        QTest::keyClicks(edit, text);
    }
    static void pressEnter(QWidget* edit) { QTest::keyClick(edit, Qt::Key_Return); }
    static void pressTime(CDateTimeToolBar* bar)
    {
        // The first action of the bar is the one pressed. value(0) yields null for a bar without
        // actions, which ends in the assertion below instead of an out-of-range access.
        auto* button = qobject_cast<QToolButton*>(bar->widgetForAction(bar->actions().value(0)));
        ASSERT_NE(button, nullptr);
        // The button takes the focus before it is pressed, so the dialog can't go by the current
        // focus widget. It has to remember the edit that had the focus before.
        button->setFocus(Qt::TabFocusReason);
        QTest::keyClick(button, Qt::Key_Space);
    }

    // Removed with its files when the fixture is destroyed. As googletest builds a new fixture for
    // each test, no test sees the files of another.
    QTemporaryDir folder;
    TestDoc* doc = nullptr;
};

TEST_F(StoreDataNameDlgTest, ModesDecideWhichNamesCanBeTyped)
{
    struct Case {
        BOOL storageMode, existingFile;
        const char* file;
        bool fileOn, storageOn, dataSetOn;
    };
    // In these rows the file edit is open exactly when no file is preset, whatever the
    // existing-file flag says. Storage mode opens the storage edit and closes the data set edit;
    // without it the two swap. So FALSE, TRUE and an empty file open the file and data set edits,
    // and the same flags with "/d/a.spc" leave only the data set.
    const Case cases[] = {
        {FALSE, FALSE, "/d/a.spc", false, false, true}, {TRUE, FALSE, "", true, true, false},
        {FALSE, TRUE, "", true, false, true},           {FALSE, TRUE, "/d/a.spc", false, false, true},
        {TRUE, TRUE, "/d/a.spc", false, true, false},
    };
    for (const Case& c : cases) {
        CStoreDataNameDlg dialog;
        dialog.m_pDoc = doc;
        dialog.m_bStorageMode = c.storageMode;
        dialog.m_bExistingFile = c.existingFile;
        dialog.m_strFile = QString::fromLatin1(c.file);
        // Builds the controls and fills them from the fields without showing the dialog. That is
        // enough here, because enabled states and texts can be read from hidden widgets.
        ASSERT_TRUE(dialog.InitDialog());
        SCOPED_TRACE(testing::Message() << c.storageMode << c.existingFile << c.file);
        EXPECT_EQ(dialog.fileEdit()->text(), dialog.m_strFile);
        EXPECT_EQ(dialog.fileEdit()->isEnabled(), c.fileOn);
        EXPECT_EQ(dialog.storageEdit()->isEnabled(), c.storageOn);
        EXPECT_EQ(dialog.dataSetEdit()->isEnabled(), c.dataSetOn);
        EXPECT_FALSE(dialog.analystEdit()->isEnabled()); // the fixture's user is logged in
        ASSERT_NE(dialog.fileEdit()->button(), nullptr);
        // The browse button must follow its edit; otherwise a fixed file name could still be
        // changed through it.
        EXPECT_EQ(dialog.fileEdit()->button()->isEnabled(), c.fileOn);
    }
}

TEST_F(StoreDataNameDlgTest, LoggedInUserIsTheFixedAnalystAndASuggestedStorageNamesTheTime)
{
    doc->m_bGLPCompliant = TRUE;
    CStoreDataNameDlg dialog(TRUE);
    dialog.m_bStorageMode = TRUE;
    // The preset name must lose against the logged-in user, both in the edit and in the field
    // after OK.
    dialog.m_strAnalyst = QStringLiteral("someone else");
    dialog.m_strDataSet = QStringLiteral("RawData");
    open(dialog);
    EXPECT_EQ(dialog.analystEdit()->text(), QStringLiteral("Ada Analyst"));
    EXPECT_FALSE(dialog.analystEdit()->isEnabled());
    // Only the shape is checked, since the digits depend on the time: "Storage 090507" fits,
    // "Storage 90507" does not.
    EXPECT_TRUE(
        QRegularExpression(QStringLiteral("^Storage \\d{6}$")).match(dialog.storageEdit()->text()).hasMatch())
        << dialog.storageEdit()->text().toStdString();
    EXPECT_EQ(dialog.fileEdit()->m_strDefExt, QStringLiteral("spc"));
    EXPECT_FALSE(dialog.fileEdit()->m_strTitle.isEmpty());

    // Typed without an extension; OK appends the default one, so "run" comes back as "run.spc"
    // below.
    type(dialog.fileEdit(), path(QStringLiteral("run")));
    dialog.grab().save(QStringLiteral("/tmp/spectrum-store-name-dialog.png"));
    pressEnter(dialog.fileEdit());
    EXPECT_TRUE(messages.ids().isEmpty());
    ASSERT_TRUE(dialog.hasEnded());
    EXPECT_EQ(dialog.m_strAnalyst, QStringLiteral("Ada Analyst"));
    EXPECT_EQ(dialog.m_strFile, path(QStringLiteral("run.spc")));
    // The data set edit is closed in storage mode, yet its preset name passes through OK
    // unchanged.
    EXPECT_EQ(dialog.m_strDataSet, QStringLiteral("RawData"));
    // Accepting a name also makes the file's folder the default data folder, stored with a closing
    // slash.
    EXPECT_EQ(GetDefaultDataDir(CLSID_SpectrumModule), folder.path() + u'/');
}

TEST_F(StoreDataNameDlgTest, DateAndTimeGoIntoTheFocusedEditButNotTheFileOrTheAnalyst)
{
    security->fullName.reset(); // nobody logged in: the analyst edit is open
    struct Case {
        BOOL storageMode;
        int edit;
        bool takes;
    };
    // The mode of each row is the one in which its edit is open, because a disabled edit can't
    // take the focus: file and storage need storage mode, the data set needs the other one.
    const Case cases[] = {
        {TRUE, IDC_STORE_FILE, false},     {TRUE, IDC_STORE_STORAGE, true},  {FALSE, IDC_STORE_DATASET, true},
        {FALSE, IDC_STORE_ANALYST, false}, {FALSE, IDC_STORE_COMMENT, true},
    };
    for (const Case& c : cases) {
        CStoreDataNameDlg dialog;
        dialog.m_bStorageMode = c.storageMode;
        open(dialog);
        QWidget* edit = TevUtil::FindControl(&dialog, c.edit);
        ASSERT_NE(edit, nullptr);
        ASSERT_TRUE(edit->isEnabled()) << c.edit;
        edit->setFocus(Qt::TabFocusReason);
        // The analyst edit counts as no target and gives 0. The file edit is reported under its
        // own id, but pressing the button still leaves it empty, so the target alone doesn't tell
        // whether text is inserted.
        EXPECT_EQ(dialog.dateTimeTarget(), c.edit == IDC_STORE_ANALYST ? 0 : c.edit);
        pressTime(dialog.dateTimeBar());
        EXPECT_EQ(TevUtil::GetControlText(edit).isEmpty(), !c.takes) << c.edit;
        // Only the focused edit changed.
        for (int other :
             {IDC_STORE_FILE, IDC_STORE_STORAGE, IDC_STORE_DATASET, IDC_STORE_ANALYST, IDC_STORE_COMMENT})
            if (other != c.edit) {
                EXPECT_TRUE(TevUtil::GetControlText(TevUtil::FindControl(&dialog, other)).isEmpty()) << other;
            }
    }
}

TEST_F(StoreDataNameDlgTest, AFileOnDiskIsReplacedOnlyAfterAYesAndTheBoxStoresTheAnswer)
{
    makeFile(QStringLiteral("old.spc"));
    CStoreDataNameDlg dialog;
    dialog.m_bStorageMode = TRUE;
    open(dialog);
    type(dialog.fileEdit(), path(QStringLiteral("old")));
    type(dialog.storageEdit(), QStringLiteral("S"));

    // No, with the box ticked: the dialog stays and the question is not asked again.
    messages.queueAnswer(IDNO);
    messages.queueCheck(true);
    pressEnter(dialog.storageEdit());
    ASSERT_EQ(messages.messages().size(), 1);
    EXPECT_TRUE(messages.messages()[0].text.contains(path(QStringLiteral("old.spc"))))
        << messages.messages()[0].text.toStdString();
    // No is the default button, so a hasty Enter in the question does not replace the file.
    EXPECT_EQ(messages.messages()[0].style, UINT(MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2));
    EXPECT_FALSE(messages.messages()[0].checkText.isEmpty());
    EXPECT_FALSE(dialog.hasEnded());
    // The tick is stored although the answer was No: it decides about future questions, not about
    // this file.
    EXPECT_EQ(notifyOverwriting(), 0u);

    // The same names are accepted now, because the stored 0 suppresses the question. The recorded
    // list was not cleared, so a size of 1 means that no second box appeared.
    pressEnter(dialog.storageEdit());
    EXPECT_EQ(messages.messages().size(), 1);
    ASSERT_TRUE(dialog.hasEnded());
    EXPECT_EQ(dialog.m_strFile, path(QStringLiteral("old.spc")));
    EXPECT_EQ(dialog.m_strStorage, QStringLiteral("S"));
}

TEST_F(StoreDataNameDlgTest, YesWithoutTheBoxKeepsAsking)
{
    makeFile(QStringLiteral("old.SPC"));
    // Off while the dialog opens and on again before OK. A dialog that read the setting at opening
    // would ask nothing, and the count of one message below would fail.
    doc->SetRegistryInt(QStringLiteral("Settings"), QStringLiteral("NotifyOverwriting"), 0);
    messages.queueAnswer(IDYES);
    messages.queueCheck(false);
    CStoreDataNameDlg dialog;
    dialog.m_bStorageMode = TRUE;
    open(dialog);
    // The setting counts as it stands at OK, not as the dialog opened.
    doc->SetRegistryInt(QStringLiteral("Settings"), QStringLiteral("NotifyOverwriting"), 1);
    // A name that already ends in the extension, even in capitals, gets no second one and keeps
    // its spelling.
    type(dialog.fileEdit(), path(QStringLiteral("old.SPC")));
    type(dialog.storageEdit(), QStringLiteral("S"));
    pressEnter(dialog.storageEdit());
    EXPECT_EQ(messages.messages().size(), 1);
    ASSERT_TRUE(dialog.hasEnded());
    EXPECT_EQ(dialog.m_strFile, path(QStringLiteral("old.SPC")));
    EXPECT_EQ(notifyOverwriting(), 1u);
}

TEST_F(StoreDataNameDlgTest, WithoutADocumentTheQuestionIsAskedAndNothingIsStored)
{
    makeFile(QStringLiteral("old.spc"));
    messages.queueAnswer(IDYES);
    messages.queueCheck(true);
    CStoreDataNameDlg dialog;
    dialog.m_bStorageMode = TRUE;
    // Shown by hand, because the open helper would attach the document.
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
    type(dialog.fileEdit(), path(QStringLiteral("old")));
    type(dialog.storageEdit(), QStringLiteral("S"));
    pressEnter(dialog.storageEdit());
    EXPECT_EQ(messages.messages().size(), 1);
    ASSERT_TRUE(dialog.hasEnded());
    EXPECT_EQ(dialog.m_strFile, path(QStringLiteral("old.spc")));
    EXPECT_EQ(notifyOverwriting(), 1u); // the document's setting is untouched
}

TEST_F(StoreDataNameDlgTest, RefusalsKeepTheDialogOpenAndPointAtTheEdit)
{
    makeFile(QStringLiteral("disk.spc"));
    buildWindows(doc);
    // held.spc stands for data the document has in memory and disk.spc for a file on disk; the two
    // lead to different refusals. The "same storage" row relies on this data lying in "Storage 1".
    addData(doc, path(QStringLiteral("held.spc")), QStringLiteral("Sample"));
    const QString held = path(QStringLiteral("held.spc"));
    // If the focus is still there after a refusal, the dialog has not moved it. Only some refusals
    // send the user to the edit at fault.
    constexpr int stays = IDC_STORE_ANALYST; // Enter is pressed there
    struct Case {
        const char* name;
        BOOL storageMode, existingFile, glp;
        const char* file; // typed (storage mode) or preset
        const char* storage;
        const char* dataSet;
        const char* analyst;
        UINT message; // 0: accepted
        int focus;
        QString argument;
    };
    // The rows fix how names are compared. Files ignore case, so "HELD.spc" clashes with held.spc,
    // and the message shows the whole path in capitals. Storages respect case: "storage 1" is
    // accepted beside "Storage 1". Data sets ignore it again, so "SAMPLE" clashes with "Sample".
    // Under GLP "disk" becomes disk.spc and is refused without a question.
    const Case cases[] = {
        {"held in other case", TRUE, FALSE, FALSE, "HELD.spc", "S", "", "", IDS_FILE_IN_MEMORY, stays,
         held.toUpper()},
        {"disk under GLP", TRUE, FALSE, TRUE, "disk", "S", "", "x", IDS_CANNOT_OVERWRITE_SPECTRUM_FILE, stays,
         QString()},
        {"name part with *", TRUE, FALSE, FALSE, "a*b", "S", "", "", IDS_INVALID_FILE_NAME, IDC_STORE_FILE,
         QString()},
        {"empty storage", TRUE, FALSE, FALSE, "new", "", "", "", IDS_STORAGE_NAME_REQUIRED, stays, QString()},
        {"storage with |", TRUE, FALSE, FALSE, "new", "a|b", "", "", IDS_INVALID_NAME_CHARACTER,
         IDC_STORE_STORAGE, QString()},
        {"storage in other case", TRUE, TRUE, FALSE, "held.spc", "storage 1", "", "", 0, 0, QString()},
        {"same storage", TRUE, TRUE, FALSE, "held.spc", "Storage 1", "", "", IDS_STORAGE_IN_MEMORY, stays,
         QStringLiteral("Storage 1")},
        {"data set in other case", FALSE, FALSE, FALSE, "held.spc", "Storage 1", "SAMPLE", "",
         IDS_DATASET_IN_MEMORY, stays, QStringLiteral("SAMPLE")},
        {"empty data set", FALSE, FALSE, FALSE, "held.spc", "Storage 1", "", "", IDS_DATASET_NAME_REQUIRED,
         stays, QString()},
        {"GLP without analyst", FALSE, FALSE, TRUE, "held.spc", "Storage 1", "Other", "",
         IDS_ANALYST_REQUIRED, IDC_STORE_ANALYST, QString()},
        {"other data set", FALSE, FALSE, TRUE, "held.spc", "Storage 1", "Other", "Bo", 0, 0, QString()},
    };
    // With nobody logged in the analyst edit is open, which the typing and the Enter there depend
    // on.
    security->fullName.reset();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        messages.clear();
        doc->m_bGLPCompliant = c.glp;
        CStoreDataNameDlg dialog;
        dialog.m_bStorageMode = c.storageMode;
        dialog.m_bExistingFile = c.existingFile;
        // Without storage mode the storage edit is closed, so its name can only come from this
        // field.
        dialog.m_strStorage = QString::fromUtf8(c.storage);
        const QString file = path(QString::fromUtf8(c.file));
        // A preset file closes the file edit; in storage mode the field stays empty so that the
        // name can be typed.
        if (!c.storageMode)
            dialog.m_strFile = file;
        open(dialog);
        if (c.storageMode) {
            type(dialog.fileEdit(), file);
            type(dialog.storageEdit(), QString::fromUtf8(c.storage));
        } else {
            type(dialog.dataSetEdit(), QString::fromUtf8(c.dataSet));
        }
        type(dialog.analystEdit(), QString::fromUtf8(c.analyst));
        pressEnter(dialog.analystEdit());
        EXPECT_EQ(dialog.hasEnded(), c.message == 0);
        if (c.message == 0) {
            EXPECT_TRUE(messages.ids().isEmpty());
            EXPECT_EQ(dialog.m_strFile, file);
            continue;
        }
        // Comparing the whole list also proves that a refusal is a single message, with no
        // question before or after it.
        ASSERT_EQ(messages.ids(), QList<UINT>{c.message});
        if (!c.argument.isEmpty()) {
            EXPECT_TRUE(messages.messages()[0].text.contains(c.argument))
                << messages.messages()[0].text.toStdString();
        }
        EXPECT_EQ(TevUtil::ControlId(QApplication::focusWidget()), c.focus);
    }
}

} // namespace
