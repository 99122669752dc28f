/*
 * Keeps the container's registered services and recent-file handler in process-wide state behind
 * one mutex, and reaches the container's other objects through them. Callers work on copies taken
 * under the lock, so calls into services run without it. The Glue getters return held pointers,
 * and the TEVGet forms detach them for callers that release by hand. The property sheet,
 * instrument, undo, print-preset, user and registry functions build on these and report a missing
 * container or service by their result or by doing nothing. Registration has to come before use.
 */
#include "Common/TevUtil/WaitCursor.h"
#include "Container/Glue/GlueServices.h"
#include "Container/Interfaces/IPinnedOlePropertySheet.h"
#include "Container/Interfaces/ITEVRegisteredUser.h"
#include "Platform/Base/UserData.h"

#include <QApplication>
#include <QDir>
#include <QWidget>

#include <mutex>

namespace {

// The registered services. Getters copy a pointer under the lock and call out after it, so a
// service may call back into the glue.
std::mutex& servicesMutex()
{
    // A function-local static is built on first use, so registering from another file's static
    // initialiser works too. The mutex is not recursive: code holding it must not call back into
    // the glue.
    static std::mutex m;
    return m;
}

TEVContainerServices& services()
{
    static TEVContainerServices s;
    return s;
}

TEVRecentFileListHandler& recentFileList()
{
    static TEVRecentFileListHandler handler;
    return handler;
}

// The copy takes a reference on each service, so a revocation on another thread cannot destroy one
// that a caller is still using.
TEVContainerServices snapshot()
{
    std::lock_guard lock(servicesMutex());
    return services();
}

// Prefers the service registered on its own. Otherwise the container is queried for the interface,
// and without a container the result is null.
template <class I> ComPtr<I> registeredOrQuery(ComPtr<I> registered, const ComPtr<ITEVContainer>& container)
{
    if (registered || !container)
        return registered;
    return container.as<I>();
}

// A service that the container object hands out through one of its getters.
template <class I> ComPtr<I> askContainer(HRESULT (ITEVContainer::*get)(I**))
{
    // The local reference keeps the container alive during the call, even if it is revoked
    // meanwhile. A failed call gives null, whatever it left in out.
    ComPtr<ITEVContainer> c = snapshot().container;
    ComPtr<I> out;
    if (!c || FAILED((c.get()->*get)(out.put())))
        return {};
    return out;
}

QByteArray nameBytes(const QString& name)
{
    return name.toUtf8();
}

} // namespace

void TEVRegisterContainerServices(const TEVContainerServices& s)
{
    // Declared before the locked block so that it outlives the guard. Releasing a last reference
    // can run a service's destructor, which would block on the mutex if it called the glue.
    TEVContainerServices old;
    {
        std::lock_guard lock(servicesMutex());
        old = std::exchange(services(), s);
    }
    // old is released here, outside the lock.
}

void TEVRevokeContainerServices()
{
    TEVRegisterContainerServices({});
    TEVRegisterRecentFileList({});
}

void TEVRegisterRecentFileList(TEVRecentFileListHandler handler)
{
    std::lock_guard lock(servicesMutex());
    recentFileList() = std::move(handler);
}

void TEVAddToRecentFileList(const QString& path)
{
    // The handler runs from a copy after the lock is gone, so it may use the glue itself. Calling
    // an empty std::function would throw, hence the check.
    TEVRecentFileListHandler handler;
    {
        std::lock_guard lock(servicesMutex());
        handler = recentFileList();
    }
    if (handler)
        handler(path);
}

