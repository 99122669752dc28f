// Automatic sample IDs with repeats (a new ID only once a sample's group is complete) and the
// IDs of samples still to be read following a new default name.
#include "Spectro/PhotometricsComponents/PhotoTbl/SampleIdColumn.h"
#include "UnknownGridTestSupport.h"

using namespace UnknownGrid;
using UnknownGridTest::Table;

namespace UnknownGridAutoIdTesting {

QStringList shownIds(const Table& t)
{
    QStringList ids;
    for (TevGrid::ROWCOL r = 1; r <= t->Grid()->GetRowCount(); ++r)
        ids << t.cellAt(int(r), 1);
    while (!ids.isEmpty() && ids.last().isEmpty())
        ids.removeLast();
    return ids;
}

TEST(UnknownGridAutoIds, WithRepeatsTheNextIdWaitsForTheGroup)
{
    struct Case {
        short repeats;
        short distribution; // StandardDistribution as the page writes it
        int readings;       // readings of S_1 before the next row asks for an ID
        const char* next;   // what the row after S_1's rows shows ("" nothing)
    } cases[] = {
        {2, 0, 1, ""},    // S_1 read once of twice: its second repeat comes next
        {2, 0, 2, "S_2"}, // S_1, S_1-2, S_1-Avg
        {3, 0, 2, ""},    // two of three
        {3, 0, 3, "S_2"}, // S_1 .. S_1-3, S_1-Avg
        {2, 1, 2, "S_2"}, // S_1, S_1-2, S_1-Avg, S_1-SD
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.repeats << "/" << c.distribution << "/" << c.readings);
        TevUtil::ScopedRecordingMessages messages;
        Table t;
        t.addWavelength(QStringLiteral("A"));
        t->UnknownAutomation().SetRepeatCount(c.repeats);
        t->TitledAutomation().SetStandardDistribution(c.distribution);
        ASSERT_EQ(t->Automation().AddRow(QStringLiteral("S_1")), 0);
        t->Automation().SetAutoFillSelected(TRUE);
        for (int i = 0; i < c.readings; ++i)
            t.read(QStringLiteral("A"), QStringLiteral("S_1"), 0.5 + i);
        // The first row after S_1's rows (the table may have filled it itself once the group
        // was complete).
        const short next = short(shownIds(t).filter(QStringLiteral("S_1")).size() + 1);
        t->RowSequence().AutoFillSampleIds(next, TRUE);
        EXPECT_EQ(t.cellAt(next, 1), QString::fromLatin1(c.next));
        EXPECT_TRUE(messages.messages().isEmpty());
    }
}

TEST(UnknownGridAutoIds, WithoutRepeatsEveryEmptyRowTakesTheNextId)
{
    TevUtil::ScopedRecordingMessages messages;
    Table t;
    ASSERT_EQ(t->Automation().AddRow(QStringLiteral("S_1")), 0);
    t->Automation().SetAutoFillSelected(TRUE);
    t->RowSequence().AutoFillSampleIds(2, TRUE);
    EXPECT_EQ(t.cellAt(2, 1), QStringLiteral("S_2"));
}

TEST(UnknownGridAutoIds, ANewDefaultNameRenamesTheSamplesStillToBeRead)
{
    struct Case {
        QStringList rows;
        int read;          // how many of the first rows hold a reading
        const char* stem;  // the new default name
        QStringList after; // the IDs shown afterwards
    } cases[] = {
        {{"abc_1", "abc_2", "abc_3"}, 0, "T", {"T", "T_1", "T_2"}},
        {{"abc_1", "abc_2", "abc_3"}, 1, "T", {"abc_1", "T_1", "T_2"}},
        {{"abc_1", "abc_2", "abc_3"}, 2, "T_5", {"abc_1", "abc_2", "T_5"}},
        {{"abc_1", "abc_2"}, 1, "7", {"abc_1", "7"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stem);
        TevUtil::ScopedRecordingMessages messages;
        Table t;
        t.addWavelength(QStringLiteral("A"));
        for (const QString& id : c.rows)
            ASSERT_EQ(t->Automation().AddRow(id), 0);
        t->Automation().SetAutoFillSelected(TRUE);
        static_cast<PhotoTbl::CSampleIDColNode*>(t->Model().FindColumnByType(PhotoTbl::colSampleId))
            ->m_strDefaultName = c.rows.first();
        for (int i = 0; i < c.read; ++i)
            t.read(QStringLiteral("A"), c.rows[i], 0.5);
        t->UnknownAutomation().SetDefaultSampleIDName(QString::fromLatin1(c.stem));
        EXPECT_EQ(shownIds(t), c.after);
        // Each sample moved with its row.
        for (int i = 0; i < c.after.size(); ++i)
            EXPECT_EQ(t->Model().GetRowPosBySampleIdName(c.after[i]), i + 1) << c.after[i].toStdString();
        EXPECT_TRUE(messages.messages().isEmpty());
    }
}

} // namespace UnknownGridAutoIdTesting
