// The equations page of the method sheet, used by keys over the real sample table: the fixed kinds
// built by picks from the Columns list, custom formulas checked by the table, the default names,
// adding, changing and removing equations with their columns, references and history.
#include "Spectro/Photometric/Method/tests/SheetTestSupport.h"

#include "Spectro/Photometric/Method/EquPropPage.h"
#include "Spectro/Photometric/Method/FormulaPageStrings.h"
#include "Spectro/Photometric/Method/ManipSheetStrings.h"
#include "Spectro/Photometric/Method/MethodStrings.h"
#include "Spectro/Photometric/Method/WavelengthData.h"

#include <QComboBox>

namespace EquationsPageTesting {
namespace {

using namespace SheetTests;

// These tests drive the equations page through key presses and check each action in several
// places: the page's own widgets, the method's equation entries, the calls recorded towards the
// sample table, the history and the messages. The fixture gives every test the same columns, and
// the helpers turn steps such as choosing a type or typing a formula into keystrokes. Tests open
// the page first, act, then compare. Messages and recorded calls accumulate, so tests clear them
// before the step whose effect they check.
class EquationsPage : public FormulaPageTest {
protected:
    void SetUp() override
    {
        // The base set-up has to run first, because the next lines already use the sheet.
        FormulaPageTest::SetUp();
        sheet->SetDocument(&document);
        for (const char* name : {"A", "B", "C"})
            addWavelength(QString::fromLatin1(name));
        // R is the one wavelength entry set up as a range, with Kind 1 and two ends. It goes in
        // after A, B and C, and that order shows again in the Columns list and in
        // wavelengthReferences().
        auto range = std::make_unique<CWLIndividualData>();
        range->Name = QStringLiteral("R");
        range->Kind = 1;
        range->Wavelength = 600.0;
        range->WavelengthEnd = 500.0;
        sheet->Method().Wavelengths().Entries.push_back(std::move(range));
        auto factor = std::make_unique<CFAIndividualData>();
        factor->Name = QStringLiteral("FCT");
        sheet->Method().Factors().Entries.push_back(std::move(factor));
    }
    CEquPropPage& open()
    {
        sheet->resize(720, 600);
        showAndWait(sheet.get());
        EXPECT_TRUE(sheet->SetActivePage(&sheet->EquationsPage()));
        return sheet->EquationsPage();
    }
    // Alt+T to the type box, the position by Home and Down.
    static void chooseType(CEquPropPage& page, int position)
    {
        // Home puts the box at position 0 whatever was chosen before, so the number of Down
        // presses equals the position. The type constants passed in must therefore match the order
        // of the box's items.
        focus(page.typeBox(), Qt::Key_T);
        QTest::keyClick(page.typeBox(), Qt::Key_Home);
        for (int i = 0; i < position; ++i)
            QTest::keyClick(page.typeBox(), Qt::Key_Down);
        ASSERT_EQ(page.typeBox()->currentIndex(), position);
    }
    // An equation of the proposed name, typed whole as a custom formula.
    void addCustom(CEquPropPage& page, const QString& equation)
    {
        // The type must already be Custom, since a fixed kind makes the equation box read-only.
        // The page is on Custom when opened and returns to it after an add.
        type(page.equationEdit(), Qt::Key_E, equation);
        ASSERT_TRUE(add());
        // add() also returns true when the page refuses the entry, so only the lack of messages
        // shows that the equation was accepted.
        ASSERT_TRUE(messages.messages().isEmpty()) << messages.messages().value(0).text.toStdString();
    }
    // Entries keep their index here when they are changed or removed, unlike the rows of the
    // page's list.
    const CEntriesArray<CEquIndividualData>& equations() const { return sheet->Method().Equations().Entries; }
    // The reference counts of A, B, C and R.
    std::vector<int> wavelengthReferences() const
    {
        std::vector<int> counts;
        for (const auto& entry : sheet->Method().Wavelengths().Entries)
            counts.push_back(entry->ReferenceCount);
        return counts;
    }
};

TEST_F(EquationsPage, ARatioOfTwoPicksBecomesAColumnAndTheMethodTurnsToRawData)
{
    CEquPropPage& page = open();
    EXPECT_EQ(page.windowTitle(), QStringLiteral("Equations"));
    EXPECT_EQ(page.typeBox()->currentText(), QStringLiteral("Custom"));
    EXPECT_EQ(page.unitsEdit()->text(), QStringLiteral("mg/l"));
    EXPECT_EQ(page.nameEdit()->text(), QStringLiteral("EQU_1"));
    ASSERT_EQ(sheet->GetCalibrationType(), CCalibrationData::MultiPoint);
    // Drops the calls made while the sheet was opening, so that the lists compared below hold only
    // what this add caused.
    recording->calls.clear();

    chooseType(page, CEquPropPage::RatioType);
    EXPECT_FALSE(page.operatorList()->isVisible());
    EXPECT_TRUE(page.equationEdit()->isReadOnly());
    // Choosing a fixed kind counts as an unadded change even before the first pick.
    EXPECT_TRUE(page.hasUnaddedChanges());
    enterItem(page.columnList(), Qt::Key_C, QStringLiteral("A"));
    EXPECT_EQ(page.equationEdit()->text(), QStringLiteral("A/"));
    // A picked column leaves the list, so the same one cannot be taken for both sides of the
    // ratio.
    EXPECT_FALSE(items(page.columnList()).contains(QStringLiteral("A")));
    enterItem(page.columnList(), Qt::Key_C, QStringLiteral("B"));
    EXPECT_EQ(page.equationEdit()->text(), QStringLiteral("A/B"));
    // With both picks a third does nothing.
    enterItem(page.columnList(), Qt::Key_C, QStringLiteral("C"));
    EXPECT_EQ(page.equationEdit()->text(), QStringLiteral("A/B"));
    saveShot(sheet.get(), "equations-ratio");
    type(page.unitsEdit(), Qt::Key_U, QStringLiteral("ratio"));
    ASSERT_TRUE(add());

    EXPECT_TRUE(messages.messages().isEmpty()) << messages.messages().value(0).text.toStdString();
    // The sheet was at MultiPoint before the add; adding the equation alone switches it to
    // RawData.
    EXPECT_EQ(sheet->GetCalibrationType(), CCalibrationData::RawData);
    // For a new equation the bracketed text travels in the last argument and the one before it
    // stays empty. A change does the reverse, as the test of changes shows.
    EXPECT_EQ(recording->callsOf(ids().addEquationColumn),
              QList<QStringList>({{"EQU_1", "1", "", "", "[A/B]"}}));
    // The parameters carry the whole text and then the single picks. A ratio fills two pick
    // places, A and B, and leaves the last two empty.
    EXPECT_EQ(recording->callsOf(ids().addEquationsColParams),
              QList<QStringList>({{"EQU_1", "1", "", "A/B", "A", "B", "", ""}}));
    ASSERT_EQ(equations().size(), 1u);
    const CEquIndividualData& added = *equations()[0];
    EXPECT_EQ(added.Kind, CEquIndividualData::Ratio);
    EXPECT_EQ(added.EquationText, QStringLiteral("A/B"));
    EXPECT_EQ(added.Wavelength1Name, QStringLiteral("A"));
    EXPECT_EQ(added.Wavelength2Name, QStringLiteral("B"));
    EXPECT_EQ(added.Unit, QStringLiteral("ratio"));
    EXPECT_EQ(lastHistory(), QStringLiteral("Added EQU_1 [A/B]"));
    EXPECT_EQ(added.LastChange.GetDescription(), QStringLiteral("Added EQU_1 [A/B]"));
    EXPECT_TRUE(sheet->Method().GetColumnNames().Contains(QStringLiteral("EQU_1")));
    EXPECT_TRUE(names(sample->GetAllColNames(FALSE)).contains(QStringLiteral("EQU_1")));
    // Ready for the next equation, which may use this one.
    EXPECT_EQ(page.nameEdit()->text(), QStringLiteral("EQU_2"));
    EXPECT_EQ(page.typeBox()->currentIndex(), int(CEquPropPage::CustomType));
    EXPECT_TRUE(page.operatorList()->isVisible());
    EXPECT_FALSE(page.hasUnaddedChanges());
    // A and B are offered again once the ratio is added, and the new EQU_1 comes after the
    // wavelengths and the factor.
    EXPECT_EQ(items(page.columnList()), QStringList({"A", "B", "C", "R", "FCT", "EQU_1"}));
    EXPECT_EQ(listed(page), QStringList({"EQU_1"}));
    EXPECT_EQ(textRows(page), QStringList({"Equation Name|EQU_1", "    Equation|A/B", "    Units|ratio"}));
    // A column an older file's calibration brought is offered at once, when there is one.
    sheet->NotifyItemAdded(QStringLiteral("WL1/WL2"), 0);
    sheet->NotifyItemAdded(QStringLiteral("WL3-WL4"), 1);
    EXPECT_FALSE(items(page.columnList()).contains(QStringLiteral("WL1/WL2")));
    EXPECT_EQ(items(page.columnList()).last(), QStringLiteral("WL3-WL4"));
    // Clear brings the unit back.
    ASSERT_TRUE(pressAlt(keyTarget(&page), Qt::Key_L, [&] { return page.unitsEdit()->text() == "mg/l"; }));

    // The picks are in use while the ratio is there, so that their wavelengths stay.
    EXPECT_EQ(wavelengthReferences(), (std::vector<int>{1, 1, 0, 0}));
    selectRow(page, 0);
    ASSERT_TRUE(pressAlt(page.entriesList(), Qt::Key_R, [&] { return listed(page).isEmpty(); }));
    // Removing the ratio gives back the reference it held on each pick, so A and B drop from 1 to
    // 0.
    EXPECT_EQ(wavelengthReferences(), (std::vector<int>{0, 0, 0, 0}));
}

TEST_F(EquationsPage, EachKindTakesOnlyTheColumnsItCanCompute)
{
    CEquPropPage& page = open();
    // Each row gives the picks in order, the text they must leave and the message expected. The
    // order of picks is kept, so B then A gives "B-A". A three-wavelength text grows pick by pick:
    // "3W of(A," after one, "3W of(C,A" after two, and the closing parenthesis only with the
    // third. A point is refused for an area with a message, while a factor is ignored silently.
    // Custom picks are simply joined, hence "AFCT".
    const struct {
        const char* what;
        int type;
        std::vector<const char*> picks;
        const char* equation;
        UINT message; // 0: none
    } cases[] = {
        {"difference", CEquPropPage::DifferenceType, {"B", "A"}, "B-A", 0},
        {"area of a range", CEquPropPage::AreaType, {"R"}, "Area(R)", 0},
        {"area of a point", CEquPropPage::AreaType, {"A"}, "", IDS_EQ_NOT_RANGE},
        {"area of a factor", CEquPropPage::AreaType, {"FCT"}, "", 0},
        {"three wavelengths", CEquPropPage::ThreeWavelengthType, {"A", "B", "C"}, "3W of(A,B,C)", 0},
        {"two of three", CEquPropPage::ThreeWavelengthType, {"C", "A"}, "3W of(C,A", 0},
        {"three wavelengths with a factor",
         CEquPropPage::ThreeWavelengthType,
         {"A", "FCT"},
         "3W of(A,",
         IDS_EQ_NOT_WAVELENGTH},
        {"custom", CEquPropPage::CustomType, {"A", "FCT"}, "AFCT", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        messages.clear();
        chooseType(page, c.type);
        // Choosing a type must empty the text even when the same type comes again, as in the three
        // area cases; otherwise picks of one case would run into the next.
        EXPECT_EQ(page.equationEdit()->text(), QString());
        for (const char* pick : c.picks)
            enterItem(page.columnList(), Qt::Key_C, QString::fromLatin1(pick));
        EXPECT_EQ(page.equationEdit()->text(), QString::fromLatin1(c.equation));
        EXPECT_EQ(messages.ids(), c.message ? QList<UINT>({c.message}) : QList<UINT>());
    }

    // A name with a blank goes into no equation.
    addWavelength(QStringLiteral("D E"));
    chooseType(page, CEquPropPage::RatioType);
    messages.clear();
    enterItem(page.columnList(), Qt::Key_C, QStringLiteral("D E"));
    EXPECT_EQ(messages.ids(), QList<UINT>({IDS_PF_BLANK_COLUMN}));
    EXPECT_TRUE(page.equationEdit()->text().isEmpty());
    // A fixed kind without all its picks is not complete.
    enterItem(page.columnList(), Qt::Key_C, QStringLiteral("A"));
    messages.clear();
    // The ratio holds only "A/" here, so the add is refused with a message and no entry is made.
    ASSERT_TRUE(add());
    EXPECT_EQ(messages.ids(), QList<UINT>({IDS_EQUATION_INCOMPLETE}));
    EXPECT_TRUE(equations().empty());
}

TEST_F(EquationsPage, OperatorsInsertTheirFunctionsAtTheCaret)
{
    CEquPropPage& page = open();
    EXPECT_EQ(items(page.operatorList()),
              QStringList({"+", "-", "*", "/", ")", "(", "^", "log10", "T%->Abs", "Abs->T%", "sqrt", "ln"}));
    // The shown item and the inserted text can differ: "T%->Abs" inserts "abs(". Functions bring
    // their opening parenthesis but not the closing one, which is left to the user.
    const struct {
        const char* item;
        const char* inserted;
    } cases[] = {{"*", "*"},        {"log10", "log10("}, {"T%->Abs", "abs("}, {"Abs->T%", "trans("},
                 {"sqrt", "sqrt("}, {"ln", "ln("}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.item);
        type(page.equationEdit(), Qt::Key_E, QStringLiteral("AB"));
        // Typing leaves the caret after B, and one step left puts it between the letters. The
        // position must survive the move of focus to the operator list, so picking sqrt gives
        // "Asqrt(B".
        QTest::keyClick(page.equationEdit(), Qt::Key_Left); // the caret between A and B
        enterItem(page.operatorList(), Qt::Key_O, QString::fromLatin1(c.item));
        EXPECT_EQ(page.equationEdit()->text(), u'A' + QString::fromLatin1(c.inserted) + u'B');
    }
}

TEST_F(EquationsPage, RefusedEquationsAndNamesAddNothing)
{
    // These columns go straight into the table and have no entry in the method. The proposed name
    // must still skip them, which makes it EQU_3.
    ASSERT_EQ(sample->AddEquationColumn(QStringLiteral("EQU_1"), TRUE, QString(), QString(), QString()),
              S_OK);
    ASSERT_EQ(sample->AddEquationColumn(QStringLiteral("EQU_2"), TRUE, QString(), QString(), QString()),
              S_OK);
    CEquPropPage& page = open();
    EXPECT_EQ(page.nameEdit()->text(), QStringLiteral("EQU_3"));

    // A message of 0 means that the refusal comes from the table as plain text, compared with the
    // last field. The name "equ_1" clashes with the column EQU_1, so case does not make a name
    // different.
    const struct {
        const char* what;
        const char *name, *equation;
        UINT message;
        const char* text; // for the table's answers
    } cases[] = {
        {"no name", "", "A*2", IDS_WL_ENTER_NAME, nullptr},
        {"a pure number", "123", "A*2", IDS_COLUMN_PURE_NUMBER, nullptr},
        {"a column of the table", "equ_1", "A*2", IDS_COLUMN_NAME_USED, nullptr},
        {"no equation", "EQX", "", IDS_EQUATION_INCOMPLETE, nullptr},
        {"empty parentheses", "EQX", "()", IDS_EQUATION_INCOMPLETE, nullptr},
        {"an unclosed parenthesis", "EQX", "(A*2", 0, "Parenthesis mismatch"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        messages.clear();
        type(page.nameEdit(), Qt::Key_N, QString::fromLatin1(c.name));
        type(page.equationEdit(), Qt::Key_E, QString::fromLatin1(c.equation));
        ASSERT_TRUE(add());
        // Exactly one message is expected, so checking ends at the first failure. The assertion
        // also guards the first() calls below against an empty list.
        ASSERT_EQ(messages.messages().size(), 1);
        if (c.message)
            EXPECT_EQ(messages.ids().first(), c.message);
        else
            EXPECT_EQ(messages.messages().first().text, QString::fromLatin1(c.text));
        EXPECT_TRUE(equations().empty());
        // Even the formula refused by the table is stopped before a column is requested for it.
        EXPECT_TRUE(recording->callsOf(ids().addEquationColumn).isEmpty());
    }
}

TEST_F(EquationsPage, AChangeIsAskedRecordedAndMayNotReachItsOwnColumn)
{
    CEquPropPage& page = open();
    addCustom(page, QStringLiteral("A*2"));
    addCustom(page, QStringLiteral("EQU_1/2"));
    chooseType(page, CEquPropPage::RatioType);
    enterItem(page.columnList(), Qt::Key_C, QStringLiteral("EQU_1"));
    enterItem(page.columnList(), Qt::Key_C, QStringLiteral("B"));
    ASSERT_TRUE(add());
    ASSERT_EQ(listed(page), QStringList({"EQU_1", "EQU_2", "EQU_3"}));
    // Both uses count: EQU_2 names EQU_1 in its typed formula, and EQU_3 holds it as a pick.
    ASSERT_EQ(FindEntry(equations(), QStringLiteral("EQU_1"))->ReferenceCount, 2);
    recording->calls.clear();

    // EQU_1 back to itself through the custom EQU_2 or through the ratio EQU_3.
    for (const char* equation : {"EQU_2+1", "EQU_3+1"}) {
        SCOPED_TRACE(equation);
        selectRow(page, 0);
        EXPECT_EQ(page.equationEdit()->text(), QStringLiteral("A*2"));
        EXPECT_TRUE(page.removeButton()->isEnabled());
        // The list hides the selected equation itself, which prevents only a direct loop by
        // picking. Typed and indirect loops have to be found when the change is added.
        EXPECT_FALSE(items(page.columnList()).contains(QStringLiteral("EQU_1")));
        messages.clear();
        type(page.equationEdit(), Qt::Key_E, QString::fromLatin1(equation));
        ASSERT_TRUE(add());
        // The circular message stands alone, so the loop is found before the user is asked to
        // confirm the change.
        EXPECT_EQ(messages.ids(), QList<UINT>({IDS_PF_CIRCULAR}));
        EXPECT_EQ(equations()[0]->EquationText, QStringLiteral("A*2"));
        EXPECT_TRUE(recording->callsOf(ids().addEquationColumn).isEmpty());
    }
    saveShot(sheet.get(), "equations-selected");

    // A sound change, agreed to.
    selectRow(page, 0);
    messages.clear();
    // The answer is queued beforehand because the question comes up while add() is still running.
    messages.queueAnswer(IDYES);
    type(page.equationEdit(), Qt::Key_E, QStringLiteral("B*3"));
    ASSERT_TRUE(add());
    EXPECT_EQ(messages.ids(), QList<UINT>({IDS_CHANGE_PARAMETERS}));
    EXPECT_EQ(equations()[0]->EquationText, QStringLiteral("B*3"));
    EXPECT_EQ(lastHistory(), QStringLiteral("Modified EQU_1 [A*2]->[B*3]"));
    EXPECT_EQ(recording->callsOf(ids().addEquationColumn),
              QList<QStringList>({{"EQU_1", "1", "", "[A*2]->[B*3]", ""}}));
    // The changed equation moves to the end of the page's list but keeps index 0 in the method's
    // entries. That is why EQU_1 is selected by row 2 below and still read from equations()[0].
    EXPECT_EQ(listed(page), QStringList({"EQU_2", "EQU_3", "EQU_1"}));
    EXPECT_EQ(equations()[0]->AddedOnPage, 0);

    // Under GLP a locked method keeps its equations.
    sheet->m_nGLP = 1;
    sheet->SetModeFlags(1, CPhotoMethodHost::SamplesSide);
    selectRow(page, 2);
    EXPECT_FALSE(page.removeButton()->isEnabled());
    messages.clear();
    type(page.equationEdit(), Qt::Key_E, QStringLiteral("C*3"));
    ASSERT_TRUE(add());
    // The lock is reported instead of the confirmation question, so no answer is queued here.
    EXPECT_EQ(messages.ids(), QList<UINT>({IDS_GLP_COLUMN_USED}));
    EXPECT_EQ(equations()[0]->EquationText, QStringLiteral("B*3"));
}

TEST_F(EquationsPage, AnEquationInUseStopsTheRemovalOfItAndOfTheEntriesAfterIt)
{
    CEquPropPage& page = open();
    addCustom(page, QStringLiteral("A*2"));
    addCustom(page, QStringLiteral("B*2"));
    addCustom(page, QStringLiteral("EQU_2+1"));
    recording->calls.clear();

    // EQU_1 and EQU_2 selected: EQU_2, the later one, comes first and is in use.
    selectRow(page, 0);
    // Shift with Down extends the selection from row 0 to row 1.
    QTest::keyClick(page.entriesList(), Qt::Key_Down, Qt::ShiftModifier);
    ASSERT_EQ(page.entriesList()->selectedItems().size(), 2);
    messages.clear();
    // Nothing leaves the list in this case, so the wait ends on the message instead of on a
    // missing row.
    ASSERT_TRUE(pressAlt(page.entriesList(), Qt::Key_R, [&] { return !messages.messages().isEmpty(); }));
    EXPECT_EQ(messages.ids(), QList<UINT>({IDS_WL_IN_USE}));
    // EQU_1 has no user, yet it stays: removal runs from the later entry to the earlier and stops
    // at the first refusal, EQU_2.
    EXPECT_EQ(listed(page), QStringList({"EQU_1", "EQU_2", "EQU_3"}));
    EXPECT_TRUE(recording->callsOf(ids().deleteColumn).isEmpty());

    // The user of EQU_2 goes, then EQU_2 can.
    for (const char* name : {"EQU_3", "EQU_2"}) {
        selectRow(page, int(listed(page).indexOf(QString::fromLatin1(name))));
        ASSERT_TRUE(pressAlt(page.entriesList(), Qt::Key_R,
                             [&] { return !listed(page).contains(QString::fromLatin1(name)); }));
    }
    EXPECT_EQ(recording->callsOf(ids().deleteColumn), QList<QStringList>({{"EQU_3"}, {"EQU_2"}}));
    // A removed equation stays among the method's entries with "//##" before its name, so index 1
    // still finds it. The column names and the page's rows leave it out.
    EXPECT_EQ(equations()[1]->Name, QStringLiteral("//##EQU_2"));
    EXPECT_EQ(lastHistory(), QStringLiteral("Deleted EQU_2 Column"));
    EXPECT_FALSE(sheet->Method().GetColumnNames().Contains(QStringLiteral("EQU_2")));
    EXPECT_EQ(textRows(page), QStringList({"Equation Name|EQU_1", "    Equation|A*2", "    Units|mg/l"}));
}

} // namespace
} // namespace EquationsPageTesting
