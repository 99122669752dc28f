// The table drawn in place, into an image and onto a PDF printer: the caption in its strip, the
// rows below it, and nothing changed or fired by drawing.
#include "SepGridTestSupport.h"
#include "Spectro/PhotometricsComponents/PhotoTbl/tests/TableDrawing.h"

using namespace SepGrid;
using PhotoTbl::CPhotoTblCtrl;
using namespace PhotoTblTest;
using SepGridTest::Table;

namespace SepGridDrawingTesting {

// An active table with a wavelength column and two sample IDs in its cells.
void fill(Table& t)
{
    ASSERT_EQ(t->Automation().AddWavelengthColumn(QStringLiteral("A500"), TRUE, QString()), 0);
    t->Grid()->SetRowCount(3);
    t->Grid()->SetCellText(1, 1, QStringLiteral("S_1"));
    t->Grid()->SetCellText(2, 1, QStringLiteral("S_2"));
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

TEST(SepGridDrawing, IntoAnImageAndOntoAPrinterWithoutChangingTheTable)
{
    TevUtil::ScopedRecordingMessages messages;
    Table t;
    fill(t);
    ASSERT_EQ(t.cellAt(2, 1), QStringLiteral("S_2"));
    const int line = QFontMetrics(t->GetControlFont()).height();
    expectDrawnWithoutChange(*t.control, [&] { return cells(t); },
                             {line, t->TitleStrip().Height(), 20, QStringLiteral("sepgrid")});
    EXPECT_TRUE(messages.messages().isEmpty());
}

TEST(SepGridDrawing, PrintRectLeavesOutTheHeaderRow)
{
    Table t;
    TevOcx::CDC dc{};
    QRect rect;
    ASSERT_TRUE(t->GetPrintRect(dc, rect));
    EXPECT_EQ(rect.top(), t->Grid()->GetRowHeight(0));
    EXPECT_EQ(rect.width(), t->width());
}

} // namespace SepGridDrawingTesting
