// Deleting rows of the SEP table by the Delete key and by DeleteRow: the result row goes only with
// the whole set.
#include "SepGridTestSupport.h"
#include "Spectro/PhotometricsComponents/SepGrid/SepGridStrings.h"

#include <QTest>

using namespace SepGrid;
using Platform::Com::Variant;
using TevGrid::ROWCOL;

namespace SepGridDeletionTesting {

// A shown table with the given validation samples (V1, V2, ...) and the result row.
struct SetTable : SepGridTest::RecordedTable {
    // setSize 0: the samples make the whole set, which then has its result row.
    explicit SetTable(int samples, bool autoFill = false, int setSize = 0)
    {
        // With setSize 0 the samples themselves fill the set. A larger size leaves it open: 3
        // samples in a set of 4 get no result row.
        t->SetSepSamplesCnt(SHORT(setSize ? setSize : samples));
        t->Automation().SetAutoFillSelected(autoFill);
        // Each sample has 10.0 as its laboratory value and 10.0 + i as its prediction, so its
        // difference is i: 1.000 for V1, 2.000 for V2. The row must exist before data can be
        // written under its ID.
        for (int i = 1; i <= samples; ++i) {
            const QString id = QStringLiteral("V%1").arg(i);
            EXPECT_EQ(t->Automation().AddRow(id), 0);
            EXPECT_EQ(t->Automation().AddData(sepString(IDS_SEP_LAB_CONC), id, Variant::fromDouble(10.0)), 0);
            EXPECT_EQ(
                t->Automation().AddData(sepString(IDS_SEP_PREDICTED), id, Variant::fromDouble(10.0 + i)), 0);
        }
        // Added by hand only if writing the data has not already completed the set.
        if (!setSize && !t->IsSepCalcComplete()) {
            EXPECT_TRUE(t->AddSepResultRow());
        }
        t->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(t.control));
    }
    void pressDelete(const std::vector<int>& rows)
    {
        // A selection left from before would be deleted along with the wanted rows. The list must
        // not be empty, because its first row also becomes the current cell.
        t->Grid()->ClearSelection();
        for (int r : rows)
            t->Grid()->SelectRange(TevGrid::CGXRange().SetRows(ROWCOL(r)));
        t->Grid()->setFocus();
        t->Grid()->SetCurrentCell(ROWCOL(rows.front()), 1);
        QTest::keyClick(t->Grid(), Qt::Key_Delete);
    }
    QStringList ids() const
    {
        // Rows without an ID are skipped, so an empty list means that no sample or result row is
        // left, even if the grid still shows blank rows.
        QStringList list;
        for (ROWCOL r = 1; r <= t->Grid()->GetRowCount(); ++r)
            if (!t->View().SampleIdAtRow(int(r)).isEmpty())
                list << t->View().SampleIdAtRow(int(r));
        return list;
    }
};

TEST(SepGridDeletion, TheResultRowGoesOnlyWithTheWholeSet)
{
    const QString result = sepString(IDS_SEP_RESULT_ID);
    struct Case {
        const char* what;
        int samples;
        std::vector<int> selected; // grid rows; the result row is samples + 1
        QStringList left;
        UINT message;
    } cases[] = {
        {"the result row with one sample", 1, {2}, {"V1", result}, IDS_SEP_RESULT_ROW_KEPT},
        {"the result row and one of two samples", 2, {2, 3}, {"V1", "V2", result}, IDS_SEP_RESULT_ROW_KEPT},
        {"one of two samples", 2, {1}, {"V2", result}, 0},
        {"all samples take the result row", 2, {1, 2}, {}, 0},
        {"the whole set", 2, {1, 2, 3}, {}, 0},
    };
    // A refused deletion is refused as a whole: with rows 2 and 3 of V1, V2 and the result row
    // selected, V2 stays too. Rows 1 and 2 together are all the samples, so the unselected result
    // row goes with them.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SetTable s(c.samples);
        ASSERT_EQ(s.ids().size(), c.samples + 1);
        s.pressDelete(c.selected);
        EXPECT_EQ(s.ids(), c.left);
        if (c.message) {
            EXPECT_EQ(s.messages.ids(), QList<UINT>{c.message});
            EXPECT_TRUE(s.t->Grid()->GetSelectedRows().empty()) << "the selection is cleared";
        } else {
            EXPECT_TRUE(s.messages.messages().isEmpty());
        }
        // The set counts as complete exactly as long as its result row stands.
        EXPECT_EQ(s.t->IsSepCalcComplete(), c.left.contains(result));
    }
}

TEST(SepGridDeletion, DeleteRowByDispatchId)
{
    struct Case {
        const char* what;
        bool autoFill;
        const char* sample;
        LONG answer;
        SHORT count; // SepSamplesCnt afterwards
    } cases[] = {
        {"with automatic fill the set shrinks", true, "V2", 0, 3},
        {"without it the set keeps its size", false, "V2", 0, 4},
        {"an unknown sample", true, "X9", 1, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Three samples of a set of four: no result row yet.
        SetTable s(3, c.autoFill, 4);
        ASSERT_EQ(s.t->GetSepSamplesCnt(), 4);
        Variant answer;
        // S_OK says only that the call was dispatched. The method's own answer comes back in the
        // variant: 0 for a deleted row, 1 for an unknown sample.
        ASSERT_EQ(
            s.t.call(DISPID_SEP_DELETEROW, {Variant::fromString(QString::fromLatin1(c.sample))}, &answer),
            S_OK);
        EXPECT_EQ(answer.lVal, c.answer);
        EXPECT_EQ(s.t->GetSepSamplesCnt(), c.count);
        // A position below 1 means the ID is not in the table, which also holds for X9, as it was
        // never added.
        EXPECT_LT(s.t->Model().GetRowPosBySampleIdName(QString::fromLatin1(c.sample)), 1);
        EXPECT_GE(s.t->Model().GetRowPosBySampleIdName(QStringLiteral("V1")), 1);
        EXPECT_GE(s.t->Model().GetRowPosBySampleIdName(QStringLiteral("V3")), 1);
    }
}

TEST(SepGridDeletion, ADeletedSetComesBackWithItsResultRow)
{
    SetTable s(2);
    const QString result = sepString(IDS_SEP_RESULT_ID);
    const short diff = s.t->Model().GetColumnTblPos(s.t->SepAutomation().GetDiffColName());
    // Kept for the comparison at the end, and checked for text so that two empty cells cannot pass
    // as equal.
    const QString sep = s.t.cellAt(3, diff);
    ASSERT_FALSE(sep.isEmpty());
    s.pressDelete({1, 2});
    ASSERT_TRUE(s.ids().isEmpty());
    // The rows come back from the top down, each at its old position, with the result row last,
    // below both samples.
    s.t->RowOperations().UnDeleteRowWithRepeats(1, QStringLiteral("V1"));
    s.t->RowOperations().UnDeleteRowWithRepeats(2, QStringLiteral("V2"));
    s.t->RowOperations().UnDeleteRowWithRepeats(3, result);
    EXPECT_EQ(s.ids(), QStringList({QStringLiteral("V1"), QStringLiteral("V2"), result}));
    EXPECT_TRUE(s.t->IsSepCalcComplete()) << "the result row closes the grid again";
    // V1 has its values again, not just its ID: 11.0 - 10.0 = 1.000.
    EXPECT_EQ(s.t.cellAt(1, diff), QStringLiteral("1.000"));
    EXPECT_EQ(s.t.cellAt(3, diff), sep);
}

} // namespace SepGridDeletionTesting
