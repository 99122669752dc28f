// The photometric document's conversion of readings into concentrations through its real
// calibration-curve control: which root of a second-order Abs = f(Conc) curve is taken, a first-order
// curve, and when a conversion is refused.
#include "Spectro/Photometric/Document/tests/PhotoDocReadingFixture.h"

#include "Common/TevUtil/IntlDateTime.h"
#include "Common/TevUtil/VariantArchive.h"
#include "Spectro/Photometric/Controls/CurveView.h"
#include "Spectro/Photometric/Controls/TableLink.h"
#include "Spectro/Photometric/Document/PhotoCalibration.h"

#include <gtest/gtest.h>

#include <cmath>
#include <utility>
#include <vector>

namespace {

using namespace Photometric;

class PhotoDocCalibrationTest : public PhotoDocTesting::PhotoDocReadingTest {
protected:
    static Platform::Com::Variant doubles(const std::vector<double>& values)
    {
        Platform::Com::Variant v;
        TevUtil::CVariant::CreateSafeArrayVariant(v, values.data(), int(values.size()));
        return v;
    }
    // The curve fitted to standards on y = k0 + k1 c + k2 c² at the concentrations.
    static void fit(CCurveView& curve, SHORT order, const std::vector<double>& concentrations, double k0,
                    double k1, double k2)
    {
        std::vector<double> readings;
        for (double c : concentrations)
            readings.push_back(k0 + k1 * c + k2 * c * c);
        curve.SetCalibrationType(0);
        curve.SetEquation(0);
        curve.SetThroughZero(FALSE);
        curve.SetOrder(order);
        const Platform::Com::Variant none;
        curve.DeleteAllStandards(); // the previous case's; none at first
        ASSERT_EQ(curve.AddStandards(doubles(concentrations), doubles(readings), none, none), 0);
    }
};

TEST_F(PhotoDocCalibrationTest, OfTwoRootsTheOneAmongTheStandardsOrOnTheirBranchIsTaken)
{
    struct Case {
        const char* name;
        std::vector<double> standards;
        double k2, reading;
        double s1, s2, expected;
    };
    // 10c - c² (K2 < 0) and c² - 10c + 30 (K2 > 0): roots symmetric about c = 5.
    const Case cases[] = {
        {"both roots among the standards", {1, 2, 3, 4, 5, 6, 7, 8, 9}, -1, 16, 2, 8, 8},
        {"only the first among them", {1, 2, 3}, -1, 16, 2, 2, 2},
        {"neither, K2 < 0, rising standards", {1, 2, 3}, -1, 24, 4, 6, 4},
        {"neither, K2 < 0, falling standards", {7, 8, 9}, -1, 24, 4, 6, 6},
        {"neither, K2 > 0, falling standards", {1, 2, 3}, 1, 6, 4, 6, 4},
        {"neither, K2 > 0, rising standards", {7, 8, 9}, 1, 6, 4, 6, 6},
    };
    CPhotoDoc* doc = makeDocument({500.0});
    CCurveView& curve = *doc->GetCurve();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_NO_FATAL_FAILURE(fit(curve, 1, c.standards, c.k2 > 0 ? 30.0 : 0.0, -10.0 * c.k2, c.k2));
        // The built control's two selections give roots, the second never below the first; with one
        // root among the standards both give that one.
        double s1 = 0, s2 = 0;
        curve.SetSelectSolution(0x202);
        ASSERT_EQ(curve.YtoX(c.reading, &s1), 0);
        curve.SetSelectSolution(0x404);
        ASSERT_EQ(curve.YtoX(c.reading, &s2), 0);
        EXPECT_GE(s2, s1);
        EXPECT_NEAR(s1, c.s1, 1e-6);
        EXPECT_NEAR(s2, c.s2, 1e-6);

        double concentration = -1;
        ASSERT_TRUE(doc->Calibration().ReadingToConcentration(c.reading, concentration));
        EXPECT_NEAR(concentration, c.expected, 1e-6);
    }
}

