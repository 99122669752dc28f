// The container's extensions: the configuration object, the instrument bar and the extensions
// listed under "Extensions", their View-menu items, and the system changes they hear of.
#pragma once

#include "Container/App/ExtensionInfo.h"
#include "Container/Interfaces/ITEVInstrumentBar.h"
#include "Platform/Base/Export.h"

#include <QStringList>

#include <functional>
#include <vector>

class CCmdUI;
class QMenuBar;
class QWidget;
struct ITevConfig;

namespace Container {

class ContainerSettings;

class ORVEXA_EXPORT ExtensionHost {
public:
    enum class InstrumentBar { Loaded, NotInstalled, Failed };
    enum class SystemChange { Colours, Settings };
    // frame: the main frame the extensions create their bars in; applyRights: the security
    // store's rights for a new extension's secure object.
    ExtensionHost(ContainerSettings& settings, std::function<QWidget*()> frame,
                  std::function<BOOL(IUnknown*)> applyRights);
    ~ExtensionHost();
    ExtensionHost(const ExtensionHost&) = delete;
    ExtensionHost& operator=(const ExtensionHost&) = delete;

    BOOL LoadConfiguration();
    InstrumentBar LoadInstrumentBar();
    int LoadExtensions();
    BOOL CreateExtension(ExtensionInfo& record);
    // The container's sink hears of the instrument bar's changes until Release.
    void AdviseInstrumentBar(IUnknown* sink);
    // Replaces the placeholder item of the menu by the extensions' View-menu items; FALSE when the
    // menu has no placeholder.
    BOOL MergeExtensionMenuItems(QMenuBar* menu);
    void OnExtensionCommand(UINT id);
    void OnUpdateExtensionCommand(CCmdUI* cmdUI);
    BOOL IsInstrumentTokenEnabled(UINT token) const;
    ComPtr<ITevConfig> GetConfigObject() const;
    // Colour (palette) and setting changes for the configuration object.
    void OnSystemChange(SystemChange change);
    // Destroys every extension and lets the instrument bar go.
    void Release();

    const std::vector<ExtensionInfo>& extensions() const { return m_extensions; }
    ITEVInstrumentBar* instrumentBar() const { return m_instrumentBar.get(); }

private:
    ContainerSettings& m_settings;
    std::function<QWidget*()> m_frame;
    std::function<BOOL(IUnknown*)> m_applyRights;
    std::vector<ExtensionInfo> m_extensions;
    ComPtr<ITEVInstrumentBar> m_instrumentBar;
    DWORD m_instrumentBarCookie = 0xFFFFFFFF;
    QStringList m_localeSnapshot;
};

} // namespace Container
