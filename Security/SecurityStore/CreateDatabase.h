// Creating a new security database: the four tables, the default groups and user, and a rights
// row per group for every token of every registered secure object, in one transaction.
//
// The new file and its key file are written beside their final names and renamed into place, so
// the path never holds a half-made file. An existing database is never destroyed: creation
// refuses unless the caller asks to replace it, and then the old file (and its key file) are kept
// under a "-replaced-<date>" name.
#pragma once

#include "Platform/Registry/Registry.h"

#include <QString>

namespace Security {

// Receives the progress of a creation: the range once, then one step per table and per secure
// object and group.
class CreationProgress {
public:
    virtual ~CreationProgress() = default;
    virtual void setRange(int lower, int upper) = 0;
    virtual void step() = 0;
};

enum class CreateResult { Created, Failed, AlreadyExists };

struct CreateOptions {
    bool replaceExisting = false;
};

// The default administrator's password: the setting "Default Administrator Password" under
// HKEY_LOCAL_MACHINE "Software\Tessarin\Security"; "Quorlind" when it is not set.
QString defaultAdministratorPassword();

// securityKey is the open key under which "Secure Objects" lies; parent names a sub-key of it
// (may be empty). Failures show message 13458 (or 13459 when adding an object's rows failed)
// through the message service; AlreadyExists shows nothing.
CreateResult CreateSecurityDatabase(const QString& path, const Platform::Registry::Key& securityKey,
                                    const QString& parent, CreationProgress* progress = nullptr,
                                    const CreateOptions& options = {});

// The name under which a replaced database at path is kept (its key file, when it follows the
// default rule, is that name with ".key").
QString replacedDatabasePath(const QString& path, const QString& stamp);

} // namespace Security
