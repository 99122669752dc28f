// The layout view: its geometry at every zoom and scroll, what clicks select and drags do, the
// keyboard's moves and sizes, the modify right, the zoom steps of the style bar, the drawing of the
// page and its objects (screenshots), the position pane and objects active in place.
#include "DocumentFixture.h"
#include "TrackRectPrint.h"

#include "Report/ReportMaker/RGView.h"
#include "Report/ReportMaker/StyleBar.h"
#include "Testing/ControlHost/ControlHost.h"

#include <QComboBox>
#include <QContextMenuEvent>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <functional>

namespace ReportTesting {
namespace {

// Copies the item's rectangle, in twips, into the type that the view's conversions and the tests'
// comparisons use.
CTrackRect rectOf(const CRGCntrItem* item)
{
    CItemRect r;
    item->GetItemRect(&r);
    return {int(r.left), int(r.top), int(r.right), int(r.bottom)};
}

// Whole-number halves, so an odd sum loses its half pixel.
QPoint centre(const CTrackRect& r)
{
    return {(r.left + r.right) / 2, (r.top + r.bottom) / 2};
}

// The view runs at 96 dpi, where a pixel at 100 % is 1440 / 96 = 15 twips, and the paper lies 24
// pixels (360 twips) inside the desk. The pixel numbers in the tests rest on this: twip 1440
// stands at 1440 / 15 + 24 = 120. Another resolution, or another desk border, would shift them.
class LayoutViewTest : public DocumentTest {
protected:
    void SetUp() override
    {
        DocumentTest::SetUp();
        // This is static state of the tracker, so it outlasts the view; TearDown sets it back to 0
        // for the tests that follow.
        CRGRectTracker::SetSetupMinimum(16);
        doc = makeDoc();
        view = std::make_unique<CRGView>(doc.get(), nullptr, 96, 96);
        view->resize(700, 500);
        view->show();
        view->activateWindow();
        // Keys and focus reach only an active window, so nothing goes on until the view is one.
        ASSERT_TRUE(QTest::qWaitForWindowActive(view.get()));
        view->OnInitialUpdate();
        // Connected after the initial update, so the list starts without any text sent during it.
        // Each entry keeps the pane with its text, as the tests tell refusals from positions by
        // the pane.
        QObject::connect(view.get(), &CRGView::statusText, [this](const QString& text, UINT pane) {
            status.append({pane, text});
        });
    }
    void TearDown() override
    {
        // The view was given a bare pointer to the document, so it has to go first; the base class
        // destroys the document.
        view.reset();
        CRGRectTracker::SetSetupMinimum(0);
        DocumentTest::TearDown();
    }
    // Places a test control at a rectangle in twips. Objects on page 0 show on every page, which
    // several tests use to put something behind the page's own objects.
    CRGCntrItem* object(int page, CTrackRect r)
    {
        return place(*doc, Testing::CLSID_TestControl, page, {r.left, r.top, r.right, r.bottom});
    }
    // Converts a point as the corner of a rectangle of 15 by 15 twips, one pixel at 100 %, so it
    // follows the current zoom and scroll.
    QPoint clientOf(QPoint twips) const
    {
        const CTrackRect r = view->DocToClient({twips.x(), twips.y(), twips.x() + 15, twips.y() + 15});
        return {r.left, r.top};
    }
    void click(QPoint client, Qt::KeyboardModifiers keys = {})
    {
        QTest::mouseClick(view->viewport(), Qt::LeftButton, keys, client);
    }
    // A press, one move and a release, in client pixels. The button has to go down at the starting
    // point, as that decides whether a handle or the inside is taken.
    void drag(QPoint from, QPoint to)
    {
        QTest::mousePress(view->viewport(), Qt::LeftButton, {}, from);
        QTest::mouseMove(view->viewport(), to);
        QTest::mouseRelease(view->viewport(), Qt::LeftButton, {}, to);
    }
    void key(int k, Qt::KeyboardModifiers mods = {}) { QTest::keyClick(view.get(), Qt::Key(k), mods); }
    // Renders the viewport without needing the screen. Leaving the children out shows only what
    // the view draws itself, not the window of an object active in place.
    QImage grabPage(bool withChildren = true)
    {
        QImage image(view->viewport()->size(), QImage::Format_ARGB32);
        image.fill(Qt::transparent);
        view->viewport()->render(
            &image, {}, {},
            withChildren ? QWidget::RenderFlags(QWidget::DrawWindowBackground | QWidget::DrawChildren)
                         : QWidget::RenderFlags(QWidget::DrawWindowBackground));
        return image;
    }

