// Calibration settings handed by the host: what each record does to the table, its answer, its
// events and its history texts; the default columns with the weight factor.
#include "StandardGridTestSupport.h"

#include <QSignalSpy>

using namespace StandardGrid;
using PhotoTbl::CPhotoTblCtrl;
using PhotoTbl::CTableCalibrationData;
using StandardGridTest::Table;

namespace StandardGridCalibrationTesting {

// Hands calibration records to a table as a host would and checks the answer, the signals and the
// columns and rows that result. record() builds the settings for A500, AddCalcCurveParams() takes
// them, and texts() turns the recorded history signals into a list that can be compared whole. In
// these records type 0 is multi point, 1 single point and 2 K factor. Flag 0 goes with a first
// record and flag 1 with a change to an existing one; flag 0 on a table that already has a record
// is ignored.
CTableCalibrationData record(int type, int flag, double singleConc = 1.0)
{
    CTableCalibrationData r;
    r.m_strName = QStringLiteral("A500");
    r.m_nCalibrationType = type;
    r.m_nFlag = flag;
    r.m_dSinglePointConc = singleConc;
    return r;
}

// A spy is a list of argument lists, one for each emission and oldest first. Only the first
// argument is kept, so an empty result means that nothing was emitted.
QStringList texts(const QSignalSpy& spy)
{
    QStringList out;
    for (const QList<QVariant>& args : spy)
        out << args.at(0).toString();
    return out;
}

TEST(StandardGridCalibration, DefaultColumnsEndWithTheWeightFactor)
{
    Table t;
    const auto* factor = t->Model().FindColumnByType(PhotoTbl::colFactor);
    ASSERT_NE(factor, nullptr);
    EXPECT_EQ(factor->m_strName, QStringLiteral("Wgt.Factor"));
    EXPECT_EQ(factor->m_nColumnKind, 19);
    EXPECT_FALSE(t->Model().GetColumnShownFlag(t->Automation().GetDateColName()));
    EXPECT_FALSE(t->Model().GetColumnShownFlag(t->Automation().GetTimeColName()));
    ASSERT_EQ(t->Automation().AddRow(QStringLiteral("Std_1")), 0);
    // The row exists but has not been read, so its date comes back as an empty variant and not as
    // an empty string.
    EXPECT_EQ(
        t->TitledAutomation().GetDataInAscii(QStringLiteral("Std_1"), t->Automation().GetDateColName()).vt,
        VT_EMPTY);
}

TEST(StandardGridCalibration, RecordsAsTheHostSendsThem)
{
    struct Case {
        const char* name;
        int firstType; // -1: no earlier record
        int type;
        int flag;
        // 1 when the record is taken, 0 when it is ignored.
        LONG answer;
        int addedEvents;
        QStringList history;
    } cases[] = {
        {"first K factor", -1, 2, 0, 1, 1, {"Standard - Added Curve Parameters to  A500"}},
        {"first multi point", -1, 0, 0, 1, 1, {"Standard - Added Curve Parameters to  A500"}},
        {"ignored update", 0, 0, 0, 0, 0, {}},
        {"multi to K factor", 0, 2, 1, 1, 1, {"Calib. Param. - Modified [Multi Point]->[K Factor]"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Table t;
        t.addWavelength(QStringLiteral("A500"));
        if (c.firstType >= 0) {
            ASSERT_EQ(t->Automation().AddCalcCurveParams(record(c.firstType, 0)), 1);
        }
        // The spies start after the earlier record, so its own event and history text are not
        // counted.
        QSignalSpy added(t.control, &CPhotoTblCtrl::AddedCalCurveParams);
        QSignalSpy history(t.control, &CPhotoTblCtrl::HistoryUpdate);
        EXPECT_EQ(t->Automation().AddCalcCurveParams(record(c.type, c.flag)), c.answer);
        EXPECT_EQ(added.count(), c.addedEvents);
        EXPECT_EQ(texts(history), c.history);
        EXPECT_TRUE(t->OwnAutomation().HaveCalibrationData());
        // Holds in the ignored case too, where the earlier record still stands: none of the cases
        // ends on type 1.
        EXPECT_FALSE(t->Calibration().IsSinglePointCalibration());
    }
}

TEST(StandardGridCalibration, SingleToMultiWithoutDataClearsTheRows)
{
    Table t;
    t.addWavelength(QStringLiteral("A500"));
    ASSERT_EQ(t->Automation().AddCalcCurveParams(record(1, 0)), 1);
    EXPECT_TRUE(t->Calibration().IsSinglePointCalibration());
    ASSERT_EQ(t->Automation().AddRow(QStringLiteral("Std_1")), 0);
    QSignalSpy recalibrated(t.control, &CPhotoTblCtrl::RecalibratedTable);
    // Std_1 has no reading at this point. Going from type 1 to type 0 with flag 1 removes its row,
    // and the model then answers -1 for its id.
    t->Automation().AddCalcCurveParams(record(0, 1));
    // Only a lower bound: the test does not fix how often the change recalibrates.
    EXPECT_GE(recalibrated.count(), 1);
    EXPECT_EQ(t->Model().GetRowPosBySampleIdName(QStringLiteral("Std_1")), -1);
    EXPECT_FALSE(t->Calibration().IsSinglePointCalibration());
}

TEST(StandardGridCalibration, SinglePointUpdateWritesItsConcentration)
{
    Table t;
    t.addWavelength(QStringLiteral("A500"));
    ASSERT_EQ(t->Automation().AddCalcCurveParams(record(1, 0)), 1);
    ASSERT_EQ(t->Automation().AddRow(QStringLiteral("Std_1")), 0);
    // Turned on first, so that the check at the end shows the update turning it off.
    t->Automation().SetAutoFillSelected(TRUE);
    // 2.5 replaces the default 1.0 of the first record and reaches the row that is already there,
    // shown with three decimals.
    t->Automation().AddCalcCurveParams(record(1, 1, 2.5));
    EXPECT_EQ(t.cellAt(1, t->Model().GetConcColumnTblPos()), QStringLiteral("2.500"));
    EXPECT_FALSE(t->Automation().GetAutoFillSelected());
}

TEST(StandardGridCalibration, NewColumnsTakeTheirPlaces)
{
    Table t;
    t.addWavelength(QStringLiteral("A500"));
    t.addWavelength(QStringLiteral("A600"));
    ASSERT_EQ(t->Automation().AddEquationColumn(QStringLiteral("E1"), TRUE, QString(), QString(), QString()),
              0);
    // Two wavelengths and one equation are inserted before Wgt.Factor, and each pushes it one
    // place to the right. It therefore ends at 10, behind E1 at 9, although E1 was added last.
    std::vector<int> places;
    for (const char* name : {"Conc", "A500", "A600", "Wgt.Factor", "E1"})
        places.push_back(t->Model().GetColumnTblPos(QLatin1String(name)));
    // Wavelength columns after the concentration, an equation after the last wavelength column:
    // both before the weight factor.
    EXPECT_EQ(places, (std::vector<int>{6, 7, 8, 10, 9}));
}

} // namespace StandardGridCalibrationTesting
