// The registered user, the About box's components and the container's report fields.
#include "Container/App/ContainerApp.h"

#include "Common/TevUtil/MessageService.h"
#include "Common/TevUtil/SecureObject.h"
#include "Common/TevUtil/TevConfig.h"
#include "Container/Interfaces/ITEVExtension.h"
#include "Container/App/ContainerIds.h"
#include "Container/App/ContainerService.h"
#include "Container/App/MainFrame.h"
#include "Container/App/WorkspaceManager.h"
#include "Container/App/OptionsSheet.h"
#include "Container/App/PinnedPropertySheet.h"
#include "Container/App/SplashScreen.h"
#include "Container/Glue/GlueServices.h"
#include "Container/Interfaces/CmdUI.h"
#include "Container/Interfaces/ILIMSConnection.h"
#include "Container/Interfaces/ITEVReportMaker.h"
#include "Container/Settings/RegistryNames.h"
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

// ---- Registered user, About box, report fields ------------------------------------------------

HRESULT CContainerApp::GetRegisteredInfo(RegisteredValue which, QString* text) const
{
    // A missing key and a missing value end alike: S_FALSE, with the caller's text left as it was.
    // GetFieldText relies on this, since its still empty string then becomes the text of the
    // field. A value that is present but empty gives S_OK.
    Key key;
    const QString path = m_settings.profile().appKeyPath() + QLatin1Char('\\') + RegistryNames::RegisteredInfo;
    QString value;
    if (Key::localMachine().open(path, key, Access::Read) != ERROR_SUCCESS ||
        key.queryString(which == RegisteredValue::Name ? QStringLiteral("Name") : QStringLiteral("Company"), value) !=
            ERROR_SUCCESS)
        return S_FALSE;
    // A null text is allowed and turns the call into a test of whether the value is there.
    if (text)
        *text = value;
    return S_OK;
}

namespace {

// The registered name of a class and the version of the library that serves it ("Unknown
// Version" when the library says none).
std::pair<QString, QString> classNameAndVersion(const CLSID& clsid)
{
    // The class key under HKEY_CLASSES_ROOT holds the class name as its default value, and its
    // InprocServer32 subkey holds the path of the library. The two are read independently, so a
    // class without a library can still give its name.
    const QString classKey = QStringLiteral("CLSID\\") + StringFromGUID(clsid);
    Key key;
    QString name, path;
    if (Key::classesRoot().open(classKey, key, Access::Read) == ERROR_SUCCESS)
        name = key.stringValue(QString());
    if (Key::classesRoot().open(classKey + QStringLiteral("\\InprocServer32"), key, Access::Read) ==
        ERROR_SUCCESS)
        path = key.stringValue(QString());
    // An unregistered class leaves the path empty, and then no file is asked for its version. A
    // library version of 2.1 comes back as "v2.1".
    const QString version = path.isEmpty() ? QString() : Platform::Resources::componentVersion(path);
    return {name,
            version.isEmpty() ? containerString(IDS_UNKNOWN_VERSION) : QStringLiteral("v%1").arg(version)};
}

} // namespace

// Rows are appended in display order: the shell, the report generator if its module is loaded, the
// modules, the extensions, then the instrument drivers. Class names and drivers are read from the
// registry on each call, so a driver registered while the container runs shows up the next time
// the box opens.
std::vector<CAboutDlg::Component> CContainerApp::installedComponents() const
{
    std::vector<CAboutDlg::Component> rows;
    rows.push_back({applicationIcon(), containerString(IDS_APPLICATION_SHELL), m_containerVersion});
    if (m_report.module)
        rows.push_back({GetModuleIcon(m_report), containerString(IDS_REPORT), m_report.GetVersionText()});
    for (const ModuleInfo& m : m_modules)
        rows.push_back({GetModuleIcon(m), m.name, m.GetVersionText()});
    // The loaded extensions (configuration object, instrument bar, the others) by their menu text,
    // else their class name.
    for (const ExtensionInfo& e : extensions()) {
        auto [name, version] = classNameAndVersion(e.clsid);
        QString caption = e.caption;
        // Menu text marks its shortcut letter with an ampersand, so "&Tools" is listed as "Tools".
        // The caption is tested after the removal; an empty one gives way to the class name, and
        // an empty class name to the key name.
        caption.remove(QLatin1Char('&'));
        rows.push_back({QIcon(), !caption.isEmpty() ? caption : !name.isEmpty() ? name : e.keyName, version});
    }
    // The instrument drivers the add-instrument wizard offers, by model.
    Key drivers;
    if (Key::localMachine().open(m_settings.profile().appKeyPath() +
                                     QStringLiteral("\\InstalledInstrumentDrivers"),
                                 drivers, Access::Read) == ERROR_SUCCESS) {
        for (const QString& model : drivers.subKeyNames()) {
            Key driver;
            CLSID clsid{};
            // The version starts out as unknown, so a driver whose key does not open or whose
            // ProgID leads to no class still gets its row.
            QString version = containerString(IDS_UNKNOWN_VERSION);
            // The default value of a model's subkey is a ProgID. It is turned into a CLSID first,
            // because the library is registered under the CLSID; the class name found on the way
            // is dropped in favour of the model.
            if (drivers.open(model, driver, Access::Read) == ERROR_SUCCESS &&
                SUCCEEDED(CLSIDFromProgID(driver.stringValue(QString()), clsid)))
                version = classNameAndVersion(clsid).second;
            rows.push_back({QIcon(), model, version});
        }
    }
    return rows;
}

