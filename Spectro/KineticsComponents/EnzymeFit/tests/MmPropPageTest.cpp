#include "EnzymeFitTestSupport.h"

#include "Spectro/KineticsComponents/EnzymeFit/MmColumnPpg.h"

#include <QLabel>
#include <QTest>

namespace MmPropPageTesting {

using namespace EnzymeFitTestSupport;
using Platform::Com::Variant;

// The control's column-mask property of one table as the page reaches it: a long.
class MaskObject final : public Platform::Com::ComObject<IDispatch> {
public:
    // Tests may redirect this id, so the same object can serve pages that bind to a different
    // property.
    DISPID property = DISPID_MMCOLUMNS;
    LONG mask = 0;
    // Counts successful puts only, so a test can tell one write from several writes of the same
    // value.
    int puts = 0;
    HRESULT Invoke(DISPID member, WORD flags, DISPPARAMS* params, VARIANT* result) override
    {
        // Only the one configured id is answered. A page that asks for another page's property
        // gets an error here instead of a plausible mask.
        if (member != property)
            return DISP_E_MEMBERNOTFOUND;
        // Get is tested before put, so a call that carries both flags is treated as a read.
        if (flags & DISPATCH_PROPERTYGET) {
            if (!result)
                return E_POINTER;
            *result = Variant::fromLong(mask);
            return S_OK;
        }
        // A put must carry exactly one argument; with any other count the call falls through to
        // the not-found result at the end.
        if ((flags & DISPATCH_PROPERTYPUT) && params && params->cArgs == 1) {
            Variant value;
            // The argument may arrive in any type that converts to a long. If the conversion
            // fails, mask and puts both keep their former values.
            if (FAILED(VariantChangeType(&value, &params->rgvarg[0], 0, VT_I4)))
                return DISP_E_TYPEMISMATCH;
            mask = value.lVal;
            ++puts;
            return S_OK;
        }
        return DISP_E_MEMBERNOTFOUND;
    }
};

// A site with nothing to offer beyond accepting status changes: locale and container are both
// E_NOTIMPL, so a page has to come up without either of them.
class NoSite final : public Platform::Com::ComObject<IPropertyPageSite> {
public:
    HRESULT OnStatusChange(DWORD) override { return S_OK; }
    HRESULT GetLocaleID(LCID*) override { return E_NOTIMPL; }
    HRESULT GetPageContainer(IUnknown**) override { return E_NOTIMPL; }
};

class MmPropPageTest : public Testing::TempEnvTest {};

TEST_F(MmPropPageTest, ChecksFollowTheMaskAndASpaceKeyChangesItOnApply)
{
    auto control = Platform::Com::makeObject<MaskObject>();
    // File, [S] and X are 0x1, 0x2 and 0x1000 in the table below, so the page starts from mask
    // 0x1003 and three of its six items are checked.
    control->mask = LONG(EnzymeData::KindFile | EnzymeData::KindSubstrate | EnzymeData::KindX);
    // Declared before the page, so on leaving the test the page reference is dropped while the
    // frame still exists.
    QWidget frame;
    frame.resize(320, 260);
    ComPtr<CMmPropPage> page(new CMmPropPage);
    ASSERT_EQ(page->SetPageSite(Platform::Com::makeObject<NoSite>().get()), S_OK);
    IUnknown* objects[] = {static_cast<IDispatch*>(control.get())};
    ASSERT_EQ(page->SetObjects(1, objects), S_OK);
    ASSERT_EQ(page->Activate(&frame), S_OK);
    EXPECT_EQ(page->caption(), QStringLiteral("Michaelis-Menten"));
    EXPECT_EQ(page->PropertyName(), QStringLiteral("MMColumns"));

    CCheckListBoxEx* list = page->list();
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->count(), 6);
    // Order matters as well as content: the index is the list row. The bits are not contiguous
    // (0x4 and the values from 0x20 to 0x800 are absent), so an item's bit can't be derived from
    // its row and is read with GetItemValue.
    const struct {
        const char* caption;
        DWORD bit;
        int checked;
    } items[] = {{"文件名", 0x1, 1}, {"[S]", 0x2, 1},     {"权重", 0x8, 0},
                 {"v", 0x10, 0},     {"X 列", 0x1000, 1}, {"Y 列", 0x2000, 0}};
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(list->item(i)->text(), QString::fromUtf8(items[i].caption));
        EXPECT_EQ(list->GetItemValue(i), items[i].bit);
        EXPECT_EQ(list->GetCheck(i), items[i].checked) << items[i].caption;
    }

    // The keyboard: down to the weight, Space checks it; the page is then modified.
    frame.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&frame));
    list->setFocus();
    // Starting from row 0, two Down keys reach row 2, the weight.
    list->setCurrentRow(0);
    QTest::keyClick(list, Qt::Key_Down);
    QTest::keyClick(list, Qt::Key_Down);
    // Moving the current row alone must not count as a change; only the toggle that follows does.
    EXPECT_FALSE(page->isModified());
    QTest::keyClick(list, Qt::Key_Space);
    EXPECT_TRUE(page->isModified());
    EXPECT_EQ(page->Apply(), S_OK);
    // The weight bit 0x8 is added to 0x1003 and gives 0x100B. The three bits that were set before
    // must survive the write.
    EXPECT_EQ(control->mask, LONG(EnzymeData::KindFile | EnzymeData::KindSubstrate | EnzymeData::KindWeight |
                                  EnzymeData::KindX));
    EXPECT_EQ(page->Deactivate(), S_OK);
}

