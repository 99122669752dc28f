// The photometric document's calibration: the standards to the curve, readings through the curve
// into concentrations (with the choice between the two roots of a second-order Abs = f(Conc) curve)
// and predicted concentrations, and the tables' calibration events.
#include "Spectro/Photometric/Document/PhotoCalibration.h"

#include "Platform/Com/Automation.h"
#include "Spectro/Photometric/Controls/CurveView.h"
#include "Spectro/Photometric/Controls/TableGrids.h"
#include "Spectro/Photometric/Controls/TableLink.h"
#include "Spectro/Photometric/Document/DocumentRecords.h"
#include "Spectro/Photometric/Document/DocumentStrings.h"
#include "Spectro/Photometric/Document/LineAttributes.h"
#include "Spectro/Photometric/Document/PhotoDoc.h"
#include "Spectro/Photometric/Document/PhotoGraphs.h"
#include "Spectro/Photometric/Document/PhotoPanes.h"
#include "Spectro/Photometric/Method/CalibrationData.h"
#include "Spectro/Photometric/Method/PhotoMethodSht.h"

#include <algorithm>
#include <cfloat>
#include <optional>
#include <vector>

namespace Photometric {

namespace {

// The curve control's solution selections of a second-order curve: the first and the second root.
constexpr SHORT kFirstRoot = 0x202;
constexpr SHORT kSecondRoot = 0x404;

// The member pointer picks which field goes out, so calls over the same points give parallel
// arrays in the same order. No points give an array of length zero, not an empty variant.
Platform::Com::Variant doubleArrayOf(const std::vector<graph_point>& points, double graph_point::*field)
{
    std::vector<double> values;
    for (const graph_point& p : points)
        values.push_back(p.*field);
    Platform::Com::Variant v;
    v.vt = VT_ARRAY | VT_R8;
    v.parray = SafeArrayCreateVector(VT_R8, 0, ULONG(values.size()));
    // SafeArrayPutElement copies each double into the array, so the local vector may go when the
    // function returns.
    for (LONG i = 0; i < LONG(values.size()); ++i)
        SafeArrayPutElement(v.parray, &i, &values[size_t(i)]);
    return v;
}

// Compares lengths and then point by point without a tolerance, so the smallest change in a value
// counts as a new set. Order matters too: both sets must have been sorted the same way.
bool samePoints(const std::vector<graph_point>& a, const std::vector<graph_point>& b)
{
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](const graph_point& x, const graph_point& y) {
        return x.concentration == y.concentration && x.calibrationValue == y.calibrationValue &&
               x.factor == y.factor;
    });
}

// The table's record into the curve: order, zero interception, form, coefficients and estimate.
void pushRecord(CCurveView& curve, const PhotoTbl::CTableCalibrationData& record, SHORT form)
{
    // The form is passed in because it does not always come from the record: the standards send
    // their m_nCurveAxis, the sample table's settings go out with a fixed 1 or 0 depending on the
    // target curve.
    curve.SetOrder(SHORT(record.m_nCurveOrder));
    curve.SetThroughZero(record.m_bZeroIntercept ? TRUE : FALSE);
    curve.SetEquation(form);
    curve.SetK0(record.m_dKFactor0);
    curve.SetK1(record.m_dKFactor1);
    curve.SetK2(record.m_dKFactor2);
    curve.SetK3(record.m_dKFactor3);
    curve.SetEstimatedSolution(record.m_dEstimatedSolution);
}

// A single number as a one-element array, the shape ShowSepOnCurve passes on. The concentration
// field is just the carrier here, for a reading as well.
Platform::Com::Variant oneValue(double value)
{
    return doubleArrayOf({graph_point{value, 0.0, 0.0}}, &graph_point::concentration);
}

} // namespace

