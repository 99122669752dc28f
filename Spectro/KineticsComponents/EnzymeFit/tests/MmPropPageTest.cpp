#include "EnzymeFitTestSupport.h"

#include "Spectro/KineticsComponents/EnzymeFit/MmColumnPpg.h"

#include <QLabel>
#include <QTest>

namespace MmPropPageTesting {

using namespace EnzymeFitTestSupport;
using Platform::Com::Variant;

// The control's column-mask property as the page reaches it: DISPID 2, a long.
class MaskObject final : public Platform::Com::ComObject<IDispatch> {
public:
    LONG mask = 0;
    int puts = 0;
    HRESULT Invoke(DISPID member, WORD flags, DISPPARAMS* params, VARIANT* result) override
    {
        if (member != DISPID_MMCOLUMNS)
            return DISP_E_MEMBERNOTFOUND;
        if (flags & DISPATCH_PROPERTYGET) {
            if (!result)
                return E_POINTER;
            *result = Variant::fromLong(mask);
            return S_OK;
        }
        if ((flags & DISPATCH_PROPERTYPUT) && params && params->cArgs == 1) {
            Variant value;
            if (FAILED(VariantChangeType(&value, &params->rgvarg[0], 0, VT_I4)))
                return DISP_E_TYPEMISMATCH;
            mask = value.lVal;
            ++puts;
            return S_OK;
        }
        return DISP_E_MEMBERNOTFOUND;
    }
};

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
    control->mask = LONG(EnzymeData::KindFile | EnzymeData::KindSubstrate | EnzymeData::KindX);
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
    list->setCurrentRow(0);
    QTest::keyClick(list, Qt::Key_Down);
    QTest::keyClick(list, Qt::Key_Down);
    EXPECT_FALSE(page->isModified());
    QTest::keyClick(list, Qt::Key_Space);
    EXPECT_TRUE(page->isModified());
    EXPECT_EQ(page->Apply(), S_OK);
    EXPECT_EQ(control->mask, LONG(EnzymeData::KindFile | EnzymeData::KindSubstrate | EnzymeData::KindWeight |
                                  EnzymeData::KindX));
    EXPECT_EQ(page->Deactivate(), S_OK);
}

TEST_F(MmPropPageTest, EnglishPageNamesTheColumnsAndTakesAltCToTheList)
{
    const Platform::Resources::ResourceHandle english = Platform::Resources::loadLanguageLibrary(
        Testing::buildLibDir() + QStringLiteral("/libenzymefit-en.so"));
    ASSERT_NE(english, nullptr);
    Platform::Resources::addToResourceChain({enzymeFitBuiltInResources(), english});
    {
        auto control = Platform::Com::makeObject<MaskObject>();
        control->mask = LONG(EnzymeData::KindFile | EnzymeData::KindSubstrate | EnzymeData::KindVelocity |
                             EnzymeData::KindX | EnzymeData::KindY);
        QWidget frame;
        frame.resize(320, 220);
        ComPtr<CMmPropPage> page(new CMmPropPage);
        IUnknown* objects[] = {static_cast<IDispatch*>(control.get())};
        ASSERT_EQ(page->SetObjects(1, objects), S_OK);
        ASSERT_EQ(page->Activate(&frame), S_OK);
        QStringList items;
        for (int i = 0; i < page->list()->count(); ++i)
            items << page->list()->item(i)->text();
        EXPECT_EQ(items, (QStringList{"File name", "[S]", "Weight", "v", "X column", "Y column"}));
        const QList<QLabel*> labels = page->findChildren<QLabel*>();
        ASSERT_EQ(labels.size(), 1);
        EXPECT_EQ(labels.front()->text(), QStringLiteral("&Columns:"));
        EXPECT_EQ(labels.front()->buddy(), page->list());
        frame.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&frame));
        const QImage shot = frame.grab().toImage();
        EXPECT_FALSE(shot.isNull());
        if (qEnvironmentVariableIsSet("ORVEXA_SCREENSHOTS"))
            shot.save(QStringLiteral("%1/enzymefit-mm-columns-page.png")
                          .arg(qEnvironmentVariable("ORVEXA_SCREENSHOTS")));
        EXPECT_EQ(page->Deactivate(), S_OK);
    }
    Platform::Resources::resetResourceChain();
}

} // namespace MmPropPageTesting
