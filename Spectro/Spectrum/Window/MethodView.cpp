/*
 * Fills the view with a single method text control and loads it with the method of whichever data
 * set the document reports. OnInitialUpdate registers a callback with the document's views and
 * then creates the control; from then on the callback leads to ShowDataSetMethod, which resets and
 * reloads it. The control may be missing, so the methods that use it test for it first.
 */
#include "Spectro/Spectrum/Window/MethodView.h"

#include "Common/TevUtil/ContextMenu.h"
#include "Spectro/ModuleFramework/ControlHelpers.h"
#include "Spectro/ModuleFramework/MemoryStorage.h"
#include "Spectro/ModuleFramework/Method.h"
#include "Spectro/Spectrum/Document/SpectrumDoc.h"
#include "Spectro/Spectrum/Window/ModuleHelpers.h"
#include "Spectro/Spectrum/Window/WindowStrings.h"

#include <QMouseEvent>

namespace Spectrum {

CMethodView::CMethodView(CSpectrumDoc* document, QWidget* parent) : CSpcBaseView(document, parent)
{
    setObjectName(QStringLiteral("MethodView"));
}

CMethodView::~CMethodView()
{
    // The body runs before the unique_ptr member is destroyed, so the control still exists while
    // its context menu is revoked. This undoes the registration made in OnInitialUpdate.
    if (m_pMethodCtrl && m_pMethodCtrl->GetControlUnknown())
        if (CSpectrumDoc* doc = GetDocument())
            TevUtil::TevRevokeContextMenu(doc->GetControllingUnknown(), m_pMethodCtrl->GetControlUnknown());
}

void CMethodView::OnInitialUpdate()
{
    if (m_bInitialized)
        return;
    CSpectrumDoc* doc = GetDocument();
    if (doc) {
        // The callback is registered before the control exists; a call arriving in between returns
        // early in ShowDataSetMethod.
        doc->GetViews().SetActiveView(this, [this](CMemoryStorage* method) { ShowDataSetMethod(method); });
        m_pMethodCtrl.reset(doc->GetDocumentPanes().CreateMethodControl(this, rect()));
        if (m_pMethodCtrl) {
            if (IUnknown* control = m_pMethodCtrl->GetControlUnknown())
                TevUtil::TevRegisterContextMenu(doc->GetControllingUnknown(), control);
            m_pMethodCtrl->setGeometry(rect());
            m_pMethodCtrl->show();
        }
        doc->GetCommands().CreateMethodSheet();
    }
    m_bInitialized = true;
}

void CMethodView::OnActivateView(BOOL activate, CSpcBaseView* activated, CSpcBaseView* deactivated)
{
    CSpcBaseView::OnActivateView(activate, activated, deactivated);
    if (activate && activated != deactivated && IsPinnedPropertySheetShown())
        ShowPinnedProperties(m_pMethodCtrl ? m_pMethodCtrl->GetControlUnknown() : nullptr,
                             windowString(IDS_PROPERTIES_CAPTION, windowString(IDS_METHOD_TITLE)), TRUE,
                             FALSE);
}

void CMethodView::GetActivePane(QWidget** pane, QString& title) const
{
    if (pane)
        *pane = m_pMethodCtrl.get();
    title = windowString(IDS_METHOD_TITLE);
}

void CMethodView::SetActivePane(QWidget*, UINT titleId)
{
    // The pane argument is ignored, since this view has no other pane to switch to.
    if (titleId == 0 && m_pMethodCtrl)
        m_pMethodCtrl->ResetControl();
}

void CMethodView::ShowDataSetMethod(CMemoryStorage* method)
{
    if (!m_pMethodCtrl)
        return;
    // Resetting first means that a null method leaves an empty text instead of the previous data
    // set's method.
    m_pMethodCtrl->ResetControl();
    if (method && m_pMethodCtrl->GetControlUnknown())
        method->Restore(m_pMethodCtrl->GetControlUnknown(), FALSE, FALSE);
    m_pMethodCtrl->repaint();
}

void CMethodView::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton && m_pMethodCtrl) {
        // The point is in view coordinates and the rectangle in the control's; they agree because
        // the control fills the view from its top left corner.
        const QPoint at = event->position().toPoint();
        const QRect start = m_pMethodCtrl->rect();
        CControlDragSource().DoDrag(&at, DROPEFFECT_COPY | DROPEFFECT_MOVE, &start, m_pMethodCtrl.get(),
                                    m_pMethodCtrl->GetControlUnknown());
    }
    CSpcBaseView::mousePressEvent(event);
}

void CMethodView::resizeEvent(QResizeEvent* event)
{
    CSpcBaseView::resizeEvent(event);
    if (m_pMethodCtrl)
        m_pMethodCtrl->resize(size());
}

} // namespace Spectrum