namespace Glue {

ComPtr<ITEVContainer> container()
{
    return snapshot().container;
}

ComPtr<ITEVContainerMenuHandler> menuHandler()
{
    // Both arguments come from one snapshot, so a service is not paired with the container of
    // another registration. Moving one member leaves s.container intact.
    TEVContainerServices s = snapshot();
    return registeredOrQuery(std::move(s.menuHandler), s.container);
}

ComPtr<ITEVUndoManager> undoManager()
{
    TEVContainerServices s = snapshot();
    return registeredOrQuery(std::move(s.undoManager), s.container);
}

ComPtr<ITEVProgressMeter> progressMeter()
{
    TEVContainerServices s = snapshot();
    return registeredOrQuery(std::move(s.progressMeter), s.container);
}

ComPtr<ITEVReportMaker> reportMaker()
{
    return askContainer(&ITEVContainer::GetReportMaker);
}

ComPtr<ITEVSecurityStore> securityStore()
{
    return askContainer(&ITEVContainer::GetSecurityStore);
}

ComPtr<ITEVInstrumentBar> instrumentBar()
{
    return askContainer(&ITEVContainer::GetInstrumentBar);
}

} // namespace Glue

ITEVContainer* TEVGetContainer()
{
    // detach gives up the pointer without a Release, so the reference passes to the caller.
    return Glue::container().detach();
}

ITEVContainerMenuHandler* TEVGetMenuHandler()
{
    return Glue::menuHandler().detach();
}

ITEVUndoManager* TEVGetUndoManager()
{
    return Glue::undoManager().detach();
}

ITEVProgressMeter* TEVGetProgressMeter()
{
    return Glue::progressMeter().detach();
}

ITEVReportMaker* TEVGetReportMaker()
{
    return Glue::reportMaker().detach();
}

ITEVSecurityStore* TEVGetSecurityStore()
{
    return Glue::securityStore().detach();
}

ITEVInstrumentBar* TEVGetInstrumentBar()
{
    return Glue::instrumentBar().detach();
}

namespace {

ComPtr<IPinnedOlePropertySheet> pinnedSheet()
{
    ComPtr<IPinnedOlePropertySheet> sheet;
    // The test is for S_OK rather than SUCCEEDED: a success code such as S_FALSE also counts as
    // having no sheet.
    if (ComPtr<ITEVContainer> c = Glue::container(); c && c->GetPinnedPropertySheet(sheet.put()) != S_OK)
        sheet.reset();
    return sheet;
}

} // namespace

void ShowPinnedProperties(IUnknown* object, const QString& caption, BOOL replace, BOOL create)
{
    const TevUtil::CWaitCursor wait;
    if (ComPtr<IPinnedOlePropertySheet> sheet = pinnedSheet())
        sheet->SetObjects(object, caption, replace, create);
}

void UpdatePinnedProperties(IUnknown* object, const QString& caption, BOOL replace, BOOL create)
{
    const TevUtil::CWaitCursor wait;
    if (ComPtr<IPinnedOlePropertySheet> sheet = pinnedSheet())
        sheet->UpdateObjects(object, caption, replace, create);
}

BOOL IsPinnedPropertySheetShown()
{
    const ComPtr<IPinnedOlePropertySheet> sheet = pinnedSheet();
    // The && binds before the ?:, so a missing sheet makes the condition false and yields TRUE. An
    // error code from IsOpen yields TRUE as well.
    return sheet && sheet->IsOpen() == S_FALSE ? FALSE : TRUE;
}

void HidePinnedPropertySheet()
{
    if (ComPtr<IPinnedOlePropertySheet> sheet = pinnedSheet())
        sheet->Hide();
}

void ShowPinnedPropertySheet()
{
    if (ComPtr<IPinnedOlePropertySheet> sheet = pinnedSheet())
        sheet->Show();
}

void ActivatePinnedPropertySheet()
{
    if (ComPtr<IPinnedOlePropertySheet> sheet = pinnedSheet())
        sheet->Activate();
}

HRESULT TEVGetCurrentInstrument(ComPtr<IUnknown>& driver, QString& name)
{
    // Drops the caller's earlier driver even when there is no bar. The name, by contrast, changes
    // only on success.
    driver.reset();
    ComPtr<ITEVInstrumentBar> bar = Glue::instrumentBar();
    if (!bar)
        return TEV_E_NO_INSTRUMENT;
    char buffer[TEV_INSTRUMENT_NAME_SIZE] = {};
    const HRESULT hr = bar->GetCurrentInstrument(driver.put(), buffer, TEV_INSTRUMENT_NAME_SIZE);
    // Forces an end to the text, so fromUtf8 stays inside the buffer even if the bar filled every
    // byte.
    buffer[TEV_INSTRUMENT_NAME_SIZE - 1] = 0;
    if (SUCCEEDED(hr))
        name = QString::fromUtf8(buffer);
    return hr;
}

