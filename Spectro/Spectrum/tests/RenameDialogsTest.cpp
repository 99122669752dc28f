// The rename dialogs driven by keys: which new names OK accepts, and for the others the message,
// its name and the focus left on the edit; the date and time bar of the data-set and storage
// dialogs and the browse edit of the file dialog.
#include "Spectro/Spectrum/Files/RenameDialogs.h"

#include "Common/TevUtil/IntlDateTime.h"
#include "Common/TevUtil/RecordingMessageService.h"
#include "Spectro/ModuleFramework/BrowseEdit.h"
#include "Spectro/ModuleFramework/DataFolder.h"
#include "Spectro/ModuleFramework/FrameworkStrings.h"
#include "Spectro/Spectrum/Controls/DateTimeToolBar.h"
#include "Spectro/Spectrum/SpectrumLibrary.h"
#include "Spectro/Spectrum/SpectrumStrings.h"
#include "Testing/TestEnvironment.h"

#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QMap>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

using namespace Spectrum;

namespace RenameDialogsTesting {

// A row of the name tables. The message decides which half of expectOutcome applies. In the file
// test both texts are relative, and the test puts its folder in front of them.
struct Case {
    const char* typed;
    UINT message;     // 0: accepted
    const char* name; // the new name after OK, or the name the message quotes ("": none)
};

// A test calls submit and then expectOutcome on the same dialog. The recorded messages are
// compared as a whole list, so a test with several rows must clear them before each one.
class RenameDialogsTest : public Testing::TempEnvTest {
protected:
    // Opens the dialog, replaces the edit's text by keys and presses Enter in it.
    static void submit(CRenameDlgBase& dialog, QLineEdit* edit, const QString& typed)
    {
        dialog.show();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
        // The edit must already have the focus, so for a freshly opened dialog this also checks
        // where the focus starts. A test that has worked in another edit must move it back before
        // calling submit.
        ASSERT_TRUE(edit->hasFocus());
        edit->selectAll();
        // Deleting the selection is a step of its own because the typed text may be empty. Without
        // it the old name would stay in the edit and the empty-name rows would test nothing.
        QTest::keyClick(edit, Qt::Key_Backspace);
        QTest::keyClicks(edit, typed);
        QTest::keyClick(edit, Qt::Key_Return);
    }
    // After OK: ended with the name, or still open with one message naming it and the focus kept.
    void expectOutcome(CRenameDlgBase& dialog, QLineEdit* edit, const Case& c, const QString& name)
    {
        EXPECT_EQ(dialog.hasEnded(), c.message == 0);
        if (c.message == 0) {
            EXPECT_TRUE(messages.ids().isEmpty());
            EXPECT_EQ(dialog.m_strNewName, name);
            return;
        }
        // Exactly one message is allowed; a second one after the first refusal fails here. The
        // ASSERT also guards the access to the first message below.
        ASSERT_EQ(messages.ids(), QList<UINT>{c.message});
        if (!name.isEmpty()) {
            const QString& text = messages.messages()[0].text;
            // The name must stand between quotes or between spaces. A bare search would also find
            // it inside a longer name or path.
            EXPECT_TRUE(text.contains(u'"' + name + u'"') || text.contains(u' ' + name + u' '))
                << text.toStdString();
        }
        EXPECT_TRUE(edit->hasFocus());
    }

