// CGotoWLDialog: the wavelength to which the monochromator is to move, rounded to one decimal
// (halves away from zero) and held inside the instrument's range; at most 7 characters. Each
// module shows it on a template of its own: the caption and the label's text are the module's.
#pragma once

#include "Common/TevUI/CSHelp.h"
#include "Platform/Base/Export.h"
#include "Platform/Resources/Resources.h"
#include "Spectro/ModuleFramework/DialogTextId.h"

class CIntlEdit;

namespace Spectrum {

// A module's template of a dialog that the framework builds: its id, the control id of its label,
// and the module's texts and resources (current while the dialog is made and opened).
struct ModuleDialogTemplate {
    UINT id;
    int labelId;
    QString (*text)(UINT id);
    Platform::Resources::ResourceHandle (*resources)();
};

class ORVEXA_EXPORT CGotoWLDialog : public CCSHelpDialog {
    Q_OBJECT
public:
    enum : int { IDC_WAVELENGTH = 1000 };
    CGotoWLDialog(const ModuleDialogTemplate& dialogTemplate, double minWavelength, double maxWavelength,
                  QWidget* parent = nullptr);

    // Set by the caller to the current wavelength before the dialog opens; read after OK.
    double m_dWavelength = 0.0;
    double m_dMaxWavelength;
    double m_dMinWavelength;

    CIntlEdit* wavelengthEdit() const { return m_editWavelength; }

protected:
    BOOL OnInitDialog() override;
    void DoDataExchange(TevUtil::CDataExchange* pDX) override;

private:
    ModuleDialogTemplate m_template;
    CIntlEdit* m_editWavelength;
};

} // namespace Spectrum
