// The data manipulation sheet and its arithmetic, transforms and data calculation pages, used by keys over
// the real sample table: the operators each photometric mode offers, adding, changing and removing transform
// and arithmetic columns with their references to the wavelength columns, the arithmetic constant in the
// equation, the copied columns of the data calculation, the refusals, and the sheet's own settings.
#include "Spectro/Photometric/Method/tests/SheetTestSupport.h"

#include "Spectro/Photometric/Files/FileNames.h"
#include "Spectro/Photometric/Method/FileDialogStrings.h"
#include "Spectro/Photometric/Method/ManipSheetStrings.h"
#include "Spectro/Photometric/Method/MethodStrings.h"
#include "Spectro/Photometric/Method/PhotoFileDialogs.h"
#include "Spectro/Photometric/Method/PhotoManipSheet.h"
#include "Testing/Printers.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTabBar>

#include <cmath>

namespace TransformsPageTesting {
namespace {

using namespace SheetTests;

// Works the manipulation sheet's pages by keys over a real sample table, with a recorder between
// sheet and table, so the tests can check the calls made as well as the resulting settings. Each
// wavelength exists twice under one name, in the method's list and as a table column, because the
// sheet counts references on the first and its equations read the second. Every opener builds a
// new sheet and destroys the one before, so page references and settings from an earlier opener
// must not be used afterwards. The sheet works on the fixture's table control, wavelengths and
// instrument and has to go before them.
class TransformsPage : public SheetTest {
protected:
    void SetUp() override
    {
        // The base comes first: the method sheet, the sample table and the host used below are its
        // members.
        SheetTest::SetUp();
        // The method's wavelengths WL1 and WL2, columns of the sample table.
        for (const char* name : {"WL1", "WL2"}) {
            auto entry = std::make_unique<CWLIndividualData>();
            entry->Name = QString::fromLatin1(name);
            // The list takes over the entry here, so entry is empty from this line on.
            sheet->Method().Wavelengths().Entries.push_back(std::move(entry));
            ASSERT_EQ(sample->AddWavelengthColumn(entry_name(name), TRUE, QString()), S_OK);
            ASSERT_EQ(sample->AddWavelengthColParams(entry_name(name), FALSE, 0, 500.0, 500.0), S_OK);
        }
        // The recorder wraps the sample's own control. Calls still take effect in the table, and a
        // test can script the answer to one of them through answers.
        recording = ComPtr<RecordingTable>(new RecordingTable(sample->GetControlUnknown()));
        recordedSample = new CUnknownGrid(host.get());
        ASSERT_TRUE(recordedSample->AttachControl(static_cast<IDispatch*>(recording.get())));
        useInstrument(0);
    }
    // A fresh instrument, set up (from the registry) and in the driver's photometric mode (0-based).
    void useInstrument(int driverMode)
    {
        // Connecting comes before the settings, because they belong to the new driver. Anything
        // scripted on the driver earlier has to be scripted again after this call.
        connect({});
        driver->initializedFromRegistry = true;
        driver->photometricMode = driverMode;
    }
    void TearDown() override
    {
        // The sheet was given the address of the method's wavelengths, so it is destroyed while
        // they still exist.
        manip.reset();
        SheetTest::TearDown();
    }
    static QString entry_name(const char* name) { return QString::fromLatin1(name); }

