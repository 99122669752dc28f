// CPageSetupDlg: the report's page setup: printer, paper and orientation, the four margins in the
// report's unit (millimetres with two decimals or inches with three), copies, collation,
// two-sided printing and colour. It works on a page-setup state in twips; the margins and paper
// pass through the page-setup units (hundredths of a millimetre, thousandths of an inch) both
// ways, so a value the user leaves alone comes back as it went in.
#pragma once

#include "Platform/Base/Export.h"
#include "Report/ReportMaker/PrinterCfg.h"

#include <QDialog>

class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QRadioButton;
class QSpinBox;

namespace ReportMaker {

class ORVEXA_EXPORT CPageSetupDlg : public QDialog {
    Q_OBJECT
public:
    // printers: what the printer list offers (the state's printer is added when it is not there).
    CPageSetupDlg(const CPageSetupState& state, const CPrinterSettings& fields, bool millimetres,
                  const CPrinterList& printers, QWidget* parent = nullptr);

    // The dialog's choices, lengths in twips.
    CPageSetupState State() const;

private:
    void onPaperChosen();
    void onOrientationChosen();
    // The paper in the dialog's unit from a page size and the orientation chosen.
    void takePaper(const QPageSize& size);
    int toUnits(int twips) const;
    int toTwips(int units) const;

    CPageSetupState m_state;
    CPrinterSettings m_settings;
    CPrinterList m_printers;
    bool m_millimetres;
    QSize m_paperUnits; // hundredths of a millimetre or thousandths of an inch
    QComboBox *m_printer, *m_paper, *m_duplex, *m_color;
    QRadioButton *m_portrait, *m_landscape;
    QDoubleSpinBox* m_margins[4]; // left, top, right, bottom
    QSpinBox* m_copies;
    QCheckBox* m_collate;
};

} // namespace ReportMaker
