// A sample's repeat readings in the table: the average row after them, the SD or SEM row after
// that, their events, and the repeat state between samples.
#include "Common/TevUtil/RecordingMessageService.h"
#include "Spectro/PhotometricsComponents/PhotoTbl/WavelengthColumn.h"
#include "StoringTable.h"

#include <QSignalSpy>

#include <cfloat>
#include <gtest/gtest.h>

using namespace PhotoTbl;
using TevGrid::ROWCOL;

namespace {

using RepeatTable = PhotoTblTest::StoringTable;

class RepeatRows : public testing::Test {
protected:
    void SetUp() override
    {
        t = new RepeatTable;
        t->AddRef();
        ASSERT_EQ(t->OnCreate(), 0);
        ASSERT_EQ(t->CreateColumn(colWavelength, TRUE, QStringLiteral("A"), QString()), 1);
        t->SetSampleRepetitionsCnt(3);
    }
    void TearDown() override { t->Release(); }

    // Three repeats of S1 read as the instrument would: rows S1, S1-2, S1-3, the first two
    // recorded as repeats, every reading counted; the average is then due.
    void readRepeats(const std::vector<double>& values)
    {
        const QStringList names{QStringLiteral("S1"), QStringLiteral("S1-2"), QStringLiteral("S1-3")};
        t->SetCurrentStem(QStringLiteral("S1"));
        auto* w = t->GetWavelengthColumn(QStringLiteral("A"));
        for (int i = 0; i < 3; ++i) {
            t->AddSample(names[i], i == 0 ? sampleUnknown : sampleRepeat);
            const short row = t->GetRowPosBySampleIdName(names[i]);
            t->Grid()->SetValueToGridUpdateCol(
                ROWCOL(row), ROWCOL(w->m_nTablePos),
                values[size_t(i)] == DBL_MAX ? QStringLiteral("*****") : QString::number(values[size_t(i)]),
                values[size_t(i)]);
            t->AddRepeatReading(QStringLiteral("A"), names[i]);
            if (i < 2) {
                ASSERT_TRUE(t->RecordRepeat(names[i]));
            }
        }
        ASSERT_EQ(t->GetCurrentSampleRepeatPos(QString()), 3);
        t->SetAverageDue(TRUE);
    }
    QString cell(const QString& row, const QString& column)
    {
        return t->Grid()->GetValueRowCol(ROWCOL(t->GetRowPosBySampleIdName(row)),
                                         ROWCOL(t->GetColumnTblPos(column)));
    }

