/*
 * Holds a kinetics row: its time course, the region the activity is fitted over, and the results,
 * which it also writes into grid cells. Points arrive at once through Fill, or in batches through
 * FillForScan, BeginScan, AppendPoints and EndScan, with the caller's arrays borrowed meanwhile.
 * Times are kept in seconds and converted only for cells and texts. Edits of the region or the
 * factors run through ResetSums into Recalculate, which updates the running sums, fits them and
 * reports to the callback. Rows loaded with stored results skip that step, as their points are not
 * stored.
 */
#include "Spectro/KineticsComponents/KineMainGrid/KineticsData.h"

#include "Common/TevGrid/CellControls.h"
#include "Spectro/KineticsComponents/KineMainGrid/KineMainGridStrings.h"

#include <QScopeGuard>

#include <algorithm>
#include <cstdlib>

namespace KineMainGrid {

using TevGrid::CGXRange;
using TevGrid::CGXStyle;
using TevGrid::CUpdateFromStyle;

int ClampDecimals(int digits)
{
    // The digits come from the control and end up as a printf precision, where a negative number
    // would count as none given and print six decimals. So -1 becomes 0 and 40 becomes 15.
    return std::clamp(digits, 0, 15);
}

namespace {

QString number13(double value)
{
    // Thirteen significant digits hide binary rounding: 0.1 + 0.2 is written as 0.3, not
    // 0.30000000000000004.
    return QString::asprintf("%.13g", value);
}

// A template's "%s" places filled in turn with the given texts (the texts may hold "%").
QString fillTemplate(const QString& pattern, std::initializer_list<QString> args)
{
    QString out;
    auto arg = args.begin();
    for (qsizetype i = 0; i < pattern.size(); ++i) {
        // One pass over the pattern only: an inserted text is not searched again, so a sample ID
        // holding "%s" stays as typed and does not swallow the next argument. Places beyond the
        // last argument are left as they are.
        if (pattern[i] == u'%' && i + 1 < pattern.size() && pattern[i + 1] == u's' && arg != args.end()) {
            out += *arg++;
            ++i;
        } else {
            out += pattern[i];
        }
    }
    return out;
}

} // namespace

CKineticsData::CKineticsData(const QString& name, CKineticsDataCB* callback)
    : m_name(name), m_callback(callback)
{
}

// ---- Time course ----------------------------------------------------------------------------------

void CKineticsData::fillCommon(const KineticsRowValues& v)
{
    m_name = v.name;
    // A row needs a real unit of its own, because displayUnit falls back to it when the control
    // shows original units. TimeUnitOriginal and values out of range therefore become seconds.
    m_timeUnit =
        v.timeUnit >= TimeUnitSeconds && v.timeUnit <= kLastTimeUnit ? v.timeUnit : short(TimeUnitSeconds);
    m_sampleID = v.sampleID;
    m_comment = v.comment;
    m_wavelength = v.wavelength;
    m_factor = v.factor;
    m_correction = v.correctionFactor;
    m_graph = v.graph;
    m_regionShown = v.regionShown;
}

void CKineticsData::Fill(const KineticsRowValues& v)
{
    fillCommon(v);
    // A missing array or a count of zero or less gives an empty course, so the pointer arithmetic
    // below adds nothing to a null pointer.
    const size_t count = v.times && v.values && v.count > 0 ? size_t(v.count) : 0;
    m_times.assign(v.times, v.times + count);
    m_values.assign(v.values, v.values + count);
    // The limits are snapped after the points are assigned, because SnapTime needs the new sample
    // times. Only the data are stored here; the fit runs with a later ResetSums.
    m_start = SnapTime(times(), v.activityStart);
    m_end = SnapTime(times(), v.activityEnd);
}

void CKineticsData::FillForScan(const KineticsRowValues& v)
{
    fillCommon(v);
    m_sampleID.clear();
    m_comment.clear();
    m_graph = TRUE;
    m_regionShown = TRUE;
    m_times.clear();
    m_values.clear();
    // Only the pointers are kept. The caller must leave both arrays in place while points are
    // still copied from them, until EndScan or DropCallerArrays lets go of them.
    m_callerTimes = v.times;
    m_callerValues = v.values;
    // No points yet, so nothing to snap to: the region is kept as given, the points inside it are
    // counted as they arrive, and it is snapped when the scan ends. (Snapping to the caller's
    // first time would read an array that holds no point yet.)
    m_start = v.activityStart;
    m_end = v.activityEnd;
}

BOOL CKineticsData::BeginScan()
{
    if (m_scanning)
        return FALSE;
    m_graph = TRUE;
    m_regionShown = TRUE;
    m_scanning = TRUE;
    return TRUE;
}

void CKineticsData::copyCallerPoints(size_t count)
{
    // Starts at the number of points already held: with 10 held and a count of 14, only points 10
    // to 13 are copied.
    for (size_t i = m_times.size(); i < count; ++i) {
        m_times.push_back(m_callerTimes[i]);
        m_values.push_back(m_callerValues[i]);
    }
}

BOOL CKineticsData::AppendPoints(long count, UINT& mask)
{
    // count is the total measured so far, not the size of the new batch. A total below the points
    // already held is refused; an equal one adds no points but still refits.
    if (!m_scanning || count < 0 || size_t(count) < m_times.size() ||
        (count > 0 && (!m_callerTimes || !m_callerValues)))
        return FALSE;
    // Taken before the copy, which makes m_times grow; read afterwards, it would make Recalculate
    // pass over the new points.
    const size_t from = m_times.size();
    copyCallerPoints(size_t(count));
    Recalculate(from);
    mask |= kResultFields;
    return TRUE;
}

BOOL CKineticsData::EndScan()
{
    if (!m_scanning)
        return FALSE;
    m_scanning = FALSE;
    DropCallerArrays();
    // All points are held now, so the limits can move to sample times. The sums were gathered with
    // the limits as given and are rebuilt only if snapping changed one of them.
    const double start = SnapTime(times(), m_start), end = SnapTime(times(), m_end);
    if (start != m_start || end != m_end) {
        m_start = start;
        m_end = end;
        ResetSums();
    }
    return TRUE;
}

void CKineticsData::DropCallerArrays()
{
    m_callerTimes = nullptr;
    m_callerValues = nullptr;
}

BOOL CKineticsData::SetRegion(double a, double b, UINT& mask)
{
    const int first = IndexOfTime(times(), a);
    const int last = IndexOfTime(times(), b);
    // A refused region leaves the row, its history and mask untouched. Both limits may fall on the
    // same sample, but the second may not come before the first.
    if (first < 0 || last < 0 || last < first)
        return FALSE;
    const double oldStart = m_start, oldEnd = m_end;
    m_start = SnapTime(times(), a);
    m_end = SnapTime(times(), b);
    m_history.clear();
    // Must run after the new limits are set, since it compares the old ones with m_start and
    // m_end, and after the history is cleared, since it writes nothing when no sample changed.
    makeRegionHistory(oldStart, oldEnd);
    ResetSums();
    mask |= FieldActivity | FieldStart | FieldEnd | FieldInitial | FieldSD | FieldMAbsMin;
    return TRUE;
}

UINT CKineticsData::TimeUnitChanged()
{
    // During a scan the running sums are left alone; the next AppendPoints refits them.
    if (!m_scanning)
        ResetSums();
    return kTimeUnitFields;
}

void CKineticsData::ResetSums()
{
    // A loaded row has stored results but no points, so a reset would wipe its initial value with
    // nothing to compute it from again.
    if (m_loaded)
        return;
    m_line.Reset();
    m_initial = 0.0;
    Recalculate(0);
}

void CKineticsData::Recalculate(size_t from)
{
    // Adds only the points from `from` on, so m_line must already hold exactly those before it.
    // ResetSums therefore empties m_line before passing 0; otherwise points would count twice.
    AccumulateRegion(m_line, times(), m_values, from, m_start, m_end);
    m_initial = m_line.InitialValue();
    const ActivityFit fit = m_line.Fit(TimeSpacing(times()));
    if (fit.valid) {
        m_slope = fit.slope;
        m_intercept = fit.intercept;
        m_sd = fit.sd;
        m_mAbsPerMin = fit.mAbsPerMin;
    } else if (HoldsCourse()) {
        // Without a valid fit the old values are cleared only if HoldsCourse agrees; otherwise
        // they stay and still feed the activity below.
        m_slope = m_intercept = m_sd = m_mAbsPerMin = 0.0;
    }
    m_activity = ActivityOf(m_slope, m_factor, m_correction);
    // The callback hears of failed fits too and has to look at the flag before using the activity.
    if (m_callback)
        m_callback->OnActivityCalculated(m_name, fit.valid, m_activity);
}

// ---- Texts ------------------------------------------------------------------------------------------

short CKineticsData::controlTimeUnit() const
{
    return m_callback ? m_callback->GetTimeUnit() : short(TimeUnitOriginal);
}

short CKineticsData::displayUnit() const
{
    const short unit = controlTimeUnit();
    // With the control on original units, a row recorded in minutes shows minutes; with the
    // control on hours, it shows hours like the other rows.
    return unit == TimeUnitOriginal ? m_timeUnit : unit;
}

QString CKineticsData::timeText(double seconds) const
{
    const short unit = controlTimeUnit();
    const int digits = ClampDecimals(m_callback ? m_callback->GetTimeDecimals() : 3);
    return QString::asprintf("%.*f", digits, ConvertTime(seconds, TimeUnitSeconds, unit)) +
           kineField(IDS_KINE_TIME_SUFFIXES, unit);
}

QString CKineticsData::factorText(double value) const
{
    return QString::asprintf("%.*f", ClampDecimals(m_callback ? m_callback->GetFactorDecimals() : 3), value);
}

void CKineticsData::makeRegionHistory(double oldStart, double oldEnd)
{
    // Compares sample positions, not times, so limits that moved without reaching another sample
    // leave no history entry.
    if (IndexOfTime(times(), oldStart) == IndexOfTime(times(), m_start) &&
        IndexOfTime(times(), oldEnd) == IndexOfTime(times(), m_end))
        return;
    m_history = fillTemplate(kineString(IDS_KINE_HISTORY_REGION),
                             {timeText(oldStart), timeText(m_start), timeText(oldEnd), timeText(m_end)});
}

// ---- Cells ------------------------------------------------------------------------------------------

void CKineticsData::UpdateGrid(UINT field, TevGrid::CGXGridCore& grid, DWORD row, DWORD col, DWORD)
{
    // Writable while the cells change, then as before (the kit's own guard leaves the grid
    // read-only, which would end the user's editing).
    const BOOL wasReadOnly = grid.IsReadOnly();
    grid.SetReadOnly(FALSE);
    // Restores the former state on every way out, including an exception from a grid call.
    const auto restore = qScopeGuard([&] { grid.SetReadOnly(wasReadOnly); });
    const CGXRange cell(row, col);
    auto result = [&](double value) {
        // The number is written even without results, and the placeholder text travels beside it
        // as an attribute. Once there are results, the attribute is set to an empty text, which
        // replaces an earlier placeholder.
        grid.SetStyleRange(
            cell, CGXStyle()
                      .SetValue(number13(value))
                      .SetUserAttribute(kPlaceholderAttribute,
                                        HasResults() ? QString() : kineString(IDS_KINE_PLACEHOLDER)));
    };
    auto time = [&](double seconds) {
        const short unit = controlTimeUnit();
        // The cell value is the bare number, in the same unit editTime reads it back in; the
        // suffix goes into an attribute. It is needed only with original units, where neighbouring
        // rows may differ, and is emptied otherwise.
        grid.SetStyleRange(
            cell, CGXStyle()
                      .SetValue(number13(ConvertTime(seconds, TimeUnitSeconds, displayUnit())))
                      .SetUserAttribute(kUnitsAttribute, unit == TimeUnitOriginal
                                                             ? kineField(IDS_KINE_TIME_SUFFIXES, m_timeUnit)
                                                             : QString()));
    };
    switch (field) {
    case FieldName:
        grid.SetValueRange(cell, m_name);
        break;
    case FieldSampleID:
        grid.SetValueRange(cell, m_sampleID);
        break;
    case FieldGraph:
        grid.SetValueRange(cell, QString::number(m_graph ? 1 : 0));
        break;
    case FieldRegionShown:
        grid.SetValueRange(cell, QString::number(m_regionShown ? 1 : 0));
        break;
    case FieldWavelength:
        grid.SetValueRange(cell, number13(m_wavelength));
        break;
    case FieldFactor:
        grid.SetValueRange(cell, number13(m_factor));
        break;
    case FieldCorrection:
        grid.SetValueRange(cell, number13(m_correction));
        break;
    case FieldStart:
        time(m_start);
        break;
    case FieldEnd:
        time(m_end);
        break;
    case FieldActivity:
        result(m_activity);
        break;
    case FieldInitial:
        result(m_initial);
        break;
    case FieldSD:
        result(m_sd);
        break;
    case FieldMAbsMin:
        result(m_mAbsPerMin);
        break;
    case FieldComment:
        grid.SetValueRange(cell, m_comment);
        break;
    default:
        break;
    }
}

UINT CKineticsData::editTime(bool start, const CGXStyle& style)
{
    // Text that does not start with a number reads as 0 and is then treated like a typed 0.
    const double typed = std::strtod(style.GetValue().toUtf8().constData(), nullptr);
    const double seconds = ConvertTime(typed, displayUnit(), TimeUnitSeconds);
    const double snapped = SnapTime(times(), seconds);
    const double oldStart = m_start, oldEnd = m_end;
    UINT mask = 0;
    if (snapped != (start ? m_start : m_end)) {
        if (start) {
            // A limit moved past the other one swaps roles with it, so the start never lies after
            // the end. With a region of 10 to 60 s, a start snapped to 70 gives 60 to 70, and an
            // end snapped to 0 gives 0 to 10.
            if (snapped >= m_end) {
                m_start = m_end;
                m_end = snapped;
                mask = FieldStart | FieldEnd | FieldInitial;
            } else {
                m_start = snapped;
                mask = FieldStart | FieldInitial;
            }
        } else if (snapped > m_start) {
            m_end = snapped;
            mask = FieldEnd | FieldInitial;
        } else {
            m_end = m_start;
            m_start = snapped;
            mask = FieldStart | FieldEnd | FieldInitial;
        }
        // Runs only after both limits have their final values, as the sums are gathered between
        // them.
        ResetSums();
        mask |= kResultFields;
    } else if (snapped != seconds) {
        mask = start ? FieldStart : FieldEnd; // the cell shows the sample time
    }
    makeRegionHistory(oldStart, oldEnd);
    return mask;
}

int CKineticsData::OnChangedField(UINT field, const CGXStyle& style, UINT& mask)
{
    const CUpdateFromStyle in(style);
    // Old values are saved first because the get calls below write straight into the members, and
    // the history needs both.
    const QString oldText = field == FieldSampleID ? m_sampleID : m_comment;
    const double oldNumber = field == FieldFactor ? m_factor : m_correction;
    bool changed = false;
    switch (field) {
    case FieldSampleID:
    case FieldComment:
        m_history.clear();
        changed = in.get_CString(field == FieldSampleID ? m_sampleID : m_comment);
        if (changed)
            m_history = fillTemplate(
                kineString(field == FieldSampleID ? IDS_KINE_HISTORY_SAMPLE_ID : IDS_KINE_HISTORY_COMMENT),
                {oldText, field == FieldSampleID ? m_sampleID : m_comment});
        break;
    case FieldGraph:
        changed = in.get_BOOL(m_graph);
        break;
    case FieldRegionShown:
        changed = in.get_BOOL(m_regionShown);
        break;
    case FieldStart:
    case FieldEnd: {
        m_history.clear();
        const UINT edited = editTime(field == FieldStart, style);
        mask |= edited;
        // Also true when the typed time only snapped back to the old limit, so the cell is
        // rewritten although the region is the same.
        changed = edited != 0;
        break;
    }
    case FieldFactor:
    case FieldCorrection:
        m_history.clear();
        changed = in.get_double(field == FieldFactor ? m_factor : m_correction);
        if (changed) {
            ResetSums(); // a loaded row keeps its stored results
            mask |= kResultFields;
            m_history = fillTemplate(
                kineString(field == FieldFactor ? IDS_KINE_HISTORY_FACTOR : IDS_KINE_HISTORY_CORRECTION),
                {factorText(oldNumber), factorText(field == FieldFactor ? m_factor : m_correction)});
        }
        break;
    default:
        break;
    }
    return changed ? TRUE : FALSE;
}

// ---- Storage ----------------------------------------------------------------------------------------

void CKineticsData::Serialize(CArchive& ar)
{
    CGridData::Serialize(ar);
    if (ar.IsStoring()) {
        ar << m_name << m_sampleID << m_graph << m_regionShown << m_wavelength << m_start << m_end << m_factor
           << m_correction << m_comment;
        const BOOL results = HasResults() ? TRUE : FALSE;
        // The flag tells the reader whether six result numbers follow; writing them without it
        // would shift whatever comes next in the archive.
        ar << results;
        if (results)
            ar << m_activity << m_initial << m_slope << m_mAbsPerMin << m_intercept << m_sd;
        return;
    }
    // The order must match the storing branch exactly, as the fields carry no names or tags here.
    ar >> m_name >> m_sampleID >> m_graph >> m_regionShown >> m_wavelength >> m_start >> m_end >> m_factor >>
        m_correction >> m_comment;
    BOOL results = FALSE;
    ar >> results;
    // Points and sums of an earlier course are dropped, so they cannot be mixed with the limits
    // and factors just read.
    m_times.clear();
    m_values.clear();
    m_line.Reset();
    if (results) {
        ar >> m_activity >> m_initial >> m_slope >> m_mAbsPerMin >> m_intercept >> m_sd;
        // From here on ResetSums returns at once, which keeps the stored results through later
        // edits of the row.
        m_loaded = TRUE;
    } else {
        m_activity = m_initial = m_slope = m_mAbsPerMin = m_intercept = m_sd = 0.0;
        m_loaded = FALSE;
    }
}

// ---- Row set ----------------------------------------------------------------------------------------

HRESULT CKineticsDataset::GetDatasetClassID(CLSID* clsid)
{
    *clsid = CLSID_KineticsDataset;
    return S_OK;
}

CKineticsData* CKineticsDataset::Row(const QString& name)
{
    // Gives null both when no row has this name and when the row is of another class, so callers
    // must check.
    return dynamic_cast<CKineticsData*>(DataByName(name));
}

CKineticsData* CKineticsDataset::RowAt(DWORD gridRow)
{
    return dynamic_cast<CKineticsData*>(DataByRow(gridRow));
}

void CKineticsDataset::SetCallback(CKineticsDataCB* callback)
{
    // Reaches only the rows present now; rows added later need their own callback. Null detaches
    // the rows, which then use original units and three decimals.
    for (TevGrid::CGridData* row : m_rows)
        if (auto* kinetics = dynamic_cast<CKineticsData*>(row))
            kinetics->SetCallback(callback);
}

} // namespace KineMainGrid
