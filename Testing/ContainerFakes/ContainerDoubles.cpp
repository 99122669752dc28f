#include "Testing/ContainerFakes/ContainerDoubles.h"
#include "Testing/ContainerFakes/ContainerFakes.h"

#include "Common/TevUI/DocView.h"
#include "Common/TevUtil/SecureObject.h"
#include "Container/Glue/GlueServices.h"
#include "Container/Interfaces/ITEVModule.h"
#include "Container/Interfaces/ITEVReportMaker.h"
#include "Container/Interfaces/ITEVSecurityStore.h"
#include "Platform/Com/Activation.h"
#include "Platform/Com/Runtime.h"

#include "Platform/Com/Automation.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDockWidget>
#include <QFile>
#include <QFileInfo>
#include <QIcon>
#include <QLabel>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMutex>
#include <QPainter>
#include <QPixmap>

#include <stdexcept>

using Platform::Com::ComObject;
using Platform::Registry::Access;
using Platform::Registry::Key;

namespace Testing {

namespace {

const QString kScriptRoot = QStringLiteral("Software\\Orvexa Test Doubles\\");

// Being a function-local static, the mutex is constructed at first use, so a call may be recorded
// whatever the initialisation order of other static objects.
QMutex& journalMutex()
{
    static QMutex m;
    return m;
}
// Hands out the shared list itself, so the caller must hold journalMutex() for as long as it uses
// the reference.
QStringList& journal()
{
    static QStringList j;
    return j;
}

// The script of one double, read afresh at each call so that a test can change it on the way.
class Script {
public:
    explicit Script(const QString& name)
    {
        // The result of open is not needed: without a script key m_key stays closed, and flag and
        // text then answer their fallbacks. A double with no script therefore runs on its
        // defaults.
        Key::localMachine().open(kScriptRoot + name, m_key, Access::Read);
    }
    DWORD flag(const QString& value, DWORD fallback = 0) const
    {
        return m_key.isOpen() ? m_key.dwordValue(value, fallback) : fallback;
    }
    QString text(const QString& value, const QString& fallback = {}) const
    {
        return m_key.isOpen() ? m_key.stringValue(value, fallback) : fallback;
    }

private:
    Key m_key;
};

// The next of a comma-separated list of results; the last one repeats.
int nextResult(const QString& list, int& used, int fallback)
{
    // Empty entries are dropped, so "0,,1" counts as two results. An empty list gives the fallback
    // and leaves the counter alone.
    const QStringList parts = list.split(QLatin1Char(','), Qt::SkipEmptyParts);
    if (parts.isEmpty())
        return fallback;
    // With "0,1" the calls give 0, 1, 1 and so on: at used = 2 the index is min(2, 1) = 1. The
    // counter belongs to the calling object, so a new object starts at the first entry again.
    const int index = std::min(used, int(parts.size()) - 1);
    ++used;
    return parts[index].trimmed().toInt();
}

// ---- Security store -----------------------------------------------------------------------------

class SecurityStoreDouble final : public ComObject<ITEVSecurityStore> {
public:
    // The call is recorded before the script is asked, so refused attempts show in the journal
    // too. m_open and m_loginMode change only on success.
    BOOL Open(BOOL loginMode, const QString& path, BOOL glp, ILIMSConnection**) override
    {
        recordDoubleCall(QStringLiteral("Store.Open %1 %2 %3").arg(loginMode).arg(path).arg(glp));
        const Script s(name());
        // OpenResults "0,1" refuses the first Open of this object and accepts the later ones;
        // without the value every Open succeeds.
        if (!nextResult(s.text(QStringLiteral("OpenResults")), m_opens, 1)) {
            // As the store: a missing file is not an error of its own unless the script says why.
            const QString error = s.text(QStringLiteral("OpenError"));
            if (!error.isEmpty() || QFileInfo::exists(path))
                SetErrorInfo(E_FAIL, error.isEmpty() ? QStringLiteral("The file %1 does not open.").arg(path)
                                                     : error);
            return FALSE;
        }
        m_open = true;
        m_loginMode = loginMode != FALSE;
        return TRUE;
    }
    BOOL ApplyRights(ISecurity* object) override
    {
        QString who = QStringLiteral("?");
        if (object) {
            OLECHAR buffer[128] = {};
            if (object->GetName(buffer, 128))
                who = QString::fromUtf16(reinterpret_cast<const char16_t*>(buffer));
        }
        // The name is fetched before the access checks so that a refused call still tells which
        // object it was for; a null object, or one that gives no name, is recorded as "?".
        recordDoubleCall(QStringLiteral("Store.ApplyRights %1").arg(who));
        if (!m_open || !IsAccessAllowed() || !object)
            return FALSE;
        // Every token is granted unless the script denies all rights.
        SECURITY_TOKEN* tokens = nullptr;
        LONG count = 0;
        // The object allocates the token array and this method frees it. An object without tokens
        // may answer null and 0, as ModuleDouble does: the loop then does nothing, SetRights is
        // still called, and CoTaskMemFree accepts the null.
        if (!object->GetRights(&tokens, &count))
            return FALSE;
        const bool deny = Script(name()).flag(QStringLiteral("DenyRights")) != 0;
        for (LONG i = 0; i < count; ++i)
            tokens[i].bEnabled = deny ? FALSE : TRUE;
        // The result is kept in a variable because the array must outlive the SetRights call and
        // be freed before returning. An object that needs the tokens later has to copy them.
        const BOOL result = BOOL(object->SetRights(tokens, count));
        CoTaskMemFree(tokens);
        return result;
    }
    int LoginDialog(QString* user, const QString* caption, const QIcon*, const QPixmap*) override
    {
        if (!m_open) {
            recordDoubleCall(QStringLiteral("Store.LoginDialog not open"));
            return TEV_LOGIN_NOT_OPEN;
        }
        // Whether the container's start-up picture shows while the user logs in.
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->objectName() == QLatin1String("TEVSplashScreen"))
                recordDoubleCall(w->isVisible() ? QStringLiteral("Store.Splash shown")
                                                : QStringLiteral("Store.Splash hidden"));
        // In silent mode the login succeeds without setting m_loggedIn or writing *user.
        // IsAccessAllowed still agrees, since it asks for a login only in login mode, but
        // GetCurrentUser answers FALSE because nobody has logged in.
        if (!m_loginMode) {
            recordDoubleCall(QStringLiteral("Store.LoginDialog silent"));
            return TEV_LOGIN_OK;
        }
        recordDoubleCall(QStringLiteral("Store.LoginDialog %1 [%2]")
                             .arg(caption ? *caption : QString(), user ? *user : QString()));
        const Script s(name());
        // LoginResults holds the numeric TEV_LOGIN_ values, taken in turn by m_logins. A result
        // other than TEV_LOGIN_OK leaves m_loggedIn and *user as they were.
        const int r = nextResult(s.text(QStringLiteral("LoginResults")), m_logins, TEV_LOGIN_OK);
        if (r == TEV_LOGIN_OK) {
            m_loggedIn = true;
            if (user)
                *user = s.text(QStringLiteral("UserName"), QStringLiteral("analyst"));
        }
        return r;
    }
    // Refuses every user and password, which leaves LoginDialog as the one way to set m_loggedIn.
    int Login(const QString&, const QString&) override { return TEV_LOGIN_WRONG; }
    BOOL Logout() override
    {
        recordDoubleCall(QStringLiteral("Store.Logout"));
        m_loggedIn = false;
        return TRUE;
    }
    BOOL ShowAdministration(const Key& key, const QString* name) override
    {
        recordDoubleCall(QStringLiteral("Store.ShowAdministration %1 %2")
                             .arg(key.isOpen() ? "key" : "nokey", name ? *name : QString()));
        return FALSE;
    }
    // Before Open the answer is TRUE whatever m_loginMode holds. A SetLoginMode made that early is
    // overwritten by the mode that a successful Open is given.
    BOOL IsLoginMode() override { return m_open ? m_loginMode : TRUE; }
    BOOL SetLoginMode(BOOL on) override
    {
        m_loginMode = on != FALSE;
        return TRUE;
    }
    // Needs an open store, and in login mode also a user who has logged in. ApplyRights and
    // IsAdministrator both rest on this test.
    BOOL IsAccessAllowed() override { return m_open && (m_loggedIn || !m_loginMode); }
    BOOL IsAdministrator() override
    {
        return IsAccessAllowed() && !Script(name()).flag(QStringLiteral("NotAdministrator"));
    }
    BOOL GetCurrentUser(QString* user, QString* fullName, QString* group) override
    {
        if (!m_open || !m_loggedIn)
            return FALSE;
        const Script s(name());
        if (user)
            *user = s.text(QStringLiteral("UserName"), QStringLiteral("analyst"));
        if (fullName)
            *fullName = s.text(QStringLiteral("FullName"), QStringLiteral("Full Name"));
        if (group)
            *group = QStringLiteral("Analysts");
        return TRUE;
    }
    BOOL WriteEvent(QString) override { return m_open; }
    BOOL CreateDatabase(QString path, const Key&, const QString& product) override
    {
        recordDoubleCall(QStringLiteral("Store.CreateDatabase %1 %2").arg(path, product));
        if (!Script(name()).flag(QStringLiteral("CreateResult"), 1))
            return FALSE;
        // NewOnly makes the call fail when the file already exists, so an existing database is not
        // truncated. On success an empty file is left, which is enough for the QFileInfo::exists
        // check in Open.
        QFile f(path);
        return f.open(QIODevice::WriteOnly | QIODevice::NewOnly) ? TRUE : FALSE;
    }
    int ConfirmUser(const QString& caption, const QIcon*, const QPixmap*) override
    {
        recordDoubleCall(QStringLiteral("Store.ConfirmUser %1").arg(caption));
        return 0;
    }
    BOOL IsConfirmDialogActive() override { return FALSE; }

private:
    // The store's script key has this fixed name, while the other doubles use their class id; a
    // test reaches it through the scriptKey overload that takes a string.
    static QString name() { return QStringLiteral("SecurityStore"); }
    bool m_open = false;
    bool m_loginMode = true;
    bool m_loggedIn = false;
    // Positions in OpenResults and LoginResults. They count per object and are kept apart, so a
    // repeated Open does not use up a login result.
    int m_opens = 0;
    int m_logins = 0;
};

// ---- Modules and report generator -----------------------------------------------------------

class DoubleDocument : public TevUI::CDocument {
public:
    DoubleDocument(QString owner, bool fails) : m_owner(std::move(owner)), m_fails(fails) {}
    // With the NoDocument script value the creation fails here, before the base class has set up
    // anything.
    bool OnNewDocument() override { return !m_fails && CDocument::OnNewDocument(); }
    bool OnOpenDocument(const QString& path) override
    {
        // Only the file name is recorded, which keeps the journal line independent of the
        // directory a test works in. The file is not read, so a path that does not exist is
        // accepted as well.
        recordDoubleCall(QStringLiteral("%1.OpenDocument %2").arg(m_owner, QFileInfo(path).fileName()));
        return true;
    }

private:
    QString m_owner;
    bool m_fails;
};

// A module's child frame: records the container events and hides on close, as module frames do.
class DoubleChildFrame : public TevUI::CMDIChildWnd {
public:
    explicit DoubleChildFrame(QString owner) : m_owner(std::move(owner)) {}

