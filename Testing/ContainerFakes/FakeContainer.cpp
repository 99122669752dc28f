/*
 * Plays the application container for tests. A test registers modules, extensions, a report maker
 * and substitute interfaces, and sets plain fields; code under test then reads them back through
 * the container's COM-style methods. Lookups by class id scan in the order of registration, and
 * the first match wins. Calls that would change a user interface mostly just leave a record in
 * counters, lists or flags for the test to inspect.
 */
#include "Testing/ContainerFakes/ContainerFakes.h"

#include "Container/Interfaces/IPinnedOlePropertySheet.h"

namespace Testing {

// Duplicates are not rejected: if one class id is added twice, lookups find the first entry while
// EnumModules offers both.
void FakeContainer::addModule(REFCLSID clsid, ComPtr<IUnknown> module, const Platform::Registry::Key& key)
{
    m_modules.push_back({clsid, std::move(module), key});
}

// The key stays empty because GetModuleRegKey does not search extensions.
void FakeContainer::addExtension(REFCLSID clsid, ComPtr<IUnknown> extension)
{
    m_extensions.push_back({clsid, std::move(extension), {}});
}

// A second call replaces the first maker. It is held apart from the modules, so GetModule and
// EnumModules do not see it, while GetModuleRegKey and ShowModule do.
void FakeContainer::setReportMaker(REFCLSID clsid, ComPtr<ITEVReportMaker> maker,
                                   const Platform::Registry::Key& key)
{
    m_reportMaker = Component{clsid, ComPtr<IUnknown>(maker.get()), key};
}

// A later call for the same interface replaces the earlier object, and a null object cancels the
// substitution.
void FakeContainer::answerInterface(REFIID iid, ComPtr<IUnknown> object)
{
    m_answers[iid] = std::move(object);
}

HRESULT FakeContainer::QueryInterface(REFIID riid, void** ppv)
{
    if (ppv) {
        // Substitutes come before the base lookup, so a test can override even an interface this
        // class implements itself. The reference handed out is then the substitute's, not the
        // container's.
        if (auto it = m_answers.find(riid); it != m_answers.end() && it->second)
            return it->second->QueryInterface(riid, ppv);
    }
    return ComObject::QueryInterface(riid, ppv);
}

HRESULT FakeContainer::DockModuleBar(QDockWidget*)
{
    return E_UNEXPECTED; // no main frame
}

HRESULT FakeContainer::ShowAmbientProperties()
{
    ++showAmbientPropertiesCalls;
    return S_OK;
}

HRESULT FakeContainer::GetAmbientProperty(LONG id, LONG, LONG* value)
{
    if (!value)
        return S_OK;
    switch (id) {
    case TEV_AMBIENT_AUTOSAVE_MINUTES:
        *value = autoSaveMinutes;
        break;
    case TEV_AMBIENT_GLP_COMPLIANT:
        *value = glpCompliant;
        break;
    case TEV_AMBIENT_SECURITY_ENABLE:
        *value = securityEnable;
        break;
    // An unknown id leaves the value untouched yet still succeeds, so callers should initialise it
    // beforehand.
    default:
        break;
    }
    return S_OK;
}

HRESULT FakeContainer::GetExtension(REFCLSID clsid, IUnknown** out)
{
    if (!out)
        return E_INVALIDARG;
    *out = nullptr;
    // Having no extensions at all gives E_ABORT; having some, but not the one asked for, gives
    // E_UNEXPECTED.
    if (m_extensions.empty())
        return E_ABORT;
    for (const Component& p : m_extensions) {
        // Copying the pointer adds a reference and detach passes it to the caller, who must
        // release it.
        if (p.clsid == clsid) {
            *out = ComPtr<IUnknown>(p.object).detach();
            return S_OK;
        }
    }
    return E_UNEXPECTED;
}

// Callers have already checked and nulled the out pointer. Parts that are null or refuse the
// interface are skipped without an error: three parts of which one refuses give two items, and if
// all refuse the result is an empty enumerator with S_OK.
HRESULT FakeContainer::enumerate(const std::vector<Component>& parts, REFIID iid, IEnumUnknown** out)
{
    std::vector<ComPtr<IUnknown>> items;
    for (const Component& p : parts) {
        ComPtr<IUnknown> itf;
        if (p.object && SUCCEEDED(p.object->QueryInterface(iid, itf.putVoid())))
            items.push_back(itf);
    }
    ComPtr<IEnumUnknown> e = Platform::Com::makeEnumUnknown(std::move(items));
    if (!e)
        return E_OUTOFMEMORY;
    *out = e.detach();
    return S_OK;
}

HRESULT FakeContainer::EnumExtensions(REFIID iid, IEnumUnknown** out)
{
    if (!out)
        return E_INVALIDARG;
    *out = nullptr;
    if (m_extensions.empty())
        return E_ABORT;
    return enumerate(m_extensions, iid, out);
}

HRESULT FakeContainer::GetInstrumentBar(ITEVInstrumentBar** out)
{
    if (!out)
        return E_NOINTERFACE;
    *out = ComPtr<ITEVInstrumentBar>(instrumentBar).detach();
    return *out ? S_OK : E_NOINTERFACE;
}

HRESULT FakeContainer::GetModule(REFCLSID clsid, IUnknown** out)
{
    if (!out)
        return E_INVALIDARG;
    *out = nullptr;
    if (m_modules.empty())
        return E_ABORT;
    // The container answers for its own class id, but only past the empty check: with no modules
    // registered, even this id gives E_ABORT.
    if (clsid == GUID_TEVContainer) {
        *out = ComPtr<IUnknown>(static_cast<ITEVContainer*>(this)).detach();
        return S_OK;
    }
    for (const Component& p : m_modules) {
        if (p.clsid == clsid) {
            *out = ComPtr<IUnknown>(p.object).detach();
            return S_OK;
        }
    }
    return E_UNEXPECTED;
}

HRESULT FakeContainer::EnumModules(REFIID iid, IEnumUnknown** out)
{
    if (!out)
        return E_INVALIDARG;
    *out = nullptr;
    if (m_modules.empty())
        return E_ABORT;
    return enumerate(m_modules, iid, out);
}

HRESULT FakeContainer::GetModuleRegKey(REFCLSID clsid, Platform::Registry::Key* out)
{
    if (!out)
        return E_POINTER;
    for (const Component& p : m_modules) {
        if (p.clsid == clsid) {
            *out = p.key;
            return S_OK;
        }
    }
    // Modules were searched first, so one sharing the report maker's class id hides the maker's
    // key.
    if (m_reportMaker && m_reportMaker->clsid == clsid) {
        *out = m_reportMaker->key;
        return S_OK;
    }
    *out = Platform::Registry::Key();
    return E_FAIL;
}

HRESULT FakeContainer::GetOutputTab(QWidget** out)
{
    // The widget is passed as a plain pointer, with no transfer of ownership.
    if (!out)
        return E_POINTER;
    *out = outputTab;
    return outputTab ? S_OK : E_NOINTERFACE;
}

// The sheet is the object a test gave answerInterface for IPinnedOlePropertySheet, if any.
HRESULT FakeContainer::GetPinnedPropertySheet(IPinnedOlePropertySheet** out)
{
    if (!out)
        return E_POINTER;
    *out = nullptr;
    const auto it = m_answers.find(IPinnedOlePropertySheet::iid);
    if (it == m_answers.end() || !it->second)
        return E_NOINTERFACE;
    return it->second->QueryInterface(IPinnedOlePropertySheet::iid, reinterpret_cast<void**>(out));
}

HRESULT FakeContainer::GetReportMaker(ITEVReportMaker** out)
{
    if (!out)
        return E_NOINTERFACE;
    *out = nullptr;
    // A maker registered as null fails here, though its key can still be found by class id.
    if (!m_reportMaker || !m_reportMaker->object)
        return E_NOINTERFACE;
    return m_reportMaker->object->QueryInterface(ITEVReportMaker::iid, reinterpret_cast<void**>(out));
}

HRESULT FakeContainer::GetSecurityStore(ITEVSecurityStore** out)
{
    if (!out)
        return E_NOINTERFACE;
    *out = ComPtr<ITEVSecurityStore>(securityStore).detach();
    return *out ? S_OK : E_NOINTERFACE;
}

HRESULT FakeContainer::GetOutputWindow(ITEVOutputWindow** out)
{
    if (!out)
        return E_NOINTERFACE;
    // Going through QueryInterface lets a window given to answerInterface take effect. Any result
    // but S_OK is reported as E_NOINTERFACE.
    return QueryInterface(ITEVOutputWindow::iid, reinterpret_cast<void**>(out)) == S_OK ? S_OK
                                                                                        : E_NOINTERFACE;
}

HRESULT FakeContainer::AppendContainerMenus(QMenuBar*)
{
    return S_OK;
}

// Only successful requests are recorded, and repeated ones are recorded again, so the list shows
// both order and count.
HRESULT FakeContainer::ShowModule(REFCLSID clsid)
{
    for (const Component& p : m_modules) {
        if (p.clsid == clsid) {
            shownModules.push_back(clsid);
            return S_OK;
        }
    }
    if (m_reportMaker && m_reportMaker->clsid == clsid) {
        shownModules.push_back(clsid);
        return S_OK;
    }
    return E_FAIL;
}

HRESULT FakeContainer::IsToolBarVisible(BOOL* visible)
{
    if (!visible)
        return E_INVALIDARG;
    *visible = toolBarVisible ? TRUE : FALSE;
    return S_OK;
}

HRESULT FakeContainer::ShowToolBar(BOOL show)
{
    // Any nonzero value means visible: passing 5 stores true, which IsToolBarVisible reports as
    // TRUE.
    toolBarVisible = show != FALSE;
    return S_OK;
}

HRESULT FakeContainer::UpdateRecentFileMenu(BOOL enable, CCmdUI* cmdUI)
{
    // A missing command object is recorded with id 0.
    recentFileMenuUpdates.emplace_back(enable, cmdUI ? cmdUI->m_nID : 0);
    if (cmdUI)
        cmdUI->Enable(enable);
    return S_OK;
}

HRESULT FakeContainer::AddMenuImages(UINT toolBarId)
{
    menuImages.push_back(toolBarId);
    return S_OK;
}

HRESULT FakeContainer::GetRegistryRoot(Platform::Registry::Key* out)
{
    if (out)
        *out = Platform::Registry::Key::localMachine();
    return S_OK;
}

HRESULT FakeContainer::GetRegistryPath(QString* path)
{
    if (path)
        *path = registryPath;
    return S_OK;
}

HRESULT FakeContainer::GetSoftwareName(QString* name)
{
    if (name)
        *name = softwareName;
    return S_OK;
}

HRESULT FakeContainer::GetSoftwareVersion(QString* version)
{
    if (version)
        *version = softwareVersion;
    return S_OK;
}

HRESULT FakeContainer::GetUserName(QString* name)
{
    // S_FALSE passes a SUCCEEDED test although the name was not written, so callers must compare
    // with S_OK.
    if (!name || !registeredName)
        return S_FALSE;
    *name = *registeredName;
    return S_OK;
}

HRESULT FakeContainer::GetCompany(QString* company)
{
    if (!company || !registeredCompany)
        return S_FALSE;
    *company = *registeredCompany;
    return S_OK;
}

HRESULT FakeContainer::AddText(BSTR text)
{
    if (!text)
        return E_POINTER;
    // Text is appended without a separator: "ab" then "cd" reads back as "abcd".
    outputText += QStringFromBSTR(text);
    return S_OK;
}

// Returns a newly allocated string that the caller must free, and leaves the collected text in
// place for later reads.
HRESULT FakeContainer::GetText(BSTR* text)
{
    if (!text)
        return E_POINTER;
    *text = SysAllocQString(outputText);
    return S_OK;
}

} // namespace Testing
