// The registry names that the container's settings share.
#pragma once

#include <QString>

namespace Container::RegistryNames {

// The security store's own settings, under the machine's key.
inline const QString SecuritySettingsKey = QStringLiteral("Software\\Tessarin\\Security");

inline const QString AmbientProps = QStringLiteral("AmbientProps");
inline const QString Settings = QStringLiteral("Settings");
inline const QString Modules = QStringLiteral("Modules");
inline const QString ToolBars = QStringLiteral("ToolBars");
inline const QString Tools = QStringLiteral("Tools");
inline const QString RegisteredInfo = QStringLiteral("RegisteredInfo");
inline const QString Security = QStringLiteral("Security");
inline const QString RecentFileList = QStringLiteral("Recent File List");

// "AmbientProps": "AutoSave" is a DWORD in milliseconds, the two flags DWORDs, the program a text.
inline const QString AutoSave = QStringLiteral("AutoSave");
inline const QString GLPCompliant = QStringLiteral("GLPCompliant");
inline const QString SecurityEnable = QStringLiteral("SecurityEnable");
inline const QString DataControlSystem = QStringLiteral("DataControlSystem");
inline const QString WinHelp = QStringLiteral("WinHelp");
// "Settings"
inline const QString MultipleInstances = QStringLiteral("Multiple Instances");
inline const QString SplashScreenImage = QStringLiteral("SplashScreenImage");
inline const QString PreviewPages = QStringLiteral("PreviewPages");
// The Windows code page of text in files of older versions that is not UTF-8 (DWORD).
inline const QString ArchiveCodePage = QStringLiteral("ArchiveCodePage");
// "Security"
inline const QString LastUser = QStringLiteral("Last User");
// "Recent File List"
inline const QString RecentFileEntry = QStringLiteral("File%d");

} // namespace Container::RegistryNames
