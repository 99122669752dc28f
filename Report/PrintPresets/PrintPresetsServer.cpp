// printpresets: the in-process server of the print presets extension (no secure object).
#include "Platform/Com/ComServer.h"
#include "Report/PrintPresets/PrintPresets.h"

namespace {

using Platform::Com::ServerClass;

const ServerClass kClasses[] = {
    {CLSID_PrintPresets, "PrintPresets", PrintPresets::kProgId, PrintPresets::kVersionIndependentProgId,
     "1.0", &Platform::Com::createFactoryFor<PrintPresets::CPrintPresets>},
};

} // namespace

ORVEXA_COM_SERVER_EXPORTS(kClasses)
