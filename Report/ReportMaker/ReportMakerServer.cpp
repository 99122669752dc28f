// reportmaker: the in-process server of the report generator. Its start-up runs when the library
// is loaded; the library then stays loaded for the life of the process, because the resource chain
// keeps records that live in it.
#include "Common/TevUtil/SecureObject.h"
#include "Platform/Com/ComServer.h"
#include "Report/ReportMaker/RGModule.h"
#include "Report/ReportMaker/ReportMakerLibrary.h"
#include "Spectro/ModuleFramework/ModuleLibrary.h"

namespace {

using Platform::Com::ServerClass;

// The module object, with its name key "ReportMaker"; no threading model is registered.
const ServerClass kClasses[] = {
    {ReportMaker::CLSID_RGModule, ReportMaker::kModuleName, ReportMaker::kModuleProgId,
     ReportMaker::kModuleVersionIndependentProgId, ReportMaker::kModuleVersion,
     &Platform::Com::createFactoryFor<ReportMaker::CRGModule>, true, 0, 0},
};

struct LibraryAttach {
    LibraryAttach()
    {
        Spectrum::KeepLibraryLoaded(&kClasses);
        ReportMaker::startLibrary();
    }
} const s_attach;

} // namespace

ORVEXA_COM_SERVER_EXPORTS(kClasses)

TEV_SECURE_OBJECT_EXPORTS(ReportMaker::CLSID_RGModule)