HRESULT TEVGetCurrentInstrumentWithLock(DWORD cookie, ComPtr<IUnknown>& driver, QString& name)
{
    driver.reset();
    ComPtr<ITEVInstrumentBar> bar = Glue::instrumentBar();
    if (!bar)
        return TEV_E_NO_INSTRUMENT;
    char buffer[TEV_INSTRUMENT_NAME_SIZE] = {};
    const HRESULT hr = bar->GetCurrentInstrumentWithLock(cookie, driver.put(), buffer, TEV_INSTRUMENT_NAME_SIZE);
    buffer[TEV_INSTRUMENT_NAME_SIZE - 1] = 0;
    if (SUCCEEDED(hr))
        name = QString::fromUtf8(buffer);
    return hr;
}

HRESULT TEVGetCurrentInstrument(IUnknown*& driver, QString& name)
{
    ComPtr<IUnknown> held;
    // Passing a ComPtr selects the overload that holds the reference. The raw driver is then
    // overwritten without a Release, so a caller must not pass in a pointer it still has to
    // release. It becomes null when there is no bar.
    const HRESULT hr = TEVGetCurrentInstrument(held, name);
    driver = held.detach();
    return hr;
}

HRESULT TEVGetCurrentInstrumentWithLock(DWORD cookie, IUnknown*& driver, QString& name)
{
    ComPtr<IUnknown> held;
    const HRESULT hr = TEVGetCurrentInstrumentWithLock(cookie, held, name);
    driver = held.detach();
    return hr;
}

HRESULT TEVLockInstrument(const QString& name, DWORD& cookie)
{
    ComPtr<ITEVInstrumentBar> bar = Glue::instrumentBar();
    if (!bar)
        return TEV_E_NO_INSTRUMENT;
    // The temporary byte array lives until the end of this statement, which keeps the char pointer
    // valid throughout the call.
    return bar->LockInstrument(nameBytes(name).constData(), &cookie);
}

HRESULT TEVUnlockInstrument(const QString& name, DWORD cookie)
{
    ComPtr<ITEVInstrumentBar> bar = Glue::instrumentBar();
    if (!bar)
        return TEV_E_NO_INSTRUMENT;
    return bar->UnlockInstrument(nameBytes(name).constData(), cookie);
}

HRESULT TEVGetInstrumentUserInfo(const QString& name, QString& type, QStringList& labels,
                                 QStringList& numbers)
{
    ComPtr<ITEVInstrumentBar> bar = Glue::instrumentBar();
    if (!bar)
        return TEV_E_NO_INSTRUMENT;
    char buffer[TEV_INSTRUMENT_NAME_SIZE] = {};
    VARIANT serials;
    // VariantClear below runs on failure too and reads the type field, so it has to be valid
    // before the call.
    VariantInit(&serials);
    const HRESULT hr =
        bar->GetInstrumentInfo(nameBytes(name).constData(), buffer, TEV_INSTRUMENT_NAME_SIZE, &serials);
    buffer[TEV_INSTRUMENT_NAME_SIZE - 1] = 0;
    if (SUCCEEDED(hr)) {
        type = QString::fromUtf8(buffer);
        // Cleared on success even if no usable array came back, so the lists never mix with a
        // previous instrument's. On failure all three outputs keep their old contents.
        labels.clear();
        numbers.clear();
        if (serials.vt == (VT_ARRAY | VT_BSTR) && serials.parray) {
            // With these starting bounds the loop does not run if neither bound can be read.
            LONG lower = 0, upper = -1;
            SafeArrayGetLBound(serials.parray, 1, &lower);
            SafeArrayGetUBound(serials.parray, 1, &upper);
            // The array alternates label and number. Bounds 0 to 3 give pairs at i = 0 and i = 2;
            // with bounds 0 to 4 the fifth element has no partner and is skipped. Both lists
            // therefore stay the same length.
            for (LONG i = lower; i + 1 <= upper; i += 2) {
                BSTR label = nullptr, number = nullptr;
                LONG at = i;
                SafeArrayGetElement(serials.parray, &at, &label);
                at = i + 1;
                SafeArrayGetElement(serials.parray, &at, &number);
                labels << QStringFromBSTR(label);
                numbers << QStringFromBSTR(number);
                // SafeArrayGetElement returns a copy of a BSTR, which belongs to this function;
                // VariantClear frees only the array's own strings. A null BSTR is accepted here.
                SysFreeString(label);
                SysFreeString(number);
            }
        }
    }
    VariantClear(&serials);
    return hr;
}

