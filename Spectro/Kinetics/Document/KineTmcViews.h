// CKineTmcViews: the kinetics document's time courses as its views show them. A time course lives
// once, in the document's time-course manager; the two graphs, the analysis panes, the main and
// event tables and the legend show it under its packed name, and this class keeps all of them in
// step. It holds what the views are reached by: the graphs' classes, the legend, the two tables
// and the analysis controls.
#pragma once

#include "Common/TevOcx/OcxData.h"
#include "Platform/Base/WinTypes.h"
#include "Platform/Com/Unknown.h"
#include "Spectro/Kinetics/Files/Data/TmcElementData.h"
#include "Spectro/ModuleFramework/Legend.h"

#include <QPointer>
#include <QString>

#include <memory>

class QWidget;

namespace Kinetics {

class CKineticsDoc;
class CTmcCustomGraph;
class CTmcFileManager;
class CTmcGraphFactory;
struct TmcDisplayAttributes;

class CKineTmcViews {
public:
    explicit CKineTmcViews(CKineticsDoc& document);
    ~CKineTmcViews();
    CKineTmcViews(const CKineTmcViews&) = delete;
    CKineTmcViews& operator=(const CKineTmcViews&) = delete;

    // The graphs belong to the time-course manager; null until the graph view made them.
    CTmcCustomGraph* GetTmcActiveGraph() const;
    CTmcCustomGraph* GetTmcOverlayGraph() const;
    // Made on parent with ids 23241 / 23242 (any earlier one goes first): the document is the
    // graph's context-menu provider and its settings come from "TmcSingleGraph" /
    // "TmcOverlayGraph". Null when the control cannot be made.
    CTmcCustomGraph* CreateTmcActiveGraph(QWidget* parent);
    CTmcCustomGraph* CreateTmcOverlayGraph(QWidget* parent);
    // Each graph's highlight cleared, settings saved, context menu revoked, then destroyed.
    void ReleaseTmcGraphs();
    // The legend of the frame's legend bar (null: none); a double click on an item activates its
    // data set, a tick toggles whether it is shown.
    void SetLegend(Spectrum::CTEVLegend* legend);
    Spectrum::CTEVLegend* GetLegend() const { return m_pLegend.data(); }
    // The information pane's tables, called by dispatch id (null: none).
    void SetMainTable(IUnknown* control);
    void SetEventTable(IUnknown* control);
    IUnknown* GetEventTable() const { return m_pEventTable.get(); }
    // The hosted analysis control of a kind (set as the panes create them; null removes it).
    void SetAnalysisControl(AnalysisKind kind, IOcxData* control);
    ComPtr<IOcxData> GetAnalysisControl(AnalysisKind kind) const;
    void ReleaseAnalysisControls();

    // Shows a held data set in both graphs, the analysis panes and the tables and makes it
    // active; the legend, the recent list and the active-file information follow in any case.
    // Always TRUE.
    BOOL ShowTmcDataSet(const QString& packedName, const TmcDisplayAttributes* attributes = nullptr);
    // Renamed in both graphs, the panes and tables, the legend and the recent list; the history
    // text (when not empty) joins the data set's history and the undo history is cleared. FALSE
    // at the first place that refuses.
    BOOL RenameTmcDataSet(const QString& oldName, const QString& newName, const QString& history);
    // Out of the panes, tables, both graphs, the legend and the recent list; FALSE at the first
    // pane or table that refuses.
    BOOL RemoveTmcDataSet(const QString& packedName);
    void ClearTmcViews();
    // Every held data set shown again (after a unit change); the last one ends up active.
    void ReloadTmcDataSets();
    void AddTimeUnitHistory();
    // After the active data set may have changed: one is chosen when none is active.
    void OnActiveFileChanged();
    // The data set's visibility and activity region in both graphs (the active graph always
    // shows it).
    void ApplyTmcShowHide(const QString& packedName);
    // As ApplyTmcShowHide, and the main table's check box follows the data set's flag.
    void ApplyShowHide(const QString& packedName);
    void RebuildLegend();
    // Active in the manager and in every graph, pane, table and the legend; FALSE without both
    // graphs or for a name not held.
    BOOL ActivateTmcDataSet(const QString& packedName);
    void ToggleTmcDataSetShown(const QString& packedName);
    // A history event of category by the logged-on user; FALSE without security store or data set.
    BOOL AddTmcHistoryEvent(const QString& packedName, const QString& text, long category);

private:
    BOOL SendTmcDataSetToControl(const QString& packedName, CTmcElementData* dataSet, AnalysisKind kind);

    CKineticsDoc& m_doc;
    CTmcFileManager& m_tmcManager;
    ComPtr<IOcxData> m_analysis[3];
    std::unique_ptr<CTmcGraphFactory> m_pTmcGraphFactory;
    QPointer<Spectrum::CTEVLegend> m_pLegend;
    ComPtr<IDispatch> m_pMainTable;
    ComPtr<IDispatch> m_pEventTable;
};

} // namespace Kinetics
