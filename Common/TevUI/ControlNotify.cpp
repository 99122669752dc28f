/*
 * Notices from a control travel as Qt events sent synchronously to its parent widget, so the
 * sender can read the parent's answer from the event as soon as sendEvent returns. Beeps go
 * through one shared handler that scoped objects swap in and out.
 */
#include "Common/TevUI/ControlNotify.h"

#include "Common/TevUtil/DataExchange.h"

#include <QApplication>
#include <QWidget>

QEvent::Type CCommandEvent::eventType()
{
    static const QEvent::Type type = QEvent::Type(QEvent::registerEventType());
    return type;
}

QEvent::Type CNotifyEvent::eventType()
{
    static const QEvent::Type type = QEvent::Type(QEvent::registerEventType());
    return type;
}

namespace TevUI {

LRESULT SendCommandToParent(QWidget* control, WORD code)
{
    QWidget* parent = control ? control->parentWidget() : nullptr;
    if (!parent)
        return 0;
    // The mask keeps a wide id out of the code's half: code 40 from control 1001 gives 0x002803E9.
    const UINT id = UINT(TevUtil::ControlId(control)) & 0xFFFF;
    CCommandEvent event((UINT(code) << 16) | id, control);
    QApplication::sendEvent(parent, &event);
    return event.result;
}

LRESULT SendNotifyToParent(QWidget* control, NMHDR& header)
{
    QWidget* parent = control ? control->parentWidget() : nullptr;
    if (!parent)
        return 0;
    CNotifyEvent event(header.idFrom, &header);
    QApplication::sendEvent(parent, &event);
    return event.result;
}

namespace {
BeepHandler& beeper()
{
    static BeepHandler handler;
    return handler;
}
} // namespace

void MessageBeep(UINT type)
{
    // With no handler and no QApplication, as in a console process, the beep is silently dropped.
    if (beeper())
        beeper()(type);
    else if (qobject_cast<QApplication*>(QCoreApplication::instance()))
        QApplication::beep();
}

ScopedBeepHandler::ScopedBeepHandler(BeepHandler handler) : m_previous(std::move(beeper()))
{
    beeper() = std::move(handler);
}

ScopedBeepHandler::~ScopedBeepHandler()
{
    beeper() = std::move(m_previous);
}

} // namespace TevUI
