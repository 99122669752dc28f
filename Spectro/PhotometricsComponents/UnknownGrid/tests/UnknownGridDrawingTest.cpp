// The table drawn in place, into an image and onto a PDF printer: the caption in its strip, the
// rows below it, and nothing changed or fired by drawing.
#include "Spectro/PhotometricsComponents/PhotoTbl/tests/TableDrawing.h"
#include "UnknownGridTestSupport.h"

using namespace UnknownGrid;
using PhotoTbl::CPhotoTblCtrl;
using namespace PhotoTblTest;
using UnknownGridTest::Table;

namespace UnknownGridDrawingTesting {

QStringList cells(const Table& t)
{
    QStringList out;
    for (int r = 1; r <= int(t->Grid()->GetRowCount()); ++r)
        for (int c = 1; c <= 9; ++c)
            out << t.cellAt(r, c);
    return out;
}

TEST(UnknownGridDrawing, ShowcaseRows)
{
    TevUtil::ScopedRecordingMessages messages;
    Table t;
    t.fillShowcase();
    const char* ids[] = {"Blank1", "S1", "S1-2", "S1-3", "S1-Avg", "S1-SD"};
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(t.cellAt(i + 1, 1), QString::fromLatin1(ids[i]));
    EXPECT_EQ(t.cell(QStringLiteral("S1-Avg"), QStringLiteral("A260")), QStringLiteral("0.450"));
    EXPECT_EQ(t.cell(QStringLiteral("S1-SD"), QStringLiteral("A260")), QStringLiteral("0.050"));
    EXPECT_TRUE(messages.messages().isEmpty());
}

TEST(UnknownGridDrawing, IntoAnImageAndOntoAPrinterWithoutChangingTheTable)
{
    TevUtil::ScopedRecordingMessages messages;
    Table t;
    t.fillShowcase();
    const int line = QFontMetrics(t->GetControlFont()).height();
    expectDrawnWithoutChange(*t.control, [&] { return cells(t); },
                             {line * 5 / 4, t->TitleWnd().Height(), 40, QStringLiteral("unknowngrid")});
    EXPECT_TRUE(messages.messages().isEmpty());
}

} // namespace UnknownGridDrawingTesting
