// The peak finder's table as the user works it: descriptions typed into rows (with the edit
// right), Tab and Enter in the description column, copying and selecting cells, the context menu
// and its commands; and the text file and registry members of the control.
#include "Common/TevOcx/TevOcxInterfaces.h"
#include "Common/TevUtil/ContextMenu.h"
#include "Common/TevUtil/DatasetName.h"
#include "Common/TevUtil/SecureObject.h"
#include "Common/TevUtil/TevConfig.h"
#include "Spectro/SpectrumComponents/PeakFinder/PeakFinderIds.h"
#include "Spectro/SpectrumComponents/PeakFinder/PeakTable.h"
#include "Spectro/SpectrumComponents/PeakFinder/tests/PeakFinderFixture.h"
#include "Testing/ControlHost/ControlHost.h"
#include "Testing/TestControl/TestControl.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QMenu>
#include <QSignalSpy>
#include <QTest>

#include <cstring>
#include <map>
#include <tuple>

namespace PeakFinderTableEditTesting {

using namespace PeakFinderTesting;
using namespace PeakFinder;
using TevGrid::ROWCOL;

// Works the peak finder's table through typing, keys, copying, menu commands, text export and the
// registry. Tests add curves through the base fixture, act on ctrl, and check the cells, the
// descriptions held by the data set, and the recorder's order string, where H is a history line, M
// a marking and U an unmarking. Mark commands appear only after allowMarkCommands registers a
// provider, which TearDown revokes. Whoever calls openMenu must delete the menu, because openMenu
// takes the last one among the control's children.
class PeakFinderTableEditTest : public PeakFinderFixture {
protected:
    // Reads the descriptions from the data set object itself, so a test can tell stored text from
    // what the grid shows. The reference handed out by GetDataSetIUnk is taken over by attach and
    // released on return; the result is a copy.
    std::vector<std::string> descriptions(const char* name = "s1")
    {
        IUnknown* object = nullptr;
        EXPECT_TRUE(ctrl->GetDataSetIUnk(name, &object));
        const ComPtr<IUnknown> held = ComPtr<IUnknown>::attach(object);
        return static_cast<CDataSetObj*>(static_cast<IPersistStorage*>(object))->detection().descriptions;
    }
    // The context menu as the menu key opens it; null when none opened.
    QMenu* openMenu()
    {
        QPoint at(-1, -1);
        ctrl->DoContextMenu(at);
        const auto menus = ctrl->findChildren<QMenu*>();
        return menus.isEmpty() ? nullptr : menus.last();
    }
    // Finds the action by command id and not by its text, which is localized. Null means that the
    // menu does not offer the command, which some tests expect.
    static QAction* command(QMenu* menu, UINT id)
    {
        for (QAction* a : menu->actions())
            if (TevUtil::ContextMenuCommandId(a) == id)
                return a;
        return nullptr;
    }
    // Runs a command of a freshly opened menu and closes it.
    void choose(UINT id)
    {
        QMenu* menu = openMenu();
        // A failed ASSERT leaves only this helper, not the test that called it, so the checks
        // after the call still run.
        ASSERT_TRUE(menu);
        QAction* a = command(menu, id);
        ASSERT_TRUE(a) << id;
        a->trigger();
        // Deleted at once so that the next openMenu cannot find this menu among the control's
        // children.
        delete menu;
    }
    // Call this before choosing a mark command: without a registered provider the menu lacks them
    // and choose() fails.
    void allowMarkCommands()
    {
        provider = ComPtr<Testing::StandardCommandsProvider>(new Testing::StandardCommandsProvider(true));
        ASSERT_EQ(ctrl->RegisterContextMenu(provider.get()), S_OK);
    }
    void TearDown() override
    {
        // Must come before the base TearDown, while the control is still there to be called. The
        // provider is null in tests that never allowed the mark commands.
        if (provider)
            ctrl->RevokeContextMenu(provider.get());
        PeakFinderFixture::TearDown();
    }
    QByteArray fileBytes(const QString& path)
    {
        QFile f(path);
        // The marker text keeps a file that cannot be opened apart from one that is empty.
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<none>");
    }

