#include "Spectro/Instruments/UVComSrc/RX63X/RX63XControl.h"

namespace UVCom {

CRX63XControl::CRX63XControl() : CVantorFamilyControl(clsid, "RX-630")
{
    m_detectorUnits = {0, 1};
    m_attachmentTypes = {AttachNone, AttachSixCell, AttachXYStage};
    CVantorDevice::Settings& s = device().settings();
    s.sampleDetectorUnit = 1;
    s.referenceDetectorUnit = 1;
    s.photometricMode = 0;
    // This family has no sipper: its stored parameters are zero.
    sipperCycle().setParameters({0, 0, 0, 0, 0, 0}, {0, 0, 0, 0, 0, 0});
}

} // namespace UVCom
