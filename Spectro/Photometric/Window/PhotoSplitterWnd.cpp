/*
 * Takes the windows out of all four panes before the base splitter is destroyed.
 */
#include "Spectro/Photometric/Window/PhotoSplitterWnd.h"

namespace Photometric {

CPhotoSplitterWnd::~CPhotoSplitterWnd()
{
    for (int row = 0; row < 2; ++row)
        for (int column = 0; column < 2; ++column)
            RemovePaneWindow(row, column);
}

} // namespace Photometric
