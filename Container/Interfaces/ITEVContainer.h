// The container's main service to modules, extensions, controls and the report generator.
#pragma once

#include "Container/Interfaces/CmdUI.h"
#include "Container/Interfaces/ITEVInstrumentBar.h"
#include "Container/Interfaces/ITEVProgressMeter.h"
#include "Container/Interfaces/ITEVReportMaker.h"
#include "Container/Interfaces/ITEVSecurityStore.h"
#include "Container/Interfaces/TEVCommandIds.h"
#include "Platform/Com/Runtime.h"
#include "Platform/Registry/Registry.h"

#include <QString>

class QDockWidget;
class QMenuBar;
class QWidget;
struct IPinnedOlePropertySheet;

// The container's own identity: report client, and the "module" that GetModule answers with the
// container itself.
inline constexpr GUID GUID_TEVContainer = makeGuid("{30234281-D696-11D0-BFE1-080009A418EF}");

// GetAmbientProperty ids.
constexpr LONG TEV_AMBIENT_AUTOSAVE_MINUTES = 1;
constexpr LONG TEV_AMBIENT_GLP_COMPLIANT = 2;
constexpr LONG TEV_AMBIENT_SECURITY_ENABLE = 6;

// The first and last of the sixteen recent-file commands.
using TEVCommand::ID_FILE_MRU_FIRST;
using TEVCommand::ID_FILE_MRU_LAST;

struct ITEVContainer : IUnknown {
    static constexpr IID iid = makeGuid("{A345B720-1797-11D0-9222-0800096BCA1F}");
    virtual HRESULT DockModuleBar(QDockWidget* bar) = 0;
    virtual HRESULT ShowAmbientProperties() = 0;
    // Ids other than those above leave the value untouched; always S_OK.
    virtual HRESULT GetAmbientProperty(LONG id, LONG reserved, LONG* value) = 0;
    virtual HRESULT GetExtension(REFCLSID clsid, IUnknown** out) = 0;
    virtual HRESULT EnumExtensions(REFIID iid, IEnumUnknown** out) = 0;
    virtual HRESULT GetInstrumentBar(ITEVInstrumentBar** out) = 0;
    virtual HRESULT GetModule(REFCLSID clsid, IUnknown** out) = 0;
    virtual HRESULT EnumModules(REFIID iid, IEnumUnknown** out) = 0;
    // The module's open key; the caller must not close it (a copy of the Key may be dropped).
    virtual HRESULT GetModuleRegKey(REFCLSID clsid, Platform::Registry::Key* out) = 0;
    virtual HRESULT GetOutputTab(QWidget** out) = 0;
    virtual HRESULT GetPinnedPropertySheet(IPinnedOlePropertySheet** out) = 0;
    virtual HRESULT GetReportMaker(ITEVReportMaker** out) = 0;
    virtual HRESULT GetSecurityStore(ITEVSecurityStore** out) = 0;
    virtual HRESULT GetOutputWindow(ITEVOutputWindow** out) = 0;
    virtual HRESULT AppendContainerMenus(QMenuBar* menuBar) = 0;
    virtual HRESULT ShowModule(REFCLSID clsid) = 0;
    virtual HRESULT IsToolBarVisible(BOOL* visible) = 0;
    virtual HRESULT ShowToolBar(BOOL show) = 0;
    virtual HRESULT UpdateRecentFileMenu(BOOL enable, CCmdUI* cmdUI) = 0;
    virtual HRESULT AddMenuImages(UINT toolBarId) = 0;
    // Always HKEY_LOCAL_MACHINE.
    virtual HRESULT GetRegistryRoot(Platform::Registry::Key* out) = 0;
    // "Software\<registry key>\<profile name>".
    virtual HRESULT GetRegistryPath(QString* path) = 0;
    virtual HRESULT GetSoftwareName(QString* name) = 0;
    virtual HRESULT GetSoftwareVersion(QString* version) = 0;
};

// A switch among the container's ambient properties (TEV_AMBIENT_SECURITY_ENABLE, ...); FALSE
// when the container does not answer it.
inline BOOL TEVAmbientSwitch(ITEVContainer& container, LONG property)
{
    LONG value = 0;
    container.GetAmbientProperty(property, VT_BOOL, &value);
    return value ? TRUE : FALSE;
}
