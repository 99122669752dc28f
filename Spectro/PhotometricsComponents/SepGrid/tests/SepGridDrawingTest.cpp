// The table drawn in place, into an image and onto a PDF printer: the caption in its strip, the
// rows below it, and nothing changed or fired by drawing.
#include "SepGridTestSupport.h"
#include "Spectro/PhotometricsComponents/PhotoTbl/tests/TableDrawing.h"

#include <QSignalSpy>
#include <QTest>

using namespace SepGrid;
using PhotoTbl::CPhotoTblCtrl;
using namespace PhotoTblTest;
using SepGridTest::Table;

namespace SepGridDrawingTesting {

// An active table with a wavelength column and two sample IDs in its cells.
void fill(Table& t)
{
    ASSERT_EQ(t->AddWavelengthColumn(QStringLiteral("A500"), TRUE, QString()), 0);
    t->Grid()->SetRowCount(3);
    t->Grid()->SetCellText(1, 1, QStringLiteral("S_1"));
    t->Grid()->SetCellText(2, 1, QStringLiteral("S_2"));
    t->SetTableActive(TRUE);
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
    const QStringList before = cells(t);
    ASSERT_EQ(t.cellAt(2, 1), QStringLiteral("S_2"));
    QSignalSpy modified(t.control, &CPhotoTblCtrl::ModifiedTable);
    QSignalSpy recalibrated(t.control, &CPhotoTblCtrl::RecalibratedTable);
    QSignalSpy active(t.control, &CSepGridCtrl::TableActive);

    const QImage image = drawnTable(*t.control, QSize(760, 300));
    const int strip = QFontMetrics(t->GetControlFont()).height();
    EXPECT_GT(darkRows(image, 0, strip), 3) << "the caption";
    EXPECT_GT(darkRows(image, strip, image.height()), 20) << "the header and rows";

    EXPECT_GT(printedPdfSize(*t.control), 1000);

    t->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(t.control));
    const QImage shown = t->grab().toImage();
    EXPECT_GT(darkRows(shown, 0, t->TitleStrip().Height()), 3);
    keepScreenshot(shown, QStringLiteral("sepgrid-active"));
    keepScreenshot(image, QStringLiteral("sepgrid-report"));
    t->hide();

    EXPECT_EQ(cells(t), before);
    EXPECT_EQ(modified.count() + recalibrated.count() + active.count(), 0);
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
