// The area meter's context menu and clipboard: which commands are enabled by the rights and the
// table's state, copying the selection or the current cell, deleting the selected rows, and column
// widths the user sets holding for every table.
#include "Spectro/SpectrumComponents/AreaMeter/AreaMeterCtrl.h"
#include "Spectro/SpectrumComponents/AreaMeter/AreaMeterGridWnd.h"

#include "Common/TevUtil/ContextMenu.h"
#include "Common/TevUtil/RecordingMessageService.h"
#include "Spectro/SpectrumComponents/AreaMeter/AreaMeterIds.h"
#include "Testing/TestEnvironment.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QHeaderView>
#include <QLocale>
#include <QMenu>

#include <gtest/gtest.h>

#include <set>
#include <vector>

namespace AreaMeterMenuTesting {

using namespace AreaMeter;
using TevGrid::CGXRange;
using TevGrid::ROWCOL;

class MenuControl : public CAreaMeterCtrl {
public:
    std::set<UINT> denied;
    BOOL IsTokenEnabled(UINT id) const override { return denied.count(id) ? FALSE : TRUE; }
    using CAreaMeterCtrl::DoSelectAll;
    using CAreaMeterCtrl::IsEnabled;
    using CAreaMeterCtrl::LoadContextMenu;
    using CAreaMeterCtrl::OnMenuCommand;

    // "id:enabled" of every command of the menu.
    QStringList menu()
    {
        QMenu m;
        QStringList out;
        if (!LoadContextMenu(GetContextMenuID(QPoint()), m))
            return out;
        for (QAction* a : m.actions())
            out << QStringLiteral("%1:%2").arg(TevUtil::ContextMenuCommandId(a)).arg(a->isEnabled() ? 1 : 0);
        return out;
    }
};

class AreaMeterMenuTest : public Testing::TempEnvTest {
protected:
    void SetUp() override
    {
        TempEnvTest::SetUp();
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        ctrl = ComPtr<MenuControl>(new MenuControl);
        ctrl->resize(600, 300);
        ctrl->SetZeroBaseline(TRUE);
    }
    void TearDown() override
    {
        ctrl = nullptr;
        QLocale::setDefault(QLocale::c());
        TempEnvTest::TearDown();
    }
    // Data set "s" with regions 0-1, 1-3 and 2-4 (rows 1 to 3, the new-region row 4).
    void threeRegions()
    {
        ASSERT_TRUE(ctrl->AddData("s", x.data(), y.data(), 5, 2));
        ASSERT_TRUE(ctrl->AddRegion("s", 0, 1, -1, -1, "a"));
        ASSERT_TRUE(ctrl->AddRegion("s", 1, 3, -1, -1, "b"));
        ASSERT_TRUE(ctrl->AddRegion("s", 2, 4, -1, -1, "c"));
    }

    ComPtr<MenuControl> ctrl;
    TevUtil::ScopedRecordingMessages messages;
    std::vector<double> x{0, 1, 2, 3, 4}, y{1, 2, 3, 2, 1};
};

TEST_F(AreaMeterMenuTest, CommandsFollowTheRightsAndTheTable)
{
    const QString copy = QString::number(ID_COPY), all = QString::number(ID_SELECT_ALL),
                  del = QString::number(ID_DELETE_REGIONS);
    // Nothing shown: nothing to copy, select or delete.
    EXPECT_EQ(ctrl->menu(), (QStringList{copy + ":0", all + ":0", del + ":0"}));
    EXPECT_FALSE(ctrl->IsEnabled(TevOcx::OcxCopy));
    EXPECT_FALSE(ctrl->DoSelectAll());

    threeRegions();
    // No current cell yet: only select all.
    EXPECT_EQ(ctrl->menu(), (QStringList{copy + ":0", all + ":1", del + ":0"}));
    ASSERT_TRUE(ctrl->shownTable()->SetCurrentCell(2, kColumnStart));
    EXPECT_EQ(ctrl->menu(), (QStringList{copy + ":1", all + ":1", del + ":1"}));
    ctrl->denied = {kTokenClipboard};
    EXPECT_EQ(ctrl->menu(), (QStringList{copy + ":0", all + ":1", del + ":1"}));
    EXPECT_FALSE(ctrl->IsEnabled(TevOcx::OcxCopy));
    ctrl->denied = {kTokenDelete};
    EXPECT_EQ(ctrl->menu(), (QStringList{copy + ":1", all + ":1", del + ":0"}));
    // Without the right the command does nothing, even when it arrives.
    ctrl->OnMenuCommand(ID_DELETE_REGIONS);
    EXPECT_TRUE(messages.messages().isEmpty());
    EXPECT_EQ(ctrl->dataSet("s")->regions.RowCount(), 4);
}

TEST_F(AreaMeterMenuTest, CopyTakesTheSelectionOrTheCurrentCell)
{
    threeRegions();
    CAreaMeterGridWnd* table = ctrl->shownTable();
    QGuiApplication::clipboard()->clear();
    ASSERT_TRUE(table->SetCurrentCell(2, kColumnDescription));
    table->ClearSelection();
    ctrl->OnMenuCommand(ID_COPY);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "b");

