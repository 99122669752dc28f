// instrumentbar: the in-process server of the instrument bar extension and the instrument
// history extension.
#include "Common/TevUtil/SecureObject.h"
#include "Platform/Com/ComServer.h"
#include "Spectro/Instruments/InstrumentBar/InstrumentBarExtension.h"
#include "Spectro/Instruments/InstrumentBar/InstrumentBarResources.h"
#include "Spectro/Instruments/InstrumentBar/InstrumentHistory.h"

namespace {

using Platform::Com::ServerClass;

// Each row joins a class id to its name, its versioned and version-independent program ids, its
// version and the function that makes its factory. CLSID_InstrumentBar is also the id under which
// barResources() looks for the language library, so a change here affects the texts too.
const ServerClass kClasses[] = {
    {InstrumentBar::CLSID_InstrumentBar, "InstrumentBar", "TESSARIN.InstrumentBar.1", "TESSARIN.InstrumentBar", "1.0",
     &Platform::Com::createFactoryFor<InstrumentBar::CInstrumentBarExtension>},
    {InstrumentBar::CLSID_SpectroInstrumentHistory, "SpectroInstrumentHistory", "TESSARIN.SpectroInstrumentHistory.1",
     "TESSARIN.SpectroInstrumentHistory", "1.0",
     &Platform::Com::createFactoryFor<InstrumentBar::CInstrumentHistoryExtension>},
};

} // namespace

ORVEXA_COM_SERVER_EXPORTS(kClasses)

TEV_SECURE_OBJECT_EXPORTS(InstrumentBar::CLSID_InstrumentBar)
