// The container's identity and start-up settings: "Config.dat" in the container folder (line 1
// the product name, line 2 the software version), the product key below HKEY_LOCAL_MACHINE
// "Software\Tessarin\<product name>" with its sections, the settings read at start-up with their
// defaults, the recent-file list and the routing of help requests.
#pragma once

#include "Container/Settings/MachineProfile.h"
#include "Container/Settings/RecentFileList.h"

#include <QString>

#include <functional>
#include <memory>

namespace Container {

// String ids of the container's texts used here.
constexpr UINT IDS_MAKER_NAME = 30121;       // "Tessarin"
constexpr UINT IDS_CONFIG_NOT_FOUND = 30144; // "Error - Config.dat file not found."
// The container's text with that id: the current resources first, then its own table.
ORVEXA_EXPORT QString containerString(UINT id);

class ORVEXA_EXPORT ContainerSettings {
public:
    ContainerSettings();
    ~ContainerSettings();
    ContainerSettings(const ContainerSettings&) = delete;
    ContainerSettings& operator=(const ContainerSettings&) = delete;

    const MachineProfile& profile() const { return m_profile; }
    const QString& applicationName() const { return m_applicationName; }
    const QString& profileName() const { return m_profile.profileName(); }
    const QString& softwareVersion() const { return m_softwareVersion; }
    // The name under which the running container and a second instance exchange file names.
    const QString& interprocessMessageName() const { return m_interprocessMessage; }
    const QString& helpFilePath() const { return m_helpFilePath; }
    void setHelpFilePath(const QString& path) { m_helpFilePath = path; }

    // The application's current values; LoadSettings reads them with these as defaults.
    bool securityEnabled() const { return m_securityEnabled; }
    void setSecurityEnabled(bool on) { m_securityEnabled = on; }
    int autoSaveMinutes() const { return m_autoSaveMinutes; }
    void setAutoSaveMinutes(int minutes) { m_autoSaveMinutes = minutes; }
    bool glpCompliant() const { return m_glpCompliant; }
    void setGlpCompliant(bool on) { m_glpCompliant = on; }
    const QString& dataControlSystem() const { return m_dataControlSystem; }
    int previewPages() const { return m_previewPages; }
    void setPreviewPages(int pages) { m_previewPages = pages; }

    // Reads "Config.dat". Missing, empty or without a product name: message 30144 and FALSE.
    // One line only: FALSE without a message of its own.
    BOOL ReadConfigFile();
    // The product key cannot be opened for reading and writing.
    bool IsRegistryKeyMissing() const;
    // A missing product key is created and filled from HKEY_USERS ".DEFAULT"; always true.
    bool CreateRegistryKey();
    // "AmbientProps" settings, and the legacy code page of archives from "Settings"
    // "ArchiveCodePage" (1252 when not set); always TRUE.
    BOOL LoadSettings();
    // Creates and reads the recent-file list, and reads the preview page count.
    void LoadRecentFiles(int maxEntries);
    void SaveRecentFiles();
    TEVRecentFileList* recentFileList() const { return m_recentFiles.get(); }

private:
    MachineProfile m_profile;
    QString m_applicationName;
    QString m_softwareVersion;
    QString m_interprocessMessage;
    QString m_helpFilePath;
    bool m_securityEnabled = true;
    int m_autoSaveMinutes = 120;
    bool m_glpCompliant = true;
    QString m_dataControlSystem;
    int m_previewPages = 0;
    std::unique_ptr<TEVRecentFileList> m_recentFiles;
};

// The help file path as "WinHelp" 0 wants it: everything up to and including the last '.',
// then "chm"; a path without '.' gets ".chm" appended.
ORVEXA_EXPORT QString htmlHelpPath(const QString& helpFilePath);

// Help commands of the class library's help call and of HTML help.
constexpr UINT HELP_CONTEXT = 0x0001;
constexpr UINT HELP_CONTEXTMENU = 0x000A;
constexpr UINT HELP_WM_HELP = 0x000C;
constexpr UINT HH_DISPLAY_TOPIC = 0x0000;
constexpr UINT HH_HELP_CONTEXT = 0x000F;
constexpr UINT HH_TP_HELP_CONTEXTMENU = 0x0010;
constexpr UINT HH_TP_HELP_WM_HELP = 0x0011;

// Where a help request goes: which help, the path with its pop-up file or window type, the
// command, and whether the control window of the request is the target (else the main frame).
struct HelpCall {
    bool htmlHelp = false;
    QString path;
    UINT command = 0;
    bool targetFromRequest = false;
};
ORVEXA_EXPORT HelpCall routeHelp(const QString& helpFilePath, UINT command);

} // namespace Container