    // Log Out from the module's own menu, as module frames run it: the container's handler.
    void OnLogOut()
    {
        if (ComPtr<ITEVContainerMenuHandler> handler = Glue::menuHandler())
            handler->OnRestart();
    }

protected:
    bool event(QEvent* e) override
    {
        if (e->type() == TEV_CONTAINER_EVENT) {
            auto* ce = static_cast<TEVContainerEvent*>(e);
            QString data;
            // Only string data is written out. For other data, or none, the text stays empty and
            // trimmed() removes the blank before it, giving a line such as "Alpha.Event 5".
            if (ce->data() && ce->data()->vt == VT_BSTR)
                data = QStringFromBSTR(ce->data()->bstrVal);
            recordDoubleCall(
                QStringLiteral("%1.Event %2 %3").arg(m_owner).arg(ce->code()).arg(data).trimmed());
            // Container events end here, whatever their code; the base class sees the other events
            // only.
            return true;
        }
        return TevUI::CMDIChildWnd::event(e);
    }
    void closeEvent(QCloseEvent* e) override
    {
        recordDoubleCall(QStringLiteral("%1.CloseWindow").arg(m_owner));
        // Ignoring the event makes Qt refuse the close, so the frame object lives on; hide() takes
        // it off the screen, and it can be shown again later.
        e->ignore();
        hide();
    }

private:
    QString m_owner;
};

// What a module's menu keeps of its own while it runs a command.
struct MenuState : QObject {
    // As a child of the menu it is deleted together with it, which ties the validity of the
    // pointer held by the Log Out command to the life of the menu.
    MenuState(QString name, QObject* menu) : QObject(menu), owner(std::move(name)) {}
    QString owner;
};

// One class serves both the plain modules and the report generator. m_report selects the defaults
// and whether the report interfaces can be queried; the class id selects the script key.
class ModuleDouble
    : public ComObject<ITEVModule, ITEVContainerClient, ISecurity, ITEVReportMaker, ITEVViewMenuClient> {
public:
    ModuleDouble(REFCLSID clsid, bool report) : m_clsid(clsid), m_report(report) {}
    // The name for this line is read from the script at destruction, so if the script key is
    // already gone the line carries the default name.
    ~ModuleDouble() override { record(QStringLiteral("Released")); }

    HRESULT QueryInterface(REFIID riid, void** ppv) override
    {
        // The class always implements the two report interfaces, so a plain module has to deny
        // them here. *ppv is nulled because COM requires it when a query fails.
        if (!m_report && (riid == ITEVReportMaker::iid || riid == ITEVViewMenuClient::iid)) {
            if (ppv)
                *ppv = nullptr;
            return E_NOINTERFACE;
        }
        return ComObject::QueryInterface(riid, ppv);
    }

    // ITEVModule
    HRESULT GetIcons(Platform::Resources::ResourceHandle* resources, QIcon* small, QIcon* large) override
    {
        if (resources)
            *resources = nullptr;
        if (small)
            *small = letterIcon(name());
        if (large)
            *large = letterIcon(name());
        return S_OK;
    }
    HRESULT Initialize(LONG reserved) override
    {
        record(QStringLiteral("Initialize %1").arg(reserved));
        const Script s(scriptName());
        // Leaves by a C++ exception instead of an HRESULT, after the call was recorded but before
        // a menu or a template exists.
        if (s.flag(QStringLiteral("ThrowInInitialize")))
            throw std::runtime_error("module double: Initialize failed");
        TevUI::CWinApp* app = TevUI::AfxGetApp();
        if (!app)
            return E_FAIL;
        const QString owner = name();
        const QString title = s.text(QStringLiteral("WindowTitle"), owner);
        // The report generator's template names itself "Report"; a module's carries its key name.
        const QString docName =
            s.text(QStringLiteral("DocName"), m_report ? QStringLiteral("Report") : clsidText(m_clsid));
        const QString ext = s.text(QStringLiteral("FileExtension"),
                                   m_report ? QStringLiteral(".rpt") : QStringLiteral(".dbl"));
        // This value and the names above are read once and go into the document template. Changing
        // them in the script after Initialize has no effect on documents made from that template.
        const bool noDocument = s.flag(QStringLiteral("NoDocument")) != 0;
        auto* menu = new QMenuBar;
        QMenu* own = menu->addMenu(QStringLiteral("&%1").arg(owner));
        own->addAction(QStringLiteral("&Measure"));
        // The menu's state, which the menu reads again once the command has returned (as a menu
        // does): "<name>.LoggedOut" then.
        auto* state = new MenuState(owner, menu);
        // state is read after OnLogOut returns, so the container must keep this menu alive until
        // the command has finished, even if the log-out replaces its modules.
        QObject::connect(own->addAction(QStringLiteral("Log O&ut")), &QAction::triggered, menu, [state] {
            auto* main = qobject_cast<TevUI::CMDIFrameWnd*>(TevUI::AfxGetApp()->mainWindow());
            // The active child may belong to something other than a double, or there may be none.
            // The cast then gives null, no log-out is requested, and only the LoggedOut line is
            // recorded.
            if (auto* frame = main ? dynamic_cast<DoubleChildFrame*>(main->MDIGetActive()) : nullptr)
                frame->OnLogOut();
            recordDoubleCall(state->owner + QStringLiteral(".LoggedOut"));
        });
        // The fields are separated by newlines. For a report generator without script values the
        // string is "Report", "Report", "Report", "Report files (*.rpt)" and ".rpt". The lambdas
        // capture owner by value because they run after Initialize has returned.
        app->AddDocTemplate(new TevUI::CDocTemplate(
            QStringLiteral("%1\n%2\n%2\n%2 files (*%3)\n%3").arg(title, docName, ext),
            [owner, noDocument] { return new DoubleDocument(owner, noDocument); },
            [owner] { return new DoubleChildFrame(owner); },
            [owner](TevUI::CDocument*, TevUI::CMDIChildWnd*) {
                return new QLabel(QStringLiteral("%1 window").arg(owner));
            },
            menu));
        // The container gets the same menu object that the template holds. Without a container
        // this step is skipped and Initialize still succeeds.
        if (ComPtr<ITEVContainer> c = Glue::container())
            c->AppendContainerMenus(menu);
        return S_OK;
    }
    HRESULT Activate(BOOL active) override
    {
        record(QStringLiteral("Activate %1").arg(active));
        if (Script(scriptName()).flag(QStringLiteral("ModuleBar")))
            showModuleBar(active != FALSE);
        return S_OK;
    }
    HRESULT GetMessageString(UINT id, QString* text) override
    {
        if (!text)
            return E_POINTER;
        *text = QStringLiteral("%1 command %2").arg(name()).arg(id);
        return S_OK;
    }
    HRESULT GetName(QString* out) override
    {
        if (Script(scriptName()).flag(QStringLiteral("FailGetName")))
            return E_FAIL;
        if (out)
            *out = name();
        return S_OK;
    }

    // ITEVContainerClient
    HRESULT CanClose(BOOL* canClose) override
    {
        record(QStringLiteral("CanClose"));
        if (!canClose)
            return E_POINTER;
        // A refusal is told through *canClose, not through the HRESULT. Consent leaves the
        // variable untouched, so the caller must set it to TRUE beforehand.
        if (Script(scriptName()).flag(QStringLiteral("RefuseClose")))
            *canClose = FALSE;
        return S_OK;
    }

    // ISecurity
    LONG Reserved(LONG, LONG) override { return 0; }
    // Success with an empty token list: ApplyRights goes on to SetRights with a count of 0, and
    // that call is what shows in the journal.
    LONG GetRights(SECURITY_TOKEN** tokens, LONG* count) override
    {
        if (tokens)
            *tokens = nullptr;
        if (count)
            *count = 0;
        return TRUE;
    }
    LONG SetRights(SECURITY_TOKEN*, LONG) override
    {
        record(QStringLiteral("SetRights"));
        return TRUE;
    }
    LONG GetDefaultRights(SECURITY_TOKEN** tokens, LONG* count) override { return GetRights(tokens, count); }
    LONG GetClassID(CLSID* clsid) override
    {
        if (clsid)
            *clsid = m_clsid;
        return TRUE;
    }
    LONG GetName(OLECHAR* buffer, UINT size) override
    {
        if (!buffer || size == 0)
            return FALSE;
        // One place is kept for the terminator: a buffer of 4 receives "Alp" and a 0 for the name
        // "Alpha". The cast relies on OLECHAR being as wide as char16_t.
        const QString n = name().left(int(size) - 1);
        std::copy(n.utf16(), n.utf16() + n.size(), reinterpret_cast<char16_t*>(buffer));
        buffer[n.size()] = 0;
        return TRUE;
    }
    LONG IsTokenEnabled(UINT) override { return TRUE; }

    // ITEVReportMaker (report generator only)
    HRESULT AddTextGroup(const GUID*, const QString* group, VARIANT* names) override
    {
        // The names must be copied out before VariantClear below empties the caller's variant,
        // which holds nothing once the call returns. Fields a and b of group G are recorded as
        // "AddTextGroup G: a|b".
        const QStringList fields = Platform::Com::ReadBstrVector(names);
        record(QStringLiteral("AddTextGroup %1: %2")
                   .arg(group ? *group : QString(), fields.join(QLatin1Char('|'))));
        if (names)
            VariantClear(names);
        return S_OK;
    }
    HRESULT AddClient(const GUID*, const QString* group, const QString*) override
    {
        record(QStringLiteral("AddClient %1").arg(group ? *group : QString()));
        return S_OK;
    }
    HRESULT GetNextTextGroup(GUID*, QString*, VARIANT*) override { return E_FAIL; }
    HRESULT GetFileType(QString* ext, QString* filter) override
    {
        if (ext)
            *ext = QStringLiteral(".rpt");
        if (filter)
            *filter = QStringLiteral("Reports (*.rpt)");
        return S_OK;
    }
    HRESULT IsReportFile(const QString* path) override
    {
        // Both answers count as success for SUCCEEDED, since 1 equals S_FALSE and 0 equals S_OK;
        // the caller has to compare the number itself.
        return path && path->endsWith(QStringLiteral(".rpt"), Qt::CaseInsensitive) ? 1 : 0; // 1: a report
    }
    HRESULT BrowseReport(QWidget*, QString*) override { return E_NOTIMPL; }
    HRESULT Reserved1(LONG) override { return E_NOTIMPL; }
    HRESULT ShowReport(const QString*) override { return E_NOTIMPL; }
    HRESULT Reserved2(LONG) override { return E_NOTIMPL; }
    HRESULT PrintReport(const QString*, LONG) override { return E_NOTIMPL; }
    HRESULT AddPrintableItem(const GUID*, const GUID*, const QString*, VARIANT*, VARIANT*, VARIANT*, LONG,
                             const GUID*, const QString*) override
    {
        return S_OK;
    }
    HRESULT Reserved3(LONG) override { return E_NOTIMPL; }
    HRESULT OpenReportFile(const QString*) override { return E_NOTIMPL; }
    HRESULT EnableObjectMenu(BOOL enable) override
    {
        record(QStringLiteral("EnableObjectMenu %1").arg(enable));
        return S_OK;
    }
    HRESULT IsSilentMode() override { return S_FALSE; }
    HRESULT SetSilentMode(BOOL) override { return S_OK; }
    BOOL IsBusy() override { return Script(scriptName()).flag(QStringLiteral("Busy")) ? 1 : 0; }

    // ITEVViewMenuClient
    HRESULT SetupContainerMenus(LONG reserved) override
    {
        record(QStringLiteral("SetupContainerMenus %1").arg(reserved));
        return S_OK;
    }

private:
    // The key follows the class id rather than name(), because the name is itself a value of this
    // script.
    QString scriptName() const { return clsidText(m_clsid); }
    // The module's bar "<name>Bar", docked in the main frame at its first showing, as a module
    // shows its bars while active.
    void showModuleBar(bool show) const
    {
        auto* main = qobject_cast<QMainWindow*>(TevUI::AfxGetApp()->mainWindow());
        if (!main)
            return;
        const QString barName = name() + QStringLiteral("Bar");
        auto* bar = main->findChild<QDockWidget*>(barName);
        // A first call with show false also creates the bar and then hides it. The object name set
        // below is what findChild looks for next time; without it, each activation would add
        // another dock widget. The main frame owns the bar as its parent.
        if (!bar) {
            bar = new QDockWidget(barName, main);
            bar->setObjectName(barName);
            main->addDockWidget(Qt::BottomDockWidgetArea, bar);
        }
        bar->setVisible(show);
    }
    // Read anew at each use, so a changed Name shows in the next journal line. The menu, the
    // template and the child frames keep the name that was valid during Initialize.
    QString name() const
    {
        return Script(scriptName())
            .text(QStringLiteral("Name"), m_report ? QStringLiteral("Report") : defaultName());
    }
    QString defaultName() const
    {
        if (m_clsid == CLSID_ModuleDoubleA)
            return QStringLiteral("Alpha");
        if (m_clsid == CLSID_ModuleDoubleB)
            return QStringLiteral("Beta");
        // Also the answer for class ids other than A and B, not just for module double C.
        return QStringLiteral("Gamma");
    }
    void record(const QString& call) const { recordDoubleCall(name() + QLatin1Char('.') + call); }

    CLSID m_clsid;
    bool m_report;
};

// ---- Instrument bar and extensions -----------------------------------------------------------

class InstrumentBarDouble final : public FakeInstrumentBar {
public:
    // Copies the script into the base class's fields once, so FailInitialize, ItemCount and
    // RefuseClose must be set before the object is created. The token values are DenyToken0 to
    // DenyToken2; a token without one starts granted.
    InstrumentBarDouble()
    {
        const Script s(clsidText(CLSID_InstrumentBarDouble));
        if (s.flag(QStringLiteral("FailInitialize")))
            initializeResult = E_FAIL;
        itemCount = int(s.flag(QStringLiteral("ItemCount"), 1));
        canClose = !s.flag(QStringLiteral("RefuseClose"));
        for (int i = 0; i < 3; ++i)
            tokens[i] = !s.flag(QStringLiteral("DenyToken%1").arg(i));
        m_noBar = s.flag(QStringLiteral("NoInstrumentBar")) != 0;
    }
    HRESULT QueryInterface(REFIID riid, void** ppv) override
    {
        // m_noBar is fixed at construction, so one object gives the same answer to this query for
        // its whole life, as COM expects.
        if (m_noBar && riid == ITEVInstrumentBar::iid) {
            if (ppv)
                *ppv = nullptr;
            return E_NOINTERFACE;
        }
        return FakeInstrumentBar::QueryInterface(riid, ppv);
    }
    HRESULT Initialize(const Key& key, LONG reserved) override
    {
        recordDoubleCall(
            QStringLiteral("Bar.Initialize %1 %2").arg(key.isOpen() ? "key" : "nokey").arg(reserved));
        return FakeInstrumentBar::Initialize(key, reserved);
    }
    HRESULT Create(QWidget* frame, UINT id) override
    {
        recordDoubleCall(QStringLiteral("Bar.Create %1 %2").arg(frame ? "frame" : "noframe").arg(id));
        return FakeInstrumentBar::Create(frame, id);
    }
    HRESULT Destroy(LONG reserved) override
    {
        recordDoubleCall(QStringLiteral("Bar.Destroy %1").arg(reserved));
        return FakeInstrumentBar::Destroy(reserved);
    }
    HRESULT Advise(ITEVInstrumentBarSink* sink, DWORD* cookie) override
    {
        // Unlike the other calls, this one is recorded after the base class has run, so that the
        // line can show the cookie handed back. A null cookie pointer is recorded as 0.
        const HRESULT hr = FakeInstrumentBar::Advise(sink, cookie);
        recordDoubleCall(QStringLiteral("Bar.Advise %1").arg(cookie ? *cookie : 0));
        return hr;
    }
    HRESULT Unadvise(DWORD cookie) override
    {
        recordDoubleCall(QStringLiteral("Bar.Unadvise %1").arg(cookie));
        return FakeInstrumentBar::Unadvise(cookie);
    }
    LONG SetRights(SECURITY_TOKEN* t, LONG count) override
    {
        // The base class goes first and the denials are applied afterwards, so a denied token ends
        // up false whatever t grants. With DenyToken1 set, tokens[1] is false after every call.
        // The script is read afresh here, so a denial added after construction counts too.
        FakeInstrumentBar::SetRights(t, count);
        const Script s(clsidText(CLSID_InstrumentBarDouble));
        for (int i = 0; i < 3; ++i)
            if (s.flag(QStringLiteral("DenyToken%1").arg(i)))
                tokens[i] = false;
        return TRUE;
    }
    HRESULT CanClose(BOOL* can) override
    {
        recordDoubleCall(QStringLiteral("Bar.CanClose"));
        return FakeInstrumentBar::CanClose(can);
    }
    HRESULT SelectInstrument(const char* name) override
    {
        // A null name is recorded as empty text, but the base class still receives the original
        // pointer.
        recordDoubleCall(
            QStringLiteral("Bar.SelectInstrument %1").arg(QString::fromLocal8Bit(name ? name : "")));
        return FakeInstrumentBar::SelectInstrument(name);
    }
    HRESULT Show(BOOL show) override
    {
        recordDoubleCall(QStringLiteral("Bar.Show %1").arg(show));
        return FakeInstrumentBar::Show(show);
    }
    ~InstrumentBarDouble() override { recordDoubleCall(QStringLiteral("Bar.Released")); }

private:
    bool m_noBar = false;
};

class ExtensionDouble : public ComObject<ITEVExtension, ITEVViewMenu, ITEVContainerClient> {
public:
    ExtensionDouble(REFCLSID clsid, QString name) : m_clsid(clsid), m_name(std::move(name)) {}
    ~ExtensionDouble() override { record(QStringLiteral("Released")); }

