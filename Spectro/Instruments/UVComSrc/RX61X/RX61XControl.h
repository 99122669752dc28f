// The RX61X family (RX-610PC instruments, system type 0); its constants are its row of the model table.
#pragma once

#include "Spectro/Instruments/UVComSrc/SerialCore/FamilyModel.h"
#include "Spectro/Instruments/UVComSrc/SerialCore/UVControl.h"

namespace UVCom {

class CRX61XControl final : public CUVControl {
public:
    static constexpr CLSID clsid = makeGuid("{CC2B5B83-6901-11D0-BC45-00805F941CD8}");
    static constexpr const char* progId = "UVControl.RX61X.1";
    static ComPtr<CRX61XControl> create() { return ComPtr<CRX61XControl>(new CRX61XControl); }

    CRX61XControl() : CUVControl(*findFamilyModel(0), clsid) {} // for the class factory
};

} // namespace UVCom
