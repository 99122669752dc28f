/*
 * Drives the control through its COM interfaces as a host would and checks what it reports back.
 * ListHost records announced properties and raised events in vectors that only grow, so a test
 * clears them or counts on from what is there. The tests cover placing the object, offering links,
 * refused calls, and what is saved and drawn.
 */
#include "LinkListHost.h"

#include "Platform/Com/Automation.h"

#include <QPainter>

using namespace LinkList;
using namespace LinkListTests;

namespace {

// Passes the value as the one argument, with no named ones. The parameter is a copy, so its
// address holds for the call even when the caller gives a temporary.
HRESULT put(IDispatch* d, DISPID id, Platform::Com::Variant value)
{
    DISPPARAMS p{&value, nullptr, 1, 0};
    return d->Invoke(id, DISPATCH_PROPERTYPUT, &p, nullptr);
}

} // namespace

TEST(LinkList, UpdateLinkAnnouncesWithoutSizeChangedThenTopRaisesIt)
{
    ListHost host;
    ASSERT_EQ(host.link()->UpdateLink(TRUE, 1, 10.5, 20.25, 30, 40, 210, 297), S_OK);
    // A place set by the view is announced property by property but does not raise sizeChanged,
    // unlike the put of a single property below.
    EXPECT_TRUE(host.sizes.empty());
    EXPECT_EQ(host.announced, (std::vector<DISPID>{DISPID_PAGEWIDTH, DISPID_PAGEHEIGHT, DISPID_LEFT,
                                                   DISPID_TOP, DISPID_WIDTH, DISPID_HEIGHT, DISPID_MEASMODE,
                                                   DISPID_TOP, DISPID_LEFT, DISPID_WIDTH, DISPID_HEIGHT}));
    // Comes from allPages, the first argument.
    EXPECT_TRUE(host->GetPrintEvery());
    EXPECT_EQ(host->GetMeasMode(), 1);
    EXPECT_EQ(host->GetPageWidth(), 210.0);

    // Emptied so that the count below sees the second call alone.
    host.announced.clear();
    ASSERT_EQ(host.link()->UpdateLink(TRUE, 1, 10.5, 20.25, 30, 40, 210, 297), S_OK);
    EXPECT_EQ(std::count(host.announced.begin(), host.announced.end(), DISPID_PAGEWIDTH), 0)
        << "an unchanged page size is not announced";

    ASSERT_EQ(put(host.ref.get(), DISPID_TOP, Platform::Com::Variant::fromDouble(5)), S_OK);
    ASSERT_EQ(host.sizes.size(), 1u);
    // Recorded as top, left, height, width, while UpdateLink() takes left, top, width, height: the
    // new top 5, then 10.5, 40 and 30 from the call above.
    EXPECT_EQ(host.sizes[0], (ListHost::Size{5, 10.5, 40, 30}));
}

TEST(LinkList, SetLinkInfoTakesTheValuesOverAndTellsWhetherIncludeIsOffered)
{
    // -1 leaves inc empty, which means the setting is not offered; 1 passes it as a VT_BOOL that
    // is true.
    for (int include : {-1, 1}) {
        SCOPED_TRACE(include);
        ListHost host;
        Platform::Com::Variant ids, texts, selected, inc;
        Platform::Com::PutBstrVector(&ids, {QStringLiteral("a"), QStringLiteral("b")});
        Platform::Com::PutBstrVector(&texts, {QStringLiteral("A"), QStringLiteral("B")});
        Platform::Com::PutBstrVector(&selected, {QStringLiteral("b")});
        if (include > 0) {
            inc.vt = VT_BOOL;
            inc.boolVal = VARIANT_TRUE;
        }
        ASSERT_EQ(host.link()->SetLinkInfo(&ids, &texts, &selected, &inc, 2), S_OK);
        // The control takes the arrays over and leaves the caller's variants empty.
        EXPECT_EQ(ids.vt, VT_EMPTY);
        EXPECT_EQ(texts.vt, VT_EMPTY);
        EXPECT_EQ(selected.vt, VT_EMPTY);
        EXPECT_EQ(host->linkIdentifiers(), QStringList({QStringLiteral("a"), QStringLiteral("b")}));
        EXPECT_EQ(host->selectedLinks(), QStringList{QStringLiteral("b")});
        EXPECT_EQ(host->includeOffered(), include > 0);
        EXPECT_EQ(host.announced, std::vector<DISPID>{DISPID_INCLUDESETTINGS});

        ASSERT_EQ(put(host.ref.get(), DISPID_SELLIST, Platform::Com::Variant()), S_OK);
        // Exactly one event, so SetLinkInfo() itself raised none and the put did.
        ASSERT_EQ(host.selections.size(), 1u);
        EXPECT_EQ(host.selections[0].selectedType, VT_EMPTY);
        EXPECT_EQ(host.selections[0].optionalType, include > 0 ? VT_BOOL : VT_EMPTY);
        // In the pass without the setting the recorder stores false, because the optional value is
        // not a VT_BOOL.
        EXPECT_EQ(host.selections[0].include, include > 0);
        EXPECT_TRUE(host->IsModified());
    }
}

