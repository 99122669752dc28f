/*
 * Works the graph's property sheet as a user would and checks what OK and Cancel leave behind. A
 * test picks the page with SetPropertyPageConfiguration (1 for appearance, 2 for line colours),
 * and runSheet hands the open sheet to a lambda that sets the controls and ends by pressing a
 * button. After that the test reads the graph's state, the colour tables, the saved file and the
 * recorded notifications. The colour tables in colorLibrary() are shared by the whole process, so
 * the fixture rebuilds them around each test. Colours are COLORREF values with red in the lowest
 * byte: 0x0000FF is red and 0xFF0000 is blue.
 */
#include "PropertyTestSupport.h"

#include "Common/TevUtil/RecordingMessageService.h"
#include "Spectro/PhotometricsComponents/GraphWin/AppearancePage.h"
#include "Spectro/PhotometricsComponents/GraphWin/ColorDialog.h"
#include "Spectro/PhotometricsComponents/GraphWin/ColorLibrary.h"
#include "Spectro/PhotometricsComponents/GraphWin/ColorPalette.h"
#include "Spectro/PhotometricsComponents/GraphWin/ColorRef.h"
#include "Spectro/PhotometricsComponents/GraphWin/LineColorList.h"
#include "Spectro/PhotometricsComponents/GraphWin/LineColorsPage.h"
#include "Spectro/PhotometricsComponents/GraphWin/Pickers.h"
#include "Testing/TestEnvironment.h"

#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

using namespace GraphWin;

namespace {

// Three points that lie within the 0 to 10 axis limits set by the fixture.
const double kPageX[] = {0, 5, 10};
const double kPageY[] = {1, 6, 3};

// One graph on a visible host, with its notifications and messages recorded. The base class sets
// up its environment before anything else here runs and takes it down last.
class PagesTest : public Testing::TempEnvTest {
protected:
    void SetUp() override
    {
        TempEnvTest::SetUp();
        // The tables outlive a test, and an OK in the sheet may change them. They are rebuilt here
        // and again in TearDown, so a test starts from the built-in colours whatever ran before
        // it.
        buildColorTables();
        host.resize(420, 320);
        graph.CreateGraph(&host, Rect{0, 0, 400, 300}, 0x71, 100, 0x3F);
        graph.SetXAxisLimits(0, 10);
        graph.SetYAxisLimits(0, 10, 0);
        // 0x1FFB is 0x1FFF without bit 4, the one for mouse moves, so stray moves do not end up in
        // notify.calls.
        graph.EnableNotifications(&notify, 0x1FFB);
        host.show();
    }
    void TearDown() override
    {
        buildColorTables();
        TempEnvTest::TearDown();
    }
    CGraphPrv& g() { return *graph.impl(); }
    void addSeries(const QString& name, DWORD color = 0xFF)
    {
        // AddPlotData answers 1 on success. A failed ASSERT leaves only this helper, and the test
        // itself goes on.
        ASSERT_EQ(g().AddPlotData(name, 1, kPageX, kPageY, 3, color, 0, 0), 1);
    }

