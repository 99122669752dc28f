// The authentication control as its callers see it: an object without a window, created by its
// ProgID, that checks logins and keeps users, password rules and lockouts in the central
// authentication database. Every member returns an HRESULT (S_OK unless an argument pointer is
// null); results are the out values. Methods answer a 32-bit value that is nonzero (TRUE, -1) on
// success and 0 on failure, and then ErrorCode and ErrorString say why.
//
// Passwords leave the control only as salted hashes in the database: UserPwd can be written (the
// password that AddUser or EditUserWithDelete stores) but reads as an empty text, and no member
// gives a password back.
#pragma once

#include "Platform/Com/Automation.h"

// The kinds of authentication database: DBK_ACCESS is an encrypted database file, DBK_SQLSRV a
// database server (PostgreSQL); DBK_ORACLE is not available.
enum TxDB_KIND : LONG {
    DBK_ACCESS = 0,
    DBK_SQLSRV = 1,
    DBK_ORACLE = 2,
};

inline constexpr GUID LIBID_TsrAtst = makeGuid("{68AD4DE0-8989-11D4-A70C-005004055F57}");
inline constexpr CLSID CLSID_TsrAttestCtrl = makeGuid("{4FA952B5-6B0F-453B-8497-33BDDBDE2990}");
inline constexpr char kTsrAttestCtrlProgId[] = "TsrAtst.TsrAttestCtrl.1";
inline constexpr char kTsrAttestCtrlVersionIndependentProgId[] = "TsrAtst.TsrAttestCtrl";

// ErrorCode values. 0: the last operation succeeded.
enum TsrAttestError : LONG {
    TSR_E_CONNECT = 1001,          // the database cannot be opened (file, key or server)
    TSR_E_LOGIN = 1002,            // unknown user, wrong password or deleted user (never told apart)
    TSR_E_USER_LOCKED = 1003,      // the user is locked out after too many failed logins
    TSR_E_COMPUTER_LOCKED = 1004,  // this computer is locked out after too many failed logins
    TSR_E_NOT_CONNECTED = 1005,    // no open connection
    TSR_E_NO_USER = 1006,          // no such user (name or key)
    TSR_E_DUPLICATE_NAME = 1007,   // the user name is taken, in whatever letter case
    TSR_E_CONFIRM = 1008,          // the new password and its confirmation differ
    TSR_E_TOO_SHORT = 1009,        // shorter than the policy's minimum length
    TSR_E_SAME_PASSWORD = 1010,    // one of the user's earlier passwords
    TSR_E_NOT_LOGGED_IN = 1011,    // nobody has logged in through this control
    TSR_E_WRONG_PASSWORD = 1012,   // the current password given for a change is wrong
    TSR_E_DATABASE = 1013,         // a database operation failed
    TSR_E_TOO_SIMPLE = 1014,       // too simple for the policy
    TSR_E_KIND = 1015,             // the database kind is not available
    TSR_E_INVALID = 1016,          // an unusable value (empty or malformed user name, no user loaded)
    TSR_E_SCHEMA = 1017,           // not an authentication database of a known schema version
};

// Dispatch ids of the events.
inline constexpr DISPID DISPID_TSR_ONERROR = 1;            // OnError(LONG Number, BSTR Message)
inline constexpr DISPID DISPID_TSR_ONTIMELIMITEXCEED = 2;  // OnTimeLimitExceed()
inline constexpr DISPID DISPID_TSR_ONUSERLOGINERROR = 3;   // OnUserLoginError(BSTR Message)
inline constexpr DISPID DISPID_TSR_ONPCLOGINERROR = 4;     // OnPCLoginError(BSTR Message)

// The event interface: a dispatch interface whose events arrive through Invoke with the ids above
// and their arguments in reverse order. Sinks attach at the control's connection point.
struct ITsrAttestCtrlEvents : IDispatch {
    static constexpr IID iid = makeGuid("{68AD4DE3-8989-11D4-A70C-005004055F57}");
    using Base = IDispatch;
};

struct ITsrAttestCtrl : IDispatch {
    static constexpr IID iid = makeGuid("{68AD4DE1-8989-11D4-A70C-005004055F57}");
    using Base = IDispatch;

    // Connection properties of the next connection.
    virtual HRESULT put_Db_Kind(TxDB_KIND kind) = 0; // E_INVALIDARG outside the enumeration
    virtual HRESULT put_DataSource(BSTR source) = 0; // the file path, or the server host or socket folder
    virtual HRESULT put_Catalog(BSTR catalog) = 0;   // the database on the server
    virtual HRESULT put_DBUser(BSTR user) = 0;
    virtual HRESULT put_DBPassword(BSTR password) = 0;
    virtual HRESULT put_ShowErrorMessage(VARIANT_BOOL show) = 0;
    virtual HRESULT get_Connected(VARIANT_BOOL* connected) = 0;
    virtual HRESULT put_Connected(VARIANT_BOOL connect) = 0;
    virtual HRESULT get_ErrorCode(LONG* code) = 0;
    virtual HRESULT get_ErrorString(BSTR* text) = 0;

    virtual HRESULT UserLogin(BSTR userName, BSTR password, LONG* result) = 0;
    virtual HRESULT get_LoginName(VARIANT* name) = 0;

    // The current user.
    virtual HRESULT GetUser(BSTR userId, LONG* result) = 0;
    virtual HRESULT GetUserWithDelete(BSTR userId, LONG* result) = 0;
    virtual HRESULT EnumUserWithDelete(BSTR* names) = 0;
    virtual HRESULT get_UserKey(VARIANT* key) = 0;
    virtual HRESULT put_UserName(VARIANT name) = 0;
    virtual HRESULT get_UserFullUser(VARIANT* fullName) = 0;
    virtual HRESULT put_UserFullUser(VARIANT fullName) = 0;
    virtual HRESULT get_UserPwd(VARIANT* password) = 0; // always an empty text
    virtual HRESULT put_UserPwd(VARIANT password) = 0;
    virtual HRESULT put_UserIsAdmin(VARIANT isAdmin) = 0;
    virtual HRESULT get_UserIsDelete(VARIANT* isDeleted) = 0;
    virtual HRESULT put_UserIsDelete(VARIANT isDeleted) = 0;
    virtual HRESULT AddUser(LONG* result) = 0;
    virtual HRESULT EditUserWithDelete(LONG* result) = 0;
    virtual HRESULT DelUser(LONG userKey, BSTR reason, LONG* result) = 0;
    virtual HRESULT ReviveUser(LONG userKey, BSTR reason, LONG* result) = 0;

    // Passwords of the logged-in user and the policy.
    virtual HRESULT ChgPwd(BSTR oldPassword, BSTR newPassword, BSTR confirmation, LONG* result) = 0;
    virtual HRESULT ChgPwdDlg(LONG* result) = 0;
    virtual HRESULT CheckSimplePwd(BSTR password, LONG* result) = 0;
    virtual HRESULT CheckSamePwd(BSTR userId, BSTR password, LONG* result) = 0;
    virtual HRESULT get_UserConfigIsSamePwd(VARIANT* reuseAllowed) = 0;
};
