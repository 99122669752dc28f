// The record of one module that the container hosts, or of the report generator.
#pragma once

#include "Container/Interfaces/ITEVModule.h"
#include "Platform/Base/Export.h"
#include "Platform/Registry/Registry.h"

#include <QString>

namespace Container {

// A value type: copies share the module object (each holds a reference).
struct ORVEXA_EXPORT ModuleInfo {
    QString name;    // display name: the key name, then the template's window title
    QString keyName; // the subkey name under "Modules" (the "Report" default value)
    UINT commandId = 0;
    Platform::Registry::Key key;
    CLSID clsid = GUID_NULL;
    ComPtr<IUnknown> module;
    mutable QString versionText;
    QString menuCaption; // "&<index + 1> <name>"

    // Resolves keyName (a class id in braces or a program id), creates the module in-process,
    // initialises it and asks its name. False when the class is unknown, cannot be created or
    // lacks ITEVModule. Exceptions of the module pass to the caller.
    bool Create(const QString& keyName, int index, const Platform::Registry::Key& key);
    void Release();
    // A new reference, or null when the object does not answer ITEVModule.
    ComPtr<ITEVModule> GetModule() const;
    // "v<version>" of the module's library, or "Unknown Version".
    QString GetVersionText() const;
};

} // namespace Container
