/*
 * Turns F1, what's-this clicks and right clicks into WinHelp calls for the control concerned.
 * Right clicks run through OnContextMenu of the dialog, page or sheet; in dialogs and sheets, F1,
 * what's-this clicks and CHelpRequestEvents run through f1Pressed or helpEvent to the virtual
 * OnHelpInfo. Both paths end without help when the help context id is 0. The constructors install
 * one application-wide event filter, which brings right clicks on disabled controls to
 * OnContextMenu as well.
 */
#include "Common/TevUI/CSHelp.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QGroupBox>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QWindow>

QEvent::Type CHelpRequestEvent::eventType()
{
    // The static makes the registration happen once, on the first call. Sender and receiver
    // compare against this number, so it must stay the same for the whole run.
    static const QEvent::Type type = QEvent::Type(QEvent::registerEventType());
    return type;
}

namespace TevUI {

HELPINFO helpInfoFor(QWidget* control, const QPoint& globalPos)
{
    HELPINFO info;
    info.iContextType = HELPINFO_WINDOW;
    info.iCtrlId = TevUtil::ControlId(control);
    info.hItemHandle = control;
    info.dwContextId = GetWindowContextHelpId(control);
    info.MousePos = globalPos;
    return info;
}

QWidget* controlAt(QWidget* dialog, const QPoint& pos)
{
    if (!dialog)
        return nullptr;
    // The point may hit an inner part without a control id, such as the line edit inside a combo
    // box, so the search climbs to the first ancestor that has one. Reaching the dialog itself
    // counts as background and gives null.
    for (QWidget* w = dialog->childAt(pos); w && w != dialog; w = w->parentWidget())
        if (TevUtil::ControlId(w) != 0 && !qobject_cast<QGroupBox*>(w))
            return w;
    return nullptr;
}

} // namespace TevUI

namespace {

// Context-menu help, dialog form: the control under the point, if it has a help context id.
void contextHelpAtPoint(QWidget* dialog, const QPoint& globalPos)
{
    QWidget* child = TevUI::controlAt(dialog, dialog->mapFromGlobal(globalPos));
    if (!child)
        return;
    const DWORD helpId = TevUI::GetWindowContextHelpId(child);
    if (helpId == 0)
        return;
    TevUI::WinHelp({HELP_CONTEXTMENU, DWORD(TevUtil::ControlId(child)), helpId, child});
}

// The part of a help request that both forms share: FALSE when the control has no help.
BOOL windowHelp(const HELPINFO* info)
{
    if (info->dwContextId == 0)
        return FALSE;
    TevUI::WinHelp({HELP_WM_HELP, DWORD(info->iCtrlId), info->dwContextId, info->hItemHandle});
    return TRUE;
}

// The control a keyboard or what's-this request is for.
QWidget* requestControl(QWidget* window)
{
    // The focus may lie in another window. The climb then never meets this window, or crosses a
    // window border on the way, and isAncestorOf rejects what it finds, since it only accepts
    // descendants within the same window.
    for (QWidget* w = QApplication::focusWidget(); w && w != window; w = w->parentWidget())
        if (TevUtil::ControlId(w) != 0 && window->isAncestorOf(w))
            return w;
    return nullptr;
}

// Events that turn into help requests: F1 in the window, and the what's-this click.
bool helpEvent(QWidget* window, QEvent* event, const std::function<BOOL(HELPINFO*)>& onHelpInfo)
{
    switch (event->type()) {
    case QEvent::QueryWhatsThis: {
        auto* e = static_cast<QHelpEvent*>(event);
        QWidget* control = TevUI::controlAt(window, e->pos());
        // Qt asks this while the pointer moves in what's-this mode, and the accepted flag decides
        // which cursor it shows. True is returned either way, so the base class cannot change the
        // answer.
        event->setAccepted(control && TevUI::GetWindowContextHelpId(control) != 0);
        return true;
    }
    case QEvent::WhatsThis: {
        auto* e = static_cast<QHelpEvent*>(event);
        QWidget* control = TevUI::controlAt(window, e->pos());
        // A click on the background is left to the base class.
        if (!control)
            return false;
        HELPINFO info = TevUI::helpInfoFor(control, e->globalPos());
        event->setAccepted(onHelpInfo(&info) != FALSE);
        return true;
    }
    default:
        break;
    }
    // The event type is only known at run time, so it cannot be a case label above.
    if (event->type() == CHelpRequestEvent::eventType()) {
        auto* e = static_cast<CHelpRequestEvent*>(event);
        // The accepted flag carries the handler's answer back to the sender; a sheet that passed
        // the request on reads it there.
        event->setAccepted(onHelpInfo(&e->info) != FALSE);
        return true;
    }
    return false;
}

// Takes only F1 without modifiers, and then reports the key as used even when the handler finds no
// help, so it does not travel on to the base class.
bool f1Pressed(QWidget* window, QKeyEvent* event, const std::function<BOOL(HELPINFO*)>& onHelpInfo)
{
    if (event->key() != Qt::Key_F1 || event->modifiers() != Qt::NoModifier)
        return false;
    QWidget* control = requestControl(window);
    HELPINFO info = control ? TevUI::helpInfoFor(control) : TevUI::helpInfoFor(window);
    // Without a focused control the request is for the window itself: it keeps the window's help
    // context id but carries control id 0.
    if (!control)
        info.iCtrlId = 0;
    onHelpInfo(&info);
    return true;
}

} // namespace