    // A new manipulation sheet over the sample table, the method's wavelengths and the instrument,
    // shown on its first page (arithmetic).
    CArithPropPage& openArithmetic()
    {
        manip = std::make_unique<CPhotoManipSheet>(IDS_MANIP_SHEET_CAPTION, 1);
        // Table and wavelengths are set before the source columns are updated and before the sheet
        // is shown. Unlike open(), this opener hands over no instrument.
        manip->SetTableControl(recordedSample);
        manip->SetWavelengthData(&sheet->Method().Wavelengths());
        manip->UpdateSourceColumns();
        manip->resize(520, 460);
        showAndWait(manip.get());
        EXPECT_EQ(manip->GetActivePage(), static_cast<CPropertyPage*>(&manip->ArithmeticPage()));
        return manip->ArithmeticPage();
    }
    // The same, shown on its data calculation page.
    CDataCalcPropPage& openDataCalculation()
    {
        openArithmetic();
        EXPECT_TRUE(manip->SetActivePage(CPhotoManipSheet::PageDataCalculation));
        return manip->DataCalculationPage();
    }
    // The same, shown on its transforms page.
    CTransfmPropPage& open(bool withTable = true)
    {
        manip = std::make_unique<CPhotoManipSheet>(IDS_MANIP_SHEET_CAPTION, 1);
        // Without a table the sheet has nothing to check names against, which the test on leaving
        // the page uses.
        manip->SetTableControl(withTable ? recordedSample : nullptr);
        manip->SetWavelengthData(&sheet->Method().Wavelengths());
        manip->UpdateSourceColumns();
        manip->SetInstrument(instrument.get());
        manip->resize(520, 420);
        showAndWait(manip.get());
        // The sheet starts on the arithmetic page, so one step leads to the transforms page. The
        // check below catches a step that went elsewhere.
        nextPage();
        EXPECT_EQ(manip->GetActivePage(), static_cast<CPropertyPage*>(&manip->TransformsPage()));
        return manip->TransformsPage();
    }
    // Ctrl+Tab: the next page, as the keyboard goes.
    void nextPage()
    {
        QWidget* focus = QApplication::focusWidget();
        // No widget may have the focus, for instance just after a window change; the key then goes
        // to the sheet itself.
        QTest::keyClick(focus ? focus : manip.get(), Qt::Key_Tab, Qt::ControlModifier);
    }
    // The item of a box by arrow keys from where it stands.
    void pick(CManipColumnPage& page, Qt::Key mnemonic, QComboBox* box, int index)
    {
        // A failed ASSERT ends only this helper, not the test that called it.
        ASSERT_TRUE(pressAlt(QApplication::focusWidget(), mnemonic,
                             [&] { return QApplication::focusWidget() == box; }));
        // One key for each step, with the index read again every time. The index must exist in the
        // box: Down on the last item changes nothing, so a larger one would keep this loop
        // running.
        while (box->currentIndex() < index)
            QTest::keyClick(box, Qt::Key_Down);
        while (box->currentIndex() > index)
            QTest::keyClick(box, Qt::Key_Up);
        (void)page;
    }
    // Alt+A; true once the settings, the list or the messages changed.
    bool add()
    {
        // Both counts are taken before the key is pressed, so only what this press causes can end
        // the wait. True does not mean that a column was added: a refusal with a message gives
        // true as well.
        const qsizetype told = messages.messages().size(), calls = recording->calls.size();
        return pressAlt(QApplication::focusWidget(), Qt::Key_A,
                        [&] { return messages.messages().size() > told || recording->calls.size() > calls; });
    }
    // Selects the list's row by keys: Alt+T to the list, then the arrows.
    void selectRow(CManipColumnPage& page, int row)
    {
        ASSERT_TRUE(pressAlt(QApplication::focusWidget(), Qt::Key_T,
                             [&] { return QApplication::focusWidget() == page.entriesList(); }));
        // Home gives a fixed starting point, whatever row was current before. Row 2, for example,
        // is Home and two times Down.
        QTest::keyClick(page.entriesList(), Qt::Key_Home);
        for (int i = 0; i < row; ++i)
            QTest::keyClick(page.entriesList(), Qt::Key_Down);
        // Home can leave the row current without selecting it when it was current already. Space
        // is sent only then, so that it does not act on a row that is selected.
        if (!page.entriesList()->topLevelItem(row)->isSelected())
            QTest::keyClick(page.entriesList(), Qt::Key_Space);
        ASSERT_TRUE(page.entriesList()->topLevelItem(row)->isSelected());
    }
    // TRANSFORM_1 = T%->Abs of WL1, added by keys.
    void addTransformOfWL1(CTransfmPropPage& page)
    {
        // The mode is set on the driver, while the operators in the box come from the opening of
        // the page. Index 2 below is T%->Abs only if the page was opened in this mode, which is
        // what SetUp() leaves behind.
        driver->photometricMode = 0; // T%
        pick(page, Qt::Key_S, page.sourceBox(), 0);
        pick(page, Qt::Key_O, page.operatorBox(), 2);
        ASSERT_TRUE(add());
    }
    // Types text into the edit reached by Alt+key, in place of what it held.
    void typeInto(Qt::Key mnemonic, QLineEdit* edit, const QString& text)
    {
        ASSERT_TRUE(pressAlt(QApplication::focusWidget(), mnemonic,
                             [&] { return QApplication::focusWidget() == edit; }));
        // Clearing first matters for an empty text too: typing nothing then leaves an empty edit
        // and not the old value.
        edit->selectAll();
        QTest::keyClick(edit, Qt::Key_Backspace);
        QTest::keyClicks(edit, text);
    }
    int referencesOf(const char* wavelength) const
    {
        // The result of the search is used without a check, so ask only for a wavelength that is
        // still in the list under its name.
        return FindEntry(sheet->Method().Wavelengths().Entries, entry_name(wavelength))->ReferenceCount;
    }
    const TableDispIds& ids() const { return recordedSample->dispIds(); }

