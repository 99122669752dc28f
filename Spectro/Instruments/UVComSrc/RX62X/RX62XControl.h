// The RX62X family: model "RX-620", the external detector units, eight attachments.
#pragma once

#include "Spectro/Instruments/UVComSrc/VantorCore/VantorControl.h"

namespace UVCom {

class CRX62XControl final : public CVantorFamilyControl<CRX62XControl> {
public:
    static constexpr CLSID clsid = makeGuid("{C7FD6BB1-AF9B-43AC-9B9C-9DF189697C8C}");
    static constexpr const char* progId = "UVControl.RX62X.1";
    static constexpr const char* familyName = "RX-620 系列"; // string 1 of this build
    static constexpr const char* iconDigits = "62";
    static constexpr SixCellTiming sixCell{1950, 635, 1015};

    CRX62XControl(); // for the class factory
    static ComPtr<CRX62XControl> create() { return ComPtr<CRX62XControl>(new CRX62XControl); }

    BOOL HasExternalDetectorUnits() const override { return TRUE; }
};

} // namespace UVCom
