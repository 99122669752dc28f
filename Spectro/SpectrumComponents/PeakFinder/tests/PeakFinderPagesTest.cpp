// The peak finder's property pages by keyboard: the main page applies its five values with one
// recomputation and refuses values out of range without changing anything; an interval it cannot
// show opens as ".01"; the label pages map their items to the label bits and their list to the
// mark style.
#include "Spectro/SpectrumComponents/PeakFinder/PeakFinderPages.h"
#include "Common/TevUI/CheckListBoxEx.h"
#include "Common/TevUI/IntlEdit.h"
#include "Common/TevUtil/RecordingMessageService.h"
#include "Spectro/SpectrumComponents/PeakFinder/tests/PeakFinderFixture.h"
#include "Testing/ControlHost/ControlHost.h"

#include <QCheckBox>
#include <QListWidget>
#include <QTest>

namespace PeakFinderPagesTesting {

using namespace PeakFinderTesting;
using namespace PeakFinder;

class PeakFinderPagesTest : public PeakFinderFixture {
protected:
    IUnknown* object() { return static_cast<IDispatch*>(ctrl.get()); }
    // Types text into an edit as a user does: focus, select all, keys.
    static void type(QLineEdit* edit, const QString& text)
    {
        edit->setFocus();
        edit->selectAll();
        QTest::keyClick(edit, Qt::Key_Delete);
        QTest::keyClicks(edit, text);
    }
    static void press(QWidget* w, Qt::Key key)
    {
        w->setFocus();
        QTest::keyClick(w, key);
    }
};

TEST_F(PeakFinderPagesTest, TheMainPageAppliesItsFiveValuesWithOneRecomputation)
{
    // Without a data set there would be nothing to mark, and the signals counted after Apply would
    // be missing.
    ASSERT_TRUE(add("s1", spectrum.x, spectrum.y));
    Testing::PageHost<CPeakFinderPPG> page(object(), QSize(360, 220));
    CPeakFinderPPG& p = *page.page;
    EXPECT_EQ(p.thresholdEdit()->text(), QStringLiteral("0.001"));
    EXPECT_EQ(p.pointsEdit()->text(), QStringLiteral("4"));
    EXPECT_EQ(p.intervalEdit()->text(), QStringLiteral("0.01"));
    EXPECT_FALSE(p.intervalEdit()->isEnabled()) << "the interval waits for interpolation";

    type(p.thresholdEdit(), QStringLiteral("0.01"));
    type(p.pointsEdit(), QStringLiteral("3"));
    // Must come before the interval is typed, because a disabled edit takes no keys.
    press(p.interpolateBox(), Qt::Key_Space);
    EXPECT_TRUE(p.intervalEdit()->isEnabled());
    type(p.intervalEdit(), QStringLiteral("0.5"));
    press(p.averageBox(), Qt::Key_Space);
    Testing::saveShot(page.window.grab().toImage(), "peakfinder-page-main");

    // Drops what adding the data set recorded, so the counts below belong to Apply alone.
    rec->clear();
    ASSERT_EQ(page.ref->Apply(), S_OK);
    EXPECT_DOUBLE_EQ(ctrl->GetPeakThreshold(), 0.01);
    EXPECT_EQ(ctrl->GetPointsPerPeak(), 3);
    EXPECT_TRUE(ctrl->GetInterpolate());
    EXPECT_DOUBLE_EQ(ctrl->GetInterval(), 0.5);
    EXPECT_TRUE(ctrl->GetAverage());
    // One removal of the old marks and one marking, after the history lines.
    EXPECT_EQ(rec->order.count(QLatin1Char('U')), 2);
    // One recomputation sends two signals of each kind, one for the peaks and one for the valleys.
    // Recomputing for each of the five values would give up to ten.
    EXPECT_EQ(rec->order.count(QLatin1Char('M')), 2);
    // Both removals must come before both markings; "UMUM" would have the same counts and still
    // fail here.
    EXPECT_TRUE(rec->order.endsWith(QStringLiteral("UUMM"))) << rec->order.toStdString();
}

TEST_F(PeakFinderPagesTest, ValuesOutOfRangeAreRefusedAndChangeNothing)
{
    TevUtil::ScopedRecordingMessages messages;
    ASSERT_TRUE(add("s1", spectrum.x, spectrum.y));
    struct Case {
        const char* what;
        int edit; // 0 threshold, 1 points, 2 interval
        const char* text;
    };
    // Each case spoils a single edit and leaves the others valid, so a refusal can only come from
    // that edit.
    const Case cases[] = {
        {"threshold above", 0, "101"},  {"threshold below", 0, "0.00000001"},
        {"points none", 1, "0"},        {"points above", 1, "101"},
        {"interval above", 2, "100.5"}, {"interval below", 2, "0.0000001"},
        {"not a number", 0, "-"},
    };
    for (const Case& c : cases) {
        // A new page for each case reads its edits from the unchanged control; on a shared page
        // the bad text of one case would still be there in the next.
        Testing::PageHost<CPeakFinderPPG> page(object(), QSize(360, 220));
        CPeakFinderPPG& p = *page.page;
        type(p.pointsEdit(), QStringLiteral("5")); // a valid change that must not be written either
        // Enables the interval edit for the cases that type into it, and is a second valid change
        // that must not reach the control.
        press(p.interpolateBox(), Qt::Key_Space);
        // The order must match the numbers in Case::edit.
        CIntlEdit* edits[] = {p.thresholdEdit(), p.pointsEdit(), p.intervalEdit()};
        type(edits[c.edit], QString::fromUtf8(c.text));
        rec->clear();
        // The recorder lives through all cases and its list keeps growing, so each case is
        // measured from the count it starts with.
        const qsizetype shown = messages.messages().size();
        EXPECT_EQ(page.ref->Apply(), E_FAIL) << c.what;
        EXPECT_EQ(messages.messages().size(), shown + 1) << c.what;
        // Still 4 although 5 was typed. This holds even where the interval, the last of the three
        // edits, is the bad one, so a page that wrote each value as soon as it was checked would
        // fail.
        EXPECT_EQ(ctrl->GetPointsPerPeak(), 4) << c.what;
        EXPECT_FALSE(ctrl->GetInterpolate()) << c.what;
        EXPECT_DOUBLE_EQ(ctrl->GetPeakThreshold(), 0.001) << c.what;
        EXPECT_DOUBLE_EQ(ctrl->GetInterval(), 0.01) << c.what;
        EXPECT_TRUE(rec->order.isEmpty()) << c.what;
        // The bad text was typed last, so its edit must still have the focus after the message.
        EXPECT_TRUE(edits[c.edit]->hasFocus()) << c.what;
    }
}

TEST_F(PeakFinderPagesTest, AnIntervalThePageCannotShowOpensAsPointZeroOne)
{
    struct Case {
        double interval;
        const char* shown;
    };
    // 1e-6 passes the page's own check, yet opens replaced.
    const Case cases[] = {{5e-6, ".01"}, {1e-6, ".01"}, {0.25, "0.25"}};
    // The page is made after the interval is set, as the replacement happens on opening. The text
    // ".01" has no leading zero, which tells it from an ordinary 0.01, shown as "0.01"; 0.25
    // proves that a normal value passes through.
    for (const Case& c : cases) {
        ctrl->SetInterval(c.interval);
        Testing::PageHost<CPeakFinderPPG> page(object(), QSize(360, 220));
        EXPECT_EQ(page.page->intervalEdit()->text(), QString::fromUtf8(c.shown)) << c.interval;
    }
}

TEST_F(PeakFinderPagesTest, LabelPagesMapTheirItemsToTheLabelBits)
{
    ASSERT_TRUE(add("s1", spectrum.x, spectrum.y));
    // The bits do not rise with the items: the second item stands for 8, the third for 2 and the
    // fourth for 4.
    const LONG bits[] = {1, 8, 2, 4};
    for (int item = 0; item < 4; ++item) {
        // Starting from no bits means the value read after Apply is exactly the bit of the one
        // item checked.
        ctrl->SetPkLabelType(0);
        Testing::PageHost<CPeaksPPG> page(object(), QSize(360, 320));
        CCheckListBoxEx* parts = page.page->partsList();
        ASSERT_EQ(parts->count(), 4);
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(parts->GetCheck(i), 0) << "label type 0: no checks";
        parts->setFocus();
        parts->setCurrentRow(0);
        for (int down = 0; down < item; ++down)
            QTest::keyClick(parts, Qt::Key_Down);
        QTest::keyClick(parts, Qt::Key_Space);
        ASSERT_EQ(page.ref->Apply(), S_OK);
        EXPECT_EQ(ctrl->GetPkLabelType(), bits[item]) << item;
    }
    // The symbol list is the mark style; the valley page acts on the valleys.
    ctrl->SetVlyLabelType(1 | 2 | 16);
    // The valleys' label type is 19 here. Bits 1 and 2 show as checks on items 0 and 2, while 16
    // has no item to show it.
    Testing::PageHost<CValleysPPG> valleys(object(), QSize(360, 320));
    EXPECT_EQ(valleys.page->symbolList()->currentRow(), 8);
    EXPECT_EQ(valleys.page->symbolList()->count(), 10);
    EXPECT_EQ(valleys.page->symbolList()->item(9)->text(), QStringLiteral("向下箭头"));
    EXPECT_EQ(valleys.page->partsList()->GetCheck(0), 1);
    EXPECT_EQ(valleys.page->partsList()->GetCheck(2), 1);
    // One step down from row 8 reaches row 9, the last of the ten symbols, and the row number is
    // the style itself.
    press(valleys.page->symbolList(), Qt::Key_Down);
    ASSERT_EQ(valleys.ref->Apply(), S_OK);
    EXPECT_EQ(ctrl->GetVlyMarkStyle(), 9);
    EXPECT_EQ(ctrl->GetVlyLabelType(), 1 | 2 | 16) << "bits beyond the items stay until a check changes";
    valleys.page->partsList()->setFocus();
    valleys.page->partsList()->setCurrentRow(3);
    QTest::keyClick(valleys.page->partsList(), Qt::Key_Space);
    Testing::saveShot(valleys.window.grab().toImage(), "peakfinder-page-valleys");
    ASSERT_EQ(valleys.ref->Apply(), S_OK);
    // Checking the fourth item adds 4, and the value is now built from the checks alone: 1 + 2 + 4
    // = 7, with 16 gone.
    EXPECT_EQ(ctrl->GetVlyLabelType(), 1 | 2 | 4);
}

TEST_F(PeakFinderPagesTest, TheControlListsItsPagesAndTheFontPage)
{
    CAUUID pages{};
    ASSERT_EQ(ctrl->GetPropPageIDs(&pages), S_OK);
    // Stops the test before the array is indexed if the count is wrong.
    ASSERT_EQ(pages.cElems, 4u);
    EXPECT_EQ(pages.pElems[0], CLSID_PeakFinderPropPage);
    EXPECT_EQ(pages.pElems[1], CLSID_PeaksPage);
    EXPECT_EQ(pages.pElems[2], CLSID_ValleysPage);
    EXPECT_EQ(pages.pElems[3], CLSID_StockFontPage);
    // The control allocated the array, and by COM's rules the caller frees it.
    CoTaskMemFree(pages.pElems);
    Testing::PageHost<CPeaksPPG> peaks(object(), QSize(360, 320));
    Testing::saveShot(peaks.window.grab().toImage(), "peakfinder-page-peaks");
    EXPECT_EQ(peaks.page->caption(), QStringLiteral("峰"));
}

} // namespace PeakFinderPagesTesting
