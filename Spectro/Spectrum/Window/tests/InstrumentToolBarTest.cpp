// The instrument tool bar and the instrument model record.
#include "Spectro/Spectrum/Window/InstrumentToolBar.h"
#include "Spectro/Spectrum/Window/ToolBarImages.h"
#include "Spectro/Spectrum/Window/WindowStrings.h"

#include "Platform/Resources/ToolBarStrip.h"

#include <QMenu>

#include <gtest/gtest.h>

namespace InstrumentToolBarTesting {

using Spectrum::CInstrumentToolBar;
using namespace Spectrum;

// The commands of the bar's buttons in order (0 for a separator).
std::vector<UINT> commands(const CInstrumentToolBar& bar)
{
    std::vector<UINT> out;
    for (QAction* a : bar.buttons())
        out.push_back(a->isSeparator() ? 0 : CInstrumentToolBar::commandOf(a));
    return out;
}

std::vector<UINT> menuCommands(const QMenu& menu)
{
    // An action without the commandId property reads as 0, so a leftover foreign item or a
    // separator would show up in the list as a 0 and fail the comparison.
    std::vector<UINT> out;
    for (QAction* a : menu.actions())
        out.push_back(a->property("commandId").toUInt());
    return out;
}

class InstrumentToolBarTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // LoadToolBar gets no more than an id, so the strips have to be registered before it. Init
        // comes last because it works on the buttons that were loaded.
        registerWindowToolBarStrips();
        ASSERT_TRUE(bar.LoadToolBar(IDR_INSTRUMENT_TOOLBAR));
        ASSERT_TRUE(bar.Init());
    }
    CInstrumentToolBar bar;
    // Separators count as entries, which puts the start button at index 6 and the stop button at
    // index 8. Tests below address the two buttons by these positions, so a change of the order
    // here affects them too.
    const std::vector<UINT> base = {ID_AUTO_ZERO, 0, ID_BASELINE, 0, ID_GOTO_WAVELENGTH, 0,
                                    ID_START,     0, ID_STOP};
};

TEST_F(InstrumentToolBarTest, InitLeavesTheNineBaseButtons)
{
    EXPECT_EQ(commands(bar), base);
    // Every command of the resource has its picture.
    const auto* strip = Platform::Resources::findToolBarStrip(IDR_INSTRUMENT_TOOLBAR);
    // Has to stop the test when it fails, as the strip is dereferenced in the loop that follows.
    ASSERT_TRUE(strip);
    for (UINT command : strip->commands) {
        // A 0 in the strip is a separator and has no picture to look for.
        if (command) {
            EXPECT_FALSE(Platform::Resources::toolBarImage(*strip, command).isNull()) << command;
        }
    }
}

TEST_F(InstrumentToolBarTest, AnAccessoryReplacesTheOtherOnesButtons)
{
    struct Step {
        int mode;
        std::vector<UINT> extra;
    };
    // The repeated Sipper step shows that setting the present mode again does not append its
    // buttons twice. The last step brings back the cell buttons after they were replaced and then
    // removed.
    const Step steps[] = {
        {CInstrumentToolBar::CellChanger, {0, ID_CELL_UP, 0, ID_CELL_HOME, 0, ID_CELL_INIT}},
        {CInstrumentToolBar::Sipper, {0, ID_SIPPER_RUN, 0, ID_SIPPER_WASH, 0, ID_SIPPER_RESET}},
        {CInstrumentToolBar::Sipper, {0, ID_SIPPER_RUN, 0, ID_SIPPER_WASH, 0, ID_SIPPER_RESET}},
        {CInstrumentToolBar::NoAccessory, {}},
        {CInstrumentToolBar::CellChanger, {0, ID_CELL_UP, 0, ID_CELL_HOME, 0, ID_CELL_INIT}},
    };
    for (const Step& s : steps) {
        bar.SetAccessoryMode(s.mode);
        // The expectation is built from the base afresh for each step, so any button left over
        // from the step before makes the comparison fail.
        std::vector<UINT> expected = base;
        expected.insert(expected.end(), s.extra.begin(), s.extra.end());
        EXPECT_EQ(commands(bar), expected) << s.mode;
        EXPECT_EQ(bar.GetAccessoryMode(), s.mode);
    }
    // The last step left the cell changer's buttons in the bar, so this covers pictures of buttons
    // that were added after Init as well as the base ones.
    for (QAction* a : bar.buttons()) {
        if (!a->isSeparator()) {
            EXPECT_FALSE(a->icon().isNull()) << CInstrumentToolBar::commandOf(a);
        }
    }
}

