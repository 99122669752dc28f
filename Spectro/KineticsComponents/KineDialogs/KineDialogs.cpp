#include "Spectro/KineticsComponents/KineDialogs/KineDialogs.h"

#include "Common/Index/Index.h"
#include "Spectro/KineticsComponents/KineDialogs/KineDialogsStrings.h"
#include "Spectro/ModuleFramework/ModuleLibrary.h"

int InitKineDialogs()
{
    // The resource chain keeps a record that lives in this library.
    Spectrum::KeepLibraryLoaded(reinterpret_cast<const void*>(&InitKineDialogs));
    KineDialogs::kuiLibrary().Start();
    InitializeIndexDLL();
    return 1;
}