    ComPtr<RecordingTable> recording;
    CUnknownGrid* recordedSample = nullptr;
    std::unique_ptr<CPhotoManipSheet> manip;
};

TEST_F(TransformsPage, TheOperatorsFollowThePhotometricMode)
{
    // The first two operators are there in every mode, and the mode decides on a third. Driver
    // mode 1 adds Abs->T%, mode 3 adds KM and mode 2 adds nothing. With no mode to be had, the box
    // stays empty.
    const struct {
        const char* what;
        int driverMode; // 0-based, as the driver keeps it
        bool instrument, failing;
        QStringList operators;
    } cases[] = {
        {"T%", 0, true, false, {"1/Y", "Log10", "T%->Abs"}},
        {"Abs", 1, true, false, {"1/Y", "Log10", "Abs->T%"}},
        {"E", 2, true, false, {"1/Y", "Log10"}},
        {"R%", 3, true, false, {"1/Y", "Log10", "KM"}},
        {"no instrument", 1, false, false, {}},
        {"a failed query", 1, true, true, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        useInstrument(c.driverMode);
        // Scripted after useInstrument(), which makes a new driver, and before open(), which lets
        // the page ask for the mode.
        if (c.failing)
            driver->scriptResult(QStringLiteral("GetPhotometricMode"), E_FAIL, -1);
        // open() then passes a null instrument to the sheet.
        if (!c.instrument)
            instrument.reset();
        CTransfmPropPage& page = open();
        QStringList offered;
        for (int i = 0; i < page.operatorBox()->count(); ++i)
            offered << page.operatorBox()->itemText(i);
        EXPECT_EQ(offered, c.operators);
        // The sources are WL1 and WL2 in every case, so a missing instrument empties the operators
        // alone.
        EXPECT_EQ(page.sourceBox()->count(), 2);
    }
}

TEST_F(TransformsPage, AddingAT2AbsTransformCreatesAComputingColumnAndCountsTheReference)
{
    // FormulaOf() adds a pair of parentheses around the whole. The Equation stored further down is
    // expected without it.
    EXPECT_EQ(CTransfmPropPage::FormulaOf(QStringLiteral("T%->Abs"), QStringLiteral("WL1")),
              QStringLiteral("(abs(WL1))"));
    // A sample read at WL1: 50 %T.
    ASSERT_EQ(sample->AddRow(QStringLiteral("S1")), S_OK);
    // The reading lies at 500.0, the value SetUp() gave the WL1 column, and 50.0 is the reading
    // itself.
    const Platform::Com::Variant x = Platform::Com::Variant::fromDouble(500.0);
    const Platform::Com::Variant y = Platform::Com::Variant::fromDouble(50.0);
    sample->AddInstrumentData(QStringLiteral("WL1"), QStringLiteral("S1"), QStringLiteral("U"), x, y,
                              QStringLiteral("10:00:00"), QStringLiteral("2026-12-15"));
    CTransfmPropPage& page = open();
    EXPECT_EQ(page.nameEdit()->text(), QStringLiteral("TRANSFORM_1"));
    QString normalised;
    // The table supplies the spelling expected as Formula, so the test does not depend on how the
    // table writes an equation.
    ASSERT_EQ(sample->ValidateEquation(QStringLiteral("abs(WL1)"), &normalised), S_OK);
    // Drops what the sheet called while it opened; the exact lists below then hold nothing but the
    // calls of the add.
    recording->calls.clear();

    addTransformOfWL1(page);
    const auto& entries = manip->Data().Transforms().Entries;
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0]->Name, QStringLiteral("TRANSFORM_1"));
    EXPECT_EQ(entries[0]->Equation, QStringLiteral("abs(WL1)"));
    EXPECT_EQ(entries[0]->Formula, normalised);
    EXPECT_EQ(entries[0]->Operator, QStringLiteral("T%->Abs"));
    EXPECT_EQ(entries[0]->Fresh, 1);
    // A new column carries its equation in the last argument and leaves the one before empty. A
    // change does the reverse, as the next test shows.
    EXPECT_EQ(recording->callsOf(ids().addTransformsColumn),
              QList<QStringList>({{"TRANSFORM_1", "1", "", "", "[abs(WL1)]"}}));
    EXPECT_EQ(recording->callsOf(ids().addTransformsColParams),
              QList<QStringList>({{"TRANSFORM_1", "6", normalised, "abs(WL1)", "WL1"}}));
    // Only the source of the transform is counted, so WL2 stays at 0.
    EXPECT_EQ(referencesOf("WL1"), 1);
    EXPECT_EQ(referencesOf("WL2"), 0);
    EXPECT_TRUE(manip->Data().ColumnNames->Contains(QStringLiteral("TRANSFORM_1")));
    ASSERT_EQ(manip->Data().Transforms().History.size(), 1u);
    EXPECT_EQ(manip->Data().Transforms().History[0].GetDescription(), QStringLiteral("TRANSFORM_1 created"));
    EXPECT_TRUE(messages.messages().isEmpty());
    // The inputs start over with the next free name.
    EXPECT_EQ(page.nameEdit()->text(), QStringLiteral("TRANSFORM_2"));
    EXPECT_EQ(page.entriesList()->topLevelItemCount(), 1);

