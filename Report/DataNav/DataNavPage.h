// The data tree's page: check boxes for canonical-name events, short file names, a selection
// shown without focus (all three bound to the control's properties) and the three-dimensional
// border, which the page reads from and writes to the control directly.
#pragma once

#include "Common/TevOcx/TevOlePpg.h"
#include "Report/DataNav/IDataNav.h"

class QCheckBox;

namespace DataNav {

class ORVEXA_EXPORT CDataNavPpg : public TevOcx::CTevOlePpg {
    Q_OBJECT
public:
    CDataNavPpg();
    CLSID GetPageClassID() const override { return CLSID_DataNavPropPage; }
    QCheckBox* box(int controlId) const;

protected:
    void OnSetPageSite() override;
    void DoDataExchange(TevUtil::CDataExchange* pDX) override;

private:
    QString text(UINT id) const;
    QCheckBox* m_boxes[4] = {};
};

} // namespace DataNav