    QWidget host;
    CGraph graph;
    RecordingNotify notify;
    // Collects the messages raised during the test, so that they can be counted.
    TevUtil::ScopedRecordingMessages messages;
};

// In this mode the page offers the series alone, with no table list and no Default button. "b" is
// added before "a" but "a" is listed first, as the list is sorted by name, so the edits below go
// to "a".
TEST_F(PagesTest, ExplicitModeShowsTheSeriesOnlyAndOkRecoloursThem)
{
    graph.SetPropertyPageConfiguration(2);
    addSeries(QStringLiteral("b"), 0x0000FF);
    addSeries(QStringLiteral("a"), 0x00FF00);
    // A label colour unlike the line colour, so that the check after OK can tell whether the label
    // was recoloured too.
    g().SetPlotDataAttributes(QStringLiteral("a"), 0x00FF00, 0, 1, 0, 0x123456);
    runSheet(graph, [](CBasePropSheet& sheet) {
        auto* page = findPage<CLineColorsPage>(sheet);
        EXPECT_FALSE(page->defaultButton()->isVisible());
        EXPECT_FALSE(page->tableList()->isVisible());
        ASSERT_TRUE(page->seriesList()->isVisible());
        ASSERT_EQ(page->seriesList()->count(), 2);
        EXPECT_EQ(page->seriesList()->item(0)->text(), QStringLiteral("a"));
        EXPECT_EQ(page->seriesList()->currentRow(), 0);
        EXPECT_EQ(page->basicPalette()->colors()[page->basicPalette()->selected()], 0x00FF00u);
        page->lineTypeButton()->SelectLineType(2);
        page->markerButton()->SelectValue(4);
        page->widthEdit()->setText(QStringLiteral("3"));
        // SelectColor moves the palette to the swatch of that colour, and Space then picks it as a
        // user would. It is the pick that the palette reports to the page.
        page->basicPalette()->SelectColor(0xFF0000);
        pressKey(page->basicPalette(), Qt::Key_Space, Qt::NoModifier, QStringLiteral(" "));
        sheet.PressButton(PSBTN_OK);
    });
    DWORD color = 0, label = 0;
    int lineType = 0, width = 0, marker = 0;
    g().GetPlotDataAttributes(QStringLiteral("a"), color, lineType, width, marker, label);
    EXPECT_EQ(color, 0xFF0000u);
    EXPECT_EQ(label, 0xFF0000u); // the label colour follows in this mode
    EXPECT_EQ(lineType, 2);
    EXPECT_EQ(width, 3);
    EXPECT_EQ(marker, 4);
    // The series that was not the current row keeps its colour.
    g().GetPlotDataAttributes(QStringLiteral("b"), color, lineType, width, marker, label);
    EXPECT_EQ(color, 0x0000FFu);
    // Line type, marker, width and colour were all changed, yet the client hears of them in one
    // single event.
    EXPECT_EQ(notify.calls, QStringList{"event 256"});
}

// Both lists exist from the start and only one is visible; the table list already holds its 16
// entries while hidden. The Default button swaps the lists, first by keyboard and then by a direct
// call to OnDefault.
TEST_F(PagesTest, RotatingModeSwitchesListsAndTextsWithDefault)
{
    graph.SetPropertyPageConfiguration(2);
    g().SetGraphColorsMode(COLORS_ROTATING);
    addSeries(QStringLiteral("s"));
    runSheet(graph, [](CBasePropSheet& sheet) {
        auto* page = findPage<CLineColorsPage>(sheet);
        QLabel* label = dialogItem<QLabel>(page, CLineColorsPage::IDC_LIST_LABEL);
        ASSERT_TRUE(page->defaultButton()->isVisible());
        EXPECT_TRUE(page->seriesList()->isVisible());
        EXPECT_FALSE(page->tableList()->isVisible());
        EXPECT_EQ(page->tableList()->count(), 16);
        page->defaultButton()->setFocus();
        pressKey(page->defaultButton(), Qt::Key_Space, Qt::NoModifier, QStringLiteral(" "));
        EXPECT_TRUE(page->tableList()->isVisible());
        EXPECT_FALSE(page->seriesList()->isVisible());
        // The button names the list it would switch to and the label names the one being shown.
        // The string ids are used crosswise: the button takes the text called DATA_LABEL, and
        // after switching back the label takes the one called DATA_BUTTON.
        EXPECT_EQ(page->defaultButton()->text(), graphString(IDS_GRAPH_DATA_LABEL));
        EXPECT_EQ(label->text(), graphString(IDS_GRAPH_DEFAULT_LABEL));
        EXPECT_EQ(page->m_nShownList, 2);
        page->OnDefault();
        EXPECT_TRUE(page->seriesList()->isVisible());
        EXPECT_EQ(page->defaultButton()->text(), graphString(IDS_GRAPH_DEFAULT_BUTTON));
        EXPECT_EQ(label->text(), graphString(IDS_GRAPH_DATA_BUTTON));
        sheet.PressButton(PSBTN_CANCEL);
    });
}

// In rotating mode the graphs draw on one default table, so an edit made in the sheet of one graph
// has to show up in another that was never touched.
TEST_F(PagesTest, RotatingModeOkChangesTheDefaultTableOfEveryGraphAndWritesTheFile)
{
    CGraph second;
    second.impl()->SetGraphColorsMode(COLORS_ROTATING);
    g().SetGraphColorsMode(COLORS_ROTATING);
    graph.SetPropertyPageConfiguration(2);
    // Removed first, so that finding the file afterwards proves that OK wrote it.
    QFile::remove(graphConfigPath());
    runSheet(graph, [](CBasePropSheet& sheet) {
        auto* page = findPage<CLineColorsPage>(sheet);
        // Brings up the table list, so that the colour picked below goes to a table entry and not
        // to a series.
        page->OnDefault();
        page->tableList()->setCurrentRow(0);
        page->basicPalette()->SelectColor(0x00FFFF);
        pressKey(page->basicPalette(), Qt::Key_Space, Qt::NoModifier, QStringLiteral(" "));
        sheet.PressButton(PSBTN_OK);
    });
    CLineColor entry;
    // The second graph has not taken a colour yet, so the next one is entry 0, the one just
    // edited.
    ASSERT_EQ(second.impl()->GetNextRotatingColor(entry), 1);
    EXPECT_EQ(entry.m_crColor, 0x00FFFFu);
    ASSERT_TRUE(QFile::exists(graphConfigPath()));
    // Rebuilding puts black back into entry 0. The yellow 0x00FFFF that follows can then come only
    // from the 16 entries read from the file.
    buildColorTables();
    EXPECT_EQ(colorLibrary().defaultTable[0].m_crColor, 0x000000u);
    EXPECT_EQ(loadDefaultLineColors(graphConfigPath()), 16);
    EXPECT_EQ(colorLibrary().defaultTable[0].m_crColor, 0x00FFFFu);
}

// Here the page lists the graph's own table in its given order, so a row is also an index into the
// table. Changing an entry recolours the series that bears its name. Unlike in explicit mode, the
// label colour of that series stays as it was.
TEST_F(PagesTest, MatchingModeListsTheTableAndRecoloursSeriesOfAnEntrysNameKeepingTheLabelColour)
{
    CLineColor table[2] = {CLineColor(QStringLiteral("Std"), 0x0000FF, 0, 1, 1),
                           CLineColor(QStringLiteral("Ref"), 0x00FF00, 1, 2, 1)};
    // The graph works on the caller's array and not on a copy: the checks after OK find the new
    // colour in table[0]. The array therefore has to stay alive while the sheet is open.
    g().SetGraphColors(table, 2);
    g().SetGraphColorsMode(COLORS_MATCHING);
    addSeries(QStringLiteral("Std"));
    // A label colour that differs from both the old and the new line colour, so that a change to
    // it would be seen.
    g().SetPlotDataAttributes(QStringLiteral("Std"), 0x0000FF, 0, 1, 1, 0x777777);
    graph.SetPropertyPageConfiguration(2);
    runSheet(graph, [](CBasePropSheet& sheet) {
        auto* page = findPage<CLineColorsPage>(sheet);
        EXPECT_FALSE(page->seriesList()->isVisible());
        EXPECT_FALSE(page->defaultButton()->isVisible());
        ASSERT_EQ(page->tableList()->count(), 2);
        EXPECT_EQ(page->tableList()->item(1)->text(), QStringLiteral("Ref"));
        page->tableList()->setCurrentRow(0);
        page->basicPalette()->SelectColor(0xFF00FF);
        pressKey(page->basicPalette(), Qt::Key_Space, Qt::NoModifier, QStringLiteral(" "));
        page->markerButton()->SelectValue(6);
        sheet.PressButton(PSBTN_OK);
    });
    EXPECT_EQ(table[0].m_crColor, 0xFF00FFu);
    EXPECT_EQ(table[0].m_nPointStyle, 6);
    EXPECT_EQ(table[1].m_crColor, 0x00FF00u);
    DWORD color = 0, label = 0;
    int lineType = 0, width = 0, marker = 0;
    g().GetPlotDataAttributes(QStringLiteral("Std"), color, lineType, width, marker, label);
    EXPECT_EQ(color, 0xFF00FFu);
    EXPECT_EQ(marker, 6);
    EXPECT_EQ(label, 0x777777u);
}

// Widths from 1 to 5 are accepted, and the line type button is enabled only at width 1. The cases
// run in order on one sheet: "6" is refused with a message and leaves the 1 of the case before,
// and "5" is then taken while the running count of messages stays at 1.
TEST_F(PagesTest, WidthEditRangeAndTheLineTypeButton)
{
    graph.SetPropertyPageConfiguration(2);
    addSeries(QStringLiteral("s"));
    runSheet(graph, [&](CBasePropSheet& sheet) {
        auto* page = findPage<CLineColorsPage>(sheet);
        const struct {
            const char* typed;
            int width;
            bool lineTypeEnabled;
            int messages;
        } cases[] = {{"2", 2, false, 0}, {"1", 1, true, 0}, {"6", 1, true, 1}, {"5", 5, false, 1}};
        for (const auto& c : cases) {
            SCOPED_TRACE(c.typed);
            page->widthEdit()->setText(QString::fromLatin1(c.typed));
            EXPECT_EQ(page->seriesList()->ItemData(0).width, c.width);
            EXPECT_EQ(page->lineTypeButton()->isEnabled(), c.lineTypeEnabled);
            EXPECT_EQ(messages.messages().size(), c.messages);
        }
        // Up and Down in the edit step the width as its up-down control does, within 1..5.
        page->widthEdit()->setFocus();
        pressKey(page->widthEdit(), Qt::Key_Up);
        EXPECT_EQ(page->widthEdit()->text(), QStringLiteral("5"));
        pressKey(page->widthEdit(), Qt::Key_Down);
        EXPECT_EQ(page->seriesList()->ItemData(0).width, 4);
        sheet.PressButton(PSBTN_CANCEL);
    });
}

TEST_F(PagesTest, StyleFlagEightHidesMarkerAndLineTypeButtonsButNotTheWidth)
{
    graph.SetPropertyPageConfiguration(2);
    for (DWORD style : {0x71u, 0x79u}) {
        // The flag is written straight into the graph's state before the sheet is built. 0x71 has
        // bit 8 clear and 0x79 is the same value with it set, so nothing else differs between the
        // two runs.
        g().state().style = style;
        runSheet(graph, [&](CBasePropSheet& sheet) {
            auto* page = findPage<CLineColorsPage>(sheet);
            const bool shown = !(style & 8);
            EXPECT_EQ(page->markerButton()->isVisible(), shown);
            EXPECT_EQ(page->lineTypeButton()->isVisible(), shown);
            EXPECT_EQ(TevUtil::FindControl(page, CLineColorsPage::IDC_MARKER_LABEL)->isVisible(), shown);
            EXPECT_TRUE(page->widthEdit()->isVisible());
            sheet.PressButton(PSBTN_CANCEL);
        });
    }
}

// Each press of Add fills the palette's current slot and moves on to the next, so three colours
// land in slots 0 to 2 and slot 3 becomes current.
TEST_F(PagesTest, AddColourFillsTheCustomPaletteSlotBySlotAndTheDialogStaysOpen)
{
    graph.SetPropertyPageConfiguration(2);
    addSeries(QStringLiteral("s"), 0x010203);
    runSheet(graph, [&](CBasePropSheet& sheet) {
        auto* page = findPage<CLineColorsPage>(sheet);
        // The first lambda opens the dialog and comes back only when it is closed; the second
        // works the dialog in the meantime.
        withModal<CmyColorDialog>(
            [&] {
                page->OnSetCustomColors();
                return 0;
            },
            [&](CmyColorDialog& dialog) {
                EXPECT_EQ(dialog.RgbFieldsColor(), 0x010203u); // the selected item's colour
                // A field counts with the low byte of its number: 300 - 256 = 44 = 0x2C, and -1
                // gives 0xFF. Text that is no number counts as 0. With red in the lowest byte,
                // 300, 0, 1 becomes 0x01002C, and -1, 16, x becomes 0x0010FF.
                const struct {
                    const char *r, *g, *b;
                    COLORREF expected;
                } cases[] = {
                    {"300", "0", "1", 0x01002C}, {"0", "255", "0", 0x00FF00}, {"-1", "16", "x", 0x0010FF}};
                for (int i = 0; i < 3; ++i) {
                    dialog.field(CmyColorDialog::IDC_RED)->setText(QString::fromLatin1(cases[i].r));
                    dialog.field(CmyColorDialog::IDC_GREEN)->setText(QString::fromLatin1(cases[i].g));
                    dialog.field(CmyColorDialog::IDC_BLUE)->setText(QString::fromLatin1(cases[i].b));
                    auto* add = dialogItem<QPushButton>(&dialog, CmyColorDialog::IDC_ADD);
                    add->setFocus();
                    pressKey(add, Qt::Key_Space, Qt::NoModifier, QStringLiteral(" "));
                    EXPECT_EQ(page->customPalette()->colors()[i], cases[i].expected) << i;
                    EXPECT_TRUE(dialog.isVisible());
                }
                EXPECT_EQ(page->customPalette()->current(), 3);
                // Escape closes the dialog without undoing what was added: the library holds the
                // first colour right after it.
                pressKey(&dialog, Qt::Key_Escape);
            });
        EXPECT_EQ(colorLibrary().customColors[0], 0x01002Cu);
        sheet.PressButton(PSBTN_OK);
    });
    // Saved with the sheet's OK.
    colorLibrary().customColors[0] = 0xFFFFFF;
    EXPECT_EQ(CGraphPrv::LoadCustomColors(), 1);
    EXPECT_EQ(colorLibrary().customColors[0], 0x01002Cu);
}

// The item decides which controls can be used: item 0 has a font, item 2 a colour and a line type,
// item 1 a colour alone. The case -1 stands for the page as it opens, with the background item
// showing, and so has to come before any choice is made.
TEST_F(PagesTest, AppearancePageEnablesItsControlsByItem)
{
    graph.SetPropertyPageConfiguration(1);
    runSheet(graph, [](CBasePropSheet& sheet) {
        auto* page = findPage<CAppearancePage>(sheet);
        const auto enabled = [page](int id) { return TevUtil::FindControl(page, id)->isEnabled(); };
        const struct {
            int item;
            bool color, line, font;
        } cases[] = {{-1, true, false, false},
                     {0, false, false, true},
                     {2, true, true, false},
                     {1, true, false, false}};
        for (const auto& c : cases) {
            SCOPED_TRACE(c.item);
            if (c.item >= 0) {
                // By keyboard: the combo's arrows choose the item.
                QComboBox* combo = page->itemCombo();
                combo->setFocus();
                // Steps one entry at a time until the wanted one is current. Going from 0 to 2 and
                // back to 1 uses both arrow directions.
                while (combo->currentIndex() != c.item)
                    pressKey(combo, combo->currentIndex() < c.item ? Qt::Key_Down : Qt::Key_Up);
            } else {
                EXPECT_EQ(page->itemCombo()->currentText(), QStringLiteral("背景"));
            }
            EXPECT_EQ(enabled(CAppearancePage::IDC_ITEM_COLOR), c.color);
            EXPECT_EQ(enabled(CAppearancePage::IDC_ITEM_COLOR_LABEL), c.color);
            EXPECT_EQ(enabled(CAppearancePage::IDC_GRID_LINE), c.line);
            for (int id :
                 {CAppearancePage::IDC_FONT_FACE, CAppearancePage::IDC_FONT_SIZE,
                  CAppearancePage::IDC_TEXT_COLOR, CAppearancePage::IDC_BOLD, CAppearancePage::IDC_ITALIC})
                EXPECT_EQ(enabled(id), c.font) << id;
        }
        sheet.PressButton(PSBTN_CANCEL);
    });
}

// A scalable face gets the eleven standard sizes whatever sizes it lists itself. A bitmap face
// gets its own sizes, sorted and without repeats: 12, 8, 12, 10 becomes 8, 10, 12. If it has none,
// the list stays empty.
TEST_F(PagesTest, AppearanceSizesABitmapFontsOwnOthersTheElevenFixed)
{
    const QList<int> fixed{8, 9, 10, 11, 12, 14, 16, 18, 20, 22, 24};
    const struct {
        bool scalable;
        QList<int> own, expected;
    } cases[] = {
        {true, {}, fixed},   {true, {13}, fixed}, {false, {12, 8, 12, 10}, {8, 10, 12}},
        {false, {13}, {13}}, {false, {}, {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CAppearancePage::SizeList(c.scalable, c.own), c.expected);
    // A font of this system (the fonts here are all scalable).
    EXPECT_EQ(CAppearancePage::SizesFor(QStringLiteral("DejaVu Sans")), fixed);
    // The page's size list follows the face.
    graph.SetPropertyPageConfiguration(1);
    runSheet(graph, [&](CBasePropSheet& sheet) {
        auto* page = findPage<CAppearancePage>(sheet);
        QStringList listed;
        for (int i = 0; i < page->sizeCombo()->count(); ++i)
            listed << page->sizeCombo()->itemText(i);
        EXPECT_EQ(listed, QStringList({"8", "9", "10", "11", "12", "14", "16", "18", "20", "22", "24"}));
        sheet.PressButton(PSBTN_CANCEL);
    });
}

// Follows edits to three items through the preview and then into the graph. Choosing another item
// leaves the values set for the one before in place, and OK takes them over together.
TEST_F(PagesTest, AppearanceOkTakesBackgroundFontAndGridIntoTheGraph)
{
    graph.SetPropertyPageConfiguration(1);
    runSheet(graph, [](CBasePropSheet& sheet) {
        auto* page = findPage<CAppearancePage>(sheet);
        const QImage before = page->grab().toImage();
        page->itemColorButton()->SelectValue(0x0000FF); // background red
        const QImage after = page->grab().toImage();
        const Rect& plot = page->m_graph->state().plotRect;
        // The plot's centre in the preview, moved 3 pixels each way so that a grid line through
        // the middle is not what gets sampled.
        const QPoint probe = page->m_previewRect.topLeft() +
                             QPoint((plot.left + plot.right) / 2 + 3, (plot.top + plot.bottom) / 2 + 3);
        EXPECT_TRUE(page->m_previewRect.contains(probe));
        EXPECT_NE(QColor(before.pixel(probe)), QColor(Qt::red));
        EXPECT_EQ(QColor(after.pixel(probe)), QColor(Qt::red));
        page->itemCombo()->setCurrentIndex(2);
        // setCurrentIndex does not emit activated, which Qt keeps for a choice made by the user,
        // so the signal is sent by hand. This is how the page learns of the new item.
        QMetaObject::invokeMethod(page->itemCombo(), "activated", Q_ARG(int, 2));
        page->itemColorButton()->SelectValue(0x00FF00);
        page->gridLineButton()->SelectLineType(3);
        page->itemCombo()->setCurrentIndex(0);
        QMetaObject::invokeMethod(page->itemCombo(), "activated", Q_ARG(int, 0));
        page->textColorButton()->SelectValue(0xFF0000);
        const int size = page->sizeCombo()->findText(QStringLiteral("14"));
        ASSERT_GE(size, 0);
        page->sizeCombo()->setCurrentIndex(size);
        QMetaObject::invokeMethod(page->sizeCombo(), "activated", Q_ARG(int, size));
        sheet.PressButton(PSBTN_OK);
    });
    const GraphState& s = g().state();
    EXPECT_EQ(s.backgroundColor, 0x0000FFu);
    EXPECT_EQ(s.gridColor, 0x00FF00u);
    EXPECT_EQ(s.gridLineType, 3);
    EXPECT_EQ(s.labelColor, 0xFF0000u);
    // The size is kept in tenths of a point: 14 becomes 140.
    EXPECT_EQ(s.labelPointSize, 140);
    EXPECT_EQ(notify.calls, QStringList{"event 512"});
}

} // namespace
