// spectrum: the in-process server of the spectrum module. Its start-up runs when the library is
// loaded; the library then stays loaded for the life of the process, because the resource chain
// keeps records that live in it.
#include "Common/TevUtil/SecureObject.h"
#include "Platform/Com/ComServer.h"
#include "Spectro/ModuleFramework/ModuleLibrary.h"
#include "Spectro/Spectrum/SpectrumLibrary.h"
#include "Spectro/Spectrum/Window/SpectrumChildFrame.h"
#include "Spectro/Spectrum/Window/SpectrumModule.h"

namespace {

using Platform::Com::ServerClass;

// The module object; its name key "Spectrum" is the name under the container's "Modules" key.
const ServerClass kClasses[] = {
    {Spectrum::CLSID_SpectrumModule, Spectrum::kModuleName, Spectrum::kModuleProgId,
     Spectrum::kModuleVersionIndependentProgId, Spectrum::kModuleVersion,
     &Platform::Com::createFactoryFor<Spectrum::CSpectrumModule>, true},
};

struct LibraryAttach {
    LibraryAttach()
    {
        Spectrum::KeepLibraryLoaded(&kClasses);
        Spectrum::startLibrary();
    }
} const s_attach;

} // namespace

ORVEXA_COM_SERVER_EXPORTS(kClasses)

TEV_SECURE_OBJECT_EXPORTS(Spectrum::CLSID_SpectrumModule)
