// The three rename dialogs by keyboard: which new names they take, what they refuse with which
// message first, and where the focus goes after a refusal.
#include "Spectro/Kinetics/Files/Dialogs/RenameDialogs.h"

#include "Common/TevUtil/DataExchange.h"
#include "Common/TevUtil/RecordingMessageService.h"
#include "Spectro/Kinetics/Files/Dialogs/BrowseFileName.h"
#include "Spectro/Kinetics/Files/Dialogs/NameCheck.h"
#include "Spectro/ModuleFramework/DateTimeToolBar.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace RenameDialogsTesting {

using namespace Kinetics;

// What a table row expects of one confirmed entry. The message list is compared whole and in
// order, so an empty list also asserts that nothing was shown, and one entry that no second
// message followed the first.
struct Outcome {
    bool accepted;
    QStringList messages; // texts, or "#<id>" for a message by string id
};

// Turns the recorded messages into strings that one table can hold: a non-zero id wins over the
// text and becomes "#" and its number, so rows on such messages do not depend on their wording.
QStringList shown(const TevUtil::RecordingMessageService& messages)
{
    QStringList texts;
    for (const TevUtil::Message& m : messages.messages())
        texts << (m.id ? QStringLiteral("#%1").arg(m.id) : m.text);
    return texts;
}

// Waits until the window is active, because QApplication::focusWidget() is null while no window of
// the application is active, and the tests read the focus right after this. A failed ASSERT here
// leaves this helper, not the calling test.
void open(QDialog& dialog)
{
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
}

// Replaces the focused edit's text by typing and presses Return.
void typeAndEnter(const QString& text)
{
    // The keys go to whatever holds the focus now, so callers first check that it is the edit they
    // mean. The pointer is kept for all the keys, Return included.
    QWidget* focus = QApplication::focusWidget();
    ASSERT_NE(focus, nullptr);
    QTest::keyClick(focus, Qt::Key_A, Qt::ControlModifier);
    // An empty text sends no keys, which would leave the selected old text in place; Delete
    // removes it so that the blank-name rows really confirm an empty edit.
    if (text.isEmpty())
        QTest::keyClick(focus, Qt::Key_Delete);
    else
        QTest::keyClicks(focus, text);
    QTest::keyClick(focus, Qt::Key_Return);
}

// The blank refusal is compared by its text and the invalid-characters one by its id, in the two
// forms that shown() yields.
const QString kBlank = QStringLiteral("Blank string is not allowed.");
const QString kInvalidChars = QStringLiteral("#%1").arg(IDS_INVALID_NAME_CHARACTERS);