    // The column computes: 50 %T is 0.30103 Abs.
    Platform::Com::Variant value =
        sample->GetDataInAscii(QStringLiteral("S1"), QStringLiteral("TRANSFORM_1"));
    Platform::Com::Variant number;
    // The table hands the value out for display, so it is converted to a double first. The
    // tolerance of 1e-4 leaves room for rounded digits.
    ASSERT_TRUE(SUCCEEDED(VariantChangeType(&number, &value, 0, VT_R8)));
    EXPECT_NEAR(number.dblVal, 2.0 - std::log10(50.0), 1e-4);
    saveShot(manip.get(), "manipulation-transforms");
}

TEST_F(TransformsPage, ChangingTheSourceMovesTheReferenceAndRemovingGivesItBack)
{
    CTransfmPropPage& page = open();
    addTransformOfWL1(page);
    // The creation of TRANSFORM_1 is recorded too and would otherwise be counted with the change.
    recording->calls.clear();

    // Select TRANSFORM_1, take WL2 as its source, add: asked, then changed.
    selectRow(page, 0);
    // Selecting a row brings the entry's values back into the inputs, so the change below only has
    // to touch the source.
    EXPECT_EQ(page.sourceBox()->currentText(), QStringLiteral("WL1"));
    EXPECT_EQ(page.operatorBox()->currentText(), QStringLiteral("T%->Abs"));
    EXPECT_EQ(page.equationEdit()->text(), QStringLiteral("abs(WL1)"));
    EXPECT_TRUE(page.removeButton()->isEnabled());
    saveShot(manip.get(), "manipulation-transform-selected");
    pick(page, Qt::Key_S, page.sourceBox(), 1);
    ASSERT_TRUE(add());
    // No answer was queued for this question, and the change goes through with the default one.
    EXPECT_EQ(messages.ids(), QList<UINT>({IDS_CHANGE_PARAMETERS}));
    EXPECT_EQ(recording->callsOf(ids().addTransformsColumn),
              QList<QStringList>({{"TRANSFORM_1", "1", "", "[abs(WL1)]->[abs(WL2)]", ""}}));
    ASSERT_EQ(recording->callsOf(ids().addTransformsColParams).size(), 1);
    // The first three arguments are skipped; what counts here is that the equation and the source
    // both name WL2.
    EXPECT_EQ(recording->callsOf(ids().addTransformsColParams)[0].mid(3), QStringList({"abs(WL2)", "WL2"}));
    // The reference moves as a pair of steps: WL1 goes from 1 to 0 and WL2 from 0 to 1. A step
    // left out would block the removal of WL1 or allow that of WL2 too early.
    EXPECT_EQ(referencesOf("WL1"), 0);
    EXPECT_EQ(referencesOf("WL2"), 1);
    EXPECT_EQ(manip->Data().Transforms().History.size(), 1u); // a change makes no history entry

    // WL2 cannot be removed on the method sheet while the transform uses it.
    showAndWait(sheet.get());
    CWLPropPage& wavelengths = sheet->WavelengthPage();
    // Row 1 is WL2, the second wavelength of SetUp(). The handler is called directly, since the
    // keys of that page are not the subject here.
    auto removeWL2 = [&] {
        wavelengths.entriesList()->clearSelection();
        wavelengths.entriesList()->topLevelItem(1)->setSelected(true);
        wavelengths.OnRemove();
    };
    removeWL2();
    EXPECT_EQ(messages.ids().last(), UINT(IDS_WL_IN_USE));
    EXPECT_FALSE(sheet->Method().Wavelengths().Entries[1]->Deleted);

    // Remove TRANSFORM_1 by keys: the reference goes, the column goes, WL2 can go.
    manip->activateWindow();
    // The method sheet was shown last and has the focus. Keys for the manipulation sheet work only
    // once its window is active again.
    ASSERT_TRUE(QTest::qWaitForWindowActive(manip.get()));
    selectRow(page, 0);
    ASSERT_TRUE(pressAlt(page.entriesList(), Qt::Key_R,
                         [&] { return page.entriesList()->topLevelItemCount() == 0; }));
    EXPECT_EQ(referencesOf("WL2"), 0);
    EXPECT_EQ(recording->callsOf(ids().deleteColumn), QList<QStringList>({{"TRANSFORM_1"}}));
    // A removed transform keeps its place in Entries and only its name changes, so index 0 is
    // still valid. The row in the list and the name in ColumnNames are gone.
    EXPECT_EQ(manip->Data().Transforms().Entries[0]->Name, QStringLiteral("//##TRANSFORM_1"));
    EXPECT_FALSE(manip->Data().ColumnNames->Contains(QStringLiteral("TRANSFORM_1")));
    EXPECT_EQ(manip->Data().Transforms().History.back().GetDescription(),
              QStringLiteral("TRANSFORM_1 deleted"));
    // The same call as before the removal, now with a count of 0, so it marks WL2 as deleted.
    removeWL2();
    EXPECT_TRUE(sheet->Method().Wavelengths().Entries[1]->Deleted);
}

TEST_F(TransformsPage, ReadOnlyAndGlpLockedTransformsStayAsTheyAre)
{
    // A read-only transform and one in use, each removed by the list's Delete key; then, under GLP
    // with readings, a change of an existing transform.
    auto stored = [](const char* name, int readOnly, int references) {
        // Builds the entry by hand, with no column in the table behind it. Its reference count
        // stands for other columns that use this transform.
        auto entry = std::make_unique<CTransfmIndividualData>();
        entry->Name = QString::fromLatin1(name);
        entry->SourceColumn = QStringLiteral("WL1");
        entry->Operator = QStringLiteral("Log10");
        entry->Equation = QStringLiteral("log10(WL1)");
        entry->ReadOnly = readOnly;
        entry->ReferenceCount = references;
        return entry;
    };
    // The two cases differ in how they refuse: the read-only entry stays without a word, the one
    // in use brings a message.
    const struct {
        const char* what;
        int readOnly, references;
        QList<UINT> messages;
    } cases[] = {
        {"read-only", 1, 0, {}},
        {"in use", 0, 1, {IDS_WL_IN_USE}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        messages.clear();
        CTransfmPropPage& page = open();
        manip->Data().Transforms().Entries.push_back(stored("T_OLD", c.readOnly, c.references));
        manip->RefreshPages();
        // The entry was put into the settings behind the page's back; leaving and coming back
        // makes the page list it.
        ASSERT_TRUE(manip->SetActivePage(0) && manip->SetActivePage(1));
        selectRow(page, 0);
        // An entry in use leaves the button enabled, because its refusal comes only when the
        // removal is tried.
        EXPECT_EQ(page.removeButton()->isEnabled(), !c.readOnly);
        EXPECT_EQ(page.sourceBox()->isEnabled(), !c.readOnly);
        QTest::keyClick(page.entriesList(), Qt::Key_Delete);
        EXPECT_EQ(page.entriesList()->topLevelItemCount(), 1);
        EXPECT_EQ(manip->Data().Transforms().Entries[0]->Name, QStringLiteral("T_OLD"));
        EXPECT_EQ(messages.ids(), c.messages);
    }

    // A new sheet with its own settings, so T_GLP is entry 0 and T_OLD is not in the list.
    CTransfmPropPage& page = open();
    manip->Data().Transforms().Entries.push_back(stored("T_GLP", 0, 0));
    manip->Data().GlpMode = 1;
    // The lock is tested with both conditions set: GLP mode on and readings present. The flag is
    // set by hand, with no reading in the table.
    manip->m_bHasData = 1;
    manip->RefreshPages();
    ASSERT_TRUE(manip->SetActivePage(0) && manip->SetActivePage(1));
    messages.clear();
    selectRow(page, 0);
    EXPECT_FALSE(page.removeButton()->isEnabled());
    // Unlike with a read-only entry, the source can still be chosen here. The refusal comes with
    // Alt+A and asks for a new name.
    pick(page, Qt::Key_S, page.sourceBox(), 1);
    ASSERT_TRUE(add());
    EXPECT_EQ(messages.ids(), QList<UINT>({IDS_GLP_COLUMN_USED}));
    EXPECT_EQ(messages.messages()[0].text, QStringLiteral("The selected column has already been used. "
                                                          "Please enter a new name, when GLP mode is on."));
    EXPECT_EQ(manip->Data().Transforms().Entries[0]->SourceColumn, QStringLiteral("WL1"));
    EXPECT_TRUE(recording->callsOf(ids().addTransformsColumn).isEmpty());
    selectRow(page, 0);
    // The list's Delete key is a second way to remove an entry, so it is tried although the button
    // is disabled.
    QTest::keyClick(page.entriesList(), Qt::Key_Delete);
    EXPECT_EQ(manip->Data().Transforms().Entries[0]->Name, QStringLiteral("T_GLP"));
}

TEST_F(TransformsPage, RefusedNamesAndEquationsAreShownAndNothingIsAdded)
{
    // Either message or text is used in a row. An equationAnswer other than 0 replaces the table's
    // own verdict on an equation that is in fact valid, so the error texts can be tested with the
    // same input.
    const struct {
        const char* what;
        const char* name;
        LONG equationAnswer; // scripted ValidateEquation answer; 0: the table's own
        UINT message;        // by id, or 0 for the equation's error text
        const char* text;
    } cases[] = {
        {"no name", "", 0, IDS_WL_ENTER_NAME, nullptr},
        {"a pure number", "12.5", 0, IDS_COLUMN_PURE_NUMBER, nullptr},
        {"a column of the table", "WL2", 0, IDS_COLUMN_NAME_USED, nullptr},
        {"a parenthesis mismatch", "T_A", LONG(0x80040204), 0, "Parenthesis mismatch"},
        // Any other failure of the table is a syntax error, not the previous error's text.
        {"another failure", "T_B", LONG(0x80004005), 0, "Syntax error"},
    };
    CTransfmPropPage& page = open();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        messages.clear();
        // A scripted answer stays until it is cleared and would reach into the next case.
        recording->answers.clear();
        if (c.equationAnswer)
            recording->answers[ids().validateEquation] = c.equationAnswer;
        ASSERT_TRUE(pressAlt(QApplication::focusWidget(), Qt::Key_N,
                             [&] { return QApplication::focusWidget() == page.nameEdit(); }));
        page.nameEdit()->selectAll();
        QTest::keyClick(page.nameEdit(), Qt::Key_Backspace);
        QTest::keyClicks(page.nameEdit(), QString::fromLatin1(c.name));
        // Here the helper runs into the refusal; its add() still succeeds because the message
        // counts as a result.
        addTransformOfWL1(page);
        ASSERT_EQ(messages.messages().size(), 1);
        if (c.message)
            EXPECT_EQ(messages.ids().first(), c.message);
        else
            EXPECT_EQ(messages.messages().first().text, QString::fromLatin1(c.text));
        EXPECT_TRUE(manip->Data().Transforms().Entries.empty());
        // A refused add must not leave a reference behind, or WL1 could no longer be removed from
        // the method.
        EXPECT_EQ(referencesOf("WL1"), 0);
    }
}

TEST_F(TransformsPage, LeavingWithTypedChangesAsksAndNoStays)
{
    CTransfmPropPage& page = open();
    // No comes first because it keeps the page active, and the second pass needs the same page for
    // its typing.
    const struct {
        int answer;
        bool stays;
    } cases[] = {{IDNO, true}, {IDYES, false}};
    for (const auto& c : cases) {
        messages.clear();
        ASSERT_TRUE(pressAlt(QApplication::focusWidget(), Qt::Key_N,
                             [&] { return QApplication::focusWidget() == page.nameEdit(); }));
        QTest::keyClicks(page.nameEdit(), QStringLiteral("X"));
        ASSERT_TRUE(page.hasPendingChanges());
        // Queued before the key, since the question is asked and answered while the change of page
        // is under way.
        messages.queueAnswer(c.answer);
        nextPage();
        EXPECT_EQ(messages.ids(), QList<UINT>({IDS_MANIP_NOT_ADDED}));
        EXPECT_EQ(manip->GetActivePage() == &page, c.stays);
    }
    // Without a table no name is free: nothing is proposed.
    CManipulationPropPage alone;
    // A page on its own has no table and reports every name as taken, so the search for a free
    // name finds none.
    EXPECT_TRUE(alone.IsColumnNameInTable(QStringLiteral("anything")));
    // This replaces the sheet, and page from the top of the test is no longer valid after it.
    CTransfmPropPage& untabled = open(false);
    EXPECT_TRUE(untabled.nameEdit()->text().isEmpty());
}

TEST_F(TransformsPage, TheSheetClosesWithOneCloseButtonAndReloadsKeepingTheSkipFlag)
{
    CTransfmPropPage& page = open();
    EXPECT_EQ(manip->windowTitle(), QStringLiteral("Manipulation"));
    QStringList visible;
    // The search also finds the buttons of the active page and hidden ones; both are left out, so
    // only the sheet's own visible buttons count.
    for (QPushButton* b : manip->findChildren<QPushButton*>())
        if (b->isVisible() && !manip->GetActivePage()->isAncestorOf(b))
            visible << b->text();
    EXPECT_EQ(visible, QStringList({"Close"}));
    QStringList tabs;
    for (int i = 0; i < manip->GetPageCount(); ++i)
        tabs << manip->GetPage(i)->caption();
    EXPECT_EQ(tabs, QStringList({"Arithmetic", "Transforms", "Data Calculation"}));
    addTransformOfWL1(page);
    saveShot(manip.get(), "manipulation-sheet");

    const ComPtr<IStorage> storage = Testing::memoryStorage();
    // Set before saving, so that the check after loading has a value other than 0 to find.
    manip->Data().SkipDataSetCalculation = 1;
    ASSERT_EQ(manip->SaveToStorage(storage.get()), S_OK);
    // Only the address is kept, for comparison. Loading puts a new object in its place, so a
    // reference to the transforms taken before must not be used after it.
    CTransformData* before = &manip->Data().Transforms();
    ASSERT_EQ(manip->LoadFromStorage(storage.get()), S_OK);
    EXPECT_NE(&manip->Data().Transforms(), before);
    EXPECT_EQ(manip->Data().SkipDataSetCalculation, 1);
    ASSERT_EQ(manip->Data().History.size(), 1u);
    EXPECT_EQ(manip->Data().History[0].GetDescription(), QStringLiteral("TRANSFORM_1 created"));
    // The page shows the loaded settings the next time it is active.
    ASSERT_TRUE(manip->SetActivePage(0) && manip->SetActivePage(1));
    // The one row comes from the loaded settings, shown once the page has been left and activated
    // again.
    EXPECT_EQ(page.entriesList()->topLevelItemCount(), 1);

    // Close by Enter in the name: the sheet ends with OK.
    ASSERT_TRUE(pressAlt(QApplication::focusWidget(), Qt::Key_N,
                         [&] { return QApplication::focusWidget() == page.nameEdit(); }));
    QTest::keyClick(page.nameEdit(), Qt::Key_Return);
    // The sheet may close only after the key has been handled, so the test waits for it.
    EXPECT_TRUE(Testing::waitFor([&] { return !manip->isVisible(); }));
    EXPECT_EQ(manip->result(), int(IDOK));
}

TEST_F(TransformsPage, AnArithmeticColumnTakesTheConstantWithItsDecimalsAndItsNameIsFreeAgainAfterRemove)
{
    CArithPropPage& page = openArithmetic();
    EXPECT_EQ(page.nameEdit()->text(), QStringLiteral("ARITH_1"));
    // These defaults matter to later tests: a column added without touching operator or constant
    // multiplies by 1.
    EXPECT_EQ(page.operatorBox()->currentText(), QStringLiteral("*"));
    EXPECT_EQ(page.constantEdit()->text(), QStringLiteral("1"));
    recording->calls.clear();

    // WL1, -0.5 and "/" by keys.
    pick(page, Qt::Key_S, page.sourceBox(), 0);
    typeInto(Qt::Key_C, page.constantEdit(), QStringLiteral("-0.5"));
    // Index 3 is the division, as the equation below confirms.
    pick(page, Qt::Key_O, page.operatorBox(), 3);
    ASSERT_TRUE(add());
    EXPECT_TRUE(messages.messages().isEmpty());
    CArithData& list = *manip->Data().Arithmetic();
    ASSERT_EQ(list.Entries.size(), 1u);
    // A negative constant is put in parentheses, so the operator and the sign do not meet: WL1 and
    // -0.5 with "/" give WL1/(-0.5). The table receives the constant itself as plain -0.5.
    EXPECT_EQ(list.At(0).Equation, QStringLiteral("WL1/(-0.5)"));
    EXPECT_EQ(list.At(0).Constant, -0.5);
    EXPECT_EQ(recording->callsOf(ids().addArithmeticColumn),
              QList<QStringList>({{"ARITH_1", "1", "", "", "[WL1/(-0.5)]"}}));
    ASSERT_EQ(recording->callsOf(ids().addArithmeticColParams).size(), 1);
    EXPECT_EQ(recording->callsOf(ids().addArithmeticColParams)[0].mid(3),
              QStringList({"WL1/(-0.5)", "WL1", "-0.5"}));
    EXPECT_EQ(referencesOf("WL1"), 1);
    EXPECT_EQ(page.nameEdit()->text(), QStringLiteral("ARITH_2"));
    saveShot(manip.get(), "manipulation-arithmetic");

    // Removed by keys: the entry keeps its place under another name, and the name is offered again.
    selectRow(page, 0);
    EXPECT_EQ(page.constantEdit()->text(), QStringLiteral("-0.5"));
    ASSERT_TRUE(pressAlt(page.entriesList(), Qt::Key_R,
                         [&] { return page.entriesList()->topLevelItemCount() == 0; }));
    // Find() goes by name and no longer meets the entry, while its place in Entries stays taken.
    EXPECT_EQ(list.Entries[0]->Name, QStringLiteral("//##ARITH_1"));
    EXPECT_EQ(list.Find(QStringLiteral("ARITH_1")), nullptr);
    EXPECT_EQ(referencesOf("WL1"), 0);
    EXPECT_EQ(recording->callsOf(ids().deleteColumn), QList<QStringList>({{"ARITH_1"}}));
    // After the add the proposal was ARITH_2. With ARITH_1 free again the lower number is
    // proposed, so numbers are reused.
    EXPECT_EQ(page.nameEdit()->text(), QStringLiteral("ARITH_1"));
}

TEST_F(TransformsPage, ArithmeticNamesThatReadAsNumbersAreRefusedAndGlpKeepsUsedColumns)
{
    // Digits at the start are allowed as long as the whole name is not a number: "123" is refused,
    // "12A" is added.
    const struct {
        const char* name;
        QList<UINT> messages;
        size_t entries;
    } cases[] = {
        {"123", {IDS_COLUMN_PURE_NUMBER}, 0},
        {"12A", {}, 1},
    };
    CArithPropPage& page = openArithmetic();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        messages.clear();
        typeInto(Qt::Key_N, page.nameEdit(), QString::fromLatin1(c.name));
        pick(page, Qt::Key_S, page.sourceBox(), 0);
        ASSERT_TRUE(add());
        EXPECT_EQ(messages.ids(), c.messages);
        EXPECT_EQ(manip->Data().Arithmetic()->Entries.size(), c.entries);
    }

