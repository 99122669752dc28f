// CPhotoContextMenu: what the photometric document adds to its hosted controls' context menus, by
// the window's active view (the method for the tables, the sample table's operations, print and
// properties), the status texts and states of those items, and their commands. The document's COM
// identity answers ITevContextMenu through it.
#pragma once

#include "Platform/Base/WinTypes.h"

#include <functional>

class QMenu;
class QWidget;

namespace Photometric {

class CPhotoDoc;

class CPhotoContextMenu {
public:
    explicit CPhotoContextMenu(CPhotoDoc& document) : m_doc(document) {}

    // The window's active view's hosted control (null for a view without one); FALSE while there
    // is no window, as without a source.
    void SetActiveControlSource(std::function<BOOL(QWidget*& control)> source)
    {
        m_activeControl = std::move(source);
    }

    // The position after the last item inserted (index when nothing is).
    UINT AddMenuItems(QMenu* menu, UINT index);
    // E_INVALIDARG for ids that are not the document's.
    HRESULT InvokeCommand(UINT command);
    // The command's status text, at most size - 1 bytes of it (UTF-8) and always terminated.
    HRESULT GetCommandString(UINT command, char* buffer, UINT size);
    BOOL IsCommandEnabled(UINT command);

private:
    CPhotoDoc& m_doc;
    std::function<BOOL(QWidget*&)> m_activeControl;
};

} // namespace Photometric