// Disabled controls get no input events, not even the right click's context-menu event, yet they
// should still give help. This filter watches right clicks arriving at the windows and hands those
// on a disabled control to the nearest help base above it.
class DisabledControlHelp : public QObject {
public:
    static void install()
    {
        static DisabledControlHelp* filter = nullptr;
        // Each help base calls this from its constructor, and only the first call with an
        // application object present creates the filter. Without one nothing happens and a later
        // call tries again.
        if (!filter && qApp) {
            filter = new DisabledControlHelp;
            filter->setParent(qApp);
            qApp->installEventFilter(filter);
        }
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // A filter on the application sees the events of all its objects. Only the press arriving
        // at the native window counts: it comes before Qt picks the widget, and the same press is
        // not handled again on its way down.
        if (event->type() != QEvent::MouseButtonPress || !watched->isWindowType())
            return false;
        auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->button() != Qt::RightButton)
            return false;
        QWidget* top = nullptr;
        // The watched object is a QWindow, so the widget belonging to it has to be looked up
        // through its window handle.
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->windowHandle() == watched) {
                top = w;
                break;
            }
        if (!top)
            return false;
        const QPoint global = mouse->globalPosition().toPoint();
        QWidget* hit = top->childAt(top->mapFromGlobal(global));
        // An enabled control gets its own context-menu event; serving it here too would open help
        // twice.
        if (!hit || hit->isEnabled())
            return false;
        // The nearest help base wins, so a disabled control on a page inside a sheet is served by
        // the page and the search stops there.
        for (QWidget* w = hit->parentWidget(); w; w = w->parentWidget()) {
            if (auto* dlg = qobject_cast<CCSHelpDialog*>(w)) {
                dlg->OnContextMenu(dlg, global);
                break;
            }
            if (auto* page = qobject_cast<CCSHelpPPG*>(w)) {
                page->OnContextMenu(page, global);
                break;
            }
            if (auto* sheet = qobject_cast<CCSHelpPSheet*>(w)) {
                // A sheet expects the control itself, whereas dialogs and pages look it up from
                // the point.
                sheet->OnContextMenu(TevUI::controlAt(sheet, sheet->mapFromGlobal(global)), global);
                break;
            }
        }
        // The filter only watches; the press goes on to its normal handling in every case.
        return false;
    }
};

// Dialogs ------------------------------------------------------------------------------------------

CCSHelpDialog::CCSHelpDialog(UINT templateId, QWidget* parent) : CDialog(templateId, parent)
{
    DisabledControlHelp::install();
}

BOOL CCSHelpDialog::OnInitDialog()
{
    CDialog::OnInitDialog();
    // Qt hides a visible widget when its window flags change, so moving this to a point after the
    // dialog is shown would need another show().
    setWindowFlag(Qt::WindowContextHelpButtonHint, true);
    return TRUE;
}

void CCSHelpDialog::DoDataExchange(TevUtil::CDataExchange*) {}

// The window argument is ignored and the control is found from the point, which is why callers can
// simply pass the dialog.
void CCSHelpDialog::OnContextMenu(QWidget*, const QPoint& globalPos)
{
    contextHelpAtPoint(this, globalPos);
}