// Collects the usable standards, sorts them and compares them with the set sent last; only a
// difference touches the curve's standards. Each early return leaves both the curve and the
// remembered set as they were.
void CPhotoCalibration::TransferStandardsToCurve()
{
    CCurveView* curve = m_doc.GetCurve();
    if (!curve || !m_doc.GetStandardGrid())
        return;
    CTableLink table(m_doc.GetStandardGrid());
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
    // The IDs and the exclusion flags are walked by one index, so the shorter of the two sets the
    // limit.
    const qsizetype rows = std::min<qsizetype>(ids.size(), qsizetype(excluded.size()));
    for (qsizetype i = 0; i < rows; ++i) {
        const QString& id = ids[i];
        if (excluded[size_t(i)] != 0 || table.GetSampleType(id) != dataType)
            continue;
        graph_point p;
        // A standard counts only with all three numbers present. Dropping the whole point
        // otherwise keeps the three arrays sent to the curve equally long and in step.
        if (table.GetNumericCell(id, concentrationColumn, p.concentration) &&
            table.GetNumericCell(id, m_strCurveColumn, p.calibrationValue) &&
            table.GetNumericCell(id, factorColumn, p.factor) && p.concentration != kMissingValue &&
            p.calibrationValue != kMissingValue && p.factor != kMissingValue)
            points.push_back(p);
    }
    // The stable sort keeps standards of equal concentration in table order: rows with 2, 1, 2
    // become 1, 2 (first row), 2 (third row). Otherwise an unchanged table might look like a
    // changed set.
    std::stable_sort(points.begin(), points.end(), [](const graph_point& a, const graph_point& b) {
        return a.concentration < b.concentration;
    });
    // An empty remembered set forces the hand-over, which is how ForgetStandards works. If no
    // usable standard is left, the curve is reset and nothing is added.
    if (m_rememberedStandards.empty() || !samePoints(points, m_rememberedStandards)) {
        m_rememberedStandards = points;
        m_doc.ResetCalibrationCurve(FALSE);
        if (!points.empty()) {
            // The curve adds to the standards it holds: the set replaces them.
            curve->DeleteAllStandards();
            curve->AddStandards(doubleArrayOf(points, &graph_point::concentration),
                                doubleArrayOf(points, &graph_point::calibrationValue),
                                doubleArrayOf(points, &graph_point::factor), Platform::Com::Variant());
            curve->RadarGraph(3);
            curve->Replot();
        }
    }
    // This happens even when the standards are unchanged. The old reference lines must go before
    // PlotSepPredictions below, or the SEP line just drawn would be deleted with them.
    if (m_doc.GetStandardGrid()->HaveMeasuredData()) {
        curve->DeleteAllReferenceData();
        curve->Replot();
        ClearDrawnOnCurve();
    }
    if (m_doc.Panes().IsSepMode())
        PlotSepPredictions();
}

// The method's calibration type is asked first, the sample record only after it. An empty name
// means there is nothing to read a concentration from, and HasCurveColumn rests on that.
QString CPhotoCalibration::GetCurveColumnName() const
{
    if (UsesStandardCurve())
        return m_strCurveColumn;
    if (m_sampleRecord.m_nCalibrationType == CCalibrationData::KFactor)
        return m_strSampleCurveColumn;
    return QString();
}

// Without the test for an empty name, an empty column would match a calibration that has no
// column.
BOOL CPhotoCalibration::IsCurveColumn(const QString& column) const
{
    const QString curveColumn = GetCurveColumnName();
    return !curveColumn.isEmpty() && column == curveColumn ? TRUE : FALSE;
}

