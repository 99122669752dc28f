// The calibration-curve control: it keeps the standards a host hands it, fits them, converts
// readings into concentrations and back, and draws standards, curve and bands in a graph window
// with a block of statistics text below. Every member answers under the dispatch id of
// ICurveView.h through Invoke (CurveDispatch.cpp); the events are the signals below, each also
// reported by eventFired with its number.
//
// Setters guard against re-entry per control (a host's handler of one control's event may set a
// property of another control while the first is still setting its own).
#pragma once

#include "Common/TevOcx/DispatchTable.h"
#include "Common/TevOcx/TevOleControl.h"
#include "Platform/Registry/KeyHandles.h"
#include "Spectro/PhotometricsComponents/CurveView/CalDataObj.h"
#include "Spectro/PhotometricsComponents/CurveView/CalibrationStore.h"
#include "Spectro/PhotometricsComponents/CurveView/CurveGraphMembers.h"
#include "Spectro/PhotometricsComponents/CurveView/ICurveView.h"
#include "Spectro/PhotometricsComponents/CurveView/ReferenceSets.h"
#include "Spectro/PhotometricsComponents/CurveView/Standard.h"
#include "Spectro/PhotometricsComponents/GraphWin/Graph.h"

#include <QPoint>
#include <QSet>
#include <QString>

#include <memory>

namespace CurveView {

// The context menu's commands.
enum : UINT {
    ID_CURVE_MENU = 202,
    ID_CURVE_CUSTOMIZE = 32768,
    ID_CURVE_COPY = 32769,
    ID_CURVE_CROSSHAIR = 32771,
    ID_CURVE_CROSSHAIR_LOCK = 32772,
    ID_CURVE_LABEL = 32773,
    ID_CURVE_LEGEND = 32774,
    ID_CURVE_AUTOSCALE = 32775,
};

// How the graph is made at window creation.
inline constexpr DWORD kGraphStyle = 0x71;
inline constexpr UINT kGraphId = 100;
inline constexpr long kGraphMenuConfiguration = 0x3F;

// The graph's area of a control area: without a window the whole area; without the graph no
// height; else the area less the text's height, at least 150 wide and 100 high.
QRect LayoutGraphArea(QRect area, bool hasWindow, bool showGraph, int textHeight);

// It holds two parts: the graph part (CurveGraphMembers.h) and the calibration's storage
// (CalibrationStore.h).
class CCalCrvBaseCtrl : public TevOcx::CTevOleControl {
    Q_OBJECT
public:
    using DispatchTable = TevOcx::DispatchTable<CCalCrvBaseCtrl>;

    explicit CCalCrvBaseCtrl(QWidget* parent = nullptr);
    // A control that has no graph object (its graph members answer as without one).
    struct WithoutGraph {};
    explicit CCalCrvBaseCtrl(WithoutGraph, QWidget* parent = nullptr);
    ~CCalCrvBaseCtrl() override;

    HRESULT Invoke(DISPID member, WORD flags, DISPPARAMS* params, VARIANT* result) override;
    HRESULT GetIDsOfNames(const OLECHAR* const* names, UINT count, DISPID* ids);
    static const DispatchTable& dispatchTable();

