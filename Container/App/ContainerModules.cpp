// The modules and the report generator: their records, windows, icons, menus and close.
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

// ---- Modules ------------------------------------------------------------------------------------

BOOL CContainerApp::LoadModules()
{
    Key modules;
    const QString path = m_settings.profile().appKeyPath() + QLatin1Char('\\') + RegistryNames::Modules;
    // When the key cannot be opened, its creation is attempted and FALSE is returned with no
    // records added.
    if (Key::localMachine().open(path, modules, Access::ReadWrite) != ERROR_SUCCESS) {
        Key::localMachine().create(path, modules);
        return FALSE;
    }
    QString name;
    for (DWORD index = 0; modules.enumKey(index, name) == ERROR_SUCCESS; ++index) {
        Key key;
        // A subkey that cannot be opened is skipped but still uses up its index: if the second of
        // three fails, the other two records are created with 0 and 2.
        if (modules.open(name, key, Access::ReadWrite) != ERROR_SUCCESS)
            continue;
        ModuleInfo record;
        if (record.Create(name, int(index), key))
            m_modules.push_back(record);
    }
    return TRUE;
}

void CContainerApp::InitializeModules()
{
    LoadModules();
    // The iterator advances only for a module that is kept. For A, B, C with B failing, erase
    // returns the position of C, and a further increment would pass over it.
    for (auto it = m_modules.begin(); it != m_modules.end();) {
        if (!OpenModuleWindow(*it)) {
            // The record is released before it leaves the array, so a module without a window is
            // found by no later lookup.
            it->Release();
            it = m_modules.erase(it);
            continue;
        }
        ApplyRights(it->module.get());
        ++it;
    }
}

CContainerApp::ReportGenerator CContainerApp::LoadReportGenerator()
{
    // A machine without a report generator names none; one that is named but does not load is
    // a broken installation.
    Key report;
    const QString path = m_settings.profile().appKeyPath() + QStringLiteral("\\Report");
    if (Key::localMachine().open(path, report, Access::Read) != ERROR_SUCCESS)
        return ReportGenerator::NotInstalled;
    const QString classText = report.stringValue(QString()).left(160);
    if (classText.isEmpty())
        return ReportGenerator::NotInstalled;
    ModuleInfo record;
    if (!record.Create(classText, 0, report))
        return ReportGenerator::Failed;
    // OpenModuleWindow picks the template by the record's name, so the name has to be set before
    // the window is opened.
    record.name = containerString(IDS_REPORT);
    record.commandId = ID_WINDOW_REPORT;
    // The member is opened, not the local record, because OpenModuleWindow changes the name in the
    // record it is given.
    m_report = record;
    if (!OpenModuleWindow(m_report)) {
        m_report.Release();
        // An empty record makes the m_report.module tests elsewhere treat the report generator as
        // absent.
        m_report = ModuleInfo();
        return ReportGenerator::Failed;
    }
    ApplyRights(m_report.module.get());
    return ReportGenerator::Loaded;
}

BOOL CContainerApp::OpenModuleWindow(ModuleInfo& record)
{
    Platform::Resources::ResourceScope scope(m_resources ? m_resources : Platform::Resources::currentResourceHandle());
    // The current module name is set before the template search and before any of the module's
    // document code runs.
    SetCurrentModuleName(record.name);
    TevUI::CDocTemplate* match = nullptr;
    for (const auto& t : docTemplates())
        if (t->docString(TevUI::CDocTemplate::docName) == record.name) {
            match = t.get();
            break;
        }
    if (!match)
        return FALSE;
    // The container's popups belong after every module's own menus, whether or not the module
    // asks for them itself.
    if (m_frame)
        m_frame->AppendContainerMenus(match->sharedMenu());
    // From here on the record carries the window title instead of the document name that selected
    // the template. FindModuleFrame compares window titles, so lookups by record name depend on
    // this replacement.
    record.name = match->docString(TevUI::CDocTemplate::windowTitle);
    TevUI::CDocument* doc = nullptr;
    // An exception from a module's document code ends here and counts as a failed open; the caller
    // then drops that one module and startup goes on.
    try {
        doc = match->OpenDocumentFile(QString(), true);
    } catch (const std::exception& e) {
        qWarning("Module %s: %s", qPrintable(record.name), e.what());
        doc = nullptr;
    } catch (...) {
        doc = nullptr;
    }
    if (!doc) {
        showContainerMessage(IDS_MODULE_CREATE_FAILED, containerString(IDS_MODULE_CREATE_FAILED).arg(record.name));
        return FALSE;
    }
    // The view may sit several widgets deep, so the parent chain is climbed to the nearest MDI
    // child frame. It is activated hidden, which leaves the window out of sight until something
    // shows it.
    if (QWidget* view = doc->GetFirstView())
        for (QWidget* w = view; w; w = w->parentWidget())
            if (auto* frame = qobject_cast<TevUI::CMDIChildWnd*>(w)) {
                frame->ActivateFrame(TevUI::SW_HIDE);
                frame->setWindowFlag(Qt::WindowMinimizeButtonHint, false);
                frame->setWindowTitle(record.name);
                break;
            }
    doc->SetTitle(record.name);
    return TRUE;
}