    HRESULT QueryInterface(REFIID riid, void** ppv) override
    {
        // Asked at every query, so a test can withdraw the interface while the object lives;
        // pointers already handed out are unaffected.
        if (riid == ITEVViewMenu::iid && script().flag(QStringLiteral("NoViewMenu"))) {
            if (ppv)
                *ppv = nullptr;
            return E_NOINTERFACE;
        }
        return ComObject::QueryInterface(riid, ppv);
    }
    HRESULT Initialize(const Key&, LONG reserved) override
    {
        record(QStringLiteral("Initialize %1").arg(reserved));
        // The call is recorded in either case, so the journal shows the attempt even when the
        // script makes it fail.
        return script().flag(QStringLiteral("FailInitialize")) ? E_FAIL : S_OK;
    }
    HRESULT Create(QWidget*, UINT id) override
    {
        record(QStringLiteral("Create %1").arg(id));
        return S_OK;
    }
    HRESULT Destroy(LONG reserved) override
    {
        record(QStringLiteral("Destroy %1").arg(reserved));
        return S_OK;
    }
    HRESULT GetItemCount(int* count) override
    {
        if (!count)
            return E_POINTER;
        *count = int(script().flag(QStringLiteral("ItemCount"), 1));
        return S_OK;
    }
    HRESULT GetItemText(QString* text) override
    {
        // The ampersand marks the mnemonic in a Qt menu: "ExtA" gives "&ExtA Bar", reached with
        // the letter E.
        if (text)
            *text = QStringLiteral("&%1 Bar").arg(m_name);
        return S_OK;
    }
    HRESULT IsVisible(BOOL* visible) override
    {
        if (!visible)
            return E_POINTER;
        *visible = m_visible ? TRUE : FALSE;
        return S_OK;
    }
    HRESULT Show(BOOL show) override
    {
        record(QStringLiteral("Show %1").arg(show));
        m_visible = show != FALSE;
        return S_OK;
    }
    HRESULT CanClose(BOOL* can) override
    {
        record(QStringLiteral("CanClose"));
        if (!can)
            return E_POINTER;
        // Works as in ModuleDouble: only a refusal writes to *can, so the caller has to start with
        // TRUE.
        if (script().flag(QStringLiteral("RefuseClose")))
            *can = FALSE;
        return S_OK;
    }

private:
    Script script() const { return Script(clsidText(m_clsid)); }
    void record(const QString& call) const { recordDoubleCall(m_name + QLatin1Char('.') + call); }
    CLSID m_clsid;
    QString m_name;
    // Starts as true, so IsVisible answers TRUE until the first Show(FALSE).
    bool m_visible = true;
};

// ---- Driver ---------------------------------------------------------------------------------------

class DriverDouble final : public FakeDriver {
public:
    DriverDouble()
    {
        // Uses the key directly instead of a Script, since SerialItems is a list. A missing key
        // leaves the name and the serial items of the base class in place but makes iconLetter
        // empty. Later changes to the script do not reach this object.
        const Key k = script();
        name = k.isOpen() ? k.stringValue(QStringLiteral("Name"), name) : name;
        iconLetter = k.isOpen() ? k.stringValue(QStringLiteral("IconLetter")) : QString();
        Platform::Registry::Value items;
        if (k.isOpen() && k.queryValue(QStringLiteral("SerialItems"), items) == ERROR_SUCCESS)
            serialItems = items.toStringList();
        recordDoubleCall(QStringLiteral("Driver.Created"));
    }
    ~DriverDouble() override { recordDoubleCall(QStringLiteral("Driver.Released")); }
    HRESULT InitFromRegistry(const Key& root, const char* key) override
    {
        recordDoubleCall(QStringLiteral("Driver.InitFromRegistry %1").arg(QString::fromUtf8(key ? key : "")));
        return FakeDriver::InitFromRegistry(root, key);
    }
    HRESULT ShowConfigDialog(QWidget* parent) override
    {
        recordDoubleCall(QStringLiteral("Driver.ShowConfigDialog"));
        return FakeDriver::ShowConfigDialog(parent);
    }

private:
    static Key script()
    {
        Key k;
        // If the key does not exist, k is returned closed, which is why the constructor asks
        // isOpen() before reading.
        Key::localMachine().open(kScriptRoot + clsidText(FakeDriver::clsid), k, Access::Read);
        return k;
    }
};

// The factory is chosen by type alone and passes no arguments, so the class id is made part of the
// type and handed to the base class here.
template <const CLSID& Id> class ExtensionDoubleOf final : public ExtensionDouble {
public:
    ExtensionDoubleOf()
        : ExtensionDouble(Id, Id == CLSID_ExtensionDoubleA ? QStringLiteral("ExtA") : QStringLiteral("ExtB"))
    {
    }
};

// Binds both the class id and the report switch to the type, so one template covers the three
// modules and the report generator.
template <const CLSID& Id, bool Report> class ModuleDoubleOf final : public ModuleDouble {
public:
    ModuleDoubleOf() : ModuleDouble(Id, Report) {}
};

using Platform::Com::createFactoryFor;
using Platform::Com::ServerClass;

// The security store must stay the first entry: registerContainerDoubles leaves it out by skipping
// one element.
const ServerClass kClasses[] = {
    {CLSID_SecurityStoreDouble, "Security store double", "Orvexa.SecurityStoreDouble.1", nullptr, nullptr,
     &createFactoryFor<SecurityStoreDouble>},
    {CLSID_ModuleDoubleA, "Module double A", "Orvexa.ModuleDoubleA.1", nullptr, nullptr,
     &createFactoryFor<ModuleDoubleOf<CLSID_ModuleDoubleA, false>>},
    {CLSID_ModuleDoubleB, "Module double B", "Orvexa.ModuleDoubleB.1", nullptr, nullptr,
     &createFactoryFor<ModuleDoubleOf<CLSID_ModuleDoubleB, false>>},
    {CLSID_ModuleDoubleC, "Module double C", "Orvexa.ModuleDoubleC.1", nullptr, nullptr,
     &createFactoryFor<ModuleDoubleOf<CLSID_ModuleDoubleC, false>>},
    {CLSID_ReportMakerDouble, "Report generator double", "Orvexa.ReportMakerDouble.1", nullptr, nullptr,
     &createFactoryFor<ModuleDoubleOf<CLSID_ReportMakerDouble, true>>},
    {CLSID_InstrumentBarDouble, "Instrument bar double", "Orvexa.InstrumentBarDouble.1", nullptr, nullptr,
     &createFactoryFor<InstrumentBarDouble>},
    {CLSID_ExtensionDoubleA, "Extension double A", "Orvexa.ExtensionDoubleA.1", nullptr, nullptr,
     &createFactoryFor<ExtensionDoubleOf<CLSID_ExtensionDoubleA>>},
    {CLSID_ExtensionDoubleB, "Extension double B", "Orvexa.ExtensionDoubleB.1", nullptr, nullptr,
     &createFactoryFor<ExtensionDoubleOf<CLSID_ExtensionDoubleB>>},
    {FakeDriver::clsid, "Driver double", FakeDriver::progId, nullptr, nullptr,
     &createFactoryFor<DriverDouble>},
};

} // namespace

