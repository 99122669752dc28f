// CGotoWLDialog "到波长": the wavelength to which the monochromator is to move, rounded to one
// decimal (halves away from zero) and held inside the instrument's range; at most 7 characters.
#pragma once

#include "Common/TevUI/CSHelp.h"

class CIntlEdit;

namespace Spectrum {

class CGotoWLDialog : public CCSHelpDialog {
    Q_OBJECT
public:
    enum : int { IDD = 21444, IDC_WAVELENGTH = 1000, IDC_WAVELENGTH_LABEL = 1058 };
    CGotoWLDialog(double minWavelength, double maxWavelength, QWidget* parent = nullptr);

    // Set by the caller to the current wavelength before the dialog opens; read after OK.
    double m_dWavelength = 0.0;
    double m_dMaxWavelength;
    double m_dMinWavelength;

    CIntlEdit* wavelengthEdit() const { return m_editWavelength; }

protected:
    BOOL OnInitDialog() override;
    void DoDataExchange(TevUtil::CDataExchange* pDX) override;

private:
    CIntlEdit* m_editWavelength;
};

} // namespace Spectrum
