/*
 * Drives the table's property pages for columns and time unit as a user would, mostly by key
 * presses, and checks what reaches the control. The fixture hosts a PagesTable, a page is attached
 * to it through the host's reference, and edits stay in the page until Apply. The results are then
 * read back from the table, either as a column string parsed into columns or as its time unit.
 */
#include "KineMainGridTestSupport.h"

#include "Spectro/KineticsComponents/KineMainGrid/KineMainGridPages.h"
#include "Testing/ControlHost/ControlHost.h"
#include "Testing/TestEnvironment.h"

#include <QComboBox>
#include <QPushButton>
#include <QTest>

namespace KineMainGridPagesTesting {

using namespace KineMainGridTestSupport;
using TevGrid::CGridCol;

// A table whose modify right a test can take away; the other tokens are answered by the base
// class.
class PagesTable : public CKineticsTable {
public:
    bool canModify = true;
    BOOL IsTokenEnabled(UINT id) const override
    {
        // The override hides the base's overloads of the same name, which is why the using
        // declaration below brings them back.
        return id == kModifyRight && !canModify ? FALSE : CKineticsTable::IsTokenEnabled(id);
    }
    using CKineticsTable::IsTokenEnabled;
};

std::vector<CGridCol> columnsOf(const QString& spec)
{
    std::vector<CGridCol> cols;
    TevGrid::BuildColumns(cols, spec);
    return cols;
}

// The pointer goes into the caller's vector, so it holds only while that vector lives unchanged;
// null means that the id is absent.
const CGridCol* find(const std::vector<CGridCol>& cols, UINT id)
{
    for (const CGridCol& c : cols)
        if (c.m_id == id)
            return &c;
    return nullptr;
}

class KineMainGridPagesTest : public Testing::TempEnvTest {
protected:
    void SetUp() override
    {
        Testing::TempEnvTest::SetUp();
        host = std::make_unique<Testing::ControlHost<PagesTable>>();
        table = host->control;
    }
    void TearDown() override
    {
        // The control goes before the environment it was created in; table dangles from here on.
        host.reset();
        Testing::TempEnvTest::TearDown();
    }
    std::unique_ptr<Testing::ControlHost<PagesTable>> host;
    PagesTable* table = nullptr;
};

TEST_F(KineMainGridPagesTest, ColumnsPageByKeyboardResetsVisibilityAndKeepsTheControlsWidths)
{
    // The control's own widths and shown columns, different from the defaults.
    std::vector<CGridCol> cols = columnsOf(table->GetColumnString());
    // Widths 7 off the defaults show later whether Reset touched them, and showing the hidden
    // columns gives Reset something to hide again.
    for (CGridCol& c : cols) {
        c.m_width += 7;
        c.m_visible = true;
    }
    QString spec;
    TevGrid::BuildGridString(cols, spec, '|', ',');
    table->SetColumnString(spec);

    Testing::PageHost<CColumnsPpg> page(host->ref.get());
    CColumnsList* list = page.page->list();
    ASSERT_EQ(list->GetItemCount(), 13) << "every column but the file column";
    EXPECT_EQ(list->GetItemText(0, 1), QString::fromUtf8("表示"));

    // Space toggles the current row twice: the column string is as before, the page is changed.
    list->setFocus();
    const QString before = page.page->PageColumnString();
    QTest::keyClick(list, Qt::Key_Space);
    EXPECT_EQ(list->GetItemText(0, 1), QString::fromUtf8("非表示"));
    QTest::keyClick(list, Qt::Key_Space);
    // Two toggles cancel out in the string, yet the page stays dirty: it notes that an edit
    // happened, not whether the outcome differs.
    EXPECT_EQ(page.page->PageColumnString(), before);
    EXPECT_EQ(page.ref->IsPageDirty(), S_OK);

    // Ctrl+Down moves the first column (sample ID) below the next one.
    QTest::keyClick(list, Qt::Key_Down, Qt::ControlModifier);
    EXPECT_EQ(list->GetItemText(1, 0), QString::fromUtf8("ｻﾝﾌﾟﾙ ID"));

    // Reset (Tab to the button, Space): default visibility; applied, the widths stay the control's.
    QTest::keyClick(list, Qt::Key_Tab);
    ASSERT_TRUE(page.page->resetButton()->hasFocus());
    QTest::keyClick(page.page->resetButton(), Qt::Key_Space);
    EXPECT_EQ(list->GetItemText(0, 0), QString::fromUtf8("ｻﾝﾌﾟﾙ ID"));
    ASSERT_EQ(page.ref->Apply(), S_OK);
    const std::vector<CGridCol> applied = columnsOf(table->GetColumnString());
    for (UINT hidden : {FieldSampleID, FieldWavelength, FieldStart, FieldEnd}) {
        ASSERT_NE(find(applied, hidden), nullptr);
        EXPECT_FALSE(find(applied, hidden)->m_visible) << hidden;
    }
    EXPECT_TRUE(find(applied, FieldActivity)->m_visible);
    // 75 and 125 are the default widths; the extra 7 shows that Apply kept the control's own.
    EXPECT_EQ(find(applied, FieldActivity)->m_width, 75 + 7);
    EXPECT_EQ(find(applied, FieldComment)->m_width, 125 + 7);
}

TEST_F(KineMainGridPagesTest, WithoutTheEditingRightApplyChangesNothing)
{
    const QString before = table->GetColumnString();
    table->canModify = false;
    Testing::PageHost<CColumnsPpg> page(host->ref.get());
    page.page->ToggleRow(0);
    page.page->ToggleRow(3);
    // Apply still reports success without the right; the unchanged column string is the sign that
    // the two toggles were dropped.
    ASSERT_EQ(page.ref->Apply(), S_OK);
    EXPECT_EQ(table->GetColumnString(), before);
}

TEST_F(KineMainGridPagesTest, TimeUnitPageSetsTheTimeUnitByKeyboard)
{
    Testing::PageHost<CTimeUnitPpg> page(host->ref.get());
    QComboBox* combo = page.page->combo();
    ASSERT_EQ(combo->count(), 4);
    EXPECT_EQ(combo->currentIndex(), 0);
    combo->setFocus();
    // The list starts at index 0, so two steps down reach index 2, which Apply turns into minutes.
    QTest::keyClick(combo, Qt::Key_Down);
    QTest::keyClick(combo, Qt::Key_Down);
    EXPECT_EQ(combo->currentIndex(), 2);
    ASSERT_EQ(page.ref->Apply(), S_OK);
    EXPECT_EQ(table->GetTimeUnit(), TimeUnitMinutes);
}

} // namespace KineMainGridPagesTesting