// The span refers to a static table, so it stays valid while this code is loaded. It includes the
// security store, whatever registerContainerDoubles was told.
std::span<const Platform::Com::ServerClass> containerDoubleClasses()
{
    return kClasses;
}

QString containerDoublesLibrary()
{
    // The function's own address identifies the binary this code runs in; the doubles library is
    // expected in the same directory.
    const QFileInfo self(libraryPathOf(reinterpret_cast<const void*>(&containerDoublesLibrary)));
    return self.absolutePath() + QStringLiteral("/libOrvexaContainerDoubles.so");
}

HRESULT registerContainerDoubles(bool withSecurityStore)
{
    std::span<const ServerClass> classes = kClasses;
    // Drops the first entry of kClasses and thereby registers everything except the security
    // store.
    if (!withSecurityStore)
        classes = classes.subspan(1);
    return Platform::Com::registerServerClasses(classes, containerDoublesLibrary());
}

Key scriptKey(const QString& doubleName)
{
    Key k;
    // Unlike the Script constructor, this creates the key if it is absent. A failure is not
    // reported: the returned key is then not open.
    Key::localMachine().create(kScriptRoot + doubleName, k);
    return k;
}

Key scriptKey(REFCLSID clsid)
{
    return scriptKey(clsidText(clsid));
}

