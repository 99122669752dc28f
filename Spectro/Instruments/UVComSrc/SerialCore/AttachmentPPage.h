// CAttachmentPPage: the driver's accessory page ("Attachments"), page 1 of the driver in a method
// sheet. It chooses the accessory in the cell compartment and edits its values in the panel of that
// accessory; OK writes them into the driver object, resets the sipper sequence and marks the
// settings changed. It asks the instrument only which accessories its firmware supports.
#pragma once

#include "Spectro/Instruments/UVComSrc/SerialCore/SerialSipper.h"
#include "Spectro/Instruments/UVComSrc/Shared/AccessoryPanels.h"
#include "Spectro/Instruments/UVComSrc/Shared/AttachmentPage.h"

#include <QList>

#include <memory>

namespace UVCom {

class CUVControl;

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

class CAttachmentPPage : public CAttachmentPageBase {
    Q_OBJECT
public:
    explicit CAttachmentPPage(CUVControl* driver);
    ~CAttachmentPPage() override;

    QString title() const override;
    MethodText::Rows textRows() const override;
    int currentType() const { return m_type; }

protected:
    void OpenPage() override;
    void OnOK() override;
    void selectionChanged() override;

private:
    bool showPanel(int type);
    void keepPanelValues();

    CUVControl* m_driver;
    std::unique_ptr<AccessoryCommands> m_commands; // what the panels drive
    AccessoryList m_entries;
    int m_type = 0;
    // The page's copies of the driver's values.
    int m_cells = 0;
    SerialSipperParameters m_sipper;
    SerialSyringeParameters m_syringe;
};

} // namespace UVCom
