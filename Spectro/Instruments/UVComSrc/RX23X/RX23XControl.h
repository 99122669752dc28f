// The RX23X family (RX-230 instruments, system type 9); its constants are its row of the model table.
#pragma once

#include "Spectro/Instruments/UVComSrc/SerialCore/FamilyModel.h"
#include "Spectro/Instruments/UVComSrc/SerialCore/UVControl.h"

namespace UVCom {

class CRX23XControl final : public CUVControl {
public:
    static constexpr CLSID clsid = makeGuid("{F5F6939D-0180-444B-B07C-2D263E1D8BC0}");
    static constexpr const char* progId = "UVControl.RX23X.1";
    static ComPtr<CRX23XControl> create() { return ComPtr<CRX23XControl>(new CRX23XControl); }

    CRX23XControl() : CUVControl(*findFamilyModel(9), clsid) {} // for the class factory
};

} // namespace UVCom
