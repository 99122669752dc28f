// CArithPropPage "Arithmetic": the first page of the data manipulation sheet. Its columns combine a
// wavelength column with a constant by one of the four operators (WL260.00*1.5); the constant is
// typed in the user's number format and written into the equation with the decimals it needs.
#pragma once

#include "Spectro/Photometric/Method/ArithData.h"
#include "Spectro/Photometric/Method/ManipColumnPage.h"

class CIntlEdit;

namespace Photometric {

class CArithPropPage : public CManipColumnPage {
    Q_OBJECT
public:
    // The constant's range.
    static constexpr double kConstantLimit = 999999.0;

    CArithPropPage();

    CIntlEdit* constantEdit() const { return m_editConstant; }
    double constant() const { return m_dConstant; }

protected:
    void FillOperatorList() override { FillFourOperators(); }
    QString BuildFormula() const override;
    void ResetKindInputs() override { m_dConstant = 1.0; }
    void ExchangeKindInputs(TevUtil::CDataExchange* pDX) override;
    void LoadKindInputs(const CManipColumnEntry& entry) override;
    void StoreKindInputs(CManipColumnEntry& entry) const override;
    void SendParams(const CManipColumnEntry& entry) override;

private:
    double m_dConstant = 1.0;
    CIntlEdit* m_editConstant;
};

} // namespace Photometric
