// The photometric instrument tool bar: what its read and stop buttons stand for, the accessory
// buttons, and the instrument menu filled from the same state.
#include "Spectro/Photometric/Window/InstrumentToolBar.h"

#include "Spectro/Photometric/Window/WindowStrings.h"

#include <QAction>
#include <QMap>
#include <QMenu>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <vector>

namespace {

using namespace Photometric;
using Bar = CInstrumentToolBar;

// Flattens the bar into command ids with 0 for a separator, so one vector comparison checks the
// buttons, their order and their grouping.
std::vector<UINT> commandsOf(const Bar& bar)
{
    std::vector<UINT> out;
    for (QAction* a : bar.buttons())
        out.push_back(a->isSeparator() ? 0 : Bar::commandOf(a));
    return out;
}

// The eleven entries before any accessory: read stands at index 8 and stop at index 10, which the
// tests below use to reach the buttons.
std::vector<UINT> base(UINT read, UINT stop)
{
    return {ID_CELL_BLANK, 0, ID_AUTO_ZERO, 0, ID_BASELINE, 0, ID_GOTO_WAVELENGTH, 0, read, 0, stop};
}

// One bar goes through all the cases, so each starts from the modes the one before left behind.
TEST(PhotometricInstrumentToolBarTest, TheReadAndStopButtonsStandForTheirMode)
{
    Bar bar;
    ASSERT_TRUE(bar.Init());
    EXPECT_EQ(commandsOf(bar), base(ID_READ, ID_STOP));
    // Before a mode is set the button carries the generic ID_READ, yet there is no specific
    // command to report: -1.
    EXPECT_EQ(bar.GetSpecificCommand(ID_READ), -1);

    // Read and stop modes are independent: read 2 with stop 1 gives ID_READ_SAMPLE and
    // ID_STOP_ACQUISITION, while 3 with 0 gives ID_READ_SEP and ID_DISCONNECT. The row 7, 5 lies
    // outside the known modes.
    const struct {
        int read, stop;
        UINT readCommand, stopCommand;
    } cases[] = {
        {0, 0, ID_CONNECT, ID_DISCONNECT},           {1, 1, ID_READ_STANDARD, ID_STOP_ACQUISITION},
        {2, 1, ID_READ_SAMPLE, ID_STOP_ACQUISITION}, {3, 0, ID_READ_SEP, ID_DISCONNECT},
        {7, 5, Bar::kNoCommand, Bar::kNoCommand}, // no command, no picture
        {0, 1, ID_CONNECT, ID_STOP_ACQUISITION},  // both buttons found again after having none
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.read * 10 + c.stop);
        EXPECT_TRUE(bar.SetReadMode(c.read));
        EXPECT_TRUE(bar.SetStopMode(c.stop));
        EXPECT_EQ(commandsOf(bar), base(c.readCommand, c.stopCommand));
        // One flag serves both buttons because the table has no row in which just one of them
        // lacks a command.
        const bool none = c.readCommand == Bar::kNoCommand;
        EXPECT_EQ(bar.GetSpecificCommand(ID_READ), none ? -1 : int(c.readCommand));
        EXPECT_EQ(bar.GetSpecificCommand(ID_STOP), none ? -1 : int(c.stopCommand));
        const QAction* read = bar.buttons().at(8);
        EXPECT_EQ(read->icon().isNull(), none);
        // A button that stands for nothing prompts with the generic command's text.
        EXPECT_EQ(read->statusTip(),
                  windowString(none ? UINT(ID_READ) : c.readCommand).section(QLatin1Char('\n'), 0, 0));
    }
    EXPECT_EQ(bar.GetSpecificCommand(ID_AUTO_ZERO), -1);

    // A press reports what the button stands for now.
    QSignalSpy pressed(&bar, &Bar::commandTriggered);
    // The last case left read mode 0, so the press must report ID_CONNECT and not the generic
    // ID_READ.
    bar.buttons().at(8)->trigger();
    ASSERT_EQ(pressed.size(), 1);
    EXPECT_EQ(pressed.at(0).at(0).toUInt(), UINT(ID_CONNECT));
}