    TevUtil::ScopedRecordingMessages messages;
};

// How the user reaches a bar button.
enum class Press { Key, Mouse, TabToButton };

// Presses the bar's button for the command; the texts it may have inserted around that moment.
QStringList pressBarButton(CRenameDlgBase& dialog, UINT command, Press how)
{
    // Gives the text the button would insert at this moment. It is called before and after the
    // press, so a clock that moves on in between does no harm.
    const auto now = [command] {
        const TevUtil::CIntlDateTime at = TevUtil::CIntlDateTime::GetCurrentTime();
        return command == ID_INSERT_TIME ? at.TimeFormat() : at.DateFormat();
    };
    // The position in the bar decides: 0 is the time, 1 the date.
    QAction* action = dialog.dateTimeBar()->actions().value(command == ID_INSERT_TIME ? 0 : 1);
    QWidget* button = dialog.dateTimeBar()->widgetForAction(action);
    const QString before = now();
    switch (how) {
    case Press::Key:
        // The shortcut goes to the widget that has the focus, so unlike the tab way this leaves
        // the focus where it is.
        QTest::keySequence(QApplication::focusWidget(), command == ID_INSERT_TIME ? kTimeKey : kDateKey);
        break;
    case Press::Mouse:
        QTest::mouseClick(button, Qt::LeftButton);
        break;
    case Press::TabToButton:
        // Ten tabs at most, so a button missing from the tab order fails the check below and does
        // not loop forever. From the comment edit, Tab has to move on and not be typed into the
        // text.
        for (int tabs = 0; tabs < 10 && QApplication::focusWidget() != button; ++tabs)
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        EXPECT_EQ(QApplication::focusWidget(), button);
        QTest::keyClick(button, Qt::Key_Space);
        break;
    }
    return {before, now()};
}

void saveScreenshot(QWidget& window, const QString& name)
{
    // Pictures are written only when the variable names a folder. The result of saving is not
    // checked, so a picture cannot fail a test.
    if (qEnvironmentVariableIsSet("ORVEXA_SCREENSHOTS"))
        window.grab().save(QStringLiteral("%1/%2.png").arg(qEnvironmentVariable("ORVEXA_SCREENSHOTS"), name));
}

TEST(RenameNames, OnlyASiblingInAnyCaseIsTaken)
{
    const QStringList names{QStringLiteral("Sample"), QStringLiteral("Blank")};
    // The third argument is the item's present name. "SAMPLE" matches only that entry of the list,
    // so a rename that changes nothing but the case is allowed.
    EXPECT_FALSE(IsNameTaken(names, QStringLiteral("SAMPLE"), QStringLiteral("Sample")));
    // "bLANK" matches the sibling "Blank" although the case differs.
    EXPECT_TRUE(IsNameTaken(names, QStringLiteral("bLANK"), QStringLiteral("Sample")));
    EXPECT_FALSE(IsNameTaken(names, QStringLiteral("Other"), QStringLiteral("Sample")));
    EXPECT_FALSE(IsNameTaken({}, QStringLiteral("Blank"), QStringLiteral("Sample")));
}

TEST_F(RenameDialogsTest, DataSetNamesAndTheEditedComment)
{
    const Case cases[] = {
        {"SAMPLE", 0, "SAMPLE"}, // the own name in other case
        {"Other", 0, "Other"},
        {"blank", IDS_DATASET_IN_MEMORY, "blank"},
        {"a|b", IDS_INVALID_NAME_CHARACTER, ""},
        {"a?b", IDS_INVALID_NAME_CHARACTER, ""},
        {"", IDS_EMPTY_TEXT, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        messages.clear();
        CRenameDataSetDlg dialog(QStringLiteral("Bo"), QStringLiteral("old"), QStringLiteral("/d/a.spc"),
                                 QStringLiteral("Storage 1"), QStringLiteral("Sample"));
        // The list includes the data set's own name, so the "SAMPLE" row passes only if that entry
        // is left out of the search.
        dialog.m_arrNames = {QStringLiteral("Sample"), QStringLiteral("Blank")};
        dialog.show();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
        // The comment is changed before the name so that one OK has to store both.
        dialog.commentEdit()->setFocus(Qt::TabFocusReason);
        // Ctrl+End puts the caret behind "old", so typing " more" gives "old more" wherever the
        // caret started.
        QTest::keyClick(dialog.commentEdit(), Qt::Key_End, Qt::ControlModifier);
        QTest::keyClicks(dialog.commentEdit(), QStringLiteral(" more"));
        // submit insists on the focus being in the name edit, which the work in the comment has
        // taken away.
        dialog.nameEdit()->setFocus(Qt::TabFocusReason);
        submit(dialog, dialog.nameEdit(), QString::fromUtf8(c.typed));
        expectOutcome(dialog, dialog.nameEdit(), c, QString::fromUtf8(c.name));
        if (c.message == 0) {
            EXPECT_EQ(dialog.m_strComment, QStringLiteral("old more"));
        }
    }
}

TEST_F(RenameDialogsTest, StorageNames)
{
    // "storage 2" clashes with "Storage 2" in spite of its case, and the message quotes the
    // spelling that was typed. The dialog's own name in capitals is accepted.
    const Case cases[] = {
        {"STORAGE 1", 0, "STORAGE 1"},
        {"Storage 3", 0, "Storage 3"},
        {"storage 2", IDS_STORAGE_IN_MEMORY, "storage 2"},
        {"x|y", IDS_INVALID_NAME_CHARACTER, ""},
        {"", IDS_EMPTY_TEXT, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        messages.clear();
        CRenameStgDlg dialog(QStringLiteral("/d/a.spc"), QStringLiteral("Storage 1"));
        dialog.m_arrNames = {QStringLiteral("Storage 1"), QStringLiteral("Storage 2")};
        submit(dialog, dialog.nameEdit(), QString::fromUtf8(c.typed));
        expectOutcome(dialog, dialog.nameEdit(), c, QString::fromUtf8(c.name));
        EXPECT_TRUE(dialog.fileEdit()->isReadOnly());
    }
}

TEST_F(RenameDialogsTest, FileNamesGetTheSpectrumExtensionAndMustBeFreeInMemoryAndOnDisk)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString dir = folder.path() + u'/';
    // Both files are on disk, while held.spc, used further down, exists only in the dialog's list.
    // That keeps the memory check and the disk check apart.
    for (const char* name : {"old.spc", "disk.spc"}) {
        QFile file(dir + QString::fromUtf8(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    ASSERT_TRUE(QDir(dir).mkdir(QStringLiteral("x|y"))); // a folder whose name a list cannot hold
    // The extension is settled before the name is looked up: "held.txt" becomes "held.SPC", which
    // matches held.spc in the list in any case. The dialog's own path is in the list too, yet
    // "old.spc" is refused by the disk check, so the memory check passes over it.
    const Case cases[] = {
        {"new.txt", 0, "new.SPC"},
        {"new.spc", 0, "new.spc"}, // typed in lower case, kept
        {"new", 0, "new.SPC"},
        {"HELD.SPC", IDS_FILE_IN_MEMORY, "HELD.SPC"},
        {"held.txt", IDS_FILE_IN_MEMORY, "held.SPC"},
        {"disk.spc", IDS_FILE_ON_DISK, "disk.spc"},
        {"old.spc", IDS_FILE_ON_DISK, "old.spc"}, // its own path, on disk
        {"a*b.spc", IDS_INVALID_FILE_NAME, ""},
        {"a\"b", IDS_INVALID_FILE_NAME, ""},
        {"x|y/new.spc", IDS_INVALID_NAME_CHARACTER, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        messages.clear();
        CRenameFileDlg dialog(dir + QStringLiteral("old.spc"));
        dialog.m_arrNames = {dir + QStringLiteral("held.spc"), dir + QStringLiteral("old.spc")};
        submit(dialog, dialog.nameEdit(), dir + QString::fromUtf8(c.typed));
        // A row without a name gives an empty string, on which expectOutcome skips the search in
        // the message. Otherwise the full path is expected, both as the new name and in the
        // message.
        const QString name = *c.name ? dir + QString::fromUtf8(c.name) : QString();
        expectOutcome(dialog, dialog.nameEdit(), c, name);
    }
    // An empty name asks for one.
    messages.clear();
    CRenameFileDlg dialog(dir + QStringLiteral("old.spc"));
    submit(dialog, dialog.nameEdit(), QString());
    expectOutcome(dialog, dialog.nameEdit(), {"", IDS_ENTER_FILE_NAME, ""}, QString());
}

TEST_F(RenameDialogsTest, AFileNameWithoutFolderGoesIntoTheDataFolderAndAMissingFolderIsMadeOnlyWhenAllowed)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString dir = folder.path() + u'/';
    {
        CRenameFileDlg dialog(dir + QStringLiteral("old.spc"));
        submit(dialog, dialog.nameEdit(), QStringLiteral("bare"));
        // The row's own name is left empty because expectOutcome compares with its last argument:
        // the default data folder followed by "bare.SPC".
        expectOutcome(dialog, dialog.nameEdit(), {"bare", 0, ""},
                      GetDefaultDataDir(CLSID_SpectrumModule) + QStringLiteral("bare.SPC"));
    }
    // No has to come first. After Yes the folder exists, so a second dialog would have nothing to
    // ask.
    for (const int answer : {IDNO, IDYES}) {
        SCOPED_TRACE(answer);
        messages.clear();
        // The question comes up while submit presses Return, so its answer must be waiting
        // beforehand.
        messages.queueAnswer(answer);
        CRenameFileDlg dialog(dir + QStringLiteral("old.spc"));
        submit(dialog, dialog.nameEdit(), dir + QStringLiteral("made/new.spc"));
        // expectOutcome does not fit here, as it expects no message when the dialog ends, whereas
        // Yes both records the question and closes the dialog.
        EXPECT_EQ(messages.ids(), QList<UINT>{IDS_CREATE_FOLDER});
        EXPECT_EQ(dialog.hasEnded(), answer == IDYES);
        EXPECT_EQ(QFileInfo(dir + QStringLiteral("made")).isDir(), answer == IDYES);
        if (answer == IDYES) {
            EXPECT_EQ(dialog.m_strNewName, dir + QStringLiteral("made/new.spc"));
        } else {
            EXPECT_TRUE(dialog.nameEdit()->hasFocus());
        }
    }
}

TEST_F(RenameDialogsTest, TheFileEditHasABrowseButtonNextInTheTabOrderAndNoDateTimeBar)
{
    CRenameFileDlg dialog(QStringLiteral("/d/old.spc"));
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
    ASSERT_TRUE(dialog.nameEdit()->hasFocus());
    EXPECT_EQ(dialog.nameEdit()->text(), QStringLiteral("/d/old.spc"));
    ASSERT_NE(dialog.nameEdit()->button(), nullptr);
    EXPECT_TRUE(dialog.nameEdit()->button()->isVisible());
    QTest::keyClick(dialog.nameEdit(), Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), dialog.nameEdit()->button());
    // The base class offers the bar to every rename dialog, so code that works on any of them must
    // allow for a null one.
    EXPECT_EQ(dialog.dateTimeBar(), nullptr);
    saveScreenshot(dialog, QStringLiteral("rename-file-dialog"));
}

// The bar's text replaces the selection of the focused edit, by key or by mouse; a read-only edit
// takes none, and neither does any other. A keyboard user who tabs to a button puts it into the
// edit focused last. Each row: the dialog, the edit focused, the command, how it is pressed, the
// edit that receives the text (0: none).
TEST_F(RenameDialogsTest, TheDateTimeBarInsertsIntoTheFocusedEdit)
{
    struct BarCase {
        const char* what;
        bool storageDialog;
        int focusId;
        UINT command;
        Press how;
        int receiverId;
    };
    constexpr int kName = CRenameDataSetDlg::IDC_NAME, kComment = CRenameDataSetDlg::IDC_COMMENT;
    // A receiver of 0 marks the read-only edits, where the press must leave every text as it was.
    const BarCase cases[] = {
        {"data-set name, time key", false, kName, ID_INSERT_TIME, Press::Key, kName},
        {"data-set name, date click", false, kName, ID_INSERT_DATE, Press::Mouse, kName},
        {"comment, date key", false, kComment, ID_INSERT_DATE, Press::Key, kComment},
        {"comment, tab to time", false, kComment, ID_INSERT_TIME, Press::TabToButton, kComment},
        {"read-only analyst, time key", false, CRenameDataSetDlg::IDC_ANALYST, ID_INSERT_TIME, Press::Key, 0},
        {"read-only file, date click", false, CRenameDataSetDlg::IDC_FILE, ID_INSERT_DATE, Press::Mouse, 0},
        {"storage name, date key", true, CRenameStgDlg::IDC_NAME, ID_INSERT_DATE, Press::Key,
         CRenameStgDlg::IDC_NAME},
        {"storage name, time click", true, CRenameStgDlg::IDC_NAME, ID_INSERT_TIME, Press::Mouse,
         CRenameStgDlg::IDC_NAME},
        {"storage file, time key", true, CRenameStgDlg::IDC_FILE, ID_INSERT_TIME, Press::Key, 0},
    };
    // Handles line edits and plain text edits only. Any other widget would give a null pointer in
    // the second cast, so the callers filter first.
    const auto textOf = [](QWidget* edit) {
        auto* line = qobject_cast<QLineEdit*>(edit);
        return line ? line->text() : qobject_cast<QPlainTextEdit*>(edit)->toPlainText();
    };
    for (const BarCase& c : cases) {
        SCOPED_TRACE(c.what);
        std::unique_ptr<CRenameDlgBase> dialog;
        if (c.storageDialog)
            dialog = std::make_unique<CRenameStgDlg>(QStringLiteral("/d/a.spc"), QStringLiteral("Storage 1"));
        else
            dialog = std::make_unique<CRenameDataSetDlg>(
                QStringLiteral("Bo"), QStringLiteral("Note "), QStringLiteral("/d/a.spc"),
                QStringLiteral("Storage 1"), QStringLiteral("Sample"));
        dialog->show();
        ASSERT_TRUE(QTest::qWaitForWindowActive(dialog.get()));
        ASSERT_NE(dialog->dateTimeBar(), nullptr);
        QWidget* focus = TevUtil::FindControl(dialog.get(), c.focusId);
        ASSERT_NE(focus, nullptr);
        // At the top right, above the form.
        const QRect bar(dialog->dateTimeBar()->mapTo(dialog.get(), QPoint(0, 0)),
                        dialog->dateTimeBar()->size());
        EXPECT_LT(bar.bottom(), focus->mapTo(dialog.get(), QPoint(0, 0)).y());
        // The bar's right edge must lie within 24 pixels of the dialog's.
        EXPECT_GT(bar.right(), dialog->width() - 24);
        focus->setFocus(Qt::TabFocusReason);
        // A line edit is fully selected, so afterwards its whole text must be the inserted one. In
        // the comment the caret goes to the end, so the old text must stay in front.
        if (auto* line = qobject_cast<QLineEdit*>(focus))
            line->selectAll();
        else
            qobject_cast<QPlainTextEdit*>(focus)->moveCursor(QTextCursor::End);
        const QList<QWidget*> edits = dialog->findChildren<QWidget*>();
        // The text of every edit is kept, not just the focused one, so that an insertion into the
        // wrong edit shows up as well.
        QMap<QWidget*, QString> before;
        for (QWidget* w : edits)
            if (qobject_cast<QLineEdit*>(w) || qobject_cast<QPlainTextEdit*>(w))
                before[w] = textOf(w);
        const QStringList inserted = pressBarButton(*dialog, c.command, c.how);
        QWidget* receiver = c.receiverId ? TevUtil::FindControl(dialog.get(), c.receiverId) : nullptr;
        for (auto at = before.cbegin(); at != before.cend(); ++at) {
            const QString after = textOf(at.key());
            // Without a receiver the pointer is null and matches no edit, so all of them are
            // checked for being unchanged.
            if (at.key() != receiver) {
                EXPECT_EQ(after, at.value()) << TevUtil::ControlId(at.key());
            } else if (qobject_cast<QLineEdit*>(receiver)) {
                EXPECT_TRUE(inserted.contains(after)) << after.toStdString(); // the selection replaced
            } else {
                EXPECT_TRUE(after.startsWith(at.value()));
                // What follows the old text is the insertion. For "Note " that is everything from
                // the sixth character on.
                EXPECT_TRUE(inserted.contains(after.mid(at.value().size()))) << after.toStdString();
            }
        }
        if (c.how == Press::Mouse && receiver) {
            EXPECT_EQ(QApplication::focusWidget(), receiver); // a click leaves the focus in the edit
        }
        if (c.focusId == kComment)
            saveScreenshot(*dialog, QStringLiteral("rename-dataset-dialog-with-bar"));
    }
}

} // namespace RenameDialogsTesting
