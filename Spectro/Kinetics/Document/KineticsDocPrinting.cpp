// The document's printing: the print commands and the controls' print requests hand the report of
// the printable item the user looks at (its window names it) to the report generator.
#include "Spectro/Kinetics/Document/KineticsDoc.h"

#include "Common/TevUI/DocView.h"
#include "Container/Interfaces/CmdUI.h"
#include "Spectro/Kinetics/Files/Data/KineFileVersion.h"
#include "Spectro/Kinetics/KineticsLibrary.h"
#include "Spectro/ModuleFramework/ManageState.h"
#include "Spectro/ModuleFramework/PrintPresetsPage.h"

namespace Kinetics {

namespace {

enum PrintMode { PrintWithDialog = 0, PrintDirect = 1, PrintPreview = 2 };

} // namespace

QString CKineticsDoc::GetPrintItemKey() const
{
    TevUI::CWinApp* app = TevUI::AfxGetApp();
    if (!app || !qobject_cast<TevUI::CMDIFrameWnd*>(app->mainWindow()) || !m_pReportMaker)
        return {};
    CKineFrameSite* frame = GetChildFrame();
    return frame ? frame->PrintItemKey(GetPanes()) : QString();
}

BOOL CKineticsDoc::PrintCurrentItem(int mode)
{
    const QString key = GetPrintItemKey();
    if (key.isEmpty())
        return FALSE;
    Spectrum::CTEVManageState state(moduleResources());
    // An item without a preset report is the user's to hear of, named.
    Spectrum::PrintPresetsItem(m_pReportMaker.get(), CLSID_KineticsModule, key,
                               mode == PrintPreview  ? Spectrum::PrintUse::Preview
                               : mode == PrintDirect ? Spectrum::PrintUse::PrintDirect
                                                     : Spectrum::PrintUse::Print);
    return TRUE;
}

void CKineticsDoc::OnFilePrint()
{
    PrintCurrentItem(PrintWithDialog);
}

void CKineticsDoc::OnFilePrintDirect()
{
    PrintCurrentItem(PrintDirect);
}

void CKineticsDoc::OnFilePrintPreview()
{
    PrintCurrentItem(PrintPreview);
}

void CKineticsDoc::OnUpdateFilePrint(CCmdUI* ui)
{
    ui->Enable(IsRightEnabled(RightPrintReport) && !GetPrintItemKey().isEmpty() ? TRUE : FALSE);
}

BOOL CKineticsDoc::OnControlPrint()
{
    // A control's own Print button is no way around the right to print.
    if (!IsRightEnabled(RightPrintReport))
        return FALSE;
    return PrintCurrentItem(PrintDirect);
}

} // namespace Kinetics
