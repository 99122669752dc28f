// The legend's property page: empty; it only finishes the property exchange.
#pragma once

#include "Common/TevOcx/TevOlePpg.h"
#include "Report/LegendCtl/ILegendCtl.h"

namespace LegendCtl {

class ORVEXA_EXPORT CLegendCtlPropPage : public TevOcx::CTevOlePpg {
    Q_OBJECT
public:
    CLegendCtlPropPage();
    CLSID GetPageClassID() const override { return CLSID_LegendCtlPropPage; }

protected:
    // The caption in the page's language, once its site says which.
    void OnSetPageSite() override;
};

} // namespace LegendCtl