    TevUtil::ScopedRecordingMessages messages;
    RepeatTable* t = nullptr;
};

TEST_F(RepeatRows, AverageThenStatisticsRow)
{
    struct Case {
        int setting;
        const char* statsName;
        const char* statsText;
        const char* statsComment;
    } cases[] = {{0, "S1-SD", "1.000", "SD of preceding 3 Samples"},
                 {1, "S1-SEM", "0.707", "SEM of preceding 3 Samples"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.setting);
        TearDown();
        SetUp();
        t->SetStatisticsRowSetting(c.setting);
        readRepeats({1.0, 2.0, 3.0});
        QSignalSpy added(t, &CPhotoTblCtrl::AddedInstrumentData);
        const QString average = t->AddAvgRow(QStringLiteral("S1-3"));
        EXPECT_EQ(average, QStringLiteral("S1-Avg"));
        EXPECT_EQ(t->GetRowPosBySampleIdName(average), 4);
        EXPECT_EQ(cell(average, QStringLiteral("A")), QStringLiteral("2.000"));
        EXPECT_EQ(cell(average, t->GetTypeColName()), QStringLiteral("Average"));
        EXPECT_EQ(cell(average, t->GetCommentsColName()), QStringLiteral("Avg of preceding  3 Samples"));
        EXPECT_EQ(t->GetSampleType(average), sampleAverage);
        ASSERT_EQ(added.count(), 1);
        EXPECT_EQ(added[0][0].toInt(), 4);
        EXPECT_EQ(added[0][1].toString(), QStringLiteral("A"));
        EXPECT_DOUBLE_EQ(added[0][2].toDouble(), 2.0);
        // The statistics row is still to come, so the repeats are kept.
        EXPECT_TRUE(t->IsStatisticsRowPending());
        t->ClearRepeatData(FALSE);
        EXPECT_EQ(t->RepeatNames().size(), 3);
        EXPECT_EQ(t->GetCurrentSampleRepeatName(), QStringLiteral("S1"));

        t->WriteStatisticsRow(average);
        const QString stats = QString::fromLatin1(c.statsName);
        EXPECT_EQ(t->GetRowPosBySampleIdName(stats), 5);
        EXPECT_EQ(cell(stats, QStringLiteral("A")), QString::fromLatin1(c.statsText));
        EXPECT_EQ(cell(stats, t->GetCommentsColName()), QString::fromLatin1(c.statsComment));
        // The sample's cycle is over.
        EXPECT_FALSE(t->IsStatisticsRowPending());
        EXPECT_TRUE(t->RepeatNames().isEmpty());
        EXPECT_EQ(t->GetCurrentSampleRepeatName(), QString());
        EXPECT_EQ(added.count(), 1); // statistics rows send no reading
        EXPECT_TRUE(messages.messages().isEmpty());
    }
}

TEST_F(RepeatRows, AnInvalidRepeatMakesTheAverageAndTheStatisticInvalid)
{
    t->SetStatisticsRowSetting(0);
    readRepeats({1.0, DBL_MAX, 3.0});
    QSignalSpy added(t, &CPhotoTblCtrl::AddedInstrumentData);
    const QString average = t->AddAvgRow(QStringLiteral("S1-3"));
    EXPECT_EQ(cell(average, QStringLiteral("A")), QStringLiteral("*****"));
    ASSERT_EQ(added.count(), 1);
    EXPECT_EQ(added[0][2].toDouble(), DBL_MAX);
    t->WriteStatisticsRow(average);
    EXPECT_EQ(cell(QStringLiteral("S1-SD"), QStringLiteral("A")), QStringLiteral("*****"));
}

TEST_F(RepeatRows, WithoutAStatisticsRowTheStateIsResetAtOnce)
{
    t->SetStatisticsRowSetting(-1);
    readRepeats({1.0, 2.0, 3.0});
    const QString average = t->AddAvgRow(QStringLiteral("S1-3"));
    EXPECT_EQ(average, QStringLiteral("S1-Avg"));
    EXPECT_FALSE(t->IsStatisticsRowPending());
    EXPECT_TRUE(t->RepeatNames().isEmpty());
    EXPECT_EQ(t->GetCurrentSampleRepeatName(), QString());
    EXPECT_EQ(t->GetCurrentSampleRepeatPos(QString()), 1);
    t->WriteStatisticsRow(average);
    // Nothing after the average row but the entry row.
    EXPECT_EQ(t->Grid()->GetValueRowCol(5, 1), QString());
}

TEST_F(RepeatRows, EventFlagOffKeepsTheAverageQuiet)
{
    t->SetStatisticsRowSetting(-1);
    readRepeats({1.0, 2.0, 3.0});
    QSignalSpy added(t, &CPhotoTblCtrl::AddedInstrumentData);
    t->SetEventFlag(FALSE);
    const QString average = t->AddAvgRow(QStringLiteral("S1-3"));
    EXPECT_EQ(cell(average, QStringLiteral("A")), QStringLiteral("2.000"));
    EXPECT_EQ(added.count(), 0);
}

TEST_F(RepeatRows, ARepeatReadAgainTakesItsPlaceBack)
{
    readRepeats({1.0, 2.0, 3.0});
    // S1 read again: the repeats after it start over.
    ASSERT_TRUE(t->RecordRepeat(QStringLiteral("S1")));
    EXPECT_EQ(t->RepeatNames(), QStringList{QStringLiteral("S1")});
    EXPECT_EQ(t->GetCurrentSampleRepeatPos(QString()), 2);
    // A row without its reading is no repeat yet.
    t->AddSample(QStringLiteral("S2"), sampleUnknown);
    EXPECT_FALSE(t->RecordRepeat(QStringLiteral("S2")));
}

} // namespace