// Runs the rows against one temporary folder in which just "run.kin" exists at first. The names
// already taken are handed to the dialog separately, so a clash in the list and a clash on disk
// can be told apart.
TEST(KineticsRenameDialogs, FileNames)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString root = dir.path();
    // The working directory belongs to the whole process. It is moved to the temporary folder so
    // that the bare name "bare.KIN" resolves to a path there, and put back at the end of the test.
    const QString former = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(root));
    const QString own = root + QStringLiteral("/run.kin");
    QFile file(own);
    // Opening for writing creates an empty file; the first row needs it on disk to get the
    // "already exists" refusal for the unchanged name.
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();

    const QString onDisk =
        QStringLiteral("File %1 already exists on disk! \nYou must use a different filename or "
                       "move/rename the existing file.")
            .arg(own);
    const struct {
        QString typed;
        int answer; // to the folder question; 0: none queued
        Outcome outcome;
        QString newName; // after OK
        QString edit;    // the edit's text afterwards
    } cases[] = {
        // The duplicate check skips the old name; the disk check does not.
        {own, 0, {false, {onDisk}}, {}, own},
        {root + QStringLiteral("/new.txt"), 0, {true, {}}, root + QStringLiteral("/new.kin"), {}},
        {root + QStringLiteral("/new"), 0, {true, {}}, root + QStringLiteral("/new.kin"), {}},
        {QStringLiteral("bare.KIN"),
         0,
         {true, {}},
         root + QStringLiteral("/bare.KIN"),
         root + QStringLiteral("/bare.KIN")},
        {root + QStringLiteral("/made/deep.kin"),
         IDYES,
         {true, {QStringLiteral("Directory does not exist! Do you want to create it?")}},
         root + QStringLiteral("/made/deep.kin"),
         {}},
        {root + QStringLiteral("/   .kin"), 0, {false, {QStringLiteral("Please enter a Filename.")}}, {}, {}},
        // The name check comes before the file-name check.
        {root + QStringLiteral("/a|b.kin"), 0, {false, {kInvalidChars}}, {}, {}},
        {root + QStringLiteral("/OTHER.txt"),
         0,
         {false, {QStringLiteral("Duplicate File name. Please try again.")}},
         {},
         {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed.toStdString());
        TevUtil::ScopedRecordingMessages messages;
        if (c.answer)
            messages.queueAnswer(c.answer);
        CRenameFileDlg dialog(own);
        // "other.kin" is in this list but not on disk, so the row "OTHER.txt" tests the list
        // alone: its extension becomes "kin", and "OTHER.kin" then equals "other.kin" without
        // regard to case.
        dialog.SetExistingNames({own, root + QStringLiteral("/other.kin")});
        // Replaces the extension "txt", is added to "new" which has none, and leaves "bare.KIN" as
        // typed, since that differs in case alone.
        dialog.SetDefaultExtension(QStringLiteral("kin"));
        dialog.SetNameSpecId(IDS_NEW_TMC_FILE_SPEC);
        open(dialog);
        ASSERT_EQ(QApplication::focusWidget(), dialog.fileEdit());
        EXPECT_EQ(dialog.fileEdit()->text(), own);
        typeAndEnter(c.typed);
        EXPECT_EQ(shown(messages), c.outcome.messages);
        EXPECT_EQ(dialog.result() == QDialog::Accepted, c.outcome.accepted);
        // A refusal must leave the dialog open with the focus back in the edit, so that the user
        // can correct the name at once.
        EXPECT_EQ(dialog.isVisible(), !c.outcome.accepted);
        if (c.outcome.accepted) {
            EXPECT_EQ(dialog.m_strNewName, c.newName);
        } else {
            EXPECT_EQ(QApplication::focusWidget(), dialog.fileEdit());
        }
        // An empty expectation means that the edit's text is not checked in this row, not that the
        // edit should be empty.
        if (!c.edit.isEmpty()) {
            EXPECT_EQ(dialog.fileEdit()->text(), c.edit);
        }
    }
    // The Yes answer in the "made/deep.kin" row must have created the folder itself; the loop
    // above checked just the name handed back.
    EXPECT_TRUE(QFileInfo(root + QStringLiteral("/made")).isDir());

    // The browse button's file dialog: the caller's title and filter, and it may change folders.
    CRenameFileDlg dialog(own);
    dialog.SetNameSpecId(IDS_NEW_ENZ_FILE_SPEC);
    dialog.SetDefaultExtension(QStringLiteral("enz"));
    open(dialog);
    EXPECT_EQ(dialog.fileEdit()->m_strTitle, QStringLiteral("New Filename"));
    EXPECT_EQ(dialog.fileEdit()->GetFileFilter(),
              QStringLiteral("Enzyme Files (*.enz)|*.enz|All Files (*.*)|*.*||"));
    EXPECT_EQ(dialog.fileEdit()->m_strDefExt, QStringLiteral("enz"));
    // Compared for equality, so OFN_NOCHANGEDIR must be absent too; that absence is what allows
    // the change of folder.
    EXPECT_EQ(dialog.fileEdit()->GetDialogFlags(), DWORD(OFN_HIDEREADONLY));
    EXPECT_NE(dialog.fileEdit()->button(), nullptr);
    // Done before the temporary folder is removed on leaving the test, so the process is not left
    // standing in a deleted directory.
    ASSERT_TRUE(QDir::setCurrent(former));
}

