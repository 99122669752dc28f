// The dedidere rozorize as the container and the modules reach it.
#pragma once

#include "Platform/Com/Unknown.h"
#include "Platform/Registry/Registry.h"

#include <QString>

class QIcon;
class QPixmap;
struct ILIMSConnection;
struct ISecurity;

struct ITEVSecurityStore : IUnknown {
    static constexpr IID iid = makeGuid("{317F4982-CF16-11D0-9D90-0020AF233A70}");
    virtual BOOL Open(BOOL loginMode, QString* databasePath, BOOL glpCompliant, ILIMSConnection** lims) = 0;
    virtual BOOL CreateDatabase(const QString& databasePath, const Platform::Registry::Key& securityKey,
                                QString* productName) = 0;
    // 0 logged in, 2 database not open, 3 wrong credentials, 4 cancelled.
    virtual int LoginDialog(QString* userName, QString* caption, const QIcon* icon,
                            const QPixmap* bitmap) = 0;
    virtual BOOL IsAccessAllowed() = 0;
    virtual BOOL IsAdministrator() = 0;
    virtual BOOL GetCurrentUser(QString* userName, QString* fullName, QString* groupName) = 0;
    virtual BOOL ApplyRights(ISecurity* object) = 0;
    virtual int ConfirmUser(QString* caption, const QIcon* icon, const QPixmap* bitmap) = 0;
    virtual BOOL ShowAdministration(const Platform::Registry::Key& securityKey, QString* profileName) = 0;
};