TEST_F(MmPropPageTest, EnglishPageNamesTheColumnsAndTakesAltCToTheList)
{
    // The English texts come from a library in the build's lib directory, so that library has to
    // be built before this test can run.
    const Platform::Resources::ResourceHandle english = Platform::Resources::loadLanguageLibrary(
        Testing::buildLibDir() + QStringLiteral("/libenzymefit-en.so"));
    ASSERT_NE(english, nullptr);
    // With the English library in the chain, its texts are the ones the page picks up when it is
    // built, so this must precede creating and activating the page.
    Platform::Resources::addToResourceChain({enzymeFitBuiltInResources(), english});
    {
        auto control = Platform::Com::makeObject<MaskObject>();
        control->mask = LONG(EnzymeData::KindFile | EnzymeData::KindSubstrate | EnzymeData::KindVelocity |
                             EnzymeData::KindX | EnzymeData::KindY);
        QWidget frame;
        frame.resize(320, 220);
        ComPtr<CMmPropPage> page(new CMmPropPage);
        // No page site is set here, unlike in the first test, so this also covers activation and
        // deactivation without one.
        IUnknown* objects[] = {static_cast<IDispatch*>(control.get())};
        ASSERT_EQ(page->SetObjects(1, objects), S_OK);
        ASSERT_EQ(page->Activate(&frame), S_OK);
        QStringList items;
        for (int i = 0; i < page->list()->count(); ++i)
            items << page->list()->item(i)->text();
        EXPECT_EQ(items, (QStringList{"File name", "[S]", "Weight", "v", "X column", "Y column"}));
        const QList<QLabel*> labels = page->findChildren<QLabel*>();
        // The page holds exactly one label. Its text carries the mnemonic and its buddy is the
        // list, which is what makes Qt move the focus to the list on Alt+C; the test checks that
        // link and does not press the key.
        ASSERT_EQ(labels.size(), 1);
        EXPECT_EQ(labels.front()->text(), QStringLiteral("&Columns:"));
        EXPECT_EQ(labels.front()->buddy(), page->list());
        frame.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&frame));
        const QImage shot = frame.grab().toImage();
        EXPECT_FALSE(shot.isNull());
        // The grab is checked on every run, but a file is written only when the variable names a
        // folder.
        if (qEnvironmentVariableIsSet("ORVEXA_SCREENSHOTS"))
            shot.save(QStringLiteral("%1/enzymefit-mm-columns-page.png")
                          .arg(qEnvironmentVariable("ORVEXA_SCREENSHOTS")));
        // The enclosing block then ends the page, the control and the frame before the resource
        // chain is reset.
        EXPECT_EQ(page->Deactivate(), S_OK);
    }
    Platform::Resources::resetResourceChain();
}