// Goes through the sample table's data rows: type 0 rows without repeats, type 3 rows when the
// repeat count is 2 or more. Does nothing while the document is pushing settings into a curve.
void CPhotoCalibration::RecalculateSampleConcentrations()
{
    if (m_bUpdateGuard || !HasCurveColumn() || !m_doc.GetSampleGrid())
        return;
    CTableLink table(m_doc.GetSampleGrid());
    QStringList ids;
    if (!table.GetSampleIDs(ids))
        return;
    const QString concentrationColumn = table.GetConcColName();
    const QString curveColumn = GetCurveColumnName();
    const SHORT dataType = table.GetRepeatCount() > 1 ? 3 : 0;
    // Each freeze needs the matching call after the loop, so the loop skips rows with continue and
    // must not return.
    table.FreezeView(TRUE, FALSE);
    for (const QString& id : ids) {
        double reading = kMissingValue;
        if (table.GetSampleType(id) != dataType || !table.GetNumericCell(id, curveColumn, reading) ||
            reading == kMissingValue)
            continue; // a sample without its reading keeps its concentration
        // The result of ComputeConcentration is not tested on purpose of the preset: with a curve
        // that is not valid, kMissingValue is written over the old concentration, so no outdated
        // value stays beside a reading.
        double concentration = kMissingValue;
        ComputeConcentration(reading, concentration);
        table.AddData(concentrationColumn, id, Platform::Com::Variant::fromDouble(concentration));
    }
    table.FreezeView(FALSE, TRUE);
}

BOOL CPhotoCalibration::ComputeConcentration(double reading, double& concentration)
{
    // Only the answer 1 counts as a valid working curve. The caller's preset value is left
    // untouched when this test fails.
    if (!HasCurveColumn() || !m_doc.GetCurve() || m_doc.GetCurve()->IsWorkingCurveValid() != 1)
        return FALSE;
    return ReadingToConcentration(reading, concentration);
}

// YtoX answers 0 on success. Most curves need that one call; a second-order Abs = f(Conc) curve is
// solved for both roots, and the standards' concentration range decides between them, then the
// shape of the curve.
BOOL CPhotoCalibration::ReadingToConcentration(double reading, double& concentration)
{
    if (!m_doc.GetCurve())
        return FALSE;
    CCurveView& curve = *m_doc.GetCurve();
    // Order value 1 is the second-order curve and equation value 0 the form Abs = f(Conc). Any
    // other pair has its reading converted by a single call.
    if (curve.GetOrder() != 1 || curve.GetEquation() != 0)
        return curve.YtoX(reading, &concentration) == 0 ? TRUE : FALSE;

    // A second-order Abs = f(Conc) curve gives up to two concentrations.
    curve.SetSelectSolution(kFirstRoot);
    double s1 = 0.0;
    if (curve.YtoX(reading, &s1) != 0)
        return FALSE;
    // Stored before the second root is tried, so the first one stands if there is no second. The
    // selection is then put back to match it.
    concentration = s1;
    curve.SetSelectSolution(kSecondRoot);
    double s2 = 0.0;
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
    // Without standards to compare with, the second root is taken.
    if (curve.GetStandards(&x, &y, &weights, &sd) != 0 || !VariantToDoubleArray(x, standards) ||
        standards.empty()) {
        concentration = s2;
        return TRUE;
    }
    // The range is searched for, so it does not depend on the order in which the control returns
    // its standards.
    const auto [low, high] = std::minmax_element(standards.cbegin(), standards.cend());
    const double min = *low, max = *high;
    // The second root is tested first and wins if both are in range. With standards from 1 to 10,
    // roots 3 and 8 give 8, while roots 3 and 15 give 3.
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
    // Here s2 is the larger root. A curve open upwards rises to the right of its turning point,
    // one open downwards falls there, and the larger root belongs to that side. For y = x² - 6x +
    // 10 with standards at 4 and 6, the values rise from 2 to 10; reading 17 has the roots -1 and
    // 7, so 7 is taken.
    if (curve.GetK2() > 0)
        concentration = yMax > yMin ? s2 : s1;
    else
        concentration = yMax < yMin ? s2 : s1;
    return TRUE;
}

// The type is read from the method sheet on each call, not from the table records, so a change of
// method counts at once. No sheet means no standard curve.
BOOL CPhotoCalibration::UsesStandardCurve() const
{
    const CPhotoMethodSht* sheet = m_doc.GetMethodSheet();
    if (!sheet)
        return FALSE;
    const int type = sheet->GetCalibrationType();
    return type == CCalibrationData::MultiPoint || type == CCalibrationData::SinglePoint ? TRUE : FALSE;
}

