// Module entry points run with the module's own resources: CTEVManageState makes them current
// for its scope and puts the previous ones back however the scope is left. The module's document
// template loads its strings and shared menu the same way. Small helpers that the modules share:
// context help ids, the photometer status bar, the undo manager and the suite's controls, the
// history control's typed face, and BSTR arrays.
#pragma once

#include "Common/TevUI/DocView.h"
#include "Container/Interfaces/IPhotometerStatus.h"
#include "Container/Interfaces/ITEVUndoManager.h"
#include "Platform/Com/Automation.h"
#include "Platform/Resources/Resources.h"
#include "Spectro/ModuleFramework/HistoryEvent.h"

#include <QStringList>

#include <functional>

struct ITevOleControl;
class QMenuBar;

namespace Spectrum {

// The photometer status bar extension and its interface.
inline constexpr CLSID CLSID_PhotometerStatusExtension = makeGuid("{AFC29F2A-7469-11D0-ACA7-444553540000}");

class ORVEXA_EXPORT CTEVManageState : public Platform::Resources::ResourceScope {
public:
    explicit CTEVManageState(Platform::Resources::ResourceHandle module) : ResourceScope(module) {}
    virtual ~CTEVManageState();
};

// The module's resources: the language library registered for its class id and the thread's
// locale, else its built-in table.
ORVEXA_EXPORT Platform::Resources::ResourceHandle
GetModuleResourceHandle(REFCLSID module, Platform::Resources::ResourceHandle builtIn);

// A document template whose strings (string resource id) and shared menu (made by menu) come
// from the module's resources.
class ORVEXA_EXPORT CTEVMultiDocTemplate : public TevUI::CDocTemplate {
    Q_OBJECT
public:
    using MenuFactory = std::function<QMenuBar*()>;
    CTEVMultiDocTemplate(Platform::Resources::ResourceHandle module, UINT resourceId,
                         DocumentFactory document, FrameFactory frame, ViewFactory view,
                         const MenuFactory& menu = {});

protected:
    // The answer of a measuring module's template for a path: yesAlreadyOpen with the first open
    // document isOpenAs takes for it (by default one whose path is the same absolute path),
    // yesAttemptNative for one of the native extensions (any case), else yesAttemptForeign.
    Confidence matchModuleDocType(const QString& path, TevUI::CDocument*& match,
                                  const QStringList& nativeExtensions,
                                  const std::function<bool(TevUI::CDocument*)>& isOpenAs = {}) const;

private:
    static QString loadStrings(Platform::Resources::ResourceHandle module, UINT id);
    static QMenuBar* loadMenu(Platform::Resources::ResourceHandle module, const MenuFactory& menu);
};

// The application's template, other than the document's own, that takes the file as one of its
// native files (a file another module's window opens); null when none does or there is no
// application. A module's Open command hands such a file to the application instead of reading
// it as a foreign file itself.
ORVEXA_EXPORT TevUI::CDocTemplate* OtherNativeTemplate(const TevUI::CDocument& document, const QString& path);

// The control (by its control id) of a dialog gets the help context id; FALSE when there is none.
ORVEXA_EXPORT BOOL SetItemContextHelpId(QWidget* dialog, int controlId, DWORD helpId);
// The photometer status bar of the container; null without the container, the extension or its
// interface.
ORVEXA_EXPORT ComPtr<IPhotometerStatus> GetPhotometerStatus();
// A measuring module's window shows the photometer status bar while it is the active one: the
// bar its document holds, else the container's. A document takes the bar only with the
// instrument, after its window became the active one, and lets it go when the window steps back.
ORVEXA_EXPORT void ShowPhotometerStatus(BOOL show, IPhotometerStatus* held = nullptr);
ORVEXA_EXPORT ComPtr<ITEVUndoManager> QueryUndoManager(IUnknown* object);
ORVEXA_EXPORT ComPtr<ITevOleControl> QueryTevOleControl(IUnknown* object);
// Hands the control the help folder of the application; FALSE when it is not one of the suite's
// controls.
ORVEXA_EXPORT BOOL SetControlHelpFile(IUnknown* control);
ORVEXA_EXPORT BOOL ShowControlFontPage(IUnknown* control, BOOL show);
// Appends the texts of a BSTR array (null elements skipped); FALSE for any other VARIANT.
ORVEXA_EXPORT BOOL SafeArrayToStringArray(const VARIANT& value, QStringList& texts);

// The history control's typed face: the events travel as values, the control keeps copies.
struct ITEVHistoryControl : IUnknown {
    static constexpr IID iid = makeGuid("{4F0C6B52-2E8D-4A7B-B1D3-6C9E0A5F7D21}");
    enum : DISPID { DISPID_CLEAR = 7, DISPID_SETHISTORYEVENTS = 9, DISPID_IGNOREDRAWCODE = 10 };
    // Deletes every event held; TRUE.
    virtual BOOL Clear() = 0;
    // Appends copies of the events and repaints.
    virtual void SetHistoryEvents(const CHistoryEventArray& events) = 0;
    virtual void IgnoreDrawCode(BOOL ignore) = 0;
};

} // namespace Spectrum
