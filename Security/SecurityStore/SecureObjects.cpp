/*
 * Reads the class ids registered below a key and turns them into live COM objects.
 * OpenSecureObjectsKey does the lookup for both CreateSecureObjects and CountSecureObjects, which
 * treat a key that does not open as empty. Small helpers convert names and class-id texts.
 */
#include "Security/SecurityStore/SecureObjects.h"

#include "Platform/Com/Activation.h"

namespace Security {

using Platform::Registry::Key;

bool OpenSecureObjectsKey(const Key& key, const QString& parent, Key& out)
{
    Key objects;
    if (!key.isOpen() || key.open(QString::fromLatin1(kSecureObjectsKeyName), objects) != ERROR_SUCCESS)
        return false;
    if (parent.isEmpty()) {
        out = objects;
        return true;
    }
    return objects.open(parent, out) == ERROR_SUCCESS;
}

std::vector<SecureObjectClass> CreateSecureObjects(const Key& key, const QString& parent)
{
    std::vector<SecureObjectClass> found;
    Key objects;
    if (!OpenSecureObjectsKey(key, parent, objects))
        return found;
    QString subKey;
    // The index also moves on after a skipped entry, so one bad name does not stop the walk; the
    // first enumKey that fails ends it.
    for (DWORD index = 0; objects.enumKey(index, subKey) == ERROR_SUCCESS; ++index, subKey.clear()) {
        CLSID clsid;
        if (!StringToCLSID(subKey, clsid))
            continue;
        ComPtr<ISecurity> object;
        if (FAILED(CoCreateInstance(clsid, object)) || !object)
            continue;
        found.push_back({clsid, std::move(object)});
    }
    return found;
}

int CountSecureObjects(const Key& key, const QString& parent)
{
    Key objects;
    Platform::Registry::KeyInfo info;
    if (!OpenSecureObjectsKey(key, parent, objects) || objects.queryInfo(info) != ERROR_SUCCESS)
        return 0;
    // Sub-key names are not checked here, so the count can exceed the number of objects
    // CreateSecureObjects returns.
    return int(info.subKeys);
}

BOOL GetSecureObjectName(ISecurity* object, QString& name)
{
    if (!object)
        return FALSE;
    // Room for 128 characters and the terminator.
    OLECHAR buffer[129] = {};
    if (!object->GetName(buffer, 129))
        return FALSE;
    buffer[128] = 0; // an object that fills the buffer may leave it unterminated
    name = QString::fromUtf16(buffer);
    return TRUE;
}

BOOL CLSIDToString(REFCLSID clsid, QString& text)
{
    text = StringFromGUID(clsid);
    return TRUE;
}

BOOL StringToCLSID(const QString& text, CLSID& clsid)
{
    return SUCCEEDED(CLSIDFromString(text, clsid)) ? TRUE : FALSE;
}

} // namespace Security
