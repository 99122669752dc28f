// CAttachmentPpg: the driver's attachment page ("Attachments"), property page 1 in the modules'
// method sheets. It chooses the accessory the family offers and edits it in the accessory's panel
// (cell holders, sipper, syringe sipper, X-Y stage); it keeps copies of the driver's attachment
// record while it is open, and OK writes the record back. Choosing another accessory drops what
// was typed into the panel shown before.
#pragma once

#include "Spectro/Instruments/UVComSrc/VantorCore/VantorControl.h"
#include "Spectro/Instruments/UVComSrc/Shared/AccessoryPanels.h"
#include "Spectro/Instruments/UVComSrc/Shared/AttachmentPage.h"

#include <memory>

namespace UVCom {

class CAttachmentPpg : public CAttachmentPageBase {
    Q_OBJECT
public:
    explicit CAttachmentPpg(CVantorControl* driver);
    ~CAttachmentPpg() override;

    QString title() const override;
    MethodText::Rows textRows() const override;
    int currentCode() const { return m_code; }
    int cellCount() const { return m_cells; }

protected:
    void OpenPage() override;
    void OnOK() override;
    void OnCancel() override;
    void selectionChanged() override;

private:
    void showPanel(int code);
    void takePanelValues();

    CVantorControl* m_driver;
    std::unique_ptr<AccessoryCommands> m_commands; // what the panels drive
    int m_code = 0;
    int m_cells = 0;
    CVantorControl::SipperParameters m_sipper;
    CVantorControl::SyringeParameters m_syringe;
    QByteArray m_sequenceFile;
};

} // namespace UVCom
