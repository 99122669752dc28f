// The instrument tool bar's commands by run state and accessory, the accelerator table, and the
// keys and Instrument menu that the frame keeps in step with them.
#include "Spectro/Kinetics/Window/tests/KineticsWindowFixture.h"

#include "Spectro/Kinetics/Window/InstrumentToolBar.h"
#include "Spectro/Kinetics/Window/KineAcceleratorTable.h"
#include "Spectro/Kinetics/Window/KineWindowStrings.h"

#include <QMenu>
#include <QMenuBar>

namespace KineticsWindowTesting {
namespace {

// Keys that more than one command can claim in the module's accelerator table. F9, for one, is
// bound there to Start, Pause, Resume and Connect at once, so which command it runs depends on
// what the frame has filtered out for the present state. The frame test below looks for clashes on
// these five alone; another shared key has to be added here to be covered.
const QKeyCombination kSharedKeys[] = {QKeyCombination(Qt::Key_F9), QKeyCombination(Qt::Key_F10),
                                       QKeyCombination(Qt::Key_F11), QKeyCombination(Qt::Key_F12),
                                       QKeyCombination(Qt::CTRL, Qt::Key_F12)};

TEST(KineAcceleratorTableTest, RemovingCommandsLeavesTheOthersInOrder)
{
    CKineAcceleratorTable table;
    // A table that nothing has been loaded into refuses the removal instead of reporting an empty
    // success.
    EXPECT_FALSE(table.RemoveCommands({ID_START}));
    ASSERT_TRUE(table.Load(IDR_KINETICS_TYPE));
    EXPECT_EQ(table.count(), int(CKineAcceleratorTable::moduleTable().size()));
    // Removal goes by command, not by key. F9 starts with four records, and taking out three
    // leaves Connect on it. The count falls by exactly three, so each of these commands has one
    // record.
    ASSERT_TRUE(table.RemoveCommands({ID_START, ID_PAUSE, ID_RESUME}));
    EXPECT_EQ(table.commandsOf(QKeyCombination(Qt::Key_F9)), QList<UINT>{ID_CONNECT});
    EXPECT_EQ(table.count(), int(CKineAcceleratorTable::moduleTable().size()) - 3);
    EXPECT_EQ(table.keyOf(ID_VIEW_PROPERTIES), QKeyCombination(Qt::ALT, Qt::Key_Return));
    // Records of command 0 go with any removal.
    const KineAccelerator entries[] = {{QKeyCombination(Qt::Key_F2), 0}, {QKeyCombination(Qt::Key_F3), 7}};
    ASSERT_TRUE(table.Create(entries, 2));
    ASSERT_TRUE(table.RemoveCommands({}));
    EXPECT_EQ(table.entries(), std::vector<KineAccelerator>{entries[1]});
    // No table has the identifier 4711. The failed load also discards the one-record table made
    // above, so a caller can't go on with stale keys.
    EXPECT_FALSE(table.LoadFiltered(4711, {}));
    EXPECT_FALSE(table.isCreated());
}

TEST(InstrumentToolBarTest, ShownCommandsFollowStateAndAccessory)
{
    // These four head the expected list in each row. The lists are compared in order: the basic
    // commands first, then those of the run state, then the accessory's.
    const QList<UINT> basic = {ID_CELL_BLANK, ID_AUTO_ZERO, ID_BASELINE, ID_GOTO_WL};
    const QList<UINT> changer = {ID_CELL_UP, ID_CELL_HOME, ID_INIT_MULTICELL};
    const QList<UINT> sipper = {ID_SIP, ID_PURGE, ID_RESET_SIPPER};
    // Accessory 1 brings the changer commands and 2 the sipper's, except in state 0, where the
    // first row has accessory 2 and still expects none. State 2 depends on the sub-state too: 1
    // gives Pause, 2 gives Resume, and 0 drops both along with Stop.
    const struct {
        int state, subState, accessory;
        QList<UINT> shown;
    } cases[] = {
        {0, 0, 2, basic + QList<UINT>{ID_CONNECT, ID_DISCONNECT}},
        {1, 0, 0, basic + QList<UINT>{ID_START, ID_DISCONNECT}},
        {1, 0, 2, basic + QList<UINT>{ID_START, ID_DISCONNECT} + sipper},
        {2, 1, 1, basic + QList<UINT>{ID_PAUSE, ID_STOP} + changer},
        {2, 2, 0, basic + QList<UINT>{ID_RESUME, ID_STOP}},
        {2, 0, 1, basic + changer},
        {3, 0, 2, basic + QList<UINT>{ID_START, ID_STOP} + sipper},
        {4, 0, 1, basic + QList<UINT>{ID_START, ID_STOP} + changer},
    };
    CInstrumentToolBar bar;
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.state << "/" << c.subState << "/" << c.accessory);
        bar.SetState(c.state, c.subState, c.accessory);
        EXPECT_EQ(bar.shownCommands(), c.shown);
        bar.UpdateButtons();
        // The actions are counted after UpdateButtons, while shownCommands answers straight after
        // SetState. A separator stands between neighbours, so n commands make 2n - 1 actions: the
        // six of state 0 make eleven.
        EXPECT_EQ(bar.actions().size(), 2 * c.shown.size() - 1);
        QList<quint16> hidden;
        bar.GetHiddenCommands(hidden);
        // Shown and hidden commands together make up the full set.
        EXPECT_EQ(hidden.size() + c.shown.size(), CInstrumentToolBar::kCommandCount);
    }
    // State 1 with the sipper: nine commands, seventeen buttons with the separators.
    bar.SetState(1, 0, 2);
    bar.UpdateButtons();
    EXPECT_EQ(bar.actions().size(), 17);

