// kinetics: the in-process server of the kinetics module. Its start-up runs when the library is
// loaded; the library then stays loaded for the life of the process, because the resource chain
// keeps records that live in it.
#include "Common/TevUtil/SecureObject.h"
#include "Platform/Com/ComServer.h"
#include "Spectro/Kinetics/KineticsLibrary.h"
#include "Spectro/Kinetics/Window/KineticsModule.h"
#include "Spectro/ModuleFramework/ModuleLibrary.h"

namespace {

using Platform::Com::ServerClass;

// The module object; its name key "Kinetics" is the name under the container's "Modules" key.
const ServerClass kClasses[] = {
    {Kinetics::CLSID_KineticsModule, Kinetics::kModuleName, Kinetics::kModuleProgId,
     Kinetics::kModuleVersionIndependentProgId, Kinetics::kModuleVersion,
     &Platform::Com::createFactoryFor<Kinetics::CKineticsModule>, true, 0, 0},
};

struct LibraryAttach {
    LibraryAttach()
    {
        Spectrum::KeepLibraryLoaded(&kClasses);
        Kinetics::startLibrary();
    }
} const s_attach;

} // namespace

ORVEXA_COM_SERVER_EXPORTS(kClasses)

TEV_SECURE_OBJECT_EXPORTS(Kinetics::CLSID_KineticsModule)
