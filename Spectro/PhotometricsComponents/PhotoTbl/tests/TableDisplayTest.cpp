// Units in the concentration description, the column layout, the number format of the user's
// locale and the control's language library.
#include "Common/TevUtil/ContextMenu.h"
#include "Common/TevUtil/RecordingMessageService.h"
#include "Common/TevUtil/TevUtil.h"
#include "Platform/Locale/Locale.h"
#include "Platform/Registry/Registry.h"
#include "Spectro/PhotometricsComponents/PhotoTbl/PhotoTblStrings.h"
#include "Spectro/PhotometricsComponents/PhotoTbl/tests/CommandTable.h"
#include "Testing/TestEnvironment.h"

#include <QHeaderView>
#include <QMenu>

using namespace PhotoTbl;
using namespace PhotoTblTest;
using TevGrid::ROWCOL;

namespace TableDisplayTesting {

// Formats its columns again as a concrete table does.
class FormattingTable : public TestTable {
public:
    // Swaps in the placement part below once the TestTable constructor has run, since Parts()
    // belongs to that base.
    explicit FormattingTable(short kind) : TestTable(kind)
    {
        Parts().placement = std::make_unique<Formatting>(*this);
    }

private:
    struct Formatting : CTableColumnPlacement {
        using CTableColumnPlacement::CTableColumnPlacement;
        // Goes through the model's column list by list index, not by table position. Deleted
        // columns stay in the list with m_bDeleted set and must be passed over.
        void UpdateColumnsToDigitFormat(int places) override
        {
            CTableModel& model = m_table.Model();
            for (int i = 0; i < model.GetColumnListCount(); ++i)
                if (!model.GetColumnAt(i)->m_bDeleted)
                    model.GetColumnAt(i)->SetDigitFormat(m_table.View(), places, 0);
        }
    };
};

class TableDisplay : public Testing::TempEnvTest {
protected:
    // The locale is read again after the base teardown, so the German separators of one test do
    // not reach the next.
    void TearDown() override
    {
        Testing::TempEnvTest::TearDown();
        Platform::Locale::refreshUserLocale();
    }
};

// The unit is a second line that is replaced, not added to: after "mg/l", setting "ppm" leaves one
// Units line. An empty unit changes nothing here.
TEST_F(TableDisplay, AUnitGoesIntoTheConcentrationDescriptionOnce)
{
    TevUtil::ScopedRecordingMessages messages;
    UndoableTable<> t;
    CColumnNode* conc = t->Model().FindColumnByType(colConcentration);
    ASSERT_EQ(conc->m_strDescription, QStringLiteral("Indicates concentration of sample."));
    t->Placement().UpdateConcColWithMeasurementUnits(QString());
    EXPECT_EQ(conc->m_strDescription, QStringLiteral("Indicates concentration of sample."));
    t->Placement().UpdateConcColWithMeasurementUnits(QStringLiteral("mg/l"));
    EXPECT_EQ(conc->m_strDescription, QStringLiteral("Indicates concentration of sample.\nUnits: mg/l"));
    t->Placement().UpdateConcColWithMeasurementUnits(QStringLiteral("ppm"));
    EXPECT_EQ(conc->m_strDescription, QStringLiteral("Indicates concentration of sample.\nUnits: ppm"));
}

TEST_F(TableDisplay, ColumnLayoutValues)
{
    TevUtil::ScopedRecordingMessages messages;
    UndoableTable<> t;
    t->resize(800, 260);
    t->show();
    // A copy, so it can be compared after the calls with positions 100 and -1, which must be
    // ignored.
    const std::vector<int> before = t->View().ColumnLayout();
    t->View().SetColumnLayoutValue(100, 55);
    t->View().SetColumnLayoutValue(-1, 55);
    EXPECT_EQ(t->View().ColumnLayout(), before);

    t->View().SetColumnLayoutValue(0, 30);
    EXPECT_EQ(t->View().ColumnLayout()[0], 30);
    const short comments = t->Model().GetColumnTblPos(t->Automation().GetCommentsColName());
    // For a real column the value is kept twice, in the layout vector and in the column's
    // m_nWidth; the two checks below hold them together.
    t->View().SetColumnLayoutValue(comments, 77);
    EXPECT_EQ(t->View().ColumnLayout()[size_t(comments)], 77);
    EXPECT_EQ(t->Model().FindColumnByTblPos(comments, FALSE)->m_nWidth, 77);

    // Dragging a column's width stores its layout entry.
    const short type = t->Model().GetColumnTblPos(t->Automation().GetTypeColName());
    // Table positions count from 1 and Qt header sections from 0, hence type - 1. resizeSection
    // emits the same signal as a drag with the mouse.
    t.grid().horizontalHeader()->resizeSection(type - 1, 123);
    EXPECT_EQ(t->Model().FindColumnByTblPos(type, FALSE)->m_nWidth, 123);
    EXPECT_EQ(t->View().ColumnLayout()[size_t(type)], 123);

    // Storing the layout takes every column's width.
    t->Model().FindColumnByTblPos(comments, FALSE)->m_nWidth = 88;
    // Here the copy runs the other way, from the columns' widths to the layout: the 88 set
    // directly on the node reaches the vector only through this call.
    t->View().StoreColumnLayout();
    EXPECT_EQ(t->View().ColumnLayout()[size_t(comments)], 88);
    EXPECT_EQ(t->View().ColumnLayout()[0], 30) << "entry 0 is taken from the grid only the first time";
    t->hide();
}

// Uses FormattingTable because its placement part formats the columns again when the number format
// changes. Both rows are checked, so reformatting only the first would fail.
TEST_F(TableDisplay, ANewNumberFormatReformatsEveryValue)
{
    TevUtil::ScopedRecordingMessages messages;
    UndoableTable<FormattingTable> t;
    ASSERT_EQ(t->Placement().CreateColumn(colFactor, TRUE, QStringLiteral("F"), QString()), 1);
    t.addSamples({"S1", "S2"});
    const ROWCOL factor = ROWCOL(t->Model().GetColumnTblPos(QStringLiteral("F")));
    ASSERT_EQ(t.grid().GetValueRowCol(1, factor), QStringLiteral("1.000"));

    Platform::Registry::Key intl;
    ASSERT_EQ(
        Platform::Registry::Key::currentUser().create(QStringLiteral("Control Panel\\International"), intl),
        ERROR_SUCCESS);
    intl.setString(QStringLiteral("LocaleName"), QStringLiteral("de-DE"));
    intl.setString(QStringLiteral("sDecimal"), QStringLiteral(","));
    intl.setString(QStringLiteral("sThousand"), QStringLiteral("."));
    // Must come before OnCfgInternational, which would otherwise format the values with the old
    // separator and leave "1.000".
    Platform::Locale::refreshUserLocale();
    EXPECT_TRUE(t->OnCfgInternational());
    EXPECT_EQ(t.grid().GetValueRowCol(1, factor), QStringLiteral("1,000"));
    EXPECT_EQ(t.grid().GetValueRowCol(2, factor), QStringLiteral("1,000"));
}

// Takes the menu texts before and after the library is loaded, so the change can only come from
// the library.
TEST_F(TableDisplay, TheControlsLanguageLibraryGivesTheMenuTexts)
{
    TevUtil::ScopedRecordingMessages messages;
    UndoableTable<> t;
    QMenu english;
    ASSERT_TRUE(t->GetContextMenu(english, QPoint(1, 1)));
    EXPECT_EQ(english.actions().first()->text(), QStringLiteral("&Copy"));
    // Registered under language 7, the primary language in the low ten bits of the locale id
    // 0x0407 passed to OnSetClientSite below.
    ASSERT_TRUE(TevUtil::AddLanguageDLL(
        CLSID_PhotoTblCtrl, 7, Testing::buildLibDir() + QStringLiteral("/libPhotoTblTestLanguageDE.so")));
    t->OnSetClientSite(0x0407);
    ASSERT_NE(t->languageLibrary(), nullptr);
    // A new menu, because the first one already holds the English entries.
    QMenu german;
    ASSERT_TRUE(t->GetContextMenu(german, QPoint(1, 1)));
    EXPECT_EQ(german.actions().first()->text(), QStringLiteral("&Kopieren"));
    EXPECT_EQ(german.actions().at(1)->text(), QStringLiteral("&Paste")) << "texts it lacks stay English";
}

} // namespace TableDisplayTesting
