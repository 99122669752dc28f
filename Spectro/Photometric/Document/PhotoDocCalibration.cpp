// The photometric document's conversion of a reading into a concentration through its calibration
// curve, with the choice between the two roots of a second-order Abs = f(Conc) curve.
#include "Spectro/Photometric/Document/PhotoDoc.h"

#include "Platform/Com/Automation.h"
#include "Spectro/Photometric/Controls/CurveView.h"
#include "Spectro/Photometric/Controls/TableGrids.h"
#include "Spectro/Photometric/Controls/TableLink.h"
#include "Spectro/Photometric/Document/DocumentRecords.h"
#include "Spectro/Photometric/Method/CalibrationData.h"

#include <algorithm>
#include <cfloat>
#include <vector>

namespace Photometric {

namespace {

// The curve control's solution selections of a second-order curve: the first and the second root.
constexpr SHORT kFirstRoot = 0x202;
// Both values go to SetSelectSolution, which decides the root that the next YtoX call returns.
constexpr SHORT kSecondRoot = 0x404;

// Packs one member of each point into a one-dimensional SAFEARRAY of doubles. The member pointer
// picks the column, so three calls over the same points give arrays of equal length and order.
Platform::Com::Variant doubleArrayOf(const std::vector<graph_point>& points, double graph_point::*field)
{
    std::vector<double> values;
    for (const graph_point& p : points)
        values.push_back(p.*field);
    Platform::Com::Variant v;
    v.vt = VT_ARRAY | VT_R8;
    v.parray = SafeArrayCreateVector(VT_R8, 0, ULONG(values.size()));
    for (LONG i = 0; i < LONG(values.size()); ++i)
        SafeArrayPutElement(v.parray, &i, &values[size_t(i)]);
    return v;
}

// Compares exactly, without a tolerance, so a changed factor alone makes two sets differ. The
// four-iterator std::equal also returns false for unequal lengths, which is how a removed standard
// is noticed.
bool samePoints(const std::vector<graph_point>& a, const std::vector<graph_point>& b)
{
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](const graph_point& x, const graph_point& y) {
        return x.concentration == y.concentration && x.calibrationValue == y.calibrationValue &&
               x.factor == y.factor;
    });
}

} // namespace

// Loads the curve from the standards grid, but resets it only when the usable standards differ
// from m_rememberedStandards or none are remembered. Without a grid, ids or a needed column name
// it returns early and leaves the curve as it is.
void CPhotoDoc::TransferStandardsToCurve()
{
    if (!m_pCurve || !m_pStandardGrid)
        return;
    CTableLink table(m_pStandardGrid.data());
    QStringList ids;
    std::vector<SHORT> excluded;
    if (!table.GetSampleIDs(ids) || ids.isEmpty() ||
        !VariantToShortArray(table.GetColumnData(table.GetExcludeColName()), excluded) || excluded.empty())
        return;
    const QString concentrationColumn = table.GetConcColName();
    QStringList factorColumns;
    if (!VariantToStringArray(table.GetFactorColNames(), factorColumns) || factorColumns.isEmpty())
        return;
    const QString factorColumn = factorColumns.front();
    if (m_strCurveColumn.isEmpty() || concentrationColumn.isEmpty() || factorColumn.isEmpty())
        return;
    const SHORT dataType = table.GetRepeatCount() > 1 ? 3 : 1; // the repeats' mean rows, or the standards
    std::vector<graph_point> points;
    // The ids and the exclusion flags come from separate calls, so the loop stops at the shorter
    // list: 5 ids with 4 flags read 4 rows.
    const qsizetype rows = std::min<qsizetype>(ids.size(), qsizetype(excluded.size()));
    for (qsizetype i = 0; i < rows; ++i) {
        const QString& id = ids[i];
        if (excluded[size_t(i)] != 0 || table.GetSampleType(id) != dataType)
            continue;
        graph_point p;
        // A point needs its concentration, reading and factor together; one missing value drops
        // the whole row.
        if (table.GetNumericCell(id, concentrationColumn, p.concentration) &&
            table.GetNumericCell(id, m_strCurveColumn, p.calibrationValue) &&
            table.GetNumericCell(id, factorColumn, p.factor) && p.concentration != kMissingValue &&
            p.calibrationValue != kMissingValue && p.factor != kMissingValue)
            points.push_back(p);
    }
    // Sorting makes the comparison below independent of row order for distinct concentrations:
    // rows 5, 1, 2 and rows 2, 5, 1 both become 1, 2, 5. Equal concentrations keep their table
    // order.
    std::stable_sort(points.begin(), points.end(), [](const graph_point& a, const graph_point& b) {
        return a.concentration < b.concentration;
    });
    if (m_rememberedStandards.empty() || !samePoints(points, m_rememberedStandards)) {
        m_rememberedStandards = points;
        ResetCalibrationCurve(FALSE);
        if (!points.empty()) {
            // The curve adds to the standards it holds: the set replaces them.
            m_pCurve->DeleteAllStandards();
            m_pCurve->AddStandards(doubleArrayOf(points, &graph_point::concentration),
                                   doubleArrayOf(points, &graph_point::calibrationValue),
                                   doubleArrayOf(points, &graph_point::factor), Platform::Com::Variant());
            m_pCurve->RadarGraph(3);
            m_pCurve->Replot();
        }
    }
    // The two flags are cleared with the reference data they describe, so samples and SEP points
    // no longer count as drawn.
    if (m_pStandardGrid->HaveMeasuredData()) {
        m_pCurve->DeleteAllReferenceData();
        m_pCurve->Replot();
        m_bSamplesDrawnOnCurve = m_bSepDrawnOnCurve = FALSE;
    }
}

