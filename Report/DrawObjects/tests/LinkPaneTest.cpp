/*
 * Drives the link pane and its position page as one round trip: UpdateLink sets the values, the
 * page shows them in its edits, keys change them, and Apply hands them back to the pane, whose
 * events the host records. Typed values reach the pane only with Apply, so the checks on recorded
 * events follow it. Refused input, a disabled size, millimetres and a German locale run through
 * the same path. The last test needs no page and covers who owns the link info and the field
 * client.
 */
#include "DrawObjectsHost.h"

#include "Common/TevUI/IntlEdit.h"
#include "Platform/Locale/Locale.h"
#include "Platform/Registry/Registry.h"
#include "Testing/TestEnvironment.h"

#include <QCheckBox>
#include <QLabel>
#include <QMetaMethod>

using namespace DrawObjects;
using namespace DrawObjectsTests;

namespace {

// The pane of an object one inch from the left and the top, 2 by 0.5 inches, on a letter page.
struct Opened {
    Opened()
    {
        // The first argument is the print-every flag and the second the unit: FALSE and 0 give a
        // cleared box and "in" labels, while TRUE and 1 further down give a ticked box and "mm".
        // Width comes before height here, the reverse of their order in the size event.
        EXPECT_EQ(host.link()->UpdateLink(FALSE, 0, 1, 1, 2, 0.5, 8.5, 11), S_OK);
        // The page is made after UpdateLink so that its edits start from these values, which is
        // why it is a pointer filled in the body and not a plain member.
        page = std::make_unique<Testing::PageHost<CPositionPage>>(host.ref.get(), QSize(360, 260));
    }
    // Declared before the page so that it is destroyed after it: members go in reverse order, and
    // the page is opened on this host's object.
    PaneHost host;
    std::unique_ptr<Testing::PageHost<CPositionPage>> page;
    CPositionPage* operator->() const { return page->page; }
};

// Replaces the edit's text by typing, as a user does.
void type(CIntlEdit* edit, const QString& text)
{
    // The edit already shows a value, so the old text is selected and deleted first; otherwise a
    // typed 3 would join "2.000". An empty text sends no further keys and leaves the field blank,
    // which the not-a-number case relies on.
    edit->setFocus();
    QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(edit, Qt::Key_Delete);
    QTest::keyClicks(edit, text);
}

// The labels beside the edits that name the unit.
long unitLabels(const QWidget* page, const char* unit)
{
    // The search covers nested children too, and the text must match exactly. The tests expect 4,
    // one label for each edit.
    const QList<QLabel*> labels = page->findChildren<QLabel*>();
    return std::count_if(labels.begin(), labels.end(),
                         [unit](QLabel* l) { return l->text() == QLatin1String(unit); });
}

// A field client that counts its references.
struct CountedClient : Platform::Com::ComObject<ITEVReportFieldClient> {
    HRESULT GetFieldText(const GUID*, const QString*, const QString*, QString*, LONG*) override
    {
        return E_FAIL;
    }
    ULONG refs()
    {
        // AddRef returns the count with the new reference in it, so the result is lowered by one:
        // with two holders it returns 3, and refs() gives 2.
        const ULONG n = AddRef();
        Release();
        return n - 1;
    }
};

} // namespace