    // Kept so that TearDown can revoke the same object that was registered.
    ComPtr<Testing::StandardCommandsProvider> provider;
};

// Row numbers and result numbers part ways once peaks are hidden: row 1 then shows result 3, whose
// description is at index 2. An edit has to be mapped from the row to the result, or the text
// would land on the first peak.
TEST_F(PeakFinderTableEditTest, WithValleysOnlyRowOneIsTheFirstValleyAndItsDescriptionLandsThere)
{
    allowMarkCommands();
    ASSERT_TRUE(add("s1", spectrum.x, spectrum.y));
    ctrl->SetVlyLabelType(PeakFinder::LabelNumber | PeakFinder::LabelDescription);
    // Peaks are listed at first, so choosing the command hides them and leaves the single valley.
    choose(ID_LIST_PEAKS);
    ASSERT_EQ(ctrl->table().GetRowCount(), 1u);
    EXPECT_EQ(cell(1, 1), QStringLiteral("3"));

    // Drops what the setup recorded, so the indices into history and marks below start with this
    // edit.
    rec->clear();
    ASSERT_TRUE(ctrl->table().EditCell(1, 5, QStringLiteral("trough")));
    EXPECT_EQ(descriptions(), (std::vector<std::string>{"", "", "trough"}));
    // The valley's history line, then its marks with the new label.
    EXPECT_EQ(rec->order, QStringLiteral("HM"));
    EXPECT_EQ(rec->history[0].text, QStringLiteral("峰值检测 - 改变谷的描述"));
    // Number and description are joined by two spaces, as the label type set above asks for both.
    EXPECT_EQ(rec->marks[0].labels, QStringList{"3  trough"});
    EXPECT_EQ(rec->marks[0].keys, QStringList{"谷500.0"});

    // A peak row writes the peak's history line.
    choose(ID_LIST_PEAKS);
    rec->clear();
    // With the peaks listed again, row 2 is the second peak and its text goes to index 1; the
    // valley's text stays where it was.
    ASSERT_TRUE(ctrl->table().EditCell(2, 5, QStringLiteral("second")));
    EXPECT_EQ(descriptions(), (std::vector<std::string>{"", "second", "trough"}));
    EXPECT_EQ(rec->order, QStringLiteral("HM"));
    EXPECT_EQ(rec->history[0].text, QStringLiteral("峰值检测 - 改变峰的描述"));
    // The same text again is no change.
    rec->clear();
    ASSERT_TRUE(ctrl->table().EditCell(2, 5, QStringLiteral("second")));
    EXPECT_TRUE(rec->order.isEmpty());
}

TEST_F(PeakFinderTableEditTest, OnlyTheDescriptionEditsAndOnlyWithTheEditRight)
{
    ASSERT_TRUE(add("s1", spectrum.x, spectrum.y));
    // Number, kind, x and y come from the search, so their cells refuse edits even when no rights
    // are checked.
    for (ROWCOL col = 1; col <= 4; ++col)
        EXPECT_FALSE(ctrl->table().EditCell(1, col, QStringLiteral("x"))) << col;

    // Rights checked by the configuration; the user lacks the edit right.
    auto config = Testing::FakeConfig::create();
    config->setBool(TevUtil::TEVCFG_SECURITY, true);
    Testing::ScopedConfigObject scoped(config);
    ComPtr<ISecurity> security;
    ASSERT_EQ(ctrl->QueryInterface(ISecurity::iid, security.putVoid()), S_OK);
    SECURITY_TOKEN* tokens = nullptr;
    LONG count = 0;
    ASSERT_TRUE(security->GetRights(&tokens, &count));
    ASSERT_EQ(count, 2);
    // Keyed by right id, so the checks do not depend on the order in which the control lists its
    // rights. The names are copied into strings, which lets the token array be freed before they
    // are compared.
    std::map<DWORD, std::pair<std::string, BOOL>> offered;
    for (LONG i = 0; i < count; ++i)
        offered[tokens[i].dwRightID] = {tokens[i].szName, tokens[i].bEnabled};
    // GetRights allocates the array and leaves it to the caller to free with the COM task
    // allocator.
    CoTaskMemFree(tokens);
    EXPECT_EQ(offered[4104], std::pair(std::string("剪贴板操作"), BOOL(TRUE)));
    EXPECT_EQ(offered[2], std::pair(std::string("编辑"), BOOL(TRUE)));

    // Both rights are handed back and only the edit right is turned off, so the refusal below can
    // come from that right alone.
    SECURITY_TOKEN off[2]{};
    std::strcpy(off[0].szName, "剪贴板操作");
    off[0].dwRightID = 4104;
    off[0].bEnabled = TRUE;
    std::strcpy(off[1].szName, "编辑");
    off[1].dwRightID = 2;
    off[1].bEnabled = FALSE;
    ASSERT_TRUE(security->SetRights(off, 2));
    // A refused edit must leave no trace in either place: the cell and the stored description are
    // checked separately.
    EXPECT_FALSE(ctrl->table().EditCell(1, 5, QStringLiteral("denied")));
    EXPECT_EQ(cell(1, 5), QString());
    EXPECT_EQ(descriptions()[0], "");
}

TEST_F(PeakFinderTableEditTest, TabAndEnterInTheDescriptionColumn)
{
    ASSERT_TRUE(add("s1", spectrum.x, spectrum.y));
    ctrl->show();
    // Key clicks depend on focus, which needs a window that is really on screen.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(ctrl.get()));
    CTblGrid& table = ctrl->table();
    struct Case {
        ROWCOL row, col;
        Qt::Key key;
        ROWCOL toRow, toCol;
    };
    // The grid holds three rows, two peaks and a valley, so row 3 is the last one.
    const Case cases[] = {
        {1, 5, Qt::Key_Tab, 2, 1},                                 // to the next row's first column
        {3, 5, Qt::Key_Tab, 3, 5},                                 // the last row stays
        {1, 5, Qt::Key_Return, 2, 5},                              // one row down
        {3, 5, Qt::Key_Return, 3, 5}, {1, 3, Qt::Key_Right, 1, 4}, // elsewhere the grid's own keys
    };
    for (const Case& c : cases) {
        table.setFocus();
        // Each case sets its own starting cell and so does not depend on where the previous key
        // led.
        table.setCurrentIndex(table.IndexOf(c.row, c.col));
        QTest::keyClick(&table, c.key);
        ROWCOL row = 0, col = 0;
        ASSERT_TRUE(table.GetCurrentCell(row, col));
        EXPECT_EQ(std::pair(row, col), std::pair(c.toRow, c.toCol))
            << c.row << "," << c.col << " key " << c.key;
    }
}

TEST_F(PeakFinderTableEditTest, CopyTakesTheSelectionOrTheCurrentCellAndCutIsNeverOffered)
{
    ComPtr<IOcxClipboard> clip;
    ASSERT_EQ(ctrl->QueryInterface(IOcxClipboard::iid, clip.putVoid()), S_OK);
    // No data set: nothing to copy.
    EXPECT_FALSE(clip->CanCopy());
    ASSERT_TRUE(add("s1", spectrum.x, spectrum.y));
    EXPECT_TRUE(clip->CanCopy());
    EXPECT_TRUE(clip->CanSelectAll());
    EXPECT_FALSE(clip->CanCut());
    EXPECT_FALSE(clip->CanPaste());

    CTblGrid& table = ctrl->table();
    ASSERT_TRUE(table.EditCell(2, 5, QStringLiteral("Band B")));
    // Without a selection, copying falls back to the current cell; an old selection would win over
    // it.
    table.ClearSelection();
    table.SetCurrentCell(2, 5);
    ASSERT_TRUE(ctrl->CopyToClipboard());
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("Band B"));

