// The SEP table's column titles show whole in the grid's font: the built-in titles, and
// concentration titles longer than the type's own name the width was first taken for (an English
// site's "Predicted Conc." and "Lab Control Conc.").
#include "SepGridTestSupport.h"
#include "Spectro/PhotometricsComponents/SepGrid/SepGridStrings.h"
#include "Testing/ControlHost/ControlHost.h"

#include <QFontMetrics>

using namespace SepGrid;

namespace SepGridColumnWidthTesting {

TEST(SepGridColumnWidth, EveryShownTitleFitsItsColumn)
{
    const struct {
        const char* added; // a concentration column made with this title; none: the built-in set
        const char* shot;
    } cases[] = {
        {nullptr, "sepgrid-titles-builtin"},
        {"Lab Control Conc.", "sepgrid-titles-long"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.shot);
        SepGridTest::RecordedTable r;
        auto& t = r.t;
        int expected = 7;
        if (c.added) {
            ASSERT_EQ(t->Placement().CreateColumn(CSepGridCtrl::kindLabConc, TRUE, QString::fromUtf8(c.added),
                                                  QString()),
                      1);
            ++expected;
        }
        const QFontMetrics metrics(t->Grid()->font());
        int checked = 0;
        for (TevGrid::ROWCOL col = 1; col <= t->Grid()->GetColCount(); ++col) {
            if (t->Grid()->IsColHidden(col))
                continue;
            const QString title = t->Grid()->GetValueRowCol(0, col);
            EXPECT_GT(t->Grid()->GetColWidth(col), metrics.horizontalAdvance(title)) << title.toStdString();
            ++checked;
        }
        EXPECT_EQ(checked, expected);
        t->Grid()->resize(900, 200);
        Testing::saveShot(t->Grid()->grab().toImage(), c.shot);
    }
}

} // namespace SepGridColumnWidthTesting
