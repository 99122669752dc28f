// The point finder's General page by keyboard: the label checks are the bits 1, 2 and 4 of
// LabelType, the mark list MarkStyle; Apply writes them into the control (one undo task each);
// the control lists its page and the font page. ORVEXA_SCREENSHOTS=dir keeps a picture.
#include "Spectro/SpectrumComponents/PointFinder/PointFinderPropPage.h"

#include "Common/TevUI/CheckListBoxEx.h"
#include "Spectro/SpectrumComponents/PointFinder/IPointFinder.h"
#include "Spectro/SpectrumComponents/PointFinder/PointFinderCtrl.h"
#include "Testing/ContainerFakes/ContainerFakes.h"
#include "Testing/ControlHost/ControlHost.h"
#include "Testing/TestEnvironment.h"

#include <QListWidget>
#include <QTest>

#include "Testing/Printers.h"
#include <gtest/gtest.h>

namespace PointFinderPageTesting {

using namespace PointFinder;

// Checks the General page and the control's answers to a property browser against a control that
// sits in no host window. Each test starts from a new control tied to a fake undo manager, changes
// LabelType or MarkStyle through the setters or through simulated keys, and reads the result back
// from the other side. The page tests set the properties before they build a PageHost, because the
// page is expected to show those values as soon as it exists. Key presses alter only the page's
// lists, and the control is read again after Apply.
class PointFinderPageTest : public Testing::TempEnvTest {
protected:
    void SetUp() override
    {
        TempEnvTest::SetUp();
        ctrl = ComPtr<CPointFinderCtrl>(new CPointFinderCtrl);
        manager = Testing::FakeUndoManager::create();
        ASSERT_EQ(ctrl->InitUndoRedo(manager.get(), 7), S_OK);
    }
    void TearDown() override
    {
        // The control is released before the base class takes its environment down; the manager
        // reference lasts until the fixture object is destroyed.
        ctrl = nullptr;
        TempEnvTest::TearDown();
    }
    // Going through IDispatch first gives the conversion to IUnknown a single path, even when a
    // class inherits IUnknown from several interfaces.
    IUnknown* object() { return static_cast<IDispatch*>(ctrl.get()); }
    static void press(QWidget* w, Qt::Key key)
    {
        w->setFocus();
        QTest::keyClick(w, key);
    }

