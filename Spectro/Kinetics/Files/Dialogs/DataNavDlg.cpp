#include "Spectro/Kinetics/Files/Dialogs/DataNavDlg.h"

#include "Common/TevUI/Help.h"
#include "Common/TevUtil/DataExchange.h"
#include "Spectro/Kinetics/Files/Data/KineFileVersion.h"
#include "Spectro/KineticsComponents/KineDialogs/KineDialogs.h"
#include "Spectro/ModuleFramework/DataNavWrapper.h"

#include <QPushButton>

namespace Kinetics {

Spectrum::DialogPlacementKey placementKey(const QString& section)
{
    static const char* const sides[4] = {"Left", "Top", "Right", "Bottom"};
    return {CLSID_KineticsModule, section, sides};
}

CDataNavDlg::CDataNavDlg(CKuiCB* source, int mode, QWidget* parent)
    : CDataNavDlgBase(IDD, IDC_DATA_TREE, mode, placementKey(QStringLiteral("DataNavDlg")), parent),
      m_pSource(source)
{
    setWindowTitle(QStringLiteral("Data Set Selection"));
}

CDataNavDlg::~CDataNavDlg() = default;

BOOL CDataNavDlg::OnInitDialog()
{
    const BOOL result = CDataNavDlgBase::OnInitDialog();
    TevUI::SetWindowContextHelpId(dataTree(), 14039);
    TevUI::SetWindowContextHelpId(okButton(), 14040);
    if (QWidget* cancel = TevUtil::FindControl(this, IDCANCEL))
        TevUI::SetWindowContextHelpId(cancel, 14041);
    return result;
}

BOOL CDataNavDlg::UseShortFilenames()
{
    return m_pSource && m_pSource->UseShortFilenames() ? TRUE : FALSE;
}

HRESULT CDataNavDlg::CreateEnumerator(IUnknown** out)
{
    *out = nullptr;
    return m_pSource ? m_pSource->GetDatasetEnumerator(out) : E_FAIL;
}

} // namespace Kinetics
