// The link list in the shared test host window, as the layout view holds it, with what it
// announces recorded.
#pragma once

#include "Report/LinkList/LinkListCtrl.h"
#include "Report/LinkList/LinkListPages.h"
#include "Testing/ControlHost/ControlHost.h"

#include <gtest/gtest.h>

namespace LinkListTests {

// The base class has created the control before the constructor body runs, so the recording starts
// after anything the control announced while it was being made.
struct ListHost : Testing::ControlHost<LinkList::CLinkListCtrl> {
    ListHost() : ControlHost(QSize(), QRect(0, 0, 0, 0))
    {
        QObject::connect(control, &TevOcx::CTevOleControl::BoundPropertyChanged,
                         [this](DISPID id) { announced.push_back(id); });
        QObject::connect(control, &LinkList::CLinkListCtrl::sizeChanged,
                         [this](double t, double l, double h, double w) {
                             sizes.push_back({t, l, h, w});
                         });
        QObject::connect(control, &LinkList::CLinkListCtrl::printLinkSelectedChanged,
                         [this](const VARIANT& selected, const VARIANT& optional) {
                             // Copies the strings and types out of the variants, which arrive by
                             // reference and need not outlast the signal.
                             selections.push_back({Platform::Com::ReadBstrVector(&selected), selected.vt,
                                                   optional.vt,
                                                   optional.vt == VT_BOOL ? optional.boolVal != 0 : false});
                         });
    }
    // Queries the interface on first use and keeps it. The host owns the reference, so callers
    // must not release the pointer.
    ITEVOCXLink* link()
    {
        if (!m_link)
            control->QueryInterface(ITEVOCXLink::iid, m_link.putVoid());
        return m_link.get();
    }
    // Offers the links; include: -1 none, else a VT_BOOL of it.
    void offer(const QStringList& ids, const QStringList& texts, const QStringList& selected, int include,
               LONG max)
    {
        // Made anew for each call, because SetLinkInfo() empties the arrays it is given.
        Platform::Com::Variant i, t, s, inc;
        Platform::Com::PutBstrVector(&i, ids);
        Platform::Com::PutBstrVector(&t, texts);
        // An empty selection is passed as VT_EMPTY, not as an array without elements.
        if (!selected.isEmpty())
            Platform::Com::PutBstrVector(&s, selected);
        if (include >= 0) {
            inc.vt = VT_BOOL;
            inc.boolVal = include ? VARIANT_TRUE : VARIANT_FALSE;
        }
        EXPECT_EQ(link()->SetLinkInfo(&i, &t, &s, &inc, max), S_OK);
    }

    // Members follow the argument order of sizeChanged. The comparison is exact, so tests should
    // use values that doubles hold exactly, such as 10.5.
    struct Size {
        double top, left, height, width;
        friend bool operator==(const Size&, const Size&) = default;
    };
    // include is false both when the setting is off and when it is not offered; optionalType tells
    // the two apart.
    struct Selection {
        QStringList selected;
        VARTYPE selectedType;
        VARTYPE optionalType;
        bool include;
    };
    // In the order of arrival, repeats included.
    std::vector<DISPID> announced;
    std::vector<Size> sizes;
    std::vector<Selection> selections;

private:
    ComPtr<ITEVOCXLink> m_link;
};

using Testing::saveShot;

} // namespace LinkListTests
