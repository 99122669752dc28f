// CAttachmentPpg: the driver's attachment page ("Attachments"), property page 1 in the modules'
// method sheets. It chooses the accessory the family offers and keeps copies of the driver's
// attachment record while it is open; OK writes the record back. The X-Y stage shows its panel;
// the other accessories keep their stored values.
#pragma once

#include "Spectro/Instruments/UVComSrc/RX62X/VantorControl.h"
#include "Spectro/Instruments/UVComSrc/Shared/MethodPage.h"

#include <memory>

class QLabel;
class QListWidget;

namespace UVCom {

class CXYStageDlg;

class CAttachmentPpg : public CMethodPage {
    Q_OBJECT
public:
    enum : UINT { IDD = 5205 };
    enum : int { IDC_LABEL = 5293, IDC_LIST = 5243, IDC_PANEL = 5244 };

    explicit CAttachmentPpg(CVantorControl* driver);
    ~CAttachmentPpg() override;

    QString title() const override;
    MethodText::Rows textRows() const override;
    int currentCode() const { return m_code; }
    int cellCount() const { return m_cells; }
    QWidget* panel() const;

protected:
    void OpenPage() override;
    void OnOK() override;
    void OnCancel() override;

private:
    void showPanel(int code);
    void selectionChanged();

    CVantorControl* m_driver;
    QLabel* m_label;
    QListWidget* m_list;
    QWidget* m_place;
    std::unique_ptr<CXYStageDlg> m_stage;
    int m_code = 0;
    int m_cells = 0;
    CVantorControl::SipperParameters m_sipper;
    CVantorControl::SyringeParameters m_syringe;
    QByteArray m_sequenceFile;
};

} // namespace UVCom