TEST_F(InstrumentToolBarTest, TheStartAndStopButtonsFollowTheirStates)
{
    QAction* start = bar.FindButton(ID_START);
    ASSERT_TRUE(start);
    int changes = 0;
    QObject::connect(start, &QAction::changed, [&changes] { ++changes; });
    EXPECT_TRUE(bar.SetStartState(1));
    // One change of state may emit the signal several times, for instance for text and icon, so
    // the number is kept for comparison and not fixed to a value.
    const int afterFirst = changes;
    EXPECT_GT(afterFirst, 0);
    // Setting the state it already has still returns true; the unchanged signal count is what
    // shows that the button was left alone.
    EXPECT_TRUE(bar.SetStartState(1));
    EXPECT_EQ(changes, afterFirst) << "an unchanged state touches nothing";
    EXPECT_EQ(CInstrumentToolBar::commandOf(start), UINT(ID_START));
    EXPECT_TRUE(bar.SetStartState(0));
    // The pointer found as ID_START is still the same button: its command is exchanged in place,
    // so the button is not replaced by another one.
    EXPECT_EQ(CInstrumentToolBar::commandOf(start), UINT(ID_CONNECT));
    EXPECT_EQ(bar.GetStartCommand(), UINT(ID_CONNECT));
    EXPECT_TRUE(bar.SetStopState(0));
    // The stop button likewise keeps place 8 when it turns into the disconnect button, and it can
    // then be found under its new command.
    EXPECT_EQ(bar.FindButton(ID_DISCONNECT), bar.buttons().at(8));
    EXPECT_TRUE(bar.SetStopState(1));
    EXPECT_EQ(CInstrumentToolBar::commandOf(bar.buttons().at(8)), UINT(ID_STOP));
}

TEST_F(InstrumentToolBarTest, TheStartButtonsStatusLineNamesWhatItDoesNow)
{
    // The resource text has several parts separated by line breaks, and the status line shows only
    // the part before the first one.
    const QString connect = windowString(ID_CONNECT).section(QLatin1Char('\n'), 0, 0);
    const QString start = windowString(ID_START_IMAGE).section(QLatin1Char('\n'), 0, 0);
    ASSERT_FALSE(connect.isEmpty());
    bar.SetStartState(0);
    // The query uses ID_START even while the button carries ID_CONNECT. In state 1 the answer is
    // ID_START_IMAGE, whose text is shown, and not ID_START itself. A command without states, such
    // as ID_AUTO_ZERO, comes back unchanged.
    EXPECT_EQ(bar.MapStatusCommand(ID_START), UINT(ID_CONNECT));
    EXPECT_EQ(bar.buttons().at(6)->statusTip(), connect);
    bar.SetStartState(1);
    EXPECT_EQ(bar.MapStatusCommand(ID_START), UINT(ID_START_IMAGE));
    EXPECT_EQ(bar.buttons().at(6)->statusTip(), start);
    bar.SetStopState(0);
    EXPECT_EQ(bar.MapStatusCommand(ID_STOP), UINT(ID_DISCONNECT));
    bar.SetStopState(1);
    EXPECT_EQ(bar.MapStatusCommand(ID_STOP), UINT(ID_STOP_IMAGE));
    EXPECT_EQ(bar.MapStatusCommand(ID_AUTO_ZERO), UINT(ID_AUTO_ZERO));
}