    // Properties of the calibration.
    double GetBasicStandardDeviation();
    SHORT GetCalibrationType();
    void SetCalibrationType(SHORT value);
    double GetChiSquare();
    double GetCorrelationCoefficient();
    SHORT GetDistribution();
    void SetDistribution(SHORT value);
    SHORT GetEquation();
    void SetEquation(SHORT value);
    double GetEstStdDevOfError();
    double GetEstimatedSolution();
    void SetEstimatedSolution(double value);
    double GetMVCorrelation();
    SHORT GetOrder();
    void SetOrder(SHORT value);
    SHORT GetSelectSolution();
    void SetSelectSolution(SHORT value);
    LONG GetStats();
    void SetStats(LONG value);
    double GetSumofSquaresofErrors();
    BOOL GetThroughZero();
    void SetThroughZero(BOOL value);
    SHORT GetXAxisTransform();
    void SetXAxisTransform(SHORT value);
    SHORT GetYAxisTransform();
    void SetYAxisTransform(SHORT value);
    double GetK0();
    void SetK0(double value);
    double GetK1();
    void SetK1(double value);
    double GetK2();
    void SetK2(double value);
    double GetK3();
    void SetK3(double value);
    // The Show… properties: single bits of Stats.
    BOOL GetStatsBit(LONG bit) const;
    void SetStatsBit(DISPID id, LONG bit, BOOL on);
    template <LONG Bit> BOOL GetShow() { return GetStatsBit(Bit); }
    template <DISPID Id, LONG Bit> void SetShow(BOOL on) { SetStatsBit(Id, Bit, on); }
    // The setter row of a read-only property (Invoke refuses the set before it).
    void SetReadOnly(double) {}
    BOOL GetbEnableSecurity() { return HasSecurity(); }
    void SetbEnableSecurity(BOOL value);
    BOOL GetbTestData() { return FALSE; }
    void SetbTestData(BOOL) {}
    LONG GetXDecimalPoints() { return m_xDecimals; }
    void SetXDecimalPoints(LONG decimals);
    LONG GetYDecimalPoints() { return m_yDecimals; }
    void SetYDecimalPoints(LONG decimals);

    // Methods of the calibration.
    LONG Get95Confidence(double value, double* upper, double* lower);
    LONG GetErrorPrediction(double value, double* upper, double* lower);
    LONG IsIntervalValid();
    LONG IsWorkingCurveValid();
    LONG DeleteAllReferenceData();
    LONG DeleteAllStandards();
    LONG DeleteReferenceDataSet(const QString& name);
    LONG GetNumReferences(const QString& name, LONG* count);
    LONG GetNumStandards(LONG* count);
    LONG XtoY(double x, double* y);
    LONG YtoX(double y, double* x);
    LONG AddStandards(const VARIANT& x, const VARIANT& y, const VARIANT& wf, const VARIANT& sd);
    LONG AddReferenceData(const QString& name, const VARIANT& x, const VARIANT& y, const VARIANT& wf,
                          const VARIANT& sd);
    LONG GetStandards(VARIANT* x, VARIANT* y, VARIANT* wf, VARIANT* sd);
    LONG DeleteStandards(VARIANT* x, VARIANT* y, VARIANT* wf);
    LONG GetCoefficients(VARIANT* coefficients);
    LONG GetReplicateInfo(VARIANT* x, VARIANT* y, VARIANT* wf, VARIANT* sd);
    LONG SetCoefficients(VARIANT* coefficients);
    LONG GetReferenceData(const QString& name, VARIANT* x, VARIANT* y, VARIANT* wf, VARIANT* sd);
    LONG GetZScores(LONG kind, VARIANT* x, VARIANT* y, VARIANT* wf, VARIANT* z);
    LONG DeleteReferenceData(const QString& name, const VARIANT& x, const VARIANT& y, const VARIANT& wf);
    LONG CreateReferenceDataSet(const QString& name, LONG style, LONG colour, SHORT lineType,
                                SHORT annotation);
    LONG GetDetectionLimit(SHORT method, SHORT variance, double* limit, double userConstant);
    LONG GetDetectionLimitDeviation(SHORT variance, double* deviation);
    LONG GetQuantitationLimit(SHORT method, SHORT variance, double* limit, double userConstant);
    LONG GetReferenceLineNames(VARIANT* names);

    // Methods of the control.
    BOOL GetDataIUnk(IUnknown** object);
    BOOL FreezeUpdate(BOOL freeze);
    void ShowStandardDataPoints(BOOL show);
    void ShowStandardCurve(BOOL show);
    // Automation's form: the key as a number (Platform/Registry/KeyHandles.h); FALSE for a number
    // that names no key.
    BOOL SaveToRegistryMember(LONG key)
    {
        return Platform::Registry::withKeyOfHandle(key, [this](const auto& k) { return SaveToRegistry(k); });
    }
    BOOL LoadFromRegistryMember(LONG key)
    {
        return Platform::Registry::withKeyOfHandle(key,
                                                   [this](const auto& k) { return LoadFromRegistry(k); });
    }
    void ClearControl();
    void AboutBoxMember() { AboutBox(); }
    virtual void AboutBox() {}