TEST(LinkPane, ShowsUpdateLinkAndApplyingByKeysRaisesEachEventOnce)
{
    Opened o;
    EXPECT_EQ(o->leftEdit()->text(), QStringLiteral("1.000"));
    EXPECT_EQ(o->topEdit()->text(), QStringLiteral("1.000"));
    EXPECT_EQ(o->widthEdit()->text(), QStringLiteral("2.000"));
    EXPECT_EQ(o->heightEdit()->text(), QStringLiteral("0.500"));
    EXPECT_EQ(unitLabels(o.page->page, "in"), 4);
    EXPECT_FALSE(o->printEveryBox()->isChecked());
    EXPECT_TRUE(o.host.sizes.empty()) << "the host's own values raise nothing";

    type(o->widthEdit(), QStringLiteral("3"));
    ASSERT_EQ(o.page->ref->Apply(), S_OK);
    ASSERT_EQ(o.host.sizes.size(), 1u);
    // The order is top, left, height, width. Only the last value differs from what UpdateLink set,
    // but the event carries all four.
    EXPECT_EQ(o.host.sizes[0], (PaneHost::Size{1, 1, 0.5, 3}));
    EXPECT_EQ(o->widthEdit()->text(), QStringLiteral("3.000")) << "shown again as taken";
    EXPECT_TRUE(o.host.printEvery.empty());

    type(o->leftEdit(), QStringLiteral("2"));
    type(o->topEdit(), QStringLiteral("3.25"));
    ASSERT_EQ(o.page->ref->Apply(), S_OK);
    ASSERT_EQ(o.host.sizes.size(), 2u) << "two values of one page: one event";
    // Left was typed first, as 2, and top second, as 3.25, yet top leads in the event. The width
    // is still the 3 applied before, not the 2 from UpdateLink.
    EXPECT_EQ(o.host.sizes[1], (PaneHost::Size{3.25, 2, 0.5, 3}));

    o->printEveryBox()->setFocus();
    QTest::keyClick(o->printEveryBox(), Qt::Key_Space);
    ASSERT_EQ(o.page->ref->Apply(), S_OK);
    EXPECT_EQ(o.host.printEvery, std::vector<BOOL>{TRUE});
    EXPECT_EQ(o.host.sizes.size(), 2u) << "unchanged values raise nothing";
    saveShot(o.page->window.grab().toImage(), "position-page");
}

TEST(LinkPane, RefusesBadValuesWithTheFocusOnTheField)
{
    // The bounds are tight: left 8.5 is the page width itself and top 11 its height, so a position
    // on the far edge is already refused, and -0.001 is one step below zero at the three decimals
    // shown. The first column is the object name by which the edit is found.
    const struct {
        const char* edit;
        const char* text;
        UINT message;
    } cases[] = {
        {"width", "0", IDS_NOT_POSITIVE},     {"height", "-0.5", IDS_NOT_POSITIVE},
        {"left", "8.5", IDS_OUTSIDE_PAGE},    {"top", "11", IDS_OUTSIDE_PAGE},
        {"top", "-1", IDS_NEGATIVE_POSITION}, {"left", "-0.001", IDS_NEGATIVE_POSITION},
        {"width", "", IDS_NOT_A_NUMBER},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.edit) + " " + c.text);
        TevUtil::ScopedRecordingMessages messages;
        Opened o;
        auto* edit = o->findChild<CIntlEdit*>(QLatin1String(c.edit));
        ASSERT_NE(edit, nullptr);
        // A valid change on the same page as the bad value. The event and GetPrintEvery checks
        // below then prove that a refused Apply takes over neither of them.
        o->printEveryBox()->setChecked(true);
        type(edit, QLatin1String(c.text));
        // The focus leaves the edit under test, so that it can be there after Apply only if the
        // refusal moved it back. When the left edit is itself under test, the top edit takes the
        // focus instead.
        o->leftEdit()->setFocus();
        if (edit == o->leftEdit())
            o->topEdit()->setFocus();
        EXPECT_NE(o.page->ref->Apply(), S_OK);
        ASSERT_EQ(messages.messages().size(), 1);
        EXPECT_EQ(messages.messages()[0].id, c.message);
        EXPECT_EQ(messages.messages()[0].text, drawObjectsString(c.message));
        EXPECT_TRUE(QTest::qWaitFor([&] { return QApplication::focusWidget() == edit; }));
        EXPECT_TRUE(o.host.sizes.empty());
        EXPECT_TRUE(o.host.printEvery.empty()) << "nothing of a refused page is taken";
        EXPECT_EQ(o.host->GetWidth(), 2.0);
        EXPECT_EQ(o.host->GetPrintEvery(), FALSE);
    }
}

