/*
 * Keeps one growing list of images and a map from command id to an index in it, and sets the icons
 * of a popup menu just as it is shown. LoadToolBarImages and AddIcon fill both and also record
 * what was loaded, so that RebuildImages can empty everything and load it again after a palette
 * change. The event filter that AttachToFrame installs on the application leads each shown popup
 * to ApplyImages.
 */
#include "Container/App/CoolMenuManager.h"
#include "Container/App/ToolBars.h"

#include "Platform/Resources/ToolBarStrip.h"

#include <QAction>
#include <QApplication>
#include <QEvent>
#include <QMenu>
#include <QPixmap>

namespace Container {

// Sees every popup of the program as it opens (popups are windows of their own, not the frame's).
class CCoolMenuManager::PopupWatcher : public QObject {
public:
    explicit PopupWatcher(const CCoolMenuManager& manager) : m_manager(manager) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Show)
            if (auto* menu = qobject_cast<QMenu*>(watched))
                m_manager.ApplyImages(menu);
        // False lets the event go on to the menu, which still has to handle it.
        return false;
    }

private:
    const CCoolMenuManager& m_manager;
};

CCoolMenuManager::CCoolMenuManager() = default;

CCoolMenuManager::~CCoolMenuManager() = default;

void CCoolMenuManager::AttachToFrame(QWidget* frame)
{
    HookWindow(frame);
    // One filter serves the whole application, so a second call hooks its frame but installs no
    // second filter.
    if (!m_popups && qApp) {
        m_popups = std::make_unique<PopupWatcher>(*this);
        qApp->installEventFilter(m_popups.get());
    }
}

BOOL CCoolMenuManager::LoadToolBarImages(UINT toolBarId)
{
    const Platform::Resources::ToolBarStrip* strip = Platform::Resources::findToolBarStrip(toolBarId);
    if (!strip)
        return FALSE;
    if (m_imageSize.isEmpty())
        m_imageSize = strip->imageSize;
    else if (strip->imageSize != m_imageSize)
        return FALSE;
    const QList<QImage> images = Platform::Resources::toolBarImages(*strip);
    // New images go behind those already there: with 5 images loaded, a strip of commands 10, 0,
    // 11 maps 10 to 5 and 11 to 6.
    int index = int(m_images.size());
    for (const QImage& img : images)
        m_images.append(toolBarIcon(img));
    for (UINT command : strip->commands) {
        if (command == 0)
            continue; // a separator has no image
        if (imageIndex(command) < 0)
            m_commandImages.insert(command, index);
        // Advances even when the command kept an earlier image, because the strip's own image was
        // appended all the same; otherwise the commands after it would show their neighbour's
        // picture.
        ++index;
    }
    m_toolBarIds.append(toolBarId);
    return TRUE;
}

BOOL CCoolMenuManager::AddIcon(UINT commandId, const QIcon& icon)
{
    const int index = int(m_images.size());
    m_images.append(icon);
    if (imageIndex(commandId) < 0)
        m_commandImages.insert(commandId, index);
    m_iconButtons.append({commandId, icon});
    return TRUE;
}

void CCoolMenuManager::Reset()
{
    m_images.clear();
    m_commandImages.clear();
    m_toolBarIds.clear();
    m_iconButtons.clear();
    m_imageSize = QSize();
}

void CCoolMenuManager::RebuildImages()
{
    // Copies, because Reset empties both lists and the two loaders fill them again.
    const QList<UINT> toolBars = m_toolBarIds;
    const QList<QPair<UINT, QIcon>> icons = m_iconButtons;
    Reset();
    for (UINT id : toolBars)
        LoadToolBarImages(id);
    for (const auto& [command, icon] : icons)
        AddIcon(command, icon);
    ++m_rebuilds;
}

QIcon CCoolMenuManager::image(UINT commandId) const
{
    const int index = imageIndex(commandId);
    return index >= 0 && index < m_images.size() ? m_images[index] : QIcon();
}

void CCoolMenuManager::ApplyImages(QMenu* menu) const
{
    if (!menu)
        return;
    for (QAction* a : menu->actions()) {
        if (a->menu()) {
            ApplyImages(a->menu());
            continue;
        }
        // An item without the property gives 0 and keeps the icon it has.
        const UINT id = a->property("commandId").toUInt();
        if (id == 0)
            continue;
        if (const QIcon icon = image(id); !icon.isNull())
            a->setIcon(icon);
    }
}

bool CCoolMenuManager::WindowProc(QEvent* event)
{
    if (event->type() == QEvent::PaletteChange)
        RebuildImages();
    return false;
}

} // namespace Container
