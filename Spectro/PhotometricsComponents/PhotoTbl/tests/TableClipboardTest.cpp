// The control's clipboard operations: the whole table as text, and which pastes the table takes.
#include "Common/TevUtil/RecordingMessageService.h"
#include "Spectro/PhotometricsComponents/PhotoTbl/tests/CommandTable.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

using namespace PhotoTbl;
using namespace PhotoTblTest;
using TevGrid::CGXRange;
using TevGrid::ROWCOL;

namespace TableClipboardTesting {

// Fills the clipboard format from the table and pastes text back through the grid's current cell
// or selection. CacheData takes the whole table when its flag is TRUE, otherwise the selection, or
// the current cell if nothing is selected. For pastes, CanPaste, the menu command and DoPaste have
// to agree, and the answer depends on the table kind, the column and whether the row holds a
// sample.
TEST(TableClipboardCommands, TheWholeTableIsCopiedAsTabSeparatedRows)
{
    TevUtil::ScopedRecordingMessages messages;
    UndoableTable<> t;
    t.addSamples({"S1", "S2"});
    QMimeData data;
    ASSERT_TRUE(t->CacheData(&data, TRUE));
    const QString text = data.text();
    ASSERT_TRUE(text.endsWith(QStringLiteral("\r\n")));
    // Finds a line feed without a carriage return before it; every row has to end in the pair.
    EXPECT_FALSE(text.contains(QRegularExpression(QStringLiteral("[^\r]\n"))));
    // The text ends with a line end, so a plain split would give an empty last piece.
    const QStringList lines = text.split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    ASSERT_GE(lines.size(), 2);
    EXPECT_TRUE(lines[0].startsWith(QStringLiteral("S1\tUnknown\t"))) << lines[0].toStdString();
    EXPECT_TRUE(lines[1].startsWith(QStringLiteral("S2\tUnknown\t"))) << lines[1].toStdString();
    // Seven shown columns: six tabs per row.
    EXPECT_EQ(lines[0].count(QLatin1Char('\t')), 6);
    // The control's own form comes along.
    EXPECT_TRUE(data.hasFormat(TevOcx::EmbeddedObjectMimeType()));

    // Without a selection only the current cell.
    QMimeData one;
    t.grid().SetCurrentCell(2, 1);
    ASSERT_TRUE(t->CacheData(&one, FALSE));
    // A single cell is copied bare, without a tab or line end.
    EXPECT_EQ(one.text(), QStringLiteral("S2"));

    ASSERT_TRUE(t->DoSelectAll());
    QMimeData all;
    ASSERT_TRUE(t->CacheData(&all, FALSE));
    EXPECT_EQ(all.text(), text);
}

TEST(TableClipboardCommands, PastesGoOnlyWhereTheTableTakesThem)
{
    TevUtil::ScopedRecordingMessages messages;
    // Concentrations can be pasted into a standards table but not into one of unknowns, wavelength
    // readings into neither, and comments even where concentrations are refused.
    struct Case {
        short kind;
        const char* column;
        bool accepted;
    } cases[] = {
        {tableUnknown, "W", false},   {tableUnknown, "Conc", false},    {tableStandards, "Conc", true},
        {tableStandards, "W", false}, {tableUnknown, "Comments", true},
    };
    for (const Case& c : cases) {
        // A fresh table for each case, so an accepted paste cannot affect the next one.
        UndoableTable<> t(c.kind);
        ASSERT_EQ(t->Placement().CreateColumn(colWavelength, TRUE, QStringLiteral("W"), QString()), 1);
        t.addSamples({"S1"});
        const ROWCOL col = ROWCOL(t->Model().GetColumnTblPos(QString::fromLatin1(c.column)));
        t.grid().MakeCellEditable(nullptr, 1, int(col), FALSE);
        const QString before = t.grid().GetValueRowCol(1, col);
        QGuiApplication::clipboard()->setText(QStringLiteral("0.5"));
        t.grid().SetCurrentCell(1, col);
        EXPECT_EQ(bool(t->Clipboard().CanPaste()), c.accepted) << c.kind << c.column;
        EXPECT_EQ(bool(t->ContextMenu().IsCommandEnabled(CPhotoTblCtrl::cmdPaste)), c.accepted)
            << c.kind << c.column;
        EXPECT_EQ(bool(t->DoPaste()), c.accepted) << c.kind << c.column;
        // Checks only that the text changed, not that it equals the pasted 0.5, since a column may
        // format its values.
        if (c.accepted)
            EXPECT_NE(t.grid().GetValueRowCol(1, col), before) << c.kind << c.column;
        else
            EXPECT_EQ(t.grid().GetValueRowCol(1, col), before) << c.kind << c.column;
    }
}

TEST(TableClipboardCommands, APasteIntoARowWithoutASampleIsRefused)
{
    TevUtil::ScopedRecordingMessages messages;
    UndoableTable<> t;
    t.addSamples({"S1"});
    const ROWCOL comments = ROWCOL(t->Model().GetColumnTblPos(t->Automation().GetCommentsColName()));
    QGuiApplication::clipboard()->setText(QStringLiteral("note"));
    // Row 1 has a sample and would do alone; the one row without a sample is enough to refuse the
    // whole range.
    t.grid().SelectRange(CGXRange(1, comments, 2, comments)); // row 2 is the entry row
    EXPECT_FALSE(t->Clipboard().CanPaste());
    // The sample-ID column takes new IDs in the entry row.
    t.grid().ClearSelection();
    t.grid().SelectRange(CGXRange(2, 1));
    EXPECT_TRUE(t->Clipboard().CanPaste());
}

} // namespace TableClipboardTesting
