/*
 * Fills the shared family driver with what sets this model apart: its detector unit order, its
 * eight attachment types and unit 0 on both beams.
 */
#include "Spectro/Instruments/UVComSrc/RX62X/RX62XControl.h"

namespace UVCom {

CRX62XControl::CRX62XControl() : CVantorFamilyControl(clsid, "RX-620")
{
    m_detectorUnits = {0, 2, 1};
    m_attachmentTypes = {AttachNone, AttachSixCell, AttachLM12, AttachLM14, AttachSipper, AttachEightMicrocell,
                         AttachSixteenMicrocell, AttachSyringeSipper};
    CVantorDevice::Settings& s = device().settings();
    s.sampleDetectorUnit = 0;
    s.referenceDetectorUnit = 0;
}

} // namespace UVCom
