// A blank read after the samples below it: their readings take its correction, except in
// K-factor and raw-data calibrations.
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
        t->SetMeasuringMode(PhotoTbl::modeAbsorbance);
        t->DoBlanks(1);
        t->CalibrationData().m_nCalibrationType = c.calibrationType;
        for (const char* id : {"B", "S1", "S2"})
            ASSERT_EQ(t->AddRow(QString::fromLatin1(id)), 0);
        t.read(QStringLiteral("A"), QStringLiteral("S1"), 0.5);
        t.read(QStringLiteral("A"), QStringLiteral("S2"), 0.7);
        t.read(QStringLiteral("A"), QStringLiteral("B"), 0.1, "B");
        EXPECT_EQ(t.cell(QStringLiteral("B"), QStringLiteral("A")), QStringLiteral("0.100"));
        EXPECT_EQ(t.cell(QStringLiteral("S1"), QStringLiteral("A")), QString::fromLatin1(c.s1));
        EXPECT_EQ(t.cell(QStringLiteral("S2"), QStringLiteral("A")), QString::fromLatin1(c.s2));
    }
}
