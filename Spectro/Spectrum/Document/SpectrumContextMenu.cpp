/*
 * Adds the document's commands to the context menu of a hosted control and then answers for them:
 * prompt text, enabled or checked state, and execution. One table of ids decides which commands
 * are known, and the methods that look an id up there refuse others with E_INVALIDARG. Print and
 * quick print run through the document, while properties and legend are sent to the active window
 * through callbacks installed with SetFrameAccess. The callbacks are shared by all menu objects,
 * but the document pointer belongs to one object and is null once its document has gone.
 */
#include "Spectro/Spectrum/Document/SpectrumContextMenu.h"

#include "Common/TevUtil/SecureObject.h"
#include "Container/Glue/TEVContainerUtl.h"
#include "Container/Interfaces/IPrintPresets.h"
#include "Container/Interfaces/ITEVContainer.h"
#include "Platform/Resources/Resources.h"
#include "Platform/Storage/Storage.h"
#include "Spectro/ModuleFramework/ManageState.h"
#include "Spectro/ModuleFramework/PaneWrappers.h"
#include "Spectro/Spectrum/Document/SpectrumDoc.h"
#include "Spectro/Spectrum/SpectrumLibrary.h"
#include "Spectro/Spectrum/SpectrumStrings.h"
#include "Spectro/SpectrumGraph/ISpectrumGraph.h"

#include <QMenu>

