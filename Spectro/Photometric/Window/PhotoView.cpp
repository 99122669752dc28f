/*
 * Hosts the document's controls in panes and routes size, focus, commands, properties and drags to
 * them. CPhotoView does the shared work and reaches the control only through the virtual
 * GetControl, which each pane answers from the document, so a pane stores no control pointer of
 * its own. CreateControls has to succeed before there is a control to work on; until then resizing
 * and focus changes pass without effect. The sample pane differs in holding two tables and
 * choosing between them by the document's SEP mode at each call.
 */
#include "Spectro/Photometric/Window/PhotoView.h"

#include "Container/Glue/TEVContainerUtl.h"
#include "Container/Interfaces/CmdUI.h"
#include "Spectro/ModuleFramework/ControlHelpers.h"
#include "Spectro/ModuleFramework/ManageState.h"
#include "Spectro/Photometric/Document/DocumentStrings.h"
#include "Spectro/Photometric/Document/PhotoDoc.h"
#include "Spectro/Photometric/Document/PhotoHostedControls.h"
#include "Spectro/Photometric/Document/PhotoPanes.h"
#include "Spectro/Photometric/PhotometricLibrary.h"
#include "Spectro/Photometric/Window/WindowStrings.h"

#include <QCursor>
#include <QFocusEvent>
#include <QMetaMethod>

namespace Photometric {

namespace {

// Gives the clipboard command for an id, or a negative number when the id is none; OnCommand and
// OnUpdateCommand both use it, so they agree on which ids the pane handles.
int clipboardCommand(UINT id)
{
    return Spectrum::OcxClipboardCommandOf(id, ID_EDIT_SELECT_ALL);
}

// The curve control's press in its area (its LButtonDown event) starts a drag of the pane.
void dragOnPress(CPhotoView* view, Spectrum::CControlWrapper* curve)
{
    QWidget* window = curve ? curve->GetControlWindow() : nullptr;
    if (!window)
        return;
    // The signal is looked up by name at run time, and the text must match its declared signature,
    // LONG included. A control without it is simply not draggable. DragControl takes no arguments,
    // so the three values are dropped, and it must stay invokable for indexOfMethod to find it.
    const int index = window->metaObject()->indexOfSignal("LButtonDown(LONG,LONG,LONG)");
    if (index >= 0)
        QObject::connect(window, window->metaObject()->method(index), view,
                         view->metaObject()->method(view->metaObject()->indexOfMethod("DragControl()")));
}

} // namespace

CPhotoView::CPhotoView(CPhotoDoc* document, QWidget* parent) : QWidget(parent), m_document(document)
{
    // A plain widget takes no focus; with this policy Tab and a click both bring it here, and
    // focusInEvent passes it on.
    setFocusPolicy(Qt::StrongFocus);
}

CPhotoView::~CPhotoView() = default;

void CPhotoView::ResizeControl()
{
    // A resize can come before the controls are made, hence the check. rect() starts at 0,0, so a
    // pane of 400 x 300 gives the control exactly that area.
    if (Spectrum::CControlWrapper* control = GetControl())
        control->setGeometry(rect());
}

void CPhotoView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    ResizeControl();
}

void CPhotoView::focusInEvent(QFocusEvent* event)
{
    QWidget::focusInEvent(event);
    Spectrum::CControlWrapper* control = GetControl();
    if (!control)
        return;
    // The search goes through all levels below the control. The mask keeps widgets reachable by
    // Tab: StrongFocus contains the TabFocus bit, ClickFocus does not. Widgets with a focus proxy
    // are passed over because they would hand the focus to another one. If none fits, the pane
    // keeps the focus.
    for (QWidget* child : control->findChildren<QWidget*>())
        if (child->isVisible() && child->isEnabled() && (child->focusPolicy() & Qt::TabFocus) &&
            !child->focusProxy()) {
            child->setFocus(event->reason());
            return;
        }
}

BOOL CPhotoView::CanEditSettings() const
{
    // Without a document there is nobody to ask and the answer is TRUE; m_document turns null by
    // itself when the document is destroyed.
    return !m_document || m_document->ContainerLinks().HasRight(windowString(IDS_RIGHT_EDIT_SETTINGS))
               ? TRUE
               : FALSE;
}

void CPhotoView::UpdatePropertySheet(BOOL create)
{
    Spectrum::CTEVManageState state(moduleResources());
    if (!CanEditSettings()) {
        // A null object is passed on rather than just returning, so that a sheet showing an
        // earlier control's pages is emptied.
        ShowPinnedProperties(nullptr, QString(), TRUE, create);
        return;
    }
    Spectrum::CControlWrapper* control = GetControl();
    IUnknown* object = control ? control->GetControlUnknown() : nullptr;
    // The title replaces the placeholder: "%s Properties" with the title "Curve" gives "Curve
    // Properties".
    const QString caption =
        object ? windowString(IDS_PROPERTIES_CAPTION).replace(QLatin1String("%s"), GetTitle()) : QString();
    ShowPinnedProperties(object, caption, TRUE, create);
}

DWORD CPhotoView::DragControl()
{
    Spectrum::CControlWrapper* control = GetControl();
    if (!control || !control->GetControlUnknown())
        return Spectrum::DROPEFFECT_NONE;
    // The cursor is converted to the pane's coordinates because the control's geometry, passed
    // beside it, is relative to the pane too.
    const QPoint point = mapFromGlobal(QCursor::pos());
    const QRect start = control->geometry();
    Spectrum::CControlDragSource source;
    return source.DoDrag(&point, Spectrum::DROPEFFECT_COPY | Spectrum::DROPEFFECT_MOVE, &start, control);
}

