// The peak finder saved into a host's storage and loaded into a new control: its properties, its
// data sets with their results and descriptions, the name format, the widths the user gave the
// columns and the active data set come back; the window's font, the strip's scrolling and drawing
// into a host's painter.
#include "Common/Index/IndexCtrl.h"
#include "Common/TevOcx/TevOcxInterfaces.h"
#include "Common/TevUtil/DatasetName.h"
#include "Spectro/SpectrumComponents/PeakFinder/tests/PeakFinderFixture.h"
#include "Testing/ControlHost/ControlHost.h"
#include "Testing/StorageHelpers.h"

#include <QPainter>
#include <QScrollBar>
#include <QTest>

namespace PeakFinderPersistTesting {

using namespace PeakFinderTesting;
using namespace PeakFinder;

class PeakFinderPersistTest : public PeakFinderFixture {
protected:
    // Gives the caller its own reference. Used as a temporary, it lasts to the end of the
    // statement, which covers the Save or Load call made on it.
    static ComPtr<IPersistStorage> persist(CPeakFinderCtrl* c)
    {
        ComPtr<IPersistStorage> p;
        EXPECT_EQ(c->QueryInterface(IPersistStorage::iid, p.putVoid()), S_OK);
        return p;
    }
};

TEST_F(PeakFinderPersistTest, ANewControlLoadsWhatWasSaved)
{
    Flat flat;
    ASSERT_TRUE(add("Store|Set|C:/data/a.spc", spectrum.x, spectrum.y));
    ASSERT_TRUE(add("flat", flat.x, flat.y, 1));
    // The description and the threshold below go to the active data set, so the choice has to come
    // first.
    ASSERT_TRUE(ctrl->SelectData("Store|Set|C:/data/a.spc"));
    // Entered before the threshold changes, so it must survive that recomputation as well as the
    // saving.
    ASSERT_TRUE(ctrl->table().EditCell(1, 5, QStringLiteral("Band A")));
    ctrl->SetPeakThreshold(0.01);
    ctrl->SetXColumnText("λ (nm)");
    // 9 is bits 1 and 8 together, which give labels of two parts: "1  450.0" is the number and the
    // position.
    ctrl->SetPkLabelType(9);
    ASSERT_TRUE(ctrl->SetDataSetNameFormat(14));
    // Ends a column drag as the user would, so that 150 counts as a width the user chose.
    ctrl->table().OnTrackColWidthEnd(5, 150);
    // Leaves the second data set active, so a control that merely opened on its first one would
    // fail the check after loading.
    ASSERT_TRUE(ctrl->SelectData("flat"));

    ComPtr<IStorage> storage = Testing::memoryStorage();
    ASSERT_TRUE(storage);
    ASSERT_EQ(persist(ctrl.get())->Save(storage.get(), FALSE), S_OK);

    ComPtr<CPeakFinderCtrl> other(new CPeakFinderCtrl);
    // Connected before Load, so a history line sent while loading would be caught.
    Recorder otherRec(*other);
    ASSERT_EQ(persist(other.get())->Load(storage.get()), S_OK);
    EXPECT_EQ(other->GetNumDataSets(), 2);
    EXPECT_EQ(other->activeDataSet(), QStringLiteral("flat"));
    EXPECT_DOUBLE_EQ(other->GetPeakThreshold(), 0.001) << "the active data set's own settings";
    EXPECT_EQ(other->GetPkLabelType(), 9);
    EXPECT_EQ(other->GetXColumnText(), QStringLiteral("λ (nm)"));
    EXPECT_EQ(other->table().GetValueRowCol(0, 3), QStringLiteral("λ (nm)"));
    EXPECT_EQ(other->table().GetColWidth(5), 150);
    QString text, tip;
    ASSERT_TRUE(other->indexStrip().GetItem(1, text, tip));
    // The strip counts its items from 1. The tip must be the file part of the three-part name, so
    // the name format has to come back along with the names.
    EXPECT_EQ(tip, TevUtil::CDatasetName("Store|Set|C:/data/a.spc").GetString(TevUtil::CDatasetName::File));
    EXPECT_TRUE(otherRec.history.empty()) << "loading records no change";

    // The first data set's stored results and description, its marks with the stored labels.
    ASSERT_TRUE(other->SelectData("Store|Set|C:/data/a.spc"));
    EXPECT_DOUBLE_EQ(other->GetPeakThreshold(), 0.01);
    ASSERT_EQ(other->table().GetRowCount(), 3u);
    EXPECT_EQ(other->table().GetValueRowCol(1, 5), QStringLiteral("Band A"));
    EXPECT_EQ(otherRec.marks.back().keys, QStringList{"谷500.0"});
    // Peaks are marked before valleys, so the last entry is the valleys' and the one before it the
    // peaks'.
    EXPECT_EQ(otherRec.marks[otherRec.marks.size() - 2].labels, (QStringList{"1  450.0", "2  550.0"}));
    // Locals are destroyed in reverse order, so otherRec goes before the control. Removing the
    // data here lets the unmark signals reach a recorder that still exists.
    other->RemoveAllData();
}

TEST_F(PeakFinderPersistTest, TheStripsArrowsScrollTheTableByColumns)
{
    ASSERT_TRUE(add("s1", spectrum.x, spectrum.y));
    // Too narrow for all the columns, so there is something to scroll.
    ctrl->resize(160, 200);
    ctrl->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(ctrl.get()));
    int lo = -1, hi = -1;
    ctrl->indexStrip().GetScrollRange(&lo, &hi);
    // The position is the left column less one: 0 shows column 1 first and 4 shows column 5 first.
    EXPECT_EQ(std::pair(lo, hi), std::pair(0, 4));
    QScrollBar* arrows = ctrl->indexStrip().scrollBar();
    ASSERT_TRUE(arrows);
    arrows->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    EXPECT_EQ(ctrl->leftColumn(), 2);
    // columnAt counts from 0 and leftColumn from 1, so both name the same column.
    EXPECT_EQ(ctrl->table().columnAt(0), 1);
    EXPECT_EQ(ctrl->indexStrip().GetScrollPos(), 1);
    arrows->triggerAction(QAbstractSlider::SliderSingleStepSub);
    EXPECT_EQ(ctrl->leftColumn(), 1);
    EXPECT_EQ(ctrl->indexStrip().GetScrollPos(), 0);
}