QString CPhotoDoc::GetCurveColumnName() const
{
    if (UsesStandardCurve())
        return m_strCurveColumn;
    if (m_sampleCalibration.m_nCalibrationType == CCalibrationData::KFactor)
        return m_strSampleCurveColumn;
    return QString();
}

// An empty curve column name matches nothing; without that test an empty argument would count as
// the curve column.
BOOL CPhotoDoc::IsCurveColumn(const QString& column) const
{
    const QString curveColumn = GetCurveColumnName();
    return !curveColumn.isEmpty() && column == curveColumn ? TRUE : FALSE;
}

// Rewrites the concentrations of the sample rows from the readings in the curve column. With
// repeats the rows of type 3 are taken, otherwise those of type 0. The view is frozen around the
// loop.
void CPhotoDoc::RecalculateSampleConcentrations()
{
    if (m_bCalibrationUpdateGuard || !HasCurveColumn() || !m_pSampleGrid)
        return;
    CTableLink table(m_pSampleGrid.data());
    QStringList ids;
    if (!table.GetSampleIDs(ids))
        return;
    const QString concentrationColumn = table.GetConcColName();
    const QString curveColumn = GetCurveColumnName();
    const SHORT dataType = table.GetRepeatCount() > 1 ? 3 : 0;
    table.FreezeView(TRUE, FALSE);
    for (const QString& id : ids) {
        double reading = kMissingValue;
        if (table.GetSampleType(id) != dataType || !table.GetNumericCell(id, curveColumn, reading) ||
            reading == kMissingValue)
            continue; // a sample without its reading keeps its concentration
        // Starts as the missing value, so without a valid working curve the cell is overwritten
        // with it and no concentration of an earlier curve remains.
        double concentration = kMissingValue;
        ComputeConcentration(reading, concentration);
        table.AddData(concentrationColumn, id, Platform::Com::Variant::fromDouble(concentration));
    }
    table.FreezeView(FALSE, TRUE);
}

// Puts the tests for a curve column and a valid working curve in front of ReadingToConcentration.
// When they fail, concentration keeps the caller's value.
BOOL CPhotoDoc::ComputeConcentration(double reading, double& concentration)
{
    if (!HasCurveColumn() || !m_pCurve || m_pCurve->IsWorkingCurveValid() != 1)
        return FALSE;
    return ReadingToConcentration(reading, concentration);
}

BOOL CPhotoDoc::ReadingToConcentration(double reading, double& concentration)
{
    if (!m_pCurve)
        return FALSE;
    CCurveView& curve = *m_pCurve;
    if (curve.GetOrder() != 1 || curve.GetEquation() != 0)
        return curve.YtoX(reading, &concentration) == 0 ? TRUE : FALSE;

    // A second-order Abs = f(Conc) curve gives up to two concentrations.
    curve.SetSelectSolution(kFirstRoot);
    double s1 = 0.0;
    if (curve.YtoX(reading, &s1) != 0)
        return FALSE;
    concentration = s1;
    curve.SetSelectSolution(kSecondRoot);
    double s2 = 0.0;
    // With no second root the first one, already stored, is the answer, and the selection goes
    // back to it.
    if (curve.YtoX(reading, &s2) != 0) {
        curve.SetSelectSolution(kFirstRoot);
        return TRUE;
    }
    if (s2 - s1 < DBL_EPSILON) {
        concentration = s2;
        return TRUE;
    }
    // The root among the standards' concentrations is the one meant.
    Platform::Com::Variant x, y, weights, sd;
    std::vector<double> standards;
    if (curve.GetStandards(&x, &y, &weights, &sd) != 0 || !VariantToDoubleArray(x, standards) ||
        standards.empty()) {
        concentration = s2;
        return TRUE;
    }
    const auto [low, high] = std::minmax_element(standards.cbegin(), standards.cend());
    const double min = *low, max = *high;
    // The bounds count as inside. With standards from 0 to 10 and roots 2 and 12, this test
    // rejects 12 and the next one accepts 2.
    if (min <= s2 && s2 <= max) {
        concentration = s2;
        return TRUE;
    }
    if (min <= s1 && s1 <= max) {
        concentration = s1;
        return TRUE;
    }
    // Neither: the branch the standards lie on, by the curvature and the slope between them.
    double yMax = 0.0, yMin = 0.0;
    if (curve.XtoY(max, &yMax) != 0 || curve.XtoY(min, &yMin) != 0)
        return FALSE;
    // Here s2 is the larger root. Abs = -0.1x² + x with standards 0 to 1 bends down and rises from
    // 0 to 0.9, so the standards lie left of the peak. A reading of 1.6 has roots 2 and 8, and s1
    // = 2 is taken.
    if (curve.GetK2() > 0)
        concentration = yMax > yMin ? s2 : s1;
    else
        concentration = yMax < yMin ? s2 : s1;
    return TRUE;
}

} // namespace Photometric
