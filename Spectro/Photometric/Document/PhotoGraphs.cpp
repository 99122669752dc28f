// The photometric document's sample graph and the samples on the calibration curve, and the graphs'
// settings and line attributes after the user changed a graph.
#include "Spectro/Photometric/Document/PhotoGraphs.h"

#include "Common/TevUtil/VariantArchive.h"
#include "Container/Glue/TEVContainerUtl.h"
#include "Spectro/ModuleFramework/Instrument.h"
#include "Spectro/Photometric/Controls/CurveView.h"
#include "Spectro/Photometric/Controls/TableGrids.h"
#include "Spectro/Photometric/Controls/TableLink.h"
#include "Spectro/Photometric/Document/DocumentStrings.h"
#include "Spectro/Photometric/Document/LineAttributes.h"
#include "Spectro/Photometric/Document/PhotoCalibration.h"
#include "Spectro/Photometric/Document/PhotoDoc.h"
#include "Spectro/Photometric/Document/PhotoInstrumentCommands.h"
#include "Spectro/Photometric/Document/PhotoPanes.h"
#include "Spectro/Photometric/Document/PhotoReading.h"
#include "Spectro/Photometric/Document/PhotoStatusBar.h"
#include "Spectro/Photometric/Method/CalibrationData.h"
#include "Spectro/Photometric/Method/PhotoMethodSht.h"
#include "Spectro/Photometric/PhotometricLibrary.h"
#include "Spectro/Photometric/PhotometricStrings.h"

#include <algorithm>
#include <vector>

