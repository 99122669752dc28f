/*
 * Provides the one COM object through which modules, extensions and the report generator reach the
 * container. Calls arrive at one of its interfaces and are passed to the application object, or
 * through it to the main frame, its output tab and its status bar. The object has a single
 * reference count, while each interface reports its own AddRef and Release to the application's
 * interface tracker. It borrows the application and may outlive it: after detachContainerObject
 * clients can still call it, and get an error code, an empty value or a plain S_OK. Lists of
 * modules and extensions are handed out as enumerators over a snapshot of the objects that answer
 * the wanted interface.
 */
#include "Container/App/ContainerService.h"

#include "Container/App/ContainerApp.h"
#include "Container/App/ContainerIds.h"
#include "Container/App/CoolMenuManager.h"
#include "Container/App/MainFrame.h"
#include "Container/App/OutputBar.h"
#include "Container/App/StatusBar.h"
#include "Container/Interfaces/ILIMSConnection.h"
#include "Container/Interfaces/ITEVRegisteredUser.h"
#include "Container/Interfaces/ITEVReportMakerClient.h"
#include "Container/Glue/GlueServices.h"
#include "Container/Undo/UndoManagerFace.h"
#include "Platform/Com/Enumerator.h"

#include <QDockWidget>
#include <QMenuBar>
#include <QToolBar>

#include <new>
#include <tuple>

