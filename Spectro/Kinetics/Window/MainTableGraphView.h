// CMainTableGraphView: the time-course graph pane (upper right). Under three tabs, "Active",
// "Overlay" and "Stacked", it shows the document's active graph (the active data set alone) or
// its overlay graph (every time course) drawn overlaid or stacked. The graphs belong to the
// document's time-course manager; the pane has the document make them and chooses which is
// visible. The tab on show is kept in the module's settings.
#pragma once

#include "Spectro/Kinetics/Window/KineBaseView.h"

#include <QPointer>

class QTabBar;

namespace Kinetics {

class CTmcCustomGraph;

class CMainTableGraphView final : public CKineBaseView {
    Q_OBJECT
public:
    enum Tab { TabActive = 0, TabOverlay = 1, TabStacked = 2 };
    // The window id of the tab bar.
    static constexpr UINT kTabControlId = 100;
    // A document update with this bit (or hint 0) re-initialises both graphs.
    static constexpr quint32 kHintTimeCourses = 0x100;

    // Makes the tab bar and has the document make both graphs; IsCreated() tells whether they came.
    CMainTableGraphView(CKineticsDoc* document, QWidget* parent);
    // The graphs' settings are saved and the graphs released; the tab on show is stored.
    ~CMainTableGraphView() override;

    bool IsCreated() const { return m_bCreated; }
    QTabBar* GetTabBar() const { return m_wndTabs; }
    int GetCurrentTab() const { return m_nCurrentTab; }

    void OnInitialUpdate() override;
    // Tab 0: the active graph; 1 and 2: the overlay graph; otherwise null.
    QWidget* GetActiveControl() const override;
    BOOL ApplyMethod() override;
    void GetDisplayName(QString& name) const override;

    // The frame's tab commands: another tab is selected and shown; an open sheet follows.
    void SelectTab(int tab);
    // hint 0 or one with kHintTimeCourses: both graphs are made anew from the manager's data.
    void OnUpdate(quint32 hint);

    // Auto Scale (23055) and Customise (23056); FALSE for other ids.
    BOOL OnGraphCommand(UINT id);
    BOOL OnUpdateGraphCommand(UINT id, CCmdUI* ui) const;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void ShowGraphForTab(int tab, bool show);
    void OnTabChanged(int index);
    // The client area less 7 pixels each side, below the tabs.
    QRect DisplayArea() const;
    CTmcCustomGraph* ActiveGraph() const;
    CTmcCustomGraph* OverlayGraph() const;

    QTabBar* m_wndTabs = nullptr;
    int m_nCurrentTab = TabActive;
    bool m_bCreated = false;
};

} // namespace Kinetics
