// The RX43X family (RX-430PC instruments, system type 4); its constants are its row of the model table.
#pragma once

#include "Spectro/Instruments/UVComSrc/SerialCore/FamilyModel.h"
#include "Spectro/Instruments/UVComSrc/SerialCore/UVControl.h"

namespace UVCom {

class CRX43XControl final : public CUVControl {
public:
    static constexpr CLSID clsid = makeGuid("{CC2B5B63-6901-11D0-BC45-00805F941CD8}");
    static constexpr const char* progId = "UVControl.RX43X.1";
    static ComPtr<CRX43XControl> create() { return ComPtr<CRX43XControl>(new CRX43XControl); }

    CRX43XControl() : CUVControl(*findFamilyModel(4), clsid) {} // for the class factory
};

} // namespace UVCom
