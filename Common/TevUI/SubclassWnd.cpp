/*
 * Keeps a map from each widget to its hooks beside Qt's own filter list, so that Chain can report
 * them. HookWindow leaves the old chain before it joins the new one at the front, the order in
 * which Qt runs filters. UI events arrive in eventFilter and go on to WindowProc.
 */
#include "Common/TevUI/SubclassWnd.h"

#include <QHash>

namespace {

// Each hooked widget's chain, first hook first.
QHash<const QWidget*, QList<CSubclassWnd*>>& chains()
{
    static QHash<const QWidget*, QList<CSubclassWnd*>> map;
    return map;
}

} // namespace

CSubclassWnd::CSubclassWnd() = default;

CSubclassWnd::~CSubclassWnd()
{
    HookWindow(nullptr);
}

BOOL CSubclassWnd::HookWindow(QWidget* window)
{
    if (QWidget* old = m_window) {
        old->removeEventFilter(this);
        // Otherwise the old widget's end would still call into this hook.
        disconnect(m_gone);
        QList<CSubclassWnd*>& chain = chains()[old];
        chain.removeAll(this);
        if (chain.isEmpty())
            chains().remove(old);
    }
    m_window = window;
    if (!window)
        return TRUE;
    window->installEventFilter(this);
    chains()[window].prepend(this);
    // The widget's end takes down the whole chain.
    const QWidget* key = window;
    // The pointer serves only as a map key here and is not dereferenced, as the widget is already
    // being destroyed.
    m_gone = connect(window, &QObject::destroyed, this, [key] {
        const QList<CSubclassWnd*> chain = chains().take(key);
        for (CSubclassWnd* hook : chain)
            hook->windowGone();
    });
    return TRUE;
}

void CSubclassWnd::windowGone()
{
    disconnect(m_gone);
    m_window = nullptr;
}

QList<CSubclassWnd*> CSubclassWnd::Chain(const QWidget* window)
{
    return chains().value(window);
}

bool CSubclassWnd::WindowProc(QEvent*)
{
    return false;
}

bool CSubclassWnd::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_window.data())
        return WindowProc(event);
    return QObject::eventFilter(watched, event);
}
