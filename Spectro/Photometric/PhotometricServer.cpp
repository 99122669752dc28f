// photometric: the in-process server of the photometric module. Its start-up runs when the
// library is loaded; the library then stays loaded for the life of the process, because the
// resource chain keeps records that live in it.
#include "Common/TevUtil/SecureObject.h"
#include "Platform/Com/ComServer.h"
#include "Spectro/ModuleFramework/ModuleLibrary.h"
#include "Spectro/Photometric/PhotometricLibrary.h"
#include "Spectro/Photometric/Window/PhotometricModule.h"

namespace {

using Platform::Com::ServerClass;

// The module object; its name key "Photometric" is the name under the container's "Modules" key.
const ServerClass kClasses[] = {
    {Photometric::CLSID_PhotometricModule, Photometric::kModuleName, Photometric::kModuleProgId,
     Photometric::kModuleVersionIndependentProgId, Photometric::kModuleVersion,
     &Platform::Com::createFactoryFor<Photometric::CPhotometricModule>, true, 0, 0},
};

struct LibraryAttach {
    LibraryAttach()
    {
        Spectrum::KeepLibraryLoaded(&kClasses);
        Photometric::startLibrary();
    }
} const s_attach;

} // namespace

ORVEXA_COM_SERVER_EXPORTS(kClasses)

TEV_SECURE_OBJECT_EXPORTS(Photometric::CLSID_PhotometricModule)
