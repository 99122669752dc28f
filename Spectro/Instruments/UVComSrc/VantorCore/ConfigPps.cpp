#include "Spectro/Instruments/UVComSrc/VantorCore/ConfigPps.h"

#include "Spectro/Instruments/UVComSrc/VantorCore/VantorControl.h"

namespace UVCom {

CConfigPps::CConfigPps(QWidget* parent, QString instrumentKey, bool linkOpen)
    : CCSHelpPSheet(vantorString(5139), parent, 0), m_instrumentKey(std::move(instrumentKey)), m_linkOpen(linkOpen)
{
    m_psh.dwFlags |= PSH_NOAPPLYNOW;
}

} // namespace UVCom