    std::unique_ptr<CRGView> view;
    QList<std::pair<UINT, QString>> status;
};

TEST_F(LayoutViewTest, ObjectsStandOnTheClientAtEveryZoomAndScrollAndComeBackAsTwips)
{
    struct Case {
        int percent;
        QPoint scroll;
        CTrackRect client;
    };
    // At 100 % the left edge is 1440 / 15 + 24 = 120. The desk border grows with the zoom, so 200
    // % gives 240, and a scroll is taken off afterwards: 240 - 50 = 190 and 240 - 70 = 170. At 150
    // % it is 180 - 33 = 147.
    const CTrackRect twips{1440, 1440, 2880, 2880};
    const Case cases[] = {
        {100, {0, 0}, {120, 120, 216, 216}},
        {200, {0, 0}, {240, 240, 432, 432}},
        {200, {50, 70}, {190, 170, 382, 362}},
        {150, {33, 0}, {147, 180, 291, 324}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.percent << "% scrolled " << c.scroll.x() << "," << c.scroll.y());
        // The zoom comes first, since the size of the scrolled area, and with it the reachable
        // positions, depends on it.
        view->SetZoom(c.percent, kZoomPercent);
        view->ScrollToDevicePosition(c.scroll);
        // Stops here if the view did not take the position as given; the expected rectangles would
        // mean nothing then.
        ASSERT_EQ(view->GetDeviceScrollPosition(), c.scroll);
        EXPECT_EQ(view->DocToClient(twips), c.client);
        // The way back must be exact, with no twip lost to rounding in these cases, or objects
        // would creep whenever they are edited.
        EXPECT_EQ(view->ClientToDoc(c.client), twips);
        EXPECT_EQ(view->ClientToDoc(QPoint(c.client.left, c.client.top)), QPoint(1440, 1440));
    }
    // The zoom stays inside 10 to 400 %.
    view->SetZoom(1000, kZoomPercent);
    EXPECT_EQ(view->GetZoomPercent(), 400);
    view->SetZoom(5, kZoomPercent);
    EXPECT_EQ(view->GetZoomPercent(), 10);
}

TEST_F(LayoutViewTest, AClickSelectsTheFrontObjectAndPageZeroOnlyWhereThePageHasNone)
{
    // Objects placed later on a page lie in front. The page 0 object is placed last of all and
    // still must give way to both, so the page counts before the order of placing.
    CRGCntrItem* back = object(1, {1440, 1440, 2880, 2880});
    CRGCntrItem* front = object(1, {2160, 2160, 3600, 3600});
    CRGCntrItem* everyPage = object(0, {0, 0, 4320, 4320});
    struct Case {
        QPoint twips;
        CRGCntrItem* want;
    };
    // (2500, 2500) lies in all three rectangles, (1600, 1600) in the back one and page 0's, and
    // (3000, 3000) in the front one and page 0's. Only at (4000, 500) is page 0's object alone,
    // and (6000, 6000) hits nothing, which clears the selection.
    const Case cases[] = {
        {{2500, 2500}, front},    {{1600, 1600}, back},    {{3000, 3000}, front},
        {{4000, 500}, everyPage}, {{6000, 6000}, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.twips.x() << "," << c.twips.y());
        click(clientOf(c.twips));
        EXPECT_EQ(view->GetSelection(), c.want);
    }
    EXPECT_FALSE(doc->IsModified()) << "a click that moves nothing changes nothing";
}

TEST_F(LayoutViewTest, AHandleOutsideTheSelectedObjectKeepsItAndSizesIt)
{
    CRGCntrItem* a = object(1, {1440, 1440, 2880, 2880});
    // The press at pixel (118, 168) is twip (1410, 2160), inside this object but outside the
    // selected one. A plain hit test would switch the selection to it.
    object(0, {0, 0, 4320, 4320}); // under the handle
    click(clientOf({2000, 2000}));
    ASSERT_EQ(view->GetSelection(), a);
    // The left handle's centre is on the edge at x = 120; two pixels left of it is outside.
    drag({118, 168}, {98, 168});
    EXPECT_EQ(view->GetSelection(), a);
    // Twenty pixels to the left are 300 twips, so the left edge goes from 1440 to 1140 and the
    // other three stay.
    EXPECT_EQ(rectOf(a), (CTrackRect{1140, 1440, 2880, 2880}));
    EXPECT_TRUE(doc->IsModified());
    // A move by the inside.
    drag({168, 168}, {178, 188});
    // Ten pixels right and twenty down add 150 and 300 twips to both corners; the size stays.
    EXPECT_EQ(rectOf(a), (CTrackRect{1290, 1740, 3030, 3180}));
}

TEST_F(LayoutViewTest, WithSnappingAPlainClickMovesToTheGridAndMarksModifiedOnlyWhenItMoved)
{
    // Snapping is set in the document's settings, which the view reads when the mouse is used.
    doc->settings().snapToGrid = 1;
    doc->settings().gridSpacing = 720; // 48 pixels
    CRGCntrItem* a = object(1, {1500, 1500, 2940, 2940});
    // Cleared so that the flag seen after the click can come only from the click.
    doc->SetModifiedFlag(FALSE);
    click(clientOf({2000, 2000}));
    // 1500 is nearest to the grid line at 2 * 720 = 1440. The object moves by 60 twips, four
    // pixels, and keeps its size of 1440.
    EXPECT_EQ(rectOf(a), (CTrackRect{1440, 1440, 2880, 2880}));
    EXPECT_TRUE(doc->IsModified());
    doc->SetModifiedFlag(FALSE);
    // The object is on the grid now, so the same click finds nothing to move and must leave the
    // flag alone.
    click(clientOf({2000, 2000}));
    EXPECT_EQ(rectOf(a), (CTrackRect{1440, 1440, 2880, 2880}));
    EXPECT_FALSE(doc->IsModified());
    // A grid of 0 cannot snap (nor divide by it): the click changes nothing.
    doc->settings().gridSpacing = 0;
    a->SetItemRect(1500, 1500, 2940, 2940);
    click(clientOf({2000, 2000}));
    EXPECT_EQ(rectOf(a), (CTrackRect{1500, 1500, 2940, 2940}));
    EXPECT_FALSE(doc->IsModified());
    // Both start at 1, so that the zeros below show that the call wrote them. The view is scrolled
    // as well, so a phase still worked out from the scroll would not be 0 by chance.
    double x = 1, y = 1;
    view->ScrollToDevicePosition({30, 30});
    view->GetGridPhase(&x, &y);
    EXPECT_EQ(x, 0.0);
    EXPECT_EQ(y, 0.0);
}

TEST_F(LayoutViewTest, TheGridPhasePutsSnappingOnTheDrawnGridWhenScrolled)
{
    // The phase is minus the client position of the first grid line past the window's edge.
    // Scrolled by 30, the lines stand at 24 - 30 = -6 and then 42, so x is -42. Scrolled by 100,
    // they stand at -76, -28 and 20, so y is -20. With a line exactly on the edge, the next one
    // counts, which gives -48 and not 0.
    doc->settings().gridSpacing = 720;
    struct Case {
        QPoint scroll;
        double x, y;
    };
    // The paper's edge is 24 pixels in; the lines follow every 48.
    const Case cases[] = {{{0, 0}, -24, -24}, {{30, 100}, -42, -20}, {{24, 72}, -48, -48}};
    for (const Case& c : cases) {
        view->ScrollToDevicePosition(c.scroll);
        double x = 0, y = 0;
        view->GetGridPhase(&x, &y);
        EXPECT_DOUBLE_EQ(x, c.x) << c.scroll.x();
        EXPECT_DOUBLE_EQ(y, c.y) << c.scroll.y();
    }
}

TEST_F(LayoutViewTest, KeysMoveAndSizeTheSelectionByOnePixel)
{
    struct Case {
        CTrackRect start;
        int key;
        Qt::KeyboardModifiers mods;
        CTrackRect want;
    };
    // A pixel is 15 twips at 100 %. Plain arrows move both corners; with Ctrl the right or bottom
    // edge moves alone, and with Shift added both do. A width of 180 twips is 12 pixels and may
    // become 11, but 11 may not become 10. At the paper's edge the object stays whole and is not
    // squeezed against it.
    const Case cases[] = {
        {{1440, 1440, 2880, 2880}, Qt::Key_Right, {}, {1455, 1440, 2895, 2880}},
        {{1440, 1440, 2880, 2880}, Qt::Key_Up, {}, {1440, 1425, 2880, 2865}},
        {{1440, 1440, 1620, 2880}, Qt::Key_Left, Qt::ControlModifier, {1440, 1440, 1605, 2880}}, // 12 -> 11
        {{1440, 1440, 1605, 2880},
         Qt::Key_Left,
         Qt::ControlModifier,
         {1440, 1440, 1605, 2880}}, // 10: refused
        {{1440, 1440, 2880, 2880}, Qt::Key_Down, Qt::ControlModifier, {1440, 1440, 2880, 2895}},
        {{1440, 1440, 2880, 2880},
         Qt::Key_Left,
         Qt::ControlModifier | Qt::ShiftModifier,
         {1440, 1440, 2865, 2865}},
        {{0, 1440, 1440, 2880}, Qt::Key_Left, {}, {0, 1440, 1440, 2880}}, // at the edge it stays at 0
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "from " << c.start << " key " << c.key);
        // A fresh object for each row, so that no row starts from the result of another.
        CRGCntrItem* item = object(1, c.start);
        view->SetSelection(item);
        key(c.key, c.mods);
        EXPECT_EQ(rectOf(item), c.want);
        // The selection is cleared first so the view keeps no pointer to the object. Removing it
        // from the document does not destroy it, so the test deletes it itself.
        view->SetSelection(nullptr);
        doc->RemoveItem(item);
        delete item;
    }
    CRGCntrItem* gone = object(1, {1440, 1440, 2880, 2880});
    view->SetSelection(gone);
    // Counted before the key, so the test needs no fixed number of objects on the page.
    const int before = doc->GetItemCount(1);
    key(Qt::Key_Delete);
    EXPECT_EQ(doc->GetItemCount(1), before - 1);
    EXPECT_EQ(view->GetSelection(), nullptr);
    EXPECT_TRUE(doc->IsModified());
}

TEST_F(LayoutViewTest, WithoutTheModifyRightEveryEditSaysSoAndChangesNothing)
{
    CRGCntrItem* a = object(1, {1440, 1440, 2880, 2880});
    view->SetSelection(a);
    // Placing the object may have set the flag; it is cleared before the right is taken away, so
    // that any later change would show.
    doc->SetModifiedFlag(FALSE);
    modifyRight(false);
    const int count = doc->GetItemCount(1);
    // Counts the refusals so far and checks the text of each. Moving the mouse also sends
    // positions, on a pane of their own, and these are passed over.
    auto refusals = [&] {
        int n = 0;
        for (const auto& [pane, text] : status)
            if (pane == 0) {
                EXPECT_EQ(text, QStringLiteral("You do not have rights to modify this report"));
                ++n;
            }
        return n;
    };
    // One edit for each way in: dragging, opening in place by a double click, moving, sizing and
    // deleting. Each has to ask for the right by itself, so a new kind of edit in the view belongs
    // in this list.
    const std::function<void()> edits[] = {
        [&] {
            drag({168, 168}, {198, 198});
        },
        [&] {
            QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, {168, 168});
        },
        [&] { key(Qt::Key_Right); },
        [&] { key(Qt::Key_Down, Qt::ControlModifier); },
        [&] { key(Qt::Key_Delete); },
    };
    for (size_t i = 0; i < std::size(edits); ++i) {
        const int before = refusals();
        edits[i]();
        // More, not exactly one more, because a single gesture may run into the refusal several
        // times.
        EXPECT_GT(refusals(), before) << "edit " << i;
    }
    EXPECT_EQ(rectOf(a), (CTrackRect{1440, 1440, 2880, 2880}));
    EXPECT_EQ(doc->GetItemCount(1), count);
    EXPECT_FALSE(doc->IsModified());
    EXPECT_EQ(view->GetInPlaceItem(), nullptr);
}

