// The security store as the container and the modules reach it. Results are plain numbers
// with the meanings given, not HRESULTs.
#pragma once

#include "Platform/Com/Unknown.h"
#include "Platform/Registry/Registry.h"

#include <QString>

class QIcon;
class QPixmap;
struct ILIMSConnection;
struct ISecurity;

// LoginDialog and Login results.
constexpr int TEV_LOGIN_OK = 0; // also: login mode off
constexpr int TEV_LOGIN_NOT_OPEN = 2;
constexpr int TEV_LOGIN_WRONG = 3;
constexpr int TEV_LOGIN_CANCELLED = 4;

struct ITEVSecurityStore : IUnknown {
    static constexpr IID iid = makeGuid("{317F4982-CF16-11D0-9D90-0020AF233A70}");
    virtual BOOL Open(BOOL loginMode, const QString& databasePath, BOOL glpCompliant,
                      ILIMSConnection** lims) = 0;
    virtual BOOL ApplyRights(ISecurity* object) = 0;
    // user: in the proposed user, out the user who logged in.
    virtual int LoginDialog(QString* user, const QString* caption, const QIcon* icon,
                            const QPixmap* bitmap) = 0;
    virtual int Login(const QString& user, const QString& password) = 0;
    virtual BOOL Logout() = 0;
    // securityKey: the open key under which the "Secure Objects" key lies.
    virtual BOOL ShowAdministration(const Platform::Registry::Key& securityKey,
                                    const QString* parentKeyName) = 0;
    virtual BOOL IsLoginMode() = 0;
    virtual BOOL SetLoginMode(BOOL on) = 0;
    virtual BOOL IsAccessAllowed() = 0;
    virtual BOOL IsAdministrator() = 0;
    virtual BOOL GetCurrentUser(QString* user, QString* fullName, QString* groupName) = 0;
    virtual BOOL WriteEvent(QString eventText) = 0;
    virtual BOOL CreateDatabase(QString databasePath, const Platform::Registry::Key& securityKey,
                                const QString& parentKeyName) = 0;
    virtual int ConfirmUser(const QString& caption, const QIcon* icon, const QPixmap* bitmap) = 0;
    virtual BOOL IsConfirmDialogActive() = 0;
};
