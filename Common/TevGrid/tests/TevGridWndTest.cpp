/*
 * Drives CTevGridWnd through freezing, text export, selection, clipboard and editing, and compares
 * the outcome with exact bytes, counts and cell texts. ExportGrid supplies the same small grid
 * each time; its InitCols and InitRows fill it when Initialize is called or, with InitOnCreate,
 * when the window is shown. Exports go to the home directory of the temporary environment and are
 * read back as raw bytes, so line ends count too. The editing tests pass an Owner as the callback:
 * its canEdit decides whether an edit goes through, and its other fields record what the grid
 * reported.
 */
#include "GridOwner.h"

#include "Testing/TestEnvironment.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QMimeData>
#include <QTest>

using namespace TevGridTest;

namespace TevGridWndTesting {

// Two rows and three columns, with row 0 and column 0 as headings. The second row holds quotes and
// a semicolon to exercise the quoting rules.
class ExportGrid : public CTevGridWnd {
public:
    using CTevGridWnd::CTevGridWnd;
    bool abort = false;
    void InitCols() override
    {
        SetColCount(3);
        SetValueRange(CGXRange(0, 1), "Conc.");
        SetValueRange(CGXRange(0, 2), "Note");
        SetValueRange(CGXRange(0, 3), "Hidden");
        // Column 3 and its "x" must not turn up in an export, although SelectAll still counts the
        // column.
        HideCols(3, 3);
    }
    void InitRows() override
    {
        SetRowCount(2);
        SetValueRange(CGXRange(1, 0), "Std 1");
        SetValueRange(CGXRange(1, 1), "1.5");
        SetValueRange(CGXRange(1, 2), "plain");
        SetValueRange(CGXRange(2, 0), "Std \"2\"");
        SetValueRange(CGXRange(2, 1), "2.25");
        SetValueRange(CGXRange(2, 2), "a;b \"q\"");
        SetValueRange(CGXRange(2, 3), "x");
    }
    // Answering false stops a running export, which is how a test aborts one through the abort
    // member.
    bool OnExportProgress(int) const override { return !abort; }
};

class TevGridWndTest : public Testing::TempEnvTest {
protected:
    QByteArray read(const QString& path)
    {
        QFile f(path);
        // The marker tells a file that cannot be opened from one that is empty.
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
    }
    QString path(const QString& name) { return QDir(env().homeDir()).filePath(name); }
};

TEST_F(TevGridWndTest, FreezesNestOnlyWhenCountedAndNoticesLockByCount)
{
    // Without the flag a second freeze is refused and one unfreeze ends the freeze; with
    // CountNestedFreezes the second is accepted and two unfreezes are needed.
    struct Case {
        UINT flags;
        BOOL second;
        bool frozenAfterOneUnfreeze;
    } const cases[] = {{0, FALSE, false}, {CTevGridWnd::CountNestedFreezes, TRUE, true}};
    for (const Case& c : cases) {
        CTevGridWnd g(1, c.flags);
        EXPECT_TRUE(g.FreezeUpdate(TRUE));
        EXPECT_EQ(g.FreezeUpdate(TRUE), c.second);
        EXPECT_TRUE(g.IsLockUpdate());
        EXPECT_FALSE(g.UpdateTable());
        EXPECT_TRUE(g.FreezeUpdate(FALSE));
        EXPECT_EQ(bool(g.Frozen()), c.frozenAfterOneUnfreeze);
        if (c.frozenAfterOneUnfreeze) {
            EXPECT_TRUE(g.FreezeUpdate(FALSE));
        }
        // The count is back at zero here, so a further unfreeze has nothing to lower and answers
        // FALSE.
        EXPECT_FALSE(g.FreezeUpdate(FALSE));
        EXPECT_FALSE(g.IsLockUpdate());
    }

    CTevGridWnd g;
    {
        const CTevGridWnd::Freeze outer(g);
        const CTevGridWnd::Freeze inner(g); // took no effect: does not unfreeze either
        const CTevGridWnd::Notify quiet(g);
        EXPECT_FALSE(g.DoNotify());
    }
    EXPECT_FALSE(g.Frozen());
    EXPECT_TRUE(g.DoNotify());
    // FALSE shows that the Notify guard gave its lock back, leaving none to release.
    EXPECT_FALSE(g.LockNotify(FALSE));
}

TEST_F(TevGridWndTest, CsvQuotesHeadingsAndEveryFieldThatWouldSplitTheRecord)
{
    ExportGrid g;
    g.Initialize();
    // With a quote character, headings of both the top row and column 0 are quoted, even the empty
    // corner. Body cells are quoted only when needed: plain stays bare, while a;b "q" is enclosed
    // and its inner quotes doubled.
    ASSERT_TRUE(g.SaveAsCSV(path("out.csv"), ';', '"'));
    EXPECT_EQ(read(path("out.csv")), QByteArray("\"\";\"Conc.\";\"Note\"\r\n"
                                                "\"Std 1\";1.5;plain\r\n"
                                                "\"Std \"\"2\"\"\";2.25;\"a;b \"\"q\"\"\"\r\n"));

    // A quote character of 0 ends the quoting of headings as such, but a field containing quotes
    // is still enclosed: Std "2" becomes "Std ""2""".
    ASSERT_TRUE(g.SaveAsCSV(path("bare.csv"), ',', 0));
    EXPECT_EQ(read(path("bare.csv")), QByteArray(",Conc.,Note\r\n"
                                                 "Std 1,1.5,plain\r\n"
                                                 "\"Std \"\"2\"\"\",2.25,\"a;b \"\"q\"\"\"\r\n"));

    // An empty separator means tabs, and this format leaves quotes inside a text as they are. The
    // tab is not stored: GetExportSeparator stays empty.
    ASSERT_TRUE(g.SaveAsASCII(path("out.txt"), QString()));
    EXPECT_EQ(read(path("out.txt")),
              QByteArray("\tConc.\tNote\r\nStd 1\t1.5\tplain\r\nStd \"2\"\t2.25\ta;b \"q\"\r\n"));
    EXPECT_TRUE(g.GetExportSeparator().isEmpty());
}

TEST_F(TevGridWndTest, AnAbortedExportLeavesTheOldFileAndNoLeftovers)
{
    ExportGrid g;
    g.Initialize();
    {
        // The inner scope closes the file, so its contents are on disk before the export starts.
        QFile old(path("keep.csv"));
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("old contents");
    }
    g.abort = true;
    EXPECT_FALSE(g.SaveAsCSV(path("keep.csv"), ';', '"'));
    EXPECT_EQ(read(path("keep.csv")), QByteArray("old contents"));
    // Listing the whole directory also catches a temporary file left beside the target.
    EXPECT_EQ(QDir(env().homeDir()).entryList(QDir::Files), QStringList{QStringLiteral("keep.csv")});
    EXPECT_FALSE(g.SaveAsASCII(QDir(env().homeDir()).filePath("no/such/dir.txt"), QStringLiteral(";")));
}

TEST_F(TevGridWndTest, SelectionCountsClipboardStateAndText)
{
    ExportGrid g;
    EXPECT_EQ(g.GetSelRowCount(), 0u); // not initialised
    g.Initialize();
    // Only the heading row is selected, so there is nothing to copy, yet pasting stays possible.
    g.SelectRange(CGXRange().SetRows(0));
    EXPECT_FALSE(g.IsEnabled(TevOcx::OcxCopy));
    EXPECT_TRUE(g.IsEnabled(TevOcx::OcxPaste));
    // Rows 0 to 2 count as 2, because the heading row is left out.
    g.SelectRange(CGXRange().SetRows(0, 2));
    EXPECT_EQ(g.GetSelRowCount(), 2u);
    EXPECT_TRUE(g.IsEnabled(TevOcx::OcxCut));

    QMimeData data;
    g.ClearSelection();
    EXPECT_FALSE(g.CacheData(&data, 0));
    g.SelectRange(CGXRange(1, 1, 1, 2));
    ASSERT_TRUE(g.CacheData(&data, 0));
    EXPECT_EQ(data.text(), QStringLiteral("1.5\tplain\r\n"));
    EXPECT_TRUE(g.SelectAll());
    EXPECT_EQ(g.GetSelColCount(), 3u); // column 0 is not counted; the hidden column is
}

TEST_F(TevGridWndTest, EditingAsksTheOwnersRightAndReportsChanges)
{
    ExportGrid alone; // without a callback nothing may be edited
    alone.Initialize();
    EXPECT_FALSE(alone.CanEdit(1, 1));
    EXPECT_FALSE(alone.EditCell(1, 1, QStringLiteral("9")));

    Owner owner;
    ExportGrid g(1, CTevGridWnd::InitOnCreate, &owner);
    g.show(); // initialised on creation
    EXPECT_TRUE(g.Initialized());
    EXPECT_TRUE(g.EditCell(1, 1, QStringLiteral("9")));
    EXPECT_EQ(owner.cellChanged, 1);
    // Only a lower bound: one edit may report a modification more than once.
    EXPECT_GE(owner.modified, 1);
    owner.canEdit = FALSE;
    EXPECT_FALSE(g.EditCell(1, 2, QStringLiteral("no")));
    EXPECT_EQ(g.GetValueRowCol(1, 2), QStringLiteral("plain"));
    // The exact comparison below also requires that the edits above reported no move.
    g.setCurrentIndex(g.IndexOf(2, 1));
    EXPECT_EQ(owner.movedTo, std::vector<ROWCOL>{2});
}

// A cell's editor keeps what is typed into it while the grid refreshes its cells (a window
// updates its tables on its idle timer): only the editor's opening fills it from the cell.
TEST_F(TevGridWndTest, AnOpenEditorKeepsTheTypedTextWhileTheGridRefreshes)
{
    Owner owner;
    ExportGrid g(1, CTevGridWnd::InitOnCreate, &owner);
    g.show();
    // Without an active window QApplication::focusWidget() gives null and the editor could not be
    // found.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&g));
    g.setFocus();
    g.setCurrentIndex(g.IndexOf(1, 1));
    QTest::keyClick(&g, Qt::Key_F2);
    auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    ASSERT_TRUE(editor);
    EXPECT_EQ(editor->text(), QStringLiteral("1.5"));
    // Selected first so that the typing replaces 1.5 and is not added to it.
    editor->selectAll();
    QTest::keyClicks(editor, "7.25");
    // A refresh of the cell itself, and of a range round it.
    const QModelIndex cell = g.IndexOf(1, 1);
    emit g.model()->dataChanged(cell, cell);
    g.Redraw();
    EXPECT_EQ(editor->text(), QStringLiteral("7.25"));
    QTest::keyClick(editor, Qt::Key_Escape);
    // The next editor starts from its cell again.
    g.setCurrentIndex(g.IndexOf(2, 1));
    QTest::keyClick(&g, Qt::Key_F2);
    editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    ASSERT_TRUE(editor);
    EXPECT_EQ(editor->text(), QStringLiteral("2.25"));
}

} // namespace TevGridWndTesting
