// The spectrum document's graphs and processing panes: the single and overlay graphs, the six
// analysis panes with their data interfaces, the legend of the frame's legend bar, method text
// controls, and what goes to every graph and pane at once (data sets, decimals, the name format,
// rights). A part the document CSpectrumDoc holds (SpectrumDoc.h), which it reaches through the document it
// is given.
#pragma once

#include "Common/TevOcx/OcxData.h"
#include "Platform/Base/WinTypes.h"
#include "Platform/Com/Unknown.h"
#include <QMetaObject>
#include <QPointer>
#include <QSet>
#include <QString>
#include <vector>

class QRect;
class QWidget;

namespace Spectrum {

class CSpectrumDoc;
class CControlWrapper;
class CMethod;
class CSpectrum;
class CTEVLegend;

class ORVEXA_EXPORT CDocumentPanes {
public:
    explicit CDocumentPanes(CSpectrumDoc& document) : m_doc(document) {}
    ~CDocumentPanes() = default;
    CDocumentPanes(const CDocumentPanes&) = delete;
    CDocumentPanes& operator=(const CDocumentPanes&) = delete;

    BOOL CreateProcessingPanes(QWidget* view);
    CControlWrapper* CreateAreaMeterPane(QWidget* parent);
    CControlWrapper* CreateDataListPane(QWidget* parent);
    CControlWrapper* CreatePeakFinderPane(QWidget* parent);
    CControlWrapper* CreatePointFinderPane(QWidget* parent);
    CControlWrapper* CreateManipulatorPane(QWidget* parent);
    CControlWrapper* CreateSplicerPane(QWidget* parent);
    CSpectrum* CreateSingleGraph(QWidget* parent);
    CSpectrum* CreateOverlayGraph(QWidget* parent);
    void CreateGraphs(QWidget* parent);
    CSpectrum* GetSingleGraph() const { return m_pSingleGraph; }
    CSpectrum* GetOverlayGraph() const { return m_pOverlayGraph; }
    void RegisterGraphReportItem();
    // The legend of the frame's legend bar (the frame hands it over); connects it.
    void SetLegend(CTEVLegend* legend);
    void SetUpLegend();
    // A method text control; a null parent means the method view.
    CMethod* CreateMethodControl(QWidget* parent, const QRect& rect);
    // The first pane whose wrapper is of class cls (or derived); the legend for the legend class.
    QWidget* ActivatePane(const QMetaObject& cls);
    QWidget* FindPane(const QMetaObject& cls) const;
    QWidget* GetActivePane() const;
    const std::vector<CControlWrapper*>& GetPanes() const { return m_arrPaneWnds; }
    const std::vector<ComPtr<IOcxData>>& GetPaneData() const { return m_arrOcxData; }
    CTEVLegend* GetLegend() const;
    // A line in the output window, once per document and text.
    void tellOutputWindowOnce(const QString& what);
    static ComPtr<IOcxData> QueryOcxData(CControlWrapper* control);
    BOOL AddDataSetToPanes(const QString& name, double* x, double* y, long count, long mode, BOOL toOverlay);
    BOOL ShowInSingleGraph(const QString& name, double* x, double* y, long count, long mode);
    BOOL SetDecimals(int xDecimals, int yDecimals);
    void SetPaneDecimals(int x, int y);
    void SetGraphDecimals(int x, int y);
    BOOL ApplyNameFormat();
    BOOL ApplyPaneNameFormat();
    void ApplyGraphNameFormat();
    BOOL ApplyControlRights(IUnknown* control);
    // Repaints every view of the document (no hint).
    void UpdateAllViews();
    void DestroyProcessingPanes();

    // A control's item in the report maker's list of printable items.
    void RegisterPrintableItem(REFCLSID control, UINT nameText, UINT menuText, bool graphLinks, bool flag,
                               LONG kind);

public:
    // Connects the events of a control the document made to their handlers, by its window id.
    void connectEvents(IUnknown* control, QObject* owner, UINT id);
    CControlWrapper* createTablePane(CControlWrapper* wrapper, QWidget* parent, UINT id, UINT failureText,
                                     const QString& settingsKey);
    bool createControl(CControlWrapper* wrapper, QWidget* parent, DWORD style, UINT id, UINT failureText);
    // The two graphs go, each first letting go of its context-menu provider.
    void DestroyGraphs();

private:
    CSpectrumDoc& m_doc;
    CSpectrum* m_pSingleGraph = nullptr;  // owned
    CSpectrum* m_pOverlayGraph = nullptr; // owned
    int m_nPaneLayout = 0;
    int m_nActivePane = -1;
    std::vector<CControlWrapper*> m_arrPaneWnds; // owned; null where a pane is missing
    std::vector<ComPtr<IOcxData>> m_arrOcxData;
    QPointer<CTEVLegend> m_pLegend;
    QSet<QString> m_reportedMissing;
};

} // namespace Spectrum
