// CSpectrumView: the graph view of a spectrum document. Three tabs over the document's two graph
// controls: the active spectrum in the single graph, and the overlay graph once overlaid and once
// stacked. The view remembers the tab in "Settings"\"Graph Tabs", loads each graph's saved
// settings on its first showing and hands the visible graph to the pinned property sheet. The
// graphs belong to the document.
#pragma once

#include "Spectro/Spectrum/Window/SpcBaseView.h"

#include <QPixmap>
#include <QString>

class QTabBar;

namespace Spectrum {

class CSpectrum;

class ORVEXA_EXPORT CSpectrumView : public CSpcBaseView {
    Q_OBJECT
public:
    enum Tab { TabActive = 0, TabOverlay = 1, TabStacked = 2 };
    static constexpr int kMargin = 7;

    explicit CSpectrumView(CSpectrumDoc* document, QWidget* parent = nullptr);
    ~CSpectrumView() override;

    void OnInitialUpdate() override;
    void OnActivateView(BOOL activate, CSpcBaseView* activated, CSpcBaseView* deactivated) override;
    void GetActivePane(QWidget** pane, QString& title) const override;

    void SelectTab(int tab);
    int GetCurrentTab() const { return m_nCurTab; }
    void SetDisplayMode(int mode) { SelectTab(mode); }
    int GetDisplayMode() const { return m_nCurTab; }
    void AutoScaleGraph();
    void CustomizeGraph();
    CSpectrum* currentGraph() const { return m_pCurGraph; }
    QTabBar* tabBar() const { return m_tabs; }
    const QString& caption() const { return m_strCaption; }
    bool isInitialised() const { return m_bInitialised; }
    // A tab's picture, 13 x 13 pixels: one curve (active), two crossing curves (overlay), two
    // curves one above the other (stacked).
    static QPixmap tabImage(int tab);

protected:
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    void createTabs();
    void createGraphs();
    void ShowTab(int tab, bool show);
    CSpectrum* graphOf(int tab) const;
    void loadGraphSettings(CSpectrum* graph, const QString& subKey);
    void layoutGraphs();
    void saveTab();

    QTabBar* m_tabs = nullptr;
    int m_nCurTab = 0;
    QString m_strCaption;
    CSpectrum* m_pCurGraph = nullptr;
    bool m_bInitialised = false;
};

} // namespace Spectrum