BOOL CPhotoCalibration::HasCurveColumn() const
{
    return GetCurveColumnName().isEmpty() ? FALSE : TRUE;
}

// With the column names gone, readings are no longer converted until the tables report their
// columns again. The records, the guard and the drawn flags are not touched here.
void CPhotoCalibration::Clear()
{
    m_strCurveColumn.clear();
    m_strSampleCurveColumn.clear();
    m_rememberedStandards.clear();
}

// The sample record's type also decides the K-factor case in GetCurveColumnName, so a reset here
// can change which column is read.
void CPhotoCalibration::ClearRecords()
{
    m_standardRecord = PhotoTbl::CTableCalibrationData();
    m_sampleRecord = PhotoTbl::CTableCalibrationData();
}

// Works like the sample recalculation, but a reading that cannot be converted on a valid curve
// leaves the earlier prediction in place.
void CPhotoCalibration::RecalculateSepPredictions()
{
    CCurveView* curve = m_doc.GetCurve();
    if (!m_doc.GetSepGrid() || !curve || !m_bAvailable)
        return;
    CTableLink table(m_doc.GetSepGrid());
    QStringList ids;
    if (!table.GetSampleIDs(ids))
        return;
    const QString predicted = table.GetPredictedConcColName();
    const QString curveColumn = GetCurveColumnName();
    const SHORT dataType = table.GetRepeatCount() > 1 ? 3 : 1;
    table.FreezeView(TRUE, FALSE);
    for (const QString& id : ids) {
        if (table.GetSampleType(id) != dataType)
            continue;
        // Tested before the reading is fetched, so data rows without a reading lose their old
        // prediction too.
        if (curve->IsWorkingCurveValid() != 1) {
            table.AddData(predicted, id, Platform::Com::Variant::fromDouble(kMissingValue));
            continue;
        }
        double reading = kMissingValue;
        if (!table.GetNumericCell(id, curveColumn, reading) || reading == kMissingValue)
            continue;
        double concentration = kMissingValue;
        if (ReadingToConcentration(reading, concentration))
            table.AddData(predicted, id, Platform::Com::Variant::fromDouble(concentration));
    }
    table.FreezeView(FALSE, TRUE);
}

void CPhotoCalibration::RecalculateAll()
{
    CStandardGrid* standards = m_doc.GetStandardGrid();
    CUnknownGrid* samples = m_doc.GetSampleGrid();
    CSepGrid* sep = m_doc.GetSepGrid();
    // Sample concentrations are recalculated if either table has data, predictions only if both
    // the standards and the SEP table do. The sample graph comes last because it should show the
    // new concentrations.
    const BOOL standardsMeasured = standards && standards->HaveMeasuredData();
    const BOOL samplesMeasured = samples && samples->HaveMeasuredData();
    if (standardsMeasured || samplesMeasured)
        RecalculateSampleConcentrations();
    if (standardsMeasured && sep && sep->HaveMeasuredData())
        RecalculateSepPredictions();
    if (samplesMeasured)
        m_doc.Graphs().PlotSampleGraph();
}

void CPhotoCalibration::ShowSepOnCurve(const QString& name, const VARIANT& x, const VARIANT& y)
{
    CCurveView* curve = m_doc.GetCurve();
    if (!m_doc.Panes().IsSepMode() || !curve)
        return;
    // The line is made once, with its attributes, before any points go in. Later calls find it by
    // name and only add points to it.
    if (!curve->DoesReferenceDataSetExist(name)) {
        const CurveViewLineAttributes& defaults = m_doc.Graphs().SepLineDefaults();
        AddLineToCurve(defaults, curve, name, defaults.lineType);
        CollectLineAttributes(curve, m_doc.Graphs().CurveLineAttributes());
        m_bSepDrawnOnCurve = TRUE;
    }
    const Platform::Com::Variant none;
    curve->AddReferenceData(name, x, y, none, none);
    curve->RadarGraph(3);
    curve->Replot();
}