    // The graph part: the graph members of the dispatch table, the graph's view and title.
    CCurveGraphMembers& graphMembers() { return m_graphMembers; }

    // Window and drawing (CurveDrawing.cpp).
    // The graph's part of area when the control is drawn on device (null: the screen); the
    // statistics text below it takes the height it has on that device.
    QRect LayoutGraph(const QRect& area, const QPaintDevice* device = nullptr) const;
    // The statistics text, lines joined by CR LF; false when no line is switched on.
    BOOL BuildStatisticsText(QString& text) const;
    void ApplyGraphVisibility(BOOL show);
    void RefreshLines();
    // Draws the control into any painter with the graph laid out for its device.
    void DrawCurve(TevOcx::CDC& dc, const QRect& rc);

    CGraph* graph() const { return m_graph.get(); }
    CStandard& standard() const { return *m_standard; }
    const ReferenceSets& references() const { return m_references; }
    QPoint contextPoint() const { return m_contextPoint; }
    bool IsGraphHidden() const { return m_graphHidden; }

    // The graph's event (passed on by the graph part): copies, undo steps, looks, events.
    void OnGraphEvent(UINT controlId, UINT eventCode);

    // Persistence (CurvePersist.cpp): the calibration in a storage is the storage part's
    // (CalibrationStore.h).
    HRESULT SaveCalibration(IStorage* storage) { return m_store.SaveCalibration(storage); }
    HRESULT LoadCalibration(IStorage* storage);
    HRESULT Save(IStorage* storage, BOOL sameAsLoad) override;
    HRESULT Load(IStorage* storage) override;
    // The host's load reads the calibration before the control's properties are exchanged: a
    // calibration that does not read fails the load with the properties as they were too.
    HRESULT PreLoad(IStorage* storage) override;
    BOOL DontSerializeOnFont(BOOL keep) override;
    // The graph's settings and the standards' line looks (subkey "Standard"), in one batch.
    BOOL SaveToRegistry(const Platform::Registry::Key& key) override;
    BOOL LoadFromRegistry(const Platform::Registry::Key& key) override;
    // The calibration data object (a new reference the caller releases); FALSE before the
    // control's window exists.
    CCalDataObj* dataObject() const { return m_dataObject.get(); }

    CLSID GetControlClassID() const override { return CLSID_CalCrvBaseCtrl; }
    // The library's record, which keeps the help file its hosts hand over.
    TevOcx::CTevControlModule* GetControlModule() const override;
    void GetSecureObjectName(QString& name) const override;
    BOOL InitRights() override;

    // What the parts ask of the control.
    // Marks the control modified (or not) and fires Modified.
    void SetModified(bool modified = true);
    // Fires Update, or keeps it pending while updates are frozen.
    void FireUpdate();
    void Repaint() { update(); }
    // A graph's event to the host: fired by its number, then its own signal.
    void FireGraphEvent(LONG event);

signals:
    // Every event by its number, before its own signal.
    void eventFired(LONG number);
    void Update();
    void Modified(BOOL modified);
    void Limits();
    void Radar();
    void Zoom();
    void LineColorsChanged();
    void AppearanceChanged();
    void SettingsChanged();
    void LButtonDown(LONG flags, LONG x, LONG y);

protected:
    // Property-change notifications of the fitted values.
    void NotifyStatistics();

    void DoPropExchange(TevOcx::CPropExchange* px) override;
    void OnResetState() override;
    void OnDraw(TevOcx::CDC& dc, const QRect& rc, const QRect& invalid) override;
    // The graph and its statistics text are laid out in the printer's own pixels, fonts in
    // points on it: the painter is not scaled to screen pixels first, or the text would come out
    // that many times too large and squeeze the graph into a strip.
    void PrepareToPrint(TevOcx::CDC&, QRect&) override {}
    void PrepareToPreview(TevOcx::CDC&, QRect&) override {}
    BOOL CacheData(QMimeData* data, int option) const override;
    UINT GetContextMenuID(const QPoint& pt) const override;
    bool LoadContextMenu(UINT id, QMenu& menu) override;
    void OnMenuCommand(UINT id) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