    // Under GLP with readings the column stays as it is.
    manip->Data().GlpMode = 1;
    // Set by hand after 12A was added, so the column counts as one that already has readings.
    manip->m_bHasData = 1;
    messages.clear();
    recording->calls.clear();
    selectRow(page, 0);
    EXPECT_FALSE(page.removeButton()->isEnabled());
    typeInto(Qt::Key_C, page.constantEdit(), QStringLiteral("2"));
    ASSERT_TRUE(add());
    EXPECT_EQ(messages.ids(), QList<UINT>({IDS_GLP_COLUMN_USED}));
    // 12A was added with the default constant 1. The value is still 1.0, so the typed 2 did not
    // get into the entry.
    EXPECT_EQ(manip->Data().Arithmetic()->At(0).Constant, 1.0);
    EXPECT_TRUE(recording->callsOf(ids().addArithmeticColumn).isEmpty());
}

TEST_F(TransformsPage, DataCalculationWaitsForReadingsAndNamesEachCopiedColumnAnew)
{
    CDataCalcPropPage& page = openDataCalculation();
    // The table has no readings yet, so the page proposes no name and neither Browse nor Add can
    // be used.
    EXPECT_TRUE(page.nameEdit()->text().isEmpty());
    EXPECT_TRUE(page.nameEdit()->isReadOnly());
    EXPECT_FALSE(page.browseButton()->isEnabled());
    EXPECT_FALSE(TevUtil::FindControl(&page, IDC_TR_ADD)->isEnabled());

    measure(sample);
    // Readings that arrive while the page is open are taken up when it is activated again.
    ASSERT_TRUE(manip->SetActivePage(0) && manip->SetActivePage(CPhotoManipSheet::PageDataCalculation));
    EXPECT_EQ(page.nameEdit()->text(), QStringLiteral("DATACALC_1"));
    EXPECT_TRUE(page.browseButton()->isEnabled());
    recording->calls.clear();

    // Without values the entry is listed and the table gets nothing.
    pick(page, Qt::Key_S, page.sourceBox(), 0);
    // Stands in for choosing a column in another file. The empty list means that the column came
    // without values.
    page.TakeSourceB(QStringLiteral("Blank"), {}, QStringLiteral("other.pho"));
    EXPECT_EQ(page.sourceBEdit()->text(), QStringLiteral("Blank\u00ae1"));
    // No message appears and both lists of data calculation calls stay empty, so it is some other
    // call to the table that lets add() succeed.
    ASSERT_TRUE(add());
    EXPECT_EQ(page.entriesList()->topLevelItemCount(), 1);
    EXPECT_TRUE(messages.messages().isEmpty());
    EXPECT_TRUE(recording->callsOf(ids().addDataCalcColumn).isEmpty());
    EXPECT_TRUE(recording->callsOf(ids().addDataCalcColParams).isEmpty());
    EXPECT_EQ(manip->Data().DataCalculation()->At(0).Equation, QStringLiteral("WL1*Blank\u00ae1"));

    // With values: the column and its copied source; the next copy of Blank takes the next number.
    pick(page, Qt::Key_S, page.sourceBox(), 1);
    // The copy is again numbered 1. The first one never became a column of the table, so its
    // number is still free.
    page.TakeSourceB(QStringLiteral("Blank"), {0.1}, QStringLiteral("other.pho"));
    pick(page, Qt::Key_O, page.operatorBox(), 1);
    ASSERT_TRUE(add());
    // DATACALC_1 has no column in the table but is listed, so the next name is DATACALC_2. Entry
    // names and copy names are numbered separately.
    EXPECT_EQ(recording->callsOf(ids().addDataCalcColumn),
              QList<QStringList>({{"DATACALC_2", "1", "", "", "[WL2-Blank\u00ae1]"}}));
    ASSERT_EQ(recording->callsOf(ids().addDataCalcColParams).size(), 1);
    // Takes three arguments from the fourth on: the equation, the copied source and the file it
    // came from.
    EXPECT_EQ(recording->callsOf(ids().addDataCalcColParams)[0].mid(3, 3),
              QStringList({"WL2-Blank\u00ae1", "Blank\u00ae1", "other.pho"}));
    page.TakeSourceB(QStringLiteral("Blank"), {0.2}, QStringLiteral("other.pho"));
    EXPECT_EQ(page.sourceB(), QStringLiteral("Blank\u00ae2"));
    saveShot(manip.get(), "manipulation-data-calculation");

    // Remove takes both columns of DATACALC_2 away.
    recording->calls.clear();
    // Row 1 is DATACALC_2, the only entry with columns in the table.
    selectRow(page, 1);
    EXPECT_FALSE(page.browseButton()->isEnabled()); // a selected entry can only be removed
    ASSERT_TRUE(pressAlt(page.entriesList(), Qt::Key_R,
                         [&] { return page.entriesList()->topLevelItemCount() == 1; }));
    // The computed column goes first and then the copy it reads from. DATACALC_1 names the same
    // copy but stays listed.
    EXPECT_EQ(recording->callsOf(ids().deleteColumn), QList<QStringList>({{"DATACALC_2"}, {"Blank\u00ae1"}}));
}

