// The container glue: how modules, extensions and controls in the container's process reach the
// container's objects and the current instrument.
//
// The container registers its services at start-up (TEVRegisterContainerServices); tests register
// fakes. Interface getters hand out a pointer with a reference of the caller's own, or null; the
// caller releases it. Services not registered on their own are asked of the container object.
#pragma once

#include "Container/Interfaces/IPrintPresets.h"
#include "Container/Interfaces/ITEVContainer.h"
#include "Container/Interfaces/ITEVContainerMenuHandler.h"
#include "Container/Interfaces/ITEVInstrumentBar.h"
#include "Container/Interfaces/ITEVProgressMeter.h"
#include "Container/Interfaces/ITEVReportMaker.h"
#include "Container/Interfaces/ITEVSecurityStore.h"
#include "Container/Interfaces/ITEVUndoManager.h"
#include "Platform/Base/Export.h"
#include "Platform/Registry/Registry.h"

#include <QString>
#include <QStringList>

#include <functional>

class QWidget;

// What the container offers. Only the container is required; a null menu handler, undo manager
// or progress meter is found by asking the container for that interface.
struct TEVContainerServices {
    ComPtr<ITEVContainer> container;
    ComPtr<ITEVContainerMenuHandler> menuHandler;
    ComPtr<ITEVUndoManager> undoManager;
    ComPtr<ITEVProgressMeter> progressMeter;
};

// Replaces what was registered (the glue holds a reference on each service).
ORVEXA_EXPORT void TEVRegisterContainerServices(const TEVContainerServices& services);
// Forgets every service (the container calls it at shut-down, tests after each case).
ORVEXA_EXPORT void TEVRevokeContainerServices();

// The container's recent-file list, which the container fills in at start-up (null: none). The
// services' revocation forgets it too.
using TEVRecentFileListHandler = std::function<void(const QString& path)>;
ORVEXA_EXPORT void TEVRegisterRecentFileList(TEVRecentFileListHandler handler);
// Adds path to the container's recent-file list; does nothing without a container.
ORVEXA_EXPORT void TEVAddToRecentFileList(const QString& path);

ORVEXA_EXPORT ITEVContainer* TEVGetContainer();
ORVEXA_EXPORT ITEVContainerMenuHandler* TEVGetMenuHandler();
ORVEXA_EXPORT ITEVUndoManager* TEVGetUndoManager();
ORVEXA_EXPORT ITEVProgressMeter* TEVGetProgressMeter();
// Null without report generator, security store or instrument bar.
ORVEXA_EXPORT ITEVReportMaker* TEVGetReportMaker();
ORVEXA_EXPORT ITEVSecurityStore* TEVGetSecurityStore();
ORVEXA_EXPORT ITEVInstrumentBar* TEVGetInstrumentBar();

// The instrument bar's results pass unchanged (TEV_E_INSTRUMENT_LOCKED while another client holds
// the lock); TEV_E_NO_INSTRUMENT without an instrument bar. On success the driver is the caller's
// to release.
ORVEXA_EXPORT HRESULT TEVGetCurrentInstrument(IUnknown*& driver, QString& name);
ORVEXA_EXPORT HRESULT TEVGetCurrentInstrumentWithLock(DWORD cookie, IUnknown*& driver, QString& name);
ORVEXA_EXPORT HRESULT TEVLockInstrument(const QString& name, DWORD& cookie);
ORVEXA_EXPORT HRESULT TEVUnlockInstrument(const QString& name, DWORD cookie);
// The instrument's model text and its serial numbers as labels and numbers.
ORVEXA_EXPORT HRESULT TEVGetInstrumentUserInfo(const QString& name, QString& type, QStringList& labels,
                                               QStringList& numbers);

// A new print-presets page (the caller deletes it) and its interface (the caller releases it);
// FALSE when the print-presets extension is not loaded or makes no page.
ORVEXA_EXPORT BOOL TEVGetPrintPresets(QWidget*& page, IPrintPresetsPPG*& presets);

// Hands the client the undo manager and an owner id of its own
// (ITEVUndoManagerClient::InitUndoRedo); FALSE when the client or the manager is missing.
ORVEXA_EXPORT BOOL TEVEnableUndoRedo(IUnknown* client);

// Shows the object's property pages in the container's pinned property sheet under a wait cursor
// (IPinnedOlePropertySheet::SetObjects with the four values); nothing without a container or a
// sheet. A null object with replace set empties the sheet.
ORVEXA_EXPORT void ShowPinnedProperties(IUnknown* object, const QString& caption, BOOL replace, BOOL create);
// As ShowPinnedProperties, with IPinnedOlePropertySheet::UpdateObjects (only the object's stock
// font page).
ORVEXA_EXPORT void UpdatePinnedProperties(IUnknown* object, const QString& caption, BOOL replace,
                                          BOOL create);
// FALSE only when the sheet answers that none is open; TRUE without a container or a sheet.
ORVEXA_EXPORT BOOL IsPinnedPropertySheetShown();
// Hide or show the pinned sheet; nothing without a container or a sheet.
ORVEXA_EXPORT void HidePinnedPropertySheet();
ORVEXA_EXPORT void ShowPinnedPropertySheet();
// Shows the pinned sheet and gives it the keys (after a user's command filled it); nothing without
// a container or a sheet.
ORVEXA_EXPORT void ActivatePinnedPropertySheet();

// The container folder ($ORVEXA_HOME, default ~/.local/share/orvexa), ending in '/'.
ORVEXA_EXPORT QString TEVGetContainerPath();
// The account's data folder, the container folder's "Data/": the modules' default folder for
// data files. Made owner-only when missing.
ORVEXA_EXPORT QString TEVGetDataFolder();

// User name and company; true when the user name could be read.
ORVEXA_EXPORT bool TEVGetRegisteredUserInfo(QString& name, QString& company);

// The module's open key as the container keeps it (ITEVContainer::GetModuleRegKey); a closed Key
// when there is none. Callers never close it.
ORVEXA_EXPORT Platform::Registry::Key TEVModuleGetRegKey(REFCLSID module);

// A module's own registry key, addressed by the module's class id, with its values.
class ORVEXA_EXPORT CTEVModuleRegKey {
public:
    explicit CTEVModuleRegKey(REFCLSID module);
    virtual ~CTEVModuleRegKey();
    CTEVModuleRegKey(const CTEVModuleRegKey&) = delete;
    CTEVModuleRegKey& operator=(const CTEVModuleRegKey&) = delete;

    bool isOpen() const { return m_key.isOpen(); }
    const Platform::Registry::Key& key() const { return m_key; }

    // A DWORD value of the subkey (an empty subkey: of the key itself). FALSE, with the value
    // untouched, when the module key is not open; else TRUE, with the default when the subkey or
    // the value cannot be read.
    BOOL GetRegistryInt(const QString& subKey, const QString& name, int& value, int defaultValue) const;
    // Creates the subkey when needed; TRUE when the value was written.
    BOOL SetRegistryInt(const QString& subKey, const QString& name, int value) const;
    BOOL GetRegistryString(const QString& subKey, const QString& name, QString& value,
                           const QString& defaultValue) const;
    BOOL SetRegistryString(const QString& subKey, const QString& name, const QString& value) const;
    // A DWORD value directly under the module key.
    BOOL Read(const QString& name, DWORD& value, DWORD defaultValue) const;
    BOOL Write(const QString& name, DWORD value) const;

private:
    Platform::Registry::Key m_key;
};