// An object that is null or lacks ISecurity has nothing to restrict and yields TRUE. FALSE means
// that it does take rights but there is no store, or that the store did not apply them.
BOOL CContainerApp::ApplyRights(IUnknown* object)
{
    if (!object)
        return TRUE;
    ComPtr<ISecurity> security;
    if (FAILED(object->QueryInterface(ISecurity::iid, security.putVoid())) || !security)
        return TRUE;
    if (!m_securityStore)
        return FALSE;
    return m_securityStore->ApplyRights(security.get()) ? TRUE : FALSE;
}

TevUI::CMDIChildWnd* CContainerApp::FindModuleFrame(const QString& windowTitle) const
{
    for (const auto& t : docTemplates()) {
        TevUI::CDocument* doc = t->firstDocument();
        // A template without an open document is passed over, so a module is found only while its
        // document exists.
        if (!doc || t->docString(TevUI::CDocTemplate::windowTitle) != windowTitle)
            continue;
        QWidget* view = doc->GetFirstView();
        for (QWidget* w = view; w; w = w->parentWidget())
            if (auto* frame = qobject_cast<TevUI::CMDIChildWnd*>(w))
                return frame;
    }
    return nullptr;
}

// Searches the module records only; the report generator's frame is reached through
// FindReportFrame or by its class id.
TevUI::CMDIChildWnd* CContainerApp::FindModuleFrameById(UINT id) const
{
    for (const ModuleInfo& m : m_modules)
        if (m.commandId == id)
            return FindModuleFrame(m.name);
    return nullptr;
}

TevUI::CMDIChildWnd* CContainerApp::FindModuleFrameByClsid(REFCLSID clsid) const
{
    if (m_report.module && clsid == m_report.clsid)
        return FindReportFrame();
    for (const ModuleInfo& m : m_modules)
        if (m.clsid == clsid)
            return FindModuleFrame(m.name);
    return nullptr;
}

TevUI::CMDIChildWnd* CContainerApp::FindReportFrame() const
{
    // The report's frame is found only if its template's window title equals this string.
    return FindModuleFrame(containerString(IDS_REPORT));
}

// Expects the name as it stands after the window was opened, that is the window title, and returns
// an empty string for an unknown one.
QString CContainerApp::GetModuleKeyName(const QString& name) const
{
    if (m_report.module && name == m_report.name)
        return m_report.keyName;
    for (const ModuleInfo& m : m_modules)
        if (m.name == name)
            return m.keyName;
    return {};
}

// On FALSE the caller's name is left unchanged.
BOOL CContainerApp::GetModuleNameById(UINT id, QString& name) const
{
    if (id == ID_WINDOW_REPORT && m_report.module) {
        name = m_report.name;
        return TRUE;
    }
    for (const ModuleInfo& m : m_modules)
        if (m.commandId == id) {
            name = m.name;
            return TRUE;
        }
    return FALSE;
}

void CContainerApp::SendToModuleWindows(int code, VARIANT* data)
{
    auto send = [&](const QString& name) {
        if (TevUI::CMDIChildWnd* frame = FindModuleFrame(name)) {
            TEVContainerEvent event(code, data);
            // sendEvent returns only after the handler has run, so the event can live on the stack
            // and the data need only outlast this call.
            QCoreApplication::sendEvent(frame, &event);
        }
    };
    if (m_report.module)
        send(m_report.name);
    // A module's handler may change the array (it never should, but a copy costs little).
    const std::vector<ModuleInfo> modules = m_modules;
    for (const ModuleInfo& m : modules)
        send(m.name);
}

