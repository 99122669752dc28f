// A module's shared menu from its tables, and the container's commands a frame runs under the ids
// every module shares.
#include "Spectro/ModuleFramework/ModuleMenu.h"
#include "Container/Interfaces/CmdUI.h"
#include "Spectro/ModuleFramework/ModuleChildFrame.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>

#include <gtest/gtest.h>

#include <memory>

namespace ModuleMenuTest {

using namespace Spectrum;

constexpr UINT kOpen = 100, kClear = 101, kRead = 102, kStop = 103, kGraph = 104;

// Names no end of its own, so the table that follows goes on filling the File pop-up. The closing
// separator divides Open from whatever comes next.
const ModuleMenuRow kFile[] = {{kMenuPopup, "&File"}, {kOpen, "&Open...\tCtrl+O"}, {kMenuSeparator, nullptr}};
// Starts with a sub-pop-up and no pop-up row, so Clear lands in whichever pop-up the table before
// it left open: Edit in the first test, File in the second.
const ModuleMenuRow kRest[] = {
    {kMenuSubPopup, "Cl&ear"},
    {kClear, "&Standard"},
    {kMenuSubPopupEnd, nullptr},
    {kMenuPopup, "&Instrument"},
    {kMenuCommandsPopup, "C&ommands"},
    {kRead, "&Read\tF9"},
    {kStop, "S&top"},
    {kMenuPopup, "&Graph"},
    {kGraph, "&Curve"},
};

// Compares the whole text, mnemonic mark included, so a caller passes "&File". Gives null when no
// pop-up has that title.
QMenu* popupNamed(const QMenuBar& bar, const QString& title)
{
    for (QAction* a : bar.actions())
        if (a->menu() && a->text() == title)
            return a->menu();
    return nullptr;
}

// A separator has no useful text, so it is written as "-" to make its position part of the
// comparison.
QStringList texts(const QMenu* menu)
{
    QStringList list;
    for (QAction* a : menu->actions())
        list << (a->isSeparator() ? QStringLiteral("-") : a->text());
    return list;
}

TEST(ModuleMenu, TablesMakePopupsSubPopupsAndTheCommandsPopup)
{
    QList<QPair<UINT, bool>> finished;
    ModuleMenuStyle style;
    style.flagProperty = "testMenu";
    // Records for each finished item its command id and whether it was placed in the commands
    // pop-up. The id is read back from the property on the action.
    style.finishItem = [&finished](QAction* a, const QString&, bool inCommands) {
        finished.append({a->property("commandId").toUInt(), inCommands});
    };
    // The tables are read as one run of rows, so their order decides which pop-up a row falls
    // into. The caller owns the returned bar.
    const std::unique_ptr<QMenuBar> bar(BuildModuleMenu({kFile, kFileMenuEnd, kEditMenuStart, kRest}, style));

    const QMenu* file = popupNamed(*bar, QStringLiteral("&File"));
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(texts(file),
              (QStringList{"&Open...", "-", "Recent File", "-", "Loc&k", "Log O&ut", "-", "E&xit"}));
    // The tab splits the row's text: "&Open...\tCtrl+O" gives the text "&Open..." and the shortcut
    // Ctrl+O.
    EXPECT_EQ(file->actions().first()->shortcut(), QKeySequence(QStringLiteral("Ctrl+O")));
    EXPECT_TRUE(file->property("testMenu").toBool());

    const QMenu* edit = popupNamed(*bar, QStringLiteral("&Edit"));
    ASSERT_NE(edit, nullptr);
    // Clear is the last entry because its row comes from the module's table, after the shared Edit
    // rows.
    EXPECT_EQ(texts(edit), (QStringList{"&Undo", "&Redo", "-", "Cu&t", "&Copy", "&Paste", "Cl&ear"}));
    const QMenu* clear = edit->actions().last()->menu();
    ASSERT_NE(clear, nullptr);
    EXPECT_EQ(texts(clear), QStringList{"&Standard"});
    EXPECT_TRUE(clear->property("testMenu").toBool());

    // Without a filler the rows after the commands pop-up are its items, up to the next pop-up.
    const QMenu* instrument = popupNamed(*bar, QStringLiteral("&Instrument"));
    ASSERT_NE(instrument, nullptr);
    ASSERT_EQ(instrument->actions().size(), 1);
    const QMenu* commands = instrument->actions().first()->menu();
    ASSERT_NE(commands, nullptr);
    EXPECT_EQ(texts(commands), (QStringList{"&Read", "S&top"}));
    EXPECT_EQ(texts(popupNamed(*bar, QStringLiteral("&Graph"))), QStringList{"&Curve"});

    // Read and Stop lie in the commands pop-up, so their flag is true. Curve and Open lie in
    // ordinary pop-ups and get false.
    EXPECT_TRUE(finished.contains(QPair<UINT, bool>(kRead, true)));
    EXPECT_TRUE(finished.contains(QPair<UINT, bool>(kStop, true)));
    EXPECT_TRUE(finished.contains(QPair<UINT, bool>(kGraph, false)));
    EXPECT_TRUE(finished.contains(QPair<UINT, bool>(kOpen, false)));
}

TEST(ModuleMenu, AFillerFillsTheCommandsPopupAndTheRowsStayInTheirPopup)
{
    ModuleMenuStyle style;
    style.flagProperty = "testMenu";
    QMenu* filled = nullptr;
    // Keeps the pop-up it was given, so the test can check its content without searching for it.
    style.fillCommands = [&filled](QMenu* commands) {
        filled = commands;
        commands->addAction(QStringLiteral("From the tool bar"));
    };
    const std::unique_ptr<QMenuBar> bar(BuildModuleMenu({kFile, kRest}, style));
    const QMenu* instrument = popupNamed(*bar, QStringLiteral("&Instrument"));
    ASSERT_NE(instrument, nullptr);
    ASSERT_NE(filled, nullptr);
    EXPECT_EQ(texts(filled), QStringList{"From the tool bar"});
    // With a filler the pop-up's content is the filler's alone. Read and Stop therefore follow it
    // as items of Instrument instead of going inside it.
    EXPECT_EQ(texts(instrument), (QStringList{"C&ommands", "&Read", "S&top"}));
}

// Makes the protected container command methods callable. The frame's own command handlers refuse
// everything, so a handled result can only come from the container tables.
class CommandsFrame : public CModuleChildFrame {
public:
    using CModuleChildFrame::CModuleChildFrame;
    using CModuleChildFrame::RunContainerCommand;
    using CModuleChildFrame::UpdateContainerCommand;
    BOOL OnCommand(UINT) override { return FALSE; }
    BOOL OnUpdateCommand(UINT, CCmdUI*) override { return FALSE; }

protected:
    void OnFrameActivation(BOOL) override {}
};

TEST(ModuleMenu, TheSharedContainerCommandsRunBesideTheModulesOwn)
{
    static const CModuleChildFrame::ContainerCommandId own[] = {
        {500, CModuleChildFrame::ContainerCommand::EditOptions}};
    struct Case {
        UINT id;
        bool withShared;
        bool handled;
    };
    // Id 500 is in the frame's own table and is handled with or without the shared one. The ids
    // 57643 and 30066 are handled only with the shared table, and 501 is in neither.
    const Case cases[] = {
        {500, true, true},     {500, false, true},  {57643, true, true}, {57644, true, true},
        {59392, true, true},   {59393, true, true}, {30066, true, true}, {57643, false, false},
        {30066, false, false}, {501, true, false},
    };
    for (const Case& c : cases) {
        // Both branches name the span type because an array and an empty span have no common type
        // for the conditional to deduce.
        CommandsFrame frame(own, c.withShared ? std::span<const CModuleChildFrame::ContainerCommandId>(
                                                    CModuleChildFrame::kSharedContainerCommands)
                                              : std::span<const CModuleChildFrame::ContainerCommandId>());
        // Handled means that the id was found in a table. It holds here although no container is
        // present to carry the command out.
        EXPECT_EQ(frame.RunContainerCommand(c.id), c.handled) << c.id << " shared " << c.withShared;
        CCmdUI ui(c.id);
        EXPECT_EQ(frame.UpdateContainerCommand(c.id, &ui), c.handled) << c.id;
        // Without the container's menu handler a command of the container is disabled.
        if (c.handled) {
            EXPECT_FALSE(ui.enabled()) << c.id;
        }
    }
}

} // namespace ModuleMenuTest