namespace Container {

// ---- CEnumUnknowns -------------------------------------------------------------------------------

HRESULT CEnumUnknowns::Create(std::vector<ComPtr<IUnknown>> items, IEnumUnknown** out)
{
    using Platform::Com::EnumRules;
    static constexpr EnumRules rules{EnumRules::Next::AsManyAsLeft, EnumRules::Skip::OntoTheLast,
                                     EnumRules::Clone::FromTheStart, E_INVALIDARG};
    // Checked before the items are moved from. On success the enumerator's reference passes to the
    // caller through detach, so no further AddRef is needed.
    if (!out)
        return E_POINTER;
    *out = Platform::Com::makeEnumerator<IEnumUnknown>(std::move(items), rules).detach();
    return S_OK;
}

// ---- The container object ------------------------------------------------------------------------

namespace {

// The member pointer names the field that holds the object, so one body serves both
// ModuleInfo::module and ExtensionInfo::object.
template <class Record>
HRESULT enumerate(const std::vector<Record>& records, ComPtr<IUnknown> Record::*object, REFIID iid,
                  IEnumUnknown** out)
{
    try {
        std::vector<ComPtr<IUnknown>> items;
        for (const Record& r : records) {
            ComPtr<IUnknown> p;
            // Records without an object, or whose object lacks the interface, are left out. Three
            // records of which one is empty and one refuses the interface give an enumerator with
            // one item; none at all still gives a valid, empty enumerator. The pointer kept is the
            // one for iid, merely stored as an IUnknown.
            if ((r.*object) && SUCCEEDED((r.*object)->QueryInterface(iid, p.putVoid())) && p)
                items.push_back(std::move(p));
        }
        return CEnumUnknowns::Create(std::move(items), out);
    } catch (const std::bad_alloc&) {
        // The caller is on the other side of a COM interface, where no C++ exception may pass, so
        // failures are turned into result codes here.
        return E_OUTOFMEMORY;
    } catch (...) {
        return E_UNEXPECTED;
    }
}

// Hands out a borrowed pointer under the COM rule that the caller receives its own reference. A
// null p clears the output and gives E_NOINTERFACE, which lets callers pass the result of a lookup
// without testing it first.
template <class I>
HRESULT handOut(I* p, I** out)
{
    if (!out)
        return E_NOINTERFACE;
    *out = p;
    if (!p)
        return E_NOINTERFACE;
    p->AddRef();
    return S_OK;
}

// Qt keeps separate enumerations for tool bar and dock areas, so the side has to be translated by
// name.
Qt::DockWidgetArea dockAreaOf(Qt::ToolBarArea area)
{
    switch (area) {
    case Qt::TopToolBarArea:
        return Qt::TopDockWidgetArea;
    case Qt::BottomToolBarArea:
        return Qt::BottomDockWidgetArea;
    case Qt::LeftToolBarArea:
        return Qt::LeftDockWidgetArea;
    case Qt::RightToolBarArea:
        return Qt::RightDockWidgetArea;
    // Covers a tool bar that is in no area; the top side is also what DockModuleBar uses when
    // there is no main tool bar.
    default:
        return Qt::TopDockWidgetArea;
    }
}

// One part per interface: an AddRef or Release arrives through the part of the interface it was
// called on, so the tracker can count it there; the object keeps one reference count.
template <class I>
class TrackedPart : public I {
public:
    HRESULT QueryInterface(REFIID riid, void** ppv) override { return queryThrough(riid, ppv); }
    // The interface id is fixed by the template argument. A single AddRef in the final class would
    // override that of all bases at once and could no longer tell which interface was used.
    ULONG AddRef() override { return addRefThrough(I::iid); }
    ULONG Release() override { return releaseThrough(I::iid); }

protected:
    // These functions carry names of their own, so one override of each in TrackedObject serves
    // all the parts, and the interface id arrives as an argument.
    virtual HRESULT queryThrough(REFIID riid, void** ppv) = 0;
    virtual ULONG addRefThrough(REFIID part) = 0;
    virtual ULONG releaseThrough(REFIID part) = 0;
};

// Keeps the count and the interface lookup for a list of interfaces. The order of the list
// matters: the first one supplies the object's identity.
template <class... Interfaces>
class TrackedObject : public TrackedPart<Interfaces>... {
public:
    // Construction and destruction are reported in pairs, so the module's number of live objects
    // follows this one. Copying is ruled out, as a copy would carry a count that nobody holds.
    TrackedObject() { Platform::Com::thisModule().objectCreated(); }
    TrackedObject(const TrackedObject&) = delete;
    TrackedObject& operator=(const TrackedObject&) = delete;
    ULONG refCount() const { return m_refs; }

protected:
    virtual ~TrackedObject() { Platform::Com::thisModule().objectDestroyed(); }
    virtual void track(REFIID part, int delta) = 0;

private:
    // The fold tries the interfaces in list order and stops at the first that serves riid. A
    // request for IUnknown goes to the first part regardless of the interface it came through,
    // because COM compares objects by that pointer.
    HRESULT queryThrough(REFIID riid, void** ppv) override
    {
        if (!ppv)
            return E_POINTER;
        *ppv = nullptr;
        GUID part{};
        // The identity is the first interface's part.
        if (riid == IUnknown::iid)
            findPart<Identity>(Identity::iid, ppv, &part);
        else
            (findPart<Interfaces>(riid, ppv, &part) || ...);
        if (!*ppv)
            return E_NOINTERFACE;
        // The reference is charged to the part whose pointer is returned, since its Release will
        // come back through that part. Asking for ITEVOutputWindow with the count at 1 makes it 2
        // and adds 1 there; releasing that pointer undoes both.
        ++m_refs;
        track(part, 1);
        return S_OK;
    }
    ULONG addRefThrough(REFIID part) override
    {
        track(part, 1);
        return ++m_refs;
    }
    ULONG releaseThrough(REFIID part) override
    {
        // Tracking comes before the count drops, while the caller's reference still keeps the
        // object alive.
        track(part, -1);
        // The new count is kept in a local because m_refs is gone once the object has been
        // deleted.
        const ULONG r = --m_refs;
        if (r == 0)
            delete this;
        return r;
    }
    using Identity = std::tuple_element_t<0, std::tuple<Interfaces...>>;
    template <class I>
    bool findPart(REFIID riid, void** ppv, GUID* part)
    {
        // The cast goes by way of TrackedPart<I>, so the pointer belongs to the part whose AddRef
        // and Release report I. A null result means that this interface does not serve riid.
        void* p = Platform::Com::detail::castTo<I>(static_cast<I*>(static_cast<TrackedPart<I>*>(this)), riid);
        if (!p)
            return false;
        *ppv = p;
        *part = I::iid;
        return true;
    }