void CContainerApp::SendToActiveFrame(int code, VARIANT* data)
{
    if (!m_frame)
        return;
    // Without an active child window the main frame itself receives the event.
    QObject* target = m_frame->MDIGetActive();
    if (!target)
        target = m_frame;
    TEVContainerEvent event(code, data);
    QCoreApplication::sendEvent(target, &event);
}

Key CContainerApp::GetModuleKeyByClsid(REFCLSID clsid) const
{
    for (const ModuleInfo& m : m_modules)
        if (m.clsid == clsid)
            return m.key;
    if (m_report.module && m_report.clsid == clsid)
        return m_report.key;
    return {};
}

void CContainerApp::AppendModuleMenuItems(QMenu* menu) const
{
    for (const ModuleInfo& m : m_modules) {
        QAction* a = menu->addAction(GetModuleIcon(m), m.menuCaption);
        // The command id travels as a property of the action, here and on the tool-bar buttons, so
        // both must use the same property name.
        a->setProperty("commandId", m.commandId);
        a->setCheckable(true);
    }
}

QIcon CContainerApp::applicationIcon() const
{
    // The icon is drawn on the first call and then shared. QPixmap needs a running GUI
    // application, so that first call must not come earlier.
    static const QIcon icon = [] {
        // A spectrum over a cuvette-blue square.
        QIcon out;
        for (int size : {16, 32, 64}) {
            QPixmap pm(size, size);
            pm.fill(Qt::transparent);
            QPainter p(&pm);
            p.setRenderHint(QPainter::Antialiasing);
            p.setBrush(QColor(0x1f, 0x4e, 0x8c));
            p.setPen(Qt::NoPen);
            p.drawRoundedRect(QRectF(0, 0, size, size), size / 6.0, size / 6.0);
            QPainterPath curve;
            const double s = size;
            // Coordinates are fractions of the size, so one shape serves all three: at 32 pixels
            // the peak lies at (16, 4.8).
            curve.moveTo(0.1 * s, 0.8 * s);
            curve.cubicTo(0.35 * s, 0.8 * s, 0.35 * s, 0.15 * s, 0.5 * s, 0.15 * s);
            curve.cubicTo(0.65 * s, 0.15 * s, 0.65 * s, 0.8 * s, 0.9 * s, 0.8 * s);
            p.setBrush(Qt::NoBrush);
            // The line grows with the icon, from 1.33 pixels at size 16 to 5.33 at size 64.
            p.setPen(QPen(QColor(0xff, 0xd7, 0x00), std::max(1.0, s / 12.0)));
            p.drawPath(curve);
            // Painting has to end before the pixmap is copied into the icon.
            p.end();
            out.addPixmap(pm);
        }
        return out;
    }();
    return icon;
}

QIcon CContainerApp::GetModuleIcon(const ModuleInfo& record) const
{
    QIcon icon = applicationIcon();
    if (ComPtr<ITEVModule> m = record.GetModule()) {
        Platform::Resources::ResourceHandle resources = nullptr;
        QIcon small, large;
        // The application icon stays in place if the module is missing, the call fails or the
        // small icon is null. The large one is requested with it but not used.
        if (SUCCEEDED(m->GetIcons(&resources, &small, &large)) && !small.isNull())
            icon = small;
    }
    return icon;
}

QList<QPair<UINT, QIcon>> CContainerApp::GetModuleMenuIcons() const
{
    QList<QPair<UINT, QIcon>> out;
    // The report generator comes first, and the tool-bar buttons follow this order.
    if (m_report.module)
        out.append({ID_WINDOW_REPORT, GetModuleIcon(m_report)});
    for (const ModuleInfo& m : m_modules)
        out.append({m.commandId, GetModuleIcon(m)});
    return out;
}

void CContainerApp::AddModuleToolBarButtons(QToolBar* bar)
{
    const QList<QPair<UINT, QIcon>> icons = GetModuleMenuIcons();
    // Leaving early avoids a separator with nothing behind it.
    if (icons.isEmpty())
        return;
    bar->addSeparator();
    for (const auto& [id, icon] : icons) {
        QString name;
        GetModuleNameById(id, name);
        QAction* a = bar->addAction(icon, name);
        a->setProperty("commandId", id);
        a->setToolTip(name);
        a->setStatusTip(GetCommandPrompt(id));
        a->setCheckable(true);
    }
}

