// The history grid control in a host window: events appended and cleared, header sorting,
// widths from dragged borders, the refused address exchange, drawing and the clipboard.
#include "Report/History/HistoryCtrl.h"
#include "Report/History/HistoryGrid.h"
#include "Testing/ControlHost/ControlHost.h"
#include "Testing/Wait.h"

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QHeaderView>
#include <QMenu>

#include <algorithm>

#include <gtest/gtest.h>

using namespace History;
using Spectrum::CHistoryEvent;
using TevGrid::ROWCOL;

namespace {

// The control's rectangle leaves ten pixels free on each side: 10 + 440 + 10 = 460 across and 10 +
// 200 + 10 = 220 down.
struct HistoryHost : Testing::ControlHost<CHistoryCtrl> {
    HistoryHost() : ControlHost(QSize(460, 220), QRect(10, 10, 440, 200)) {}
};

// The texts of one column, top to bottom.
QStringList column(const CHistoryCtrl* c, int col)
{
    QStringList out;
    // Grid rows count from 1 and the last one equals GetRowCount, hence the <=. A grid without
    // events gives an empty list.
    for (ROWCOL r = 1; r <= c->grid()->GetRowCount(); ++r)
        out << c->cellText(int(r), col);
    return out;
}

// Both arrays hold their later date first, so a grid that merely kept the arrival order would fail
// the date checks. By date the four run adam 45000, zoe 45001, bob 45002, mia 45003.
const Spectrum::CHistoryEventArray kTwo = {CHistoryEvent(1, 45001.0, 0, "zoe", "second"),
                                           CHistoryEvent(2, 45000.0, 0, "adam", "first")};
const Spectrum::CHistoryEventArray kMore = {CHistoryEvent(3, 45003.0, 0, "mia", "fourth"),
                                            CHistoryEvent(4, 45002.0, 0, "bob", "third")};

} // namespace

TEST(HistoryCtrl, EventsAppendClearRefillsAndTheFirstOrderIsByDate)
{
    HistoryHost h;
    ASSERT_TRUE(h->grid()) << "made when parented";
    // The events go in through the interface queried from the control's reference, while the
    // results are read from the control itself.
    auto typed = Testing::queryAs<Spectrum::ITEVHistoryControl>(h.ref.get());
    ASSERT_TRUE(typed);
    typed->SetHistoryEvents(kTwo);
    typed->SetHistoryEvents(kMore);
    EXPECT_EQ(h->grid()->GetRowCount(), 4u);
    EXPECT_EQ(column(h.control, ColumnDescription), QStringList({"first", "second", "third", "fourth"}));
    // Sorting moves the rows only. The event array stays as received, so its first entry is zoe's
    // although the grid's first row is adam's.
    EXPECT_EQ(h->GetHistoryEvents().size(), 4);
    EXPECT_EQ(h->GetHistoryEvents()[0], kTwo[0]) << "kept in the order received";
    EXPECT_TRUE(typed->Clear());
    EXPECT_EQ(h->grid()->GetRowCount(), 0u) << "no old rows shown after Clear";
    // Only these two may show: had Clear emptied the grid but not the array, appending here would
    // bring four rows back.
    typed->SetHistoryEvents(kMore);
    EXPECT_EQ(column(h.control, ColumnUser), QStringList({"bob", "mia"}));
}

TEST(HistoryCtrl, HeaderClicksSortAndASecondClickReverses)
{
    HistoryHost h;
    h->SetHistoryEvents(kTwo + kMore);
    h.window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&h.window));
    QHeaderView* header = h->grid()->horizontalHeader();
    // The cases run on one control, and each starts from the order the one before left, so their
    // sequence matters: the second User click reverses only because the first made User the sort
    // column. A newly chosen column starts ascending.
    const struct {
        int section; // -1: the hidden row-header column
        int sortColumn;
        bool descending;
        QStringList users;
    } cases[] = {
        {ColumnUser - 1, ColumnUser, false, {"adam", "bob", "mia", "zoe"}},
        {ColumnUser - 1, ColumnUser, true, {"zoe", "mia", "bob", "adam"}},
        {-1, ColumnUser, true, {"zoe", "mia", "bob", "adam"}},
        {ColumnDescription - 1, ColumnDescription, false, {"adam", "mia", "zoe", "bob"}},
        {ColumnDateTime - 1, ColumnDateTime, false, {"adam", "zoe", "bob", "mia"}},
    };
    for (const auto& c : cases) {
        // The hidden column has no section to click, so the handler is called directly; sort
        // column and direction must stay as they were.
        if (c.section < 0)
            h->headerClicked(0);
        else
            QTest::mouseClick(
                header->viewport(), Qt::LeftButton, {},
                QPoint(header->sectionViewportPosition(c.section) + header->sectionSize(c.section) / 2,
                       header->height() / 2));
        EXPECT_EQ(h->sortColumn(), c.sortColumn) << c.section;
        EXPECT_EQ(h->descending(), c.descending) << c.section;
        EXPECT_EQ(column(h.control, ColumnUser), c.users) << c.section;
    }
    Testing::saveShot(h.window.grab().toImage(), "history-window");
}

TEST(HistoryCtrl, ADraggedBorderLandsInItsWidthProperty)
{
    HistoryHost h;
    EXPECT_EQ(h->GetThirdColWidth(), 92);
    // Header sections count from 0 and the grid's columns from 1, hence ColumnUser - 1.
    h->grid()->horizontalHeader()->resizeSection(ColumnUser - 1, 150);
    EXPECT_EQ(h->GetThirdColWidth(), 150);
    EXPECT_EQ(h->GetFirstColWidth(), 184) << "only the dragged column";
}

