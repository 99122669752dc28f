// The column chooser (by keyboard alone and by double-click) and the column properties page.
#include "Common/TevUI/PropertySheet.h"
#include "Common/TevUtil/DataExchange.h"
#include "Common/TevUtil/RecordingMessageService.h"
#include "Spectro/PhotometricsComponents/PhotoTbl/ColProperties.h"
#include "Spectro/PhotometricsComponents/PhotoTbl/ColumnsDlg.h"
#include "Spectro/PhotometricsComponents/PhotoTbl/tests/CommandTable.h"
#include "Testing/Wait.h"

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QTest>
#include <QTimer>

using namespace PhotoTbl;
using namespace PhotoTblTest;
using TevGrid::ROWCOL;

namespace ColumnPagesTesting {

// Each entry becomes "name=state", so one list comparison covers the names, the states and the
// order.
QStringList entries(const CEntriesListCtrl& list)
{
    QStringList out;
    for (int i = 0; i < list.topLevelItemCount(); ++i)
        out.append(list.topLevelItem(i)->text(0) + QLatin1Char('=') + list.topLevelItem(i)->text(1));
    return out;
}

int selectedCount(const CEntriesListCtrl& list)
{
    return int(list.selectedItems().size());
}

// Tests declare the table before the Chooser, so the page is destroyed first and does not outlive
// the table it was given.
struct Chooser {
    explicit Chooser(UndoableTable<>& t)
    {
        // The page needs its table before InitPage. The constructor uses EXPECT and not ASSERT
        // because the ASSERT macros return from the function, which a constructor does not allow.
        page.SetTable(t.table);
        page.resize(420, 220);
        page.show();
        EXPECT_TRUE(page.InitPage());
        page.activateWindow();
        // Keys go to the application's focus widget, and there is none until the window is active,
        // so the tests must not start typing before this wait ends.
        EXPECT_TRUE(QTest::qWaitForWindowActive(&page));
    }
    ~Chooser() { page.hide(); }
    CEntriesListCtrl& list() const { return *page.List(); }
    void key(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        // The key goes to whichever widget has the focus, as with a real keyboard, so a test that
        // loses the focus from the list must set it back before using list keys.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key(key), modifiers);
    }
    CColumnsDlg page;
};

TEST(ColumnChooser, ListsTheColumnsButTheSampleIdAndDeletedOnes)
{
    TevUtil::ScopedRecordingMessages messages;
    UndoableTable<> t;
    ASSERT_EQ(t->Placement().CreateColumn(colFactor, TRUE, QStringLiteral("F"), QString()), 1);
    // G exists only to be deleted again, so that the expected list can show that a deleted column
    // is left out while the hidden Time stays in with "Hide".
    ASSERT_EQ(t->Placement().CreateColumn(colFactor, TRUE, QStringLiteral("G"), QString()), 1);
    t->Placement().DeleteColumnByName(QStringLiteral("G"));
    t->Placement().HideColumnByName(QStringLiteral("Time"));
    Chooser c(t);
    EXPECT_EQ(entries(c.list()), (QStringList{"Type=Show", "Ex=Show", "Date=Show", "Time=Hide",
                                              "Comments=Show", "Conc=Show", "F=Show"}));
    // The first entry is current but not selected. The keyboard test depends on this: its first
    // Down moves to row 1.
    EXPECT_EQ(c.list().currentIndex().row(), 0);
    EXPECT_EQ(selectedCount(c.list()), 0);
    // The picture goes to the directory named by the environment variable, or to the temporary
    // directory when it is unset.
    const QString dir = qEnvironmentVariable("ORVEXA_SCREENSHOT_DIR", QDir::tempPath());
    EXPECT_TRUE(c.page.grab().save(dir + QStringLiteral("/column-chooser.png")));
}

TEST(ColumnChooser, WorksFromTheKeyboardAlone)
{
    TevUtil::ScopedRecordingMessages messages;
    UndoableTable<> t;
    Chooser c(t);
    ASSERT_EQ(QApplication::focusWidget(), &c.list());
    // Enter on an entry toggles its column, a second Enter toggles it back.
    c.key(Qt::Key_Down); // "Ex", selected
    c.key(Qt::Key_Return);
    EXPECT_FALSE(t->Model().GetColumnShownFlag(QStringLiteral("Ex")));
    // The list leaves out the sample ID, which is grid column 1, so list row n stands for grid
    // column n + 2: "Ex" in row 1 is column 3.
    EXPECT_TRUE(t.grid().IsColHidden(3));
    EXPECT_EQ(c.list().topLevelItem(1)->text(1), QStringLiteral("Hide"));
    // A toggle clears the selection but leaves the entry current, so Space is needed to select it
    // again before the second Enter.
    EXPECT_EQ(selectedCount(c.list()), 0);
    c.key(Qt::Key_Space);
    c.key(Qt::Key_Return);
    EXPECT_TRUE(t->Model().GetColumnShownFlag(QStringLiteral("Ex")));
    EXPECT_EQ(c.list().topLevelItem(1)->text(1), QStringLiteral("Show"));

    // Two entries hidden by one "&Hide", leaving no selection.
    c.key(Qt::Key_Down);                    // "Date"
    // The current entry was still "Ex" in row 1, so Down selected row 2 and Shift+Down extends the
    // selection to row 3.
    c.key(Qt::Key_Down, Qt::ShiftModifier); // and "Time"
    ASSERT_EQ(selectedCount(c.list()), 2);
    c.key(Qt::Key_H, Qt::AltModifier);
    // A mnemonic presses its button as a click does, once the press is shown.
    ASSERT_TRUE(Testing::waitFor([&] { return !t->Model().GetColumnShownFlag(QStringLiteral("Time")); }));
    // Only "Time" is waited for; the state of "Date" is read once after that, which holds because
    // one press hides both.
    EXPECT_FALSE(t->Model().GetColumnShownFlag(QStringLiteral("Date")));
    EXPECT_EQ(selectedCount(c.list()), 0);
    EXPECT_EQ(entries(c.list()).mid(2, 2), (QStringList{"Date=Hide", "Time=Hide"}));

    // "&Show" brings the selected one back.
    c.list().setFocus();
    // "Time" is still the current entry after the Shift+Down above, so Space selects it alone and
    // "Date" stays hidden.
    c.key(Qt::Key_Space);
    c.key(Qt::Key_S, Qt::AltModifier);
    ASSERT_TRUE(Testing::waitFor([&] { return t->Model().GetColumnShownFlag(QStringLiteral("Time")); }));
    EXPECT_EQ(entries(c.list()).mid(2, 2), (QStringList{"Date=Hide", "Time=Show"}));

    // "Sh&ow All" shows every column, the sample ID's too.
    t->Placement().HideColumnByName(QStringLiteral("Sample ID"));
    c.key(Qt::Key_O, Qt::AltModifier);
    ASSERT_TRUE(Testing::waitFor([&] { return t->Model().GetColumnShownFlag(QStringLiteral("Sample ID")); }));
    // The sample ID is not in the list, so this loop cannot see it; its column is checked through
    // the model and the grid below.
    for (const QString& e : entries(c.list()))
        EXPECT_TRUE(e.endsWith(QStringLiteral("=Show"))) << e.toStdString();
    EXPECT_TRUE(t->Model().GetColumnShownFlag(QStringLiteral("Sample ID")));
    EXPECT_FALSE(t.grid().IsColHidden(1));
    EXPECT_EQ(selectedCount(c.list()), 0);
}

TEST(ColumnChooser, ADoubleClickTogglesAnEntryAndASecondTogglesItBack)
{
    TevUtil::ScopedRecordingMessages messages;
    UndoableTable<> t;
    Chooser c(t);
    // The item pointer is used again after both toggles, so the test relies on a toggle changing
    // the entry's text in place. Rebuilding the list would leave the pointer dangling.
    QTreeWidgetItem* comments = c.list().topLevelItem(4);
    ASSERT_EQ(comments->text(0), QStringLiteral("Comments"));
    // visualItemRect gives viewport coordinates, so the events are sent to the viewport and not to
    // the list widget itself.
    const QPoint at = c.list().visualItemRect(comments).center();
    QWidget* viewport = c.list().viewport();
    // A press selects the entry, the double-click event follows (sent as such, so that two
    // double-clicks in a row are not read as one long click sequence).
    const auto doubleClick = [&] {
        QTest::mouseClick(viewport, Qt::LeftButton, Qt::NoModifier, at);
        QMouseEvent event(QEvent::MouseButtonDblClick, at, viewport->mapToGlobal(at), Qt::LeftButton,
                          Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(viewport, &event);
    };
    doubleClick();
    EXPECT_FALSE(t->Model().GetColumnShownFlag(QStringLiteral("Comments")));
    EXPECT_EQ(comments->text(1), QStringLiteral("Hide"));
    doubleClick();
    EXPECT_TRUE(t->Model().GetColumnShownFlag(QStringLiteral("Comments")));
    EXPECT_EQ(comments->text(1), QStringLiteral("Show"));
}

TEST(ColumnChooser, TheColumnsCommandOpensItInAModalSheet)
{
    TevUtil::ScopedRecordingMessages messages;
    UndoableTable<> t;
    QString caption;
    int listed = -1;
    // The command blocks while the modal sheet is open, so the timer is set beforehand and fires
    // inside the sheet's event loop. Captured locals are still alive then, because the test
    // function has not returned.
    QTimer::singleShot(0, [&] {
        auto* sheet = qobject_cast<CPropertySheet*>(QApplication::activeModalWidget());
        // Without a sheet the caption stays empty and the count stays -1, so both checks at the
        // end fail.
        if (!sheet)
            return;
        caption = sheet->windowTitle();
        if (auto* page = qobject_cast<CColumnsDlg*>(sheet->GetPage(0)))
            listed = page->List() ? page->List()->topLevelItemCount() : -1;
        // Cancel ends the modal loop; until then OnMenuCommand does not return and the checks
        // below are not reached.
        sheet->PressButton(PSBTN_CANCEL);
    });
    t->OnMenuCommand(CPhotoTblCtrl::cmdColumns);
    EXPECT_EQ(caption, QStringLiteral("PhotoTblCtrl"));
    // The default table has seven columns; the sample ID is not listed, which leaves six.
    EXPECT_EQ(listed, 6);
}

// The properties page's controls by column type.
TEST(ColumnProperties, ShowsTheControlsOfTheColumnsType)
{
    TevUtil::ScopedRecordingMessages messages;
    UndoableTable<> t;
    // The two calls report success differently: CreateColumn gives 1, AddWavelengthColParams gives
    // 0. Both matter here, since the pages below read the parameters set on these columns.
    ASSERT_EQ(t->Placement().CreateColumn(colWavelength, TRUE, QStringLiteral("Pt"), QString()), 1);
    ASSERT_EQ(t->Automation().AddWavelengthColParams(QStringLiteral("Pt"), 0, 1, 260.0, 0.0), 0);
    ASSERT_EQ(t->Placement().CreateColumn(colWavelength, TRUE, QStringLiteral("Rg"), QString()), 1);
    ASSERT_EQ(t->Automation().AddWavelengthColParams(QStringLiteral("Rg"), 1, 0, 500.0, 400.0), 0);
    ASSERT_EQ(t->Placement().CreateColumn(colFactor, TRUE, QStringLiteral("F"), QString()), 1);
    // The formula refers to "Pt", which has been created before it.
    ASSERT_EQ(t->Placement().CreateColumn(colEquation, TRUE, QStringLiteral("E"), QStringLiteral("Pt/2")), 1);
    using P = CColProperties;
    // The visible and hidden lists name only the controls that matter for a type; a control
    // missing from both is not checked. The same control can serve several types: idKindEdit shows
    // "Point", "Range" or, for a factor, the initial value " 1.00" with its leading space.
    struct Case {
        const char* column;
        std::vector<int> shown;
        std::vector<int> hidden;
        std::vector<std::pair<int, const char*>> texts; // edits and labels
    } cases[] = {
        {"Sample ID",
         {P::idAutoFill, P::idStepValue, P::idStepLabel},
         {P::idFormula, P::idFormulaLabel, P::idSettingsGroup, P::idKindEdit, P::idStartEdit},
         {{P::idColumnName, "Sample ID"}}},
        {"Pt",
         {P::idSettingsGroup, P::idKindLabel, P::idKindEdit, P::idStartLabel, P::idStartEdit},
         {P::idEvaluationEdit, P::idEndEdit, P::idEndLabel, P::idFormula, P::idAutoFill, P::idStepValue},
         {{P::idKindEdit, "Point"}, {P::idStartEdit, "260.00"}, {P::idStartLabel, "Value:"}}},
        {"Rg",
         {P::idSettingsGroup, P::idKindEdit, P::idStartEdit, P::idEvaluationLabel, P::idEvaluationEdit,
          P::idEndLabel, P::idEndEdit},
         {P::idFormula, P::idAutoFill},
         {{P::idEvaluationEdit, "Peak"},
          {P::idKindEdit, "Range"},
          {P::idEndEdit, "400.00"},
          {P::idStartEdit, "500.00"}}},
        {"F",
         {P::idKindLabel, P::idKindEdit, P::idSettingsGroup},
         {P::idStartEdit, P::idEvaluationEdit, P::idEndEdit, P::idFormula, P::idAutoFill},
         {{P::idKindLabel, "Initial Factor Value:"}, {P::idKindEdit, " 1.00"}}},
        {"E",
         {P::idFormula, P::idFormulaLabel},
         {P::idKindEdit, P::idSettingsGroup, P::idAutoFill, P::idStepValue},
         {{P::idFormula, "Pt/2"}, {P::idColumnName, "E"}}},
    };
    for (const Case& c : cases) {
        // A new page is made for each column, so no control keeps the visibility or text of the
        // column before.
        CColProperties page;
        page.SetTable(t.table, t->Model().GetColumnTblPos(QString::fromLatin1(c.column)));
        ASSERT_TRUE(page.InitPage()) << c.column;
        // The page itself is never shown, so isVisible would be false for every control.
        // isVisibleTo tells whether a control would appear once the page does.
        for (int id : c.shown)
            EXPECT_TRUE(TevUtil::FindControl(&page, id)->isVisibleTo(&page)) << c.column << " " << id;
        for (int id : c.hidden)
            EXPECT_FALSE(TevUtil::FindControl(&page, id)->isVisibleTo(&page)) << c.column << " " << id;
        for (const auto& [id, text] : c.texts) {
            QWidget* w = TevUtil::FindControl(&page, id);
            // Reading the text as a Qt property works for labels and edits alike, without a cast
            // for each kind.
            const QString shown = w->property("text").toString();
            EXPECT_EQ(shown, QString::fromUtf8(text)) << c.column << " " << id;
        }
    }
}

TEST(ColumnProperties, AutoFillEnablesTheStepValue)
{
    TevUtil::ScopedRecordingMessages messages;
    UndoableTable<> t;
    CColProperties page;
    page.SetTable(t.table, t->Model().GetColumnTblPos(QStringLiteral("Sample ID")));
    ASSERT_TRUE(page.InitPage());
    QWidget* step = TevUtil::FindControl(&page, CColProperties::idStepValue);
    EXPECT_FALSE(step->isEnabled());
    // The handler is called directly, without a click on the check box. Each call flips the state,
    // so the second one disables the step value again.
    page.OnAutoFill();
    EXPECT_TRUE(step->isEnabled());
    page.OnAutoFill();
    EXPECT_FALSE(step->isEnabled());
}

} // namespace ColumnPagesTesting
