/*
 * Implements the summary control as a thin layer over the shared method text control. Automation
 * calls go first to the control's own table, then to the shared text methods under this control's
 * dispatch ids, and last to the general control base. Texts are looked up with the language
 * library and the built-in string table, and the Properties command opens the container's pinned
 * sheet with the font page as the one page listed here.
 */
#include "Report/Summary/SummaryCtrl.h"

#include "Common/TevUtil/ContextMenu.h"
#include "Common/TevUtil/MessageService.h"
#include "Container/Glue/TEVContainerUtl.h"
#include "Platform/Com/PropertyPage.h"

#include <QMenu>

namespace Summary {

namespace {

// The null entry ends the list, as the array carries no count.
const GUID* const kPages[] = {&CLSID_StockFontPage, nullptr};

// The order matters: the shared code takes these by position, so each id has to stay in its
// member's place.
const MethodView::CMethodTextCtrl::SharedIds kIds{DISPID_ADDPARAGRAPH, DISPID_RESETCONTROL, DISPID_REMOVEITEM,
                                                  DISPID_SEARCHANDREPLACE, DISPID_REMOVEPARAGRAPH};

const OrvexaStringEntry kStrings[] = {
    {IDS_SUMMARY, "Tessarin Summary Control"},
    {IDS_CAPTION, "Summary"},
    {IDS_EMPTY_TEXT, "Summary"},
};

} // namespace

Platform::Resources::ResourceHandle summaryBuiltInResources()
{
    // Built on the first call and kept for the life of the program, so the returned handle stays
    // valid.
    static const Platform::Resources::ResourceModule builtIn(QStringLiteral("Summary"), kStrings);
    return &builtIn;
}

CSummaryCtrl::CSummaryCtrl()
{
    setObjectName(QStringLiteral("Summary"));
    SetCaption("Summary");
    pagesChanged();
    // Cleared last, so the control starts unmodified whatever the calls above did to the flag.
    SetModifiedFlag(false);
}

CSummaryCtrl::~CSummaryCtrl() = default;

// Repeated calls do nothing after the first has gone through.
void CSummaryCtrl::registerClass()
{
    static bool done = false;
    if (done)
        return;
    DWORD cookie = 0;
    TevOcx::RegisterControlClass<CSummaryCtrl>(CLSID_SummaryCtrl, &cookie);
    done = true;
}

const CSummaryCtrl::DispatchTable& CSummaryCtrl::dispatchTable()
{
    using C = CSummaryCtrl;
    using T = DispatchTable;
    static const T table{
        T::method<&C::AboutBox>(DISPID_ABOUTBOX, "AboutBox"),
    };
    return table;
}

HRESULT CSummaryCtrl::Invoke(DISPID member, WORD flags, DISPPARAMS* params, VARIANT* result)
{
    if (dispatchTable().contains(member))
        return dispatchTable().Invoke(*this, member, flags, params, result);
    // A separate flag says whether the shared methods knew the member, because an error result
    // alone could also come from a member that was found and failed.
    bool handled = false;
    const HRESULT hr = invokeShared(kIds, member, flags, params, result, handled);
    return handled ? hr : CTevOleControl::Invoke(member, flags, params, result);
}

void CSummaryCtrl::AboutBox()
{
    TevUtil::Message about;
    about.caption = QStringLiteral("About Summary Control");
    about.text = QStringLiteral("Summary Control, Version 1.0");
    about.parent = this;
    TevUtil::messageService().show(about);
}

void CSummaryCtrl::GetSecureObjectName(QString& name) const
{
    name = MethodView::MethodTextString(languageLibrary(), summaryBuiltInResources(), IDS_SUMMARY);
}

QString CSummaryCtrl::emptyText() const
{
    return MethodView::MethodTextString(languageLibrary(), summaryBuiltInResources(), IDS_EMPTY_TEXT);
}

bool CSummaryCtrl::LoadContextMenu(UINT id, QMenu& menu)
{
    if (!CMethodTextCtrl::LoadContextMenu(id, menu))
        return false;
    // The summary's own English menu texts.
    const struct {
        UINT command;
        const char* text;
    } texts[] = {{MethodView::ID_COPY, "&Copy"},
                 {MethodView::ID_PRINT, "&Print"},
                 {MethodView::ID_SELECT_ALL, "&Select All"},
                 {MethodView::ID_PROPERTIES, "P&roperties"}};
    // Entries are matched by command id and not by their text, so those without a match keep the
    // text the base class gave them.
    for (QAction* a : menu.actions())
        for (const auto& t : texts)
            if (TevUtil::ContextMenuCommandId(a) == t.command)
                a->setText(QLatin1String(t.text));
    return true;
}

void CSummaryCtrl::OnProperties()
{
    // The font page in the container's pinned sheet.
    ShowPinnedProperties(static_cast<IDispatch*>(this), QStringLiteral("Summary"), TRUE, TRUE);
}

const GUID* const* CSummaryCtrl::GetRawPropPageIDs() const
{
    return kPages;
}

} // namespace Summary
