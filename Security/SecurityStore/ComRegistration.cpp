/*
 * Describes one COM class as a ServerClass record and hands it to the platform's registration or
 * unregistration routine as a list of one.
 */
#include "Security/SecurityStore/ComRegistration.h"

#include "Platform/Com/ComServer.h"

namespace Security {

namespace {

// The record takes the versioned ProgID before the version-independent one, the reverse of the
// parameters here.
Platform::Com::ServerClass serverClass(REFCLSID clsid, const char* name, const char* versionIndependentProgId,
                                       const char* progId, const char* version)
{
    Platform::Com::ServerClass c{clsid, name, progId, versionIndependentProgId, version, nullptr};
    // Set for both directions, so that unregistering also removes the name key that registering
    // created.
    c.registerNameKey = true;
    return c;
}

} // namespace

LONG RegisterComServer(const QString& modulePath, REFCLSID clsid, const char* name,
                       const char* versionIndependentProgId, const char* progId, const char* version)
{
    const Platform::Com::ServerClass c = serverClass(clsid, name, versionIndependentProgId, progId, version);
    Platform::Com::registerServerClasses({&c, 1}, modulePath);
    return 0;
}

LONG UnregisterComServer(REFCLSID clsid, const char* name, const char* versionIndependentProgId,
                         const char* progId)
{
    // Removal goes by class id, name and ProgIDs, so no version is passed.
    const Platform::Com::ServerClass c = serverClass(clsid, name, versionIndependentProgId, progId, nullptr);
    Platform::Com::unregisterServerClasses({&c, 1});
    return 0;
}

} // namespace Security
