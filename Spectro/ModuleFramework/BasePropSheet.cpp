/*
 * Gives a property sheet a separately counted COM object through which a method text control can
 * read its pages. The object points back to the sheet, and the destructor cuts that link, so the
 * two may end in either order. AttachMethodControl hands the object to the control, and DoModal
 * has the control rebuild its text after OK.
 */
#include "Spectro/ModuleFramework/BasePropSheet.h"

#include "Spectro/ModuleFramework/Method.h"

namespace Spectrum {

class CBasePropSheet::SheetObject final : public Platform::Com::ComObject<ITEVMethodPropertySheet> {
public:
    explicit SheetObject(CBasePropSheet* sheet) : m_sheet(sheet) {}

    int GetPageCount() override
    {
        if (!m_sheet)
            return 0;
        Platform::Resources::ResourceScope scope(m_sheet->m_resources);
        return m_sheet->GetPageCount();
    }
    IUnknown* GetPage(int index) override
    {
        // The index is checked here, so a caller counting past the end gets null.
        if (!m_sheet || index < 0 || index >= m_sheet->GetPageCount())
            return nullptr;
        Platform::Resources::ResourceScope scope(m_sheet->m_resources);
        CPropertyPage* page = m_sheet->CPropertySheet::GetPage(index);
        return page ? page->GetControllingUnknown() : nullptr;
    }

    CBasePropSheet* m_sheet;
};

CBasePropSheet::CBasePropSheet(UINT captionId, QWidget* parent, UINT selectPage)
    : CCSHelpPSheet(captionId, parent, selectPage)
{
    init();
}

CBasePropSheet::CBasePropSheet(const QString& caption, QWidget* parent, UINT selectPage)
    : CCSHelpPSheet(caption, parent, selectPage)
{
    init();
}

void CBasePropSheet::init()
{
    m_psh.dwFlags &= ~PSH_HASHELP;
    m_psh.dwFlags |= PSH_NOAPPLYNOW;
    m_object = new SheetObject(this);
    // This reference is the sheet's own, given back in the destructor.
    m_object->AddRef();
    m_resources = Platform::Resources::currentResourceHandle();
}

CBasePropSheet::~CBasePropSheet()
{
    // Cleared before the release, since another holder may keep the object alive; its later calls
    // then see no pages instead of a destroyed sheet.
    m_object->m_sheet = nullptr;
    m_object->Release();
}

IUnknown* CBasePropSheet::GetControllingUnknown()
{
    return m_object;
}

BOOL CBasePropSheet::AttachMethodControl(QWidget* control)
{
    if (!control) {
        m_pMethodControl = nullptr;
        return TRUE;
    }
    auto* method = qobject_cast<CMethod*>(control);
    if (!method)
        return FALSE;
    m_pMethodControl = method;
    method->RegisterPropertySheet(GetControllingUnknown());
    return TRUE;
}

int CBasePropSheet::DoModal()
{
    const int answer = CCSHelpPSheet::DoModal();
    // The QPointer turns null if the control was destroyed while the sheet was open.
    if (answer == IDOK && m_pMethodControl)
        m_pMethodControl->UpdateText();
    return answer;
}

} // namespace Spectrum