    // States outside 0..4 change nothing, not even the sub-state.
    bar.SetState(2, 1, 1);
    // Sub-state 2 and accessory 0 both differ from the values set before, so a partly applied call
    // would show up.
    for (int state : {5, -1}) {
        bar.SetState(state, 2, 0);
        int s = 0, sub = 0, accessory = 0;
        bar.GetState(s, sub, accessory);
        EXPECT_EQ(s, 2);
        EXPECT_EQ(sub, 1);
        EXPECT_EQ(accessory, 1);
    }
}

// Each command has a 16 x 16 picture of its own, none blank; a command of no button has none.
TEST(InstrumentToolBarTest, EachCommandHasAPictureOfItsOwn)
{
    QList<QImage> pictures;
    for (UINT command : CInstrumentToolBar::commands()) {
        SCOPED_TRACE(command);
        const QIcon icon = CInstrumentToolBar::imageOf(command);
        ASSERT_FALSE(icon.isNull());
        // One common pixel format lets the alpha be read and the pictures be compared by content.
        const QImage picture = icon.pixmap(16, 16).toImage().convertToFormat(QImage::Format_ARGB32);
        ASSERT_EQ(picture.size(), QSize(16, 16));
        int opaque = 0;
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 16; ++x)
                opaque += qAlpha(picture.pixel(x, y)) > 0 ? 1 : 0;
        // More than one full row's worth of the 256 pixels must be visible.
        EXPECT_GT(opaque, 16);
        EXPECT_FALSE(pictures.contains(picture));
        pictures.append(picture);
    }
    EXPECT_TRUE(CInstrumentToolBar::imageOf(ID_INSTRUMENT_ADD).isNull());
}

class KineToolBarTest : public KineticsWindowTest {};

// In every state each shared key runs at most one command, one the bar shows; the Instrument
// menu's Commands submenu lists the shown commands with their names.
TEST_F(KineToolBarTest, KeysAndTheCommandsMenuFollowTheState)
{
    CKineticsDoc* doc = openWindow();
    CKineChildFrame* frame = frameOf(doc);
    ASSERT_TRUE(frame);
    frame->InitialUpdateFrame();
    QMenu* commands = nullptr;
    for (QMenu* m : frame->sharedMenu()->findChildren<QMenu*>())
        if (m->title() == QStringLiteral("C&ommands"))
            commands = m;
    ASSERT_TRUE(commands);
    for (int state = 0; state <= 4; ++state)
        for (int subState = 0; subState <= 2; ++subState)
            for (int accessory = 0; accessory <= 2; ++accessory) {
                SCOPED_TRACE(testing::Message() << state << "/" << subState << "/" << accessory);
                frame->SetInstrumentState(state, subState, accessory);
                const QList<UINT> shown = frame->instrumentToolBar()->shownCommands();
                for (QKeyCombination key : kSharedKeys) {
                    const QList<UINT> bound = frame->accelerators().commandsOf(key);
                    // None is allowed as well: in state 2 with sub-state 0 the bar shows none of
                    // the four F9 commands, so the key must be unbound.
                    EXPECT_LE(bound.size(), 1);
                    for (UINT command : bound)
                        EXPECT_TRUE(shown.contains(command));
                }
                QList<UINT> listed;
                for (QAction* a : commands->actions())
                    listed << a->property("commandId").toUInt();
                EXPECT_EQ(listed, shown);
            }
    // The bar shows four basic commands, Pause, Stop and three for the sipper, nine in all. Pause
    // is at index 4 in the menu, and at 2 * 4 = 8 on the bar because of the separators.
    frame->SetInstrumentState(2, 1, 2);
    EXPECT_EQ(frame->CommandOfKey(QKeyCombination(Qt::Key_F9)), UINT(ID_PAUSE));
    EXPECT_EQ(frame->CommandOfKey(QKeyCombination(Qt::Key_F11)), UINT(ID_SIP));
    // Not a command of the bar, so filtering the shared keys must leave it bound.
    EXPECT_EQ(frame->CommandOfKey(QKeyCombination(Qt::SHIFT, Qt::Key_F6)), UINT(ID_NEXT_PANE));
    ASSERT_EQ(commands->actions().size(), 9);
    EXPECT_EQ(commands->actions().at(4)->text(), QStringLiteral("&Pause"));
    EXPECT_EQ(commands->actions().at(4)->shortcut(), QKeySequence(Qt::Key_F9));
    // The buttons carry the menu's names, without the mnemonic and key.
    EXPECT_EQ(frame->instrumentToolBar()->actions().at(8)->text(), QStringLiteral("Pause"));
}

} // namespace
} // namespace KineticsWindowTesting