    // The count starts at zero: creation alone holds no reference, and the first owner brings it
    // to 1. It is atomic, so calls from several threads do not lose a step.
    std::atomic<ULONG> m_refs{0};
};

// ITEVContainer must stay first in the list. makeContainerObject hands out that part as the
// object's IUnknown, and detachContainerObject casts back on the same assumption.
class ContainerObject final
    : public TrackedObject<ITEVContainer, ITEVInstrumentBarSink, ITEVContainerMenuHandler, UndoManagerFace,
                           ITEVOutputWindow, ITEVProgressMeter, ITEVRegisteredUser, ITEVReportMakerClient,
                           ILIMSConnection> {
public:
    explicit ContainerObject(CContainerApp* app) : m_app(app) {}
    // Cuts the link to the application without touching the references clients still hold. From
    // then on the methods find m_app null, and changes of the count are no longer tracked.
    void detach() { m_app = nullptr; }

    // ---- ITEVContainer ----
    HRESULT DockModuleBar(QDockWidget* bar) override
    {
        CMainFrame* f = frame();
        if (!f)
            return E_UNEXPECTED;
        if (!bar)
            return E_INVALIDARG;
        // A module bar joins the side on which the main tool bar currently sits, or the top if
        // there is none.
        const Qt::DockWidgetArea area =
            f->mainToolBar() ? dockAreaOf(f->toolBarArea(f->mainToolBar())) : Qt::TopDockWidgetArea;
        f->addDockWidget(area, bar);
        // The minimum is capped first, because a dock cannot be made smaller than its minimum: 400
        // becomes 150, while 90 stays 90. Only then can the resize to 150 take effect.
        bar->setMinimumHeight(std::min(bar->minimumHeight(), 150));
        f->resizeDocks({bar}, {150}, Qt::Vertical);
        return S_OK;
    }
    HRESULT ShowAmbientProperties() override
    {
        return m_app ? m_app->ShowOptionsSheet() : E_UNEXPECTED;
    }
    HRESULT GetAmbientProperty(LONG id, LONG, LONG* value) override
    {
        // A missing application, a null value and an unknown id all give S_OK without writing
        // anything, so a caller has to set its variable beforehand.
        if (!m_app || !value)
            return S_OK;
        const ContainerSettings& s = m_app->settings();
        switch (id) {
        // This value is in minutes, unlike the stored setting, which ShowOptionsSheet writes in
        // milliseconds.
        case TEV_AMBIENT_AUTOSAVE_MINUTES:
            *value = s.autoSaveMinutes();
            break;
        case TEV_AMBIENT_GLP_COMPLIANT:
            *value = s.glpCompliant() ? 1 : 0;
            break;
        case TEV_AMBIENT_SECURITY_ENABLE:
            *value = s.securityEnabled() ? 1 : 0;
            break;
        default:
            break;
        }
        return S_OK;
    }
    HRESULT GetExtension(REFCLSID clsid, IUnknown** out) override
    {
        if (!out)
            return E_INVALIDARG;
        *out = nullptr;
        // E_ABORT says that there are no extensions at all; E_UNEXPECTED at the end says that
        // there are some but none loaded with this class id.
        if (!m_app || m_app->extensions().empty())
            return E_ABORT;
        for (const ExtensionInfo& e : m_app->extensions())
            if (e.clsid == clsid && e.object) {
                *out = e.object.get();
                (*out)->AddRef();
                return S_OK;
            }
        return E_UNEXPECTED;
    }
    HRESULT EnumExtensions(REFIID iid, IEnumUnknown** out) override
    {
        if (!out)
            return E_INVALIDARG;
        *out = nullptr;
        if (!m_app || m_app->extensions().empty())
            return E_ABORT;
        // A list in which no object answers iid is still a success with an empty enumerator;
        // E_ABORT is kept for having no extensions.
        return enumerate(m_app->extensions(), &ExtensionInfo::object, iid, out);
    }
    HRESULT GetInstrumentBar(ITEVInstrumentBar** out) override
    {
        return handOut(m_app ? m_app->instrumentBar() : nullptr, out);
    }
    HRESULT GetModule(REFCLSID clsid, IUnknown** out) override
    {
        if (!out)
            return E_INVALIDARG;
        *out = nullptr;
        if (!m_app || m_app->modules().empty())
            return E_ABORT;
        // The container answers to its own id as if it were a module, so a client can use the same
        // call for both.
        if (clsid == GUID_TEVContainer) {
            *out = static_cast<ITEVContainer*>(this);
            (*out)->AddRef();
            return S_OK;
        }
        for (const ModuleInfo& m : m_app->modules())
            if (m.clsid == clsid && m.module) {
                *out = m.module.get();
                (*out)->AddRef();
                return S_OK;
            }
        return E_UNEXPECTED;
    }
    HRESULT EnumModules(REFIID iid, IEnumUnknown** out) override
    {
        if (!out)
            return E_INVALIDARG;
        *out = nullptr;
        if (!m_app || m_app->modules().empty())
            return E_ABORT;
        return enumerate(m_app->modules(), &ModuleInfo::module, iid, out);
    }
    HRESULT GetModuleRegKey(REFCLSID clsid, Platform::Registry::Key* out) override
    {
        if (!out)
            return E_INVALIDARG;
        *out = Platform::Registry::Key();
        // The output already holds an unopened key at this point, so a failing call leaves no
        // older key with the caller.
        if (!m_app)
            return E_FAIL;
        // The module object is not asked for here, unlike in GetModule: the key is also given for
        // a module that is listed without an object.
        for (const ModuleInfo& m : m_app->modules())
            if (m.clsid == clsid) {
                *out = m.key;
                return S_OK;
            }
        // The report generator has a record outside the module list, so it needs this separate
        // look.
        if (m_app->hasReportGenerator() && m_app->reportRecord().clsid == clsid) {
            *out = m_app->reportRecord().key;
            return S_OK;
        }
        return E_FAIL;
    }
    HRESULT GetOutputTab(QWidget** out) override
    {
        if (!out)
            return E_NOINTERFACE;
        *out = nullptr;
        CMainFrame* f = frame();
        if (!f)
            return E_UNEXPECTED;
        *out = f->GetOutputTabWnd();
        // The result is a plain Qt widget without a reference count; the caller gets no ownership
        // of it.
        return *out ? S_OK : E_NOINTERFACE;
    }
    HRESULT GetPinnedPropertySheet(IPinnedOlePropertySheet** out) override
    {
        if (!out)
            return E_NOINTERFACE;
        *out = nullptr;
        IPinnedOlePropertySheet* sheet = m_app ? m_app->pinnedSheetManager() : nullptr;
        if (!sheet)
            return E_NOINTERFACE;
        // QueryInterface takes the caller's reference, so none is added here.
        return sheet->QueryInterface(IPinnedOlePropertySheet::iid, reinterpret_cast<void**>(out));
    }
    HRESULT GetReportMaker(ITEVReportMaker** out) override
    {
        // This local pointer keeps the interface alive until handOut has added the caller's
        // reference. It stays null without a report generator, which ends as E_NOINTERFACE.
        ComPtr<ITEVReportMaker> maker;
        if (m_app && m_app->hasReportGenerator())
            maker = m_app->reportRecord().module.as<ITEVReportMaker>();
        return handOut(maker.get(), out);
    }
    HRESULT GetSecurityStore(ITEVSecurityStore** out) override
    {
        // The application has no store before it is opened or after OpenSecurityStore has failed;
        // the caller then gets null and E_NOINTERFACE.
        return handOut(m_app ? m_app->securityStore() : nullptr, out);
    }
    HRESULT GetOutputWindow(ITEVOutputWindow** out) override
    {
        if (!out)
            return E_NOINTERFACE;
        *out = nullptr;
        // The request goes to the container that Glue hands out and not straight to this object.
        // The reference from QueryInterface is the caller's.
        ComPtr<ITEVContainer> container = Glue::container();
        if (!container || FAILED(container->QueryInterface(ITEVOutputWindow::iid, reinterpret_cast<void**>(out))))
            return E_NOINTERFACE;
        return S_OK;
    }
    HRESULT AppendContainerMenus(QMenuBar* menuBar) override
    {
        // A frame is found only through the application, so m_app can be used below without a test
        // of its own.
        CMainFrame* f = frame();
        if (!f)
            return E_UNEXPECTED;
        if (!menuBar)
            return E_INVALIDARG;
        f->AppendContainerMenus(menuBar);
        // The extension items are merged after the container's own menus have been put into the
        // bar.
        m_app->MergeExtensionMenuItems(menuBar);
        menuBar->update();
        return S_OK;
    }
    HRESULT ShowModule(REFCLSID clsid) override
    {
        CMainFrame* f = frame();
        if (!f)
            return E_UNEXPECTED;
        // A module window that cannot be shown gives E_FAIL, as distinct from E_UNEXPECTED for
        // having no frame.
        return f->ShowModuleWindow(clsid, true) ? S_OK : E_FAIL;
    }
    HRESULT IsToolBarVisible(BOOL* visible) override
    {
        if (!visible)
            return E_INVALIDARG;
        CMainFrame* f = frame();
        if (!f)
            return E_UNEXPECTED;
        *visible = f->mainToolBar() && f->mainToolBar()->isVisible() ? TRUE : FALSE;
        return S_OK;
    }
    HRESULT ShowToolBar(BOOL show) override
    {
        CMainFrame* f = frame();
        if (!f)
            return E_UNEXPECTED;
        // A frame without a main tool bar is not an error; the call then has no effect.
        if (f->mainToolBar())
            f->mainToolBar()->setVisible(show != FALSE);
        return S_OK;
    }
    HRESULT UpdateRecentFileMenu(BOOL enable, CCmdUI* cmdUI) override
    {
        if (!cmdUI)
            return E_INVALIDARG;
        // The caller's command object is lent to each recent-file id in turn, both ends of the
        // range included. Its own id must be put back, since the caller goes on using the object.
        const UINT was = cmdUI->m_nID;
        for (UINT id = ID_FILE_MRU_FIRST; id <= ID_FILE_MRU_LAST; ++id) {
            cmdUI->m_nID = id;
            cmdUI->Enable(enable ? TRUE : FALSE);
        }
        cmdUI->m_nID = was;
        return S_OK;
    }
    HRESULT AddMenuImages(UINT toolBarId) override
    {
        CMainFrame* f = frame();
        if (!f)
            return E_UNEXPECTED;
        f->menuManager()->LoadToolBarImages(toolBarId);
        return S_OK;
    }
    HRESULT GetRegistryRoot(Platform::Registry::Key* out) override
    {
        if (out)
            *out = Platform::Registry::Key::localMachine();
        return S_OK;
    }
    HRESULT GetRegistryPath(QString* path) override
    {
        // The path is relative to the key from GetRegistryRoot; the two together lead to the
        // application's key. A null pointer is accepted, and after detaching the path is empty.
        if (path)
            *path = m_app ? m_app->settings().profile().appKeyPath() : QString();
        return S_OK;
    }
    HRESULT GetSoftwareName(QString* name) override
    {
        if (name)
            *name = m_app ? m_app->settings().profileName() : QString();
        return S_OK;
    }
    HRESULT GetSoftwareVersion(QString* version) override
    {
        if (version)
            *version = m_app ? m_app->settings().softwareVersion() : QString();
        return S_OK;
    }

    // ---- ITEVInstrumentBarSink ----
    HRESULT CanChangeInstrument() override { return S_OK; }
    HRESULT OnInstrumentChanged() override
    {
        if (m_app)
            m_app->OnInstrumentChanged();
        return S_OK;
    }
    // Single additions and removals need no action here; the sink answers S_OK and leaves the work
    // to the two notices that are forwarded.
    HRESULT OnInstrumentAdded(const char*) override { return S_OK; }
    HRESULT OnInstrumentRemoved(const char*) override { return S_OK; }
    HRESULT OnInstrumentUpdated() override
    {
        if (m_app)
            m_app->OnInstrumentUpdated();
        return S_OK;
    }

    // ---- ITEVContainerMenuHandler: every method answers S_OK ----
    template <class F>
    HRESULT run(F f)
    {
        // After detaching the command is dropped, yet the answer remains S_OK, so a menu command
        // never appears as failed to its sender.
        if (m_app)
            f(*m_app);
        return S_OK;
    }
    template <class F>
    HRESULT update(CCmdUI* ui, F f)
    {
        // With an application the handler decides the item's state. Without one the item is
        // greyed, since the matching command would do nothing; a null ui is ignored.
        if (m_app && ui)
            f(*m_app, ui);
        else if (ui)
            ui->Enable(FALSE);
        return S_OK;
    }
    HRESULT OnInstrumentAdd() override { return run([](CContainerApp& a) { a.OnInstrumentAdd(); }); }
    HRESULT OnUpdateInstrumentAdd(CCmdUI* ui) override { return update(ui, [](CContainerApp& a, CCmdUI* u) { a.OnUpdateInstrumentAdd(u); }); }
    HRESULT OnInstrumentRemove() override { return run([](CContainerApp& a) { a.OnInstrumentRemove(); }); }
    HRESULT OnUpdateInstrumentRemove(CCmdUI* ui) override { return update(ui, [](CContainerApp& a, CCmdUI* u) { a.OnUpdateInstrumentRemove(u); }); }
    HRESULT OnInstrumentConfigure() override { return run([](CContainerApp& a) { a.OnInstrumentConfigure(); }); }
    HRESULT OnUpdateInstrumentConfigure(CCmdUI* ui) override { return update(ui, [](CContainerApp& a, CCmdUI* u) { a.OnUpdateInstrumentConfigure(u); }); }
    // The result of ShowOptionsSheet is dropped, so a user without the right also gets S_OK from
    // this handler.
    HRESULT OnEditOptions() override { return run([](CContainerApp& a) { a.ShowOptionsSheet(); }); }
    HRESULT OnUpdateEditOptions(CCmdUI* ui) override { return update(ui, [](CContainerApp& a, CCmdUI* u) { a.OnUpdateEditOptions(u); }); }
    HRESULT OnEditUndo() override { return run([](CContainerApp& a) { a.OnEditUndo(); }); }
    HRESULT OnUpdateEditUndo(CCmdUI* ui) override { return update(ui, [](CContainerApp& a, CCmdUI* u) { a.OnUpdateEditUndo(u); }); }
    HRESULT OnEditRedo() override { return run([](CContainerApp& a) { a.OnEditRedo(); }); }
    HRESULT OnUpdateEditRedo(CCmdUI* ui) override { return update(ui, [](CContainerApp& a, CCmdUI* u) { a.OnUpdateEditRedo(u); }); }
    HRESULT OnEditSecurity() override { return run([](CContainerApp& a) { a.OnEditSecurity(); }); }
    HRESULT OnUpdateEditSecurity(CCmdUI* ui) override { return update(ui, [](CContainerApp& a, CCmdUI* u) { a.OnUpdateEditSecurity(u); }); }
    // The container has no document of its own to create: the command does nothing, and its update
    // handler keeps the item disabled.
    HRESULT OnFileNew() override { return S_OK; }
    HRESULT OnUpdateFileNew(CCmdUI* ui) override
    {
        if (ui)
            ui->Enable(FALSE);
        return S_OK;
    }
    HRESULT OnRestart() override { return run([](CContainerApp& a) { a.OnRestart(); }); }
    HRESULT OnUpdateRestart(CCmdUI* ui) override
    {
        if (ui)
            ui->Enable(TRUE);
        return S_OK;
    }
    HRESULT OnViewToolBar() override { return run([](CContainerApp& a) { a.OnViewToolBar(); }); }
    HRESULT OnUpdateViewToolBar(CCmdUI* ui) override { return update(ui, [](CContainerApp& a, CCmdUI* u) { a.OnUpdateViewToolBar(u); }); }
    HRESULT OnViewStatusBar() override { return run([](CContainerApp& a) { a.OnViewStatusBar(); }); }
    HRESULT OnUpdateViewStatusBar(CCmdUI* ui) override { return update(ui, [](CContainerApp& a, CCmdUI* u) { a.OnUpdateViewStatusBar(u); }); }
    HRESULT OnViewOutputWindow() override { return run([](CContainerApp& a) { a.OnViewOutputWindow(); }); }
    HRESULT OnUpdateViewOutputWindow(CCmdUI* ui) override { return update(ui, [](CContainerApp& a, CCmdUI* u) { a.OnUpdateViewOutputWindow(u); }); }
    HRESULT OnViewInstrumentBar() override { return run([](CContainerApp& a) { a.OnViewInstrumentBar(); }); }
    HRESULT OnUpdateViewInstrumentBar(CCmdUI* ui) override { return update(ui, [](CContainerApp& a, CCmdUI* u) { a.OnUpdateViewInstrumentBar(u); }); }
    // The reserved slots must stay in the class because the interface declares them; their update
    // handlers leave the item's state alone.
    HRESULT OnReserved1() override { return S_OK; }
    HRESULT OnUpdateReserved1(CCmdUI*) override { return S_OK; }
    HRESULT OnReserved2() override { return S_OK; }
    HRESULT OnUpdateReserved2(CCmdUI*) override { return S_OK; }

    // ---- ITEVOutputWindow ----
    HRESULT AddText(BSTR text) override
    {
        if (!text)
            return E_POINTER;
        COutputTab* tab = frame() ? frame()->outputTab() : nullptr;
        if (!tab)
            return E_UNEXPECTED;
        // The length comes from the BSTR itself and not from a search for a terminator, so text
        // with embedded zero characters arrives whole.
        tab->AppendOutputText(QString::fromUtf16(text, SysStringLen(text)));
        return S_OK;
    }
    HRESULT GetText(BSTR* text) override
    {
        if (!text)
            return E_POINTER;
        COutputTab* tab = frame() ? frame()->outputTab() : nullptr;
        if (!tab)
            return E_UNEXPECTED;
        // The string is held in a local so that the buffer behind utf16() lives through the copy.
        // The length counts UTF-16 units without the terminator, and the caller frees the BSTR.
        const QString all = tab->GetOutputText();
        *text = SysAllocStringLen(reinterpret_cast<const OLECHAR*>(all.utf16()), UINT(all.size()));
        return S_OK;
    }

    // ---- ITEVProgressMeter: outside a Begin/End bracket the calls do nothing ----
    MCStatusBar* meterBar() const { return frame() ? frame()->progressStatusBar() : nullptr; }
    HRESULT Begin(LONG lower, LONG upper, const QString& text) override
    {
        MCStatusBar* bar = meterBar();
        if (!bar)
            return E_UNEXPECTED;
        // S_FALSE means that the status bar is there but did not start the progress display, while
        // E_UNEXPECTED means there is no bar.
        return bar->BeginProgress(int(lower), int(upper), text) ? S_OK : S_FALSE;
    }
    HRESULT SetPos(LONG position, LONG* previous) override
    {
        MCStatusBar* bar = meterBar();
        if (!bar)
            return E_UNEXPECTED;
        // The former position is taken in any case and passed on only if the caller wants it;
        // previous may be null. StepIt and SetStep follow the same pattern.
        const int was = bar->SetProgressPos(int(position));
        if (previous)
            *previous = was;
        return S_OK;
    }
    HRESULT StepIt(LONG* previous) override
    {
        MCStatusBar* bar = meterBar();
        if (!bar)
            return E_UNEXPECTED;
        const int was = bar->StepProgress();
        if (previous)
            *previous = was;
        return S_OK;
    }
    HRESULT SetStep(LONG step, LONG* previous) override
    {
        MCStatusBar* bar = meterBar();
        if (!bar)
            return E_UNEXPECTED;
        const int was = bar->SetProgressStep(int(step));
        if (previous)
            *previous = was;
        return S_OK;
    }
    HRESULT End() override
    {
        MCStatusBar* bar = meterBar();
        if (!bar)
            return E_UNEXPECTED;
        bar->EndProgress();
        return S_OK;
    }

    // ---- ITEVRegisteredUser ----
    HRESULT GetUserName(QString* name) override
    {
        // A detached container answers like a machine with no registered name: S_FALSE, and the
        // caller's string is not touched.
        return m_app ? m_app->GetRegisteredInfo(RegisteredValue::Name, name) : S_FALSE;
    }
    HRESULT GetCompany(QString* company) override
    {
        return m_app ? m_app->GetRegisteredInfo(RegisteredValue::Company, company) : S_FALSE;
    }

    // ---- ITEVReportMakerClient: the container only gives field texts ----
    HRESULT LinkObject(IUnknown**, VARIANT*, VARIANT*) override { return E_NOTIMPL; }
    // Loading and resolving links is refused with E_NOTIMPL, while the object calls below accept
    // and do nothing.
    HRESULT LoadLinkFromFile(IUnknown**) override { return E_NOTIMPL; }
    HRESULT GetFieldText(LONG, const char* name, QString* text) override
    {
        // The name arrives as UTF-8, the form in which m_versionFields keeps its keys. A null or
        // unknown name gives an empty text with S_OK, so a report shows a blank where it names a
        // field the container lacks.
        const QString field = m_app && name ? m_app->GetFieldText(QString::fromUtf8(name)) : QString();
        if (text)
            *text = field;
        return S_OK;
    }
    HRESULT ResolveLinks(void*) override { return E_NOTIMPL; }
    HRESULT InitObject(IUnknown**) override { return S_OK; }
    HRESULT ReleaseObject(IUnknown**) override { return S_OK; }
    HRESULT RefreshObject(IUnknown**, VARIANT*) override { return S_OK; }
    HRESULT GetLinkDescription(const CLSID*, VARIANT*) override { return S_OK; }

    // ---- ILIMSConnection ----
    BOOL IsAvailable() override { return m_app ? m_app->IsLimsAvailable() : 0; }
    BOOL Transfer(const QString& file, LONG value, const QString& text) override
    {
        // Without an application the transfer counts as not done, in line with IsAvailable
        // answering 0.
        return m_app ? m_app->TransferToLims(file, value, text) : 0;
    }

private:
    // Called by TrackedObject with +1 or -1 for the interface used. The test matters in the last
    // phase, when clients release the object after the application has let go of it.
    void track(REFIID part, int delta) override
    {
        if (m_app)
            m_app->interfaceTracker().Add(part, delta);
    }
    // The frame is looked up for each call and not stored, so a frame that comes or goes later is
    // noticed. Null covers both a missing frame and a missing application.
    CMainFrame* frame() const { return m_app ? m_app->frame() : nullptr; }
    // UndoManagerFace works on the application's own undo manager; null tells it that there is
    // none any more.
    UndoManager* undoHistory() const override { return m_app ? &m_app->undoManager() : nullptr; }
    // Borrowed, not owned: the application has to detach the object before it goes away.
    CContainerApp* m_app;
};

} // namespace

// The cast names one base because the object contains an IUnknown for each interface and a direct
// conversion would be ambiguous. ITEVContainer is the one that QueryInterface returns as identity.
ComPtr<IUnknown> makeContainerObject(CContainerApp* app)
{
    return ComPtr<IUnknown>(static_cast<ITEVContainer*>(new ContainerObject(app)));
}

// Accepts only the pointer from makeContainerObject or one obtained by asking for IUnknown. The
// casts adjust the address on the basis of the ITEVContainer part, so a pointer to another
// interface would lead to a wrong object address. Null is ignored.
void detachContainerObject(IUnknown* object)
{
    if (object)
        static_cast<ContainerObject*>(static_cast<ITEVContainer*>(object))->detach();
}

} // namespace Container