TEST_F(LayoutViewTest, TheStyleBarWalksTheZoomStepsAndLeavesOtherZoomsAlone)
{
    CStyleBar bar;
    bar.SetView(view.get());
    auto zoomText = [&] { return bar.zoomList()->currentText(); };
    // The steps run from 0, the whole page, through 50 % at 1 and 75 % at 2 up to 200 % at 5. Two
    // steps down from 100 % give 50 %, and a third leaves the percentages for the fitted page.
    bar.ZoomOut();
    bar.ZoomOut();
    EXPECT_EQ(view->GetZoomPercent(), 50);
    bar.ZoomOut();
    EXPECT_EQ(view->GetZoomMode(), CZoomScrollView::ModeFit);
    EXPECT_FALSE(bar.CanZoomOut());
    EXPECT_TRUE(bar.CanZoomIn());
    // The bar does not have to follow the view by itself; its lists are compared only after this
    // call.
    bar.UpdateFromView();
    EXPECT_EQ(zoomText(), QStringLiteral("Whole Page"));
    // The whole page fits the window.
    const QSize shown = view->totalSize() * double(view->GetZoomFactor()) / 15.0;
    // The total size is in twips and includes the desk around the paper. Times the zoom factor and
    // over 15 twips a pixel, it has to fit in both directions.
    EXPECT_TRUE(shown.width() <= view->viewport()->width() && shown.height() <= view->viewport()->height());
    bar.ZoomIn();
    EXPECT_EQ(view->GetZoomMode(), CZoomScrollView::ModeNormal);
    // Leaving the fitted page goes to the 50 % entry, whatever percentage the fit had come to.
    EXPECT_EQ(view->GetZoomPercent(), 50);
    for (int i = 0; i < 4; ++i)
        bar.ZoomIn();
    // Four more steps from 50 % reach the last entry, where zooming in ends.
    EXPECT_EQ(view->GetZoomPercent(), 200);
    EXPECT_FALSE(bar.CanZoomIn());
    bar.UpdateFromView();
    EXPECT_EQ(zoomText(), QStringLiteral("200%"));
    // 125 % is no entry: the list and the step stay.
    view->SetZoom(125, kZoomPercent);
    // The zoom was set on the view, past the bar. As no entry matches, the list keeps 200 % and
    // the step stays 5, so the bar's next step counts from there.
    bar.UpdateFromView();
    EXPECT_EQ(zoomText(), QStringLiteral("200%"));
    EXPECT_EQ(bar.stepIndex(), 5);
    // Entries are looked up by their text, so the test does not depend on their order in the list.
    bar.ChooseZoomEntry(bar.zoomList()->findText(QStringLiteral("Whole Page")));
    EXPECT_EQ(view->GetZoomMode(), CZoomScrollView::ModeFit);
    EXPECT_EQ(bar.stepIndex(), 0);
    bar.ChooseZoomEntry(bar.zoomList()->findText(QStringLiteral("75%")));
    EXPECT_EQ(view->GetZoomPercent(), 75);
    EXPECT_EQ(bar.stepIndex(), 2);
    // The detail list follows the document, but not while the user is in it.
    doc->SetDetail(1);
    bar.UpdateFromView();
    EXPECT_EQ(bar.detailList()->currentIndex(), 1);
    // A widget gets the focus only in an active window, and so far the bar has not been shown.
    bar.show();
    bar.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&bar));
    bar.detailList()->setFocus();
    ASSERT_TRUE(QTest::qWaitFor([&] { return bar.detailList()->hasFocus(); }));
    doc->SetDetail(0);
    bar.UpdateFromView();
    // The document is back at 0, but the list still has the focus and must keep the user's 1; a
    // refresh would otherwise change the choice under the user's hands.
    EXPECT_EQ(bar.detailList()->currentIndex(), 1);
}