    // The guard of one setter: the setter runs only when it is not already running on this control.
    class SetterGuard {
    public:
        SetterGuard(CCalCrvBaseCtrl& control, DISPID id)
            : m_control(control), m_id(id), m_entered(!control.m_activeSetters.contains(id))
        {
            if (m_entered)
                control.m_activeSetters.insert(id);
        }
        ~SetterGuard()
        {
            if (m_entered)
                m_control.m_activeSetters.remove(m_id);
        }
        explicit operator bool() const { return m_entered; }

    private:
        CCalCrvBaseCtrl& m_control;
        DISPID m_id;
        bool m_entered;
    };

private:
    // A setting of the standards given to every reference set too; modified once more after.
    template <class Value, class Arg> void PassOnToReferences(long (CStandard::*set)(Value), Arg value)
    {
        for (const auto& entry : m_references)
            (entry.set.get()->*set)(Value(value));
        SetModified();
    }
    void fire(LONG number);
    // After a calibration setter the model accepted: modified, repaint, statistics, Update.
    void CurveChanged(bool notify, bool update);
    void Construct(bool withGraph);
    void CreateGraphWindow();
    // Takes a calibration the storage part read: the data, the graph's settings and looks.
    void TakeCalibration(CCalibrationStore::LoadedCalibration&& loaded);
    int TextHeight(const QString& text, int width, const QPaintDevice* device) const;
    void LayOutGraphWindow();
    // The statistics text the control shows in its window (none when it shows none) as its
    // accessible description: the painted equation told to assistive tools.
    void DescribeShownText();

    std::unique_ptr<CStandard> m_standard;
    std::unique_ptr<CGraph> m_graph;
    ReferenceSets m_references;
    ComPtr<CCalDataObj> m_dataObject;
    bool m_keepFont = false;
    bool m_graphHidden = false;
    bool m_updatePending = false;
    bool m_freezeUpdate = false;
    bool m_notifying = false;
    bool m_applyingVisibility = false;
    bool m_graphWindow = false;
    QSet<DISPID> m_activeSetters;
    QString m_xFormat = QStringLiteral("%6.2f");
    QString m_yFormat = QStringLiteral("%6.2f");
    LONG m_xDecimals = 2;
    LONG m_yDecimals = 2;
    QPoint m_contextPoint;
    CCurveGraphMembers m_graphMembers{*this};
    CCalibrationStore m_store{*this};
    // What PreLoad read, taken by the Load that follows.
    using LoadedCalibration = CCalibrationStore::LoadedCalibration;
    std::unique_ptr<LoadedCalibration> m_preloaded;
};

// The registered control: CurveType decides which statistics and property pages it offers.
class CCurveViewCtrl : public CCalCrvBaseCtrl {
    Q_OBJECT
public:
    explicit CCurveViewCtrl(QWidget* parent = nullptr);

    HRESULT Invoke(DISPID member, WORD flags, DISPPARAMS* params, VARIANT* result) override;
    HRESULT GetIDsOfNames(const OLECHAR* const* names, UINT count, DISPID* ids);

    SHORT GetCurveType() const { return m_curveType; }
    void SetCurveType(SHORT type);
    BOOL DoesReferenceDataSetExist(const QString& name);

    // No pages at all while CurveType offers neither equation nor statistics.
    HRESULT GetPropPageIDs(CAUUID* pages) const override;
    const GUID* const* GetRawPropPageIDs() const override;
    using CDispatchTable = TevOcx::DispatchTable<CCurveViewCtrl>;
    static const CDispatchTable& ownDispatchTable();
    CLSID GetControlClassID() const override { return CLSID_CurveViewCtrl; }

private:
    void OnCurveTypeChanged();
    SHORT m_curveType = 3;
};

} // namespace CurveView
