// CMMTableView: the information pane (lower left). It shows one of three controls the document
// makes in it, chosen by the Operations menu: the method text of the active data set (tab 0), the
// event table (1) or the enzyme table (2). The shown control fills the pane; closing the pane
// writes the tables' settings and lets the controls go.
#pragma once

#include "Spectro/Kinetics/Window/KineBaseView.h"

namespace Spectrum {
class CMemoryStorage;
}

namespace Kinetics {

class CMMTableView final : public CKineBaseView {
    Q_OBJECT
public:
    enum Tab { TabMethod = 0, TabEventTable = 1, TabEnzymeTable = 2 };

    CMMTableView(CKineticsDoc* document, QWidget* parent);
    ~CMMTableView() override;

    void OnInitialUpdate() override;
    QWidget* GetActiveControl() const override { return m_pShown.data(); }
    BOOL ApplyDecimals() override;
    BOOL ApplyMiscSettings() override;
    void GetDisplayName(QString& name) const override;

    // 0 the method text, 1 the event table, any other value the enzyme table; the tab is kept
    // even when its control is missing.
    void SelectTab(int tab);
    int GetCurrentTab() const { return m_nTab; }
    // The method text shows the snapshot (null: emptied).
    void ShowMethodSnapshot(const Spectrum::CMemoryStorage* method);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    int m_nTab = TabMethod;
    QPointer<QWidget> m_pShown;
    bool m_bInitialized = false;
};

} // namespace Kinetics