TEST_F(LayoutViewTest, ANewPaperSizeKeepsTheZoom)
{
    view->SetZoom(150, kZoomPercent);
    const QSize before = view->totalSize();
    // A changed copy of the present state, so that everything else in the setup stays as it is.
    CPageSetupState state = doc->printerCfg()->GetPageSetupState();
    state.paper = QSize(16838, 23811);
    // Names and device mode are emptied, so that only the size set above describes the paper.
    state.names.reset();
    state.devMode.reset();
    doc->printerCfg()->ApplyPageSetup(state);
    EXPECT_NE(view->totalSize(), before);
    // The desk adds 360 twips on each side, 720 in each direction. The test never tells the view
    // about the new paper; applying the setup has to reach it.
    EXPECT_EQ(view->totalSize(), QSize(16838 + 720, 23811 + 720));
    EXPECT_EQ(view->GetZoomPercent(), 150);
}

TEST_F(LayoutViewTest, GridLinesLieInsideThePaperOneSpacingApart)
{
    struct Case {
        int from, to, spacing;
        std::vector<int> want;
    };
    // Both ends are left out: the first line stands one spacing after the start, 360 + 720 = 1080,
    // and a line on the end is dropped, while an end one twip further lets 2520 in. A spacing of 0
    // or less gives no lines, where stepping by it would never reach the end.
    const Case cases[] = {
        {360, 2520, 720, {1080, 1800}}, // 2520 is the edge: no line on it
        {360, 2521, 720, {1080, 1800, 2520}}, {360, 2520, 0, {}}, {360, 2520, -720, {}}, {360, 1000, 720, {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(GridLinePositions(c.from, c.to, c.spacing), c.want)
            << c.from << ".." << c.to << " by " << c.spacing;
}

TEST_F(LayoutViewTest, ThePositionPaneReadsInchesOrTenthsOfMillimetres)
{
    struct Case {
        QPoint twips;
        int units;
        const char* want;
    };
    // Millimetres are rounded to tenths and then written with two places: 100 twips are 1.76 mm
    // and read 1.80, and 14 twips are 0.247 mm and read 0.20. Inches keep both places, so 15
    // twips, 0.0104 in, read 0.01.
    const Case cases[] = {
        {{1440, 2880}, 0, "Pos:  1.00,  2.00 in"},
        {{1440, 2880}, 1, "Pos: 25.40 50.80 mm"},
        {{100, 14}, 1, "Pos:  1.80  0.20 mm"},
        {{1439, 0}, 0, "Pos:  1.00,  0.00 in"}, // 0.999 is shown to two places
        {{-360, 15}, 0, "Pos: -0.25,  0.01 in"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(PositionText(c.twips, c.units), QString::fromLatin1(c.want)) << c.units;
    // Pixel (120, 216) less the 24 of the desk, times 15, is twip (1440, 2880), the first row
    // above. A move without a button is enough to send the position.
    QTest::mouseMove(view->viewport(), {120, 216});
    ASSERT_FALSE(status.isEmpty());
    EXPECT_EQ(status.last(),
              (std::pair<UINT, QString>{ID_POSITION_PANE, QStringLiteral("Pos:  1.00,  2.00 in")}));
}

TEST_F(LayoutViewTest, PagesDrawInFullDetailOrAsGreyBoxesAndAnObjectInPlaceDrawsItself)
{
    CRGCntrItem* named = object(1, {1440, 1440, 4320, 2880});
    named->SetName(QStringLiteral("Results"));
    CRGCntrItem* unnamed = object(1, {1440, 3600, 4320, 5040});
    auto* ctrl = static_cast<Testing::TestControl*>(TevOcx::CTevOleControl::FromUnknown(named->GetObject()));
    ctrl->setLabel(QStringLiteral("Stored label"));
    view->SetSelection(named);
    const QColor grey(128, 128, 128);
    // Four pixels in from the top left corner, off the object's edge, as a place to compare the
    // fill. It is worked out at each call from the item's present rectangle.
    auto inside = [&](CRGCntrItem* item) {
        const CTrackRect r = view->DocToClient(rectOf(item));
        return QPoint(r.left + 4, r.top + 4);
    };
    const QImage full = grabPage();
    Testing::saveShot(full, "report-layout-full-detail");
    EXPECT_NE(full.pixelColor(inside(unnamed)), grey);
    // The paper is white, the desk is not.
    EXPECT_EQ(full.pixelColor(30, 400), QColor(Qt::white));
    // (10, 10) lies in the 24 pixels of desk before the paper, while x = 30 above is just past its
    // edge.
    EXPECT_NE(full.pixelColor(10, 10), QColor(Qt::white));

    doc->SetDetail(1);
    const QImage boxes = grabPage();
    Testing::saveShot(boxes, "report-layout-grey-boxes");
    EXPECT_EQ(boxes.pixelColor(inside(unnamed)), grey);
    EXPECT_EQ(boxes.pixelColor(inside(named)), grey);
    // The unnamed object's box carries "Object": dark pixels in its middle.
    const CTrackRect u = view->DocToClient(rectOf(unnamed));
    // Counts the pixels in the box's middle row that are much darker than its fill of 128; only
    // the caption can supply them.
    int dark = 0;
    for (int x = u.left; x < u.right; ++x)
        if (boxes.pixelColor(x, centre(u).y()).value() < 64)
            ++dark;
    EXPECT_GT(dark, 0);

    // Active in place: the object's own window over its rectangle, with the focus; the view does
    // not draw it, and typed keys reach it.
    ASSERT_TRUE(view->ActivateInPlace(named));
    ASSERT_TRUE(QTest::qWaitFor([&] { return ctrl->hasFocus(); }));
    view->setFocus(); // the view hands the focus on to the object
    EXPECT_TRUE(ctrl->hasFocus());
    const CTrackRect n = view->DocToClient(rectOf(named));
    // The object's window is a child placed in client pixels and must cover exactly the rectangle
    // the view would draw.
    EXPECT_EQ(ctrl->geometry(), QRect(n.left, n.top, n.width(), n.height()));
    // Grey boxes are still switched on and the child window is left out of the picture, so grey
    // here would mean that the view still draws the active object.
    EXPECT_NE(grabPage(false).pixelColor(inside(named)), grey);
    QList<int> keys;
    // Watches the control's key presses and returns false, so that every event still reaches the
    // control.
    struct KeyRecorder : QObject {
        QList<int>* keys;
        bool eventFilter(QObject*, QEvent* e) override
        {
            if (e->type() == QEvent::KeyPress)
                keys->append(static_cast<QKeyEvent*>(e)->key());
            return false;
        }
    } recorder;
    recorder.keys = &keys;
    ctrl->installEventFilter(&recorder);
    // Sent to whichever widget has the focus, as real typing would be, so that the hand-over of
    // the focus is tested too.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_A);
    EXPECT_EQ(keys, QList<int>{Qt::Key_A});
    // Esc ends it; the object is drawn again.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    EXPECT_EQ(view->GetInPlaceItem(), nullptr);
    EXPECT_FALSE(ctrl->isVisible());
    // With the object closed the view draws it again, as a grey box because the detail setting has
    // not changed.
    EXPECT_EQ(grabPage(false).pixelColor(inside(named)), grey);
    ctrl->removeEventFilter(&recorder);
    // Selecting elsewhere ends it too.
    ASSERT_TRUE(view->ActivateInPlace(named));
    view->SetSelection(unnamed);
    EXPECT_EQ(view->GetInPlaceItem(), nullptr);
}

TEST_F(LayoutViewTest, ARightClickOffersTheObjectsMenuOnAnObjectAndTheViewsMenuElsewhere)
{
    CRGCntrItem* a = object(1, {1440, 1440, 2880, 2880});
    struct Case {
        QPoint twips;
        const char* menu;
        CRGCntrItem* selected;
    };
    // The second row relies on the first: the right click on bare paper keeps the selection, where
    // a left click there would clear it.
    const Case cases[] = {{{2000, 2000}, "OCX", a}, {{6000, 6000}, "View Popup", a}};
    for (const Case& c : cases) {
        const QPoint at = clientOf(c.twips);
        // The event is built by hand and sent straight to the viewport. The handler has to return
        // with the menu open, or the checks below would not be reached.
        QContextMenuEvent event(QContextMenuEvent::Mouse, at, view->viewport()->mapToGlobal(at));
        QCoreApplication::sendEvent(view->viewport(), &event);
        ASSERT_TRUE(QTest::qWaitFor([] { return QApplication::activePopupWidget() != nullptr; }));
        QWidget* popup = QApplication::activePopupWidget();
        EXPECT_EQ(popup->objectName(), QString::fromLatin1(c.menu));
        EXPECT_EQ(view->GetSelection(), c.selected);
        popup->close();
        // Waits until the menu is gone; otherwise the next row could find this one and take it for
        // its own.
        ASSERT_TRUE(QTest::qWaitFor([] { return QApplication::activePopupWidget() == nullptr; }));
    }
}

TEST_F(LayoutViewTest, TheDisplayTogglesFlipTheirSettingAndTheirCheckMark)
{
    struct Case {
        UINT id;
        int CReportSettings::*flag;
    };
    const Case cases[] = {{ID_OBJECT_BORDERS, &CReportSettings::showBorders},
                          {ID_GRID, &CReportSettings::showGrid},
                          {ID_MARGINS, &CReportSettings::showMargins},
                          {ID_RULERS, &CReportSettings::showRulers}};
    for (const Case& c : cases) {
        // Two rounds test both directions whatever the default is, and leave the setting as it
        // was.
        for (int round = 0; round < 2; ++round) {
            const int before = doc->settings().*c.flag;
            // The check mark is read before the command runs, so it has to show the old value.
            CCmdUI ui(c.id);
            ASSERT_TRUE(view->OnUpdateCommand(c.id, &ui));
            EXPECT_EQ(ui.check(), before ? 1 : 0) << c.id;
            ASSERT_TRUE(view->OnCommand(c.id));
            EXPECT_EQ(doc->settings().*c.flag, before ? 0 : 1) << c.id;
        }
    }
    // Without the grid no dotted line crosses the paper.
    doc->settings().showGrid = 0;
    // The margins are switched off too, so that no line other than the grid's can spoil the white.
    doc->settings().showMargins = 0;
    // The settings were written directly, without a command, so the views have to be told to
    // redraw.
    doc->UpdateAllViews(kHintAll);
    const QImage plain = grabPage();
    const int lineX = view->DocToClient({720, 720, 735, 735}).left; // the first grid line's place
    // Follows one column, 720 / 15 + 24 = 72 pixels in, down a stretch of paper without objects. A
    // dotted line would colour only some of its pixels, so each is checked.
    for (int y = 60; y < 300; ++y)
        EXPECT_EQ(plain.pixelColor(lineX, y), QColor(Qt::white)) << y;
}

TEST_F(LayoutViewTest, ANewObjectIsPlacedInsideTheMarginsWhereTheUserLooks)
{
    struct Case {
        QPoint scroll;
        CTrackRect want;
    };
    // Margins of a quarter inch; 100 pixels of scroll are 1500 twips.
    const Case cases[] = {{{0, 0}, {360, 360, 1800, 1080}}, {{0, 100}, {360, 1860, 1800, 2580}}};
    for (const Case& c : cases) {
        view->ScrollToDevicePosition(c.scroll);
        // The rectangle goes in with the wanted size and comes out moved: 1440 by 720 twips stay,
        // and only the position is chosen. Scrolled down by 100 pixels, the top becomes 360 + 1500
        // = 1860.
        CTrackRect r{0, 0, 1440, 720};
        view->PlaceNewItemRect(r);
        EXPECT_EQ(r, c.want) << c.scroll.y();
    }
}

} // namespace
} // namespace ReportTesting
