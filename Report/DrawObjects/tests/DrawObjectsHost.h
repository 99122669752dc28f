// The drawing objects in the shared test host window, as a report page holds them, and the link
// pane with what it announces recorded.
#pragma once

#include "Report/DrawObjects/DrawObjectPages.h"
#include "Report/DrawObjects/LinkPaneCtrl.h"
#include "Report/DrawObjects/ShapeObjectCtrl.h"
#include "Report/DrawObjects/TextObjectCtrl.h"
#include "Testing/ControlHost/ControlHost.h"

#include <gtest/gtest.h>

namespace DrawObjectsTests {

// The object's rectangle is 200 by 100 at (10, 10), which leaves 10 units free at the left and top
// of the 260 by 160 area and 50 at the right and bottom.
template <class C> struct ObjectHost : Testing::ControlHost<C> {
    ObjectHost() : Testing::ControlHost<C>(QSize(260, 160), QRect(10, 10, 200, 100)) {}
};

struct PaneHost : Testing::ControlHost<DrawObjects::CDefaultLinkPaneCtrl> {
    PaneHost() : ControlHost(QSize(), QRect(0, 0, 0, 0))
    {
        // The lambda keeps a pointer to this host, so a host must not be copied or moved once
        // built. The signal's order is top, left, height, width, not Qt's x, y, width, height.
        QObject::connect(control, &DrawObjects::CDefaultLinkPaneCtrl::sizeChanged,
                         [this](double t, double l, double h, double w) {
                             sizes.push_back({t, l, h, w});
                         });
        QObject::connect(control, &DrawObjects::CDefaultLinkPaneCtrl::printEveryChanged,
                         [this](BOOL on) { printEvery.push_back(on); });
    }
    ITEVOCXLink* link()
    {
        // Queried at the first call and then kept. The host owns the reference, so callers must
        // not release the pointer.
        if (!m_link)
            m_link = Testing::queryAs<ITEVOCXLink>(ref.get());
        return m_link.get();
    }

    struct Size {
        double top, left, height, width;
        friend bool operator==(const Size&, const Size&) = default;
    };
    std::vector<Size> sizes;
    std::vector<BOOL> printEvery;

private:
    ComPtr<ITEVOCXLink> m_link;
};

inline ComPtr<IPersistStorage> persistOf(IDispatch* object)
{
    return Testing::queryAs<IPersistStorage>(object);
}

using Testing::memoryStorage;
using Testing::saveShot;

} // namespace DrawObjectsTests
