/*
 * Turns a module's registry key name into a live COM object with a command id and menu caption,
 * and looks up its version text on demand. Create must succeed before GetModule can give an
 * interface; Release drops only this record's reference, so copies keep theirs.
 */
#include "Container/App/ModuleInfo.h"

#include "Container/App/ContainerIds.h"
#include "Container/Settings/ContainerSettings.h"
#include "Platform/Com/Activation.h"

namespace Container {

bool ModuleInfo::Create(const QString& keyNameIn, int index, const Platform::Registry::Key& keyIn)
{
    name = keyName = keyNameIn;
    commandId = UINT(index) + ID_MODULE_FIRST;
    key = keyIn;
    // A class id string is tried first, then a program id; only when both fail is the name
    // unknown.
    if (FAILED(CLSIDFromString(keyName, clsid)) && FAILED(CLSIDFromProgID(keyName, clsid)))
        return false;
    if (FAILED(CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER, IUnknown::iid, module.putVoid())) || !module)
        return false;
    ComPtr<ITEVModule> m = GetModule();
    if (!m)
        return false;
    m->Initialize(0);
    QString display;
    // Index 0 gives 1 and the caption "&1 ..."; index 9 gives "&10 ...", whose access key is 1
    // again.
    const int number = int(commandId - (ID_MODULE_FIRST - 1));
    if (SUCCEEDED(m->GetName(&display)))
        menuCaption = QStringLiteral("&%1 %2").arg(number).arg(display);
    else
        menuCaption = QStringLiteral("&%1 %2").arg(number).arg(name);
    return true;
}

void ModuleInfo::Release()
{
    module.reset();
}

ComPtr<ITEVModule> ModuleInfo::GetModule() const
{
    return module.as<ITEVModule>();
}

QString ModuleInfo::GetVersionText() const
{
    if (versionText.isEmpty() && module) {
        // The module's code lies in its server library: the object's table of virtual functions
        // says which file that is.
        const void* vtable = *reinterpret_cast<void* const*>(module.get());
        const QString version = Platform::Resources::componentVersion(libraryPathOf(vtable));
        if (!version.isEmpty())
            versionText = QStringLiteral("v%1").arg(version);
    }
    // The fallback text is kept too, so later calls return it without another lookup.
    if (versionText.isEmpty())
        versionText = containerString(IDS_UNKNOWN_VERSION);
    return versionText;
}

} // namespace Container
