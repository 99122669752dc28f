#include "Spectro/ModuleFramework/ModuleChildFrame.h"

#include "Container/Interfaces/CmdUI.h"

#include <QMdiArea>
#include <QShortcut>

namespace Spectrum {

struct CModuleChildFrame::WindowKeys {
    // The module's frame the user works in: the area's active window when it is one of the
    // module's frames and shown (a hidden frame may stay the area's active one). Without an area
    // the keys belong to the frame itself.
    static CModuleChildFrame* workingFrame(QMdiArea* area, QWidget* host, const char* keysName)
    {
        QWidget* window = area ? static_cast<QWidget*>(area->activeSubWindow()) : host;
        auto* frame = qobject_cast<CModuleChildFrame*>(window);
        if (!frame || !frame->isVisible() || qstrcmp(frame->m_windowKeysName, keysName) != 0)
            return nullptr;
        return frame;
    }

    static void run(CModuleChildFrame* frame, QKeyCombination key)
    {
        const UINT command = frame->commandOfWindowKey(key);
        if (!command)
            return;
        // As for the menus: a command no update handler answers for is disabled.
        CCmdUI ui(command);
        if (frame->OnUpdateCommand(command, &ui) && (!ui.enableSet() || ui.enabled()))
            frame->OnCommand(command);
    }

    static void enable(QWidget* host, QMdiArea* area, const char* keysName)
    {
        const bool on = workingFrame(area, host, keysName) != nullptr;
        for (QShortcut* key :
             host->findChildren<QShortcut*>(QLatin1String(keysName), Qt::FindDirectChildrenOnly))
            key->setEnabled(on);
    }
};

UINT CModuleChildFrame::commandOfWindowKey(QKeyCombination key) const
{
    for (const WindowKey& k : m_windowKeyTable)
        if (k.key == key)
            return k.command;
    return 0;
}

void CModuleChildFrame::installWindowKeys(const char* keysName, std::span<const WindowKey> table)
{
    m_windowKeyTable = table;
    QList<QKeyCombination> keys;
    for (const WindowKey& k : table)
        keys.append(k.key);
    installWindowKeys(keysName, keys);
}

void CModuleChildFrame::installWindowKeys(const char* keysName, const QList<QKeyCombination>& keys)
{
    m_windowKeysName = keysName;
    QMdiArea* area = mdiArea();
    QWidget* host = area ? area->window() : this;
    if (!host->findChild<QShortcut*>(QLatin1String(keysName), Qt::FindDirectChildrenOnly)) {
        QPointer<QMdiArea> keysArea(area);
        for (QKeyCombination key : keys) {
            auto* shortcut = new QShortcut(QKeySequence(key), host);
            shortcut->setObjectName(QLatin1String(keysName));
            shortcut->setContext(Qt::WindowShortcut);
            connect(shortcut, &QShortcut::activated, host, [host, keysArea, keysName, key] {
                if (CModuleChildFrame* frame = WindowKeys::workingFrame(keysArea, host, keysName))
                    WindowKeys::run(frame, key);
            });
        }
        if (area)
            connect(area, &QMdiArea::subWindowActivated, host,
                    [host, keysArea, keysName] { WindowKeys::enable(host, keysArea, keysName); });
    }
    updateWindowKeys();
}

void CModuleChildFrame::updateWindowKeys()
{
    QMdiArea* area = mdiArea();
    if (!area || !m_windowKeysName)
        return;
    const char* keysName = m_windowKeysName;
    WindowKeys::enable(area->window(), area, keysName);
    // An activation under way shows the frame only after this call: look again once it is done.
    QMetaObject::invokeMethod(
        area,
        [area, keysName] {
            if (area->window())
                WindowKeys::enable(area->window(), area, keysName);
        },
        Qt::QueuedConnection);
}

} // namespace Spectrum
