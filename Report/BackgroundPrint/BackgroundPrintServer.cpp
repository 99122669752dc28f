// backgroundprint: the in-process server of the background printer.
#include "Platform/Com/ComServer.h"
#include "Report/BackgroundPrint/BackgroundPrint.h"

namespace {

using Platform::Com::ServerClass;

// A CBackgroundPrint keeps no job of its own, so however many are made, their jobs meet in the
// application's one CPrintJobs.
const ServerClass kClasses[] = {
    {BackgroundPrint::CLSID_BackgroundPrint, "BackgroundPrint", BackgroundPrint::kProgId,
     BackgroundPrint::kVersionIndependentProgId, "1.0",
     &Platform::Com::createFactoryFor<BackgroundPrint::CBackgroundPrint>},
};

} // namespace

ORVEXA_COM_SERVER_EXPORTS(kClasses)