    // The range is given as top, left, bottom, right: rows 1 to 2 and columns 3 to 4. Cells are
    // then joined by tabs and each row, the last included, ends with CR LF.
    table.SelectRange(TevGrid::CGXRange(1, 3, 2, 4));
    ASSERT_TRUE(ctrl->CopyToClipboard());
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("450.0\t0.9\r\n550.0\t0.9\r\n"));

    ctrl->SelectAll();
    ASSERT_TRUE(ctrl->CopyToClipboard());
    const QStringList lines = QApplication::clipboard()->text().split(QStringLiteral("\r\n"));
    ASSERT_EQ(lines.size(), 4); // three rows and the empty rest after the last line end
    // Row 2 starts with its number and ends with the typed description, so whole rows were copied
    // from first to last column.
    EXPECT_TRUE(lines[1].startsWith(QStringLiteral("2\t")));
    EXPECT_TRUE(lines[1].endsWith(QStringLiteral("\t550.0\t0.9\tBand B")));
}

TEST_F(PeakFinderTableEditTest, TheMenuKeysMenuTogglesMarksAndListingWhereTheHostAllowsIt)
{
    ASSERT_TRUE(add("s1", spectrum.x, spectrum.y));
    // Without a host that allows them the mark commands are not offered.
    QMenu* menu = openMenu();
    ASSERT_TRUE(menu);
    EXPECT_FALSE(command(menu, ID_MARK_PEAKS));
    EXPECT_FALSE(command(menu, ID_MARK_VALLEYS));
    ASSERT_TRUE(command(menu, ID_COPY));
    EXPECT_EQ(command(menu, ID_COPY)->text(), QStringLiteral("复制(&C)"));
    EXPECT_TRUE(command(menu, ID_LIST_PEAKS)->isChecked());
    delete menu;

    allowMarkCommands();
    menu = openMenu();
    ASSERT_TRUE(menu);
    ASSERT_TRUE(command(menu, ID_MARK_PEAKS));
    EXPECT_TRUE(command(menu, ID_MARK_PEAKS)->isChecked());
    EXPECT_EQ(command(menu, ID_MARK_VALLEYS)->text(), QStringLiteral("标记谷(&V)"));
    delete menu;

    rec->clear();
    // Peaks are marked at first, so the first choice takes their marks away and the second sets
    // them again. The recorder is not cleared in between, which is why the order grows from U to
    // UM.
    choose(ID_MARK_PEAKS);
    EXPECT_EQ(rec->order, QStringLiteral("U"));
    EXPECT_EQ(rec->unmarks[0].keys, (QStringList{"峰450.0", "峰550.0"}));
    menu = openMenu();
    EXPECT_FALSE(command(menu, ID_MARK_PEAKS)->isChecked());
    delete menu;
    choose(ID_MARK_PEAKS);
    EXPECT_EQ(rec->order, QStringLiteral("UM"));

    // Listing changes the rows only.
    rec->clear();
    choose(ID_LIST_VALLEYS);
    // The valley's row goes and the two peaks stay; marks on the curve are independent of what is
    // listed.
    EXPECT_EQ(ctrl->table().GetRowCount(), 2u);
    EXPECT_TRUE(rec->order.isEmpty());

    choose(ID_SELECT_ALL);
    ASSERT_EQ(ctrl->table().GetSelection().size(), 1u);
    const TevGrid::CGXRange all = ctrl->table().GetSelection()[0];
    // Selecting all gives one range of whole columns, 1 to 5, and not a block of cells bounded by
    // rows.
    EXPECT_EQ(std::tuple(all.kind, all.left, all.right), std::tuple(TevGrid::CGXRange::cols, 1u, 5u));
}