namespace Photometric {

namespace {

// The sample lines' colours, handed out in turn.
const DWORD kLineColors[] = {0x000000, 0x000080, 0x008000, 0x008080, 0x800000, 0x800080, 0x808000, 0x808080,
                             0xC0C0C0, 0x0000FF, 0x00FF00, 0x00FFFF, 0xFF0000, 0xFF00FF, 0xFFFF00, 0xFFFFFF};

// The curve control's line style for a line the document makes with a curve column's values.
constexpr LONG kCurveColumnLineStyle = 256;

// The sample graph's room beside its first and last sample: one sequence number, so that the
// axis' ends are whole sequence numbers too.
constexpr double kSampleMargin = 1.0;

// The callers pass in only vectors that hold at least one value; a line without points is dropped
// before it gets here.
Platform::Com::Variant arrayOf(const std::vector<double>& values)
{
    Platform::Com::Variant v;
    TevUtil::CVariant::CreateSafeArrayVariant(v, values.data(), int(values.size()));
    return v;
}

QString settingsKeyName(BOOL calibrationCurve)
{
    return calibrationCurve ? QStringLiteral("Standard Curve Settings")
                            : QStringLiteral("Sample Graph Settings");
}

} // namespace

// While the graph is held, plot requests only leave a due mark, so five requests cost one plot on
// release. The hold is a flag and not a count: the first release ends it, however often it was
// set.
void CPhotoGraphs::HoldSampleGraph(bool hold)
{
    m_bHeld = hold;
    if (!hold)
        FlushSampleGraph();
}

// Draws a plot that is due even during a hold, and tells whether there was one.
bool CPhotoGraphs::FlushSampleGraph()
{
    if (!m_bPlotDue)
        return false;
    const bool held = m_bHeld;
    // The hold must be lifted for the call, or PlotSampleGraph would only set the due mark again.
    // The former state is put back afterwards.
    m_bHeld = false;
    m_bPlotDue = false;
    PlotSampleGraph();
    m_bHeld = held;
    return true;
}

// Rebuilds the sample graph from the sample table. With a curve column there is one line,
// concentrations or readings by the y axis type, and the same samples also go to the calibration
// curve. Without one, each wavelength column that has values gets its own line. Everything is
// drawn against the samples' positions in the table.
void CPhotoGraphs::PlotSampleGraph()
{
    if (m_bHeld) {
        m_bPlotDue = true;
        return;
    }
    CCurveView* graph = m_doc.GetSampleGraph();
    if (!graph)
        return;
    // The reset comes before the table checks, so when one of them returns early the title and
    // axis labels are still up to date.
    ResetSampleGraph();
    if (!m_doc.GetSampleGrid())
        return;
    CTableLink table(m_doc.GetSampleGrid());
    QStringList ids;
    std::vector<SHORT> excluded;
    if (!table.GetSampleIDs(ids) || ids.isEmpty() ||
        !VariantToShortArray(table.GetColumnData(table.GetExcludeColName()), excluded) || excluded.empty())
        return;
    // With more than one repetition only samples of type 3 are drawn, otherwise only those of type
    // 0. The two are not mixed in one plot.
    const SHORT dataType = table.GetRepeatCount() > 1 ? 3 : 0;
    QStringList rows; // the taking-part samples in table order
    // The two lists may differ in length: with five ids and four exclusion flags only the first
    // four samples are looked at.
    for (qsizetype i = 0; i < std::min<qsizetype>(ids.size(), qsizetype(excluded.size())); ++i)
        if (excluded[size_t(i)] == 0 && table.GetSampleType(ids[i]) == dataType)
            rows << ids[i];
    const Platform::Com::Variant none;
    // The sequence numbers drawn, for the margin around them.
    double first = 0.0, last = -1.0;
    // A last below first means nothing is drawn yet, so the first line sets the range instead of
    // stretching it from 0. Positions 4 to 9 give 4 and 9; a second line at 2 to 6 widens that to
    // 2 and 9. The list must not be empty, because both iterators are dereferenced.
    const auto drawn = [&](const std::vector<double>& positions) {
        const auto [low, high] = std::minmax_element(positions.begin(), positions.end());
        first = last < first ? *low : std::min(first, *low);
        last = std::max(last, *high);
    };
    CPhotoCalibration& calibration = m_doc.Calibration();
    if (calibration.HasCurveColumn()) {
        const QString concentrationColumn = table.GetConcColName();
        const QString curveColumn = calibration.GetCurveColumnName();
        std::vector<double> positions, concentrations, values;
        // Without a concentration column the loop runs over an empty list, and no line is drawn.
        for (const QString& id : concentrationColumn.isEmpty() ? QStringList() : rows) {
            double concentration = kMissingValue, value = kMissingValue;
            // A sample needs both values to take part, which keeps the three vectors the same
            // length and in step.
            if (table.GetNumericCell(id, concentrationColumn, concentration) &&
                table.GetNumericCell(id, curveColumn, value) && concentration != kMissingValue &&
                value != kMissingValue) {
                positions.push_back(double(table.GetSampleIDTblPos(id)));
                concentrations.push_back(concentration);
                values.push_back(value);
            }
        }
        if (!positions.empty()) {
            const int axis = GetSampleGraphYAxisType();
            if (axis != CPhotoDoc::YConcentration && axis != CPhotoDoc::YReading)
                return; // nothing to draw for an unknown y axis
            // A line already in the graph keeps its look. A new one takes the attributes stored
            // under its column name, or else the defaults.
            if (!graph->DoesReferenceDataSetExist(curveColumn)) {
                const auto stored = SampleLineAttributes().constFind(curveColumn);
                AddLineToCurve(stored != SampleLineAttributes().constEnd() ? *stored : m_sampleLineDefaults,
                               graph, curveColumn, kCurveColumnLineStyle);
            }
            graph->AddReferenceData(curveColumn, arrayOf(positions),
                                    arrayOf(axis == CPhotoDoc::YConcentration ? concentrations : values),
                                    none, none);
            drawn(positions);
            // The calibration curve always gets concentration against curve column value,
            // whichever of the two the sample graph shows.
            ShowSamplesOnCurve(m_strSampleLineName, arrayOf(concentrations), arrayOf(values));
            ResetLineColors();
        }
    } else {
        QStringList columns;
        VariantToStringArray(table.GetWLColNames(), columns);
        for (const QString& column : columns) {
            std::vector<double> positions, values;
            for (const QString& id : rows) {
                double value = kMissingValue;
                if (table.GetNumericCell(id, column, value) && value != kMissingValue) {
                    positions.push_back(double(table.GetSampleIDTblPos(id)));
                    values.push_back(value);
                }
            }
            // Leaving here, before NextLineColor, means that a wavelength without values uses up
            // no colour.
            if (positions.empty())
                continue;
            // Only a line with no stored attributes takes the next colour; a stored one keeps the
            // colour it had.
            if (!graph->DoesReferenceDataSetExist(column)) {
                const auto stored = SampleLineAttributes().constFind(column);
                CurveViewLineAttributes record = m_sampleLineDefaults;
                if (stored != SampleLineAttributes().constEnd())
                    record = *stored;
                else
                    record.colour = record.annotationColour = qint32(NextLineColor());
                AddLineToCurve(record, graph, column, record.lineType);
            }
            graph->AddReferenceData(column, arrayOf(positions), arrayOf(values), none, none);
            drawn(positions);
        }
        ResetLineColors();
    }
    // Samples at positions 1 to 12 end up with x limits of 0 and 13. When nothing was drawn, last
    // is still -1 and first 0, and the limits are left alone.
    graph->RadarGraph(3);
    // The scaling puts the first and the last sample on the frame, where half of each mark is cut
    // off: a sequence number more on each side shows them whole.
    if (last >= first)
        graph->SetXAxisLimits(first - kSampleMargin, last + kSampleMargin);
    graph->Replot();
}

// Draws the samples as one more line on the calibration curve. It does nothing unless the
// calibration uses a standard curve, samples on the curve are switched on and the curve control
// exists.
void CPhotoGraphs::ShowSamplesOnCurve(const QString& name, const VARIANT& x, const VARIANT& y)
{
    CCurveView* curve = m_doc.GetCurve();
    if (!m_doc.Calibration().UsesStandardCurve() || !IsSamplesOnCurve() || !curve)
        return;
    if (!curve->DoesReferenceDataSetExist(name)) {
        // A new line copies the look of the same samples in the sample graph if it can be read
        // there (result 0), so that both graphs match. Otherwise the sample defaults apply.
        CurveViewLineAttributes record = m_sampleLineDefaults;
        CurveViewLineAttributes graphLine;
        if (ReadLineAttributesFromCurve(graphLine, m_doc.GetSampleGraph(),
                                        m_doc.Calibration().GetCurveColumnName()) == 0)
            record = graphLine;
        AddLineToCurve(record, curve, name, record.lineType);
        m_doc.Calibration().MarkSamplesDrawnOnCurve();
    }
    const Platform::Com::Variant none;
    curve->AddReferenceData(name, x, y, none, none);
    curve->RadarGraph(3);
    curve->Replot();
    // Collected once the line exists, so that OnSettingsChanged can find it under its name in the
    // map.
    CollectLineAttributes(curve, CurveLineAttributes());
}

// Carries a change in one graph over to the other and stores it. The same samples go by two names:
// the sample line name on the calibration curve, the curve column name in the sample graph.
// Attributes are therefore renamed before they cross over. The curve's branch returns by itself;
// the code after it serves the sample graph.
void CPhotoGraphs::OnSettingsChanged(BOOL calibrationCurve)
{
    CCurveView* curve = m_doc.GetCurve();
    CCurveView* graph = m_doc.GetSampleGraph();
    CLineAttributeMap& curveLines = CurveLineAttributes();
    CLineAttributeMap& graphLines = SampleLineAttributes();
    const QString sampleLine = m_strSampleLineName;
    const QString curveColumn = m_doc.Calibration().GetCurveColumnName();
    const BOOL standardCurve = m_doc.Calibration().UsesStandardCurve();
    const BOOL onCurve = standardCurve && IsSamplesOnCurve();
    if (calibrationCurve) {
        CollectLineAttributes(curve, curveLines);
        // Both maps must know the line. If either graph has not drawn it, there is nothing to
        // carry over.
        if (onCurve && curveLines.contains(sampleLine) && graphLines.contains(curveColumn)) {
            CurveViewLineAttributes record = curveLines.value(sampleLine);
            record.name = curveColumn;
            ApplyLineAttributesToCurve(record, graph);
            if (graph)
                graph->Replot();
            if (!CollectLineAttributes(graph, graphLines))
                ResetLineColors();
        }
        SaveSettings(TRUE);
        // The changed look also becomes the default, so a sample line made later starts out with
        // it.
        if (onCurve && curveLines.contains(sampleLine)) {
            m_sampleLineDefaults = curveLines.value(sampleLine);
            saveLineDefaults(TRUE);
        }
        const QString sepLine = m_strSepLineName;
        // The SEP line's look is taken as a default only while that line is really drawn on the
        // curve.
        if (m_doc.Calibration().IsAvailable() && m_doc.Calibration().IsSepDrawnOnCurve() &&
            curveLines.contains(sepLine)) {
            m_sepLineDefaults = curveLines.value(sepLine);
            saveLineDefaults(FALSE);
        }
        return;
    }
    if (!CollectLineAttributes(graph, graphLines))
        ResetLineColors();
    // The same exchange in the other direction: the look moves from the curve column's line to the
    // sample line on the curve.
    if (onCurve && graphLines.contains(curveColumn)) {
        CurveViewLineAttributes record = graphLines.value(curveColumn);
        record.name = sampleLine;
        ApplyLineAttributesToCurve(record, curve);
        if (curve)
            curve->Replot();
        CollectLineAttributes(curve, curveLines);
    }
    SaveSettings(FALSE);
    // Unlike the carrying over above, this does not ask whether samples are shown on the curve;
    // the default follows the sample graph with any standard curve.
    if (standardCurve && graphLines.contains(curveColumn)) {
        m_sampleLineDefaults = graphLines.value(curveColumn);
        saveLineDefaults(TRUE);
    }
}

// Each graph has its own key below the module's. If the control is missing or a key cannot be
// opened or created, nothing is stored and the caller is not told.
void CPhotoGraphs::SaveSettings(BOOL calibrationCurve)
{
    CCurveView* control = calibrationCurve ? m_doc.GetCurve() : m_doc.GetSampleGraph();
    const Platform::Registry::Key module = TEVModuleGetRegKey(CLSID_PhotometricModule);
    Platform::Registry::Key settings;
    if (control && module.isOpen() &&
        module.create(settingsKeyName(calibrationCurve), settings) == ERROR_SUCCESS)
        control->SaveToRegistry(settings);
}

// Arranges the panes once for each change of type. As unsigned, a type of -1 becomes a huge number
// and fails the test against 3, so a document without a method keeps its layout.
void CPhotoGraphs::ArrangeForCalibrationType(int type)
{
    if (!m_doc.GetStandardGrid() || !m_doc.GetSampleGrid() || type == m_nLayoutType || unsigned(type) > 3)
        return;
    const BOOL standards = type == CCalibrationData::MultiPoint || type == CCalibrationData::SinglePoint;
    // A standard curve shows the standards only once both tables are calibrated.
    if (standards &&
        (!m_doc.GetStandardGrid()->HaveCalibrationData() || !m_doc.GetSampleGrid()->HaveCalibrationData()))
        return;
    // Panes 0 and 1 come and go with the standards, while 2 and 3 are shown either way.
    m_doc.Panes().ShowTablePane(0, standards);
    m_doc.Panes().ShowTablePane(1, standards);
    m_doc.Panes().ShowTablePane(2, TRUE);
    m_doc.Panes().ShowTablePane(3, TRUE);
    m_doc.SetActiveTable(standards ? CPhotoDoc::StandardTable : CPhotoDoc::SampleTable, TRUE);
    m_doc.Panes().SetTableMode(1);
    // The callback is optional and may be unset, hence the test before the call.
    if (m_doc.Reading().GetReadingWindow().activateView)
        m_doc.Reading().GetReadingWindow().activateView(standards ? 0 : 1);
    // Recorded only at the end: a standard curve turned away above for lack of calibration data is
    // not remembered, so a later call with the same type tries again.
    m_nLayoutType = type;
}

// Samples and SEP each have their own key. If it cannot be created, the new defaults last only as
// long as this object.
void CPhotoGraphs::saveLineDefaults(BOOL samples)
{
    Platform::Registry::Key key;
    if (m_doc.ContainerLinks().GetModuleKey().isOpen() &&
        m_doc.ContainerLinks().GetModuleKey().create(samples ? QStringLiteral("Sample Data Settings")
                                                             : QStringLiteral("SEP Data Settings"),
                                                     key) == ERROR_SUCCESS)
        SaveLineAttributes(samples ? m_sampleLineDefaults : m_sepLineDefaults, key);
}

// Brings the instrument, the layout and both graphs in line with a changed method. The instrument
// comes first because the axis labels may ask it for its mode. The sample plot comes last, after
// the standards have gone to the curve; during a hold it is only marked as due.
void CPhotoGraphs::RefreshAfterMethodChange()
{
    // Settings are sent only when the instrument answers; the rest of the refresh goes ahead
    // without it.
    if (m_doc.GetInstrument() && m_doc.GetInstrument()->CheckCommunication()) {
        m_doc.StatusBar().SetStatusBarText(IDS_PHOTOMETER_SETUP);
        m_doc.GetInstrument()->ApplySettings();
    }
    m_doc.GetInstrumentCommands().RefreshAfterInstrumentChange();
    const int type = m_doc.GetCalibrationType();
    // A samples file holds no standards: with a curve to make it is no longer what it was.
    if (m_doc.GetCurrentKind() == 2 && (type == 0 || type == 1))
        m_doc.BecomeUntitled();
    ArrangeForCalibrationType(type);
    if (CCurveView* curve = m_doc.GetCurve()) {
        // Calibration type 1 gives curve type 1, and any other, including -1 for no method, gives
        // 3.
        curve->SetCurveType(SHORT(type == 1 ? 1 : 3));
        curve->Replot();
        // Qt's repaint draws at once, so the curve is up to date on screen before the work below
        // goes on.
        if (QWidget* window = curve->GetControlWindow())
            window->repaint();
    }
    SetSampleGraphAxisLabels();
    m_doc.Calibration().TransferStandardsToCurve();
    PlotSampleGraph();
}

// Starting looks for the two extra lines. They share line type and width but differ in colour and
// annotation type, so that samples and SEP can be told apart on the curve.
CPhotoGraphs::CPhotoGraphs(CPhotoDoc& document)
    : m_doc(document), m_lineColors(std::begin(kLineColors), std::end(kLineColors))
{
    m_sampleLineDefaults.colour = 0x0000FF;
    m_sampleLineDefaults.lineType = 5;
    m_sampleLineDefaults.lineWidth = 1;
    m_sampleLineDefaults.annotationType = 3;
    m_sampleLineDefaults.annotationColour = 0x0000FF;
    m_sepLineDefaults.colour = 0xFF0000;
    m_sepLineDefaults.lineType = 5;
    m_sepLineDefaults.lineWidth = 1;
    m_sepLineDefaults.annotationType = 6;
    m_sepLineDefaults.annotationColour = 0xFF0000;
}

// The names are the keys of the lines in the curve and in the attribute map, so set them before
// the lines are drawn; a line drawn earlier would not be found under a new name.
void CPhotoGraphs::SetLineNames(const QString& sample, const QString& sep)
{
    m_strSampleLineName = sample;
    m_strSepLineName = sep;
}

// ---- Captions and axes ------------------------------------------------------------------------

void CPhotoGraphs::ResetSampleGraph()
{
    if (!m_doc.GetSampleGraph())
        return;
    // The old lines are deleted only when the sample table holds measured data; the title and the
    // labels are renewed in either case.
    if (m_doc.GetSampleGrid() && m_doc.GetSampleGrid()->HaveMeasuredData()) {
        m_doc.GetSampleGraph()->DeleteAllReferenceData();
        m_doc.GetSampleGraph()->DeleteAllStandards();
    }
    m_doc.GetSampleGraph()->SetGraphTitle(documentString(IDS_SAMPLE_LINE_NAME));
    SetSampleGraphAxisLabels();
    m_doc.GetSampleGraph()->Replot();
}

QString CPhotoGraphs::CurveXCaption() const
{
    const QString unit =
        m_doc.GetMethodSheet() ? m_doc.GetMethodSheet()->GetCalibrationData().Unit : QString();
    return documentString(IDS_CURVE_X_CAPTION, unit);
}

// An empty optional means the y axis type is neither concentration nor reading, which is not the
// same as an empty caption. The type counts only with a curve column; without one the label is the
// photometric mode.
std::optional<QString> CPhotoGraphs::SampleGraphYCaption()
{
    if (!m_doc.Calibration().HasCurveColumn())
        return GetModeLabel();
    if (m_nSampleGraphYAxisType == CPhotoDoc::YConcentration) {
        const QString unit =
            m_doc.GetMethodSheet() ? m_doc.GetMethodSheet()->GetCalibrationData().Unit : QString();
        return documentString(IDS_SAMPLE_Y_CAPTION, unit);
    }
    if (m_nSampleGraphYAxisType == CPhotoDoc::YReading)
        return GetModeLabel();
    return std::nullopt;
}

void CPhotoGraphs::SetCurveAxisLabels()
{
    if (!m_doc.GetCurve())
        return;
    m_doc.GetCurve()->SetXAxisLabel(CurveXCaption());
    m_doc.GetCurve()->SetXDecimalPoints(m_doc.GetDecimalPoints(CPhotoDoc::StandardTable));
    m_doc.GetCurve()->SetYDecimalPoints(m_doc.GetDecimalPoints(CPhotoDoc::StandardTable));
    m_doc.GetCurve()->SetYAxisLabel(0, GetModeLabel());
}

void CPhotoGraphs::SetSampleGraphAxisLabels()
{
    if (!m_doc.GetSampleGraph())
        return;
    m_doc.GetSampleGraph()->SetXAxisLabel(documentString(IDS_SAMPLE_X_CAPTION));
    // The format has no decimals, so position 12 reads "12", in keeping with the whole sequence
    // numbers on this axis.
    m_doc.GetSampleGraph()->SetXAxisNumFmt(QStringLiteral("%.f"));
    const std::optional<QString> caption = SampleGraphYCaption();
    // For an unknown type the x axis is already set and the y axis keeps its former label and
    // decimals.
    if (!caption)
        return;
    m_doc.GetSampleGraph()->SetYDecimalPoints(m_doc.GetDecimalPoints(CPhotoDoc::SampleTable));
    m_doc.GetSampleGraph()->SetYAxisLabel(0, *caption);
}

BOOL CPhotoGraphs::IsRatioCalibration() const
{
    return m_doc.GetMethodSheet() && m_doc.GetMethodSheet()->GetCalibrationData().FormulaKind == 1 ? TRUE
                                                                                                   : FALSE;
}

QString CPhotoGraphs::GetModeLabel()
{
    // A ratio calibration settles the label before the instrument is asked.
    if (IsRatioCalibration())
        return documentString(IDS_MODE_RATIO);
    QString label;
    int mode = 0;
    Platform::Com::Variant names, units;
    if (m_doc.GetInstrument() && SUCCEEDED(m_doc.GetInstrument()->GetPhotometricModeList(&names, &units)) &&
        SUCCEEDED(m_doc.GetInstrument()->GetPhotometricMode(&mode))) {
        QStringList list;
        VariantToStringArray(names, list);
        // Modes count from 1, so mode 2 takes list.at(1). A mode of 0, one past the list, an empty
        // name or a failed call all end in the absorbance label.
        if (mode >= 1 && mode <= list.size())
            label = list.at(mode - 1);
    }
    return label.isEmpty() ? documentString(IDS_MODE_ABSORBANCE) : label;
}

int CPhotoGraphs::GetSampleGraphYAxisType() const
{
    return m_nSampleGraphYAxisType;
}

void CPhotoGraphs::SetSampleGraphYAxisType(int type)
{
    // An unchanged type costs neither a registry write nor a new label.
    if (type == m_nSampleGraphYAxisType)
        return;
    m_nSampleGraphYAxisType = type;
    CTEVModuleRegKey(CLSID_PhotometricModule)
        .SetRegistryInt(QStringLiteral("Settings"), QStringLiteral("Sample Graph Y-Axis Type"), type);
    // Only the labels change here. The points keep showing the former quantity until
    // PlotSampleGraph runs, so a caller that wants them to follow has to plot.
    if (m_doc.GetSampleGraph())
        SetSampleGraphAxisLabels();
}

// ---- The sample lines' colours ----------------------------------------------------------------

DWORD CPhotoGraphs::NextLineColor()
{
    if (m_lineColors.empty())
        return 0;
    // Wrapping happens before the access, so the index is valid even after the list was replaced.
    // With the sixteen built-in colours the seventeenth line gets the first one again.
    if (m_nNextColor >= m_lineColors.size())
        m_nNextColor = 0;
    return m_lineColors[m_nNextColor++];
}

void CPhotoGraphs::SetLineColors(std::vector<DWORD> colours)
{
    // The turn starts again at the front of the new list. An empty list is allowed and makes
    // NextLineColor return 0.
    m_lineColors = std::move(colours);
    m_nNextColor = 0;
}

// Samples and standard points take turns on the curve: showing one hides the other. The choice is
// kept even without a curve control, and ShowSamplesOnCurve draws the samples at the next plot.
void CPhotoGraphs::SetSamplesOnCurve(BOOL on)
{
    m_bSamplesOnCurve = on;
    if (CCurveView* curve = m_doc.GetCurve())
        curve->ShowStandardDataPoints(on ? FALSE : TRUE);
}

} // namespace Photometric
