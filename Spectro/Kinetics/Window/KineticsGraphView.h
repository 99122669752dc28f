// CKineticsGraphView: the enzyme graph pane (lower right). Under four tabs, "Active", "Overlay",
// "Stacked" and "Custom", it shows the single graph of the current enzyme type, that type's
// overlay graph drawn overlaid or stacked, or up to six custom graphs, each one type in one axis
// type and transformation, arranged in a grid. The six fixed graphs (ids 100-105) belong to the
// document's enzyme managers; the custom graphs (200-205) are the pane's. The tab, the axis
// settings and the custom graphs' definitions are kept in the module's settings.
#pragma once

#include "Spectro/Kinetics/Window/KineBaseView.h"

#include <QPointer>

#include <memory>
#include <vector>

class QTabBar;

namespace Kinetics {

class CCustomGraphPPG;
class CMMCustomGraph;
class CMMGraphAxisPPG;

class CKineticsGraphView final : public CKineBaseView {
    Q_OBJECT
public:
    enum Tab { TabActive = 0, TabOverlay = 1, TabStacked = 2, TabCustom = 3 };
    static constexpr UINT kTabControlId = 100;
    static constexpr UINT kFirstCustomId = 200;
    // Update hints: every enzyme view (with a rebuild of the custom graphs on 0x08000000), the
    // graphs' plot only, and auto scale.
    static constexpr quint32 kHintEnzyme = 0x0F000000;
    static constexpr quint32 kHintCustomGraphs = 0x08000000;
    static constexpr quint32 kHintAutoScale = 0x10000000;

    // One custom graph: data type, axis type, transformation.
    struct CustomDefinition {
        int dataType = 0, axisType = 1, transform = 0;
        bool operator==(const CustomDefinition&) const = default;
    };

    // Makes the tab bar and has the document make the six fixed graphs; IsCreated() tells.
    CKineticsGraphView(CKineticsDoc* document, QWidget* parent);
    // The fixed graphs released with their settings, the pane's settings stored.
    ~CKineticsGraphView() override;

    bool IsCreated() const { return m_bCreated; }
    QTabBar* GetTabBar() const { return m_wndTabs; }
    int GetCurrentTab() const { return m_nCurrentTab; }
    const std::vector<CustomDefinition>& GetCustomDefinitions() const { return m_definitions; }
    const std::vector<QPointer<CMMCustomGraph>>& GetCustomGraphs() const { return m_customGraphs; }
    int GetOrientation() const { return m_nOrientation; }
    CCustomGraphPPG* GetCustomGraphPage() const { return m_pCustomPage.get(); }
    CMMGraphAxisPPG* GetAxisPage() const { return m_pAxisPage.get(); }

    void OnInitialUpdate() override;
    // Tab 0: the current type's single graph; 1 and 2: its overlay graph; 3: none.
    QWidget* GetActiveControl() const override;
    // The "Decimals (Enz)" page's X and Y places to every graph; TRUE also without the sheet.
    BOOL ApplyDecimals() override;
    // The data-set name format of the settings to every graph. TRUE.
    BOOL ApplyMiscSettings() override;
    void GetDisplayName(QString& name) const override;

    void SelectTab(int tab);
    void OnUpdate(quint32 hint);
    // Auto Scale (23061) and Customise (23062); FALSE for other ids.
    BOOL OnGraphCommand(UINT id);
    BOOL OnUpdateGraphCommand(UINT id, CCmdUI* ui) const;

    // 100 + type for the single graph, 103 + type for the overlay graph; 0 for another type.
    static UINT GraphId(int type, bool active);
    CMMCustomGraph* GraphById(UINT id) const;
    // The union of the graph's sets' ranges becomes its ranges, then it is plotted again.
    // The shown fixed graph fits its data when some of it lies outside the axes (as outside the
    // ranges a new graph starts with); axes set round all the data stay.
    void FitShownGraphToData();
    void AutoScaleGraph(UINT id);
    // A page lent to the graphs was applied: 0 "Custom graph", 1 "Axis".
    void OnGraphPagesApplied(int kind);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void ShowTab(int tab, bool show);
    void OnTabChanged(int index);
    QRect DisplayArea() const;
    void LayOut();
    void ReadSettings();
    void WriteSettings() const;
    void RebuildCustomGraphs();
    void DestroyCustomGraphs();
    void StoreOverlayAttributes();
    void StoreActiveAttributes();
    void ConnectGraph(CMMCustomGraph* graph);
    // The fixed graphs (of the types that have both) and the custom graphs.
    std::vector<CMMCustomGraph*> AllGraphs() const;

private slots:
    // The graph events, by the source's window id.
    void OnAutoScaleEvent(LONG id);
    void OnDisplayEvent(LONG id);
    void OnPageAppliedEvent(LONG id, LONG kind);
    void OnAttributesEvent(LONG id, const QString& name);
    void OnDataSetEvent(LONG id, const QString& name);
    void OnFitEvent(LONG id, const QString& name);

private:
    QTabBar* m_wndTabs = nullptr;
    int m_nCurrentTab = TabActive;
    int m_nType = 0;
    int m_nAxisType = 1;
    int m_nTransform = 0;
    bool m_bShowInfo = false;
    int m_nOrientation = 0;
    int m_nColumns = 1, m_nRows = 1;
    std::vector<CustomDefinition> m_definitions;
    std::vector<QPointer<CMMCustomGraph>> m_customGraphs;
    std::unique_ptr<CCustomGraphPPG> m_pCustomPage;
    std::unique_ptr<CMMGraphAxisPPG> m_pAxisPage;
    bool m_bCreated = false;
    bool m_bInitialized = false;
};

} // namespace Kinetics