namespace Spectrum {

namespace {

// The rights tokens that guard printing and the properties.
constexpr UINT kTokenPrintReport = 3;
constexpr UINT kTokenProperties = 16;
// The controls' own commands that the spectrum window leaves out of their menus.
constexpr UINT kStandardCommandsLeftOut[] = {1010, 1011};

struct Item {
    UINT id, text, prompt;
};
// A command that AddMenuItems inserts must also have a row here, or its text, state and execution
// are refused.
constexpr Item kItems[] = {
    {ID_CONTEXT_PRINT, IDS_MENU_PRINT, IDS_PROMPT_PRINT},
    {ID_CONTEXT_PROPERTIES, IDS_MENU_PROPERTIES, IDS_PROMPT_PROPERTIES},
    {ID_CONTEXT_LEGEND, IDS_MENU_LEGEND, IDS_PROMPT_LEGEND},
    {ID_CONTEXT_QUICK_PRINT, IDS_MENU_QUICK_PRINT, IDS_PROMPT_QUICK_PRINT},
};

const Item* findItem(UINT id)
{
    for (const Item& item : kItems)
        if (item.id == id)
            return &item;
    return nullptr;
}

// The callbacks are built on first use and start out empty, so callers test each function before
// calling it.
CSpectrumContextMenu::FrameAccess& frameAccess()
{
    static CSpectrumContextMenu::FrameAccess access;
    return access;
}

// The report chosen for the active view's printable item (empty when none is known), then printed.
void printActiveView(CSpectrumDoc* doc)
{
    doc->GetCommands().printActiveItem(PrintUse::Print);
}

} // namespace

void CSpectrumContextMenu::SetFrameAccess(FrameAccess access)
{
    frameAccess() = std::move(access);
}

// The owner's class id decides on one extra item, which goes in at index; n then moves print and
// properties behind it. For a graph at index 3 the legend takes 3 and the pair starts at 4. An
// owner that is null or has no IPersist gets just the pair.
HRESULT CSpectrumContextMenu::AddMenuItems(QMenu* menu, UINT index, IUnknown* owner)
{
    if (!menu)
        return E_INVALIDARG;
    CTEVManageState state(moduleResources());
    CLSID control{};
    ComPtr<IPersist> persist;
    UINT n = 0;
    if (owner && SUCCEEDED(owner->QueryInterface(IPersist::iid, persist.putVoid())) &&
        SUCCEEDED(persist->GetClassID(&control))) {
        if (control == SpectrumGraph::CLSID_SpectrumGraph) {
            TevUtil::InsertContextMenuCommand(menu, int(index), ID_CONTEXT_LEGEND,
                                              spectrumString(IDS_MENU_LEGEND));
            n = 1;
        } else if (control == CLSID_DataListControl) {
            TevUtil::InsertContextMenuCommand(menu, int(index), ID_CONTEXT_QUICK_PRINT,
                                              spectrumString(IDS_MENU_QUICK_PRINT));
            n = 1;
        }
    }
    return HRESULT(TevUtil::InsertPrintAndProperties(menu, index + n, ID_CONTEXT_PRINT,
                                                     spectrumString(IDS_MENU_PRINT), ID_CONTEXT_PROPERTIES,
                                                     spectrumString(IDS_MENU_PROPERTIES)));
}

// The id is checked before the document, so an unknown command fails even after forget(), while a
// known one then succeeds without doing anything.
HRESULT CSpectrumContextMenu::InvokeCommand(UINT command, IUnknown*)
{
    if (!findItem(command))
        return E_INVALIDARG;
    CTEVManageState state(moduleResources());
    if (!m_pDoc)
        return S_OK;
    switch (command) {
    case ID_CONTEXT_PRINT:
        printActiveView(m_pDoc);
        break;
    case ID_CONTEXT_PROPERTIES:
    case ID_CONTEXT_LEGEND:
        // Nothing is sent when the active frame is no spectrum window.
        if (frameAccess().sendCommand)
            frameAccess().sendCommand(command == ID_CONTEXT_LEGEND ? 21037u : 21072u);
        break;
    case ID_CONTEXT_QUICK_PRINT:
        // Without a data list pane the cast gives null, and the command still returns S_OK.
        if (auto* list =
                qobject_cast<CDataList*>(m_pDoc->GetDocumentPanes().FindPane(CDataList::staticMetaObject)))
            list->SpeedPrint();
        break;
    }
    return S_OK;
}

// A known id succeeds even without a buffer, so such a call tells known commands from unknown
// ones.
HRESULT CSpectrumContextMenu::GetCommandString(UINT command, char* buffer, UINT size, IUnknown*)
{
    const Item* item = findItem(command);
    if (!item)
        return E_INVALIDARG;
    if (!buffer || size == 0)
        return S_OK;
    CTEVManageState state(moduleResources());
    TevUtil::CopyCommandString(spectrumString(item->prompt), buffer, size);
    return S_OK;
}

// With security on, a missing module or one without ISecurity counts as no right, so the item is
// disabled.
BOOL CSpectrumContextMenu::rightEnabled(UINT token) const
{
    if (!m_pDoc || !m_pDoc->IsSecurityEnabled())
        return TRUE;
    ComPtr<ISecurity> security;
    if (ISpcModPtr* module = m_pDoc->GetModule();
        !module || FAILED(module->QueryInterface(ISecurity::iid, security.putVoid())))
        return FALSE;
    return security->IsTokenEnabled(token) ? TRUE : FALSE;
}

HRESULT CSpectrumContextMenu::GetCommandState(UINT command, TevContextMenuUI* state, IUnknown*)
{
    if (!findItem(command))
        return E_INVALIDARG;
    if (!state)
        return E_POINTER;
    switch (command) {
    case ID_CONTEXT_PRINT:
        state->bEnabled = rightEnabled(kTokenPrintReport);
        break;
    case ID_CONTEXT_PROPERTIES:
        state->bEnabled = rightEnabled(kTokenProperties);
        break;
    case ID_CONTEXT_LEGEND:
        state->bEnabled = TRUE;
        // Without the callback the legend counts as hidden. The other commands leave nCheck as the
        // caller set it.
        state->nCheck = frameAccess().legendShown && frameAccess().legendShown() ? 1 : 0;
        break;
    default:
        state->bEnabled = TRUE;
        break;
    }
    return S_OK;
}

HRESULT CSpectrumContextMenu::OnMenuEvent(UINT, quintptr, qintptr, IUnknown*)
{
    return S_OK;
}

// S_FALSE is a success code too, so a caller has to compare with S_OK; SUCCEEDED would let the
// commands left out through.
HRESULT CSpectrumContextMenu::IsStandardCommandAllowed(UINT command, IUnknown*)
{
    for (UINT left : kStandardCommandsLeftOut)
        if (command == left)
            return S_FALSE;
    return S_OK;
}

} // namespace Spectrum
