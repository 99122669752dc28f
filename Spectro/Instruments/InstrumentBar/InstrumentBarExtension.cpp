/*
 * Connects one instrument bar to the container, to other modules, to the report generator and to
 * the rights store, mostly by converting arguments and forwarding to the bar object it owns.
 * Initialize keeps the registry key that Create and Destroy later use to restore and save the
 * current instrument, so it has to run before them for the selection to persist. Create makes the
 * window first, then announces the report fields, then selects the saved instrument. The report
 * generator gets field names at that point and passes them back through GetFieldText when it wants
 * their texts. The security methods work on the token map held by the bar.
 */
#include "Spectro/Instruments/InstrumentBar/InstrumentBarExtension.h"
#include "Spectro/Instruments/InstrumentBar/AddInstrumentWizard.h"

#include "Container/Glue/GlueServices.h"
#include "Platform/Com/Activation.h"
#include "Platform/Com/Automation.h"
#include "Spectro/Instruments/InstrumentBar/InstrumentBarResources.h"

namespace InstrumentBar {

namespace {
const QString kActiveInstrument = QStringLiteral("ActiveInstrument");
// Serves both as the exact array length that GetRights and SetRights exchange and as the exclusive
// upper bound for rights ids, so valid ids are 0, 1 and 2.
constexpr int kTokenCount = 3;
} // namespace

CInstrumentBarExtension::CInstrumentBarExtension()
{
    // The library stays loaded while the extension lives.
    Platform::Com::thisModule().lock();
}

// Tears the window down here as well, which covers an extension released without a call to
// Destroy. The module lock goes only after that, because closing the window also drops the driver
// references of the entries.
CInstrumentBarExtension::~CInstrumentBarExtension()
{
    m_bar.DestroyWindow();
    Platform::Com::thisModule().unlock();
}

// ---- ITEVExtension --------------------------------------------------------------------------------

HRESULT CInstrumentBarExtension::Initialize(const Platform::Registry::Key& key, LONG)
{
    const BarResourceScope scope;
    // Only the first call stores the key; a later call leaves it as it is but still refreshes the
    // registry base below.
    if (!m_initialized) {
        m_bar.m_hKey = key;
        m_initialized = true;
    }
    ComPtr<ITEVContainer> container = Glue::container();
    Platform::Registry::Key root;
    QString path;
    // The base is set only when both root and path were obtained, so a half-filled pair is never
    // used. A missing container or a failed query still yields S_OK.
    if (container && SUCCEEDED(container->GetRegistryRoot(&root)) && SUCCEEDED(container->GetRegistryPath(&path)))
        setRegistryBase(root, path);
    return S_OK;
}

HRESULT CInstrumentBarExtension::Create(QWidget* mainFrame, UINT barId)
{
    const BarResourceScope scope;
    // Nothing is registered or selected when the window could not be made, so a failed Create
    // leaves no client behind at the report generator.
    if (!m_bar.CreateWindow(mainFrame, barId))
        return E_FAIL;
    RegisterWithReportMaker();
    QString active;
    // The result of the selection is dropped on purpose of the flow: a saved name that can no
    // longer be selected does not make Create fail.
    if (m_bar.m_hKey.isOpen() && m_bar.m_hKey.queryString(kActiveInstrument, active) == ERROR_SUCCESS)
        m_bar.SelectInstrument(active);
    return S_OK;
}

HRESULT CInstrumentBarExtension::Destroy(LONG)
{
    const BarResourceScope scope;
    // The name must be read before DestroyWindow, since the entries go with the window and the
    // pointer would dangle. With no current entry the previously saved name stays in the registry.
    if (const INSTRUMENT_DATA* current = m_bar.currentEntry(); current && m_bar.m_hKey.isOpen())
        m_bar.m_hKey.setString(kActiveInstrument, current->strName);
    m_bar.DestroyWindow();
    return S_OK;
}

// Adds the client first and its text group second, both under the same class id. Without a report
// generator it does nothing, and Create succeeds all the same.
void CInstrumentBarExtension::RegisterWithReportMaker()
{
    ComPtr<ITEVReportMaker> maker = Glue::reportMaker();
    if (!maker)
        return;
    const QString group = barString(IDS_INSTRUMENT_GROUP), menuText = barString(IDS_REPORT_MENU_TEXT);
    maker->AddClient(&CLSID_InstrumentBar, &group, &menuText);
    const QStringList fields = m_bar.fieldNames();
    VARIANT names; // its array is taken over by the report generator
    // On failure there is no array to hand over, so the client stays registered without a text
    // group.
    if (FAILED(Platform::Com::PutBstrVector(&names, fields)))
        return;
    const QString title = barString(IDS_ACTIVE_INSTRUMENT_INFO);
    maker->AddTextGroup(&CLSID_InstrumentBar, &title, &names);
}

// ---- ITEVInstrumentBar ----------------------------------------------------------------------------

HRESULT CInstrumentBarExtension::GetCurrentInstrument(IUnknown** instrument, char* name, int size)
{
    const BarResourceScope scope;
    return m_bar.GetCurrentInstrument(instrument, name, size);
}

HRESULT CInstrumentBarExtension::SelectInstrument(const char* name)
{
    const BarResourceScope scope;
    return m_bar.SelectInstrument(QString::fromUtf8(name ? name : ""));
}

HRESULT CInstrumentBarExtension::AddInstrument(QWidget* parent)
{
    const BarResourceScope scope;
    // The outcome of the wizard is not reported: the caller gets S_OK even if no instrument was
    // added, and learns of a new one through its sink.
    RunAddWizard(m_bar, parent);
    return S_OK;
}

HRESULT CInstrumentBarExtension::RemoveInstrument(QWidget* parent)
{
    const BarResourceScope scope;
    // The bar's false for "nothing removed" is dropped too, so S_OK does not prove that an
    // instrument is gone.
    m_bar.RunRemoveDialog(parent);
    return S_OK;
}

HRESULT CInstrumentBarExtension::EnumInstruments(REFIID iid, IEnumUnknown** out)
{
    const BarResourceScope scope;
    return m_bar.EnumInstruments(iid, out);
}

HRESULT CInstrumentBarExtension::Advise(ITEVInstrumentBarSink* sink, DWORD* cookie)
{
    const BarResourceScope scope;
    return m_bar.Advise(sink, cookie);
}

HRESULT CInstrumentBarExtension::Unadvise(DWORD cookie)
{
    const BarResourceScope scope;
    return m_bar.Unadvise(cookie);
}

HRESULT CInstrumentBarExtension::LockInstrument(const char* name, DWORD* cookie)
{
    const BarResourceScope scope;
    return m_bar.LockInstrument(QString::fromUtf8(name ? name : ""), cookie);
}

HRESULT CInstrumentBarExtension::UnlockInstrument(const char* name, DWORD cookie)
{
    const BarResourceScope scope;
    return m_bar.UnlockInstrument(QString::fromUtf8(name ? name : ""), cookie);
}

HRESULT CInstrumentBarExtension::IsVisible()
{
    return m_bar.IsVisible();
}

HRESULT CInstrumentBarExtension::Show(BOOL show)
{
    const BarResourceScope scope;
    return m_bar.Show(show);
}

HRESULT CInstrumentBarExtension::GetCurrentInstrumentWithLock(DWORD cookie, IUnknown** instrument, char* name,
                                                              int size)
{
    const BarResourceScope scope;
    return m_bar.GetCurrentInstrumentWithLock(cookie, instrument, name, size);
}

HRESULT CInstrumentBarExtension::GetInstrument(const char* name, IUnknown** instrument)
{
    const BarResourceScope scope;
    return m_bar.GetInstrument(QString::fromUtf8(name ? name : ""), instrument);
}

HRESULT CInstrumentBarExtension::GetInstrumentInfo(const char* name, char* type, int size, VARIANT* serialNumbers)
{
    const BarResourceScope scope;
    return m_bar.GetInstrumentInfo(QString::fromUtf8(name ? name : ""), type, size, serialNumbers);
}

// ---- ITEVReportMakerClient ------------------------------------------------------------------------

HRESULT CInstrumentBarExtension::GetFieldText(LONG, const char* name, QString* text)
{
    const BarResourceScope scope;
    // The lookup goes by field name alone; the numeric argument is ignored. A null name is looked
    // up as an empty string, and a null text pointer still gives S_OK.
    const QString value = m_bar.fieldText(QString::fromUtf8(name ? name : ""));
    if (text)
        *text = value;
    return S_OK;
}

// ---- ISecurity ------------------------------------------------------------------------------------

LONG CInstrumentBarExtension::GetRights(SECURITY_TOKEN** tokens, LONG* count)
{
    const BarResourceScope scope;
    if (!tokens)
        return 0;
    *tokens = TevUtil::CTevTokenMap::AllocateTokens(kTokenCount);
    if (!*tokens)
        return 0;
    // Fills the new array from the bar's token map, so it has to follow the allocation check.
    m_bar.tokens().UnmapTokens(*tokens, kTokenCount);
    if (count)
        *count = kTokenCount;
    return 1;
}

LONG CInstrumentBarExtension::SetRights(SECURITY_TOKEN* tokens, LONG count)
{
    const BarResourceScope scope;
    // An array of any other length is refused as a whole, before a single token changes.
    if (!tokens || count != kTokenCount)
        return 0;
    // Tokens are matched by id, not by position, and unknown ids are skipped without an error.
    // With ids 0, 7 and 2, entry 7 is passed over, 0 and 2 are applied if the map holds them, and
    // the result is still 1.
    for (LONG i = 0; i < count; ++i)
        if (tokens[i].dwRightID < DWORD(kTokenCount))
            if (TevUtil::CTevSecurityToken* t = m_bar.tokens().Find(tokens[i].dwRightID))
                t->m_bEnabled = tokens[i].bEnabled ? TRUE : FALSE;
    return 1;
}

LONG CInstrumentBarExtension::GetClassID(CLSID* clsid)
{
    if (!clsid)
        return 0;
    *clsid = CLSID_InstrumentBar;
    return 1;
}

LONG CInstrumentBarExtension::GetName(OLECHAR* buffer, UINT size)
{
    const BarResourceScope scope;
    if (!buffer || size == 0)
        return 0;
    // At most size - 1 characters, always terminated.
    const QString name = barString(IDS_BAR_NAME).left(int(size) - 1);
    // The size counts characters, including the terminator. With size 5 at most 4 are copied and
    // the zero lands at index 4 or earlier; with size 1 only the zero is written.
    std::copy(name.utf16(), name.utf16() + name.size(), reinterpret_cast<char16_t*>(buffer));
    buffer[name.size()] = 0;
    return 1;
}

LONG CInstrumentBarExtension::IsTokenEnabled(UINT id)
{
    // The range is tested while the id is still unsigned, so a huge value cannot turn into a
    // negative int and slip through. Ids from 3 up count as not enabled.
    return id < UINT(kTokenCount) ? m_bar.IsTokenEnabled(int(id)) : 0;
}

// ---- ITEVViewMenu ---------------------------------------------------------------------------------

HRESULT CInstrumentBarExtension::GetItemCount(int* count)
{
    if (!count)
        return E_INVALIDARG;
    *count = 1;
    return S_OK;
}

HRESULT CInstrumentBarExtension::GetItemText(QString* text)
{
    const BarResourceScope scope;
    if (text)
        *text = barString(IDS_VIEW_MENU_ITEM);
    return S_OK;
}

// Translates the status of the other overload into a flag: S_OK becomes TRUE, and every other
// code, failures included, becomes FALSE.
HRESULT CInstrumentBarExtension::IsVisible(BOOL* visible)
{
    if (!visible)
        return E_INVALIDARG;
    *visible = m_bar.IsVisible() == S_OK ? TRUE : FALSE;
    return S_OK;
}

} // namespace InstrumentBar