BOOL CCSHelpDialog::OnHelpInfo(HELPINFO* info)
{
    if (info->iContextType != HELPINFO_WINDOW)
        return TRUE;
    return windowHelp(info);
}

void CCSHelpDialog::contextMenuEvent(QContextMenuEvent* event)
{
    OnContextMenu(this, event->globalPos());
}

void CCSHelpDialog::keyPressEvent(QKeyEvent* event)
{
    if (!f1Pressed(this, event, [this](HELPINFO* i) { return OnHelpInfo(i); }))
        CDialog::keyPressEvent(event);
}

bool CCSHelpDialog::event(QEvent* event)
{
    // The base class sees only events that helpEvent left alone. The lambda calls the virtual
    // OnHelpInfo, so an override in a derived dialog takes part.
    return helpEvent(this, event, [this](HELPINFO* i) { return OnHelpInfo(i); }) || CDialog::event(event);
}

// Pages --------------------------------------------------------------------------------------------

CCSHelpPPG::CCSHelpPPG(UINT templateId, UINT captionId) : CPropertyPage(templateId, captionId)
{
    // The sheet gives help; the page shows no Help button of its own.
    m_psp.dwFlags &= ~PSP_HASHELP;
    DisabledControlHelp::install();
}

void CCSHelpPPG::DoDataExchange(TevUtil::CDataExchange*) {}

void CCSHelpPPG::OnContextMenu(QWidget*, const QPoint& globalPos)
{
    contextHelpAtPoint(this, globalPos);
}

void CCSHelpPPG::contextMenuEvent(QContextMenuEvent* event)
{
    OnContextMenu(this, event->globalPos());
}

// Sheets -------------------------------------------------------------------------------------------

CCSHelpPSheet::CCSHelpPSheet(UINT captionId, QWidget* parent, UINT selectPage)
    : CPropertySheet(captionId, parent, selectPage)
{
    DisabledControlHelp::install();
}

CCSHelpPSheet::CCSHelpPSheet(const QString& caption, QWidget* parent, UINT selectPage)
    : CPropertySheet(caption, parent, selectPage)
{
    DisabledControlHelp::install();
}

BOOL CCSHelpPSheet::OnInitDialog()
{
    const BOOL result = CPropertySheet::OnInitDialog();
    setWindowFlag(Qt::WindowContextHelpButtonHint, true);
    return result;
}

// Here the window argument decides and the point is unused. Null and the sheet itself both stand
// for the background and give no help.
void CCSHelpPSheet::OnContextMenu(QWidget* window, const QPoint&)
{
    if (!window || window == this)
        return;
    const DWORD helpId = TevUI::GetWindowContextHelpId(window);
    if (helpId == 0)
        return;
    TevUI::WinHelp({HELP_CONTEXTMENU, DWORD(TevUtil::ControlId(window)), helpId, window});
}

// A request the sheet does not serve goes to its owner, as the platform's default handling does.
BOOL CCSHelpPSheet::OnHelpInfo(HELPINFO* info)
{
    if (info->iContextType != HELPINFO_WINDOW) {
        QWidget* owner = parentWidget();
        if (!owner)
            return FALSE;
        // The event starts out unaccepted, so an owner that does not know this type yields FALSE.
        // sendEvent returns only after delivery, so the event can live on the stack and be read
        // right after.
        CHelpRequestEvent passed(*info);
        QCoreApplication::sendEvent(owner, &passed);
        return passed.isAccepted() ? TRUE : FALSE;
    }
    return windowHelp(info);
}

void CCSHelpPSheet::contextMenuEvent(QContextMenuEvent* event)
{
    // The lookup needs the position in the sheet's own coordinates, while the handler is given the
    // screen position.
    OnContextMenu(TevUI::controlAt(this, event->pos()), event->globalPos());
}

void CCSHelpPSheet::keyPressEvent(QKeyEvent* event)
{
    if (!f1Pressed(this, event, [this](HELPINFO* i) { return OnHelpInfo(i); }))
        CPropertySheet::keyPressEvent(event);
}

bool CCSHelpPSheet::event(QEvent* event)
{
    return helpEvent(this, event, [this](HELPINFO* i) { return OnHelpInfo(i); }) ||
           CPropertySheet::event(event);
}
