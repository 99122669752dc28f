// CSampPrepPPG "样品准备": the spectrum module's sample preparation page (the framework's page with
// the spectrum module's layout): the notes travel with the method in "SamplePrepStream".
#pragma once

#include "Spectro/ModuleFramework/SampPrepPage.h"

namespace Spectrum {

class CSampPrepPPG : public CSampPrepPageBase {
    Q_OBJECT
public:
    enum : int {
        IDC_TOOLBAR_PLACE = 1003,
        IDC_VOLUME = 1012,
        IDC_DILUTION = 1013,
        IDC_ADDITIONAL_INFO = 1017,
        IDC_PATH_LENGTH = 1019,
        IDC_WEIGHT = 1028,
    };
    CSampPrepPPG();
};

} // namespace Spectrum