TEST_F(InstrumentToolBarTest, TheMenuListsTheCommandsOfTheStatesAndTheAccessory)
{
    struct Case {
        int start, stop, mode;
        std::vector<UINT> items;
    };
    // Start and stop states vary independently: {1, 0, 1} gives ID_START next to ID_DISCONNECT,
    // followed by the cell commands of mode 1. The lists hold no 0, so the menu has no separators,
    // unlike the bar.
    const Case cases[] = {
        {0, 0, 0, {ID_AUTO_ZERO, ID_BASELINE, ID_GOTO_WAVELENGTH, ID_CONNECT, ID_DISCONNECT}},
        {1, 1, 0, {ID_AUTO_ZERO, ID_BASELINE, ID_GOTO_WAVELENGTH, ID_START, ID_STOP}},
        {1,
         0,
         1,
         {ID_AUTO_ZERO, ID_BASELINE, ID_GOTO_WAVELENGTH, ID_START, ID_DISCONNECT, ID_CELL_UP, ID_CELL_HOME,
          ID_CELL_INIT}},
        {0,
         1,
         2,
         {ID_AUTO_ZERO, ID_BASELINE, ID_GOTO_WAVELENGTH, ID_CONNECT, ID_STOP, ID_SIPPER_RUN, ID_SIPPER_WASH,
          ID_SIPPER_RESET}},
    };
    QMenu menu;
    // BuildMenu must replace what the menu holds. This item has to be gone after the first round,
    // and each later round has to clear the items of the round before.
    menu.addAction(QStringLiteral("old item"));
    for (const Case& c : cases) {
        bar.SetStartState(c.start);
        bar.SetStopState(c.stop);
        bar.SetAccessoryMode(c.mode);
        ASSERT_TRUE(bar.BuildMenu(&menu));
        EXPECT_EQ(menuCommands(menu), c.items) << c.start << c.stop << c.mode;
    }
    // The key is shown after the tab, not taken from the frame's accelerators.
    EXPECT_EQ(menu.actions().front()->text(), QStringLiteral("自动调零(&A)\tF6"));
    EXPECT_TRUE(menu.actions().front()->shortcut().isEmpty());
    EXPECT_FALSE(bar.BuildMenu(nullptr));
}

TEST(InstrumentDataTest, FindsTextsWithoutRegardToCaseButNeverNon)
{
    CInstrumentData data;
    // A search in an empty list gives -1, the same answer as for a text that is not there.
    EXPECT_EQ(data.FindA(QStringLiteral("fast")), -1);
    data.SetModel(QStringLiteral("RX-230"));
    // "non" is stored and keeps its index: the count is 3 and "Slow" is at 2. Only the search
    // passes over it, in either letter case.
    for (const char* t : {"Fast", "non", "Slow"})
        data.AddA(QString::fromLatin1(t));
    data.AddB(QStringLiteral("1 nm"));
    struct Case {
        const char* text;
        int index;
    };
    for (const Case& c :
         {Case{"FAST", 0}, Case{"slow", 2}, Case{"NON", -1}, Case{"non", -1}, Case{"medium", -1}})
        EXPECT_EQ(data.FindA(QString::fromLatin1(c.text)), c.index) << c.text;
    EXPECT_EQ(data.FindB(QStringLiteral("1 NM")), 0);
    // The copy is taken before Clear and must keep its own model and texts, which the checks after
    // Clear confirm.
    CInstrumentData copy = data;
    EXPECT_EQ(copy.GetModel(), QStringLiteral("RX-230"));
    EXPECT_EQ(copy.GetCountA(), 3);
    EXPECT_EQ(copy.GetA(2), QStringLiteral("Slow"));
    data.Clear();
    EXPECT_EQ(data.GetCountA(), 0);
    EXPECT_EQ(data.GetCountB(), 0);
    EXPECT_TRUE(data.GetModel().isEmpty());
    EXPECT_EQ(copy.GetCountB(), 1);
}

} // namespace InstrumentToolBarTesting
