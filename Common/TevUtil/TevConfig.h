// The per-process configuration object: settings shared by every control of the process (help
// file, security, default font), found in the running object table under a name made from the
// process id, and the subscription of controls to its changes.
//
// The running object table here takes display names, not monikers: the object's name itself
// ("$$$tev_config:%08x$$$" with the process id) is the key under which it is registered.
#pragma once

#include "Platform/Com/Automation.h"
#include "Platform/Com/Runtime.h"

#include <QFont>
#include <QString>

struct ITevConfigSink : IUnknown {
    static constexpr IID iid = makeGuid("{84904B40-D0B2-11D1-BA0C-080009A418EF}");
    // Item id changed.
    virtual HRESULT ConfigItemChanged(UINT id) = 0;
};

struct ITevConfig : IUnknown {
    static constexpr IID iid = makeGuid("{E7CF17D0-D0AE-11D1-BA0C-080009A418EF}");
    virtual HRESULT Advise(ITevConfigSink* sink) = 0;
    virtual HRESULT Unadvise(ITevConfigSink* sink) = 0;
    virtual HRESULT SetItem(UINT id, VARIANT* value) = 0;
    // Fills value (initialised by the caller); a failure when the item is not available.
    virtual HRESULT GetItem(UINT id, VARIANT* value) = 0;
    // 2 system colours changed, 1 the user's locale settings changed, 0 another setting.
    virtual HRESULT SystemChanged(long code) = 0;
};

namespace TevUtil {

// Configuration items.
enum : UINT {
    TEVCFG_CHANGED = 0,
    TEVCFG_INTERNATIONAL = 1,
    TEVCFG_SYSCOLORS = 2,
    TEVCFG_HELPFILE = 0x10000000,    // VT_BSTR
    TEVCFG_SECURITY = 0x10000001,    // VT_BOOL: VARIANT_TRUE switches rights checking on
    TEVCFG_GLP = 0x10000002,         // VT_BOOL
    TEVCFG_DEFAULTFONT = 0x10000003, // VT_BSTR: delimited string, face name and point size
};

// The object name of this process, and of another process id.
ORVEXA_EXPORT QString TevGetConfigObjectName();
ORVEXA_EXPORT void TevGetConfigObjectName(QString& name);
ORVEXA_EXPORT QString TevGetConfigObjectName(quint32 processId);

// Interface results carry a reference the caller releases. hr pointers may be null.
ORVEXA_EXPORT IRunningObjectTable* TevGetRunningObjectTable(long* hr);
// Null with a failure (MK_E_UNAVAILABLE) when no object is registered for this process.
ORVEXA_EXPORT ITevConfig* TevGetConfigObject(long* hr);
// Registers object (which must offer ITevConfig) under this process's name.
ORVEXA_EXPORT HRESULT TevRegisterConfigObject(IUnknown* object, DWORD& cookie);
ORVEXA_EXPORT HRESULT TevRevokeConfigObject(DWORD cookie);
// Subscribes (or unsubscribes) owner's ITevConfigSink with the configuration object.
ORVEXA_EXPORT HRESULT TevRegisterConfigSink(IUnknown* owner);
ORVEXA_EXPORT HRESULT TevRevokeConfigSink(IUnknown* owner);

// The settings a control takes from the configuration object, and its defaults when there is none.
struct ORVEXA_EXPORT TevConfigSettings {
    QString helpFile;
    bool security = false;
    QFont font = defaultFont();

    // "Arial", 8 points, normal weight.
    static QFont defaultFont();
    // Reads the items that the object has; returns false, leaving the settings as they are, when
    // there is no configuration object.
    bool read();
    // One item, as a control reads it after ConfigItemChanged.
    bool readItem(ITevConfig* config, UINT id);
};

} // namespace TevUtil