// Runs every module once through show, activate, deactivate and hide. The layout already present
// is remembered before the first module, and the workspace is declared ready only after the last.
BOOL CContainerApp::ActivateModulesOnce()
{
    // Each section starts with the layout that its module's own activation produced.
    auto remember = [this] {
        if (!m_frame)
            return;
        QString title, section;
        m_frame->GetActiveModuleSection(title, section);
        m_frame->RememberModuleBarLayout(section);
    };
    auto once = [this, &remember](const ModuleInfo& record) {
        ComPtr<ITEVModule> m = record.GetModule();
        if (!m)
            return;
        if (m_frame)
            m_frame->ShowModuleWindow(record.clsid, true);
        m->Activate(TRUE);
        // The layout has to be taken while the module is still active, hence between the two
        // Activate calls.
        remember();
        m->Activate(FALSE);
        if (m_frame)
            m_frame->ShowModuleWindow(record.clsid, false);
    };
    remember();
    if (m_report.module)
        once(m_report);
    for (const ModuleInfo& record : m_modules)
        once(record);
    if (m_workspace)
        m_workspace->SetReady(true);
    return TRUE;
}

void CContainerApp::ActivateModuleOfActiveWindow()
{
    TevUI::CMDIChildWnd* active = m_frame ? m_frame->MDIGetActive() : nullptr;
    if (!active)
        return;
    const auto activate = [&](const ModuleInfo& record) {
        // A match ends the search even if the record yields no module, since no other record can
        // own the active window.
        if (FindModuleFrameByClsid(record.clsid) != active)
            return false;
        if (ComPtr<ITEVModule> m = record.GetModule())
            m->Activate(TRUE);
        return true;
    };
    if (m_report.module && activate(m_report))
        return;
    for (const ModuleInfo& record : m_modules)
        if (activate(record))
            return;
}

BOOL CContainerApp::SaveWorkspace()
{
    if (m_workspace)
        m_workspace->SaveWorkspace(QStringLiteral("Modules"));
    return TRUE;
}

// Asks the report generator, the modules and the extensions in turn and stops at the first
// refusal, so later ones may not be asked at all.
BOOL CContainerApp::CanClose()
{
    auto mayClose = [](const ComPtr<IUnknown>& object) {
        ComPtr<ITEVContainerClient> client = object.as<ITEVContainerClient>();
        if (!client)
            return true;
        BOOL can = TRUE;
        // Only an explicit FALSE blocks closing. An object without the interface, or whose call
        // does not return S_OK, counts as willing; otherwise a failing client could keep the
        // program open.
        if (client->CanClose(&can) != S_OK)
            return true;
        return can != FALSE;
    };
    if (m_report.module && !mayClose(m_report.module))
        return FALSE;
    for (const ModuleInfo& m : m_modules)
        if (!mayClose(m.module))
            return FALSE;
    for (const ExtensionInfo& e : extensions())
        if (!mayClose(e.object))
            return FALSE;
    return TRUE;
}

QString CContainerApp::GetCommandPrompt(UINT id) const
{
    QString name;
    // Extensions with a View menu entry take precedence. The ampersand marks the menu's access key
    // and is removed for the status text.
    for (const ExtensionInfo& e : extensions())
        if (e.commandId == id && e.viewMenu)
            return containerString(IDS_SHOW_OR_HIDE).arg(QString(e.caption).remove(QLatin1Char('&')));
    // The range covers ids 65280 to 65300. The report generator's 30054 lies outside it, so its
    // prompt comes from the current module's messages below.
    if (id >= ID_MODULE_FIRST && id <= ID_MODULE_LAST && GetModuleNameById(id, name))
        return containerString(IDS_ACTIVATE_MODULE).arg(name);
    QString text;
    // The current module is matched by key name, not by window title. If it is the report
    // generator, its answer is final, even when empty.
    if (m_report.module && m_currentModuleName == m_report.keyName) {
        if (ComPtr<ITEVModule> m = m_report.GetModule())
            m->GetMessageString(id, &text);
        return text;
    }
    for (const ModuleInfo& m : m_modules)
        if (m.keyName == m_currentModuleName)
            if (ComPtr<ITEVModule> module = m.GetModule())
                module->GetMessageString(id, &text);
    return text;
}

} // namespace Container
