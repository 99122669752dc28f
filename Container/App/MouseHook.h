// The program's mouse hook: one application-wide event filter that offers every mouse-button
// press (in a window's client area or on its frame) to the hooks that exist, newest first, before
// any widget sees it. The filter is installed while at least one hook exists. Pop-ups that close
// on a click elsewhere (the undo and redo lists, the pinned property sheet) each hold one.
#pragma once

#include "Platform/Base/Export.h"

#include <QPoint>

#include <functional>

class QMouseEvent;
class QObject;
class QWidget;

namespace Container {

class ORVEXA_EXPORT CMouseHook {
public:
    // What a hook sees of a press: the widget under it (null when none of the program's is),
    // the global point and the button. Answering true swallows the press.
    struct Press {
        QWidget* widget;
        QPoint globalPos;
        int button;
    };
    using Handler = std::function<bool(const Press&)>;

    explicit CMouseHook(Handler handler);
    ~CMouseHook();
    CMouseHook(const CMouseHook&) = delete;
    CMouseHook& operator=(const CMouseHook&) = delete;

    // How many hooks exist (the filter is installed exactly while this is not 0).
    static int count();

    // A combo box's drop-down list, which belongs to its combo box although it is a window of
    // its own: a press there counts as inside the window of the combo box.
    static bool isComboDropDown(const QWidget* widget);

private:
    Handler m_handler;
};

} // namespace Container
