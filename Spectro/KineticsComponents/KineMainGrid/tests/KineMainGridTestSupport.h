// What the kinetics main table's tests share: an owner of rows and grid that records what the
// rows and the grid tell it, and the courses the tests use.
#pragma once

#include "Spectro/KineticsComponents/KineMainGrid/KineticsGrid.h"
#include "Testing/Printers.h"

#include <gtest/gtest.h>

#include <vector>

namespace KineMainGridTestSupport {

using namespace KineMainGrid;

// One call of OnActivityCalculated, kept so that tests can check how often a row reported and with
// what.
struct Calculated {
    QString name;
    BOOL valid;
    double activity;
};

// Stands in for the three parties that a grid talks to, so one object can be passed for each of
// them. Tests set its public fields to change units, digits and rights in mid-test; rows and grid
// ask for them through the getters. It must outlive the rows and the grid that hold a pointer to
// it.
class Owner : public CKineticsGridOwner, public TevGrid::CTevGridCallback, public TevGrid::ur_callback {
public:
    short timeUnit = TimeUnitOriginal;
    short factorDecimals = 3, timeDecimals = 3, datasetFormat = 0;
    BOOL canEdit = TRUE;
    std::vector<Calculated> calculated;
    int cellChanged = 0;

    void OnActivityCalculated(const QString& name, BOOL valid, double activity) override
    {
        calculated.push_back({name, valid, activity});
    }
    short GetDatasetFormat() override { return datasetFormat; }
    short GetTimeUnit() override { return timeUnit; }
    short GetFactorDecimals() override { return factorDecimals; }
    short GetTimeDecimals() override { return timeDecimals; }
    // Start and end follow timeDecimals, factor and correction follow factorDecimals; the rest is
    // fixed, so expected texts have 5 digits for activity and SD and 3 for the initial value.
    short GetDecimals(UINT field) override
    {
        switch (field) {
        case FieldActivity:
            return 5;
        case FieldWavelength:
            return 1;
        case FieldStart:
        case FieldEnd:
            return timeDecimals;
        case FieldSD:
            return 5;
        case FieldFactor:
        case FieldCorrection:
            return factorDecimals;
        default:
            return 3;
        }
    }

    void OnDragStart(TevGrid::CTevGridWnd*, TevGrid::ROWCOL, TevGrid::ROWCOL) override {}
    void OnCellChanged(TevGrid::CTevGridWnd*, TevGrid::ROWCOL, TevGrid::ROWCOL) override { ++cellChanged; }
    void OnModified(TevGrid::CTevGridWnd*) override {}
    BOOL IsTokenEnabled(TevGrid::CTevGridWnd*, UINT token) override
    {
        // Only the right to edit cells depends on canEdit; other tokens stay enabled.
        return token == TevGrid::kEditCellRight ? canEdit : TRUE;
    }
    bool GetFont(QFont&) override { return false; }
    void OnCurrentCellMoved(TevGrid::CTevGridWnd*, TevGrid::ROWCOL, TevGrid::ROWCOL) override {}
    // Answers that nothing is to be recorded, so edits leave no undo steps.
    BOOL DoRecord() override { return FALSE; }
    void Record(const TevGrid::ur_grid&) override {}
};

// t = 0 … 9 s.
inline std::vector<double> tenSeconds()
{
    std::vector<double> t;
    for (int i = 0; i < 10; ++i)
        t.push_back(i);
    return t;
}

// A = 0.1 + 0.01·t.
inline std::vector<double> straightCourse(const std::vector<double>& t)
{
    std::vector<double> a;
    for (double ti : t)
        a.push_back(0.1 + 0.01 * ti);
    return a;
}

// Close to 0.1 + 0.01·t but with scatter, so the SD is not zero. Over t = 2 … 7 the fitted slope
// is 0.178 / 17.5 = 0.0101714 per second, or 610.286 mAbs/min.
inline const std::vector<double> kHandCourse = {0.100, 0.112, 0.119, 0.131, 0.140,
                                                0.152, 0.159, 0.171, 0.180, 0.191};

// The result points into t and a without copying them, so both must live until the row has been
// filled. The count comes from t alone, and a must be at least as long; a longer one is cut, as
// when five times are paired with the ten values of kHandCourse. The default factor and correction
// multiply to 1, which keeps expected activities easy to work out.
inline KineticsRowValues rowValues(const QString& name, const std::vector<double>& t,
                                   const std::vector<double>& a, double start, double end, double factor = 2,
                                   double correction = 0.5)
{
    KineticsRowValues v;
    v.name = name;
    v.times = t.data();
    v.values = a.data();
    v.count = long(t.size());
    v.timeUnit = TimeUnitSeconds;
    v.activityStart = start;
    v.activityEnd = end;
    v.factor = factor;
    v.correctionFactor = correction;
    v.wavelength = 340;
    return v;
}

// A row filled from values and added (OnAdded), as the grid adds it; the caller owns the reference.
inline CKineticsData* addedRow(const KineticsRowValues& values, CKineticsDataCB* callback)
{
    // Fill comes before OnAdded, so the row already has its course and region when it reports its
    // activity to the callback.
    auto* row = new CKineticsData(values.name, callback);
    row->Fill(values);
    row->OnAdded();
    return row;
}

} // namespace KineMainGridTestSupport
