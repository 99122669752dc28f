// Context menus that a control's host extends: the provider interface a document implements, the
// site a control offers for it, the command-state record, and the control-side dispatcher.
//
// Menus are QMenus. A command's id is the data of its QAction (InsertContextMenuCommand sets it),
// so providers and controls compare the same numbers they always used.
#pragma once

#include "Container/Interfaces/CmdUI.h"
#include "Platform/Com/Unknown.h"

#include <QString>

#include <cstddef>

class QAction;
class QMenu;

// The state of one command as a provider reports it (272 bytes).
struct TevContextMenuUI {
    BOOL bEnabled;
    int nCheck; // 0 clear, 1 checked, 2 indeterminate
    BOOL bContinueRouting;
    BOOL bHasText;    // szText becomes the command's menu text
    char szText[256]; // zero-terminated UTF-8
};
static_assert(sizeof(TevContextMenuUI) == 272);
static_assert(offsetof(TevContextMenuUI, szText) == 16);

// Zeroes the four fields and the first byte of the text; a null pointer is ignored.
ORVEXA_EXPORT void InitTevContextMenuUI(TevContextMenuUI* state);

class ORVEXA_EXPORT CTevContextMenuUI : public TevContextMenuUI {
public:
    CTevContextMenuUI() { InitTevContextMenuUI(this); }
    CTevContextMenuUI(const CTevContextMenuUI&) = default;
    CTevContextMenuUI& operator=(const CTevContextMenuUI&) = default;
};

// A document's contribution to a control's context menu. owner is the control's IUnknown.
struct ITevContextMenu : IUnknown {
    static constexpr IID iid = makeGuid("{77F0C960-6D82-11D1-9DCE-080009EC5D5D}");
    // Inserts the document's commands at index; a success code (the position after the last item).
    virtual HRESULT AddMenuItems(QMenu* menu, UINT index, IUnknown* owner) = 0;
    virtual HRESULT InvokeCommand(UINT command, IUnknown* owner) = 0;
    // Copies at most size bytes of the command's text (UTF-8) into buffer.
    virtual HRESULT GetCommandString(UINT command, char* buffer, UINT size, IUnknown* owner) = 0;
    virtual HRESULT GetCommandState(UINT command, TevContextMenuUI* state, IUnknown* owner) = 0;
    virtual HRESULT OnMenuEvent(UINT message, quintptr wParam, qintptr lParam, IUnknown* owner) = 0;
    // S_OK when the control may show its standard command, S_FALSE when not.
    virtual HRESULT IsStandardCommandAllowed(UINT command, IUnknown* owner) = 0;
};

// Offered by a control: where a provider attaches.
struct ITevContextMenuSite : IUnknown {
    static constexpr IID iid = makeGuid("{77F0C961-6D82-11D1-9DCE-080009EC5D5D}");
    virtual HRESULT RegisterContextMenu(ITevContextMenu* menu) = 0;
    virtual HRESULT RevokeContextMenu(ITevContextMenu* menu) = 0;
};

namespace TevUtil {

// Attaches (or detaches) provider's ITevContextMenu to site's ITevContextMenuSite.
ORVEXA_EXPORT HRESULT TevRegisterContextMenu(IUnknown* provider, IUnknown* site);
ORVEXA_EXPORT HRESULT TevRevokeContextMenu(IUnknown* provider, IUnknown* site);

// Inserts a command at index (past the end: appended) with its id as the action's data.
ORVEXA_EXPORT QAction* InsertContextMenuCommand(QMenu* menu, int index, UINT command, const QString& text);
// The command id of a menu action; 0 for separators and actions without one.
ORVEXA_EXPORT UINT ContextMenuCommandId(const QAction* action);
// Inserts a separator at index (past the end: appended).
ORVEXA_EXPORT void InsertContextMenuSeparator(QMenu* menu, int index);
// The tail a document adds after its own commands: Print, a separator and Properties, from index;
// the position after the last item inserted.
ORVEXA_EXPORT UINT InsertPrintAndProperties(QMenu* menu, UINT index, UINT printCommand,
                                            const QString& printText, UINT propertiesCommand,
                                            const QString& propertiesText);
// A command's text for GetCommandString: cut to the buffer as lstrcpyn does, at most size - 1 bytes
// of UTF-8 and the terminating zero. Nothing is written without a buffer or room.
ORVEXA_EXPORT void CopyCommandString(const QString& text, char* buffer, UINT size);

// The control's side: holds at most one provider and forwards menu building, commands, texts,
// menu events, command states and the filtering of the control's standard commands to it.
class ORVEXA_EXPORT CContextMenuParent {
public:
    // owner: the control's IUnknown, passed to every provider call (null: E_NOINTERFACE).
    explicit CContextMenuParent(IUnknown* owner);
    // Copies the provider pointer without a reference.
    CContextMenuParent(const CContextMenuParent&) = default;
    // Does not release a registered provider: owners revoke it first.
    virtual ~CContextMenuParent();

    // E_UNEXPECTED when one is registered, E_INVALIDARG for null; otherwise kept with a reference.
    HRESULT Register(ITevContextMenu* provider);
    // E_UNEXPECTED when none is registered, E_INVALIDARG for another provider.
    HRESULT Revoke(ITevContextMenu* provider);
    long GetLastError() const { return m_lastError; }
    ITevContextMenu* provider() const { return m_pProvider; }

    // index UINT(-1): after the last item. The provider's result when it succeeds, else 0.
    virtual UINT QueryContextMenu(QMenu* menu, UINT index) const;
    virtual BOOL InvokeCommand(UINT command) const;
    virtual BOOL GetCommandString(UINT command, QString& text) const;
    virtual BOOL HandleMenuMsg(UINT message, UINT wParam, long lParam) const;
    // Asks the provider for the command's state and applies it to commandUI.
    virtual BOOL UpdateCmdUI(CCmdUI* commandUI) const;
    // TRUE only when the provider answers S_OK; a success clears the last error.
    virtual BOOL FilterItem(UINT command) const;

private:
    // The common start of every forwarding call; false (with the last error set) when the
    // provider must not be called.
    bool canForward() const;

    mutable long m_lastError = 0;
    ITevContextMenu* m_pProvider = nullptr;
    IUnknown* m_pOwner;
};

} // namespace TevUtil
