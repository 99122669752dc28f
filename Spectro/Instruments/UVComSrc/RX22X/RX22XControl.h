// The RX22X family (RX-220 instruments, system type 6); its constants are its row of the model table.
#pragma once

#include "Spectro/Instruments/UVComSrc/SerialCore/FamilyModel.h"
#include "Spectro/Instruments/UVComSrc/SerialCore/UVControl.h"

namespace UVCom {

class CRX22XControl final : public CUVControl {
public:
    static constexpr CLSID clsid = makeGuid("{CC2B5BA3-6901-11D0-BC45-00805F941CD8}");
    static constexpr const char* progId = "UVControl.RX22X.1";
    static ComPtr<CRX22XControl> create() { return ComPtr<CRX22XControl>(new CRX22XControl); }

    CRX22XControl() : CUVControl(*findFamilyModel(6), clsid) {} // for the class factory
};

} // namespace UVCom
