// The rename dialogs driven by keys: which new names OK accepts, and for the others the message,
// its name and the focus left on the edit.
#include "Spectro/Spectrum/RenameDialogs.h"

#include "Common/TevUtil/RecordingMessageService.h"
#include "Spectro/ModuleFramework/FrameworkStrings.h"
#include "Spectro/Spectrum/SpectrumStrings.h"
#include "Testing/TestEnvironment.h"

#include <QFile>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

using namespace Spectrum;

namespace {

struct Case {
    const char* typed;
    UINT message;     // 0: accepted
    const char* name; // the new name after OK, or the name the message quotes ("": none)
};

class RenameDialogsTest : public Testing::TempEnvTest {
protected:
    // Opens the dialog, replaces the edit's text by keys and presses Enter in it.
    static void submit(CRenameDlgBase& dialog, QLineEdit* edit, const QString& typed)
    {
        dialog.show();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
        ASSERT_TRUE(edit->hasFocus());
        edit->selectAll();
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
        ASSERT_EQ(messages.ids(), QList<UINT>{c.message});
        if (!name.isEmpty()) {
            const QString& text = messages.messages()[0].text;
            EXPECT_TRUE(text.contains(u'"' + name + u'"') || text.contains(u' ' + name + u' '))
                << text.toStdString();
        }
        EXPECT_TRUE(edit->hasFocus());
    }

    TevUtil::ScopedRecordingMessages messages;
};

TEST(RenameNames, OnlyASiblingInAnyCaseIsTaken)
{
    const QStringList names{QStringLiteral("Sample"), QStringLiteral("Blank")};
    EXPECT_FALSE(IsNameTaken(names, QStringLiteral("SAMPLE"), QStringLiteral("Sample")));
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
        dialog.m_arrNames = {QStringLiteral("Sample"), QStringLiteral("Blank")};
        dialog.show();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
        dialog.commentEdit()->setFocus(Qt::TabFocusReason);
        QTest::keyClick(dialog.commentEdit(), Qt::Key_End, Qt::ControlModifier);
        QTest::keyClicks(dialog.commentEdit(), QStringLiteral(" more"));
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
    for (const char* name : {"old.spc", "disk.spc"}) {
        QFile file(dir + QString::fromUtf8(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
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
        const QString name = *c.name ? dir + QString::fromUtf8(c.name) : QString();
        expectOutcome(dialog, dialog.nameEdit(), c, name);
    }
    // An empty name asks for one.
    messages.clear();
    CRenameFileDlg dialog(dir + QStringLiteral("old.spc"));
    submit(dialog, dialog.nameEdit(), QString());
    expectOutcome(dialog, dialog.nameEdit(), {"", IDS_ENTER_FILE_NAME, ""}, QString());
}

} // namespace
