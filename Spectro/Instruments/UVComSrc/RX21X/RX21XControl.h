// The RX21X family (RX-210 instruments, system type 2); its constants are its row of the model table.
#pragma once

#include "Spectro/Instruments/UVComSrc/SerialCore/FamilyModel.h"
#include "Spectro/Instruments/UVComSrc/SerialCore/UVControl.h"

namespace UVCom {

class CRX21XControl final : public CUVControl {
public:
    static constexpr CLSID clsid = makeGuid("{CC2B5B43-6901-11D0-BC45-00805F941CD8}");
    static constexpr const char* progId = "UVControl.RX21X.1";
    static ComPtr<CRX21XControl> create() { return ComPtr<CRX21XControl>(new CRX21XControl); }

    CRX21XControl() : CUVControl(*findFamilyModel(2), clsid) {} // for the class factory
};

} // namespace UVCom
