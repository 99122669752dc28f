// The container's security store, login, rights and Options sheet.
#include "Container/App/ContainerApp.h"

#include "Common/TevUtil/MessageService.h"
#include "Common/TevUtil/SecureObject.h"
#include "Common/TevUtil/TevConfig.h"
#include "Container/App/ContainerIds.h"
#include "Container/App/ContainerService.h"
#include "Container/App/MainFrame.h"
#include "Container/App/OptionsSheet.h"
#include "Container/App/PinnedPropertySheet.h"
#include "Container/App/SplashScreen.h"
#include "Container/App/WorkspaceManager.h"
#include "Container/Glue/GlueServices.h"
#include "Container/Interfaces/CmdUI.h"
#include "Container/Interfaces/ILIMSConnection.h"
#include "Container/Interfaces/ITEVExtension.h"
#include "Container/Interfaces/ITEVReportMaker.h"
#include "Container/Settings/RegistryNames.h"
#include "Platform/Base/MachineData.h"
#include "Platform/Com/Activation.h"
#include "Platform/Com/Runtime.h"
#include "Platform/Locale/Locale.h"
#include "Platform/Process/Process.h"
#include "Platform/Process/SingleInstance.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMenu>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QTimer>
#include <QToolBar>

#include <QMenuBar>

#include <clocale>
#include <exception>
#include <functional>
#include <utility>

using Platform::Registry::Access;
using Platform::Registry::Key;

