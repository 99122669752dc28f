// The images beside menu commands: every command that has an image on one of the container's
// tool-bar strips (or a module's, through ITEVContainer::AddMenuImages), or an icon (the report
// generator's and the modules'), shows it in every popup menu. Qt draws checks, disabled and
// selected items itself; the manager only keeps the command-to-image map and puts the images on
// the items of a popup as it opens.
#pragma once

#include "Common/TevUI/SubclassWnd.h"

#include <QHash>
#include <QIcon>
#include <QList>
#include <QPair>
#include <QSize>

#include <memory>

class QMenu;

namespace Container {

class ORVEXA_EXPORT CCoolMenuManager : public CSubclassWnd {
    Q_OBJECT
public:
    CCoolMenuManager();
    ~CCoolMenuManager() override;

    // Hooks the frame (colour changes rebuild the images) and sees every popup that opens.
    void AttachToFrame(QWidget* frame);
    // Adds the strip's images; the first strip sets the image size and a strip of another size is
    // refused (FALSE, nothing added). The first strip that names a command gives its image.
    BOOL LoadToolBarImages(UINT toolBarId);
    // The icon becomes the command's image unless the command has one. Always TRUE.
    BOOL AddIcon(UINT commandId, const QIcon& icon);
    void Reset();
    // Loads every strip and icon again, in their order.
    void RebuildImages();

    // The command's index in the image list, -1 when it has none.
    int imageIndex(UINT commandId) const { return m_commandImages.value(commandId, -1); }
    QIcon image(UINT commandId) const;
    int imageCount() const { return int(m_images.size()); }
    QSize imageSize() const { return m_imageSize; }
    int rebuilds() const { return m_rebuilds; }

    // Puts the images on the items of the popup that carry a command id (and on its submenus).
    void ApplyImages(QMenu* menu) const;

protected:
    bool WindowProc(QEvent* event) override;

private:
    QList<QIcon> m_images;
    QHash<UINT, int> m_commandImages;
    QList<UINT> m_toolBarIds;
    QList<QPair<UINT, QIcon>> m_iconButtons;
    QSize m_imageSize;
    int m_rebuilds = 0;
    class PopupWatcher;
    std::unique_ptr<PopupWatcher> m_popups;
};

} // namespace Container
