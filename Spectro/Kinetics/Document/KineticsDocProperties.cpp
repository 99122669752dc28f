// The document's Properties command: the "File Properties" dialog over the four file managers,
// with what the dialog needs of the document (its questions, legend pictures, main table, views).
#include "Spectro/Kinetics/Document/KineTmcViews.h"
#include "Spectro/Kinetics/Document/KineticsDoc.h"

#include "Common/TevOcx/InvokeMember.h"
#include "Common/TevUI/DocView.h"
#include "Common/TevUI/DontAskAgainDlg.h"
#include "Common/TevUI/TevUI.h"
#include "Common/TevUtil/MessageService.h"
#include "Platform/Com/Automation.h"
#include "Spectro/Kinetics/Document/KineModuleRegKey.h"
#include "Spectro/Kinetics/Files/Dialogs/KineFileProp.h"
#include "Spectro/Kinetics/Files/Dialogs/KineImageList.h"
#include "Spectro/Kinetics/Files/Graphs/TmcCustomGraph.h"
#include "Spectro/Kinetics/KineticsLibrary.h"
#include "Spectro/KineticsComponents/KineMainGrid/KineticsTable.h"
#include "Spectro/ModuleFramework/ManageState.h"

namespace Kinetics {

namespace {

// White as a COLORREF, the background for legend pictures of graphs whose attributes carry no
// background colour.
constexpr DWORD kWhite = 0x00FFFFFF;

// Lets the dialog reach the document through an interface. It holds a plain pointer without owning
// the document, so it must not outlive it.
class CDocumentPropSite : public CKineFilePropSite {
public:
    explicit CDocumentPropSite(CKineticsDoc* document) : m_doc(document) {}

    CBaseFileManager* GetFileManager(int index) override { return m_doc->GetFileManager(index); }
    void ClearUndoHistory() override { m_doc->ClearUndoHistory(); }

    // Answers Yes without showing anything when the notification setting is 0. A missing setting
    // counts as 1, so the question is asked by default, with No as the preselected button.
    int AskDelete(const QString& text) override
    {
        const CKineModuleRegKey settings;
        int notify = 1;
        settings.GetInt(SectionSettings, ValueNotifyDelMemData, notify, 1);
        if (!notify)
            return IDYES;
        CDontAskAgainDlg box;
        bool ticked = false;
        TevUtil::Message message;
        message.text = text;
        message.style = MB_YESNO | MB_DEFBUTTON2 | MB_ICONINFORMATION;
        message.checkText = TevUI::TevUIString(TevUI::IDS_TEVUI_DONT_ASK_AGAIN);
        message.checked = &ticked;
        message.presenter = &box;
        const int answer = TevUtil::messageService().show(message);
        settings.SetInt(SectionSettings, ValueNotifyDelMemData, ticked ? 0 : 1);
        return answer;
    }

    // Draws the line and marker that the overlay graph uses for the data set. Without an overlay,
    // or if the graph has no attributes for that name, the result is a null pixmap.
    QPixmap LegendPicture(int index, const QString& packedName) override
    {
        if (index == CKineticsDoc::TimeCourseFiles) {
            CTmcCustomGraph* overlay = m_doc->GetTmcViews().GetTmcOverlayGraph();
            long kind = 0, colour = 0, style = 0, width = 0, marker = 0, colour2 = 0;
            // The qualified name calls CSpectrum's own version, even if CTmcCustomGraph declares
            // one of the same name.
            if (!overlay || !overlay->Spectrum::CSpectrum::GetDataAttributes(
                                packedName, &kind, &colour, &style, &width, &marker, &colour2))
                return {};
            return CKineImageList::MakeLegendBitmap(DWORD(overlay->GetBackColor()), DWORD(colour), int(style),
                                                    int(width), int(marker), DWORD(colour2));
        }
        CBaseFileManager* manager = m_doc->GetFileManager(index);
        IDataSetGraph* overlay = manager ? manager->GetOverlayGraph() : nullptr;
        GraphDataAttributes attributes;
        if (!overlay || !overlay->GetDataAttributes(packedName, attributes))
            return {};
        // These attributes hold one colour, so it serves for both colour arguments; time courses
        // pass two separate ones.
        return CKineImageList::MakeLegendBitmap(kWhite, attributes.color, attributes.lineStyle,
                                                attributes.lineWidth, attributes.marker, attributes.color);
    }

    // Passes the new comment to the main table by dispatch id, packed name first and then text.
    // The variants are named locals because the call takes their addresses.
    void SetMainTableComment(const QString& packedName, const QString& comment) override
    {
        const ComPtr<IDispatch> table = m_doc->FindControl(KineMainGrid::CLSID_KineticsTable);
        const Platform::Com::Variant name = Platform::Com::Variant::fromString(packedName);
        const Platform::Com::Variant text = Platform::Com::Variant::fromString(comment);
        TevOcx::InvokeMember(table.get(), KineMainGrid::DISPID_KINE_SETCOMMENT, DISPATCH_METHOD,
                             {&name, &text}, nullptr);
    }

    // For time courses, the active data set is looked up again and reactivated under the name the
    // manager now reports; with none active nothing happens. The other managers' views are told
    // through the signal instead.
    void OnRenamed(int index) override
    {
        if (index != CKineticsDoc::TimeCourseFiles) {
            emit m_doc->viewsUpdated(0x0F000000);
            return;
        }
        QString active;
        CKineDataBase* set = nullptr;
        if (m_doc->GetTimeCourseManager()->GetActiveDataSet(active, &set))
            m_doc->GetTmcViews().ActivateTmcDataSet(active);
    }

private:
    CKineticsDoc* m_doc;
};

} // namespace

void CKineticsDoc::OnUpdateFileProperties(CCmdUI* ui)
{
    ui->Enable(IsRightEnabled(RightFileProperties));
}

// The dialog works on the site, which is declared first and so is destroyed after it. The resource
// state also has to last until the dialog closes.
void CKineticsDoc::OnFileProperties()
{
    Spectrum::CTEVManageState state(moduleResources());
    CDocumentPropSite site(this);
    TevUI::CWinApp* app = TevUI::AfxGetApp();
    CKineFileProp dialog(app ? app->mainWindow() : nullptr);
    dialog.SetDocument(&site);
    dialog.m_bGLPMode = IsGLPMode();
    // A runner, if set, gets the fully prepared dialog in place of the modal loop, so the site and
    // the GLP mode must be assigned before this point.
    if (m_filePropRunner)
        m_filePropRunner(dialog);
    else
        dialog.DoModal();
}

} // namespace Kinetics
