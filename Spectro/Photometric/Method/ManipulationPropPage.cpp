/*
 * Gives the data manipulation pages their common checks. SetSheet and SetTable supply the sheet
 * and the grid that later calls work with, and either may be absent. OnKillActive holds the user
 * on the page while m_bPending is set, unless the question is answered with Yes. Refusals and
 * questions take their words from manipString.
 */
#include "Spectro/Photometric/Method/ManipulationPropPage.h"

#include "Common/TevUtil/IntlNumber.h"
#include "Common/TevUtil/MessageService.h"
#include "Common/TevUtil/VariantArchive.h"
#include "Spectro/Photometric/Controls/TableGrids.h"
#include "Spectro/Photometric/Method/ColumnName.h"
#include "Spectro/Photometric/Method/ManipSheetStrings.h"
#include "Spectro/Photometric/Method/MethodSheetStrings.h"
#include "Spectro/Photometric/Method/PhotoManipSheet.h"
#include "Spectro/Photometric/PhotometricLibrary.h"

namespace Photometric {

CManipulationPropPage::CManipulationPropPage() = default;

CManipulationPropPage::CManipulationPropPage(UINT templateId) : CPhotoBasePropPage(templateId) {}

void CManipulationPropPage::SetSheet(CPropertySheet* sheet)
{
    // Another sheet type makes the cast answer null, so m_pSheet must be tested before use.
    m_pSheet = dynamic_cast<CPhotoManipSheet*>(sheet);
}

void CManipulationPropPage::OnEntrySelected() {}

bool CManipulationPropPage::IsColumnNameInTable(const QString& name)
{
    if (!m_pSampleGrid)
        return true;
    QStringList names;
    if (!TevUtil::CVariant::CreateCStringArray(m_pSampleGrid->GetAllColNames(FALSE), names))
        return true;
    return names.contains(name, Qt::CaseInsensitive);
}

bool CManipulationPropPage::ValidateColumnName(const QString& name)
{
    Platform::Resources::ResourceScope scope(moduleResources());
    UINT refusal = 0;
    TevUtil::CIntlNumber number;
    // The digit test comes first: "260" is parsed and, if it is a number, refused as one, while
    // "WL260" goes straight to the character rules.
    if (!name.isEmpty() && name.front().isDigit() && number.Parse(name))
        refusal = IDS_COLUMN_PURE_NUMBER;
    else if (!IsValidColumnName(name))
        refusal = IDS_COLUMN_CHARACTERS;
    if (!refusal)
        return true;
    TevUtil::Message message;
    message.text = manipString(refusal);
    message.id = refusal;
    message.style = MB_OK;
    message.parent = this;
    TevUtil::messageService().show(message);
    return false;
}

BOOL CManipulationPropPage::OnKillActive()
{
    // A refusal by the base check stands, and the question is not asked.
    if (!CPhotoBasePropPage::OnKillActive())
        return FALSE;
    if (!m_bPending)
        return TRUE;
    Platform::Resources::ResourceScope scope(moduleResources());
    TevUtil::Message question;
    question.text = manipString(IDS_MANIP_NOT_ADDED);
    question.id = IDS_MANIP_NOT_ADDED;
    question.style = MB_YESNO | MB_ICONQUESTION;
    question.parent = this;
    if (TevUtil::messageService().show(question) != IDYES)
        return FALSE;
    // Cleared on Yes, so leaving is not questioned again until new input sets it.
    m_bPending = false;
    return TRUE;
}

QString CManipulationPropPage::PageString(UINT id) const
{
    return manipString(id);
}

} // namespace Photometric
