// What a standard's row shows: its weight factor on every row that has one (repeat and average rows
// too, never a statistics row), and the sample-ID stem, which follows the last standard's ID but is
// never emptied by reading it.
#include "StandardGridTestSupport.h"

#include <QDir>

using namespace StandardGrid;
using StandardGridTest::Table;

namespace StandardGridRowTextsTesting {

using StandardGridTest::number;
using StandardGridTest::readA500;

TEST(StandardGridRowTexts, EveryRowButAStatisticsRowShowsTheWeightFactorItsColumnHolds)
{
    struct Case {
        const char* name;
        SHORT repeats;
        bool typed; // the ID typed into the empty row rather than added by the host
        QStringList rows;
        QStringList factors;
    } cases[] = {
        {"single readings", 1, false, {"Std_1", "Std_2"}, {"2.000", "2.000"}},
        {"a typed standard", 1, true, {"Std_1", "Std_2"}, {"2.000", "2.000"}},
        {"repeats with an SD row",
         3,
         false,
         {"Std_1", "Std_1-2", "Std_1-3", "Std_1-Avg", "Std_1-SD", "Std_2"},
         {"2.000", "2.000", "2.000", "2.000", "", "2.000"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TevUtil::ScopedRecordingMessages messages;
        Table t;
        t.addCurveWavelength(QStringLiteral("A500"));
        t->OwnAutomation().SetRepeatCount(c.repeats);
        t->TitledAutomation().SetStandardDistribution(c.repeats > 1 ? 1 : 0);
        t->OwnAutomation().SetInitialFactorValue(2.0);
        ASSERT_EQ(t->Automation().AddRow(QStringLiteral("Std_1")), 0);
        for (int i = 0; i < c.repeats; ++i)
            readA500(t, QStringLiteral("Std_1"), 0.1 + 0.01 * i);
        if (c.typed) {
            const short empty = short(t->Model().GetRowPosBySampleIdName(QStringLiteral("Std_1")) + 1);
            ASSERT_TRUE(t->Grid()->EditCell(TevGrid::ROWCOL(empty), 1, QStringLiteral("Std_2")));
        } else {
            ASSERT_EQ(t->Automation().AddRow(QStringLiteral("Std_2")), 0);
        }
        const int factor = t->Model().GetColumnTblPos(QStringLiteral("Wgt.Factor"));
        auto* column = t->Model().FindColumnByName(QStringLiteral("Wgt.Factor"), FALSE);
        ASSERT_NE(column, nullptr);
        for (int i = 0; i < c.rows.size(); ++i) {
            SCOPED_TRACE(c.rows[i].toStdString());
            const short row = t->Model().GetRowPosBySampleIdName(c.rows[i]);
            ASSERT_EQ(row, i + 1);
            EXPECT_EQ(t.cellAt(row, factor), c.factors[i]);
            if (!c.factors[i].isEmpty()) {
                double held = 0.0;
                column->GetValue(row, held);
                EXPECT_EQ(held, 2.0);
            }
        }
        if (const QByteArray where = qgetenv("ORVEXA_SCREENSHOTS"); !where.isEmpty() && c.repeats > 1) {
            t->resize(900, 260);
            t->grab().save(QDir(QString::fromLocal8Bit(where))
                               .filePath(QStringLiteral("standardgrid-repeat-factors.png")));
        }
        EXPECT_TRUE(messages.messages().isEmpty());
    }
}

TEST(StandardGridRowTexts, TheStemFollowsTheLastStandardButReadingItNeverEmptiesIt)
{
    TevUtil::ScopedRecordingMessages messages;
    {
        Table t;
        t.addCurveWavelength(QStringLiteral("A500"));
        t->OwnAutomation().SetRepeatCount(3);
        ASSERT_EQ(t->Automation().AddRow(QStringLiteral("Std_4")), 0);
        for (double v : {0.1, 0.11, 0.12})
            readA500(t, QStringLiteral("Std_4"), v);
        // The row above the entry row is Std_4-Avg; with repeats its base name.
        EXPECT_EQ(t->OwnAutomation().GetDefaultSampleIDName(), QStringLiteral("Std_4"));
    }
    // No standard yet and more than one empty row: the stem stays what it is, and so do the
    // automatic IDs made from it.
    Table t;
    t.addCurveWavelength(QStringLiteral("A500"));
    const QString stem = t->OwnAutomation().GetDefaultSampleIDName();
    ASSERT_FALSE(stem.isEmpty());
    t->Grid()->AddEntryRow();
    t->Grid()->AddEntryRow();
    ASSERT_GT(t->Grid()->GetRowCount(), TevGrid::ROWCOL(2));
    EXPECT_EQ(t->OwnAutomation().GetDefaultSampleIDName(), stem);
    EXPECT_EQ(t->OwnAutomation().GetDefaultSampleIDName(), stem);
    t->Automation().SetAutoFillSelected(TRUE);
    EXPECT_EQ(t.cellAt(1, 1), stem);
    EXPECT_TRUE(messages.messages().isEmpty());
}

} // namespace StandardGridRowTextsTesting
