// The photometric document's two graphs made ready and the curve emptied, the tables' decimal places
// with their undo step, and a new method sheet.
#include "Spectro/Photometric/Document/PhotoDoc.h"

#include "Container/Glue/TEVContainerUtl.h"
#include "Spectro/ModuleFramework/Instrument.h"
#include "Spectro/ModuleFramework/ManageState.h"
#include "Spectro/ModuleFramework/Method.h"
#include "Spectro/Photometric/Controls/CurveView.h"
#include "Spectro/Photometric/Controls/TableGrids.h"
#include "Spectro/Photometric/Document/DecPtsTask.h"
#include "Spectro/Photometric/Document/DocumentStrings.h"
#include "Spectro/Photometric/Document/LineAttributes.h"
#include "Spectro/Photometric/Document/PhotoCalibration.h"
#include "Spectro/Photometric/Document/PhotoGraphs.h"
#include "Spectro/Photometric/Method/MethodSheetStrings.h"
#include "Spectro/Photometric/Method/PhotoManipSheet.h"
#include "Spectro/Photometric/Method/PhotoMethodSht.h"
#include "Spectro/Photometric/PhotometricLibrary.h"

namespace Photometric {

using Platform::Registry::Access;
using Platform::Registry::Key;

namespace {

// The registry section that ApplyDecimalPoints writes both decimal settings to; the kind of table
// picks the value name inside it.
const QString kSettings = QStringLiteral("Settings");

// Every statistic the curve can show, all switched off on a new graph.
constexpr DISPID kStatistics[] = {
    CCurveView::DISPID_SHOWBASICSD, CCurveView::DISPID_SHOWCHISQUARE, CCurveView::DISPID_SHOWCORRCOEF,
    CCurveView::DISPID_SHOWESTSD,   CCurveView::DISPID_SHOWMVCORR,    CCurveView::DISPID_SHOW95LVL,
    CCurveView::DISPID_SHOWSEP,     CCurveView::DISPID_SHOWEQUATION,
};

} // namespace

// Puts the sample graph or the standard curve into its starting state. Fixed defaults are set
// first and stored settings are loaded over them, so a graph without stored settings keeps the
// defaults. Swapping the two steps would wipe out what the user saved.
void CPhotoDoc::InitCurveControl(CCurveView* control)
{
    if (!control)
        return;
    // Identity decides the role: a control other than the current sample graph is set up as the
    // standard curve, with its limits and its registry keys.
    const bool sampleGraph = control == GetSampleGraph();
    // Paired with the FreezeUpdate(FALSE) at the end. A return added in between would leave the
    // control frozen.
    control->FreezeUpdate(TRUE);
    control->ClearControl();
    if (sampleGraph) {
        control->SetXAxisLimits(1.0, 10.0);
    } else {
        control->SetXAxisLimits(0.0, 1.0);
        // This flag lives in m_pGraphs, not in the control, so clearing the control does not reset
        // it.
        m_pGraphs->SetSamplesOnCurve(FALSE);
    }
    control->SetYAxisLimits(0.0, 1.0, 0);
    control->SetCalibrationType(0);
    control->SetOrder(2);
    control->SetThroughZero(FALSE);
    control->SetEquation(0);
    control->SetShowSDofReplicates(FALSE);
    control->SetShowSSE(FALSE);
    for (DISPID statistic : kStatistics)
        control->SetShowSwitch(statistic, FALSE);
    control->SetShowSwitch(CCurveView::DISPID_SHOWGRAPH, TRUE);
    // Opened, not created: when the key is missing, the load is skipped and the defaults above
    // stand.
    const Key module = TEVModuleGetRegKey(CLSID_PhotometricModule);
    Key settings;
    if (module.isOpen() && module.open(sampleGraph ? QStringLiteral("Sample Graph Settings")
                                                   : QStringLiteral("Standard Curve Settings"),
                                       settings, Access::ReadWrite) == ERROR_SUCCESS)
        control->LoadFromRegistry(settings);
    // The line attributes come from the container's module key and go into the defaults held by
    // m_pGraphs, not into the control. This key is created when it is absent.
    Key attributes;
    const Key& moduleKey = m_container.GetModuleKey();
    if (moduleKey.isOpen() && moduleKey.create(sampleGraph ? QStringLiteral("Sample Data Settings")
                                                           : QStringLiteral("SEP Data Settings"),
                                               attributes) == ERROR_SUCCESS)
        LoadLineAttributes(sampleGraph ? m_pGraphs->SampleLineDefaults() : m_pGraphs->SepLineDefaults(),
                           attributes);
    control->FreezeUpdate(FALSE);
}

void CPhotoDoc::ResetCalibrationCurve(BOOL forgetStandards)
{
    // Done before the curve check, so the standards are forgotten even when no curve exists.
    if (forgetStandards)
        m_pCalibration->ForgetStandards();
    if (!GetCurve())
        return;
    // Points are removed only when the standard table holds measured data; otherwise just the
    // title, labels and drawing are renewed.
    if (GetStandardGrid() && GetStandardGrid()->HaveMeasuredData()) {
        GetCurve()->DeleteAllReferenceData();
        GetCurve()->DeleteAllStandards();
    }
    GetCurve()->SetGraphTitle(documentString(IDS_GRAPH_TITLE_CURVE));
    m_pGraphs->SetCurveAxisLabels();
    GetCurve()->Replot();
    m_pCalibration->ClearDrawnOnCurve();
}

// An unknown kind gives 0, which a caller cannot tell from a table set to no decimals.
int CPhotoDoc::GetDecimalPoints(int kind)
{
    switch (kind) {
    case StandardTable:
        return m_nStandardDecimals;
    case SampleTable:
        return m_nSampleDecimals;
    default:
        return 0;
    }
}

// The member is stored before the controls are looked up, so the value is kept while a grid or
// graph does not exist yet. The sample graph takes the places on its Y axis only, the curve on
// both axes.
void CPhotoDoc::applyDecimalsToControls(int kind, int places)
{
    if (kind == SampleTable) {
        m_nSampleDecimals = places;
        if (GetSampleGrid())
            GetSampleGrid()->SetDigitFormat(SHORT(places));
        if (GetSampleGraph()) {
            GetSampleGraph()->SetYDecimalPoints(places);
            GetSampleGraph()->Replot();
        }
    } else if (kind == StandardTable) {
        m_nStandardDecimals = places;
        if (GetStandardGrid())
            GetStandardGrid()->SetDigitFormat(SHORT(places));
        if (GetSepGrid())
            GetSepGrid()->SetDigitFormat(SHORT(places));
        if (GetCurve()) {
            GetCurve()->SetXDecimalPoints(places);
            GetCurve()->SetYDecimalPoints(places);
            GetCurve()->Replot();
        }
    }
}

void CPhotoDoc::ApplyDecimalPoints(int kind, int places)
{
    // Without this check another kind would reach the registry write below and be stored as
    // "Standard Decimals".
    if (kind != StandardTable && kind != SampleTable)
        return;
    applyDecimalsToControls(kind, places);
    CTEVModuleRegKey(CLSID_PhotometricModule)
        .SetRegistryInt(kSettings,
                        kind == SampleTable ? QStringLiteral("Unknown Decimals")
                                            : QStringLiteral("Standard Decimals"),
                        places);
}

void CPhotoDoc::SetDecimalPoints(int kind, int places, int& current)
{
    if (places == current)
        return;
    // Copied before applying, because current may refer to the very member that ApplyDecimalPoints
    // overwrites. Going from 3 to 4 places, the undo task must receive 4 and 3, not 4 and 4.
    const int previous = current;
    ApplyDecimalPoints(kind, places);
    // Without an undo manager the change still takes effect, only with no undo step.
    if (ITEVUndoManager* undo = m_container.GetUndoManager()) {
        Spectrum::CTEVManageState state(moduleResources());
        auto* task = new CDecPtsTask(this, kind, places, previous, documentString(IDS_UNDO_DECIMAL_POINTS));
        undo->AddTask(LONG(m_container.GetUndoContext()), *task, 0);
        task->Release(); // the manager holds the only reference now
    }
    current = places;
}

// Replaces the method sheet, destroying any earlier one, and resets what depended on it: the
// wavelength pointer, the calibration state and the axis labels.
void CPhotoDoc::CreateMethodSheet()
{
    Spectrum::CTEVManageState state(moduleResources());
    m_pMethodSheet = std::make_unique<CPhotoMethodSht>(IDS_METHOD_SHEET_CAPTION, 1);
    m_pMethodSheet->SetTableControls(GetStandardGrid(), GetSampleGrid(), GetSepGrid());
    m_pMethodSheet->SetInstrument(m_pInstrument.get());
    m_pMethodSheet->SetDocument(this);
    // The control's text is refreshed only once the new sheet has accepted it.
    if (GetMethodControl() && m_pMethodSheet->AttachMethodControl(GetMethodControl()))
        GetMethodControl()->UpdateText();
    // The manipulation sheet is given the address of a list inside the method sheet, so it must be
    // pointed at the new one; the old address dies with the old sheet.
    if (m_pManipSheet)
        m_pManipSheet->SetWavelengthData(&m_pMethodSheet->GetWavelengthList());
    m_pCalibration->SetAvailable(FALSE);
    m_pGraphs->SetCurveAxisLabels();
    m_pGraphs->SetSampleGraphAxisLabels();
    m_pCalibration->ClearRecords();
}

} // namespace Photometric