// Plots what the SEP table holds now and calculates nothing, so predictions have to be written
// first. It reads the standards' curve column only, never the K-factor one.
void CPhotoCalibration::PlotSepPredictions()
{
    if (!m_doc.GetSepGrid() || !m_doc.Panes().IsSepMode() || !m_bAvailable)
        return;
    CTableLink table(m_doc.GetSepGrid());
    if (table.GetColumnData(table.GetSampleIDColName()).vt == VT_EMPTY)
        return;
    const QString predicted = table.GetPredictedConcColName();
    if (predicted.isEmpty() || m_strCurveColumn.isEmpty())
        return;
    QStringList ids;
    std::vector<SHORT> excluded;
    if (!table.GetSampleIDs(ids) ||
        !VariantToShortArray(table.GetColumnData(table.GetExcludeColName()), excluded))
        return;
    const SHORT dataType = table.GetRepeatCount() > 1 ? 3 : 1;
    std::vector<graph_point> points; // (predicted concentration, reading)
    const qsizetype rows = std::min<qsizetype>(ids.size(), qsizetype(excluded.size()));
    for (qsizetype i = 0; i < rows; ++i) {
        if (excluded[size_t(i)] != 0 || table.GetSampleType(ids[i]) != dataType)
            continue;
        // The cells are fetched as variants because only a real number may be drawn; an empty or
        // text cell fails the VT_R8 test and the row is left out.
        const Platform::Com::Variant concentration = table.GetData(ids[i], predicted);
        const Platform::Com::Variant reading = table.GetData(ids[i], m_strCurveColumn);
        if (concentration.vt == VT_R8 && reading.vt == VT_R8 && concentration.dblVal != kMissingValue &&
            reading.dblVal != kMissingValue)
            points.push_back(graph_point{concentration.dblVal, reading.dblVal, 0.0});
    }
    // No line is made when there is no point to show.
    if (!points.empty())
        ShowSepOnCurve(documentString(IDS_SEP_LINE_NAME), doubleArrayOf(points, &graph_point::concentration),
                       doubleArrayOf(points, &graph_point::calibrationValue));
}

// The coefficients are taken from the method as stored; no standards are sent and nothing is
// fitted here.
int CPhotoCalibration::ApplyConvertedCalibration()
{
    CCurveView* curve = m_doc.GetCurve();
    CPhotoMethodSht* sheet = m_doc.GetMethodSheet();
    if (!curve || !sheet)
        return 0;
    const CCalibrationData& record = sheet->GetCalibrationData();
    if (record.ColumnName.isEmpty()) {
        m_doc.InitCurveControl(curve);
        return 1;
    }
    // The settings are made between a freeze and its release, so a return added in between would
    // leave the curve frozen.
    curve->FreezeUpdate(TRUE);
    curve->SetXAxisLimits(0.0, 1.0);
    curve->SetYAxisLimits(0.0, 1.0, 0);
    curve->SetCalibrationType(0);
    curve->SetOrder(SHORT(record.Order));
    curve->SetThroughZero(record.ZeroInterception ? TRUE : FALSE);
    curve->SetShowSwitch(CCurveView::DISPID_SHOWCHISQUARE, record.CarriedA ? TRUE : FALSE);
    curve->SetEquation(SHORT(record.CurveForm));
    curve->SetK0(record.K0);
    curve->SetK1(record.K1);
    curve->SetK2(record.K2);
    curve->SetK3(record.K3);
    curve->SetShowSwitch(CCurveView::DISPID_SHOWBASICSD, record.CarriedC ? TRUE : FALSE);
    curve->FreezeUpdate(FALSE);
    return 1;
}