    ASSERT_TRUE(table->SelectRange(CGXRange(1, kColumnStart, 2, kColumnEnd)));
    DISPPARAMS none{nullptr, nullptr, 0, 0};
    Platform::Com::Variant result;
    ASSERT_EQ(ctrl->Invoke(DISPID_COPYTOCLIPBOARD, DISPATCH_METHOD, &none, &result), S_OK);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "0.00\t1.00\r\n1.00\t3.00\r\n");

    ctrl->OnMenuCommand(ID_SELECT_ALL);
    ASSERT_TRUE(ctrl->CopyToClipboard());
    const QStringList lines = QGuiApplication::clipboard()->text().split("\r\n", Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 4);
    EXPECT_TRUE(lines[2].endsWith("\tc"));
}

TEST_F(AreaMeterMenuTest, DeleteTakesTheSelectedRows)
{
    threeRegions();
    CAreaMeterGridWnd* table = ctrl->shownTable();
    ASSERT_TRUE(table->SetCurrentCell(3, kColumnStart));
    ASSERT_TRUE(table->SelectRange(CGXRange().SetRows(1, 2)));
    messages.queueAnswer(IDYES);
    ctrl->OnMenuCommand(ID_DELETE_REGIONS);
    ASSERT_EQ(messages.messages().size(), 1);
    EXPECT_EQ(messages.messages()[0].text, "是否除去 1到2的区域?");
    ASSERT_EQ(ctrl->dataSet("s")->regions.RowCount(), 2);
    EXPECT_EQ(ctrl->dataSet("s")->regions.FindByRow(1)->description, "c");

    // No selection: the current cell's row.
    table->ClearSelection();
    ASSERT_TRUE(table->SetCurrentCell(1, kColumnEnd));
    messages.queueAnswer(IDYES);
    ctrl->OnMenuCommand(ID_DELETE_REGIONS);
    EXPECT_EQ(messages.messages().last().text, "是否除去 1到1的区域?");
    EXPECT_EQ(ctrl->dataSet("s")->regions.RowCount(), 1);
}

TEST_F(AreaMeterMenuTest, AWidthTheUserGivesHoldsForEveryTable)
{
    ASSERT_TRUE(ctrl->AddData("one", x.data(), y.data(), 5, 2));
    ASSERT_TRUE(ctrl->AddData("two", x.data(), y.data(), 5, 2));
    CAreaMeterGridWnd* shown = ctrl->shownTable();
    EXPECT_EQ(ctrl->GetColumnWidth(kColumnEnd), -1);
    // As the user drags the heading's edge.
    shown->horizontalHeader()->resizeSection(kColumnEnd - 1, 123);
    EXPECT_EQ(ctrl->GetColumnWidth(kColumnEnd), 123);
    ASSERT_TRUE(ctrl->SelectData("one"));
    ASSERT_NE(ctrl->shownTable(), shown);
    EXPECT_EQ(ctrl->shownTable()->GetColWidth(kColumnEnd), 123);
    // A table made later starts with it too.
    ASSERT_TRUE(ctrl->AddData("three", x.data(), y.data(), 5, 2));
    EXPECT_EQ(ctrl->shownTable()->GetColWidth(kColumnEnd), 123);
    // A width given without force does not replace one the user set.
    ctrl->SetColumnWidth(kColumnEnd, 50, nullptr, false);
    EXPECT_EQ(ctrl->GetColumnWidth(kColumnEnd), 123);
}

} // namespace AreaMeterMenuTesting
