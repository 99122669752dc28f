// The calibration page on the real tables: committing by type and formula, the formula list, the
// refusals of a used calibration column, the calculated column and the settings in the tables,
// the method text, and the page and its children used by keys.
#include "Spectro/Photometric/Method/tests/MethodTestSupport.h"
#include "Spectro/Photometric/Method/tests/SheetTestSupport.h"

#include "Common/TevUI/IntlEdit.h"
#include "Platform/Locale/Locale.h"
#include "Platform/Registry/Registry.h"
#include "Spectro/Photometric/Method/CaliChildDlg.h"
#include "Spectro/Photometric/Method/CalibrationStrings.h"
#include "Spectro/PhotometricsComponents/PhotoTbl/TableCalibrationData.h"
#include "Testing/CutTexts.h"
#include "Testing/Printers.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>

#include <functional>

namespace SheetTests {
namespace CalibrationPageTesting {

// The sheet holds the method, and the three tables are kept apart from it. A test can therefore
// make a new sheet for each case while standard, sample and sep stay with what earlier cases put
// there.
class CalibrationPage : public SheetTest {
protected:
    void TearDown() override
    {
        // The locale is read again as the last step, so that a format a test has set does not
        // reach the next test.
        SheetTest::TearDown();
        Platform::Locale::refreshUserLocale();
    }
    // Wavelength entries in the method and their columns in the three tables.
    void addWavelengths(const QStringList& names, bool intoTables = true)
    {
        // The names get 260, 280, 300 nm and so on, each a wavelength of its own. Start and end
        // are the same value, so an entry is a single wavelength and not a range.
        double nm = 260.0;
        for (const QString& name : names) {
            auto entry = std::make_unique<CWLIndividualData>();
            entry->Name = name;
            entry->Wavelength = entry->WavelengthEnd = nm;
            nm += 20.0;
            sheet->Method().Wavelengths().Entries.push_back(std::move(entry));
        }
        // Without this step the names are known to the method alone and the tables get no columns
        // for them. The sheet must have its tables before this runs.
        if (intoTables)
            sheet->WavelengthPage().ApplyToTables();
    }
    // The sheet shown on the calibration page (made anew: its edits take the user's locale).
    CCurvePropPage& open()
    {
        sheet->resize(640, 460);
        showAndWait(sheet.get());
        CCurvePropPage& page = sheet->CalibrationPage();
        // EXPECT and not ASSERT, because ASSERT cannot be used in a function that returns a value.
        EXPECT_TRUE(sheet->SetActivePage(&page));
        EXPECT_TRUE(Testing::waitFor([&] { return sheet->GetActivePage() == &page; }));
        // Drops what was said while the sheet came up, so a test counts only the messages of its
        // own steps.
        messages.clear();
        return page;
    }
    // Picks an item of a list by keys as a user does: Home or End for the first or the last item,
    // else the arrow keys from the current one. Stops where the page puts the list back.
    static bool choose(QComboBox* list, const QString& text)
    {
        list->setFocus(Qt::TabFocusReason);
        const int target = list->findText(text);
        if (target < 0)
            return false;
        // The first and the last item are reached with one key, so the page is not asked to take
        // the items in between. An item that is missing from the list has already given false,
        // with no key sent.
        if (target == 0 || target == list->count() - 1) {
            QTest::keyClick(list, target == 0 ? Qt::Key_Home : Qt::Key_End);
            // The page may refuse the choice and put the old item back during the key press, so
            // the text is read again afterwards.
            return list->currentText() == text;
        }
        // The guard allows at most as many steps as the list has items. From item 0 to item 2 of
        // four, two Down keys are sent and the loop ends on reaching the target.
        for (int guard = 0; guard < list->count() && list->currentIndex() != target; ++guard) {
            const int before = list->currentIndex();
            const bool down = before < target;
            QTest::keyClick(list, down ? Qt::Key_Down : Qt::Key_Up);
            // The index has to move towards the target with each key. If it stays or goes back,
            // the page has undone the step, and more keys would only repeat the refusal.
            if (down ? list->currentIndex() <= before : list->currentIndex() >= before)
                break;
        }
        return list->currentText() == text;
    }
    // Sends real keys instead of setting the text, so the edit's own filter and the page's
    // reactions take part. An empty text just clears the field.
    static void type(QLineEdit* edit, const QString& text)
    {
        edit->setFocus(Qt::TabFocusReason);
        edit->selectAll();
        QTest::keyClick(edit, Qt::Key_Delete);
        QTest::keyClicks(edit, text);
    }
    static QStringList items(const QComboBox* list)
    {
        QStringList out;
        for (int i = 0; i < list->count(); ++i)
            out << list->itemText(i);
        return out;
    }
    // The comparison ignores case, so a column spelled differently only in case counts as present.
    template <class Table> static bool hasColumn(Table* table, const QString& name)
    {
        return names(table->GetAllColNames(FALSE)).contains(name, Qt::CaseInsensitive);
    }
    // The record belongs to the current sheet's method. A reference kept from here is no longer
    // valid once a test replaces the sheet, so the tests that do so call this again.
    CCalibrationData& record() { return sheet->Method().Calibration(); }
};

// ---- Committing ------------------------------------------------------------------------------

TEST_F(CalibrationPage, CommittingChecksTheWavelengthsTheColumnNameAndTheChildAsATable)
{
    // An empty wavelength leaves that list untouched. The ask field picks the way out of the page:
    // OnWizardBack, which offers to discard an incomplete calibration, or OnKillActive, which says
    // what is wrong and stays. An answer of 0 means that none is queued.
    struct Case {
        const char* what;
        const char* type;
        const char* formula;
        const char *wl1, *wl2;
        std::function<void(CCurvePropPage&)> child; // child values typed
        bool ask;
        int answer;
        bool committed;
        QList<UINT> told;
        int focus; // control id, 0: not checked
        std::function<void(CCurvePropPage&, CCalibrationData&)> check;
    };
    const auto none = [](CCurvePropPage&) {};
    // The order counts from 0, so 0 is "1st" and 1 is "2nd". K2 is typed from the second order on,
    // and for the first order the k2 argument is not used.
    const auto kFactor = [](int order, const char* k1, const char* k2) {
        // Captured by value, because the function runs later, when the page exists and the
        // arguments of this call are gone.
        return [=](CCurvePropPage& page) {
            auto* child = static_cast<CCalKFac*>(page.child(CCalibrationData::KFactor));
            choose(child->orderList(), QString::fromLatin1(order == 0 ? "1st" : order == 1 ? "2nd" : "3rd"));
            type(child->edit(1), QString::fromLatin1(k1));
            if (order >= 1)
                type(child->edit(2), QString::fromLatin1(k2));
        };
    };
    const Case cases[] = {
        {"ratio of one name twice",
         "Multi Point",
         "Ratio",
         "A",
         "A",
         none,
         false,
         0,
         false,
         {IDS_CAL_DUPLICATED},
         IDC_CAL_WL2,
         nullptr},
        {"ratio A to B",
         "Multi Point",
         "Ratio",
         "A",
         "B",
         none,
         false,
         0,
         true,
         {},
         0,
         [](CCurvePropPage&, CCalibrationData& r) {
             EXPECT_EQ(r.WavelengthExpression, QStringLiteral("(A/B)"));
             EXPECT_EQ(r.WavelengthNames, (QStringList{"A", "B"}));
             EXPECT_EQ(r.ColumnName, r.ItemName); // the default name
         }},
        {"a missing wavelength, discarded",
         "Multi Point",
         "Ratio",
         "A",
         "",
         none,
         true,
         IDYES,
         true,
         {IDS_CAL_DISCARD_QUESTION},
         0,
         [](CCurvePropPage& page, CCalibrationData& r) {
             EXPECT_TRUE(r.WavelengthExpression.isEmpty()); // the page reloaded from the record
             // Ratio was chosen, but the record holds no expression, so loading it again brings
             // the page back to Fixed Wavelength.
             EXPECT_EQ(page.FormulaKind(), int(CCurvePropPage::FixedWavelength));
             EXPECT_EQ(page.formulaBox()->currentText(), QStringLiteral("Fixed Wavelength"));
         }},
        {"a missing wavelength, kept",
         "Multi Point",
         "Ratio",
         "A",
         "",
         none,
         true,
         IDNO,
         false,
         {IDS_CAL_DISCARD_QUESTION},
         0,
         nullptr},
        {"a missing wavelength without asking",
         "Multi Point",
         "Ratio",
         "A",
         "",
         none,
         false,
         0,
         false,
         {IDS_CAL_MISSING_WAVELENGTH},
         IDC_CAL_WL2,
         nullptr},
        {"K-factor first order, K1 0",
         "K Factor",
         "Ratio",
         "A",
         "B",
         kFactor(0, "0", ""),
         false,
         0,
         false,
         {IDS_CAL_K1_ZERO},
         IDC_CAL_K1,
         [](CCurvePropPage& page, CCalibrationData&) {
             // The refused 0 does not stay: both the edit and the page's own value are back at
             // 1.0.
             double k1 = 0.0;
             EXPECT_TRUE(
                 static_cast<CCalKFac*>(page.child(CCalibrationData::KFactor))->edit(1)->GetFloat(k1));
             EXPECT_EQ(k1, 1.0);
             EXPECT_EQ(page.m_dK[1], 1.0);
         }},
        {"K-factor second order, K1 0, K2 2",
         "K Factor",
         "Ratio",
         "A",
         "B",
         kFactor(1, "0", "2"),
         false,
         0,
         true,
         {},
         0,
         [](CCurvePropPage&, CCalibrationData& r) {
             // The stored order is 1 for "2nd". From this order on K1 may be 0 as long as K2 is
             // not; the next case shows that both being 0 is refused.
             EXPECT_EQ(r.Order, 1);
             EXPECT_EQ(r.K1, 0.0);
             EXPECT_EQ(r.K2, 2.0);
         }},
        {"K-factor second order, K1 and K2 0",
         "K Factor",
         "Ratio",
         "A",
         "B",
         kFactor(1, "0", "0"),
         false,
         0,
         false,
         {IDS_CAL_K1_K2_ZERO},
         IDC_CAL_K1,
         nullptr},
        {"single point 0",
         "Single Point",
         "Fixed Wavelength",
         "A",
         "",
         [](CCurvePropPage& page) {
             type(static_cast<CCalSingle*>(page.child(CCalibrationData::SinglePoint))->concentrationEdit(),
                  QStringLiteral("0"));
         },
         false,
         0,
         false,
         {IDS_CAL_SINGLE_ZERO},
         IDC_CAL_CONCENTRATION,
         nullptr},
    };
    int index = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new sheet per case starts from a fresh record and page. The tables are not made again,
        // so columns of earlier cases are still in them.
        sheet = std::make_unique<CPhotoMethodSht>(IDS_METHOD_SHEET_CAPTION, 1);
        sheet->SetDocument(&document);
        sheet->SetTableControls(standard, sample, sep);
        addWavelengths({QStringLiteral("A"), QStringLiteral("B")});
        // Each case's calculated column has a name of its own (the tables live for the whole test).
        record().ItemName = QStringLiteral("Case%1").arg(++index);
        CCurvePropPage& page = open();
        // The type comes before the formula and the child's values, because it decides which child
        // the page shows.
        ASSERT_TRUE(choose(page.typeBox(), QString::fromLatin1(c.type)));
        ASSERT_TRUE(choose(page.formulaBox(), QString::fromLatin1(c.formula)));
        page.wavelengthBox(0)->setFocus(Qt::TabFocusReason);
        if (*c.wl1) {
            ASSERT_TRUE(choose(page.wavelengthBox(0), QString::fromLatin1(c.wl1)));
        }
        if (*c.wl2) {
            ASSERT_TRUE(choose(page.wavelengthBox(1), QString::fromLatin1(c.wl2)));
        }
        // The child's values go in last, when the type, the formula and the wavelengths already
        // stand, so they are the only thing left for the commit to refuse in the K-factor and
        // single point cases.
        c.child(page);
        if (c.answer)
            messages.queueAnswer(c.answer);
        messages.clear();
        // The two exits report staying in different ways, OnWizardBack by -1 and OnKillActive by
        // FALSE. Both are turned into one yes or no here.
        const bool committed = c.ask ? page.OnWizardBack() != -1 : page.OnKillActive() != FALSE;
        EXPECT_EQ(committed, c.committed);
        EXPECT_EQ(messages.ids(), c.told);
        // After a refusal the focus has to be on the control that needs correcting, such as the
        // second wavelength when one name was chosen twice.
        if (c.focus) {
            EXPECT_EQ(TevUtil::ControlId(QApplication::focusWidget()), c.focus);
        }
        if (c.check) {
            c.check(page, record());
        }
        sheet->hide();
    }
}

TEST_F(CalibrationPage, TheDiscardQuestionKeepsItsTrailingQuoteAndAnEmptyColumnNameAsksForOne)
{
    addWavelengths({QStringLiteral("A"), QStringLiteral("B")});
    CCurvePropPage& page = open();
    // Ratio without its wavelengths is incomplete, and that makes going back ask the question.
    ASSERT_TRUE(choose(page.formulaBox(), QStringLiteral("Ratio")));
    messages.queueAnswer(IDNO);
    EXPECT_EQ(page.OnWizardBack(), -1);
    ASSERT_EQ(messages.messages().size(), 1);
    EXPECT_TRUE(messages.messages()[0].text.endsWith(QStringLiteral("continue?\"")));

    // A Multi Point ratio whose record has no column name (the edit gives none either): the page
    // asks for one and offers the default.
    CCalibrationData& r = record();
    r.FormulaKind = CCurvePropPage::Ratio;
    r.WavelengthNames = QStringList{"A", "B"};
    r.ColumnName.clear();
    // The record was changed behind the page's back; the page takes the new values over only by
    // loading it.
    page.LoadFromRecord();
    ASSERT_TRUE(choose(page.wavelengthBox(0), QStringLiteral("A")));
    ASSERT_TRUE(choose(page.wavelengthBox(1), QStringLiteral("B")));
    // Emptied after the load, so that neither the record nor the edit has a name to offer.
    page.nameEdit()->clear();
    messages.clear();
    EXPECT_FALSE(page.CommitPage(FALSE));
    EXPECT_EQ(messages.ids(), QList<UINT>{IDS_CAL_ENTER_COLUMN});
    EXPECT_EQ(QApplication::focusWidget(), static_cast<QWidget*>(page.nameEdit()));
    // The commit failed, yet the default name is already in effect, so the user can accept it
    // without typing.
    EXPECT_EQ(page.EffectiveColumnName(), QStringLiteral("Result"));
}

TEST_F(CalibrationPage, AStoredSinglePointConcentrationOfMinusOneShowsAnEmptyField)
{
    // Both -1 and 0 come up as an empty field, and a real concentration as its number without
    // trailing zeros.
    struct Case {
        double stored;
        const char* shown;
    } const cases[] = {{-1.0, ""}, {0.0, ""}, {2.5, "2.5"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        sheet = std::make_unique<CPhotoMethodSht>(IDS_METHOD_SHEET_CAPTION, 1);
        sheet->SetTableControls(standard, sample, sep);
        addWavelengths({QStringLiteral("A")});
        // Set before the page is opened, since it fills its controls and picks the child from the
        // record at that point.
        record().CalibrationType = CCalibrationData::SinglePoint;
        record().SinglePointConcentration = c.stored;
        CCurvePropPage& page = open();
        auto* child = static_cast<CCalSingle*>(page.child(CCalibrationData::SinglePoint));
        EXPECT_TRUE(child->isVisible());
        EXPECT_EQ(child->concentrationEdit()->text(), QString::fromLatin1(c.shown));
        sheet->hide();
    }
}

// ---- The formula list ------------------------------------------------------------------------

TEST_F(CalibrationPage, TheFormulaListOffersWhatTheUsableNamesAllow)
{
    // The order matters: the first three formulas need at most two names, and the locked part
    // below takes just these from the list.
    const QStringList all{"Fixed Wavelength", "Ratio", "Difference", "3 Wavelength"};
    // Unlocked: three names are usable whatever the method holds.
    addWavelengths({QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")}, false);
    CCurvePropPage& page = open();
    EXPECT_EQ(items(page.formulaBox()), all);
    EXPECT_EQ(page.formulaBox()->currentText(), QStringLiteral("Fixed Wavelength"));
    sheet->hide();

    // Locked (the standards table holds a reading): the standards table's two wavelength columns.
    sheet = std::make_unique<CPhotoMethodSht>(IDS_METHOD_SHEET_CAPTION, 1);
    sheet->SetTableControls(standard, sample, sep);
    measure(standard); // WLM
    // A second column without a reading. With WLM that makes two names, enough for Ratio and
    // Difference but not for 3 Wavelength.
    ASSERT_EQ(standard->AddWavelengthColumn(QStringLiteral("WLN"), TRUE, QString()), S_OK);
    sheet->SetModeFlags(1, 0);
    CCurvePropPage& locked = open();
    EXPECT_TRUE(locked.IsLocked());
    EXPECT_EQ(items(locked.formulaBox()), all.mid(0, 3));
    // The names come from the standards table here, as the new sheet's method was given no
    // wavelengths.
    EXPECT_EQ(locked.AvailableNames(), (QStringList{"WLM", "WLN"}));
}

// The list offers 3 Wavelength although the method has just two names, and the choice itself is
// refused. The Ratio already set up must come through with its wavelengths.
TEST_F(CalibrationPage, AFormulaNeedingMoreNamesThanThereAreIsRefusedAndNothingChanges)
{
    addWavelengths({QStringLiteral("A"), QStringLiteral("B")});
    CCurvePropPage& page = open();
    ASSERT_TRUE(choose(page.formulaBox(), QStringLiteral("Ratio")));
    ASSERT_TRUE(choose(page.wavelengthBox(0), QStringLiteral("A")));
    ASSERT_TRUE(choose(page.wavelengthBox(1), QStringLiteral("B")));
    messages.clear();
    // choose gives false when the page has put the list back, so the second half lets the expected
    // refusal pass. The checks that follow then ask for Ratio itself.
    ASSERT_TRUE(choose(page.formulaBox(), QStringLiteral("3 Wavelength")) ||
                page.formulaBox()->currentText() == QStringLiteral("Ratio"));
    EXPECT_EQ(messages.ids(), QList<UINT>{IDS_CAL_NOT_ENOUGH_FOR_FORMULA});
    EXPECT_EQ(page.formulaBox()->currentText(), QStringLiteral("Ratio"));
    EXPECT_EQ(page.FormulaKind(), int(CCurvePropPage::Ratio));
    EXPECT_EQ(page.wavelengthBox(1)->currentText(), QStringLiteral("B"));
    // The lists follow the formula that stayed: Ratio uses two wavelengths, so the second list is
    // enabled and the third is not.
    EXPECT_TRUE(page.wavelengthBox(1)->isEnabled());
    EXPECT_FALSE(page.wavelengthBox(2)->isEnabled());
}

// ---- A calibration column other columns use ---------------------------------------------------

TEST_F(CalibrationPage, AColumnUsedByOtherColumnsKeepsItsTypeAndItsFormula)
{
    // The name in said is the one the message must quote, and stays is the item the list has to
    // return to.
    struct Case {
        const char* list; // "type" or "formula"
        const char* chosen;
        const char* said;
        const char* stays;
    } const cases[] = {
        {"type", "Raw Data", "Raw Data", "Multi Point"},
        {"formula", "Fixed Wavelength", "Fixed Wavelength", "Ratio"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.chosen);
        sheet = std::make_unique<CPhotoMethodSht>(IDS_METHOD_SHEET_CAPTION, 1);
        sheet->SetTableControls(standard, sample, sep);
        addWavelengths({QStringLiteral("A"), QStringLiteral("B")});
        // The record is filled directly, as if the ratio had been committed earlier under the name
        // Conc. This happens before the page is opened, so the page comes up with the column
        // already in use.
        record().FormulaKind = CCurvePropPage::Ratio;
        record().WavelengthNames = QStringList{"A", "B"};
        record().WavelengthExpression = QStringLiteral("(A/B)");
        record().ColumnName = QStringLiteral("Conc");
        record().ItemName = QStringLiteral("Conc");
        record().ReferenceCount = 1; // an equation uses it
        CCurvePropPage& page = open();
        EXPECT_FALSE(page.nameEdit()->isEnabled());
        QComboBox* list = QByteArray(c.list) == "type" ? page.typeBox() : page.formulaBox();
        // The result is not checked, because false is what a refusal gives. Raw Data is last in
        // its list and Fixed Wavelength first, so one key reaches either; going by arrow keys
        // would stop at other types on the way and could ask more than once.
        choose(list, QString::fromLatin1(c.chosen));
        ASSERT_EQ(messages.ids(), QList<UINT>{IDS_CAL_COLUMN_IN_USE});
        EXPECT_EQ(
            messages.messages()[0].text,
            QStringLiteral("If you select %1 type, Conc column will be deleted.\nBut the column has been "
                           "used by other columns and can not be deleted.")
                .arg(QLatin1String(c.said)));
        EXPECT_EQ(list->currentText(), QString::fromLatin1(c.stays));
        // Type and formula are both checked in each case, since refusing one must not disturb the
        // other.
        EXPECT_EQ(page.CalibrationType(), int(CCalibrationData::MultiPoint));
        EXPECT_EQ(page.FormulaKind(), int(CCurvePropPage::Ratio));
        sheet->hide();
    }
}

// ---- The tables ------------------------------------------------------------------------------

TEST_F(CalibrationPage, ARatioGivesTheTablesTheCurveColumnAndTheSettingsAndARenameReplacesIt)
{
    // The names contain a dot, so the formula has to treat each of them as one whole name and not
    // as a number with something before it.
    addWavelengths({QStringLiteral("WL260.00"), QStringLiteral("WL280.00")});
    CCurvePropPage& page = open();
    ASSERT_TRUE(choose(page.formulaBox(), QStringLiteral("Ratio")));
    ASSERT_TRUE(choose(page.wavelengthBox(0), QStringLiteral("WL260.00")));
    ASSERT_TRUE(choose(page.wavelengthBox(1), QStringLiteral("WL280.00")));
    ASSERT_TRUE(page.OnKillActive());
    EXPECT_TRUE(messages.ids().isEmpty());
    EXPECT_TRUE(hasColumn(standard, QStringLiteral("Result")));
    EXPECT_TRUE(hasColumn(sample, QStringLiteral("Result")));
    EXPECT_TRUE(hasColumn(sep, QStringLiteral("Result")));
    // Holds the name the tables have now, and it follows the rename further down.
    EXPECT_EQ(record().AppliedColumnName, QStringLiteral("Result"));
    EXPECT_EQ(record().WavelengthExpression, QStringLiteral("(WL260.00/WL280.00)"));
    EXPECT_TRUE(sheet->Method().GetColumnNames().Contains(QStringLiteral("Result")));
    // The wavelengths the formula uses are counted once each.
    for (const auto& entry : sheet->Method().Wavelengths().Entries)
        EXPECT_EQ(entry->ReferenceCount, 1) << entry->Name.toStdString();
    ASSERT_FALSE(sheet->Method().GetHistory().empty());
    EXPECT_EQ(sheet->Method().GetHistory().back().GetDescription(),
              QStringLiteral("Calibration Parameters created"));

    // The SEP table's calibration column computes the ratio of its two wavelength columns.
    ASSERT_EQ(sep->AddRow(QStringLiteral("S1")), S_OK);
    // 0.5 over 0.25 gives 2.0. The other way round it would be 0.5 and the difference would be
    // 0.25, so the result shows both the formula and its order.
    for (const auto& [column, value] : {std::pair{"WL260.00", 0.5}, std::pair{"WL280.00", 0.25}}) {
        Platform::Com::Variant x = Platform::Com::Variant::fromDouble(260.0);
        Platform::Com::Variant y = Platform::Com::Variant::fromDouble(value);
        sep->AddInstrumentData(QString::fromLatin1(column), QStringLiteral("S1"), QString(), x, y, QString(),
                               QString());
    }
    const Platform::Com::Variant ratio = sep->GetData(QStringLiteral("S1"), QStringLiteral("Result"));
    // The type is checked as well, because dblVal has a meaning only when the variant holds a
    // VT_R8.
    EXPECT_EQ(ratio.vt, VT_R8);
    EXPECT_DOUBLE_EQ(ratio.dblVal, 2.0);

    // Each table holds the settings field by field.
    PhotoTbl::CTableCalibrationData expected;
    // The expected values come from the record as it stands after the commit. The previous name is
    // checked by itself below and not against this conversion.
    ConvertToTableCalibrationData(record(), expected);
    for (auto held : {standard->GetCalcCurveParams(), sample->GetCalcCurveParams()}) {
        // The settings are optional, and reading the fields of an empty one would be undefined, so
        // the test stops here if a table has none.
        ASSERT_TRUE(held.has_value());
        EXPECT_EQ(held->m_strName, expected.m_strName);
        EXPECT_TRUE(held->m_strPrevName.isEmpty()); // sent before the column counted as applied
        EXPECT_EQ(held->m_nWavelengthEval, expected.m_nWavelengthEval);
        EXPECT_EQ(held->m_strUnits, expected.m_strUnits);
        EXPECT_EQ(held->m_nCalibrationType, expected.m_nCalibrationType);
        EXPECT_EQ(held->m_strExpression, expected.m_strExpression);
        EXPECT_EQ(held->m_nCurveAxis, expected.m_nCurveAxis);
        EXPECT_EQ(held->m_bZeroIntercept, expected.m_bZeroIntercept);
        EXPECT_EQ(held->m_nCurveOrder, expected.m_nCurveOrder);
        EXPECT_EQ(held->m_dKFactor1, expected.m_dKFactor1);
        EXPECT_EQ(held->m_dEstimatedSolution, expected.m_dEstimatedSolution);
        EXPECT_EQ(held->m_dSinglePointConc, expected.m_dSinglePointConc);
        EXPECT_EQ(held->m_standardNames, expected.m_standardNames);
    }

    // Renamed while unlocked: the old column leaves every table, the new one takes its place.
    type(page.nameEdit(), QStringLiteral("Conc2"));
    // The rename takes effect at the commit, not while typing, so the tables are looked at only
    // after it.
    ASSERT_TRUE(page.OnKillActive());
    for (bool present :
         {hasColumn(standard, QStringLiteral("Result")), hasColumn(sample, QStringLiteral("Result")),
          hasColumn(sep, QStringLiteral("Result"))})
        EXPECT_FALSE(present);
    EXPECT_TRUE(hasColumn(standard, QStringLiteral("Conc2")));
    EXPECT_TRUE(hasColumn(sample, QStringLiteral("Conc2")));
    EXPECT_TRUE(hasColumn(sep, QStringLiteral("Conc2")));
    EXPECT_EQ(record().AppliedColumnName, QStringLiteral("Conc2"));
    // The first commit was noted as created; a commit that replaces an existing column is noted as
    // modified.
    EXPECT_EQ(sheet->Method().GetHistory().back().GetDescription(),
              QStringLiteral("Calibration Parameters modified"));
    // Still 1 after the second commit: the old use was released when the new one was counted.
    // Without the release each count would be 2.
    for (const auto& entry : sheet->Method().Wavelengths().Entries)
        EXPECT_EQ(entry->ReferenceCount, 1) << entry->Name.toStdString();
}

TEST_F(CalibrationPage, ANewFormulaReleasesTheWavelengthsOfTheOldOneEachOnceAndNoOtherName)
{
    // "A" is a part of "(AB/C)"'s text but no name of its formula: its count stays.
    addWavelengths({QStringLiteral("A"), QStringLiteral("AB"), QStringLiteral("C")});
    // A reference into the current method. It stays good through the test because the sheet is not
    // replaced and no entry is added after this point.
    auto& entries = sheet->Method().Wavelengths().Entries;
    entries[0]->ReferenceCount = 1; // an equation uses A
    CCurvePropPage& page = open();
    ASSERT_TRUE(choose(page.formulaBox(), QStringLiteral("Ratio")));
    ASSERT_TRUE(choose(page.wavelengthBox(0), QStringLiteral("AB")));
    ASSERT_TRUE(choose(page.wavelengthBox(1), QStringLiteral("C")));
    ASSERT_TRUE(page.OnKillActive());
    EXPECT_EQ(record().WavelengthExpression, QStringLiteral("(AB/C)"));
    // A was at 1 from the equation and must stay there. A search for the bare text "A" would find
    // it in "(AB/C)" and count it wrongly.
    EXPECT_EQ(entries[0]->ReferenceCount, 1);
    EXPECT_EQ(entries[1]->ReferenceCount, 1);
    EXPECT_EQ(entries[2]->ReferenceCount, 1);
    // The second formula shares C with the first, takes up A and drops AB, so one commit shows a
    // count that stays, one that rises and one that falls.
    ASSERT_TRUE(choose(page.formulaBox(), QStringLiteral("Difference")));
    ASSERT_TRUE(choose(page.wavelengthBox(0), QStringLiteral("C")));
    ASSERT_TRUE(choose(page.wavelengthBox(1), QStringLiteral("A")));
    ASSERT_TRUE(page.OnKillActive());
    EXPECT_EQ(record().WavelengthExpression, QStringLiteral("(C-A)"));
    EXPECT_EQ(entries[0]->ReferenceCount, 2); // the equation and the formula
    EXPECT_EQ(entries[1]->ReferenceCount, 0);
    // C is in both formulas, so it is released once and counted once and ends where it was.
    EXPECT_EQ(entries[2]->ReferenceCount, 1);
}

// ---- Method text -----------------------------------------------------------------------------

TEST_F(CalibrationPage, TheMethodTextRowsFollowTheTypeInTheUsersNumbers)
{
    // The expected rows have the form "label|value". Order counts from 0, so 1 is the quadratic
    // and 2 the cubic equation.
    struct Case {
        const char* what;
        bool german;
        int type, order, curveForm, zero;
        QStringList rows;
    };
    // Shared by the types that have a curve column. Raw data has none, and its text is the single
    // type row.
    const QString head = QStringLiteral("Column for Cal. Curve|Result");
    // Concentrations and factors are written with four decimals and the estimated solution with
    // three, with a comma in German: 2.5 becomes "2,5000" and 1.5 becomes "1,500". The factors run
    // from the highest power down. The first order has no row for the estimated solution, while
    // the third has one.
    const Case cases[] = {
        {"multi point",
         false,
         0,
         1,
         1,
         1,
         {head, "Cal. Curve Type|Multi Point", "Cal. Curve Unit|mg/l", "Selected Wavelength|(A/B)",
          "Calibration Equation|Conc = K2*(Abs)^2 + K1*(Abs) + K0", "    Zero Interception|Selected"}},
        {"single point",
         false,
         1,
         0,
         0,
         0,
         {head, "Cal. Curve Type|Single Point", "Cal. Curve Unit|mg/l", "Selected Wavelength|(A/B)",
          "Concentration|2.5000"}},
        {"single point, German",
         true,
         1,
         0,
         0,
         0,
         {head, "Cal. Curve Type|Single Point", "Cal. Curve Unit|mg/l", "Selected Wavelength|(A/B)",
          "Concentration|2,5000"}},
        {"K-factor first order",
         false,
         2,
         0,
         0,
         0,
         {head, "Cal. Curve Type|K Factor", "Cal. Curve Unit|mg/l", "Selected Wavelength|(A/B)",
          "Calibration Equation|(Conc) =  K1(unk abs) + K0", "    K1|1.2500", "    K0|0.5000"}},
        {"K-factor third order, German",
         true,
         2,
         2,
         0,
         0,
         {head, "Cal. Curve Type|K Factor", "Cal. Curve Unit|mg/l", "Selected Wavelength|(A/B)",
          "Calibration Equation|(Conc) =  K3(unk abs)^3 + K2(unk abs)^2 + K1(unk abs) + K0", "    K3|3,0000",
          "    K2|2,0000", "    K1|1,2500", "    K0|0,5000", "Estimated Solution|1,500"}},
        {"raw data", false, 3, 0, 0, 0, {"Cal. Curve Type|Raw Data"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.german)
            MethodTests::UseGermanLocale();
        else
            Platform::Locale::refreshUserLocale();
        // One record serves all the cases, so each field the text could use is set again and
        // nothing from the case before shows through.
        CCalibrationData& r = record();
        r.ColumnName = QStringLiteral("Result");
        r.WavelengthExpression = QStringLiteral("(A/B)");
        r.CalibrationType = c.type;
        r.Order = c.order;
        r.CurveForm = c.curveForm;
        r.ZeroInterception = c.zero;
        r.SinglePointConcentration = 2.5;
        r.K0 = 0.5;
        r.K1 = 1.25;
        r.K2 = 2.0;
        r.K3 = 3.0;
        r.EstimatedSolution = 1.5;
        // The sheet is not shown in this test: the rows are made from the record, without anything
        // having been typed into the page.
        EXPECT_EQ(textRows(sheet->CalibrationPage()), c.rows);
        // The format is put back at once and not at the end of the test, because a case with the
        // normal format follows a German one. A failed EXPECT does not leave the loop, so this
        // runs then too.
        if (c.german) {
            Platform::Registry::Key::currentUser().deleteTree(QStringLiteral("Control Panel\\International"));
            Platform::Locale::refreshUserLocale();
        }
    }
}

// ---- Keys and pictures -----------------------------------------------------------------------

TEST_F(CalibrationPage, EveryTypeIsReachedByKeysShowsItsChildAndNoTextIsCut)
{
    addWavelengths({QStringLiteral("WL260.0"), QStringLiteral("WL280.0"), QStringLiteral("WL300.0")});
    CCurvePropPage& page = open();
    // Alt+T reaches the type list; the arrow keys go through the types.
    ASSERT_TRUE(pressAlt(page.formulaBox(), Qt::Key_T,
                         [&] { return QApplication::focusWidget() == page.typeBox(); }));
    // The pictures stand in the order of the type numbers, which is also the order of the list.
    const char* shots[] = {"calibration-multi", "calibration-single", "calibration-kfactor",
                           "calibration-raw"};
    QTest::keyClick(page.typeBox(), Qt::Key_Home);
    for (int type = 0; type < 4; ++type) {
        SCOPED_TRACE(type);
        // Home has already reached type 0, so a key is sent only for the later ones; each Down
        // moves the type on by exactly one.
        if (type)
            QTest::keyClick(page.typeBox(), Qt::Key_Down);
        ASSERT_EQ(page.CalibrationType(), type);
        // Just the child of the current type may be visible; one left over from the type before
        // would cover it or stand beside it.
        for (int other = 0; other < 4; ++other)
            EXPECT_EQ(page.child(other)->isVisible(), other == type);
        // Raw data leaves nothing to choose but the type.
        EXPECT_EQ(page.formulaBox()->isEnabled(), type != CCalibrationData::RawData);
        saveShot(sheet.get(), shots[type]);
        // Compared with an empty list, so a failure prints the texts that do not fit.
        EXPECT_EQ(Testing::cutTexts(sheet.get()), QStringList());
    }
    // Back to Multi Point; the formula by Alt+F, the wavelengths by Alt+1 and Alt+2, the name by
    // Alt+M; Enter closes the sheet with the calibration committed.
    QTest::keyClick(page.typeBox(), Qt::Key_Home);
    ASSERT_TRUE(pressAlt(page.typeBox(), Qt::Key_F,
                         [&] { return QApplication::focusWidget() == page.formulaBox(); }));
    QTest::keyClick(page.formulaBox(), Qt::Key_Down); // Ratio
    ASSERT_TRUE(pressAlt(page.formulaBox(), Qt::Key_1,
                         [&] { return QApplication::focusWidget() == page.wavelengthBox(0); }));
    QTest::keyClick(page.wavelengthBox(0), Qt::Key_Home);
    ASSERT_TRUE(pressAlt(page.wavelengthBox(0), Qt::Key_2,
                         [&] { return QApplication::focusWidget() == page.wavelengthBox(1); }));
    // Home and End take the outer two of the three names, so the formula has to come out as
    // WL260.0 over WL300.0 with WL280.0 left out.
    QTest::keyClick(page.wavelengthBox(1), Qt::Key_End);
    ASSERT_TRUE(pressAlt(page.wavelengthBox(1), Qt::Key_M,
                         [&] { return QApplication::focusWidget() == page.nameEdit(); }));
    // Typed without clearing the field first. The expected text is just "ab", so nothing shown
    // there before may remain in front of it.
    QTest::keyClicks(page.nameEdit(), QStringLiteral("a+b"));
    EXPECT_EQ(page.nameEdit()->text(), QStringLiteral("ab")); // the plus sign refused
    // The Multi Point child's controls by their own keys.
    auto* multi = page.child(CCalibrationData::MultiPoint);
    // Both conditions are needed: the value shows that the key made its choice, and the focus
    // inside the child means that the Enter below is sent from there.
    ASSERT_TRUE(pressAlt(page.nameEdit(), Qt::Key_C, [&] {
        return page.m_nCurveForm == 1 && multi->isAncestorOf(QApplication::focusWidget());
    }));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Enter);
    // The sheet may need some events before it is gone, so its closing is waited for and not read
    // at once.
    ASSERT_TRUE(Testing::waitFor([&] { return !sheet->isVisible(); }));
    EXPECT_EQ(sheet->result(), IDOK);
    // Nothing here called OnKillActive, so the record can hold these values only if closing by
    // Enter committed the page first.
    EXPECT_EQ(record().ColumnName, QStringLiteral("ab"));
    EXPECT_EQ(record().WavelengthExpression, QStringLiteral("(WL260.0/WL300.0)"));
    EXPECT_EQ(record().CurveForm, 1); // Alt+C chose Conc = f(Abs)
    EXPECT_TRUE(hasColumn(sample, QStringLiteral("ab")));
}

} // namespace CalibrationPageTesting
} // namespace SheetTests
