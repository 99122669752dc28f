// A test host window holding a link list as the layout view does, its pages opened on it, and
// a message service that records instead of showing.
#pragma once

#include "Common/TevUtil/MessageService.h"
#include "Report/LinkList/LinkListCtrl.h"
#include "Report/LinkList/LinkListPages.h"

#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

namespace LinkListTests {

struct ListHost {
    ListHost()
    {
        list = new LinkList::CLinkListCtrl;
        ref = ComPtr<IDispatch>(static_cast<IDispatch*>(list));
        list->setParent(&window);
        list->setGeometry(0, 0, 0, 0);
        QObject::connect(list, &TevOcx::CTevOleControl::BoundPropertyChanged,
                         [this](DISPID id) { announced.push_back(id); });
        QObject::connect(list, &LinkList::CLinkListCtrl::sizeChanged,
                         [this](double t, double l, double h, double w) {
                             sizes.push_back({t, l, h, w});
                         });
        QObject::connect(list, &LinkList::CLinkListCtrl::printLinkSelectedChanged,
                         [this](const VARIANT& selected, const VARIANT& optional) {
                             selections.push_back({Platform::Com::ReadBstrVector(&selected), selected.vt,
                                                   optional.vt,
                                                   optional.vt == VT_BOOL ? optional.boolVal != 0 : false});
                         });
    }
    LinkList::CLinkListCtrl* operator->() const { return list; }
    ITEVOCXLink* link()
    {
        if (!m_link)
            list->QueryInterface(ITEVOCXLink::iid, m_link.putVoid());
        return m_link.get();
    }
    // Offers the links; include: -1 none, else a VT_BOOL of it.
    void offer(const QStringList& ids, const QStringList& texts, const QStringList& selected, int include,
               LONG max)
    {
        Platform::Com::Variant i, t, s, inc;
        Platform::Com::PutBstrVector(&i, ids);
        Platform::Com::PutBstrVector(&t, texts);
        if (!selected.isEmpty())
            Platform::Com::PutBstrVector(&s, selected);
        if (include >= 0) {
            inc.vt = VT_BOOL;
            inc.boolVal = include ? VARIANT_TRUE : VARIANT_FALSE;
        }
        EXPECT_EQ(link()->SetLinkInfo(&i, &t, &s, &inc, max), S_OK);
    }

    struct Size {
        double top, left, height, width;
        friend bool operator==(const Size&, const Size&) = default;
    };
    struct Selection {
        QStringList selected;
        VARTYPE selectedType;
        VARTYPE optionalType;
        bool include;
    };
    QWidget window;
    LinkList::CLinkListCtrl* list;
    ComPtr<IDispatch> ref;
    std::vector<DISPID> announced;
    std::vector<Size> sizes;
    std::vector<Selection> selections;

private:
    ComPtr<ITEVOCXLink> m_link;
};

// A page opened on the list in its own host window (the pinned sheet's place).
template <class Page> struct PageHost {
    explicit PageHost(ListHost& host)
    {
        page = new Page;
        ref = ComPtr<IPropertyPage>(static_cast<IPropertyPage*>(page));
        IUnknown* object = host.ref.get();
        EXPECT_EQ(ref->SetObjects(1, &object), S_OK);
        window.resize(420, 260);
        EXPECT_EQ(ref->Activate(&window), S_OK);
        page->setGeometry(0, 0, 420, 260);
        window.show();
        window.activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&window));
    }
    QWidget window;
    Page* page;
    ComPtr<IPropertyPage> ref;
};

// Records the messages and answers OK.
struct RecordedMessages : TevUtil::MessageService {
    int show(const TevUtil::Message& m) override
    {
        shown.push_back(m);
        return IDOK;
    }
    std::vector<TevUtil::Message> shown;
};

inline void saveShot(const QImage& image, const char* name)
{
    if (qEnvironmentVariableIsSet("ORVEXA_SCREENSHOTS"))
        image.save(QStringLiteral("%1/%2.png").arg(qEnvironmentVariable("ORVEXA_SCREENSHOTS"), name));
}

} // namespace LinkListTests
