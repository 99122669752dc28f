/*
 * Tests the print options page: which positions and sizes it accepts, how it shows them and how it
 * follows the control. Values reach the control through UpdateLink, the page loads them in
 * SetObjects, and Apply checks the edits and hands them back. A refused value has to leave the
 * control as it was, raise one message and put the focus on the edit at fault.
 */
#include "LinkListHost.h"

#include "Common/TevUI/IntlEdit.h"

#include <QCheckBox>
#include <QTest>

using namespace LinkList;
using namespace LinkListTests;

namespace {

// Control and page opened together. The link is updated before the page is built, so the page's
// first load already sees these values. The page is declared after host and is therefore destroyed
// first, while the control still exists. The arrow reaches the property page itself; page->ref is
// its COM interface.
struct Opened {
    explicit Opened(double pageWidth = 210, double pageHeight = 297)
    {
        host.link()->UpdateLink(FALSE, 1, 10, 20, 30, 40, pageWidth, pageHeight);
        page = std::make_unique<Testing::PageHost<CNoLinkPropPage>>(host.ref.get());
    }
    ListHost host;
    std::unique_ptr<Testing::PageHost<CNoLinkPropPage>> page;
    CNoLinkPropPage* operator->() const { return page->page; }
};

} // namespace

TEST(PrintOptionsPage, ChecksTheValuesInOrder)
{
    struct Case {
        const char* edit;
        const char* text;
        UINT message; // 0: accepted
        const char* focus;
    };
    // The cases sit on the limits: 0 is accepted for left and top but not for width, and 1000 is
    // accepted where 1000.001 is not. On the 210 by 297 page, left 210 and top 297 already count
    // as outside, while a width of 1000 passes.
    const Case cases[] = {
        {"left", "0", 0, nullptr},
        {"top", "0", 0, nullptr},
        {"width", "0", IDS_NOT_POSITIVE, "width"},
        {"height", "-1", IDS_NOT_POSITIVE, "height"},
        {"left", "-1", IDS_NEGATIVE_POSITION, "left"},
        {"width", "1000", 0, nullptr},
        {"width", "1000.001", IDS_OVER_1000, "width"},
        {"left", "210", IDS_OUTSIDE_PAGE, "left"},
        {"top", "297", IDS_OUTSIDE_PAGE, "top"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.edit) + " " + c.text);
        TevUtil::ScopedRecordingMessages messages;
        Opened o;
        auto* edit = o->findChild<CIntlEdit*>(QLatin1String(c.edit));
        ASSERT_NE(edit, nullptr);
        edit->setText(QLatin1String(c.text));
        const HRESULT hr = o.page->ref->Apply();
        if (c.message == 0) {
            EXPECT_EQ(hr, S_OK);
            EXPECT_TRUE(messages.messages().isEmpty());
            double value = 0;
            ASSERT_TRUE(edit->GetFloat(value));
            VARIANT out;
            DISPPARAMS none;
            // Anything but left, top and width falls through to the height, so a case for another
            // edit needs its own branch here.
            const DISPID id = QLatin1String(c.edit) == QLatin1String("left")    ? DISPID_LEFT
                              : QLatin1String(c.edit) == QLatin1String("top")   ? DISPID_TOP
                              : QLatin1String(c.edit) == QLatin1String("width") ? DISPID_WIDTH
                                                                                : DISPID_HEIGHT;
            ASSERT_EQ(o.host.ref->Invoke(id, DISPATCH_PROPERTYGET, &none, &out), S_OK);
            EXPECT_EQ(out.dblVal, value);
            continue;
        }
        EXPECT_NE(hr, S_OK);
        ASSERT_EQ(size_t(messages.messages().size()), 1u);
        EXPECT_EQ(messages.messages()[0].id, c.message);
        // Waits up to two seconds while events are processed, since the focus may arrive only
        // through the event loop.
        EXPECT_TRUE(QTest::qWaitFor([&] { return QApplication::focusWidget() == edit; }, 2000))
            << "the focus goes to " << c.focus;
        EXPECT_TRUE(edit->isModified());
        EXPECT_EQ(o.host->GetWidth(), 30.0) << "nothing is handed to the control";
    }
}

TEST(PrintOptionsPage, ShowsThreeDecimalsAndFollowsTheControl)
{
    Opened o;
    EXPECT_EQ(o->widthEdit()->text(), QStringLiteral("30.000"));
    EXPECT_EQ(o->widthEdit()->maxLength(), 9);
    EXPECT_FALSE(o->printEveryBox()->isChecked());
    EXPECT_TRUE(o->widthEdit()->isEnabled());

    o.host.link()->EnableSizeMove(FALSE);
    o.host.link()->UpdateLink(TRUE, 1, 10, 20, 1.5, 40, 210, 297);
    // Marks the left edit, whose value stays 10 in the second update, so that the test can tell
    // whether the reload touched it.
    o->leftEdit()->setModified(true);
    // Detaching and attaching the same object makes the page load again, now with width 1.5.
    o.page->ref->SetObjects(0, nullptr);
    IUnknown* object = o.host.ref.get();
    o.page->ref->SetObjects(1, &object);
    EXPECT_EQ(o->widthEdit()->text(), QStringLiteral("1.500"));
    EXPECT_TRUE(o->leftEdit()->isModified()) << "an unchanged value is left alone";
    EXPECT_FALSE(o->widthEdit()->isEnabled());
    EXPECT_TRUE(o->printEveryBox()->isChecked());
    saveShot(o.page->window.grab().toImage(), "linklist-print-options-page");
}

TEST(PrintOptionsPage, GermanDecimalComma)
{
    ListHost host;
    host.link()->UpdateLink(FALSE, 1, 10, 20, 1.5, 40, 210, 297);
    QWidget window; // outlives the page
    // The page is owned through ref, so the plain pointer is usable only as long as ref lives.
    auto* page = new CNoLinkPropPage;
    ComPtr<IPropertyPage> ref(static_cast<IPropertyPage*>(page));
    IUnknown* object = host.ref.get();
    ref->SetObjects(1, &object);
    ASSERT_EQ(ref->Activate(&window), S_OK);
    // The edits already hold text loaded in their earlier locale, so the locale is set first and
    // the second SetObjects formats the values anew: 1.5 becomes "1,500".
    for (CIntlEdit* e : {page->widthEdit(), page->heightEdit(), page->leftEdit(), page->topEdit()})
        e->SetLocale(0x0407);
    ref->SetObjects(1, &object); // loads again in the edits' locale
    EXPECT_EQ(page->widthEdit()->text(), QStringLiteral("1,500"));
    page->widthEdit()->setText(QStringLiteral("2,250"));
    ASSERT_EQ(ref->Apply(), S_OK);
    EXPECT_EQ(host->GetWidth(), 2.25);
}