// Asked by the two settings events and by the standards' data event. The guard keeps a push into a
// curve from coming back as a new event; during an import of standards, half-filled tables must
// not drive the curve.
BOOL CPhotoCalibration::ignoresCalibrationEvents() const
{
    return m_bUpdateGuard || m_doc.IsImportingStandards();
}

void CPhotoCalibration::OnAddedCalCurveParams(const QString& column)
{
    if (ignoresCalibrationEvents())
        return;
    // The column is kept before the record is asked for, so it is known even if the table has no
    // settings to give.
    m_strCurveColumn = column;
    const std::optional<PhotoTbl::CTableCalibrationData> record =
        CTableLink(m_doc.GetStandardGrid()).GetCalcCurveParams();
    if (!record)
        return;
    m_standardRecord = *record;
    if (CCurveView* curve = m_doc.GetCurve()) {
        curve->FreezeUpdate(TRUE);
        curve->SetCalibrationType(0);
        pushRecord(*curve, m_standardRecord, SHORT(m_standardRecord.m_nCurveAxis));
        curve->FreezeUpdate(FALSE);
    }
}

// Takes over the sample table's column and record, then pushes the record on: a K-factor
// calibration goes to both the calibration curve and the sample graph, a multi or single point one
// to the sample graph only.
void CPhotoCalibration::OnAddedCalCurveParamsSampleTable(const QString& column)
{
    if (ignoresCalibrationEvents())
        return;
    m_strSampleCurveColumn = column;
    const std::optional<PhotoTbl::CTableCalibrationData> record =
        CTableLink(m_doc.GetSampleGrid()).GetCalcCurveParams();
    if (!record)
        return;
    m_sampleRecord = *record;
    CCurveView* graph = m_doc.GetSampleGraph();
    // Read before the pushes and set again at the end, so that new settings do not change whether
    // the graph is shown.
    const BOOL shown = graph ? graph->GetShowSwitch(CCurveView::DISPID_SHOWGRAPH) : FALSE;
    m_bUpdateGuard = TRUE;
    const int type = m_sampleRecord.m_nCalibrationType;
    if (type == CCalibrationData::KFactor && m_doc.GetCurve()) {
        m_doc.GetCurve()->SetCalibrationType(1);
        pushRecord(*m_doc.GetCurve(), m_sampleRecord, 1);
    }
    if ((type == CCalibrationData::MultiPoint || type == CCalibrationData::SinglePoint ||
         type == CCalibrationData::KFactor) &&
        graph) {
        graph->SetCalibrationType(0);
        pushRecord(*graph, m_sampleRecord, 0);
    }
    // The check on entry has made sure the guard was off, so a plain FALSE restores its earlier
    // state.
    m_bUpdateGuard = FALSE;
    if (graph)
        graph->SetShowSwitch(CCurveView::DISPID_SHOWGRAPH, shown);
}

void CPhotoCalibration::OnCalCurveDataStandardTable(short row)
{
    if (ignoresCalibrationEvents() || !m_doc.GetStandardGrid())
        return;
    CTableLink table(m_doc.GetStandardGrid());
    const QString id = table.GetSampleIDByRowPos(row);
    if (table.IsDataSample(id)) {
        const QString concentration = table.GetConcColName();
        if (!concentration.isEmpty() && table.GetColumnData(concentration).vt != VT_EMPTY) {
            // The standards go first, because the recalculation reads through the curve they make.
            TransferStandardsToCurve();
            RecalculateAll();
        }
    }
    // Tested separately from the data-row branch, so the blank is passed on even if no standards
    // were transferred.
    const SHORT type = table.GetSampleType(id);
    if (type == 4 || type == 9)
        m_doc.Blanks().CopyStandardBlankToSampleTable();
}

// Does not ask for the guard or an import. The predictions are recalculated after the hand-over so
// that they use the new curve.
void CPhotoCalibration::OnRecalibratedStandardTable()
{
    TransferStandardsToCurve();
    CStandardGrid* standards = m_doc.GetStandardGrid();
    CSepGrid* sep = m_doc.GetSepGrid();
    if (standards && sep && standards->HaveMeasuredData() && sep->HaveMeasuredData())
        RecalculateSepPredictions();
}

