/*
 * Establishes which product the container runs as, loads and saves that product's settings in the
 * registry, and works out where help requests go. ReadConfigFile has to come first: it gives the
 * shared profile the product name, and the later registry work goes through that profile.
 * CreateRegistryKey then fills a missing product key, so that LoadSettings and LoadRecentFiles can
 * find values there. The help functions at the end keep no state and work only from the path and
 * command they are given.
 */
#include "Container/Settings/ContainerSettings.h"

#include "Common/TevUtil/MessageService.h"
#include "Platform/Archive/Archive.h"
#include "Container/Glue/TEVContainerUtl.h"
#include "Container/Settings/RegistryKey.h"
#include "Container/Settings/RegistryNames.h"

#include <QCoreApplication>
#include <QFile>

using Platform::Registry::Access;
using Platform::Registry::Key;

namespace Container {

namespace {

constexpr int MillisecondsPerMinute = 60000;

// One line of a text file without its line end; false when there is no further line.
bool readLine(QFile& file, QString& line)
{
    if (file.atEnd())
        return false;
    QByteArray bytes = file.readLine();
    if (bytes.isEmpty())
        return false;
    // Strips "\r\n" as well as "\n". A blank line therefore gives an empty text and still returns
    // true, so callers must test the text themselves.
    while (bytes.endsWith('\n') || bytes.endsWith('\r'))
        bytes.chop(1);
    line = QString::fromUtf8(bytes);
    return true;
}

void showMessage(UINT id, const QString& detail = {})
{
    TevUtil::Message m;
    m.text = detail.isEmpty() ? containerString(id) : containerString(id) + QStringLiteral("\n\n") + detail;
    m.id = id;
    m.style = MB_OK;
    TevUtil::messageService().show(m);
}

} // namespace

ContainerSettings::ContainerSettings()
{
    m_profile.setRegistryKey(containerString(IDS_MAKER_NAME));
    // The suffix is added to the full program name: "shell.exe" gives "shell.exe.hlp", which
    // htmlHelpPath can later turn into "shell.exe.chm".
    m_helpFilePath = QCoreApplication::applicationFilePath() + QStringLiteral(".hlp");
}

ContainerSettings::~ContainerSettings() = default;

BOOL ContainerSettings::ReadConfigFile()
{
    QFile file(TEVGetContainerPath() + QStringLiteral("Config.dat"));
    QString product;
    // A product name without a key name in it (empty, blanks, only key separators) would put the
    // settings into the maker's key beside other products' and the security store's keys, so it
    // counts as no name at all.
    if (!file.open(QIODevice::ReadOnly) || !readLine(file, product) ||
        QString(product).remove(QLatin1Char('\\')).trimmed().isEmpty()) {
        // The file and why it cannot be used: a folder made by another user is the usual cause.
        showMessage(IDS_CONFIG_NOT_FOUND,
                    QStringLiteral("%1: %2").arg(file.fileName(),
                                                 file.error() == QFileDevice::NoError
                                                     ? QStringLiteral("no product name on its first line")
                                                     : file.errorString()));
        return FALSE;
    }
    // The profile needs the name before the WinHelp value is read below, as that value lies under
    // the product's own key.
    m_profile.setProfileName(product);
    m_applicationName = product;
    QCoreApplication::setApplicationName(product);

    if (m_profile.GetMachineProfileInt(RegistryNames::AmbientProps, RegistryNames::WinHelp, 0) == 0)
        m_helpFilePath = htmlHelpPath(m_helpFilePath);

    m_interprocessMessage = QStringLiteral("Tessarin Interprocess Message: %1").arg(m_applicationName);

    QString version;
    // When the version line is missing, the product name, help path and message name set above
    // stay in place despite the FALSE.
    if (!readLine(file, version))
        return FALSE;
    m_softwareVersion = version;
    return TRUE;
}

bool ContainerSettings::IsRegistryKeyMissing() const
{
    Key k;
    // Asks for write access too, so a key that exists but may only be read also counts as missing.
    return Key::localMachine().open(m_profile.appKeyPath(), k, Access::ReadWrite) != ERROR_SUCCESS;
}

bool ContainerSettings::CreateRegistryKey()
{
    // An existing key is left alone, so the defaults never overwrite settings already stored.
    if (!IsRegistryKeyMissing())
        return true;
    const Registry source(Key::users(), QStringLiteral(".DEFAULT\\") + m_profile.appKeyPath(), Access::Read,
                          FALSE);
    const Registry target(Key::localMachine(), m_profile.appKeyPath(), Access::ReadWrite, TRUE);
    if (source.isOpen() && target.isOpen())
        target.CopyTree(source);
    return true;
}

BOOL ContainerSettings::LoadSettings()
{
    using namespace RegistryNames;
    m_securityEnabled = m_profile.GetMachineProfileInt(AmbientProps, SecurityEnable, m_securityEnabled) != 0;
    // The registry holds milliseconds, the member whole minutes. The default 120 goes in as
    // 7200000 and comes back as 120; a stored 90000 gives 1, and anything from 0 to 59999 gives 0.
    // The minutes must stay at or below 35791 for the product to fit an int.
    m_autoSaveMinutes =
        m_profile.GetMachineProfileInt(AmbientProps, AutoSave, m_autoSaveMinutes * MillisecondsPerMinute) /
        MillisecondsPerMinute;
    m_glpCompliant = m_profile.GetMachineProfileInt(AmbientProps, GLPCompliant, m_glpCompliant) != 0;
    m_dataControlSystem =
        m_profile.GetMachineProfileString(AmbientProps, DataControlSystem, m_dataControlSystem);
    CArchive::SetDefaultLegacyCodePage(m_profile.GetMachineProfileInt(Settings, ArchiveCodePage, 0));
    return TRUE;
}

void ContainerSettings::LoadRecentFiles(int maxEntries)
{
    // A second call replaces the list, dropping entries not yet written by SaveRecentFiles.
    m_recentFiles = std::make_unique<TEVRecentFileList>(m_profile, RegistryNames::RecentFileList,
                                                        RegistryNames::RecentFileEntry, maxEntries, 30);
    m_recentFiles->ReadList();
    m_previewPages = m_profile.GetMachineProfileInt(RegistryNames::Settings, RegistryNames::PreviewPages, 0);
}

void ContainerSettings::SaveRecentFiles()
{
    if (m_recentFiles)
        m_recentFiles->WriteList();
    // A count of 0 is not written, so a value stored earlier remains.
    if (m_previewPages != 0)
        m_profile.WriteMachineProfileInt(RegistryNames::Settings, RegistryNames::PreviewPages,
                                         m_previewPages);
}

QString htmlHelpPath(const QString& helpFilePath)
{
    const qsizetype dot = helpFilePath.lastIndexOf(QLatin1Char('.'));
    if (dot < 0)
        return helpFilePath + QStringLiteral(".chm");
    return helpFilePath.left(dot + 1) + QStringLiteral("chm");
}

HelpCall routeHelp(const QString& helpFilePath, UINT command)
{
    HelpCall call;
    call.path = helpFilePath;
    // The search starts at index 1, so at least one character must precede ".chm".
    call.htmlHelp = helpFilePath.indexOf(QStringLiteral(".chm"), 1) >= 1;
    call.command = command;
    if (command == HELP_CONTEXTMENU || command == HELP_WM_HELP) {
        call.targetFromRequest = true;
        if (call.htmlHelp)
            call.path += QStringLiteral("::/ORVEXATXT.txt");
    } else if (command == HELP_CONTEXT) {
        call.path += QStringLiteral(">proppage");
    }
    // The path was extended above according to the original command; only now is the command
    // translated. HELP_CONTEXT on "a.chm" gives "a.chm>proppage" with HH_HELP_CONTEXT, while on
    // "a.hlp" it keeps its own number.
    if (call.htmlHelp) {
        switch (command) {
        case HELP_CONTEXT:
            call.command = HH_HELP_CONTEXT;
            break;
        case HELP_CONTEXTMENU:
            call.command = HH_TP_HELP_CONTEXTMENU;
            break;
        case HELP_WM_HELP:
            call.command = HH_TP_HELP_WM_HELP;
            break;
        default:
            call.command = HH_DISPLAY_TOPIC;
            break;
        }
    }
    return call;
}

} // namespace Container
