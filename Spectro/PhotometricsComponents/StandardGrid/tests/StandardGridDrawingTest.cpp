// The table drawn in place, into an image and onto a PDF printer: the caption in its strip, the
// rows below it, and nothing changed or fired by drawing.
#include "Spectro/PhotometricsComponents/PhotoTbl/tests/TableDrawing.h"
#include "StandardGridTestSupport.h"

using namespace StandardGrid;
using PhotoTbl::CPhotoTblCtrl;
using namespace PhotoTblTest;
using StandardGridTest::Table;

namespace StandardGridDrawingTesting {

using StandardGridTest::number;

// An active table with a standard's three repeats and their average, and one more standard.
void fill(Table& t)
{
    t.addWavelength(QStringLiteral("A500"));
    t->OwnAutomation().SetRepeatCount(3);
    ASSERT_EQ(t->Automation().AddRow(QStringLiteral("Std_1")), 0);
    for (double v : {0.100, 0.110, 0.120})
        t->Automation().AddInstrumentData(QStringLiteral("A500"), QStringLiteral("Std_1"),
                                          QStringLiteral("S"), number(500.0), number(v),
                                          QStringLiteral("10:00:00"), QStringLiteral("2026-12-14"));
    ASSERT_EQ(t->Automation().AddRow(QStringLiteral("Std_2")), 0);
    t->TitledAutomation().SetTableActive(TRUE);
}

QStringList cells(const Table& t)
{
    QStringList out;
    for (int r = 1; r <= int(t->Grid()->GetRowCount()); ++r)
        for (int c = 1; c <= int(t->Grid()->GetColCount()); ++c)
            out << t.cellAt(r, c);
    return out;
}

TEST(StandardGridDrawing, IntoAnImageAndOntoAPrinterWithoutChangingTheTable)
{
    TevUtil::ScopedRecordingMessages messages;
    Table t;
    fill(t);
    ASSERT_EQ(t.cellAt(4, 1), QStringLiteral("Std_1-Avg"));
    const int line = QFontMetrics(t->GetControlFont()).height();
    expectDrawnWithoutChange(*t.control, [&] { return cells(t); },
                             {line, t->TitleStrip().Height(), 40, QStringLiteral("standardgrid")});
    EXPECT_TRUE(messages.messages().isEmpty());
}

TEST(StandardGridDrawing, PrintRectLeavesOutTheHeaderRow)
{
    Table t;
    TevOcx::CDC dc{};
    QRect rect;
    ASSERT_TRUE(t->GetPrintRect(dc, rect));
    EXPECT_EQ(rect.top(), t->Grid()->GetRowHeight(0));
    EXPECT_EQ(rect.width(), t->width());
}

} // namespace StandardGridDrawingTesting