// The inhibitor and Hill pages: their items from their column lists, their own property, by
// keyboard as the Michaelis-Menten page.
TEST_F(MmPropPageTest, InhibitorAndHillPagesListTheirColumnsAndExchangeTheirProperty)
{
    // One entry per page. items and bits run in parallel and must have the same length, because
    // the row index is used for both.
    const struct {
        // A lambda without captures converts to this plain function pointer, so each case builds
        // its page only when its turn comes.
        CMmColumnPpg* (*make)();
        CLSID clsid;
        DISPID property;
        const char* name;
        const char* caption;
        DWORD help;
        QStringList items;
        std::vector<DWORD> bits;
    } cases[] = {
        {[]() -> CMmColumnPpg* { return new CInhPropPage; },
         CLSID_InhPropPage,
         4,
         "InhibitorColumns",
         "Inhibitor",
         22110,
         QStringList{"文件名", "[I]", "权重", "v", "1/v"},
         {0x1, 0x4, 0x8, 0x10, 0x40}},
        {[]() -> CMmColumnPpg* { return new CHillPropPage; },
         CLSID_HillPropPage,
         3,
         "HillColumns",
         "Hill",
         22120,
         QStringList{"File Name", "[S]", "Weight", "v", "log[S]", "log(v/(Vmax-v))"},
         {0x1, 0x2, 0x8, 0x10, 0x200, 0x400}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto control = Platform::Com::makeObject<MaskObject>();
        control->property = c.property;
        // Only the second column starts checked, which is why the loop below expects a check at
        // row 1 and nowhere else.
        control->mask = LONG(c.bits[1]);
        QWidget frame;
        frame.resize(320, 260);
        const ComPtr<CMmColumnPpg> page(c.make());
        IUnknown* objects[] = {static_cast<IDispatch*>(control.get())};
        ASSERT_EQ(page->SetObjects(1, objects), S_OK);
        ASSERT_EQ(page->Activate(&frame), S_OK);
        EXPECT_EQ(page->caption(), QString::fromUtf8(c.caption));
        EXPECT_EQ(page->PropertyName(), QString::fromUtf8(c.name));
        EXPECT_EQ(page->GetPageClassID(), c.clsid);
        EXPECT_EQ(page->HelpContext(), c.help);
        CCheckListBoxEx* list = page->list();
        ASSERT_EQ(list->count(), c.items.size());
        for (int i = 0; i < list->count(); ++i) {
            EXPECT_EQ(list->item(i)->text(), c.items[i]);
            EXPECT_EQ(list->GetItemValue(i), c.bits[size_t(i)]);
            EXPECT_EQ(list->GetCheck(i), i == 1 ? 1 : 0) << i;
        }
        // The last column checked by keyboard goes to the control's property on Apply.
        frame.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&frame));
        list->setFocus();
        list->setCurrentRow(0);
        // End jumps to the last row whatever the number of columns, five for the inhibitor page
        // and six for the Hill page.
        QTest::keyClick(list, Qt::Key_End);
        QTest::keyClick(list, Qt::Key_Space);
        EXPECT_TRUE(page->isModified());
        EXPECT_EQ(page->Apply(), S_OK);
        // For the inhibitor page 0x4 | 0x40 gives 0x44, for the Hill page 0x2 | 0x400 gives 0x402.
        EXPECT_EQ(control->mask, LONG(c.bits[1] | c.bits.back()));
        // One put in total: setting the object, activating the page and toggling the item wrote
        // nothing, and Apply wrote once.
        EXPECT_EQ(control->puts, 1);
        EXPECT_EQ(page->Deactivate(), S_OK);
    }
}

} // namespace MmPropPageTesting