TEST(LinkPane, EnableSizeMoveFalseDisablesTheEditsAndMillimetresAreShown)
{
    PaneHost host;
    ASSERT_EQ(host.link()->UpdateLink(TRUE, 1, 10, 20, 30, 40, 210, 297), S_OK);
    // Disabling concerns the four edits only: the box can still be toggled and applied below, and
    // raises its own event without a size event.
    ASSERT_EQ(host.link()->EnableSizeMove(FALSE), S_OK);
    Testing::PageHost<CPositionPage> page(host.ref.get());
    for (CIntlEdit* e :
         {page.page->leftEdit(), page.page->topEdit(), page.page->widthEdit(), page.page->heightEdit()})
        EXPECT_FALSE(e->isEnabled()) << e->objectName().toStdString();
    EXPECT_TRUE(page.page->printEveryBox()->isChecked());
    EXPECT_EQ(unitLabels(page.page, "mm"), 4);
    // The box starts ticked from the TRUE given to UpdateLink, so one Space clears it and the
    // event carries FALSE.
    page.page->printEveryBox()->setFocus();
    QTest::keyClick(page.page->printEveryBox(), Qt::Key_Space);
    ASSERT_EQ(page.ref->Apply(), S_OK);
    EXPECT_EQ(host.printEvery, std::vector<BOOL>{FALSE});
    EXPECT_TRUE(host.sizes.empty());
}

TEST(LinkPane, GermanUserLocaleShowsDecimalCommas)
{
    Testing::ScopedTestEnvironment env;
    Platform::Registry::Key intl;
    ASSERT_EQ(
        Platform::Registry::Key::currentUser().create(QStringLiteral("Control Panel\\International"), intl),
        ERROR_SUCCESS);
    intl.setString(QStringLiteral("LocaleName"), QStringLiteral("de-DE"));
    intl.setString(QStringLiteral("sDecimal"), QStringLiteral(","));
    intl.setString(QStringLiteral("sThousand"), QStringLiteral("."));
    // Called once all three values are written and before the page opens, so that the edits are
    // filled with the new separators.
    Platform::Locale::refreshUserLocale();
    {
        Opened o;
        EXPECT_EQ(o->leftEdit()->text(), QStringLiteral("1,000"));
        EXPECT_EQ(o->heightEdit()->text(), QStringLiteral("0,500"));
        type(o->widthEdit(), QStringLiteral("2,25"));
        EXPECT_EQ(o.page->ref->Apply(), S_OK);
        // The comma was read as the decimal sign: "2,25" arrives as 2.25 and not as 225.
        EXPECT_EQ(o.host->GetWidth(), 2.25);
    }
    Platform::Locale::refreshUserLocale();
}

TEST(LinkPane, KeepsLinkInfoAndItsOwnReferenceToTheFieldClient)
{
    PaneHost host;
    Platform::Com::Variant ids, texts, selected, include;
    Platform::Com::PutBstrVector(&ids, {QStringLiteral("a")});
    Platform::Com::PutBstrVector(&texts, {QStringLiteral("A")});
    include.vt = VT_BOOL;
    include.boolVal = VARIANT_TRUE;
    EXPECT_EQ(host.link()->SetLinkInfo(&ids, &texts, &selected, &include, 1), S_OK);
    // SetLinkInfo empties the caller's variants, so they must be filled again before any further
    // call.
    EXPECT_EQ(ids.vt, VT_EMPTY) << "taken over, as from every link pane";
    EXPECT_EQ(texts.vt, VT_EMPTY);

    ComPtr<CountedClient> client(new CountedClient);
    ASSERT_EQ(host.link()->SetFieldClient(client.get()), S_OK);
    EXPECT_EQ(host->fieldClient(), client.get());
    EXPECT_EQ(client->refs(), 2u) << "the caller's and the pane's own";
    // A null client makes the pane release the reference it held, which leaves the caller's alone.
    ASSERT_EQ(host.link()->SetFieldClient(nullptr), S_OK);
    EXPECT_EQ(client->refs(), 1u);

    // Hosts find the events by name with these parameters.
    const QMetaObject* meta = host->metaObject();
    // The lookup is by text, so renaming a signal or changing a parameter type still compiles and
    // shows up only here. indexOfSignal returns -1 when nothing matches.
    for (const char* signature :
         {"printEveryChanged(BOOL)", "sizeChanged(double,double,double,double)", "dataFileLink()",
          "fontChanged(IDispatch*)", "resolveLinks()", "printLinkSelectedChanged(VARIANT,VARIANT)"})
        EXPECT_GE(meta->indexOfSignal(QMetaObject::normalizedSignature(signature)), 0) << signature;
}
