// CAttachmentPageBase: what the drivers' attachment pages ("Attachments") share: the label, the
// list of accessories (item data: the driver's accessory code) and the area under it that holds
// the panel of the chosen accessory. A shown accessory panel checks its values when the page is
// left; a refused value keeps the page. The driver's page fills the list and makes the panels.
#pragma once

#include "Spectro/Instruments/UVComSrc/Shared/MethodPage.h"

#include <memory>

class QLabel;
class QListWidget;

namespace UVCom {

class CAccessoryPanel;

class CAttachmentPageBase : public CMethodPage {
    Q_OBJECT
public:
    enum : UINT { IDD = 5205 };
    enum : int { IDC_LABEL = 5293, IDC_LIST = 5243, IDC_PANEL = 5244 };

    CAttachmentPageBase();
    ~CAttachmentPageBase() override;

    QWidget* panel() const { return m_panel.get(); }
    CAccessoryPanel* accessoryPanel() const;

protected:
    BOOL OnKillActive() override;
    // The list entry chosen by the user changed.
    virtual void selectionChanged() = 0;
    // The chosen row: the current row when it is selected, else -1 (a list that takes the focus
    // with nothing chosen gets a current row without a selection).
    int chosenRow() const;
    // Shows the panel on the panel area in place of the one shown before (null: no panel).
    void setPanel(std::unique_ptr<QWidget> panel);
    // After the list was filled: the height for the longest list, the lock of a page that may not
    // be edited and the help ids.
    void finishOpening();

    QLabel* m_label;
    QListWidget* m_list;
    QWidget* m_place;
    std::unique_ptr<QWidget> m_panel;
};

} // namespace UVCom
