#include "Common/TevUI/KeyboardMenus.h"

#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMdiSubWindow>
#include <QVariant>

#include <utility>

namespace TevUI {

namespace {

class ContextMenuKeys : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // X11 turns the Menu key into a context-menu event of its own, just before the key.
        if (event->type() == QEvent::ContextMenu && event->spontaneous() &&
            static_cast<QContextMenuEvent*>(event)->reason() == QContextMenuEvent::Keyboard)
            m_platformMenu = true;
        if (event->type() != QEvent::KeyPress)
            return false;
        auto* key = static_cast<QKeyEvent*>(event);
        if (!IsContextMenuKey(key->key(), int(key->modifiers())))
            return false;
        // Once per key, when it reaches the focus widget's window: no widget on the way (a graph
        // placing its own menu) took it.
        QWidget* focus = QApplication::focusWidget();
        if (!focus || watched != focus->window())
            return false;
        const bool platformMenu = std::exchange(m_platformMenu, false);
        if (!focus->isEnabled() || QApplication::activePopupWidget() ||
            (key->key() == Qt::Key_Menu && platformMenu))
            return false;
        const QPoint pos = focus->inputMethodQuery(Qt::ImCursorRectangle).toRect().center();
        QContextMenuEvent menu(QContextMenuEvent::Keyboard, pos, focus->mapToGlobal(pos), key->modifiers());
        QCoreApplication::sendEvent(focus, &menu);
        return true;
    }

private:
    bool m_platformMenu = false;
};

} // namespace

bool IsContextMenuKey(int key, int modifiers)
{
    const int held =
        modifiers & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
    return (key == Qt::Key_Menu && held == 0) || (key == Qt::Key_F10 && held == Qt::ShiftModifier);
}

void InstallKeyboardContextMenus()
{
    QCoreApplication* app = QCoreApplication::instance();
    if (!app || app->property("orvexaContextMenuKeys").toBool())
        return;
    app->setProperty("orvexaContextMenuKeys", true);
    app->installEventFilter(new ContextMenuKeys(app));
}

void AddChildWindowKeys(QMdiSubWindow* child)
{
    const auto add = [child](QKeyCombination key, auto&& run) {
        auto* action = new QAction(child);
        action->setShortcut(QKeySequence(key));
        // Several children share the main window: each key belongs to the one holding the focus.
        action->setShortcutContext(Qt::WidgetWithChildrenShortcut);
        QObject::connect(action, &QAction::triggered, child, run);
        child->addAction(action);
    };
    add(QKeyCombination(Qt::CTRL, Qt::Key_F10), [child] { child->showMaximized(); });
    add(QKeyCombination(Qt::CTRL, Qt::Key_F5), [child] { child->showNormal(); });
    add(QKeyCombination(Qt::ALT, Qt::Key_Minus), [child] { child->showSystemMenu(); });
}

} // namespace TevUI
