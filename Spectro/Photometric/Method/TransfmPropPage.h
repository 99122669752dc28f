// CTransfmPropPage "Transforms": the second page of the data manipulation sheet. Its columns apply
// a conversion from the operators the instrument's photometric mode allows to a wavelength column
// (abs(WL1)).
#pragma once

#include "Spectro/Photometric/Method/ManipColumnPage.h"
#include "Spectro/Photometric/Method/TransformData.h"

namespace Spectrum {
class CInstrument;
}

namespace Photometric {

class CTransfmPropPage : public CManipColumnPage {
    Q_OBJECT
public:
    CTransfmPropPage();

    void SetInstrument(Spectrum::CInstrument* instrument) { m_pInstrument = instrument; }

    // The formula "(f(source))" of an operator's calculator function (chosen by the operator
    // text's first character: 1/Y inv, Log10 log10, T%->Abs abs, Abs->T% trans, KM km); empty
    // for an unknown operator or no source.
    static QString FormulaOf(const QString& operatorText, const QString& source);

protected:
    void FillOperatorList() override;
    QString BuildFormula() const override { return FormulaOf(operatorText(), source()); }
    void SendParams(const CManipColumnEntry& entry) override;

private:
    Spectrum::CInstrument* m_pInstrument = nullptr;
};

} // namespace Photometric
