/*
 * Creates and reads QMenu actions that carry command ids, attaches a provider to a site, and
 * forwards a control's menu calls to the one provider it holds. TevRegisterContextMenu and
 * TevRevokeContextMenu share one path that asks both sides for their interfaces.
 * CContextMenuParent holds its provider from Register to Revoke. Its forwarding calls first pass
 * canForward, then leave the outcome in m_lastError for GetLastError.
 */
#include "Common/TevUtil/ContextMenu.h"

#include <QAction>
#include <QMenu>

#include <algorithm>
#include <cstring>

void InitTevContextMenuUI(TevContextMenuUI* state)
{
    if (!state)
        return;
    state->bEnabled = FALSE;
    state->nCheck = 0;
    state->bContinueRouting = FALSE;
    state->bHasText = FALSE;
    // One zero byte is enough to make the text empty; the other 255 bytes are not set.
    state->szText[0] = '\0';
}

namespace TevUtil {

namespace {

HRESULT attachProvider(IUnknown* provider, IUnknown* site, bool attach)
{
    if (!provider || !site)
        return E_FAIL;
    ComPtr<ITevContextMenu> menu;
    HRESULT hr = provider->QueryInterface(ITevContextMenu::iid, menu.putVoid());
    if (FAILED(hr))
        return hr;
    ComPtr<ITevContextMenuSite> menuSite;
    hr = site->QueryInterface(ITevContextMenuSite::iid, menuSite.putVoid());
    if (FAILED(hr))
        return hr;
    // Both ComPtrs drop their references on return, so a site that keeps the menu needs its own,
    // as CContextMenuParent::Register takes.
    return attach ? menuSite->RegisterContextMenu(menu.get()) : menuSite->RevokeContextMenu(menu.get());
}

} // namespace

HRESULT TevRegisterContextMenu(IUnknown* provider, IUnknown* site)
{
    return attachProvider(provider, site, true);
}

HRESULT TevRevokeContextMenu(IUnknown* provider, IUnknown* site)
{
    return attachProvider(provider, site, false);
}

QAction* InsertContextMenuCommand(QMenu* menu, int index, UINT command, const QString& text)
{
    if (!menu)
        return nullptr;
    // The menu becomes the parent and so owns and deletes the action.
    auto* action = new QAction(text, menu);
    // Stored as a UINT, which ContextMenuCommandId reads back with toUInt.
    action->setData(QVariant::fromValue(command));
    const QList<QAction*> actions = menu->actions();
    // insertAction appends when the action to insert before is null. In a menu of 3 items, index 1
    // goes before the second item, while 3 or -1 goes last.
    menu->insertAction(index >= 0 && index < actions.size() ? actions[index] : nullptr, action);
    return action;
}

void InsertContextMenuSeparator(QMenu* menu, int index)
{
    if (!menu)
        return;
    auto* separator = new QAction(menu);
    separator->setSeparator(true);
    const QList<QAction*> actions = menu->actions();
    menu->insertAction(index >= 0 && index < actions.size() ? actions[index] : nullptr, separator);
}

UINT InsertPrintAndProperties(QMenu* menu, UINT index, UINT printCommand, const QString& printText,
                              UINT propertiesCommand, const QString& propertiesText)
{
    // Each insertion shifts the rest down, so the next index is one higher: from index 4 in a menu
    // of at least 4 items, the three land at 4, 5 and 6 and the result is 7.
    InsertContextMenuCommand(menu, int(index), printCommand, printText);
    InsertContextMenuSeparator(menu, int(index + 1));
    InsertContextMenuCommand(menu, int(index + 2), propertiesCommand, propertiesText);
    return index + 3;
}

void CopyCommandString(const QString& text, char* buffer, UINT size)
{
    if (!buffer || size == 0)
        return;
    const QByteArray bytes = text.toUtf8();
    // Size 0 has already returned, so size - 1 cannot wrap. With size 4, "Print" is cut to "Pri"
    // and the zero takes the fourth byte.
    const size_t n = std::min<size_t>(size_t(bytes.size()), size_t(size) - 1);
    std::memcpy(buffer, bytes.constData(), n);
    buffer[n] = '\0';
}

UINT ContextMenuCommandId(const QAction* action)
{
    if (!action || action->isSeparator())
        return 0;
    bool ok = false;
    // An action without data fails the conversion and gives 0, so 0 cannot serve as a real command
    // id.
    const UINT id = action->data().toUInt(&ok);
    return ok ? id : 0;
}

// ---- CContextMenuParent ----------------------------------------------------------------------

CContextMenuParent::CContextMenuParent(IUnknown* owner) : m_pOwner(owner) {}

CContextMenuParent::~CContextMenuParent() = default;

HRESULT CContextMenuParent::Register(ITevContextMenu* provider)
{
    // Even the same provider is refused a second time, which keeps one AddRef here matched by one
    // Release in Revoke.
    if (m_pProvider)
        return E_UNEXPECTED;
    if (!provider)
        return E_INVALIDARG;
    m_pProvider = provider;
    m_pProvider->AddRef();
    return S_OK;
}

HRESULT CContextMenuParent::Revoke(ITevContextMenu* provider)
{
    if (!m_pProvider)
        return E_UNEXPECTED;
    if (provider != m_pProvider)
        return E_INVALIDARG;
    // The member is cleared before Release runs, so code called from the provider's destruction
    // already finds no provider here.
    std::exchange(m_pProvider, nullptr)->Release();
    return S_OK;
}

// The provider is tested before the owner, so E_UNEXPECTED wins when both are missing. On true the
// last error is left as it was, and the caller overwrites it with its own result.
bool CContextMenuParent::canForward() const
{
    if (!m_pProvider) {
        m_lastError = E_UNEXPECTED;
        return false;
    }
    if (!m_pOwner) {
        m_lastError = E_NOINTERFACE;
        return false;
    }
    return true;
}

UINT CContextMenuParent::QueryContextMenu(QMenu* menu, UINT index) const
{
    if (!canForward())
        return 0;
    if (!menu) {
        m_lastError = E_INVALIDARG;
        return 0;
    }
    // The end marker is turned into a real position here, so the provider receives an index it can
    // count from.
    if (index == UINT(-1))
        index = UINT(menu->actions().size());
    m_lastError = m_pProvider->AddMenuItems(menu, index, m_pOwner);
    // The success code itself is the position: a provider that returns 7 gives 7. A plain S_OK
    // gives 0, as a failure does, and only GetLastError tells them apart.
    return SUCCEEDED(m_lastError) ? UINT(m_lastError) : 0;
}

BOOL CContextMenuParent::InvokeCommand(UINT command) const
{
    if (!canForward())
        return FALSE;
    m_lastError = m_pProvider->InvokeCommand(command, m_pOwner);
    return SUCCEEDED(m_lastError);
}

BOOL CContextMenuParent::GetCommandString(UINT command, QString& text) const
{
    text.clear();
    if (!canForward())
        return FALSE;
    constexpr UINT size = 1024;
    // Zero-filled, so a provider that succeeds without writing gives an empty text.
    char buffer[size + 1] = {};
    m_lastError = m_pProvider->GetCommandString(command, buffer, size, m_pOwner);
    if (FAILED(m_lastError))
        return FALSE;
    // A provider that fills the whole buffer leaves no terminator: the spare byte is one.
    text = QString::fromUtf8(buffer, qsizetype(strnlen(buffer, size)));
    return TRUE;
}

BOOL CContextMenuParent::HandleMenuMsg(UINT message, UINT wParam, long lParam) const
{
    if (!canForward())
        return FALSE;
    m_lastError = m_pProvider->OnMenuEvent(message, wParam, lParam, m_pOwner);
    // Any success code counts, so S_FALSE also gives TRUE.
    return SUCCEEDED(m_lastError);
}

BOOL CContextMenuParent::UpdateCmdUI(CCmdUI* commandUI) const
{
    if (!canForward())
        return FALSE;
    if (!commandUI) {
        m_lastError = E_INVALIDARG;
        return FALSE;
    }
    // The constructor starts the state as disabled, unchecked and without text, which is what a
    // provider leaves for the fields it does not set.
    CTevContextMenuUI state;
    m_lastError = m_pProvider->GetCommandState(commandUI->m_nID, &state, m_pOwner);
    if (FAILED(m_lastError))
        return FALSE;
    commandUI->Enable(state.bEnabled);
    commandUI->SetCheck(state.nCheck);
    if (state.bHasText) {
        // A provider may fill all 256 bytes, so the last one is forced to zero before the text is
        // read as a string.
        state.szText[sizeof state.szText - 1] = '\0';
        commandUI->SetText(QString::fromUtf8(state.szText));
    }
    // Qt actions are not routed through a chain of handlers, so the continue-routing flag has
    // nothing to act on here.
    return TRUE;
}

BOOL CContextMenuParent::FilterItem(UINT command) const
{
    if (!canForward())
        return FALSE;
    const HRESULT hr = m_pProvider->IsStandardCommandAllowed(command, m_pOwner);
    m_lastError = SUCCEEDED(hr) ? S_OK : hr;
    // S_FALSE is a success code too, so SUCCEEDED would not do here. A refusal gives FALSE with
    // the last error at S_OK; a failed call gives FALSE with its error code.
    return hr == S_OK;
}

} // namespace TevUtil
