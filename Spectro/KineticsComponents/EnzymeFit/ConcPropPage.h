// The concentration page of the enzyme analysis control (dialog 203): the unit shown in the [S]
// and [I] column headers, bound to the control's property ConcentrationUnit.
#pragma once

#include "Common/TevOcx/TevOlePpg.h"
#include "Spectro/KineticsComponents/EnzymeFit/IEnzymeFit.h"

class QLineEdit;

namespace EnzymeFit {

class ORVEXA_EXPORT CConcPropPage : public TevOcx::CTevOlePpg {
    Q_OBJECT
public:
    enum : int { IDD = 203, IDC_UNIT = 239 };
    static constexpr DWORD kHelpContext = 22130;

    CConcPropPage();
    CLSID GetPageClassID() const override { return CLSID_ConcPropPage; }
    QLineEdit* Edit() const { return m_edit; }

protected:
    void OnSetPageSite() override;
    void DoDataExchange(TevUtil::CDataExchange* pDX) override;

private:
    QLineEdit* m_edit = nullptr;
    bool m_exchanging = false;
};

} // namespace EnzymeFit
