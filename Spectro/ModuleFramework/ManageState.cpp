/*
 * Runs module code under the module's own resources, matches files to document templates, and
 * wraps the COM lookups that modules repeat. Strings and menus are loaded inside a CTEVManageState
 * scope, since the loading calls work on whatever resources are current. The lookups report an
 * absent object, interface or control as an empty pointer or FALSE, so callers test the result
 * instead of checking beforehand. The control helpers build on QueryTevOleControl, as
 * ShowPhotometerStatus does on GetPhotometerStatus when it is handed no bar.
 */
#include "Spectro/ModuleFramework/ManageState.h"

#include "Common/TevOcx/TevOcxInterfaces.h"
#include "Common/TevUI/Help.h"
#include "Common/TevUtil/DataExchange.h"
#include "Common/TevUtil/TevUtil.h"
#include "Container/Glue/TEVContainerUtl.h"
#include "Container/Interfaces/ITEVContainer.h"
#include "Platform/Locale/Locale.h"

#include <QFile>
#include <QFileInfo>

namespace Spectrum {

CTEVManageState::~CTEVManageState() = default;

// The thread's locale is read on each call and nothing is cached here, so a handle obtained
// earlier does not follow a later change of locale.
Platform::Resources::ResourceHandle GetModuleResourceHandle(REFCLSID module,
                                                            Platform::Resources::ResourceHandle builtIn)
{
    Platform::Resources::ResourceHandle language =
        TevUtil::GetResourceHandle(module, Platform::Locale::threadLocale());
    return language ? language : builtIn;
}

// loadStrings and loadMenu are static because they run before the base class is constructed. Each
// opens its own resource scope, so the order in which the arguments are evaluated does not matter.
CTEVMultiDocTemplate::CTEVMultiDocTemplate(Platform::Resources::ResourceHandle module, UINT resourceId,
                                           DocumentFactory document, FrameFactory frame, ViewFactory view,
                                           const MenuFactory& menu)
    : TevUI::CDocTemplate(loadStrings(module, resourceId), std::move(document), std::move(frame),
                          std::move(view), loadMenu(module, menu))
{
}

// Open documents are checked before the extension, so a file that is already open is reported as
// such even if its extension is foreign. match is null for the other two answers.
TevUI::CDocTemplate::Confidence
CTEVMultiDocTemplate::matchModuleDocType(const QString& path, TevUI::CDocument*& match,
                                         const QStringList& nativeExtensions,
                                         const std::function<bool(TevUI::CDocument*)>& isOpenAs) const
{
    match = nullptr;
    const QString absolute = QFileInfo(path).absoluteFilePath();
    for (TevUI::CDocument* doc : documents()) {
        // A given isOpenAs replaces the path test entirely. By default a document without a path
        // never matches, and paths are compared as text, so letter case counts and links are not
        // resolved.
        const bool same = isOpenAs ? isOpenAs(doc)
                                   : !doc->GetPathName().isEmpty() &&
                                         QFileInfo(doc->GetPathName()).absoluteFilePath() == absolute;
        if (same) {
            match = doc;
            return yesAlreadyOpen;
        }
    }
    // Native extensions are listed without the dot: "scan.old.ABC" yields "ABC", which matches
    // "abc". The search covers the whole path, so "dir.v1/file" yields "v1/file" and ends up as
    // foreign.
    const qsizetype dot = path.lastIndexOf(QLatin1Char('.'));
    if (dot >= 0) {
        const QString extension = path.mid(dot + 1);
        for (const QString& native : nativeExtensions)
            if (extension.compare(native, Qt::CaseInsensitive) == 0)
                return yesAttemptNative;
    }
    return yesAttemptForeign;
}

// The first matching template in the application's list wins. The list goes on holding it, so the
// caller must not delete the result.
TevUI::CDocTemplate* OtherNativeTemplate(const TevUI::CDocument& document, const QString& path)
{
    TevUI::CWinApp* app = TevUI::AfxGetApp();
    if (!app)
        return nullptr;
    for (const auto& t : app->docTemplates()) {
        if (t.get() == document.GetDocTemplate())
            continue;
        // MatchDocType needs somewhere to put an open document; only its confidence is used here.
        TevUI::CDocument* open = nullptr;
        const TevUI::CDocTemplate::Confidence c = t->MatchDocType(path, open);
        if (c == TevUI::CDocTemplate::yesAttemptNative || c == TevUI::CDocTemplate::yesAlreadyOpen)
            return t.get();
    }
    return nullptr;
}

QString CTEVMultiDocTemplate::loadStrings(Platform::Resources::ResourceHandle module, UINT id)
{
    // loadString takes no module and reads the current resources, so the scope has to last until
    // the return value has been made.
    CTEVManageState state(module);
    return Platform::Resources::loadString(id);
}

QMenuBar* CTEVMultiDocTemplate::loadMenu(Platform::Resources::ResourceHandle module, const MenuFactory& menu)
{
    CTEVManageState state(module);
    return menu ? menu() : nullptr;
}

BOOL SetItemContextHelpId(QWidget* dialog, int controlId, DWORD helpId)
{
    QWidget* control = dialog ? TevUtil::FindControl(dialog, controlId) : nullptr;
    if (!control)
        return FALSE;
    TevUI::SetWindowContextHelpId(control, helpId);
    return TRUE;
}

ComPtr<IPhotometerStatus> GetPhotometerStatus()
{
    // attach takes over the reference that comes with the pointer instead of adding one, so
    // container releases it on return.
    const auto container = ComPtr<ITEVContainer>::attach(TEVGetContainer());
    if (!container)
        return {};
    ComPtr<IUnknown> extension;
    if (FAILED(container->GetExtension(CLSID_PhotometerStatusExtension, extension.put())) || !extension)
        return {};
    return extension.as<IPhotometerStatus>();
}

void ShowPhotometerStatus(BOOL show, IPhotometerStatus* held)
{
    if (held)
        held->Show(show, FALSE);
    else if (const ComPtr<IPhotometerStatus> status = GetPhotometerStatus())
        status->Show(show, FALSE);
}

// The result of QueryInterface needs no test: COM requires the out pointer to be null on failure,
// so out is then empty. QueryTevOleControl relies on the same rule.
ComPtr<ITEVUndoManager> QueryUndoManager(IUnknown* object)
{
    ComPtr<ITEVUndoManager> out;
    if (object)
        object->QueryInterface(ITEVUndoManager::iid, out.putVoid());
    return out;
}

ComPtr<ITevOleControl> QueryTevOleControl(IUnknown* object)
{
    ComPtr<ITevOleControl> out;
    if (object)
        object->QueryInterface(ITevOleControl::iid, out.putVoid());
    return out;
}

BOOL SetControlHelpFile(IUnknown* control)
{
    ComPtr<ITevOleControl> face = QueryTevOleControl(control);
    if (!face)
        return FALSE;
    // The encoded path is a temporary that lives only until this call returns.
    face->SetHelpFile(QFile::encodeName(TevUI::HelpFolder()).constData());
    return TRUE;
}

BOOL ShowControlFontPage(IUnknown* control, BOOL show)
{
    ComPtr<ITevOleControl> face = QueryTevOleControl(control);
    if (!face)
        return FALSE;
    face->ShowFontPage(show);
    return TRUE;
}

BOOL SafeArrayToStringArray(const VARIANT& value, QStringList& texts)
{
    // The type must match exactly, so an array of VARIANTs or an array passed by reference is
    // refused.
    if (value.vt != (VT_ARRAY | VT_BSTR) || !value.parray)
        return FALSE;
    LONG low = 0, high = -1;
    if (FAILED(SafeArrayGetLBound(value.parray, 1, &low)) ||
        FAILED(SafeArrayGetUBound(value.parray, 1, &high)))
        return FALSE;
    // Both bounds are inclusive: 1 and 3 give three elements, while an empty array has its upper
    // bound one below the lower and gives none. Skipped elements leave no gap, so positions in
    // texts can differ from array indices.
    for (LONG i = low; i <= high; ++i) {
        BSTR text = nullptr;
        if (SUCCEEDED(SafeArrayGetElement(value.parray, &i, &text)) && text)
            texts << QStringFromBSTR(text);
        // SafeArrayGetElement hands out a copy of the string, which must be freed here;
        // SysFreeString accepts null.
        SysFreeString(text);
    }
    return TRUE;
}

} // namespace Spectrum
