// A standard typed with keys alone: from the empty row's first cell its ID, then along the row to
// its concentration and its reading, then down to the next empty row for the next standard.
#include "StandardGridTestSupport.h"

#include "Testing/Wait.h"

#include <QApplication>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>

using namespace StandardGrid;
using PhotoTbl::CPhotoTblCtrl;
using StandardGridTest::Table;
using TevGrid::ROWCOL;

namespace StandardGridKeyboardEntryTesting {

QLineEdit* editor()
{
    return qobject_cast<QLineEdit*>(QApplication::focusWidget());
}

// Types into the current cell (its first key opens the editor) and closes it with the given key.
void typeCell(Table& t, const QString& text, Qt::Key close)
{
    QTest::keyClick(t->Grid(), text.at(0).toLatin1());
    ASSERT_TRUE(Testing::waitFor([] { return editor() != nullptr; }));
    QTest::keyClicks(editor(), text.mid(1));
    QTest::keyClick(editor(), close);
    ASSERT_TRUE(Testing::waitFor([] { return editor() == nullptr; }));
}

// Right along the row until the named column's cell is current.
void rightTo(Table& t, int target)
{
    ROWCOL row = 0, col = 0;
    ASSERT_TRUE(t->Grid()->GetCurrentCell(row, col));
    for (int presses = 0; presses < 20 && int(col) != target; ++presses) {
        QTest::keyClick(t->Grid(), Qt::Key_Right);
        ASSERT_TRUE(t->Grid()->GetCurrentCell(row, col));
    }
    ASSERT_EQ(int(col), target);
}

} // namespace StandardGridKeyboardEntryTesting

using namespace StandardGridKeyboardEntryTesting;

TEST(StandardGridKeyboardEntry, TwoStandardsTypedWithKeysAlone)
{
    TevUtil::ScopedRecordingMessages messages;
    Table t;
    t.addCurveWavelength(QStringLiteral("A500"));
    ASSERT_EQ(t->Automation().SetDataAcquireMode(FALSE), 0);
    t->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(t.control));
    const int conc = t->Model().GetConcColumnTblPos();
    const int a500 = t->Model().GetColumnTblPos(QStringLiteral("A500"));
    QSignalSpy points(t.control, &CPhotoTblCtrl::CalCurveData);
    struct Standard {
        const char* id;
        const char* conc;
        const char* reading;
        const char* shownConc;
        const char* shownReading;
    };
    const Standard standards[] = {{"Std_1", "2", "0.25", "2.000", "0.250"},
                                  {"Std_2", "4.5", "0.5", "4.500", "0.500"}};
    for (int i = 0; i < 2; ++i) {
        const Standard& s = standards[i];
        SCOPED_TRACE(s.id);
        const int row = i + 1;
        ASSERT_TRUE(t->Grid()->SetCurrentCellView(ROWCOL(row), 1));
        t->Grid()->setFocus();
        if (i > 0) {
            // Down from the first standard's ID cell reaches the next empty row.
            ASSERT_TRUE(t->Grid()->SetCurrentCellView(ROWCOL(row - 1), 1));
            QTest::keyClick(t->Grid(), Qt::Key_Down);
            ROWCOL r = 0, c = 0;
            ASSERT_TRUE(t->Grid()->GetCurrentCell(r, c));
            ASSERT_EQ(int(r), row);
            ASSERT_EQ(int(c), 1);
        }
        typeCell(t, QLatin1String(s.id), Qt::Key_Tab);
        ASSERT_TRUE(
            Testing::waitFor([&] { return t->Model().GetRowPosBySampleIdName(QLatin1String(s.id)) == row; }));
        rightTo(t, conc);
        typeCell(t, QLatin1String(s.conc), Qt::Key_Return);
        EXPECT_EQ(t.cellAt(row, conc), QLatin1String(s.shownConc));
        rightTo(t, a500);
        typeCell(t, QLatin1String(s.reading), Qt::Key_Return);
        EXPECT_EQ(t.cellAt(row, a500), QLatin1String(s.shownReading));
        EXPECT_EQ(t.cellAt(row, 1), QLatin1String(s.id));
    }
    EXPECT_EQ(t->Model().GetRowPosBySampleIdName(QStringLiteral("Std_2")), 2);
    // Each standard's point reached the curve once its reading was typed.
    ASSERT_EQ(points.count(), 2);
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(points.at(i).at(0).toInt(), i + 1);
        EXPECT_EQ(points.at(i).at(1).toString(), QStringLiteral("A500"));
        EXPECT_DOUBLE_EQ(points.at(i).at(2).toDouble(), QString::fromLatin1(standards[i].reading).toDouble());
    }
    EXPECT_TRUE(messages.messages().isEmpty());
}