TEST(PhotometricInstrumentToolBarTest, AccessoryButtonsFollowTheBaseOnes)
{
    Bar bar;
    ASSERT_TRUE(bar.Init());
    // Set before the accessories so that the comparisons also show that changing accessories
    // leaves the read and stop buttons alone.
    bar.SetReadMode(2);
    bar.SetStopMode(1);
    const std::vector<UINT> plain = base(ID_READ_SAMPLE, ID_STOP_ACQUISITION);
    auto with = [&plain](std::vector<UINT> more) {
        std::vector<UINT> all = plain;
        all.insert(all.end(), more.begin(), more.end());
        return all;
    };
    // The steps run in order on the same bar. Asking for the present mode again answers FALSE and
    // adds nothing; going from 1 to 2 replaces the six accessory entries, three separators and
    // three buttons, instead of appending to them.
    const struct {
        int mode;
        BOOL changed;
        std::vector<UINT> commands;
    } steps[] = {
        {0, FALSE, plain},
        {1, TRUE, with({0, ID_CELL_UP, 0, ID_CELL_HOME, 0, ID_CELL_INIT})},
        {1, FALSE, with({0, ID_CELL_UP, 0, ID_CELL_HOME, 0, ID_CELL_INIT})},
        {2, TRUE, with({0, ID_SIPPER_RUN, 0, ID_SIPPER_PURGE, 0, ID_SIPPER_RESET})},
        {1, TRUE, with({0, ID_CELL_UP, 0, ID_CELL_HOME, 0, ID_CELL_INIT})},
        {0, TRUE, plain},
    };
    for (const auto& s : steps) {
        SCOPED_TRACE(s.mode);
        EXPECT_EQ(bar.SetAccessoryButtons(s.mode), s.changed);
        EXPECT_EQ(commandsOf(bar), s.commands);
        EXPECT_EQ(bar.GetAccessoryMode(), s.mode);
    }
    EXPECT_EQ(bar.buttons().size(), Bar::kBaseButtons);
    // The steps ended without accessories, so mode 2 is set again to have its buttons among those
    // checked for picture and enabled state.
    ASSERT_TRUE(bar.SetAccessoryButtons(2));
    for (QAction* a : bar.buttons())
        if (!a->isSeparator()) {
            EXPECT_FALSE(a->icon().isNull()) << Bar::commandOf(a);
            EXPECT_TRUE(a->isEnabled());
        }
}

// No two items of the menu share the letter after "&": the letter chooses the item it names.
static ::testing::AssertionResult eachKeyOnce(const QStringList& items)
{
    QMap<QChar, QString> taken;
    for (const QString& item : items) {
        // Looks at the first "&" alone; an item without one, or with nothing after it, takes no
        // letter.
        const qsizetype at = item.indexOf(u'&');
        if (at < 0 || at + 1 >= item.size())
            continue;
        // Case is ignored: "&Cell Blank" takes c, so "C&onnect" has to use its o.
        const QChar key = item.at(at + 1).toLower();
        if (taken.contains(key))
            return ::testing::AssertionFailure() << "'" << QString(key).toStdString() << "' for "
                                                 << taken[key].toStdString() << " and " << item.toStdString();
        taken.insert(key, item);
    }
    return ::testing::AssertionSuccess();
}

TEST(PhotometricInstrumentToolBarTest, TheInstrumentMenuListsTheCommandsOfThePresentState)
{
    Bar bar;
    ASSERT_TRUE(bar.Init());
    QMenu menu;
    // This leftover must be gone after the first fill, which shows that filling empties the menu
    // first.
    menu.addAction(QStringLiteral("stale"));
    const auto items = [&menu] {
        QStringList texts;
        for (QAction* a : menu.actions())
            texts << a->text();
        return texts;
    };
    // These four come first in all three fills. The part after the tab is the key shown beside the
    // item.
    const QStringList fixed{QStringLiteral("&Cell Blank\tF5"), QStringLiteral("&Auto Zero\tF6"),
                            QStringLiteral("&Baseline...\tF7"), QStringLiteral("&Go To WL...\tF8")};

    // Nothing set yet: neither read nor stop item.
    ASSERT_TRUE(bar.FillInstrumentMenu(&menu));
    EXPECT_EQ(items(), fixed);

    bar.SetReadMode(2);
    bar.SetStopMode(1);
    bar.SetAccessoryButtons(2);
    ASSERT_TRUE(bar.FillInstrumentMenu(&menu));
    const QStringList sampleRun{QStringLiteral("&Read Unknown\tF9"), QStringLiteral("&Stop\tF10"),
                                QStringLiteral("S&ip\tF11"), QStringLiteral("P&urge\tF12"),
                                QStringLiteral("Rese&t Sipper\tCtrl+F12")};
    EXPECT_EQ(items(), fixed + sampleRun);
    EXPECT_TRUE(eachKeyOnce(items()));
    // Four fixed items and the read item come before it, so index 5 is the stop item; it carries
    // the generic ID_STOP although stop mode 1 is set.
    EXPECT_EQ(Bar::commandOf(menu.actions().at(5)), UINT(ID_STOP));

    // Refills the same menu with other modes: the sipper items must give way to the cell items and
    // the read and stop texts must change.
    bar.SetReadMode(0);
    bar.SetStopMode(0);
    bar.SetAccessoryButtons(1);
    ASSERT_TRUE(bar.FillInstrumentMenu(&menu));
    const QStringList connecting{QStringLiteral("C&onnect\tF9"), QStringLiteral("&Disconnect\tF10"),
                                 QStringLiteral("Cell &Up\tF11"), QStringLiteral("Cell Ho&me\tF12"),
                                 QStringLiteral("&Init MultiCell\tCtrl+F12")};
    EXPECT_EQ(items(), fixed + connecting);
    EXPECT_TRUE(eachKeyOnce(items()));
    // A null menu is refused with FALSE.
    EXPECT_FALSE(bar.FillInstrumentMenu(nullptr));
}

} // namespace