// The export follows the name it is given, not the data set on show. s1 is selected only to type a
// description, then flat is shown again before s1 is written.
TEST_F(PeakFinderTableEditTest, SaveAsAsciiWritesTheNamedDataSetWhateverIsShown)
{
    Flat flat;
    ASSERT_TRUE(add("s1", spectrum.x, spectrum.y));
    ASSERT_TRUE(add("flat", flat.x, flat.y, 1)); // shown now
    ASSERT_TRUE(ctrl->SelectData("s1"));
    ASSERT_TRUE(ctrl->table().EditCell(1, 5, QStringLiteral("say \"hi\"")));
    ASSERT_TRUE(ctrl->SelectData("flat"));
    // A data set without results still shows one row, although the text file gets none for it.
    ASSERT_EQ(ctrl->table().GetRowCount(), 1u);

    const QString path = QDir(env().root()).filePath(QStringLiteral("peaks.txt"));
    // Texts are wrapped and their inner quotes doubled, so say "hi" becomes "say ""hi""", while
    // numbers stay bare.
    ASSERT_TRUE(ctrl->SaveAsAscii("s1", path.toUtf8().constData(), ",", "\""));
    const QByteArray title = TevUtil::CDatasetName("s1").GetString(TevUtil::CDatasetName::Format(0)).toUtf8();
    EXPECT_EQ(fileBytes(path), "\"" + title +
                                   "\"\r\n"
                                   "\"No.\",\"P/V\",\"波长(nm)\",\"吸收值\",\"描述\"\r\n"
                                   "1,\"峰\",450.0,0.9,\"say \"\"hi\"\"\"\r\n"
                                   "2,\"峰\",550.0,0.9,\"\"\r\n"
                                   "3,\"谷\",500.0,0.1,\"\"\r\n");

    // A name not held: FALSE, and the file stays as it was.
    EXPECT_FALSE(ctrl->SaveAsAscii("S1", path.toUtf8().constData(), "\t", ""));
    // Names are matched by exact case. The refused call asked for no qualifier, so a title still
    // in quotes proves that the file was not rewritten.
    EXPECT_TRUE(fileBytes(path).startsWith("\"" + title + "\"\r\n"));
    // Tab, no qualifier, a data set with no results: title and heading only.
    ctrl->SetXColumnText("X");
    ASSERT_TRUE(ctrl->SaveAsAscii("flat", path.toUtf8().constData(), "\t", ""));
    EXPECT_EQ(fileBytes(path),
              TevUtil::CDatasetName("flat").GetString(TevUtil::CDatasetName::Format(0)).toUtf8() +
                  "\r\nNo.\tP/V\tX\tT%\t描述\r\n");
    EXPECT_EQ(ctrl->table().GetValueRowCol(0, 3), QStringLiteral("X"));
}