QString clsidText(REFCLSID clsid)
{
    // Script keys are found by this text, so the test and the double must spell a class id alike.
    // Capitals and braces are enforced here: an id starting "6a0c" comes out starting "{6A0C".
    QString text = StringFromCLSID(clsid).toUpper();
    if (!text.startsWith(QLatin1Char('{')))
        text = QLatin1Char('{') + text + QLatin1Char('}');
    return text;
}

QStringList doubleJournal()
{
    QMutexLocker lock(&journalMutex());
    // Returns a copy made under the lock, so the caller can go through it while other threads go
    // on recording.
    return journal();
}

void clearDoubleJournal()
{
    QMutexLocker lock(&journalMutex());
    // Empties the list in memory only; a file named by ORVEXA_DOUBLES_JOURNAL keeps its lines.
    journal().clear();
}

void recordDoubleCall(const QString& line)
{
    // Held until the file is written as well, so lines from several threads stay whole and come in
    // the same order in the list and in the file.
    QMutexLocker lock(&journalMutex());
    journal().append(line);
    const QString file = qEnvironmentVariable("ORVEXA_DOUBLES_JOURNAL");
    if (!file.isEmpty()) {
        // The file is opened for appending and closed again for each line, so earlier lines are
        // there for another process to read. If it cannot be opened, the line remains in memory
        // only.
        QFile f(file);
        if (f.open(QIODevice::Append | QIODevice::Text))
            f.write(line.toUtf8() + '\n');
    }
}

} // namespace Testing