    ComPtr<CPointFinderCtrl> ctrl;
    ComPtr<Testing::FakeUndoManager> manager;
};

TEST_F(PointFinderPageTest, LabelChecksAndTheMarkListReachTheControl)
{
    const LONG bits[] = {1, 2, 4};
    for (int item = 0; item < 3; ++item) {
        // Without this reset the second pass would start with bit 1 still set from the first and
        // read back 3 instead of 2.
        ctrl->SetLabelType(0);
        Testing::PageHost<CPointFinderPropPage> page(object(), QSize(320, 300));
        CCheckListBoxEx* labels = page.page->labelList();
        ASSERT_EQ(labels->count(), 3);
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(labels->GetCheck(i), 0);
        labels->setFocus();
        labels->setCurrentRow(0);
        // Starting on row 0, the row reached equals the number of Down presses: item 2 takes two
        // presses, and Space there must yield 4.
        for (int down = 0; down < item; ++down)
            QTest::keyClick(labels, Qt::Key_Down);
        QTest::keyClick(labels, Qt::Key_Space);
        ASSERT_EQ(page.ref->Apply(), S_OK);
        EXPECT_EQ(ctrl->GetLabelType(), bits[item]) << item;
    }

    ctrl->SetLabelType(1 | 4);
    ctrl->SetMarkStyle(8);
    // Counted after the two setters above, so that the difference at the end covers Apply alone.
    const size_t before = manager->undoList().size();
    Testing::PageHost<CPointFinderPropPage> page(object(), QSize(320, 300));
    CPointFinderPropPage& p = *page.page;
    EXPECT_EQ(p.caption(), "General");
    EXPECT_EQ(p.labelList()->GetCheck(0), 1);
    EXPECT_EQ(p.labelList()->GetCheck(1), 0);
    EXPECT_EQ(p.labelList()->GetCheck(2), 1);
    ASSERT_EQ(p.markList()->count(), 10);
    EXPECT_EQ(p.markList()->item(0)->text(), "None");
    EXPECT_EQ(p.markList()->item(9)->text(), "Down Arrow");
    // The row number is the MarkStyle value itself, 0 to 9, so one Down from row 8 must write 9.
    EXPECT_EQ(p.markList()->currentRow(), 8);
    press(p.markList(), Qt::Key_Down);
    p.labelList()->setFocus();
    p.labelList()->setCurrentRow(1);
    // Checking row 1 adds bit 2 to the 5 already shown, which makes 7.
    QTest::keyClick(p.labelList(), Qt::Key_Space);
    EXPECT_EQ(page.ref->IsPageDirty(), S_OK);
    Testing::saveShot(page.window.grab().toImage(), "pointfinder-page");
    ASSERT_EQ(page.ref->Apply(), S_OK);
    EXPECT_EQ(ctrl->GetMarkStyle(), 9);
    EXPECT_EQ(ctrl->GetLabelType(), 1 | 2 | 4);
    EXPECT_EQ(manager->undoList().size(), before + 2) << "one task for each property";
}

TEST_F(PointFinderPageTest, ThePropertyBrowserNamesLabelTypeAndMarkStyle)
{
    struct Case {
        DISPID id;
        LONG value;
        const char* shown;
    };
    // The browser reads LabelType as a list position, not as the page's bits: 3 has a name here,
    // while the page's third check writes 4. Values outside the lists, such as 7 and 12, still
    // succeed but give an empty text.
    const Case cases[] = {{DISPID_LABELTYPE, 1, "Number"}, {DISPID_LABELTYPE, 3, "Description"},
                          {DISPID_LABELTYPE, 0, ""},       {DISPID_LABELTYPE, 7, ""},
                          {DISPID_MARKSTYLE, 0, "None"},   {DISPID_MARKSTYLE, 9, "Down Arrow"},
                          {DISPID_MARKSTYLE, 12, ""}};
    for (const Case& c : cases) {
        if (c.id == DISPID_LABELTYPE)
            ctrl->SetLabelType(c.value);
        else
            ctrl->SetMarkStyle(SHORT(c.value));
        // The starting text differs from every expected one, so an empty result proves that the
        // call wrote it.
        QString shown = "unset";
        ASSERT_TRUE(ctrl->GetDisplayString(c.id, shown));
        EXPECT_EQ(shown, c.shown) << c.id << " " << c.value;
    }
    QString unused;
    EXPECT_FALSE(ctrl->GetDisplayString(DISPID_DECIMALPOINTS, unused)) << "the browser's own text";

    QStringList texts;
    QList<LONG> cookies;
    ASSERT_TRUE(ctrl->GetPredefinedStrings(DISPID_LABELTYPE, texts, cookies));
    EXPECT_EQ(texts, (QStringList{"", "Number", "Value", "Description"}));
    EXPECT_EQ(cookies, (QList<LONG>{0, 1, 2, 3}));
    ASSERT_TRUE(ctrl->GetPredefinedStrings(DISPID_MARKSTYLE, texts, cookies));
    EXPECT_EQ(texts.size(), 10);
    EXPECT_EQ(texts[5], "Large Line");
    EXPECT_EQ(cookies.back(), 9);

    // The variant's type follows the property, 16-bit for MarkStyle and 32-bit for LabelType, so
    // each check reads the matching union member.
    VARIANT v;
    ASSERT_TRUE(ctrl->GetPredefinedValue(DISPID_MARKSTYLE, 4, &v));
    EXPECT_EQ(v.vt, VT_I2);
    EXPECT_EQ(v.iVal, 4);
    ASSERT_TRUE(ctrl->GetPredefinedValue(DISPID_LABELTYPE, 2, &v));
    EXPECT_EQ(v.vt, VT_I4);
    EXPECT_EQ(v.lVal, 2);
    // The cookies end at 3, so 4 is the first one refused.
    EXPECT_FALSE(ctrl->GetPredefinedValue(DISPID_LABELTYPE, 4, &v));
}

TEST_F(PointFinderPageTest, TheControlListsItsPageAndTheFontPage)
{
    CAUUID pages{};
    ASSERT_EQ(ctrl->GetPropPageIDs(&pages), S_OK);
    ASSERT_EQ(pages.cElems, 2u);
    EXPECT_EQ(pages.pElems[0], CLSID_PointFinderPropPage);
    EXPECT_EQ(pages.pElems[1], CLSID_StockFontPage);
    // The caller owns the array that GetPropPageIDs allocated and frees it with the COM task
    // allocator.
    CoTaskMemFree(pages.pElems);
}

} // namespace PointFinderPageTesting