BOOL CPhotoCalibration::writeSampleConcentration(short row, double value, BOOL dataRowsOnly)
{
    CTableLink table(m_doc.GetSampleGrid());
    const QString id = table.GetSampleIDByRowPos(row);
    // Rows of type 0 count without repeats, rows of type 3 with them. TRUE for the others still
    // lets the caller have the graph drawn again.
    if (dataRowsOnly && table.GetSampleType(id) != (table.GetRepeatCount() < 2 ? 0 : 3))
        return TRUE; // not a sample's own reading: nothing to convert
    // The preset is written even if the conversion fails, which clears an outdated concentration;
    // the answer is then FALSE although the cell was written.
    double concentration = kMissingValue;
    const BOOL converted = ComputeConcentration(value, concentration);
    const SCODE written =
        table.AddData(table.GetConcColName(), id, Platform::Com::Variant::fromDouble(concentration));
    return converted && written == 0 ? TRUE : FALSE;
}

// Without a curve column any reading is accepted and nothing is converted. With one, other columns
// answer FALSE and only the curve column's readings become concentrations.
BOOL CPhotoCalibration::OnAddedInstrumentDataSampleTable(short row, const QString& column, double value)
{
    if (!m_doc.GetSampleGrid() || (HasCurveColumn() && !IsCurveColumn(column)))
        return FALSE;
    return HasCurveColumn() ? writeSampleConcentration(row, value, TRUE) : TRUE;
}

// Unlike an instrument reading, an equation's value is converted whatever the row's type.
BOOL CPhotoCalibration::OnEquationDataSampleTable(short row, const QString& column, double value)
{
    if (!m_doc.GetSampleGrid() || !IsCurveColumn(column))
        return FALSE;
    return writeSampleConcentration(row, value, FALSE);
}

void CPhotoCalibration::writeSepPrediction(const QString& sampleId, double value)
{
    CTableLink table(m_doc.GetSepGrid());
    const QString predicted = table.GetPredictedConcColName();
    CCurveView* curve = m_doc.GetCurve();
    // A missing reading or a curve that is not valid writes kMissingValue below. A failed
    // conversion on a valid curve writes nothing, and the point is drawn only after the table has
    // accepted the value.
    if (curve && value != kMissingValue && curve->IsWorkingCurveValid() == 1) {
        double concentration = kMissingValue;
        if (ReadingToConcentration(value, concentration) &&
            table.AddData(predicted, sampleId, Platform::Com::Variant::fromDouble(concentration)) == 0)
            ShowSepOnCurve(documentString(IDS_SEP_LINE_NAME), oneValue(concentration), oneValue(value));
        return;
    }
    table.AddData(predicted, sampleId, Platform::Com::Variant::fromDouble(kMissingValue));
}

void CPhotoCalibration::OnEquationDataSep(short row, const QString& column, double value,
                                          const QString& sampleId)
{
    if (!m_doc.GetSepGrid() || m_strCurveColumn.isEmpty() || column != m_strCurveColumn)
        return;
    // A sample ID that is passed in goes before the row, which is looked up only when the ID is
    // empty.
    writeSepPrediction(
        sampleId.isEmpty() ? CTableLink(m_doc.GetSepGrid()).GetSampleIDByRowPos(row) : sampleId, value);
}

// Takes the same path as an equation's value, with the sample always found by its row.
void CPhotoCalibration::OnAddedInstrumentDataSep(short row, const QString& column, double value)
{
    if (!m_doc.GetSepGrid() || m_strCurveColumn.isEmpty() || column != m_strCurveColumn)
        return;
    writeSepPrediction(CTableLink(m_doc.GetSepGrid()).GetSampleIDByRowPos(row), value);
}

} // namespace Photometric