TEST_F(PeakFinderTableEditTest, RegistrySettingsGoThroughTheHostsKeyWithoutRedoingAnything)
{
    ASSERT_TRUE(add("s1", spectrum.x, spectrum.y));
    ctrl->SetPeakThreshold(0.02);
    ctrl->SetPointsPerPeak(5);
    Platform::Registry::Key key;
    ASSERT_EQ(
        Platform::Registry::Key::currentUser().create(QStringLiteral("Software\\Test\\PeakFinder"), key),
        ERROR_SUCCESS);
    ASSERT_TRUE(ctrl->SaveToRegistry(key));

    // A second control with its own recorder begins with its own settings, so the values checked
    // below can only have come through the key.
    ComPtr<CPeakFinderCtrl> other(new CPeakFinderCtrl);
    PeakFinderTesting::Recorder otherRec(*other);
    ASSERT_TRUE(other->LoadFromRegistry(key));
    EXPECT_DOUBLE_EQ(other->GetPeakThreshold(), 0.02);
    EXPECT_EQ(other->GetPointsPerPeak(), 5);
    // Loading sets the values without marking or writing history.
    EXPECT_TRUE(otherRec.order.isEmpty());
    // Automation's key handles: none answers TRUE, any other names nothing here.
    EXPECT_TRUE(ctrl->DispSaveToRegistry(0));
    EXPECT_FALSE(ctrl->DispLoadFromRegistry(42));
}

} // namespace PeakFinderTableEditTesting
