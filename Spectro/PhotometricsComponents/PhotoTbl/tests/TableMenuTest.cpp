// The table's context menu and the column information it shows ("What's This").
#include "Common/TevUI/WhatIsThis.h"
#include "Common/TevUtil/ContextMenu.h"
#include "Common/TevUtil/RecordingMessageService.h"
#include "Spectro/PhotometricsComponents/PhotoTbl/PhotoTblStrings.h"
#include "Spectro/PhotometricsComponents/PhotoTbl/tests/CommandTable.h"
#include "Testing/Wait.h"

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QHeaderView>
#include <QMenu>
#include <QSignalSpy>
#include <QTest>

using namespace PhotoTbl;
using namespace PhotoTblTest;
using TevGrid::CGXRange;
using TevGrid::ROWCOL;

namespace TableMenuTesting {

// A table in a real, exposed window holding the samples S1 and S2, for tests that need screen
// positions and pop-ups. header() and cell() turn grid positions into global points for
// DoContextMenu, and the destructor closes whatever pop-up a test leaves open.
struct ShownTable : UndoableTable<> {
    ShownTable()
    {
        table->resize(800, 260);
        table->show();
        // EXPECT is used because gtest's ASSERT macros return from the function, which does not
        // compile in a constructor.
        EXPECT_TRUE(QTest::qWaitForWindowExposed(table));
        addSamples({"S1", "S2"});
    }
    ~ShownTable()
    {
        // Pop-ups go first, while the table still exists; one left open would be the active pop-up
        // that the next test finds.
        closePopups();
        table->hide();
    }
    static void closePopups()
    {
        // Pop-ups can stack, so the loop asks again after each close and ends when Qt names no
        // active one.
        while (QWidget* popup = QApplication::activePopupWidget())
            popup->close();
    }
    // The global centre of a column's header.
    QPoint header(short tablePos) const
    {
        QHeaderView* top = grid().horizontalHeader();
        // Table positions count from 1 and header sections from 0, so position 3 is section 2. The
        // result follows the scroll position: a column scrolled out of view gives a point outside
        // the visible header.
        const int x = top->sectionViewportPosition(tablePos - 1) + top->sectionSize(tablePos - 1) / 2;
        return top->mapToGlobal(QPoint(x, top->height() / 2));
    }
    QPoint cell(ROWCOL row, ROWCOL col) const
    {
        // visualRect answers in viewport coordinates, so the viewport has to do the mapping, not
        // the grid around it.
        return grid().viewport()->mapToGlobal(grid().visualRect(grid().IndexOf(row, col)).center());
    }
};

// Finds an action by its command number, whatever its text; null when no action carries it.
QAction* actionOf(QMenu& menu, UINT command)
{
    for (QAction* a : menu.actions())
        if (TevUtil::ContextMenuCommandId(a) == command)
            return a;
    return nullptr;
}

QStringList texts(QMenu& menu)
{
    // Separators become "-", so one comparison checks the items, their order and their grouping.
    QStringList out;
    for (QAction* a : menu.actions())
        out.append(a->isSeparator() ? QStringLiteral("-") : a->text());
    return out;
}

TEST(TableMenu, TheMenuListsItsItemsAndNoneShowsOnTheCornerCell)
{
    TevUtil::ScopedRecordingMessages messages;
    ShownTable t;
    QPoint corner = t.grid().cornerButton()->mapToGlobal(t.grid().cornerButton()->rect().center());
    t->DoContextMenu(corner);
    EXPECT_EQ(t->EntryState().ContextMenuHit(), QPoint(0, 0));
    EXPECT_EQ(QApplication::activePopupWidget(), nullptr);

    QPoint onCell = t.cell(2, 1);
    t->DoContextMenu(onCell);
    // The hit is stored with the column as x and the row as y, the reverse of cell(row, col): row
    // 2, column 1 gives (1, 2).
    EXPECT_EQ(t->EntryState().ContextMenuHit(), QPoint(1, 2));
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(texts(*menu), (QStringList{"&Copy", "&Paste", "-", "S&how Repeats", "-", "&What's This ?", "-",
                                         "&Method...", "&Operations"}));
    EXPECT_TRUE(actionOf(*menu, CPhotoTblCtrl::cmdWhatsThis)->isEnabled());
    EXPECT_FALSE(actionOf(*menu, CPhotoTblCtrl::cmdMethod)->isEnabled());
    EXPECT_FALSE(actionOf(*menu, CPhotoTblCtrl::cmdShowRepeats)->isEnabled()) << "no repeats";

    // The row header: a menu, but no column for "What's This".
    ShownTable::closePopups();
    QHeaderView* left = t.grid().verticalHeader();
    // Three pixels into the first section is row 1, and the row header counts as column 0, hence
    // the hit (0, 1).
    QPoint onRowHeader = left->mapToGlobal(QPoint(left->width() / 2, left->sectionViewportPosition(0) + 3));
    t->DoContextMenu(onRowHeader);
    EXPECT_EQ(t->EntryState().ContextMenuHit(), QPoint(0, 1));
}

TEST(TableMenu, TheMenuKeyOpensTheMenuAtTheCurrentCell)
{
    TevUtil::ScopedRecordingMessages messages;
    ShownTable t;
    t.grid().SetCurrentCellView(2, 6);
    // (-1, -1) marks a request from the keyboard, which has no mouse point. The hit then comes
    // from the current cell: row 2, column 6 gives (6, 2).
    QPoint key(-1, -1);
    t->DoContextMenu(key);
    EXPECT_EQ(t->EntryState().ContextMenuHit(), QPoint(6, 2));
    EXPECT_NE(qobject_cast<QMenu*>(QApplication::activePopupWidget()), nullptr);
}

TEST(TableMenu, CopyNeedsTheClipboardRightAndASelection)
{
    TevUtil::ScopedRecordingMessages messages;
    ShownTable t;
    const QPoint at(1, 1);
    // Each state fills a fresh menu. actionOf returns the first match, so an action left from an
    // earlier state could answer for a later one.
    QMenu none;
    ASSERT_TRUE(t->GetContextMenu(none, at));
    EXPECT_FALSE(actionOf(none, CPhotoTblCtrl::cmdCopy)->isEnabled()) << "nothing selected";

    // Row 1 stays selected through both rights below, so only the right can change the Copy item.
    t.grid().SelectRange(CGXRange().SetRows(1));
    t->Automation().SetSecurityMode(TRUE);
    SECURITY_TOKEN denied{};
    denied.dwRightID = TevOcx::kClipboardRight;
    denied.bEnabled = FALSE;
    t->SetRights(&denied, 1);
    QMenu withoutRight;
    ASSERT_TRUE(t->GetContextMenu(withoutRight, at));
    EXPECT_FALSE(actionOf(withoutRight, CPhotoTblCtrl::cmdCopy)->isEnabled());

    denied.bEnabled = TRUE;
    t->SetRights(&denied, 1);
    QMenu granted;
    ASSERT_TRUE(t->GetContextMenu(granted, at));
    EXPECT_TRUE(actionOf(granted, CPhotoTblCtrl::cmdCopy)->isEnabled());
    // The command copies the selection and clears it.
    t->OnMenuCommand(CPhotoTblCtrl::cmdCopy);
    // The selected row is S1's, and its cells are separated by tabs; the columns after the ID are
    // not checked here.
    EXPECT_TRUE(QGuiApplication::clipboard()->text().startsWith(QStringLiteral("S1\t")));
    EXPECT_TRUE(t.grid().GetSelection().empty());
}

TEST(TableMenu, ThePropertiesCommandAsksTheHost)
{
    TevUtil::ScopedRecordingMessages messages;
    ShownTable t;
    // The spy has to be connected before the command runs. Of the signal's arguments only the
    // second, the table's name, is compared.
    QSignalSpy asked(t.table, &CPhotoTblCtrl::DoProperties);
    t->OnMenuCommand(CPhotoTblCtrl::cmdProperties);
    ASSERT_EQ(asked.count(), 1);
    EXPECT_EQ(asked.at(0).at(1).toString(), QStringLiteral("Test table"));
}

TEST(TableWhatsThis, EachColumnTypeSaysWhatItIs)
{
    TevUtil::ScopedRecordingMessages messages;
    UndoableTable<> t;
    // The two calls report success differently: CreateColumn with 1, AddWavelengthColParams with
    // 0. The flags 1, 0 make "W" a peak range from 500 to 400, and 0, 1 make "P" a single point at
    // 260.
    ASSERT_EQ(t->Placement().CreateColumn(colWavelength, TRUE, QStringLiteral("W"), QString()), 1);
    ASSERT_EQ(t->Automation().AddWavelengthColParams(QStringLiteral("W"), 1, 0, 500.0, 400.0), 0);
    ASSERT_EQ(t->Placement().CreateColumn(colWavelength, TRUE, QStringLiteral("P"), QString()), 1);
    ASSERT_EQ(t->Automation().AddWavelengthColParams(QStringLiteral("P"), 0, 1, 260.0, 0.0), 0);
    ASSERT_EQ(t->Placement().CreateColumn(colFactor, TRUE, QStringLiteral("F"), QString()), 1);
    ASSERT_EQ(t->Placement().CreateColumn(colEquation, TRUE, QStringLiteral("E"), QStringLiteral("W*2")), 1);
    ASSERT_EQ(t->Placement().CreateColumn(colFactor, TRUE, QStringLiteral("Hidden"), QString()), 1);
    ASSERT_EQ(t->Placement().CreateColumn(colFactor, TRUE, QStringLiteral("Gone"), QString()), 1);
    // Both positions are read before the columns go, because the look-up by name gives -1 for a
    // deleted column.
    const short hidden = t->Model().GetColumnTblPos(QStringLiteral("Hidden"));
    const short gone = t->Model().GetColumnTblPos(QStringLiteral("Gone"));
    t->Placement().HideColumnByName(QStringLiteral("Hidden"));
    t->Placement().DeleteColumnByName(QStringLiteral("Gone"));
    // Lower case on purpose: the column is "W", and its text must still carry the curve note.
    t->EntryState().SetCurveColumnName(QStringLiteral("w"));
    // The description is taken from the model, so the expectations fix only what is added after
    // it. The result is used unchecked and deleted columns are not searched, so only undeleted
    // names may be passed.
    const auto description = [&](const char* name) {
        return t->Model().FindColumnByName(QString::fromLatin1(name), FALSE)->m_strDescription;
    };
    const auto at = [&](const char* name) { return t->Model().GetColumnTblPos(QString::fromLatin1(name)); };

    EXPECT_EQ(t->ContextMenu().GetWhatsThisText(at("W")),
              description("W") + QStringLiteral("\nRange: Peak\nWL Start: 500.000\nWL End: 400.000\n"
                                                "This column is used to create a standard curve."));
    EXPECT_EQ(t->ContextMenu().GetWhatsThisText(at("P")),
              description("P") + QStringLiteral("\nPoint: 260.000\n"));
    EXPECT_EQ(t->ContextMenu().GetWhatsThisText(at("F")),
              description("F") + QStringLiteral("\n\nInitial Factor Value: 1.000"));
    EXPECT_EQ(t->ContextMenu().GetWhatsThisText(at("E")),
              description("E") + QStringLiteral("\nFormula: W*2\n"));
    EXPECT_EQ(t->ContextMenu().GetWhatsThisText(at("Comments")), description("Comments"));
    // A hidden column and a deleted one both give an empty text, not even the description.
    EXPECT_EQ(t->ContextMenu().GetWhatsThisText(hidden), QString());
    EXPECT_EQ(t->ContextMenu().GetWhatsThisText(gone), QString());
    // The digit format applies.
    t->EntryState().SetDecimalPlaces(1);
    EXPECT_EQ(t->ContextMenu().GetWhatsThisText(at("F")),
              description("F") + QStringLiteral("\n\nInitial Factor Value: 1.0"));
    // The curve note goes with the equation column when it feeds the curve.
    t->EntryState().SetCurveColumnName(QStringLiteral("E"));
    EXPECT_TRUE(t->ContextMenu().GetWhatsThisText(at("E")).endsWith(
        QStringLiteral("\nThis column is used to create a standard curve.")));
}

TEST(TableWhatsThis, ThePopUpShowsAtTheMenuPoint)
{
    TevUtil::ScopedRecordingMessages messages;
    ShownTable t;
    ASSERT_EQ(t->Placement().CreateColumn(colWavelength, TRUE, QStringLiteral("A260"), QString()), 1);
    ASSERT_EQ(t->Automation().AddWavelengthColParams(QStringLiteral("A260"), 1, 0, 280.0, 250.0), 0);
    t->EntryState().SetCurveColumnName(QStringLiteral("A260"));
    const short col = t->Model().GetColumnTblPos(QStringLiteral("A260"));
    // The column must be in view before header() is asked, or the point would miss the header.
    t.grid().scrollTo(t.grid().IndexOf(1, ROWCOL(col)));
    QPoint pt = t.header(col);
    t->DoContextMenu(pt);
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(t->EntryState().ContextMenuHit(), QPoint(col, 0));
    actionOf(*menu, CPhotoTblCtrl::cmdWhatsThis)->trigger();
    menu->close();
    CTEVWhatIsThisWnd* popup = nullptr;
    // The menu may still be the active pop-up at first. The cast gives null for it, so the wait
    // goes on until the right window is there.
    ASSERT_TRUE(Testing::waitFor([&] {
        popup = qobject_cast<CTEVWhatIsThisWnd*>(QApplication::activePopupWidget());
        return popup != nullptr;
    }));
    EXPECT_EQ(popup->GetText(), t->ContextMenu().GetWhatsThisText(col));
    EXPECT_EQ(popup->pos(), pt);
    // The picture goes to the temporary directory unless the environment variable names another
    // one, which must already exist for the save to succeed.
    const QString dir = qEnvironmentVariable("ORVEXA_SCREENSHOT_DIR", QDir::tempPath());
    EXPECT_TRUE(popup->grab().save(dir + QStringLiteral("/table-whats-this.png")));
    popup->close();
}

} // namespace TableMenuTesting
