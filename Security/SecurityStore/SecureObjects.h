// The registered secure objects as the store finds them: the "Secure Objects" registry key, the
// objects' names and class-id texts.
#pragma once

#include "Common/TevUtil/SecureObject.h"

#include "Platform/Com/Unknown.h"
#include "Platform/Registry/Registry.h"

#include <QString>

#include <vector>

namespace Security {

inline constexpr char kSecureObjectsKeyName[] = "Secure Objects";

// Opens "Secure Objects" below key for reading, or its sub-key parent when parent is not empty.
bool OpenSecureObjectsKey(const Platform::Registry::Key& key, const QString& parent,
                          Platform::Registry::Key& out);
struct SecureObjectClass {
    CLSID clsid;
    ComPtr<ISecurity> object;
};
// Creates every class listed there, in registry order; a name that is no class id, or a class
// that cannot be created in this process or offers no ISecurity, is left out.
std::vector<SecureObjectClass> CreateSecureObjects(const Platform::Registry::Key& key, const QString& parent);

// The number of sub-keys of that key; 0 when it cannot be opened.
int CountSecureObjects(const Platform::Registry::Key& key, const QString& parent);
// The object's display name (at most 128 characters).
BOOL GetSecureObjectName(ISecurity* object, QString& name);

// Registry form: braces, upper-case hexadecimal.
BOOL CLSIDToString(REFCLSID clsid, QString& text);
BOOL StringToCLSID(const QString& text, CLSID& clsid);

} // namespace Security