BOOL TEVGetPrintPresets(QWidget*& page, IPrintPresetsPPG*& presets)
{
    // Cleared first, so the returns before CreatePage leave both outputs null.
    page = nullptr;
    presets = nullptr;
    ComPtr<ITEVContainer> c = snapshot().container;
    if (!c)
        return FALSE;
    ComPtr<IUnknown> extension;
    if (FAILED(c->GetExtension(CLSID_PrintPresets, extension.put())) || !extension)
        return FALSE;
    ComPtr<IPrintPresets> maker;
    if (FAILED(extension.queryInterface(maker)))
        return FALSE;
    if (FAILED(maker->CreatePage(&page, &presets)))
        return FALSE;
    // The caller gets both parts or neither. If CreatePage succeeds with just one, that one is
    // given back here; delete needs no check because it accepts null.
    if (!page || !presets) {
        if (presets)
            presets->Release();
        delete page;
        page = nullptr;
        presets = nullptr;
        return FALSE;
    }
    return TRUE;
}

BOOL TEVEnableUndoRedo(IUnknown* client)
{
    if (!client)
        return FALSE;
    // The client's interface is checked before NewTaskId, so no id is requested for an object that
    // cannot take one.
    ComPtr<ITEVUndoManagerClient> undoClient;
    if (FAILED(ComPtr<IUnknown>(client).queryInterface(undoClient)))
        return FALSE;
    ComPtr<ITEVUndoManager> manager = Glue::undoManager();
    if (!manager)
        return FALSE;
    LONG ownerId = 0;
    if (FAILED(manager->NewTaskId(&ownerId)))
        return FALSE;
    // The pointer is only lent for the call; by COM's rules a client that keeps it takes its own
    // reference.
    undoClient->InitUndoRedo(manager.get(), UINT(ownerId));
    return TRUE;
}

QString TEVGetContainerPath()
{
    // The closing slash lets callers append a name directly, as TEVGetDataFolder does with
    // "Data/".
    return Platform::userDataDirectory() + QLatin1Char('/');
}

QString TEVGetDataFolder()
{
    const QString folder = TEVGetContainerPath() + QStringLiteral("Data/");
    Platform::makePrivateFolder(folder);
    return folder;
}

bool TEVGetRegisteredUserInfo(QString& name, QString& company)
{
    ComPtr<ITEVContainer> c = snapshot().container;
    if (!c)
        return false;
    ComPtr<ITEVRegisteredUser> user;
    if (FAILED(c.queryInterface(user)))
        return false;
    QString n, co;
    const bool gotName = user->GetUserName(&n) == S_OK;
    const bool gotCompany = user->GetCompany(&co) == S_OK;
    // A part that was not read with S_OK becomes empty. The company does not affect the result:
    // with the company read but not the name, it is filled in and the function still returns
    // false. The earlier returns leave both strings untouched.
    name = gotName ? n : QString();
    company = gotCompany ? co : QString();
    return gotName;
}

Platform::Registry::Key TEVModuleGetRegKey(REFCLSID module)
{
    ComPtr<ITEVContainer> c = snapshot().container;
    Platform::Registry::Key key;
    // Failure returns a fresh, closed Key rather than whatever the call left in key.
    // CTEVModuleRegKey depends on this, testing isOpen before it opens its own handle.
    if (!c || FAILED(c->GetModuleRegKey(module, &key)))
        return {};
    return key;
}