TEST_F(PhotoDocCalibrationTest, AFirstOrderCurveConvertsThroughYtoXAndAConversionNeedsAValidCurveAndItsColumn)
{
    CPhotoDoc* doc = makeDocument({500.0});
    CCurveView& curve = *doc->GetCurve();
    double concentration = kMissingValue;
    // No standards: no valid curve.
    doc->GetMethodSheet()->SetCalibrationType(0);
    doc->Calibration().SetCurveColumnName(QStringLiteral("WL500"));
    EXPECT_FALSE(doc->Calibration().ComputeConcentration(0.5, concentration));
    EXPECT_EQ(concentration, kMissingValue);

    ASSERT_NO_FATAL_FAILURE(fit(curve, 0, {1, 2, 3}, 0.0, 0.5, 0.0));
    ASSERT_TRUE(doc->Calibration().ReadingToConcentration(1.25, concentration));
    EXPECT_NEAR(concentration, 2.5, 1e-9);

    struct Case {
        const char* name;
        int calibrationType;
        QString column;
        bool converts;
    } const cases[] = {
        {"multi point with its column", 0, QStringLiteral("WL500"), true},
        {"single point with its column", 1, QStringLiteral("WL500"), true},
        {"no curve column", 0, QString(), false},
        {"raw data", 3, QStringLiteral("WL500"), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        doc->GetMethodSheet()->SetCalibrationType(c.calibrationType);
        doc->Calibration().SetCurveColumnName(c.column);
        concentration = kMissingValue;
        EXPECT_EQ(bool(doc->Calibration().ComputeConcentration(0.75, concentration)), c.converts);
        if (c.converts)
            EXPECT_NEAR(concentration, 1.5, 1e-9);
        else
            EXPECT_EQ(concentration, kMissingValue);
    }
}

// Only the exact name of the column the calibration reads is the curve column, and no name is one
// when the calibration reads none.
TEST_F(PhotoDocCalibrationTest, TheCurveColumnIsTheExactNameOfTheColumnTheCalibrationReads)
{
    CPhotoDoc* doc = makeDocument({500.0, 600.0});
    struct Case {
        const char* name;
        int calibrationType;
        QString curveColumn, asked;
        bool isCurveColumn;
    } const cases[] = {
        {"multi point, its column", 0, QStringLiteral("WL500"), QStringLiteral("WL500"), true},
        {"single point, its column", 1, QStringLiteral("WL600"), QStringLiteral("WL600"), true},
        {"another column", 0, QStringLiteral("WL500"), QStringLiteral("WL600"), false},
        {"another case", 0, QStringLiteral("WL500"), QStringLiteral("wl500"), false},
        {"no curve column, no name", 0, QString(), QString(), false},
        {"raw data reads no column", 3, QStringLiteral("WL500"), QStringLiteral("WL500"), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        doc->GetMethodSheet()->SetCalibrationType(c.calibrationType);
        doc->Calibration().SetCurveColumnName(c.curveColumn);
        EXPECT_EQ(bool(doc->Calibration().IsCurveColumn(c.asked)), c.isCurveColumn);
    }
}

// Read standards: the set goes to the curve once, unchanged standards send nothing again, and a
// changed factor or an excluded standard sends the set in place of the one the curve holds.
TEST_F(PhotoDocCalibrationTest, TheStandardsGoToTheCurveOnlyWhenTheyChangedAndNeverTwice)
{
    CPhotoDoc* doc = makeDocument({500.0});
    doc->GetMethodSheet()->SetCalibrationType(0);
    doc->Calibration().SetCurveColumnName(QStringLiteral("WL500"));
    CTableLink table(doc->GetStandardGrid());
    QStringList factors;
    ASSERT_TRUE(VariantToStringArray(table.GetFactorColNames(), factors));
    ASSERT_FALSE(factors.isEmpty());
    const auto number = [](double v) { return Platform::Com::Variant::fromDouble(v); };
    const struct {
        const char* id;
        double concentration, reading; // reading: kMissingValue for none
    } standards[] = {{"S3", 3.0, 0.3}, {"S1", 1.0, 0.1}, {"S2", 2.0, 0.2}, {"S4", 4.0, kMissingValue}};
    for (const auto& s : standards) {
        const QString id = QString::fromLatin1(s.id);
        ASSERT_EQ(table.AddRow(id), S_OK);
        ASSERT_EQ(table.AddData(table.GetConcColName(), id, number(s.concentration)), 0);
        ASSERT_EQ(table.AddData(factors.front(), id, number(1.0)), 0);
        if (s.reading != kMissingValue) {
            ASSERT_EQ(table.AddInstrumentReading(QStringLiteral("WL500"), id, QStringLiteral("S"),
                                                 number(s.reading), number(s.reading),
                                                 TevUtil::CIntlDateTime::GetCurrentTime()),
                      0);
        }
    }
    CCurveView& curve = *doc->GetCurve();
    const auto held = [&curve] {
        Platform::Com::Variant x, y, w, sd;
        std::vector<double> concentrations;
        if (curve.GetStandards(&x, &y, &w, &sd) == 0)
            VariantToDoubleArray(x, concentrations);
        return concentrations;
    };
    doc->Calibration().TransferStandardsToCurve();
    EXPECT_EQ(held(), (std::vector<double>{1.0, 2.0, 3.0})); // sorted, the one without a reading left out

    curve.DeleteAllStandards();
    doc->Calibration().TransferStandardsToCurve();
    EXPECT_TRUE(held().empty()); // nothing sent

    ASSERT_EQ(table.AddData(factors.front(), QStringLiteral("S2"), number(2.0)), 0);
    doc->Calibration().TransferStandardsToCurve();
    EXPECT_EQ(held(), (std::vector<double>{1.0, 2.0, 3.0}));
    ASSERT_EQ(table.AddData(factors.front(), QStringLiteral("S2"), number(1.0)), 0);
    doc->Calibration().TransferStandardsToCurve();
    EXPECT_EQ(held(), (std::vector<double>{1.0, 2.0, 3.0})); // in place of the held set, not beside it

    // An excluded standard changes the set.
    Platform::Com::Variant excluded;
    excluded.vt = VT_I2;
    excluded.iVal = 1;
    ASSERT_EQ(table.AddData(table.GetExcludeColName(), QStringLiteral("S1"), excluded), 0);
    doc->Calibration().TransferStandardsToCurve();
    EXPECT_EQ(held(), (std::vector<double>{2.0, 3.0}));
}

// With two readings per standard only the repeats' mean rows reach the curve: the repeat rows, which
// hold a concentration and a reading as well, stay off it.
TEST_F(PhotoDocCalibrationTest, WithRepeatsOnlyTheMeanRowsOfTheStandardsReachTheCurve)
{
    CPhotoDoc* doc = makeDocument({500.0}, 2);
    doc->GetMethodSheet()->SetCalibrationType(0);
    doc->Calibration().SetCurveColumnName(QStringLiteral("WL500"));
    CTableLink table(doc->GetStandardGrid());
    ASSERT_EQ(table.GetRepeatCount(), 2);
    const auto number = [](double v) { return Platform::Com::Variant::fromDouble(v); };
    for (int i = 1; i <= 3; ++i) {
        const QString id = QStringLiteral("S%1").arg(i);
        ASSERT_EQ(table.AddRow(id), S_OK);
        ASSERT_EQ(table.AddData(table.GetConcColName(), id, number(i)), 0);
        for (double reading : {0.1 * i, 0.1 * i + 0.02}) {
            ASSERT_EQ(table.AddInstrumentReading(QStringLiteral("WL500"), id, QStringLiteral("S"),
                                                 number(reading), number(reading),
                                                 TevUtil::CIntlDateTime::GetCurrentTime()),
                      0);
        }
    }
    // Every standard gave two repeat rows and its mean row.
    QStringList ids;
    ASSERT_TRUE(table.GetSampleIDs(ids));
    int means = 0, repeatRows = 0;
    for (const QString& id : ids) {
        double concentration = kMissingValue, value = kMissingValue;
        const bool filled = table.GetNumericCell(id, table.GetConcColName(), concentration) &&
                            table.GetNumericCell(id, QStringLiteral("WL500"), value) &&
                            concentration != kMissingValue && value != kMissingValue;
        if (table.GetSampleType(id) == 3)
            ++means;
        else if (filled && table.GetSampleType(id) == 2)
            ++repeatRows;
    }
    EXPECT_EQ(means, 3) << ids.join(u',').toStdString();
    EXPECT_EQ(repeatRows, 6) << ids.join(u',').toStdString();

    doc->Calibration().TransferStandardsToCurve();
    Platform::Com::Variant x, y, w, sd;
    std::vector<double> concentrations, values;
    ASSERT_EQ(doc->GetCurve()->GetStandards(&x, &y, &w, &sd), 0);
    ASSERT_TRUE(VariantToDoubleArray(x, concentrations));
    ASSERT_TRUE(VariantToDoubleArray(y, values));
    EXPECT_EQ(concentrations, (std::vector<double>{1, 2, 3}));
    ASSERT_EQ(values.size(), 3u);
    for (size_t i = 0; i < values.size(); ++i)
        EXPECT_NEAR(values[i], 0.1 * double(i + 1) + 0.01, 1e-3) << i; // the mean of the two readings
}

// Typed standards (no measured data, so resetting the curve keeps what it holds): a changed set still
// replaces the curve's standards instead of joining them.
TEST_F(PhotoDocCalibrationTest, TypedStandardsReplaceTheCurvesSetInsteadOfJoiningIt)
{
    CPhotoDoc* doc = makeDocument({500.0});
    doc->GetMethodSheet()->SetCalibrationType(0);
    CTableLink table(doc->GetStandardGrid());
    QStringList factors;
    ASSERT_TRUE(VariantToStringArray(table.GetFactorColNames(), factors));
    ASSERT_FALSE(factors.isEmpty());
    doc->Calibration().SetCurveColumnName(
        factors.front()); // a typed column: its values are kept without a reading
    const auto number = [](double v) { return Platform::Com::Variant::fromDouble(v); };
    for (int i = 1; i <= 3; ++i) {
        const QString id = QStringLiteral("S%1").arg(i);
        ASSERT_EQ(table.AddRow(id), S_OK);
        ASSERT_EQ(table.AddData(table.GetConcColName(), id, number(i)), 0);
        ASSERT_EQ(table.AddData(factors.front(), id, number(0.5 * i)), 0);
    }
    ASSERT_FALSE(doc->GetStandardGrid()->HaveMeasuredData());
    CCurveView& curve = *doc->GetCurve();
    const auto held = [&curve] {
        Platform::Com::Variant x, y, w, sd;
        std::vector<double> values;
        if (curve.GetStandards(&x, &y, &w, &sd) == 0)
            VariantToDoubleArray(y, values);
        return values;
    };
    doc->Calibration().TransferStandardsToCurve();
    EXPECT_EQ(held(), (std::vector<double>{0.5, 1.0, 1.5}));
    ASSERT_EQ(table.AddData(factors.front(), QStringLiteral("S2"), number(2.0)), 0);
    doc->Calibration().TransferStandardsToCurve();
    EXPECT_EQ(held(), (std::vector<double>{0.5, 2.0, 1.5}));
    doc->Calibration().TransferStandardsToCurve(); // unchanged: the curve keeps the one set
    EXPECT_EQ(held(), (std::vector<double>{0.5, 2.0, 1.5}));
}

// Every read sample gets its concentration from the curve; a sample without its reading keeps the
// one it has.
TEST_F(PhotoDocCalibrationTest, SampleConcentrationsFollowTheCurve)
{
    CPhotoDoc* doc = makeDocument({500.0});
    doc->GetMethodSheet()->SetCalibrationType(0);
    doc->Calibration().SetCurveColumnName(QStringLiteral("WL500"));
    CCurveView& curve = *doc->GetCurve();
    ASSERT_NO_FATAL_FAILURE(fit(curve, 0, {1, 2, 3}, 0.0, 0.5, 0.0));
    CTableLink table(doc->GetSampleGrid());
    const QString concentration = table.GetConcColName();
    ASSERT_FALSE(concentration.isEmpty());
    const auto number = [](double v) { return Platform::Com::Variant::fromDouble(v); };
    for (const auto& [id, reading] :
         {std::pair{"U1", 0.5}, std::pair{"U2", 1.25}, std::pair{"U3", kMissingValue}}) {
        ASSERT_EQ(table.AddRow(QString::fromLatin1(id)), S_OK);
        if (reading != kMissingValue) {
            ASSERT_EQ(table.AddInstrumentReading(QStringLiteral("WL500"), QString::fromLatin1(id),
                                                 QStringLiteral("U"), number(reading), number(reading),
                                                 TevUtil::CIntlDateTime::GetCurrentTime()),
                      0);
        }
    }
    const auto concentrationOf = [&](const char* id) {
        double value = -1.0;
        return table.GetNumericCell(QString::fromLatin1(id), concentration, value) ? value : -1.0;
    };
    const double u3Before = concentrationOf("U3");

    doc->Calibration().RecalculateSampleConcentrations();
    EXPECT_NEAR(concentrationOf("U1"), 1.0, 1e-9);
    EXPECT_NEAR(concentrationOf("U2"), 2.5, 1e-9);
    EXPECT_EQ(concentrationOf("U3"), u3Before);

    // While the document pushes settings into a curve nothing is recalculated; afterwards the
    // samples follow the new curve (10c - c², the root on the standards' branch; the table keeps
    // three decimals).
    ASSERT_NO_FATAL_FAILURE(fit(curve, 1, {1, 2, 3, 4, 5}, 0.0, 10.0, -1.0));
    doc->Calibration().SetUpdateGuard(TRUE);
    doc->Calibration().RecalculateSampleConcentrations();
    EXPECT_NEAR(concentrationOf("U2"), 2.5, 1e-9);
    doc->Calibration().SetUpdateGuard(FALSE);
    doc->Calibration().RecalculateSampleConcentrations();
    EXPECT_NEAR(concentrationOf("U2"), 5.0 - std::sqrt(25.0 - 1.25), 1e-3);
    EXPECT_EQ(concentrationOf("U3"), u3Before);
}

// A converted older file's calibration goes into the curve as the method holds it; without a curve
// column the curve starts afresh.
TEST_F(PhotoDocCalibrationTest, AConvertedCalibrationGoesIntoTheCurveOrTheCurveStartsAfresh)
{
    CPhotoDoc* doc = makeDocument({500.0});
    CCurveView& curve = *doc->GetCurve();
    CCalibrationData& record = doc->GetMethodSheet()->GetCalibrationData();
    const struct {
        const char* name;
        QString column;
        int order, carriedA;
        SHORT curveOrder;
        BOOL chiSquare;
    } cases[] = {
        {"second order with chi square", QStringLiteral("WL500"), 1, 1, 1, TRUE},
        {"first order", QStringLiteral("WL500"), 0, 0, 0, FALSE},
        {"no column: the start state", QString(), 1, 1, 2, FALSE},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        record.ColumnName = c.column;
        record.Order = c.order;
        record.CarriedA = c.carriedA;
        EXPECT_EQ(doc->Calibration().ApplyConvertedCalibration(), 1);
        EXPECT_EQ(curve.GetOrder(), c.curveOrder);
        EXPECT_EQ(curve.GetShowSwitch(CCurveView::DISPID_SHOWCHISQUARE), c.chiSquare);
    }
}

// Each document remembers its own standards: identical standards in a second document still go to
// its curve; a standard without a concentration stays off both.
TEST_F(PhotoDocCalibrationTest, IdenticalStandardsOfTwoDocumentsEachGoToTheirOwnCurve)
{
    std::vector<CPhotoDoc*> both;
    for (int d = 0; d < 2; ++d) {
        CPhotoDoc* doc = makeDocument({500.0});
        doc->GetMethodSheet()->SetCalibrationType(0);
        CTableLink table(doc->GetStandardGrid());
        QStringList factors;
        ASSERT_TRUE(VariantToStringArray(table.GetFactorColNames(), factors));
        ASSERT_FALSE(factors.isEmpty());
        doc->Calibration().SetCurveColumnName(factors.front());
        for (int i = 1; i <= 4; ++i) {
            const QString id = QStringLiteral("S%1").arg(i);
            ASSERT_EQ(table.AddRow(id), S_OK);
            if (i < 4) { // S4 has no concentration
                ASSERT_EQ(table.AddData(table.GetConcColName(), id, Platform::Com::Variant::fromDouble(i)),
                          0);
            }
            ASSERT_EQ(table.AddData(factors.front(), id, Platform::Com::Variant::fromDouble(0.5 * i)), 0);
        }
        both.push_back(doc);
    }
    for (CPhotoDoc* doc : both) {
        doc->Calibration().TransferStandardsToCurve();
        Platform::Com::Variant x, y, w, sd;
        std::vector<double> concentrations;
        ASSERT_EQ(doc->GetCurve()->GetStandards(&x, &y, &w, &sd), 0);
        ASSERT_TRUE(VariantToDoubleArray(x, concentrations));
        EXPECT_EQ(concentrations, (std::vector<double>{1, 2, 3}));
    }
}

} // namespace