TEST_F(TransformsPage, TheDataCalculationRefusesTheDocumentsOwnFile)
{
    // The document lies in the module's data folder, where the file choice starts.
    const QString folder = GetDataFolder(CLSID_PhotometricModule);
    ASSERT_TRUE(QDir().mkpath(folder));
    // The name is added without a separator, so the folder has to end with one.
    const QString own = folder + QStringLiteral("own.pho");
    QFile file(own);
    // The file is really written, with one byte, so the dialog is given the name of an existing
    // file.
    ASSERT_TRUE(file.open(QIODevice::WriteOnly) && file.write("x") == 1);
    file.close();
    // Measured before the page opens, so Browse is enabled at the first activation.
    measure(sample);
    CDataCalcPropPage& page = openDataCalculation();
    // Tells the sheet which file the document itself is; without it there would be nothing to
    // compare the choice with.
    manip->SetDataSetName(own);
    pick(page, Qt::Key_S, page.sourceBox(), 0);
    QTest::keyClick(page.sourceBox(), Qt::Key_Tab);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    ASSERT_EQ(QApplication::focusWidget(), page.browseButton());
    bool refused = false;
    // Prepared before the key that opens the dialog, because that key press does not return until
    // the dialog has closed.
    whenModal<CTemplateOpenDlg>(manip.get(), [&](CTemplateOpenDlg* dialog) {
        dialog->fileNameBox()->setFocus();
        QTest::keyClicks(dialog->fileNameBox(), QStringLiteral("own.pho"));
        QTest::keyClick(dialog->fileNameBox(), Qt::Key_Return);
        // Both parts count: the message was shown and the dialog stayed open for another choice.
        // The result is kept in a variable and checked after the dialog has gone.
        refused = messages.ids().contains(UINT(IDS_ALREADY_OPENED)) && dialog->isVisible();
        // Escape ends the dialog after the refusal; otherwise it would stay open and the test
        // would not go on.
        QTest::keyClick(dialog->fileNameBox(), Qt::Key_Escape);
    });
    QTest::keyClick(page.browseButton(), Qt::Key_Space);
    EXPECT_TRUE(refused);
    // Neither the refused file nor the cancelled dialog leaves a second source on the page.
    EXPECT_TRUE(page.sourceB().isEmpty());
}

} // namespace
} // namespace TransformsPageTesting
