// The spectrum document's items in the context menus of the controls it hosts: print, properties,
// and the legend toggle in a graph or the quick print in a data list. The document registers it
// with each control it creates and revokes it when it closes.
//
// The object lives inside the document's COM identity: its IUnknown is the identity's.
#pragma once

#include "Common/TevUtil/ContextMenu.h"
#include "Platform/Base/Export.h"

#include <functional>

namespace Spectrum {

class CSpectrumDoc;

enum : UINT {
    ID_CONTEXT_PRINT = 42000,
    ID_CONTEXT_PROPERTIES = 42001,
    ID_CONTEXT_LEGEND = 42002,
    ID_CONTEXT_QUICK_PRINT = 42003,
};

class ORVEXA_EXPORT CSpectrumContextMenu final : public ITevContextMenu {
public:
    // What the menu needs of the active spectrum window, which the window library supplies: send a
    // command to the main window's active spectrum frame (FALSE when that is no spectrum frame),
    // and whether that frame's legend bar is shown.
    struct FrameAccess {
        std::function<BOOL(UINT command)> sendCommand;
        std::function<BOOL()> legendShown;
    };
    static void SetFrameAccess(FrameAccess access);

    CSpectrumContextMenu(CSpectrumDoc* document, IUnknown* outer) : m_pDoc(document), m_pOuter(outer) {}
    // The document has gone; commands do nothing from now on.
    void forget() { m_pDoc = nullptr; }

    HRESULT QueryInterface(REFIID riid, void** ppv) override { return m_pOuter->QueryInterface(riid, ppv); }
    ULONG AddRef() override { return m_pOuter->AddRef(); }
    ULONG Release() override { return m_pOuter->Release(); }

    HRESULT AddMenuItems(QMenu* menu, UINT index, IUnknown* owner) override;
    HRESULT InvokeCommand(UINT command, IUnknown* owner) override;
    HRESULT GetCommandString(UINT command, char* buffer, UINT size, IUnknown* owner) override;
    HRESULT GetCommandState(UINT command, TevContextMenuUI* state, IUnknown* owner) override;
    HRESULT OnMenuEvent(UINT message, quintptr wParam, qintptr lParam, IUnknown* owner) override;
    // The controls' standard commands 1010 and 1011 stay out of their menus.
    HRESULT IsStandardCommandAllowed(UINT command, IUnknown* owner) override;

private:
    // Security off: every user; on: the module's rights token.
    BOOL rightEnabled(UINT token) const;

    CSpectrumDoc* m_pDoc;
    IUnknown* m_pOuter;
};

} // namespace Spectrum
