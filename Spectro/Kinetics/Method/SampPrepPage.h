// CSampPrepPPG "Sample Preparation": the kinetics module's sample preparation page (the
// framework's page with the kinetics layout), kept in "SmplePrepStream".
#pragma once

#include "Spectro/ModuleFramework/SampPrepPage.h"

namespace Kinetics {

class CSampPrepPPG : public Spectrum::CSampPrepPageBase {
    Q_OBJECT
public:
    enum : int {
        IDC_TOOLBAR_PLACE = 1009,
        IDC_VOLUME = 1038,
        IDC_DILUTION = 1039,
        IDC_PATH_LENGTH = 1040,
        IDC_ADDITIONAL_INFO = 1042,
        IDC_WEIGHT = 1043,
    };
    CSampPrepPPG();
};

} // namespace Kinetics
