// CAttachmentPPage: the driver's accessory page ("Attachments"), page 1 of the driver in a method
// sheet. It chooses the accessory in the cell compartment and edits its values in the panel of that
// accessory; OK writes them into the driver object, resets the sipper sequence and marks the
// settings changed. It asks the instrument only which accessories its firmware supports.
#pragma once

#include "Spectro/Instruments/UVComSrc/RX23X/AccessoryPanels.h"
#include "Spectro/Instruments/UVComSrc/RX23X/DriverPage.h"

#include <QList>

#include <memory>

class QLabel;
class QListWidget;

namespace UVCom {

// The accessories a page lists for a model and firmware, and how list entries map to types.
struct AccessoryList {
    QList<int> types; // in list order
    bool sixCellHidden = false;
    bool twelveCellListed = true;
    int typeOf(int index) const;  // -1 for no entry
    int indexOf(int type) const; // -1 when the type is not listed
};
// model: the driver's model name; level: the command level when initialised.
AccessoryList accessoriesFor(const QString& model, bool initialised, int level);
QString accessoryName(int type);

class CAttachmentPPage : public CDriverPage {
    Q_OBJECT
public:
    enum : UINT { IDD = 5205 };
    enum : int { IDC_LABEL = 5293, IDC_LIST = 5243, IDC_PANEL = 5244 };

    explicit CAttachmentPPage(CUVControl* driver);
    ~CAttachmentPPage() override;

    QString title() const override;
    MethodText::Rows textRows() const override;
    CAccessoryPanel* panel() const { return m_panel.get(); }
    int currentType() const { return m_type; }

protected:
    void OpenPage() override;
    BOOL OnKillActive() override;
    void OnOK() override;

private:
    bool showPanel(int type);
    void keepPanelValues();
    void selectionChanged();

    QLabel* m_label;
    QListWidget* m_list;
    QWidget* m_place;
    std::unique_ptr<CAccessoryPanel> m_panel;
    AccessoryList m_entries;
    int m_type = 0;
    // The page's copies of the driver's members.
    int m_cells = 0;
    CSipperDlg::Values m_sipper;
    int m_syringeSpeed = 0, m_syringeSipVolume = 200, m_syringePurgeVolume = 200; // hundredths of a ml
    int m_syringeDwell = 2, m_syringeRinses = 0, m_syringeRecovery = 0;
};

} // namespace UVCom