namespace Container {

namespace {

// The name is relative to the machine data folder. Whether this file exists decides if
// OpenSecurityStore may create a database at all.
const QString kDatabaseFile = QStringLiteral("Orvexa.sdb");

} // namespace

// ---- Security store and login -------------------------------------------------------------------

BOOL CContainerApp::OpenSecurityKey(Key& key)
{
    // A machine where no secure object has been registered yet has no such key; an empty one
    // serves the new database as well.
    const LONG created = Key::localMachine().create(RegistryNames::SecuritySettingsKey, key);
    // ERROR_SUCCESS is zero, so the code has to be compared and not returned as it is: as a BOOL
    // it would read as failure.
    return created == ERROR_SUCCESS ? TRUE : FALSE;
}

// Success leaves m_securityStore set. The failures after the folder check reset it, because Login,
// OnLock and the title take a set pointer to mean a usable store. The course is to open, to create
// only where no file was and the store gave no reason for failing, and then to open once more.
BOOL CContainerApp::OpenSecurityStore()
{
    Platform::Resources::ResourceScope scope(m_resources ? m_resources : Platform::Resources::currentResourceHandle());
    // The laboratory's store, shared by the accounts of the machine's Orvexa group.
    const QString dataFolder = Platform::machineDataDirectory();
    // The same path serves the existence test, both Open calls, CreateDatabase and the removal, so
    // they cannot come to mean different files.
    const QString path = QDir(dataFolder).absoluteFilePath(kDatabaseFile);

    ComPtr<IUnknown> object;
    if (FAILED(CoCreateInstance(CLSID_SecurityStore, object)) || !object)
        return FALSE;
    if (FAILED(object.queryInterface(m_securityStore)) || !m_securityStore)
        return FALSE;

    // A database is created only where there is none: an existing file that does not open keeps
    // the users, rights and audit trail of the laboratory and must never be replaced.
    const bool existed = QFileInfo::exists(path);
    // The folder matters only when the file is absent. Its absence is reported with its path
    // before the store is asked to open anything, so no database is attempted in a folder that is
    // not there.
    if (!existed && !QFileInfo(dataFolder).isDir()) {
        showContainerMessage(IDS_STORE_OPEN_ERROR,
                             containerString(IDS_STORE_OPEN_ERROR) + QStringLiteral("\n\n") +
                                 containerString(IDS_DATA_FOLDER_MISSING).arg(dataFolder));
        m_securityStore.reset();
        return FALSE;
    }
    const BOOL security = m_settings.securityEnabled();
    const BOOL glp = m_settings.glpCompliant();
    auto failure = [] {
        ErrorInfo info;
        return GetErrorInfo(info) ? info.description : QString();
    };
    // The lambda goes by the state recorded before the first Open. Asking again here would find a
    // file that this very call has just made and take it for the laboratory's.
    auto removeOwnFile = [&] {
        if (!existed)
            QFile::remove(path);
    };

    // The store keeps the container's LIMS connection (the container object outlives it).
    ILIMSConnection* lims = m_sink.as<ILIMSConnection>().get();
    try {
        // An error left over from an earlier call would otherwise be read as this store's reason
        // for failing, and a first start would then stop before creating its database.
        ClearErrorInfo();
        if (m_securityStore->Open(security, path, glp, &lims))
            return TRUE;
        // A store that is missing only gets made anew on a computer that never had one: the store
        // says why not otherwise.
        const QString why = failure();
        // Two independent grounds stop the creation: a file was there before, or the store
        // explained itself. For example, no file together with a reason still ends here, with that
        // reason in the message.
        if (existed || !why.isEmpty()) {
            showContainerMessage(IDS_STORE_OPEN_ERROR, containerString(IDS_STORE_OPEN_ERROR) + QStringLiteral("\n\n") + why);
            m_securityStore.reset();
            return FALSE;
        }
        Key securityKey;
        // The flag stays FALSE when the key cannot be opened, so that case takes the same way out
        // as a refused CreateDatabase.
        BOOL created = FALSE;
        if (OpenSecurityKey(securityKey))
            created = m_securityStore->CreateDatabase(path, securityKey, m_settings.profileName());
        securityKey.close();
        if (!created) {
            if (const QString refused = failure(); !refused.isEmpty())
                showContainerMessage(IDS_STORE_OPEN_ERROR, containerString(IDS_STORE_OPEN_ERROR) + QStringLiteral("\n\n") + refused);
            removeOwnFile();
            m_securityStore.reset();
            return FALSE;
        }
        // Creating the database may have left error text behind; it is cleared so that the message
        // below speaks of the second Open.
        ClearErrorInfo();
        if (m_securityStore->Open(security, path, glp, &lims))
            return TRUE;
        showContainerMessage(IDS_STORE_OPEN_ERROR, containerString(IDS_STORE_OPEN_ERROR) + QStringLiteral("\n\n") + failure());
        // A new database that cannot be opened is removed again. If it stayed, the next start
        // would count it as an existing one and never create another.
        removeOwnFile();
    } catch (const std::exception& e) {
        showContainerMessage(IDS_STORE_OPEN_ERROR,
                    containerString(IDS_STORE_OPEN_ERROR) + QStringLiteral("\n\n") + QString::fromLocal8Bit(e.what()));
        removeOwnFile();
    }
    m_securityStore.reset();
    return FALSE;
}

// Needs an open store, which Login checks before calling. The dialog's result is passed on
// unchanged.
int CContainerApp::ShowLoginDialog()
{
    Platform::Resources::ResourceScope scope(m_resources ? m_resources : Platform::Resources::currentResourceHandle());
    const QIcon icon = applicationIcon();
    const QPixmap bitmap = icon.pixmap(64, 64);
    // The name of the last user is offered in the dialog, which gets the string by pointer and can
    // replace it. It is stored again only after TEV_LOGIN_OK, so a cancelled attempt does not
    // change what is offered next time.
    QString user = m_settings.profile().GetMachineProfileString(RegistryNames::Security, RegistryNames::LastUser, {});
    const QString caption = containerString(IDS_USER_LOGIN);
    const int r = m_securityStore->LoginDialog(&user, &caption, &icon, &bitmap);
    if (r == TEV_LOGIN_OK)
        m_settings.profile().WriteMachineProfileString(RegistryNames::Security, RegistryNames::LastUser, user);
    return r;
}

BOOL CContainerApp::Login()
{
    if (!m_securityStore)
        return FALSE;
    // The dialog comes up at least once, even if the store would already allow access.
    if (ShowLoginDialog() == TEV_LOGIN_CANCELLED)
        return FALSE;
    // A closed dialog is not proof of access: the store is asked after each round. One refused
    // attempt followed by an accepted one shows the dialog twice, and cancelling either of them
    // ends the login with FALSE.
    while (!m_securityStore->IsAccessAllowed())
        if (ShowLoginDialog() == TEV_LOGIN_CANCELLED)
            return FALSE;
    return TRUE;
}

void CContainerApp::ShowUserInTitle()
{
    if (!m_frame)
        return;
    QString title = m_settings.applicationName();
    QString user, fullName, group;
    if (m_settings.securityEnabled() && m_securityStore && m_securityStore->GetCurrentUser(&user, &fullName, &group))
        title = QStringLiteral("%1(%2)").arg(m_settings.applicationName(), fullName);
    m_frame->SetTitle(title);
}

BOOL CContainerApp::IsTokenEnabled(UINT token) const
{
    // Without a secure object each right counts as refused. ShowOptionsSheet therefore answers
    // E_ACCESSDENIED until there is one.
    return m_secureObject ? (m_secureObject->IsTokenEnabled(token) ? TRUE : FALSE) : FALSE;
}

HRESULT CContainerApp::ShowOptionsSheet()
{
    // The right is checked here for every caller, not only for the Options command.
    if (!IsTokenEnabled(TOKEN_OPTIONS))
        return E_ACCESSDENIED;
    Platform::Resources::ResourceScope scope(m_resources ? m_resources : Platform::Resources::currentResourceHandle());
    const MachineProfile& profile = m_settings.profile();
    // The page starts from the stored switch and falls back to the running setting only when none
    // is stored. After a change the two differ until the next start, and reopening the sheet must
    // show the stored choice.
    const BOOL security =
        profile.GetMachineProfileInt(RegistryNames::AmbientProps, RegistryNames::SecurityEnable, m_settings.securityEnabled()) != 0;
    CAmbientPropSheet sheet(containerString(IDS_OPTIONS), m_frame);
    sheet.m_psh.dwFlags |= PSH_NOAPPLYNOW;
    sheet.m_psh.dwFlags &= ~PSH_HASHELP;
    // The sheet gets the address of this local page, which therefore has to live past DoModal; its
    // values are read from it afterwards.
    CAmbientProp page(m_settings.autoSaveMinutes(), security, m_settings.glpCompliant());
    sheet.AddPage(&page);
    // Cancelling is no failure for the caller and also gives S_OK, with nothing written.
    if (sheet.DoModal() != IDOK)
        return S_OK;
    if (page.interval() != m_settings.autoSaveMinutes()) {
        m_settings.setAutoSaveMinutes(page.interval());
        if (m_frame && m_frame->autoSaveTimer()) {
            // Zero minutes means no automatic saving, so the timer is stopped; a zero interval
            // would make a QTimer fire continuously. Other values are converted to milliseconds: 5
            // minutes give 300000.
            if (page.interval() == 0)
                m_frame->autoSaveTimer()->stop();
            else
                m_frame->autoSaveTimer()->start(page.interval() * 60000);
        }
    }
    // The running container keeps its security setting; the next start reads the new one. The
    // switch is the administrator's: it is written only when changed, and a refused change is
    // said, never announced as done.
    if (page.security() != security) {
        LONG written = ERROR_SUCCESS;
        // The registry way keeps the exact error code, which the message below needs. A key that
        // did not open is treated as access denied, while the other way knows only success or
        // failure and reports ERROR_CANTWRITE.
        if (profile.usesRegistry()) {
            const Key ambient = profile.GetMachineSectionKey(RegistryNames::AmbientProps);
            written = ambient.isOpen()
                          ? ambient.setDWord(RegistryNames::SecurityEnable, page.security() ? 1 : 0)
                          : LONG(ERROR_ACCESS_DENIED);
        } else if (!profile.WriteMachineProfileInt(RegistryNames::AmbientProps, RegistryNames::SecurityEnable,
                                                   page.security() ? 1 : 0)) {
            written = ERROR_CANTWRITE;
        }
        if (written == ERROR_SUCCESS) {
            const UINT id = page.security() ? IDS_SECURITY_NEXT_ON : IDS_SECURITY_NEXT_OFF;
            showContainerMessage(id, containerString(id), m_frame);
        } else {
            // A denied access gets its own wording; other failures show their number, such as 1013
            // for ERROR_CANTWRITE.
            const QString why = written == ERROR_ACCESS_DENIED
                                    ? containerString(IDS_REGISTRY_ACCESS_DENIED)
                                    : containerString(IDS_REGISTRY_NOT_WRITTEN).arg(written);
            showContainerMessage(IDS_SECURITY_NOT_CHANGED, containerString(IDS_SECURITY_NOT_CHANGED).arg(why),
                                 m_frame);
        }
    }
    // The stored value is in milliseconds although the settings object and the page count minutes,
    // so 10 minutes are written as 600000. It is written on each OK, changed or not.
    profile.WriteMachineProfileInt(RegistryNames::AmbientProps, RegistryNames::AutoSave, page.interval() * 60000);
    return S_OK;
}

void CContainerApp::OnLock()
{
    if (!m_securityStore)
        return;
    Platform::Resources::ResourceScope scope(m_resources ? m_resources : Platform::Resources::currentResourceHandle());
    const QIcon icon = applicationIcon();
    const QPixmap bitmap = icon.pixmap(64, 64);
    m_securityStore->ConfirmUser(containerString(IDS_UNLOCK), &icon, &bitmap);
}

void CContainerApp::OnUpdateLock(CCmdUI* cmdUI) const
{
    // Only the GLP setting decides about the command; whether there is a store is left to OnLock,
    // which does nothing without one.
    cmdUI->Enable(m_settings.glpCompliant() ? TRUE : FALSE);
}

} // namespace Container
