// A blank read after the samples below it: their readings take its correction, except in
// K-factor and raw-data calibrations; spread rows after a blank; blank repeats of K-factor tables.
#include "Spectro/PhotometricsComponents/PhotoTbl/WavelengthColumn.h"
#include "UnknownGridTestSupport.h"

using UnknownGridTest::Table;

TEST(UnknownGridLateBlank, SamplesReadBeforeTheirBlankAreCorrectedByIt)
{
    struct Case {
        int calibrationType;
        const char* s1;
        const char* s2;
    } cases[] = {
        {0, "0.400", "0.600"}, // multi point
        {1, "0.400", "0.600"}, // single point
        {2, "0.500", "0.700"}, // K factor
        {3, "0.500", "0.700"}, // raw data
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.calibrationType);
        Table t;
        t.addWavelength(QStringLiteral("A"));
        t->TitledAutomation().SetMeasuringMode(PhotoTbl::modeAbsorbance);
        t->Automation().DoBlanks(1);
        t->Model().Calibration().m_nCalibrationType = c.calibrationType;
        for (const char* id : {"B", "S1", "S2"})
            ASSERT_EQ(t->Automation().AddRow(QString::fromLatin1(id)), 0);
        t.read(QStringLiteral("A"), QStringLiteral("S1"), 0.5);
        t.read(QStringLiteral("A"), QStringLiteral("S2"), 0.7);
        t.read(QStringLiteral("A"), QStringLiteral("B"), 0.1, "B");
        EXPECT_EQ(t.cell(QStringLiteral("B"), QStringLiteral("A")), QStringLiteral("0.100"));
        EXPECT_EQ(t.cell(QStringLiteral("S1"), QStringLiteral("A")), QString::fromLatin1(c.s1));
        EXPECT_EQ(t.cell(QStringLiteral("S2"), QStringLiteral("A")), QString::fromLatin1(c.s2));
    }
}

// In a ratio mode a blank scales the readings after it, so the spread of their repeats follows
// the blank as it is excluded and taken back.
TEST(UnknownGridBlankRules, TheSpreadRowFollowsTheBlankInTransmittance)
{
    TevUtil::ScopedRecordingMessages messages;
    Table t;
    t.addWavelength(QStringLiteral("A"));
    t->TitledAutomation().SetMeasuringMode(PhotoTbl::modeTransmittance);
    t->SetCurveColumnName(QStringLiteral("A"));
    t->Automation().DoBlanks(1);
    t->UnknownAutomation().SetRepeatCount(3);
    t->TitledAutomation().SetStandardDistribution(1); // a standard-deviation row after each average
    ASSERT_EQ(t->Automation().AddRow(QStringLiteral("B")), 0);
    t.read(QStringLiteral("A"), QStringLiteral("B"), 50.0, "B");
    ASSERT_EQ(t->Automation().AddRow(QStringLiteral("S")), 0);
    for (double v : {40.0, 50.0, 60.0})
        t.read(QStringLiteral("A"), QStringLiteral("S"), v);
    struct Step {
        int exclude;        // -1 just read; 1 the host excludes the blank, 0 takes it back
        const char* first;  // S, corrected or raw
        const char* spread; // S-SD
    } steps[] = {
        {-1, "80.000", "20.000"},
        {1, "40.000", "10.000"},
        {0, "80.000", "20.000"},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.exclude);
        if (s.exclude >= 0)
            t->Blanks().ExcludeBlank(QStringLiteral("B"), s.exclude);
        EXPECT_EQ(t.cell(QStringLiteral("S"), QStringLiteral("A")), QString::fromLatin1(s.first));
        EXPECT_EQ(t.cell(QStringLiteral("S-SD"), QStringLiteral("A")), QString::fromLatin1(s.spread));
    }
}

// K-factor and raw-data tables read their blank with repeats: the blank is known from its first
// repeat on, held after its group, and each repeat is stored as a blank's reading.
TEST(UnknownGridBlankRules, BlankRepeatsOfAKFactorTableAreBlanks)
{
    for (int calibration : {2, 3}) {
        SCOPED_TRACE(calibration);
        TevUtil::ScopedRecordingMessages messages;
        Table t;
        t.addWavelength(QStringLiteral("A"));
        t->TitledAutomation().SetMeasuringMode(PhotoTbl::modeAbsorbance);
        t->Automation().DoBlanks(1);
        t->Model().Calibration().m_nCalibrationType = calibration;
        t->UnknownAutomation().SetRepeatCount(2);
        ASSERT_EQ(t->Automation().AddRow(QStringLiteral("B")), 0);
        t.read(QStringLiteral("A"), QStringLiteral("B"), 0.1, "B");
        EXPECT_EQ(t->Blanks().BlankManager().PendingBlanks(), QStringList{QStringLiteral("B-Avg")});
        EXPECT_EQ(t->Blanks().BlankManager().m_nBlankPosition, 3);
        EXPECT_EQ(t.cellAt(1, t->Model().GetTypeColumnTblPos()), QStringLiteral("Blnk-Repeat"));
        t.read(QStringLiteral("A"), QStringLiteral("B"), 0.3, "B");
        auto* column = dynamic_cast<PhotoTbl::CWavelengthColNode*>(
            t->Model().FindColumnByName(QStringLiteral("A"), FALSE));
        ASSERT_NE(column, nullptr);
        for (const char* id : {"B", "B-2"}) {
            auto* cell = dynamic_cast<PhotoTbl::CWaveLengthData*>(column->FindCell(QString::fromLatin1(id)));
            ASSERT_NE(cell, nullptr) << id;
            EXPECT_TRUE(cell->m_bBlank) << id;
        }
        EXPECT_EQ(t.cell(QStringLiteral("B-2"), QStringLiteral("A")), QStringLiteral("0.300"));
        EXPECT_EQ(t.cell(QStringLiteral("B-Avg"), QStringLiteral("A")), QStringLiteral("0.200"));
        EXPECT_EQ(t->Blanks().BlankManager().PendingBlanks(), QStringList{QStringLiteral("B-Avg")});
    }
}
