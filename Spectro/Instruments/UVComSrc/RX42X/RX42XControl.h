// The RX42X family (RX-420PC instruments, system type 3); its constants are its row of the model table.
#pragma once

#include "Spectro/Instruments/UVComSrc/SerialCore/FamilyModel.h"
#include "Spectro/Instruments/UVComSrc/SerialCore/UVControl.h"

namespace UVCom {

class CRX42XControl final : public CUVControl {
public:
    static constexpr CLSID clsid = makeGuid("{CC2B5B53-6901-11D0-BC45-00805F941CD8}");
    static constexpr const char* progId = "UVControl.RX42X.1";
    static ComPtr<CRX42XControl> create() { return ComPtr<CRX42XControl>(new CRX42XControl); }

    CRX42XControl() : CUVControl(*findFamilyModel(3), clsid) {} // for the class factory
};

} // namespace UVCom
