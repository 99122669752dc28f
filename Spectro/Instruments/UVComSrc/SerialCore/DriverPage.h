// CDriverPage: the serial driver's property pages (the instrument page and the accessory page) on
// the shared method-page base; the driver object owns the page.
#pragma once

#include "Spectro/Instruments/UVComSrc/Shared/MethodPage.h"

namespace UVCom {

class CUVControl;

class CDriverPage : public CMethodPage {
    Q_OBJECT
public:
    CDriverPage(CUVControl* driver, UINT templateId) : CMethodPage(templateId), m_driver(driver) {}

protected:
    CUVControl* m_driver;
};

} // namespace UVCom
