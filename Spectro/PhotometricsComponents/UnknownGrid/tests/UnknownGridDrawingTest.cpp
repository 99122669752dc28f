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

// A report's table is loaded from its storage and drawn without ever being shown: its rows are
// drawn all the same, and a PDF keeps their sample IDs as text.
TEST(UnknownGridDrawing, ATableLoadedButNeverShownDrawsItsRows)
{
    TevUtil::ScopedRecordingMessages messages;
    Table t;
    t.fillShowcase();
    const ComPtr<IStorage> storage = memoryStorage();
    ASSERT_EQ(t->Storage().SaveToStorage(storage.get(), TRUE), S_OK);
    auto* loaded = new CUnknownGridCtrl;
    loaded->AddRef();
    loaded->resize(760, 300);
    ASSERT_EQ(loaded->Storage().ReadFromStg(storage.get()), S_OK);
    EXPECT_EQ(loaded->Grid(), nullptr) << "made before it was shown";
    const int line = QFontMetrics(loaded->GetControlFont()).height();
    const QImage image = drawnTable(*loaded, QSize(760, 300));
    EXPECT_GT(darkRows(image, line * 5 / 4, image.height()), 40) << "the rows";
    QString printed;
    EXPECT_GT(printedPdfSize(*loaded, &printed), 1000);
    for (const char* id : {"Blank1", "S1"})
        EXPECT_TRUE(printed.contains(QLatin1String(id))) << id << " not in\n" << printed.toStdString();
    loaded->Release();
}

} // namespace UnknownGridDrawingTesting
