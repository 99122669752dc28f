#include "Container/App/MouseHook.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPointer>
#include <QWidget>
#include <QWindow>

#include <algorithm>
#include <vector>

namespace Container {

namespace {

// One press reaches the filter several times: for the window, for the widget under it, and for
// each parent it propagates to. A press is handled on its first sighting only.
struct PressKey {
    QEvent::Type type = QEvent::None;
    quint64 timestamp = 0;
    QPointF globalPos;
    Qt::MouseButton button = Qt::NoButton;
    bool operator==(const PressKey&) const = default;
};

class HookFilter : public QObject {
public:
    std::vector<std::function<bool(const CMouseHook::Press&)>*> handlers;

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        const QEvent::Type t = event->type();
        if (t != QEvent::MouseButtonPress && t != QEvent::NonClientAreaMouseButtonPress &&
            t != QEvent::MouseButtonDblClick)
            return false;
        auto* mouse = static_cast<QMouseEvent*>(event);
        const PressKey key{t, mouse->timestamp(), mouse->globalPosition(), mouse->button()};
        if (m_seen && key == m_last)
            return m_swallowed;
        m_seen = true;
        m_last = key;
        m_swallowed = false;

        QWidget* widget = qobject_cast<QWidget*>(watched);
        if (!widget && watched->isWindowType())
            widget = QApplication::widgetAt(mouse->globalPosition().toPoint());
        const CMouseHook::Press press{widget, mouse->globalPosition().toPoint(), int(mouse->button())};
        // A hook may take itself (or another) out while it runs.
        const std::vector<std::function<bool(const CMouseHook::Press&)>*> now(handlers.rbegin(),
                                                                              handlers.rend());
        // The last hook taking itself out deletes this filter: nothing of it is touched after that.
        const QPointer<HookFilter> alive(this);
        for (auto* h : now) {
            if (std::find(handlers.begin(), handlers.end(), h) == handlers.end())
                continue;
            const bool taken = (*h)(press);
            if (!alive)
                return taken;
            if (taken) {
                m_swallowed = true;
                return true;
            }
        }
        return false;
    }

private:
    bool m_seen = false;
    PressKey m_last;
    bool m_swallowed = false;
};

HookFilter*& filter()
{
    static HookFilter* f = nullptr;
    return f;
}

} // namespace

CMouseHook::CMouseHook(Handler handler) : m_handler(std::move(handler))
{
    HookFilter*& f = filter();
    if (!f) {
        f = new HookFilter;
        qApp->installEventFilter(f);
    }
    f->handlers.push_back(&m_handler);
}

CMouseHook::~CMouseHook()
{
    HookFilter*& f = filter();
    if (!f)
        return;
    std::erase(f->handlers, &m_handler);
    if (f->handlers.empty()) {
        delete f; // takes itself out of the application's filters
        f = nullptr;
    }
}

int CMouseHook::count()
{
    return filter() ? int(filter()->handlers.size()) : 0;
}

bool CMouseHook::isComboDropDown(const QWidget* widget)
{
    for (const QWidget* w = widget; w; w = w->parentWidget())
        if (w->inherits("QComboBoxPrivateContainer"))
            return true;
    return false;
}

} // namespace Container