// Names are compared without regard to case, yet the storage's own name does not count as a
// duplicate: "s" for "S" passes although "S" is in the list, while "t" is refused because of "T".
TEST(KineticsRenameDialogs, StorageNames)
{
    const struct {
        const char* typed;
        Outcome outcome;
    } cases[] = {
        {"s", {true, {}}}, // only the letter case changes
        {"U", {true, {}}},
        {"t", {false, {QStringLiteral("Duplicate Data Storage name. Please try again.")}}},
        {"", {false, {kBlank}}},
        {"a?b", {false, {kInvalidChars}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        TevUtil::ScopedRecordingMessages messages;
        CRenameStgDlg dialog(QStringLiteral("/data/run.kin"), QStringLiteral("S"));
        dialog.SetExistingNames({QStringLiteral("S"), QStringLiteral("T")});
        open(dialog);
        ASSERT_EQ(QApplication::focusWidget(), dialog.storageEdit());
        typeAndEnter(QString::fromLatin1(c.typed));
        // The blank row expects one message, so the checks must stop at the first refusal.
        EXPECT_EQ(shown(messages), c.outcome.messages);
        EXPECT_EQ(dialog.result() == QDialog::Accepted, c.outcome.accepted);
        if (c.outcome.accepted) {
            EXPECT_EQ(dialog.m_strNewName, QString::fromLatin1(c.typed));
        } else {
            EXPECT_EQ(QApplication::focusWidget(), dialog.storageEdit());
        }
    }
}

// Besides the name rules, checks that comments edited before the name are handed back with it on
// OK, and that passing through the analyst field leaves it unchanged.
TEST(KineticsRenameDialogs, DataSetNamesAndComments)
{
    const struct {
        const char* typed;
        Outcome outcome;
    } cases[] = {
        {"a", {true, {}}},
        {"C", {true, {}}},
        {"B", {false, {QStringLiteral("Duplicate Data Set name. Please try again.")}}},
        {"", {false, {kBlank}}},
        {"x|y", {false, {kInvalidChars}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        TevUtil::ScopedRecordingMessages messages;
        CRenameDataSetDlg dialog(QStringLiteral("Ann"), QStringLiteral("first"),
                                 QStringLiteral("/data/run.kin"), QStringLiteral("S"), QStringLiteral("A"));
        dialog.SetExistingNames({QStringLiteral("A"), QStringLiteral("B")});
        open(dialog);
        ASSERT_EQ(QApplication::focusWidget(), dialog.nameEdit());
        // The comments first: Tab past the analyst, then back to the name.
        QTest::keyClick(dialog.nameEdit(), Qt::Key_Tab);
        // The analyst edit is reached through the focus; the assertion after this shows that two
        // Tabs lead from the name to the comments.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        ASSERT_EQ(QApplication::focusWidget(), dialog.commentEdit());
        // Ctrl+End puts the caret behind "first", so the typed " second" is appended and the
        // result is "first second".
        QTest::keyClick(dialog.commentEdit(), Qt::Key_End, Qt::ControlModifier);
        QTest::keyClicks(dialog.commentEdit(), QStringLiteral(" second"));
        // Shift+Tab must leave the comments rather than type into them; a second one passes the
        // analyst and returns to the name.
        QTest::keyClick(dialog.commentEdit(), Qt::Key_Tab, Qt::ShiftModifier);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab, Qt::ShiftModifier);
        ASSERT_EQ(QApplication::focusWidget(), dialog.nameEdit());
        typeAndEnter(QString::fromLatin1(c.typed));
        EXPECT_EQ(shown(messages), c.outcome.messages);
        EXPECT_EQ(dialog.result() == QDialog::Accepted, c.outcome.accepted);
        if (c.outcome.accepted) {
            EXPECT_EQ(dialog.m_strNewName, QString::fromLatin1(c.typed));
            EXPECT_EQ(dialog.m_strComment, QStringLiteral("first second"));
            EXPECT_EQ(dialog.m_strAnalyst, QStringLiteral("Ann"));
        } else {
            EXPECT_EQ(QApplication::focusWidget(), dialog.nameEdit());
        }
    }
}

// The date and time keys type into the name or the comments, never into a shown-only edit.
TEST(KineticsRenameDialogs, DateAndTimeGoToTheFocusedEdit)
{
    CRenameDataSetDlg dialog(QStringLiteral("Ann"), QString(), QStringLiteral("/data/run.kin"),
                             QStringLiteral("S"), QStringLiteral("A"));
    open(dialog);
    ASSERT_NE(dialog.dateTimeBar(), nullptr);
    EXPECT_TRUE(dialog.dateTimeBar()->isVisible());
    // A fixed clock makes the digits predictable: day 17 and minute 47 occur in no other part of
    // this date and time, so the checks below hold whatever order or hour form the text uses.
    dialog.dateTimeBar()->SetClock([] { return QDateTime(QDate(2031, 5, 17), QTime(13, 47, 0)); });
    // Places the caret behind the "A" and drops any selection, so the date is added to the name
    // instead of replacing it.
    QTest::keyClick(dialog.nameEdit(), Qt::Key_End);
    QTest::keyClick(dialog.nameEdit(), Qt::Key_D, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_TRUE(dialog.nameEdit()->text().startsWith(QLatin1Char('A')));
    EXPECT_TRUE(dialog.nameEdit()->text().contains(QStringLiteral("17")))
        << dialog.nameEdit()->text().toStdString();
    // Kept to show later that the time keys pressed in the other two edits did not reach the name.
    const QString name = dialog.nameEdit()->text();
    auto* shownOnly = qobject_cast<QLineEdit*>(TevUtil::FindControl(&dialog, CRenameDataSetDlg::IDC_FILE));
    ASSERT_NE(shownOnly, nullptr);
    // The edit takes the focus although it is for display, so the key does arrive there; its text
    // must still be the bare path.
    shownOnly->setFocus();
    QTest::keyClick(shownOnly, Qt::Key_T, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(shownOnly->text(), QStringLiteral("/data/run.kin"));
    dialog.commentEdit()->setFocus();
    QTest::keyClick(dialog.commentEdit(), Qt::Key_T, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_TRUE(dialog.commentEdit()->toPlainText().contains(QStringLiteral("47")));
    EXPECT_EQ(dialog.nameEdit()->text(), name);
    if (qEnvironmentVariableIsSet("ORVEXA_SCREENSHOTS"))
        dialog.grab().save(
            QDir(qEnvironmentVariable("ORVEXA_SCREENSHOTS")).filePath("kinetics-rename-data-set.png"));
}

} // namespace RenameDialogsTesting
