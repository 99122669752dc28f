/*
 * Gives a pane its focus, painting, property sheet, clipboard commands and drag, worked out from
 * whatever GetActiveControl returns at that moment. Commands arrive through OnCommand, which
 * applies the rule of OnUpdateCommand to Properties before running it, and activation arrives
 * through OnActivateView, which refreshes an open sheet. A pane without a control draws its
 * display name, and its keys and mouse presses fall back to plain QWidget handling.
 */
#include "Spectro/Kinetics/Window/KineBaseView.h"

#include "Container/Glue/TEVContainerUtl.h"
#include "Container/Interfaces/CmdUI.h"
#include "Spectro/Kinetics/Document/KineticsDoc.h"
#include "Spectro/Kinetics/Files/Data/KineticsStrings.h"
#include "Spectro/Kinetics/KineticsLibrary.h"
#include "Spectro/Kinetics/Window/KineWindowStrings.h"
#include "Spectro/ModuleFramework/ControlHelpers.h"
#include "Spectro/ModuleFramework/ControlWrapper.h"
#include "Spectro/ModuleFramework/ManageState.h"

#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

namespace Kinetics {

namespace {

int clipboardCommand(UINT id)
{
    return Spectrum::OcxClipboardCommandOf(id, ID_EDIT_SELECT_ALL);
}

} // namespace

CKineBaseView::CKineBaseView(CKineticsDoc* document, QWidget* parent) : QWidget(parent), m_document(document)
{
    setFocusPolicy(Qt::StrongFocus);
}

CKineBaseView::~CKineBaseView() = default;

QObject* CKineBaseView::viewDocument() const
{
    return m_document;
}

void CKineBaseView::OnInitialUpdate()
{
    m_bInitialized = 1;
}

void CKineBaseView::OnActivateView(BOOL activate, CKineBaseView* activated, CKineBaseView* deactivated)
{
    Spectrum::CTEVManageState state(moduleResources());
    // Another pane of the same splitter: the window stays the one the user works in.
    CKineBaseView* other = activate ? deactivated : activated;
    // On activation the other pane is the one that loses, on deactivation the one that gains. The
    // frame passes null for it when the whole window comes forward, so this test and the next both
    // let that call through.
    if (other && other != this && other->parentWidget() == parentWidget())
        return;
    if (activated == deactivated)
        return;
    ShowPropertiesIfOpen();
    if (m_document)
        m_document->ClearUndoHistory();
}

void CKineBaseView::ShowProperties(ULONG, BOOL create)
{
    Spectrum::CTEVManageState state(moduleResources());
    QString name;
    GetDisplayName(name);
    // Stays null when the pane shows nothing or a widget that is no control wrapper; the sheet is
    // still called, with the pane's name in its caption.
    IUnknown* object = nullptr;
    if (auto* control = qobject_cast<Spectrum::CControlWrapper*>(GetActiveControl()))
        object = control->GetControlUnknown();
    ShowPinnedProperties(object, kineticsString(IDS_PROPERTIES_CAPTION).replace(QLatin1String("%s"), name),
                         TRUE, create);
}

void CKineBaseView::ShowPropertiesIfOpen()
{
    if (IsPinnedPropertySheetShown())
        ShowProperties(1, FALSE);
}

bool CKineBaseView::isViewCommand(UINT id)
{
    return clipboardCommand(id) >= 0 || id == ID_VIEW_PROPERTIES;
}

BOOL CKineBaseView::OnCommand(UINT id)
{
    if (id == ID_VIEW_PROPERTIES) {
        // The update rule is asked again here, so a key press cannot open the sheet without the
        // right. The id counts as handled even when refused.
        CCmdUI ui(id);
        OnUpdateCommand(id, &ui);
        if (ui.enabled())
            ShowProperties(1, TRUE);
        return TRUE;
    }
    const int command = clipboardCommand(id);
    if (command < 0)
        return FALSE;
    Spectrum::OcxClipboardCommand(qobject_cast<Spectrum::CControlWrapper*>(GetActiveControl()), command);
    return TRUE;
}

BOOL CKineBaseView::OnUpdateCommand(UINT id, CCmdUI* ui) const
{
    if (!ui)
        return FALSE;
    if (id == ID_VIEW_PROPERTIES) {
        ui->Enable(!m_document || m_document->IsRightEnabled(RightProperties) ? TRUE : FALSE);
        return TRUE;
    }
    const int command = clipboardCommand(id);
    if (command < 0)
        return FALSE;
    ui->Enable(
        Spectrum::OcxClipboardQuery(qobject_cast<Spectrum::CControlWrapper*>(GetActiveControl()), command)
            ? TRUE
            : FALSE);
    return TRUE;
}

void CKineBaseView::paintEvent(QPaintEvent*)
{
    // An empty pane names itself.
    QPainter p(this);
    p.fillRect(rect(), palette().color(QPalette::Base));
    if (hasFocus()) {
        // The 2 wide pen is centred on the rectangle's edge, so the rectangle is pulled in by 1: a
        // 100 by 80 pane gets (1, 1, 98, 78), and the stroke covers 0 to 2 and 98 to 100 across.
        p.setPen(QPen(palette().color(QPalette::Highlight), 2));
        p.drawRect(rect().adjusted(1, 1, -1, -1));
    }
    if (GetActiveControl())
        return;
    QString name;
    GetDisplayName(name);
    p.setPen(palette().color(QPalette::PlaceholderText));
    p.drawText(rect(), Qt::AlignCenter, name);
}

bool CKineBaseView::focusNextPrevChild(bool next)
{
    QWidget* control = GetActiveControl();
    // The focus chain is a ring, so the walk ends on coming back to the control; widgets outside
    // it are passed over. Shift+Tab, or a control with no field that takes Tab, falls through to
    // the QWidget rule.
    if (next && hasFocus() && control && control->isVisible())
        for (QWidget* w = control->nextInFocusChain(); w && w != control; w = w->nextInFocusChain())
            if (control->isAncestorOf(w) && w->isVisible() && w->isEnabled() &&
                (w->focusPolicy() & Qt::TabFocus)) {
                w->setFocus(Qt::TabFocusReason);
                return true;
            }
    return QWidget::focusNextPrevChild(next);
}

void CKineBaseView::keyPressEvent(QKeyEvent* event)
{
    const bool menuKey = event->key() == Qt::Key_Menu ||
                         (event->key() == Qt::Key_F10 && event->modifiers() == Qt::ShiftModifier);
    auto* wrapper = qobject_cast<Spectrum::CControlWrapper*>(GetActiveControl());
    QWidget* control = wrapper ? wrapper->GetControlWindow() : nullptr;
    if (!menuKey || !control || !control->isVisible()) {
        QWidget::keyPressEvent(event);
        return;
    }
    // The event carries the control's top left corner as its global position, since a key press
    // has no mouse point. sendEvent returns after delivery, so the event may live on the stack.
    QContextMenuEvent menu(QContextMenuEvent::Keyboard, QPoint(), control->mapToGlobal(QPoint()));
    QCoreApplication::sendEvent(control, &menu);
    event->accept();
}

void CKineBaseView::mousePressEvent(QMouseEvent* event)
{
    setFocus(Qt::MouseFocusReason);
    if (event->button() == Qt::LeftButton)
        if (auto* control = qobject_cast<Spectrum::CControlWrapper*>(GetActiveControl())) {
            const QRect drag = GetDragRect();
            const QPoint at = event->position().toPoint();
            // Centres the start rectangle on the press: (0, 0, 3, 3) has its centre at (1, 1), so
            // a press at (50, 40) gives (49, 39, 3, 3).
            const QRect start = drag.translated(at - drag.center());
            Spectrum::CControlDragSource().DoDrag(&at, Spectrum::DROPEFFECT_COPY | Spectrum::DROPEFFECT_MOVE,
                                                  &start, control);
        }
    QWidget::mousePressEvent(event);
}

void GetTimeUnitName(int unit, QString& name)
{
    switch (unit) {
    case 0:
        name = KineticsText(IDS_UNIT_SECOND);
        break;
    case 1:
        name = KineticsText(IDS_UNIT_MINUTE);
        break;
    case 2:
        name = KineticsText(IDS_UNIT_HOUR);
        break;
    default:
        name.clear();
        break;
    }
}

} // namespace Kinetics