TEST_F(PeakFinderPersistTest, DrawingShowsTheTableFromItsFirstVisibleColumn)
{
    ctrl->resize(300, 160);
    // Both pictures have the same size, so only the added rows can make them differ.
    const QImage empty = Testing::drawControl(ctrl.get(), QSize(300, 160));
    ASSERT_TRUE(add("s1", spectrum.x, spectrum.y));
    const QImage filled = Testing::drawControl(ctrl.get(), QSize(300, 160));
    EXPECT_NE(empty, filled) << "the rows are drawn";
    // Not the white background only: the heading row has its lines and texts.
    bool inked = false;
    // Looks along one line of pixels, 5 below the top and so inside the heading row, and stops at
    // the first that is not white.
    for (int x = 0; x < 300 && !inked; ++x)
        inked = filled.pixelColor(x, 5) != QColor(Qt::white);
    EXPECT_TRUE(inked);
    Testing::saveShot(filled, "peakfinder-drawn");

    ctrl->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(ctrl.get()));
    ctrl->resize(160, 200);
    ctrl->indexStrip().scrollBar()->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    ASSERT_EQ(ctrl->leftColumn(), 2);
    EXPECT_NE(Testing::drawControl(ctrl.get(), QSize(300, 160)), filled) << "column 1 is left out";
    // Drawing leaves out the scrolled column for the picture only; the table in the window must
    // have its width back afterwards.
    EXPECT_EQ(ctrl->table().GetColWidth(1), 40) << "and shown again in the window";
}

TEST_F(PeakFinderPersistTest, AHostPrintsTheTablePageByPage)
{
    ASSERT_TRUE(add("s1", spectrum.x, spectrum.y));
    CTblGrid& table = ctrl->table();
    // A page holds the heading row and two rows.
    const int height = table.GetRowHeight(0) + table.GetRowHeight(1) + table.GetRowHeight(2);
    ctrl->resize(300, height);
    ComPtr<ITEVPrint> print;
    ASSERT_EQ(ctrl->QueryInterface(ITEVPrint::iid, print.putVoid()), S_OK);
    QImage image(300, height, QImage::Format_ARGB32);
    // Declared after the image, so it is destroyed first; a painter must not outlive what it
    // paints on.
    QPainter painter(&image);
    std::vector<std::pair<LONG, LONG>> pages;
    ASSERT_EQ(print->SetStartRow(&painter, &image, 1), S_OK);
    // The limit ends the test even if the remaining length never falls to zero; the list of pages
    // would then be too long and fail.
    for (int i = 0; i < 4; ++i) {
        // Works out which rows fit from the start row, so it must come before the range and the
        // remaining length are read.
        ASSERT_EQ(print->SetPrintRange(&painter, &image), S_OK);
        LONG first = 0, last = 0, left = -1;
        ASSERT_EQ(print->GetPrintRange(first, last), S_OK);
        ASSERT_EQ(print->GetRemainingLength(&painter, &image, &left), S_OK);
        pages.emplace_back(first, last);
        if (left <= 0)
            break;
        // The next page starts after the last printed row: rows 1 and 2 first, then row 3 alone,
        // after which nothing remains.
        print->SetStartRow(&painter, &image, last + 1);
    }
    EXPECT_EQ(pages, (std::vector<std::pair<LONG, LONG>>{{1, 2}, {3, 3}}));
}

TEST_F(PeakFinderPersistTest, TheFontSizesTheRows)
{
    const int before = ctrl->table().GetDefaultRowHeight();
    // Cleared first, so that the flag checked at the end can only come from the font change.
    ctrl->SetModifiedFlag(false);
    QFont big(QStringLiteral("Arial"));
    big.setPointSize(24);
    ctrl->SetControlFont(big);
    EXPECT_GT(ctrl->table().GetDefaultRowHeight(), before);
    EXPECT_EQ(ctrl->table().font().pointSize(), 24);
    EXPECT_TRUE(ctrl->IsModified());
}

} // namespace PeakFinderPersistTesting