void CContainerApp::ShowAboutBox()
{
    Platform::Resources::ResourceScope scope(m_resources ? m_resources : Platform::Resources::currentResourceHandle());
    CAboutDlg dialog(m_frame);
    dialog.productName = m_settings.profileName();
    dialog.softwareVersion = m_settings.softwareVersion();
    // The rows must be in place before DoModal, which returns only when the box has been closed.
    dialog.components = installedComponents();
    dialog.DoModal();
}

BOOL CContainerApp::RegisterReportClient()
{
    Platform::Resources::ResourceScope scope(m_resources ? m_resources : Platform::Resources::currentResourceHandle());
    // Without a report generator nothing is registered, and the field tables of an earlier call
    // stay as they are.
    ComPtr<ITEVReportMaker> maker = Glue::reportMaker();
    if (!maker)
        return FALSE;
    const QString client = containerString(IDS_REPORT_CLIENT);
    const QString profile = m_settings.profileName();
    maker->AddClient(&CLSID_Container, &client, &profile);

    // Both tables are rebuilt from empty, so a repeated call does not add the names a second time
    // and shift the positions GetFieldText depends on.
    m_reportFieldNames.clear();
    // The five string ids must be consecutive and in the order of the cases in GetFieldText, which
    // tells the fields apart by position alone. The string of IDS_FIELD_LOGGED_IN_USER + 3 lands
    // at index 3 and is answered there with the registered name.
    for (UINT id = IDS_FIELD_LOGGED_IN_USER; id < IDS_FIELD_LOGGED_IN_USER + 5; ++id)
        m_reportFieldNames << containerString(id);
    // The version names go into this copy and not into m_reportFieldNames. The report generator is
    // offered both kinds, while GetFieldText finds a version name missing from the fixed list and
    // turns to m_versionFields.
    QStringList names = m_reportFieldNames;
    m_versionFields.clear();
    auto addVersion = [&](const QString& component, const QString& version) {
        const QString name = containerString(IDS_VERSION_FIELD).arg(component);
        // The text is fixed at registration, keyed by the UTF-8 bytes of the field name. Two
        // components of the same name share one entry, which holds the later version.
        m_versionFields[name.toUtf8()] = containerString(IDS_VERSION_FIELD_TEXT).arg(component, version);
        names << name;
    };
    addVersion(profile, m_settings.softwareVersion());
    addVersion(containerString(IDS_APPLICATION_SHELL), m_containerVersion);
    addVersion(m_report.name.isEmpty() ? containerString(IDS_REPORT) : m_report.name, m_report.GetVersionText());
    for (const ModuleInfo& m : m_modules)
        addVersion(m.name, m.GetVersionText());

    VARIANT fields; // its array is taken over by the report generator
    if (FAILED(Platform::Com::PutBstrVector(&fields, names)))
        return FALSE;
    const QString group = containerString(IDS_REPORT_GROUP);
    maker->AddTextGroup(&CLSID_Container, &group, &fields);
    return TRUE;
}

QString CContainerApp::GetFieldText(const QString& name) const
{
    Platform::Resources::ResourceScope scope(m_resources ? m_resources : Platform::Resources::currentResourceHandle());
    // The strings are compared as they were loaded at registration. A name outside the fixed
    // fields gives -1 and so reaches the default case.
    const int field = int(m_reportFieldNames.indexOf(name));
    QString text;
    switch (field) {
    case 0: {
        QString user, fullName, group;
        // The full name is given only with security on, a store open and a user known to it;
        // otherwise the field is empty.
        if (m_settings.securityEnabled() && m_securityStore && m_securityStore->GetCurrentUser(&user, &fullName, &group))
            text = fullName;
        return text;
    }
    case 1:
        return containerString(m_settings.glpCompliant() ? IDS_GLP_ENABLED : IDS_GLP_DISABLED);
    case 2:
        return containerString(m_settings.securityEnabled() ? IDS_SECURITY_ENABLED : IDS_SECURITY_DISABLED);
    case 3:
        GetRegisteredInfo(RegisteredValue::Name, &text);
        return text;
    case 4:
        GetRegisteredInfo(RegisteredValue::Company, &text);
        return text;
    default: {
        // A name that was never registered yields an empty string and no error.
        const auto it = m_versionFields.find(name.toUtf8());
        return it == m_versionFields.end() ? QString() : it->second;
    }
    }
}

} // namespace Container
