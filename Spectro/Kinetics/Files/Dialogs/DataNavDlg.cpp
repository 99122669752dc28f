/*
 * Connects the shared data set tree dialog to the kinetics file manager. The constructor gives the
 * base class two callbacks that ask the manager for its data sets and name style, and OnInitDialog
 * adds the help ids. placementKey also serves other dialogs of the module.
 */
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
    // Static, so the names outlive the call even if the returned key only points to them.
    static const char* const sides[4] = {"Left", "Top", "Right", "Bottom"};
    return {CLSID_KineticsModule, section, sides};
}

namespace {

// The file manager's answers; a missing manager leaves the tree empty.
Spectrum::DataNavSource managerSource(CKuiCB* source)
{
    if (!source)
        return {};
    // The callbacks hold the bare pointer, so the manager has to outlive the dialog's use of them.
    return {[source] { return source->UseShortFilenames() ? TRUE : FALSE; },
            [source](IUnknown** out) -> HRESULT {
                *out = nullptr;
                return source->GetDatasetEnumerator(out);
            }};
}

} // namespace

CDataNavDlg::CDataNavDlg(CKuiCB* source, int mode, QWidget* parent)
    : CDataNavDlgBase(IDD, IDC_DATA_TREE, mode, placementKey(QStringLiteral("DataNavDlg")),
                      managerSource(source), parent)
{
    setWindowTitle(QStringLiteral("Data Set Selection"));
}

CDataNavDlg::~CDataNavDlg() = default;

BOOL CDataNavDlg::OnInitDialog()
{
    // The base class runs first, so its set-up is complete before the help ids are attached.
    const BOOL result = CDataNavDlgBase::OnInitDialog();
    TevUI::SetWindowContextHelpId(dataTree(), 14039);
    TevUI::SetWindowContextHelpId(okButton(), 14040);
    if (QWidget* cancel = TevUtil::FindControl(this, IDCANCEL))
        TevUI::SetWindowContextHelpId(cancel, 14041);
    return result;
}

} // namespace Kinetics
