/*
 * Gives the spectrum window's views their common handling of the document and of the edit
 * commands. A derived view registers its control with setEditControl; OnEditCommand and
 * OnUpdateEditCommand then translate the command id through clipboardCommand and act on that
 * control.
 */
#include "Spectro/Spectrum/Window/SpcBaseView.h"

#include "Container/Interfaces/CmdUI.h"
#include "Spectro/ModuleFramework/ControlHelpers.h"
#include "Spectro/ModuleFramework/ControlWrapper.h"
#include "Spectro/Spectrum/Document/SpectrumDoc.h"
#include "Spectro/Spectrum/Window/WindowStrings.h"

namespace Spectrum {

namespace {

int clipboardCommand(UINT id)
{
    return OcxClipboardCommandOf(id, ID_SELECT_ALL);
}

} // namespace

CSpcBaseView::CSpcBaseView(CSpectrumDoc* document, QWidget* parent) : QWidget(parent), m_document(document) {}

CSpcBaseView::~CSpcBaseView() = default;

QObject* CSpcBaseView::viewDocument() const
{
    return m_document;
}

void CSpcBaseView::OnActivateView(BOOL activate, CSpcBaseView* activated, CSpcBaseView* deactivated)
{
    // The frame tells both views of a switch; the context goes once, with the activation.
    if (activate && m_document && activated != deactivated)
        m_document->ReleaseUndoContext();
}

void CSpcBaseView::SetActivePane(QWidget*, UINT) {}

void CSpcBaseView::GetActivePane(QWidget** pane, QString& title) const
{
    if (pane)
        *pane = nullptr;
    title.clear();
}

bool CSpcBaseView::isEditCommand(UINT id)
{
    return clipboardCommand(id) >= 0 || id == ID_EDIT_CLEAR;
}

CControlWrapper* CSpcBaseView::editControl() const
{
    // Null when no control was set, when it has been destroyed (the member is a QPointer) or when
    // it is not a CControlWrapper.
    return qobject_cast<CControlWrapper*>(m_pEditControl.data());
}

BOOL CSpcBaseView::OnEditCommand(UINT id)
{
    if (!isEditCommand(id))
        return FALSE;
    // A clear that maps to no clipboard command does nothing here, yet TRUE is still returned, so
    // the caller sees it as handled.
    if (const int command = clipboardCommand(id); command >= 0)
        OcxClipboardCommand(editControl(), command);
    return TRUE;
}

BOOL CSpcBaseView::OnUpdateEditCommand(UINT id, CCmdUI* ui) const
{
    if (!isEditCommand(id))
        return FALSE;
    if (const int command = clipboardCommand(id); command >= 0 && ui)
        ui->Enable(OcxClipboardQuery(editControl(), command) ? TRUE : FALSE);
    return TRUE;
}

} // namespace Spectrum
