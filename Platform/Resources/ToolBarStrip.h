// Tool-bar strips: the images of a tool bar's buttons with their command ids, as a component
// keeps them among its resources. A strip is registered once under its resource id (ids are the
// component's own, so two components may not register the same id); frames, menus and tool bars
// look it up by that id.
#pragma once

#include "Platform/Base/Export.h"
#include "Platform/Base/WinTypes.h"

#include <QImage>
#include <QList>
#include <QSize>

#include <vector>

namespace Platform::Resources {

struct ToolBarStrip {
    UINT id = 0;
    QSize imageSize;
    // One per button in order; 0 stands for a separator and has no image.
    std::vector<UINT> commands;
    // One image per nonzero command, in XPM form (each image is an XPM array).
    std::vector<const char* const*> images;
};

// Registers the strip; false when its id is taken or its images do not match its commands.
ORVEXA_EXPORT bool addToolBarStrip(const ToolBarStrip& strip);
// Registers a strip of drawn images, one per nonzero command: their XPM form is kept for the
// life of the process. False as addToolBarStrip.
ORVEXA_EXPORT bool addDrawnToolBarStrip(UINT id, QSize imageSize, const std::vector<UINT>& commands,
                                        const QList<QImage>& images);
// Registers a strip whose button images stand side by side in one image file (a Qt resource such
// as ":/spectrum/toolbar.png"), left to right in the order of the nonzero commands, as a tool bar's
// bitmap holds them. False when the file does not load, its height is not the image height or its
// width is not one image per button; false as addToolBarStrip.
ORVEXA_EXPORT bool addToolBarStripFromFile(UINT id, QSize imageSize, const std::vector<UINT>& commands,
                                           const QString& path);
// Null when no strip has that id.
ORVEXA_EXPORT const ToolBarStrip* findToolBarStrip(UINT id);

// The strip's button images at its image size, one per nonzero command; an image that does not
// decode is an empty image of that size.
ORVEXA_EXPORT QList<QImage> toolBarImages(const ToolBarStrip& strip);
// The image of one command of the strip (null image when the strip has no such command).
ORVEXA_EXPORT QImage toolBarImage(const ToolBarStrip& strip, UINT command);

} // namespace Platform::Resources