TEST(LinkList, ReadOnlyPropertiesAndTheRefusedFieldClient)
{
    ListHost host;
    EXPECT_EQ(host.link()->SetFieldClient(nullptr), E_NOTIMPL);
    EXPECT_EQ(put(host.ref.get(), DISPID_PAGEWIDTH, Platform::Com::Variant::fromDouble(1)),
              DISP_E_MEMBERNOTFOUND);
    EXPECT_EQ(host.link()->EnableSizeMove(TRUE), S_OK);
    // Sizing is enabled from the start, so TRUE changes nothing; the refused put above announced
    // nothing either.
    EXPECT_TRUE(host.announced.empty()) << "unchanged";
    EXPECT_EQ(host.link()->EnableSizeMove(FALSE), S_OK);
    EXPECT_EQ(host.announced, std::vector<DISPID>{DISPID_SIZEMOVEENABLED});
    Platform::Com::Variant out;
    DISPPARAMS none;
    ASSERT_EQ(host.ref->Invoke(DISPID_SIZEMOVEENABLED, DISPATCH_PROPERTYGET, &none, &out), S_OK);
    EXPECT_EQ(out.lVal, 0);
}

TEST(LinkList, KeepsOnlyPrintEveryAndDrawsAnEllipse)
{
    ListHost a;
    ASSERT_EQ(put(a.ref.get(), DISPID_PRINTEVERY, Platform::Com::Variant::fromLong(1)), S_OK);
    // Gives the object a left of 1, so that the 0 read from the second control shows that the
    // place was not stored.
    a.link()->UpdateLink(TRUE, 1, 1, 2, 3, 4, 5, 6);
    ComPtr<ILockBytes> bytes;
    // TRUE frees the memory together with the last reference to the byte array, so the storage
    // needs no file and no cleanup.
    ASSERT_EQ(CreateILockBytesOnHGlobal(nullptr, TRUE, bytes.put()), S_OK);
    ComPtr<IStorage> stg;
    ASSERT_EQ(StgCreateDocfileOnILockBytes(bytes.get(), STGM_CREATE | STGM_READWRITE | STGM_SHARE_EXCLUSIVE,
                                           0, stg.put()),
              S_OK);
    ComPtr<IPersistStorage> persist;
    ASSERT_EQ(a->QueryInterface(IPersistStorage::iid, persist.putVoid()), S_OK);
    ASSERT_EQ(persist->Save(stg.get(), TRUE), S_OK);
    ListHost b;
    ComPtr<IPersistStorage> persistB;
    ASSERT_EQ(b->QueryInterface(IPersistStorage::iid, persistB.putVoid()), S_OK);
    ASSERT_EQ(persistB->Load(stg.get()), S_OK);
    EXPECT_TRUE(b->GetPrintEvery());
    EXPECT_EQ(b->GetLeft(), 0.0) << "the place comes from the view each time";

    QImage image(60, 40, QImage::Format_ARGB32);
    // A colour the checks below do not expect, so white and black can only come from the control's
    // drawing.
    image.fill(Qt::red);
    QPainter p(&image);
    ASSERT_EQ(a->DrawTo(&p, image.rect()), S_OK);
    p.end();
    // The corner lies outside the ellipse and shows the background; x = 30 is the middle of the 60
    // pixel width, where the outline touches the top edge.
    EXPECT_EQ(image.pixelColor(1, 1), QColor(Qt::white));
    EXPECT_EQ(image.pixelColor(30, 0), QColor(Qt::black)) << "the ellipse's top";
}