TEST(HistoryCtrl, AddressExchangeIsRefusedAndIgnoreDrawCodeDrawsNothing)
{
    HistoryHost h;
    h->SetHistoryEvents(kTwo);
    for (DISPID id : {DISPID_GETHISTORYEVENT, DISPID_SETHISTORYEVENT}) {
        Platform::Com::Variant arg = Platform::Com::Variant::fromLong(1234);
        // The setter is offered one argument, a plain number in place of an address, and the
        // getter none. Both must be refused with the two events left as they were.
        DISPPARAMS p{&arg, nullptr, id == DISPID_SETHISTORYEVENT ? 1u : 0u, 0};
        Platform::Com::Variant result;
        EXPECT_EQ(h.ref->Invoke(id, DISPATCH_METHOD, &p, &result), E_NOTIMPL) << id;
    }
    EXPECT_EQ(h->GetHistoryEvents().size(), 2);
    // Drawn over magenta so that untouched pixels can be told apart. The mask drops the alpha
    // byte, and more than 1000 of the 300 * 120 = 36000 pixels must have changed.
    const QImage drawn = Testing::drawControl(h.control, QSize(300, 120), Qt::magenta);
    EXPECT_GT(std::count_if(reinterpret_cast<const QRgb*>(drawn.constBits()),
                            reinterpret_cast<const QRgb*>(drawn.constBits()) + 300 * 120,
                            [](QRgb c) { return (c & 0xFFFFFF) != 0xFF00FF; }),
              1000)
        << "the grid is drawn";
    Testing::saveShot(drawn, "history-drawn");
    Platform::Com::Variant yes = Platform::Com::Variant::fromLong(1);
    DISPPARAMS p{&yes, nullptr, 1, 0};
    ASSERT_EQ(h.ref->Invoke(DISPID_IGNOREDRAWCODE, DISPATCH_METHOD, &p, nullptr), S_OK);
    const QImage ignored = Testing::drawControl(h.control, QSize(300, 120), Qt::magenta);
    // QImage's comparison takes in size and format as well as pixels, so the blank image has to
    // agree with the drawn one in all three.
    QImage blank(300, 120, QImage::Format_RGB32);
    blank.fill(Qt::magenta);
    EXPECT_EQ(ignored, blank);
}

TEST(HistoryCtrl, CtrlCCopiesTheSelectionAsTabSeparatedText)
{
    HistoryHost h;
    h->SetHistoryEvents(kTwo);
    h.window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&h.window));
    h->grid()->setFocus();
    // The second range has to join the first instead of replacing it, since the copied text is
    // expected to hold a description and a user.
    h->grid()->SelectRange(TevGrid::CGXRange(1, ColumnDescription, 2, ColumnDescription));
    h->grid()->SelectRange(TevGrid::CGXRange(1, ColumnUser, 2, ColumnUser));
    // Emptied first, so that text left by an earlier copy can't satisfy the checks.
    QGuiApplication::clipboard()->clear();
    QTest::keyClick(h->grid(), Qt::Key_C, Qt::ControlModifier);
    const QString text = QGuiApplication::clipboard()->text();
    EXPECT_TRUE(text.contains("first")) << text.toStdString();
    EXPECT_TRUE(text.contains("adam")) << text.toStdString();
    EXPECT_FALSE(text.contains("45000")) << "the date column was not selected";
    // Ctrl+A selects every row of the three columns.
    QTest::keyClick(h->grid(), Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(h->grid(), Qt::Key_C, Qt::ControlModifier);
    // A line end after the last row would leave an empty piece, which is skipped so that last() is
    // a real row. Its three fields mean two tabs.
    const QStringList lines = QGuiApplication::clipboard()->text().split("\r\n", Qt::SkipEmptyParts);
    ASSERT_GE(lines.size(), 2);
    EXPECT_EQ(lines.last().split('\t').size(), 3);
}

// By keyboard alone: the menu key's menu (as the platform delivers it to the grid) selects all,
// then copies.
TEST(HistoryCtrl, TheMenuKeysMenuSelectsAllAndCopies)
{
    HistoryHost h;
    h->SetHistoryEvents(kTwo);
    h.window.show();
    h.window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&h.window));
    h->grid()->setFocus();
    QGuiApplication::clipboard()->clear();
    const QList<Qt::Key> commands = {Qt::Key_S, Qt::Key_C}; // "&Select All", "&Copy"
    for (const Qt::Key command : commands) {
        // Built with the keyboard reason and sent straight to the grid; a fresh event is needed
        // for each command, as each one opens its own menu.
        QContextMenuEvent menuKey(QContextMenuEvent::Keyboard, QPoint(5, 5),
                                  h->grid()->mapToGlobal(QPoint(5, 5)));
        QApplication::sendEvent(h->grid(), &menuKey);
        ASSERT_TRUE(Testing::waitFor([] { return qobject_cast<QMenu*>(QApplication::activePopupWidget()); }));
        QTest::keyClick(QApplication::activePopupWidget(), command);
        // Waits until the menu is gone, or the next round could take the closing popup for its
        // own.
        ASSERT_TRUE(Testing::waitFor([] { return QApplication::activePopupWidget() == nullptr; }));
    }
    const QStringList lines = QGuiApplication::clipboard()->text().split("\r\n", Qt::SkipEmptyParts);
    // The headers, then both rows of the three columns.
    ASSERT_EQ(lines.size(), 3) << lines.join(u'|').toStdString();
    EXPECT_EQ(lines[0], QStringLiteral("Description\tDate/Time\tUser"));
    // The first row is adam's, whose date 45000 sorts before zoe's 45001. The date text between
    // the two tabs is left unchecked.
    EXPECT_TRUE(lines[1].startsWith(QStringLiteral("first\t")) && lines[1].endsWith(QStringLiteral("\tadam")))
        << lines[1].toStdString();
}
