/*
 * Serves a method text control to automation clients and rebuilds its pages from a sheet of
 * another component. A client first hands over the sheet with RegisterPropertySheet and then calls
 * UpdateText, which reads title and table page by page into CPPGObj objects. Calls arrive at
 * Invoke, which tries this class's own table, then the members shared through the base class. The
 * load and save hooks turn the stored page order into the shown one and back, with m_reordered
 * telling whether the turn is in force.
 */
#include "Report/MethodView/MethodViewCtrl.h"

#include "Common/TevUtil/MessageService.h"
#include "Platform/Com/PropertyPage.h"
#include "Report/MethodView/MethodViewPPG.h"

namespace MethodView {

namespace {

// The list is handed out without a count, so the closing null marks its end and must stay last.
const GUID* const kPages[] = {&CLSID_MethodViewPPG, &CLSID_StockFontPage, nullptr};
// The title buffer a page fills.
constexpr int kTitleSize = 256;

const CMethodTextCtrl::SharedIds kIds{DISPID_ADDPARAGRAPH, DISPID_RESETCONTROL, DISPID_REMOVEITEM,
                                      DISPID_SEARCHANDREPLACE, DISPID_REMOVEPARAGRAPH};

} // namespace

CMethodViewCtrl::CMethodViewCtrl()
{
    setObjectName(QStringLiteral("MethodView"));
    SetCaption(text(IDS_CAPTION).toUtf8().constData());
    pagesChanged();
    // Comes last, so that the caption and page setup above do not leave a new control marked as
    // modified.
    SetModifiedFlag(false);
}

CMethodViewCtrl::~CMethodViewCtrl() = default;

TevOcx::CTevControlModule* CMethodViewCtrl::GetControlModule() const
{
    // One record for the whole library, as every control of it shares one help file.
    static TevOcx::CTevControlModule module;
    return &module;
}

void CMethodViewCtrl::registerClass()
{
    static bool done = false;
    if (done)
        return;
    DWORD cookie = 0;
    TevOcx::RegisterControlClass<CMethodViewCtrl>(CLSID_MethodViewCtrl, &cookie);
    // The second registration overwrites the cookie of the first and neither is kept, so nothing
    // here can revoke them.
    CoRegisterClassObject(CLSID_MethodViewPPG, new Platform::Com::ClassFactory<CMethodViewPPG>, &cookie);
    done = true;
}

const CMethodViewCtrl::DispatchTable& CMethodViewCtrl::dispatchTable()
{
    using C = CMethodViewCtrl;
    using T = DispatchTable;
    static const T table{
        T::method<&C::RegisterPropertySheet>(DISPID_REGISTERPROPERTYSHEET, "RegisterPropertySheet"),
        T::method<&C::UpdateText>(DISPID_UPDATETEXT, "UpdateText"),
        T::method<&C::AboutBox>(DISPID_ABOUTBOX, "AboutBox"),
    };
    return table;
}

HRESULT CMethodViewCtrl::Invoke(DISPID member, WORD flags, DISPPARAMS* params, VARIANT* result)
{
    // The class's own members win over shared ones with the same id; an id neither of the two
    // handles goes on to the base control.
    if (dispatchTable().contains(member))
        return dispatchTable().Invoke(*this, member, flags, params, result);
    bool handled = false;
    const HRESULT hr = invokeShared(kIds, member, flags, params, result, handled);
    return handled ? hr : CTevOleControl::Invoke(member, flags, params, result);
}

QString CMethodViewCtrl::copyCommandName() const
{
    // Drops the access key for use outside a menu: "复制(&C)" becomes "复制". A text without exactly
    // "(&C)" comes back unchanged.
    return text(IDS_MENU_COPY).remove(QStringLiteral("(&C)"));
}

void CMethodViewCtrl::AboutBox()
{
    TevUtil::Message about;
    about.text = QStringLiteral("Tessarin MethodView Control, Version 1.0");
    about.parent = this;
    TevUtil::messageService().show(about);
}

BOOL CMethodViewCtrl::RegisterPropertySheet(IUnknown* sheet)
{
    // A null sheet leaves the one registered before in place. Whether the object really is a
    // method sheet is asked only in UpdateText.
    if (!sheet)
        return FALSE;
    m_sheet = ComPtr<IUnknown>(sheet); // held, so that UpdateText never reaches a freed sheet
    SetModifiedFlag();
    return TRUE;
}

BOOL CMethodViewCtrl::UpdateText()
{
    if (!m_sheet)
        return FALSE;
    // The old pages go before the sheet is queried, so a sheet lacking the interface leaves an
    // empty text. pagesReplaced then clears m_reordered, as new pages are not in a loaded order.
    clearPages();
    pagesReplaced();
    ComPtr<ITEVMethodPropertySheet> sheet;
    if (FAILED(m_sheet->QueryInterface(ITEVMethodPropertySheet::iid, sheet.putVoid()))) {
        pagesChanged();
        return FALSE;
    }
    bool ok = true;
    const int count = sheet->GetPageCount();
    for (int i = 0; ok && i < count; ++i) {
        IUnknown* page = sheet->GetPage(i);
        if (!page) {
            ok = false;
            break;
        }
        auto obj = std::make_unique<CPPGObj>();
        obj->order = i;
        ComPtr<ITEVMethodText> methodText;
        char title[kTitleSize] = {};
        Platform::Com::Variant table;
        // The chain stops at the first failure, and its order matters: the dimensions are asked
        // for only once the variant is known to hold an array that is not null.
        ok = SUCCEEDED(page->QueryInterface(ITEVMethodText::iid, methodText.putVoid())) &&
             SUCCEEDED(methodText->GetTitle(title, kTitleSize)) && SUCCEEDED(methodText->GetText(&table)) &&
             table.vt == (VT_ARRAY | VT_BSTR) && table.parray && SafeArrayGetDim(table.parray) == 2;
        // A page that has the interface is appended even when its title or table fails, but then
        // without lines. If the second of three pages has a bad table, the text ends with two
        // pages, the second without lines, and the answer is FALSE.
        if (methodText) {
            obj->title = QString::fromUtf8(title);
            // Rows with an empty label are left out here, whereas CPPGObj::fillFromTable keeps
            // them as continuation lines.
            if (ok)
                for (const auto& [label, value] : MethodText::readTable(table))
                    if (!label.isEmpty())
                        obj->addLine(label + QLatin1Char(':'), value);
            appendPage(std::move(obj));
        }
    }
    pagesChanged();
    return ok ? TRUE : FALSE;
}

void CMethodViewCtrl::afterLoad()
{
    // A stored text of 4 to 6 pages shows its second page last.
    auto& pages = mutablePages();
    // Pages A B C D become A C D B; three or seven pages stay as they are.
    if (pages.size() >= 4 && pages.size() <= 6) {
        std::rotate(pages.begin() + 1, pages.begin() + 2, pages.end());
        m_reordered = true;
    }
}

void CMethodViewCtrl::beforeSave()
{
    auto& pages = mutablePages();
    // The inverse of the turn in afterLoad: A C D B becomes A B C D again. Clearing the flag keeps
    // a second save from turning the pages once more.
    if (m_reordered && pages.size() >= 4 && pages.size() <= 6) {
        std::rotate(pages.begin() + 1, pages.end() - 1, pages.end());
        m_reordered = false;
    }
}

void CMethodViewCtrl::OnProperties()
{
    emit Properties(static_cast<IDispatch*>(this), text(IDS_PROPERTIES_CAPTION));
}

const GUID* const* CMethodViewCtrl::GetRawPropPageIDs() const
{
    return kPages;
}

} // namespace MethodView
