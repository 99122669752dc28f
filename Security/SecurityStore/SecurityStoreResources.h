// The security store's texts: built in, replaced by the language library registered for the
// store's class id when there is one.
#pragma once

#include "Platform/Base/WinTypes.h"
#include "Platform/Resources/Resources.h"

#include <QString>

namespace Security {

// The built-in table.
Platform::Resources::ResourceHandle securityStoreBuiltInResources();
// The language library for the thread's locale when one is registered, else the built-in table.
// Looked up once per process.
Platform::Resources::ResourceHandle securityStoreResources();
// A text of the store (from its current resources, falling back to the built-in one).
QString securityStoreString(UINT id);

// Makes the store's resources current for the duration of one operation.
class CLanguageResourceScope {
public:
    CLanguageResourceScope();
    CLanguageResourceScope(const CLanguageResourceScope&) = delete;
    CLanguageResourceScope& operator=(const CLanguageResourceScope&) = delete;

private:
    Platform::Resources::ResourceScope m_scope;
};

} // namespace Security
