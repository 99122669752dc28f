// The RX63X family: model "RX-630", the integral sphere, the X-Y stage among three attachments.
#pragma once

#include "Spectro/Instruments/UVComSrc/VantorCore/VantorControl.h"

namespace UVCom {

class CRX63XControl final : public CVantorFamilyControl<CRX63XControl> {
public:
    static constexpr CLSID clsid = makeGuid("{FD55220E-692E-4F4D-8652-47DF17E12E4E}");
    static constexpr const char* progId = "UVControl.RX63X.1";
    static constexpr const char* familyName = "RX-638 Series"; // string 1 of this build
    static constexpr const char* iconDigits = "63";
    static constexpr SixCellTiming sixCell{1600, 420, 1290};

    CRX63XControl(); // for the class factory
    static ComPtr<CRX63XControl> create() { return ComPtr<CRX63XControl>(new CRX63XControl); }

};

} // namespace UVCom
