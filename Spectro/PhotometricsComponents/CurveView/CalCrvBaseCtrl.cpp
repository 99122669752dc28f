/*
 * Wraps a calibration model and an optional graph in a control that hosts drive through properties
 * and methods. Calls are forwarded to the model, which holds the standards and the fit. A setter
 * first asks a guard for permission, then changes the model and, for the settings of the fit, the
 * reference curves. After that the control marks itself modified, repaints and tells its hosts.
 * Updates can be frozen, in which case they collapse into one that is sent on release. The model
 * must exist before the graph window is created, and the curves must leave the graph before it is
 * destroyed.
 */
#include "Spectro/PhotometricsComponents/CurveView/CalCrvBaseCtrl.h"

#include "Spectro/PhotometricsComponents/CurveView/CurveViewStrings.h"

#include <algorithm>

namespace CurveView {

namespace {

// A COLORREF keeps red in its lowest byte, so this is full red plus full green: yellow, not cyan.
constexpr COLORREF kStandardColour = 0x00FFFF;
constexpr DWORD kStandardFlags = 0x300;
constexpr int kInitialSize = 350;

// The fitted values a change of the calibration may change, in the order hosts are told.
constexpr DISPID kStatisticsIds[] = {DISPID_K0,
                                     DISPID_K1,
                                     DISPID_K2,
                                     DISPID_K3,
                                     DISPID_MVCORRELATION,
                                     DISPID_BASICSTANDARDDEVIATION,
                                     DISPID_CHISQUARE,
                                     DISPID_CORRELATIONCOEFFICIENT,
                                     DISPID_ESTSTDDEVOFERROR,
                                     DISPID_SUMOFSQUARESOFERRORS};

// A value of the model, or 0.0 when it refuses.
template <class Getter> double valueOr0(Getter get)
{
    double v = 0.0;
    return get(&v) == kCurveOk ? v : 0.0;
}

} // namespace

// The new curve belongs to no graph yet. CreateGraphWindow attaches it once there is a window to
// draw in.
std::unique_ptr<CStandard> CCalibrationStore::NewStandard()
{
    auto standard = std::make_unique<CStandard>();
    standard->Create(curveString(IDS_STANDARD), kStandardFlags, kStandardColour, 0, 1, nullptr, TRUE);
    return standard;
}

CCalCrvBaseCtrl::CCalCrvBaseCtrl(QWidget* parent) : CTevOleControl(parent)
{
    Construct(true);
}

// The tag argument selects a control that calculates but never gets a graph, which is why m_graph
// is tested for null throughout.
CCalCrvBaseCtrl::CCalCrvBaseCtrl(WithoutGraph, QWidget* parent) : CTevOleControl(parent)
{
    Construct(false);
}

// Both constructors end here. The model comes first because CreateGraphWindow reads its statistics
// bits and attaches it to the graph, and the axis formats are filled in before the graph's window
// exists.
void CCalCrvBaseCtrl::Construct(bool withGraph)
{
    resize(kInitialSize, kInitialSize);
    m_standard = CCalibrationStore::NewStandard();
    if (withGraph)
        m_graph = std::make_unique<CGraph>();
    m_graphMembers.SetDefaultGraphTexts(m_xFormat, m_yFormat);
    m_dwClipOps = TevOcx::OcxCopy;
    CreateGraphWindow();
    InitRights();
}

CCalCrvBaseCtrl::~CCalCrvBaseCtrl()
{
    // The lines leave the graph before the graph goes.
    if (m_dataObject)
        m_dataObject->Detach();
    // Clearing the references and detaching the standard while m_graph is still alive keeps them
    // from reaching into a destroyed graph. The data object was cut loose before that, since
    // callers may hold it longer than the control lives.
    m_references.clear();
    if (m_standard)
        m_standard->DetachGraph();
    m_standard.reset();
    m_graph.reset();
}

// Does nothing for a control without a graph. Otherwise the model's STATS_GRAPH bit decides
// whether the new window starts shown or hidden, and the curve is attached in both cases, so a
// graph shown later already has its line.
void CCalCrvBaseCtrl::CreateGraphWindow()
{
    if (!m_graph)
        return;
    m_graph->CreateGraph(this, GraphWin::Rect{0, 0, width(), height()}, kGraphStyle, kGraphId,
                         kGraphMenuConfiguration);
    m_graph->EnableRadarDblClick(FALSE);
    m_graphWindow = true;
    if (GetStatsBit(STATS_GRAPH)) {
        m_graph->ShowGraph();
        m_graph->Replot();
    } else {
        m_graph->HideGraph();
        m_graphHidden = true;
    }
    m_standard->AttachGraph(m_graph.get());
    m_graphMembers.ReadGraphView();
    LayOutGraphWindow();
}

TevOcx::CTevControlModule* CCalCrvBaseCtrl::GetControlModule() const
{
    // One record for the whole library, as every control of it shares one help file.
    static TevOcx::CTevControlModule module;
    return &module;
}

void CCalCrvBaseCtrl::GetSecureObjectName(QString& name) const
{
    name = curveString(IDS_CONTROL_TYPE_NAME);
}

BOOL CCalCrvBaseCtrl::InitRights()
{
    m_tokenMap.AddToken(curveString(IDS_CLIPBOARD_OPERATIONS), TevOcx::kClipboardRight, TRUE);
    return TRUE;
}

// ---- Events and notifications -------------------------------------------------------------------

void CCalCrvBaseCtrl::fire(LONG number)
{
    emit eventFired(number);
}

// Hosts are told in two ways, by the numbered event and by the named signal, and also when the
// flag is cleared. The data object is marked dirty only when something was modified.
void CCalCrvBaseCtrl::SetModified(bool modified)
{
    SetModifiedFlag(modified);
    if (modified && m_dataObject)
        m_dataObject->SetDirty();
    fire(EVENT_MODIFIED);
    emit Modified(modified ? TRUE : FALSE);
}

void CCalCrvBaseCtrl::FireUpdate()
{
    if (m_freezeUpdate) {
        m_updatePending = true;
        return;
    }
    // Cleared before the signals go out, so that a host which freezes updates and changes
    // something in its handler keeps its own pending mark.
    m_updatePending = false;
    fire(EVENT_UPDATE);
    emit Update();
}

// The freeze is a flag, not a count: after two calls with TRUE, one with FALSE releases it. Nested
// callers should therefore pass back the returned previous state. However many updates were held,
// release sends one, and none if nothing was held.
BOOL CCalCrvBaseCtrl::FreezeUpdate(BOOL freeze)
{
    const BOOL previous = m_freezeUpdate ? TRUE : FALSE;
    m_freezeUpdate = freeze != FALSE;
    if (!m_freezeUpdate && m_updatePending)
        FireUpdate();
    return previous;
}

void CCalCrvBaseCtrl::NotifyStatistics()
{
    // A host may answer a notice by setting another property, which leads back here through
    // CurveChanged. The inner call returns at once, so the list is neither restarted nor nested.
    if (m_notifying)
        return;
    m_notifying = true;
    for (DISPID id : kStatisticsIds)
        emit BoundPropertyChanged(id);
    m_notifying = false;
}

// The common ending of most setters. notify announces the fitted values one by one, update sends
// the update event, which a freeze may hold back. The modified mark and the repaint always happen,
// and they come before either announcement.
void CCalCrvBaseCtrl::CurveChanged(bool notify, bool update)
{
    SetModified();
    Repaint();
    if (notify)
        NotifyStatistics();
    if (update)
        FireUpdate();
}

// ---- Properties of the calibration ---------------------------------------------------------------

double CCalCrvBaseCtrl::GetBasicStandardDeviation()
{
    return valueOr0([&](double* v) { return m_standard->GetBasicStandardDeviation(v); });
}

double CCalCrvBaseCtrl::GetChiSquare()
{
    return valueOr0([&](double* v) { return m_standard->GetChiSquare(v); });
}

double CCalCrvBaseCtrl::GetCorrelationCoefficient()
{
    return valueOr0([&](double* v) { return m_standard->GetCorrelationCoefficient(v); });
}

double CCalCrvBaseCtrl::GetEstStdDevOfError()
{
    return valueOr0([&](double* v) { return m_standard->GetEstStdDevOfError(v); });
}

double CCalCrvBaseCtrl::GetMVCorrelation()
{
    return valueOr0([&](double* v) { return m_standard->GetMVCorrelation(v); });
}

double CCalCrvBaseCtrl::GetSumofSquaresofErrors()
{
    return valueOr0([&](double* v) { return m_standard->GetSumofSquaresofErrors(v); });
}

double CCalCrvBaseCtrl::GetEstimatedSolution()
{
    return valueOr0([&](double* v) { return m_standard->GetEstimatedSolution(v); });
}

double CCalCrvBaseCtrl::GetK0()
{
    return valueOr0([&](double* v) { return m_standard->GetK0(v); });
}

double CCalCrvBaseCtrl::GetK1()
{
    return valueOr0([&](double* v) { return m_standard->GetK1(v); });
}

double CCalCrvBaseCtrl::GetK2()
{
    return valueOr0([&](double* v) { return m_standard->GetK2(v); });
}

double CCalCrvBaseCtrl::GetK3()
{
    return valueOr0([&](double* v) { return m_standard->GetK3(v); });
}

// The result code is ignored here and in the similar getters below: the 0 set beforehand is the
// answer if the model writes nothing.
SHORT CCalCrvBaseCtrl::GetCalibrationType()
{
    short v = 0;
    m_standard->GetCalibrationType(&v);
    return v;
}

SHORT CCalCrvBaseCtrl::GetDistribution()
{
    short v = 1;
    // Unlike its neighbours this one checks the code, because its fallback is 1: a value written
    // by a refused call is discarded.
    return m_standard->GetDistribution(&v) == kCurveOk ? v : SHORT(1);
}

SHORT CCalCrvBaseCtrl::GetEquation()
{
    short v = 0;
    m_standard->GetEquation(&v);
    return v;
}

SHORT CCalCrvBaseCtrl::GetOrder()
{
    short v = 0;
    m_standard->GetOrder(&v);
    return v;
}

SHORT CCalCrvBaseCtrl::GetSelectSolution()
{
    short v = 0;
    m_standard->GetSelectSolution(&v);
    return v;
}

LONG CCalCrvBaseCtrl::GetStats()
{
    long v = 0;
    m_standard->GetStats(&v);
    return LONG(v);
}

// The model keeps a long, and any value other than 0 is reduced to TRUE, so hosts may compare with
// TRUE.
BOOL CCalCrvBaseCtrl::GetThroughZero()
{
    long v = 0;
    m_standard->GetThroughZero(&v);
    return v ? TRUE : FALSE;
}

SHORT CCalCrvBaseCtrl::GetXAxisTransform()
{
    short v = 0;
    m_standard->GetXAxisTransform(&v);
    return v;
}

SHORT CCalCrvBaseCtrl::GetYAxisTransform()
{
    short v = 0;
    m_standard->GetYAxisTransform(&v);
    return v;
}

// Reads the model each time instead of a copy in the control. With a mask of several bits, one of
// them being set is enough.
BOOL CCalCrvBaseCtrl::GetStatsBit(LONG bit) const
{
    long v = 0;
    m_standard->GetStats(&v);
    return (v & bit) ? TRUE : FALSE;
}

void CCalCrvBaseCtrl::SetCalibrationType(SHORT value)
{
    const SetterGuard guard(*this, DISPID_CALIBRATIONTYPE);
    // Setting the type it already has ends here, with no modified mark and no event. The other
    // setters do not compare and announce equal values as well.
    if (!guard || value == GetCalibrationType())
        return;
    m_standard->SetCalibrationType(value);
    CurveChanged(true, true);
}

void CCalCrvBaseCtrl::SetEquation(SHORT value)
{
    if (const SetterGuard guard(*this, DISPID_EQUATION); guard) {
        m_standard->SetEquation(value);
        // The reference curves take the same setting before anybody is notified, so a host that
        // reads back in its handler finds standard and references in step.
        PassOnToReferences(&CStandard::SetEquation, value);
        CurveChanged(true, true);
    }
}

void CCalCrvBaseCtrl::SetOrder(SHORT value)
{
    if (const SetterGuard guard(*this, DISPID_ORDER); guard) {
        m_standard->SetOrder(value);
        PassOnToReferences(&CStandard::SetOrder, value);
        CurveChanged(true, true);
    }
}

void CCalCrvBaseCtrl::SetThroughZero(BOOL value)
{
    if (const SetterGuard guard(*this, DISPID_THROUGHZERO); guard) {
        m_standard->SetThroughZero(value);
        PassOnToReferences(&CStandard::SetThroughZero, value);
        CurveChanged(true, true);
    }
}

void CCalCrvBaseCtrl::SetXAxisTransform(SHORT value)
{
    if (const SetterGuard guard(*this, DISPID_XAXISTRANSFORM); guard) {
        m_standard->SetXAxisTransform(value);
        PassOnToReferences(&CStandard::SetXAxisTransform, value);
        CurveChanged(true, true);
    }
}

void CCalCrvBaseCtrl::SetYAxisTransform(SHORT value)
{
    if (const SetterGuard guard(*this, DISPID_YAXISTRANSFORM); guard) {
        m_standard->SetYAxisTransform(value);
        PassOnToReferences(&CStandard::SetYAxisTransform, value);
        CurveChanged(true, true);
    }
}

void CCalCrvBaseCtrl::SetSelectSolution(SHORT value)
{
    if (const SetterGuard guard(*this, DISPID_SELECTSOLUTION); guard)
        if (m_standard->SetSelectSolution(value) != kCurveNotAvailable)
            CurveChanged(true, true);
}

void CCalCrvBaseCtrl::SetEstimatedSolution(double value)
{
    if (const SetterGuard guard(*this, DISPID_ESTIMATEDSOLUTION); guard) {
        m_standard->SetEstimatedSolution(value);
        // The fitted values are not announced one by one for this change, but the update event is
        // sent.
        CurveChanged(false, true);
    }
}

// The setters for K0 to K3 work alike: the model may answer that a coefficient cannot be set, and
// then nobody is told. Otherwise the update event goes out without single notices for the fitted
// values.
void CCalCrvBaseCtrl::SetK0(double value)
{
    if (const SetterGuard guard(*this, DISPID_K0); guard)
        if (m_standard->SetK0(&value) != kCurveNotAvailable)
            CurveChanged(false, true);
}

void CCalCrvBaseCtrl::SetK1(double value)
{
    if (const SetterGuard guard(*this, DISPID_K1); guard)
        if (m_standard->SetK1(&value) != kCurveNotAvailable)
            CurveChanged(false, true);
}

void CCalCrvBaseCtrl::SetK2(double value)
{
    if (const SetterGuard guard(*this, DISPID_K2); guard)
        if (m_standard->SetK2(&value) != kCurveNotAvailable)
            CurveChanged(false, true);
}

void CCalCrvBaseCtrl::SetK3(double value)
{
    if (const SetterGuard guard(*this, DISPID_K3); guard)
        if (m_standard->SetK3(&value) != kCurveNotAvailable)
            CurveChanged(false, true);
}

void CCalCrvBaseCtrl::SetDistribution(SHORT value)
{
    if (const SetterGuard guard(*this, DISPID_DISTRIBUTION); guard) {
        m_standard->SetDistribution(value);
        // The reverse of the coefficient setters: the fitted values are announced, but no update
        // event follows.
        CurveChanged(true, false);
    }
}

void CCalCrvBaseCtrl::SetStats(LONG value)
{
    if (const SetterGuard guard(*this, DISPID_STATS); guard) {
        m_standard->SetStats(value);
        ApplyGraphVisibility((value & STATS_GRAPH) ? TRUE : FALSE);
        CurveChanged(true, false);
    }
}

// Changes the given bits and keeps the rest: with stats 6, switching bit 2 off leaves 4, switching
// bit 1 on gives 7. It does not end in CurveChanged, because only DISPID_STATS needs announcing,
// whichever property id the guard was asked about.
void CCalCrvBaseCtrl::SetStatsBit(DISPID id, LONG bit, BOOL on)
{
    const SetterGuard guard(*this, id);
    if (!guard)
        return;
    const LONG stats = GetStats();
    m_standard->SetStats(on ? (stats | bit) : (stats & ~bit));
    // Visibility is read back from the model, so it follows what was actually stored, also when
    // some other bit was changed.
    ApplyGraphVisibility(GetStatsBit(STATS_GRAPH));
    SetModified();
    Repaint();
    emit BoundPropertyChanged(DISPID_STATS);
    // These two bits need the graph plotted anew, in addition to the repaint of the control.
    if ((bit == STATS_95LVL || bit == STATS_SEP) && m_graph)
        m_graph->Replot();
}

void CCalCrvBaseCtrl::SetbEnableSecurity(BOOL value)
{
    m_bHasSecurity = value;
    SetModified();
}

// "%6.nf" with n held to what a printf precision sensibly takes.
static QString decimalFormat(LONG decimals)
{
    // arg() replaces the lowest-numbered marker only, so %1 takes the number and %6 stays as the
    // printf width: 3 gives "%6.3f". Values outside the range are held to its ends, so 20 gives
    // "%6.15f" and -1 gives "%6.0f".
    return QStringLiteral("%6.%1f").arg(std::clamp<LONG>(decimals, 0, 15));
}

void CCalCrvBaseCtrl::SetXDecimalPoints(LONG decimals)
{
    m_xDecimals = std::clamp<LONG>(decimals, 0, 15);
    // The format is kept in the member even without a graph, and formatting clamps the raw
    // argument just as the stored count was clamped.
    m_xFormat = decimalFormat(decimals);
    if (m_graph)
        m_graph->SetXAxisNumFmt(m_xFormat);
    Repaint();
    SetModified();
}

void CCalCrvBaseCtrl::SetYDecimalPoints(LONG decimals)
{
    m_yDecimals = std::clamp<LONG>(decimals, 0, 15);
    m_yFormat = decimalFormat(decimals);
    if (m_graph) {
        // Both Y axes, 0 and 1, carry the same format and must be changed together.
        m_graph->SetYAxisNumFmt(0, m_yFormat);
        m_graph->SetYAxisNumFmt(1, m_yFormat);
    }
    Repaint();
    SetModified();
}

// ---- Methods of the calibration --------------------------------------------------------------------

LONG CCalCrvBaseCtrl::Get95Confidence(double value, double* upper, double* lower)
{
    return upper && lower ? m_standard->Get95Confidence(value, upper, lower) : kCurveNoSuchSet;
}

LONG CCalCrvBaseCtrl::GetErrorPrediction(double value, double* upper, double* lower)
{
    return upper && lower ? m_standard->GetErrorPrediction(value, upper, lower) : kCurveNoSuchSet;
}

LONG CCalCrvBaseCtrl::IsIntervalValid()
{
    return m_standard->IsIntervalValid();
}

LONG CCalCrvBaseCtrl::IsWorkingCurveValid()
{
    return m_standard->IsWorkingCurveValid();
}

LONG CCalCrvBaseCtrl::GetNumStandards(LONG* count)
{
    if (!count)
        return kCurveNoSuchSet;
    // The model writes a long, which can be wider than the LONG of the interface, so the count
    // goes through a local variable instead of a cast pointer.
    long n = 0;
    m_standard->GetNumStandards(&n);
    *count = LONG(n);
    return kCurveOk;
}

LONG CCalCrvBaseCtrl::XtoY(double x, double* y)
{
    return y ? m_standard->XtoY(x, y) : kCurveNoSuchSet;
}

LONG CCalCrvBaseCtrl::YtoX(double y, double* x)
{
    return x ? m_standard->YtoX(y, x) : kCurveNoSuchSet;
}

LONG CCalCrvBaseCtrl::AddStandards(const VARIANT& x, const VARIANT& y, const VARIANT& wf, const VARIANT& sd)
{
    const LONG rc = m_standard->AddStandards(x, y, wf, sd);
    // The lines take in the new points before the repaint. All that follows happens whatever the
    // model answered, and its code is returned at the end.
    RefreshLines();
    Repaint();
    SetModified();
    NotifyStatistics();
    FireUpdate();
    return rc;
}

LONG CCalCrvBaseCtrl::DeleteStandards(VARIANT* x, VARIANT* y, VARIANT* wf)
{
    static const Platform::Com::Variant empty;
    if (!x || !y)
        return kCurveNoSuchSet;
    // The weights are optional, and an empty variant stands in for a null pointer. The cast gives
    // both branches the type const VARIANT&, so the conditional refers to the objects and does not
    // copy them.
    const LONG rc = m_standard->DeleteStandards(*x, *y, wf ? *wf : static_cast<const VARIANT&>(empty));
    SetModified();
    Repaint();
    FireUpdate();
    return rc;
}

LONG CCalCrvBaseCtrl::DeleteAllStandards()
{
    const LONG rc = m_standard->DeleteAllStandards();
    SetModified();
    NotifyStatistics();
    FireUpdate();
    return rc;
}

LONG CCalCrvBaseCtrl::GetStandards(VARIANT* x, VARIANT* y, VARIANT* wf, VARIANT* sd)
{
    return m_standard->GetStandards(x, y, wf, sd);
}

LONG CCalCrvBaseCtrl::GetCoefficients(VARIANT* coefficients)
{
    return coefficients ? m_standard->GetCoefficients(coefficients) : kCurveNoSuchSet;
}

LONG CCalCrvBaseCtrl::GetReplicateInfo(VARIANT* x, VARIANT* y, VARIANT* wf, VARIANT* sd)
{
    m_standard->GetReplicateInfo(x, y, wf, sd);
    return kCurveOk;
}

LONG CCalCrvBaseCtrl::SetCoefficients(VARIANT* coefficients)
{
    const SetterGuard guard(*this, DISPID_SETCOEFFICIENTS);
    // A refusal by the guard gives kCurveNoSuchSet and leaves the model, the modified mark and the
    // events untouched.
    if (!guard)
        return kCurveNoSuchSet;
    const LONG rc = m_standard->SetCoefficients(coefficients);
    SetModified();
    Repaint();
    FireUpdate();
    return rc;
}

LONG CCalCrvBaseCtrl::GetZScores(LONG kind, VARIANT* x, VARIANT* y, VARIANT* wf, VARIANT* z)
{
    return m_standard->GetZScores(kind, x, y, wf, z);
}

LONG CCalCrvBaseCtrl::GetDetectionLimit(SHORT method, SHORT variance, double* limit, double userConstant)
{
    if (!limit)
        return kCurveNoSuchSet;
    // Limits exist for calibration type 0 only, and the model is not asked for other types. The
    // null pointer is tested first, so that answer takes precedence. The two methods below follow
    // the same pattern.
    return GetCalibrationType() != 0 ? kCurveNotAvailable
                                     : m_standard->GetDetectionLimit(method, variance, limit, userConstant);
}

LONG CCalCrvBaseCtrl::GetDetectionLimitDeviation(SHORT variance, double* deviation)
{
    if (!deviation)
        return kCurveNoSuchSet;
    return GetCalibrationType() != 0 ? kCurveNotAvailable
                                     : m_standard->GetDetectionLimitDeviation(variance, deviation);
}

LONG CCalCrvBaseCtrl::GetQuantitationLimit(SHORT method, SHORT variance, double* limit, double userConstant)
{
    if (!limit)
        return kCurveNoSuchSet;
    return GetCalibrationType() != 0
               ? kCurveNotAvailable
               : m_standard->GetQuantitationLimit(method, variance, limit, userConstant);
}

// ---- Methods of the control ----------------------------------------------------------------------

BOOL CCalCrvBaseCtrl::GetDataIUnk(IUnknown** object)
{
    if (!object)
        return FALSE;
    *object = nullptr;
    // The object is made on first demand and kept, so later calls hand out the same one. Before
    // the widget's native window exists the answer is FALSE and the caller's pointer stays null.
    if (!m_dataObject) {
        // The object comes with the control's window.
        if (!testAttribute(Qt::WA_WState_Created))
            return FALSE;
        m_dataObject = ComPtr<CCalDataObj>(new CCalDataObj(this));
    }
    // A reference of the caller's own: reports keep the object after the control goes.
    *object = m_dataObject->unknown();
    (*object)->AddRef();
    return TRUE;
}

void CCalCrvBaseCtrl::ShowStandardDataPoints(BOOL show)
{
    m_standard->ShowDataPoints(show);
    Repaint();
}

void CCalCrvBaseCtrl::ShowStandardCurve(BOOL show)
{
    m_standard->ShowCurve(show);
    // The line is brought up to date only when it is being shown, and before the repaint that
    // draws it.
    if (show)
        m_standard->UpdateGraph();
    Repaint();
}

void CCalCrvBaseCtrl::ClearControl()
{
    // Goes through the public method, so hosts receive its modified, statistics and update notices
    // before the font is reset.
    DeleteAllStandards();
    DeleteAllReferenceData();
    CFontInfo info;
    GetDefaultFont(info);
    SetControlFont(info.toFont());
    if (m_graph) {
        GraphWin::LogFont logFont;
        int points = 0;
        DWORD colour = 0;
        // Reads the graph's present font first, so that writing it back changes the face name and
        // keeps size and colour.
        m_graph->GetLogFont(&logFont, &points, &colour);
        // Cut to 31 bytes because a LOGFONT face name holds 32 including its closing zero. The
        // array is zeroed before the copy, which ends the name and leaves nothing of a longer
        // earlier one.
        const QByteArray face = GetControlFont().family().toUtf8().left(31);
        std::fill(std::begin(logFont.lfFaceName), std::end(logFont.lfFaceName), '\0');
        std::copy(face.begin(), face.end(), logFont.lfFaceName);
        m_graph->SetLogFont(&logFont, points, colour);
        m_graph->RemoveAllFloatingLabels();
    }
}

} // namespace CurveView