void CPhotoView::OnActivateView(BOOL activate, CPhotoView* activated, CPhotoView* deactivated)
{
    // Another pane of the same splitter: the window stays the one the user works in.
    CPhotoView* other = activate ? deactivated : activated;
    // Going from pane A to pane B calls this for either pane with the other one as other, and both
    // calls end here. A view with another parent, or none at all, goes on to the sheet.
    if (other && other != this && other->parentWidget() == parentWidget())
        return;
    // The same view on both sides means that no view was exchanged, so there is nothing to update.
    // FALSE refreshes an open sheet but does not open one.
    if (activated != deactivated)
        UpdatePropertySheet(FALSE);
}

BOOL CPhotoView::OnCommand(UINT id)
{
    if (id == ID_VIEW_PROPERTIES) {
        // Runs the same check as the menu item, so a command that arrives by another way is held
        // back as well. It still counts as handled then.
        CCmdUI ui(id);
        OnUpdateCommand(id, &ui);
        if (ui.enabled())
            UpdatePropertySheet(TRUE);
        return TRUE;
    }
    const int command = clipboardCommand(id);
    if (command < 0)
        return FALSE;
    Spectrum::OcxClipboardCommand(GetControl(), command);
    return TRUE;
}

BOOL CPhotoView::OnUpdateCommand(UINT id, CCmdUI* ui) const
{
    if (!ui)
        return FALSE;
    if (id == ID_VIEW_PROPERTIES) {
        ui->Enable(CanEditSettings());
        return TRUE;
    }
    const int command = clipboardCommand(id);
    if (command < 0)
        return FALSE;
    // Asks the control currently shown, so in the sample pane the answer follows the SEP mode.
    ui->Enable(Spectrum::OcxClipboardQuery(GetControl(), command) ? TRUE : FALSE);
    return TRUE;
}

// ---- The four panes ---------------------------------------------------------------------------

BOOL CStandardGridView::CreateControls()
{
    Spectrum::CTEVManageState state(moduleResources());
    return GetDocument() && GetDocument()->Controls().CreateStandardTableControls(this) ? TRUE : FALSE;
}

Spectrum::CControlWrapper* CStandardGridView::GetControl() const
{
    return GetDocument() ? GetDocument()->GetStandardGrid() : nullptr;
}

QString CStandardGridView::GetTitle() const
{
    return documentString(IDS_WINDOW_STANDARD_TABLE);
}

BOOL CCalCrvView::CreateControls()
{
    Spectrum::CTEVManageState state(moduleResources());
    if (!GetDocument() || !GetDocument()->Controls().CreateCurve(this))
        return FALSE;
    // Must come after the creation, since GetControl has nothing to return before it.
    dragOnPress(this, GetControl());
    return TRUE;
}

Spectrum::CControlWrapper* CCalCrvView::GetControl() const
{
    return GetDocument() ? GetDocument()->GetCurve() : nullptr;
}

QString CCalCrvView::GetTitle() const
{
    return documentString(IDS_WINDOW_CURVE);
}

BOOL CUnknownGridView::CreateControls()
{
    Spectrum::CTEVManageState state(moduleResources());
    CPhotoDoc* doc = GetDocument();
    // Both tables are required, whichever mode is on, and the line below relies on both being
    // there.
    if (!doc || !doc->Controls().CreateSampleTable(this) || !doc->Controls().CreateSepGrid(this))
        return FALSE;
    // One of the two shows.
    (doc->Panes().IsSepMode() ? static_cast<QWidget*>(doc->GetSampleGrid()) : doc->GetSepGrid())->hide();
    return TRUE;
}

Spectrum::CControlWrapper* CUnknownGridView::GetControl() const
{
    CPhotoDoc* doc = GetDocument();
    if (!doc)
        return nullptr;
    // Read anew at each call, so after a change of mode the commands, focus and property sheet of
    // the base class reach the other table without further work.
    return doc->Panes().IsSepMode() ? static_cast<Spectrum::CControlWrapper*>(doc->GetSepGrid())
                                    : doc->GetSampleGrid();
}

QString CUnknownGridView::GetTitle() const
{
    return documentString(GetDocument() && GetDocument()->Panes().IsSepMode() ? IDS_WINDOW_SEP_TABLE
                                                                              : IDS_WINDOW_SAMPLE_TABLE);
}

void CUnknownGridView::ResizeControl()
{
    // The base version would size only the table on show; the hidden one would then appear in an
    // old size when the mode changes.
    if (CPhotoDoc* doc = GetDocument())
        for (QWidget* table :
             {static_cast<QWidget*>(doc->GetSampleGrid()), static_cast<QWidget*>(doc->GetSepGrid())})
            if (table)
                table->setGeometry(rect());
}

BOOL CUnkGrfView::CreateControls()
{
    Spectrum::CTEVManageState state(moduleResources());
    if (!GetDocument() || !GetDocument()->Controls().CreateSampleGraph(this))
        return FALSE;
    dragOnPress(this, GetControl());
    return TRUE;
}

Spectrum::CControlWrapper* CUnkGrfView::GetControl() const
{
    return GetDocument() ? GetDocument()->GetSampleGraph() : nullptr;
}

QString CUnkGrfView::GetTitle() const
{
    return documentString(IDS_WINDOW_SAMPLE_GRAPH);
}

} // namespace Photometric
