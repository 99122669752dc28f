/*
 * Keeps the instrument key and the link state as given at construction, so the pages see the same
 * values throughout.
 */
#include "Spectro/Instruments/UVComSrc/VantorCore/ConfigPps.h"

#include "Spectro/Instruments/UVComSrc/VantorCore/VantorControl.h"

namespace UVCom {

using namespace VantorIds;

CConfigPps::CConfigPps(QWidget* parent, QString instrumentKey, bool linkOpen)
    : CCSHelpPSheet(vantorString(IDS_CONFIG_CAPTION), parent, 0), m_instrumentKey(std::move(instrumentKey)), m_linkOpen(linkOpen)
{
    m_psh.dwFlags |= PSH_NOAPPLYNOW;
}

} // namespace UVCom
