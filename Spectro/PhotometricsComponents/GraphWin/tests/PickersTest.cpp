/*
 * Exercises the drop-down pickers, the swatch palette and the line colour list with its tooltip,
 * through key and mouse events. A picker button opens a well of cells, and arrows or mouse moves
 * set the well's highlight. Return or a press then picks the highlighted cell, and the button
 * takes the value and emits valueChosen with its id and that value. The palette has a similar
 * split: the arrows move the current swatch, while Space or a click selects one and reports it.
 * Signal spies count these reports, so a test also sees when nothing should have been sent.
 */
#include "PropertyTestSupport.h"

#include "Spectro/PhotometricsComponents/GraphWin/ColorPalette.h"
#include "Spectro/PhotometricsComponents/GraphWin/ColorRef.h"
#include "Spectro/PhotometricsComponents/GraphWin/LineColorList.h"
#include "Spectro/PhotometricsComponents/GraphWin/Pickers.h"
#include "Testing/Wait.h"

#include <QMouseEvent>
#include <QScreen>
#include <QSignalSpy>

using namespace GraphWin;

namespace {

// sendEvent delivers the event before it returns, so a test can check the result on the next line.
// The position is relative to w, and the global one is derived from it.
void sendMouse(QWidget* w, QEvent::Type type, QPoint at, Qt::MouseButton button = Qt::LeftButton,
               Qt::MouseButtons buttons = Qt::NoButton)
{
    QMouseEvent e(type, at, w->mapToGlobal(at), button, buttons, Qt::NoModifier);
    QApplication::sendEvent(w, &e);
}

// Gives the buttons a visible page, so that they can take the focus and have a place on the
// screen.
struct PickerHost : ::testing::Test {
    QWidget page;
    PickerHost()
    {
        page.resize(300, 200);
        page.show();
    }
    // Opens b's well by keyboard (Space on the focused button).
    CPickerWell* openBySpace(CPickerButton& b)
    {
        b.setFocus();
        pressKey(&b, Qt::Key_Space, Qt::NoModifier, QStringLiteral(" "));
        return b.well();
    }
    // The chooser is shared by the whole process, and a test may replace it with a lambda that
    // refers to its own local variables. Putting the old one back keeps later tests from calling a
    // lambda whose variables are gone.
    void TearDown() override { otherColorChooser() = m_chooser; }
    // Initialised with the fixture, before the test body can replace the chooser.
    const ColorChooser m_chooser = otherColorChooser();
};

// A well opens with its top left corner on the button's lower left one, here (0, 24) for a button
// 24 high, and with no cell highlighted. Option 1 gives the line type well a sixth cell, and its
// height grows from 96 to 114, one row of 18.
TEST_F(PickerHost, WellsOpenAtTheButtonsLowerLeftCornerWithTheirCells)
{
    CColorListBox color(1033, &page);
    CAnnotationListBox marker(1007, &page);
    CLineTypeListBox lineType(1006, &page), lineTypeSix(1034, &page);
    lineTypeSix.SetWellOption(1);
    const struct {
        CPickerButton* button;
        QSize size;
        int cells;
    } cases[] = {
        {&color, {78, 120}, 21}, // 20 colours and the "other" button
        {&marker, {54, 78}, 8},
        {&lineType, {40, 96}, 5},
        {&lineTypeSix, {40, 114}, 6},
    };
    for (const auto& c : cases) {
        c.button->setGeometry(20, 30, 80, 24);
        CPickerWell* well = c.button->OpenWell();
        ASSERT_NE(well, nullptr);
        EXPECT_EQ(well->size(), c.size);
        EXPECT_EQ(well->cellCount(), c.cells);
        EXPECT_EQ(well->pos(), c.button->mapToGlobal(QPoint(0, 24)));
        EXPECT_EQ(well->highlighted(), -1);
        well->close();
    }
}

TEST_F(PickerHost, TheMarkerWellOffersStylesZeroToSevenByKeyboard)
{
    CAnnotationListBox marker(1007, &page);
    QSignalSpy chosen(&marker, &CPickerButton::valueChosen);
    for (int style = 0; style < 8; ++style) {
        CPickerWell* well = openBySpace(marker);
        ASSERT_NE(well, nullptr) << style;
        // The first arrow highlights the first cell.
        for (int i = 0; i <= style; ++i)
            pressKey(well, Qt::Key_Right);
        pressKey(well, Qt::Key_Return);
        EXPECT_EQ(marker.marker(), style);
    }
    ASSERT_EQ(chosen.size(), 8);
    EXPECT_EQ(chosen.back().at(0).toInt(), 1007);
    EXPECT_EQ(chosen.back().at(1).toUInt(), 7u);
    // Past the last cell the highlight stays on style 7.
    CPickerWell* well = openBySpace(marker);
    // Twelve presses are more than the well has rows, so this shows that the highlight stops at
    // the last cell and does not wrap.
    for (int i = 0; i < 12; ++i)
        pressKey(well, Qt::Key_Down);
    EXPECT_EQ(well->highlighted(), 7);
    pressKey(well, Qt::Key_Escape);
    // Escape closes the well without choosing, so the count of reports below is still 8.
    EXPECT_TRUE(Testing::waitFor([&] { return marker.well() == nullptr; }));
    EXPECT_EQ(chosen.size(), 8);
}

// A press picks the highlighted cell, not simply the one under the mouse. With nothing highlighted
// it only closes the well and leaves the value alone. In normal use the move that leads to the
// cell has highlighted it already.
TEST_F(PickerHost, AClickBeforeAnyCellWasHighlightedClosesTheWellUnchanged)
{
    CColorListBox color(1033, &page);
    color.SetValue(0x123456);
    QSignalSpy chosen(&color, &CPickerButton::valueChosen);
    CPickerWell* well = color.OpenWell();
    sendMouse(well, QEvent::MouseButtonPress, well->cellRect(5).center());
    EXPECT_TRUE(Testing::waitFor([&] { return color.well() == nullptr; }));
    EXPECT_EQ(color.color(), 0x123456u);
    EXPECT_EQ(chosen.size(), 0);
    // After a move over the cell the click picks it.
    well = color.OpenWell();
    sendMouse(well, QEvent::MouseMove, well->cellRect(5).center(), Qt::NoButton);
    EXPECT_EQ(well->highlighted(), 5);
    sendMouse(well, QEvent::MouseButtonPress, well->cellRect(5).center());
    EXPECT_EQ(color.color(), wellColors()[5]);
    ASSERT_EQ(chosen.size(), 1);
    EXPECT_EQ(chosen[0].at(0).toInt(), 1033);
}

TEST_F(PickerHost, TheOtherColourDialogSetsItsColourAndItsCancelKeepsTheValue)
{
    CColorListBox color(1029, &page);
    color.SetValue(0x00FF00);
    QSignalSpy chosen(&color, &CPickerButton::valueChosen);
    // An empty answer stands for Cancel. The count of reports runs across both cases, so the
    // cancelled one has to come first. QColor(1, 2, 3) becomes 0x030201, because COLORREF has red
    // in the lowest byte.
    const struct {
        std::optional<QColor> answer;
        COLORREF expected;
        qsizetype reports;
    } cases[] = {{std::nullopt, 0x00FF00, 0}, {QColor(1, 2, 3), 0x030201, 1}};
    for (const auto& c : cases) {
        QColor asked;
        otherColorChooser() = [&](const QColor& initial, QWidget*) {
            asked = initial;
            return c.answer;
        };
        CPickerWell* well = openBySpace(color);
        // By keyboard: past the last row of colours to the "other" button, then Enter.
        for (int i = 0; i < 6; ++i)
            pressKey(well, Qt::Key_Down);
        EXPECT_EQ(well->highlighted(), CColorWell::kOtherCell);
        pressKey(well, Qt::Key_Return);
        EXPECT_TRUE(Testing::waitFor([&] { return color.well() == nullptr; }));
        // The dialog starts from black and not from the button's current colour, which is green
        // here.
        EXPECT_EQ(asked, QColor(Qt::black));
        EXPECT_EQ(color.color(), c.expected);
        EXPECT_EQ(chosen.size(), c.reports);
    }
}

TEST_F(PickerHost, ADisabledButtonShowsNoValueAndASunkenArrow)
{
    CColorListBox color(1033, &page);
    color.setGeometry(10, 10, 90, 24);
    color.SetValue(0x0000FF);
    const QRect area = color.ValueArea();
    const QPoint arrow(area.right() + 5 + 4, color.height() / 2);
    const QImage enabled = color.grab().toImage();
    // Read while the button is enabled. A widget's palette answers for its present state, so the
    // colour for the disabled arrow is read after setEnabled(false).
    const QColor raisedArrow = color.palette().color(QPalette::Shadow);
    color.setEnabled(false);
    const QImage disabled = color.grab().toImage();
    const QColor sunkenArrow = color.palette().color(QPalette::Light);
    EXPECT_EQ(QColor(enabled.pixel(area.center())), QColor(Qt::red));
    EXPECT_EQ(QColor(disabled.pixel(area.center())), color.palette().color(QPalette::Button));
    EXPECT_EQ(QColor(enabled.pixel(arrow)), QColor(raisedArrow.rgb()));
    EXPECT_EQ(QColor(disabled.pixel(arrow)), QColor(sunkenArrow.rgb()));
    // If the two colours were equal, the arrow checks above could not tell raised from sunken.
    EXPECT_NE(raisedArrow, sunkenArrow);
}

// A row holds 8 swatches, so 48 colours make 6 rows and 16 make 2. A count that is not a positive
// multiple of 8 is refused, as is a null table, and the palette then keeps the table it had.
TEST(ColorPalette, RowsFollowTheCountAndOnlyWholeRowsAreAccepted)
{
    CColorPalette palette(1026, nullptr);
    palette.resize(216, 120);
    EXPECT_EQ(palette.count(), 48);
    EXPECT_EQ(palette.rows(), 6);
    COLORREF sixteen[16] = {};
    EXPECT_TRUE(palette.SetColors(sixteen, 16));
    EXPECT_EQ(palette.rows(), 2);
    const auto rects = palette.SwatchRects();
    ASSERT_EQ(rects.size(), 16u);
    // Swatch 8 is the first of the second row: the same left edge as swatch 0, and below it.
    EXPECT_EQ(rects[8].left(), rects[0].left());
    EXPECT_GT(rects[8].top(), rects[0].bottom());
    EXPECT_LE(rects[15].bottom(), palette.height());
    COLORREF other[24] = {};
    for (int count : {0, -8, 5, 12, 7}) {
        EXPECT_FALSE(palette.SetColors(other, count)) << count;
        EXPECT_EQ(palette.count(), 16);
        EXPECT_EQ(palette.colors(), sixteen);
    }
    EXPECT_FALSE(palette.SetColors(nullptr, 8));
    palette.grab(); // paints with the kept table
    EXPECT_TRUE(palette.SetColors(other, 24));
    EXPECT_EQ(palette.rows(), 3);
}

// Up and Down move by 8 and stay put when that would leave the 48 swatches: 43 + 8 = 51 is too
// far, while 35 goes to 43. Left and Right move by 1 and cross row ends, so 8 goes to 7, and they
// stop at 0 and 47.
TEST(ColorPalette, KeyboardMovesStopAtTheEdgesAndSpaceReports)
{
    QWidget dialog;
    CColorPalette palette(1026, &dialog);
    palette.resize(216, 120);
    dialog.show();
    QSignalSpy picked(&palette, &CColorPalette::colorPicked);
    const struct {
        int start, key, expected;
    } cases[] = {
        {3, Qt::Key_Up, 3},   {11, Qt::Key_Up, 3},     {43, Qt::Key_Down, 43}, {35, Qt::Key_Down, 43},
        {0, Qt::Key_Left, 0}, {47, Qt::Key_Right, 47}, {8, Qt::Key_Left, 7},   {7, Qt::Key_Right, 8},
    };
    for (const auto& c : cases) {
        // Clearing puts the current swatch back to 0, so the number of Right presses equals the
        // index reached.
        palette.ClearSelection();
        for (int i = 0; i < c.start; ++i)
            pressKey(&palette, Qt::Key_Right);
        ASSERT_EQ(palette.current(), c.start);
        pressKey(&palette, c.key);
        EXPECT_EQ(palette.current(), c.expected) << c.start << " " << c.key;
    }
    // None of the moves above was reported; it takes Space to select the current swatch and emit
    // colorPicked.
    EXPECT_EQ(picked.size(), 0);
    pressKey(&palette, Qt::Key_Space, Qt::NoModifier, QStringLiteral(" "));
    EXPECT_EQ(palette.selected(), palette.current());
    ASSERT_EQ(picked.size(), 1);
    EXPECT_EQ(picked[0].at(0).toInt(), 1026);
    EXPECT_EQ(picked[0].at(1).toUInt(), quint32(palette.colors()[palette.current()]));
}

TEST(ColorPalette, SelectClearAndSetCurrentColor)
{
    CColorPalette palette(1005, nullptr);
    COLORREF custom[16];
    std::fill(std::begin(custom), std::end(custom), 0xFFFFFF);
    custom[4] = 0x112233;
    palette.SetColors(custom, 16);
    EXPECT_EQ(palette.SelectColor(0x112233), 1);
    EXPECT_EQ(palette.selected(), 4);
    // A colour that is not in the table gives 0 and leaves the selection where it was.
    EXPECT_EQ(palette.SelectColor(0x445566), 0);
    EXPECT_EQ(palette.selected(), 4);
    EXPECT_EQ(palette.current(), 4);
    EXPECT_EQ(palette.ClearSelection(), 1);
    EXPECT_EQ(palette.selected(), CColorPalette::kNoSelection);
    EXPECT_EQ(palette.current(), 0);
    // SetCurrentColor writes to the current slot and steps on, so fifteen calls fill slots 0 to
    // 14. The sixteenth fills slot 15 and wraps round to 0, leaving the colour in slot 0 as it
    // was. The palette writes into the caller's array, which is why custom shows the changes.
    for (int i = 0; i < 15; ++i)
        palette.SetCurrentColor(0x000001 + COLORREF(i));
    EXPECT_EQ(palette.current(), 15);
    EXPECT_EQ(palette.SetCurrentColor(0xABCDEF), 1);
    EXPECT_EQ(custom[15], 0xABCDEFu);
    EXPECT_EQ(palette.current(), 0);
    EXPECT_EQ(custom[0], 0x000001u);
}

TEST(ColorPalette, AClickGivesTheFocusAndReports)
{
    QWidget dialog;
    CColorPalette palette(1026, &dialog);
    palette.resize(216, 120);
    dialog.show();
    // A widget has the focus only while its window is active, so the check on hasFocus needs this.
    QApplication::setActiveWindow(&dialog);
    QSignalSpy picked(&palette, &CColorPalette::colorPicked);
    const QRect swatch = palette.SwatchRects()[10];
    sendMouse(&palette, QEvent::MouseButtonPress, swatch.center());
    EXPECT_TRUE(palette.hasFocus());
    EXPECT_EQ(palette.selected(), 10);
    ASSERT_EQ(picked.size(), 1);
    EXPECT_EQ(picked[0].at(1).toUInt(), quint32(palette.colors()[10]));
}

// A list 160 pixels wide with one name that fits and one that does not. The dialog is the list's
// parent and deletes it.
struct ListHost : ::testing::Test {
    QWidget dialog;
    CLineColorListBoxEx* list;
    const QString longName = QStringLiteral("The series with a rather long name that does not fit");
    ListHost()
    {
        list = new CLineColorListBoxEx(1003, true, &dialog);
        list->setGeometry(0, 0, 160, 120);
        list->AddItem(QStringLiteral("B"), CLegendData{0xFF, 0, 1, 3, 0xFFFFFF});
        list->AddItem(longName, CLegendData{0xFF0000, 1, 1, 0, 0xFFFFFF});
        dialog.resize(200, 140);
        dialog.show();
        // Lays the items out at once, so that itemPoint gets valid rectangles.
        list->doItemsLayout();
    }
    // A point at the row's middle height, in the viewport's coordinates, where the mouse events
    // are sent.
    QPoint itemPoint(int row, int x) { return QPoint(x, list->visualItemRect(list->item(row)).center().y()); }
    void move(QPoint at, Qt::MouseButtons buttons = Qt::NoButton)
    {
        sendMouse(list->viewport(), QEvent::MouseMove, at, Qt::NoButton, buttons);
    }
};

// The tooltip lies exactly over the item's text, which begins 38 pixels in, and is 5 pixels wider
// than the text. x = 60 is therefore over the text and x = 20 over the sample to its left.
TEST_F(ListHost, ALongNameShowsATooltipOverTheTextPart)
{
    ASSERT_EQ(list->item(1)->text(), longName); // sorted after "B"
    move(itemPoint(0, 60));
    EXPECT_FALSE(list->toolTip()->isVisible()); // "B" fits
    move(itemPoint(1, 60));
    CLineColorListToolTip* tip = list->toolTip();
    ASSERT_TRUE(tip->isVisible());
    const QRect item = list->visualItemRect(list->item(1));
    const QPoint textStart = list->viewport()->mapToGlobal(item.topLeft() + QPoint(38, 0));
    const int textWidth = QFontMetrics(list->font())
                              .boundingRect(QRect(), Qt::TextSingleLine | Qt::TextExpandTabs, longName)
                              .width();
    EXPECT_EQ(tip->geometry().topLeft(), textStart);
    EXPECT_EQ(tip->width(), textWidth + 5);
    EXPECT_EQ(tip->index(), 1);
    // Off the text part (over the sample) it goes.
    move(itemPoint(1, 20));
    EXPECT_FALSE(tip->isVisible());
}

TEST_F(ListHost, TheTooltipStaysOnTheScreen)
{
    const QRect screen = list->screen()->geometry();
    // Leaves about 150 pixels to the right of the dialog's edge, too few for the long name, so the
    // tooltip has to shift left until its right edge meets the screen's.
    dialog.move(screen.right() - 150, 10);
    move(itemPoint(1, 60));
    ASSERT_TRUE(list->toolTip()->isVisible());
    EXPECT_EQ(list->toolTip()->geometry().right(), screen.right());
}

// A right click switches the tooltip off until a left click or a returning focus switches it on
// again. A held left button suppresses it during the move without changing that switch.
TEST_F(ListHost, NoTooltipAfterARightClickUntilClickedOrFocusedAgainNorWithTheLeftButtonHeld)
{
    move(itemPoint(1, 60), Qt::LeftButton);
    EXPECT_FALSE(list->toolTip()->isVisible());
    sendMouse(list->viewport(), QEvent::MouseButtonPress, itemPoint(1, 60), Qt::RightButton, Qt::RightButton);
    move(itemPoint(1, 60));
    EXPECT_FALSE(list->toolTip()->isVisible());
    sendMouse(list->viewport(), QEvent::MouseButtonPress, itemPoint(0, 60), Qt::LeftButton, Qt::LeftButton);
    sendMouse(list->viewport(), QEvent::MouseButtonRelease, itemPoint(0, 60), Qt::LeftButton);
    move(itemPoint(1, 60));
    EXPECT_TRUE(list->toolTip()->isVisible());
    // Right click again, then the focus comes back (Tab from elsewhere).
    sendMouse(list->viewport(), QEvent::MouseButtonPress, itemPoint(1, 60), Qt::RightButton, Qt::RightButton);
    EXPECT_FALSE(list->toolTip()->isVisible());
    EXPECT_FALSE(list->toolTipEnabled());
    // Sent directly to the list, so the test needs no second widget to tab from.
    QFocusEvent focus(QEvent::FocusIn, Qt::TabFocusReason);
    QApplication::sendEvent(list, &focus);
    EXPECT_TRUE(list->toolTipEnabled());
}

TEST_F(ListHost, TheSelectedItemsTooltipUsesTheSelectionColours)
{
    for (int selected : {0, 1}) {
        list->setCurrentRow(selected);
        move(itemPoint(1, 60));
        ASSERT_TRUE(list->toolTip()->isVisible());
        const QImage image = list->toolTip()->grab().toImage();
        const QPalette& pal = list->palette();
        // Sampled near the right edge, in the strip where the tooltip is wider than its text, so
        // the pixel shows the background. The tooltip belongs to row 1 in both rounds and takes
        // the highlight colour only when that row is the selected one.
        EXPECT_EQ(QColor(image.pixel(image.width() - 2, 2)),
                  pal.color(selected == 1 ? QPalette::Highlight : QPalette::ToolTipBase))
            << selected;
    }
}

} // namespace
