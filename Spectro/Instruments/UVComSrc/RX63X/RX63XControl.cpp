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
    m_sipper.speed = m_sipper.sipTime = m_sipper.purgeTime = m_sipper.dwellTime = 0;
    m_syringe.speed = m_syringe.sipVolume = m_syringe.purgeVolume = m_syringe.dwellTime = 0;
}

} // namespace UVCom
