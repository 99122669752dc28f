// The photometric method sheet: its pages and the driver's, the wizard and the ordinary sheet, the
// method it owns and the move to a single wavelength.
#include "Spectro/Photometric/Method/tests/SheetTestSupport.h"

#include "Report/MethodView/MethodViewCtrl.h"
#include "Report/MethodView/PPGObj.h"
#include "Spectro/Photometric/Method/MethodSheetStrings.h"
#include "Testing/CutTexts.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace SheetTests {
namespace {

// Kind 0 with both ends equal makes a point entry. It goes straight into the method's list and no
// page is told, so a test that wants a page to show it must reload that page or load through the
// sheet.
void addPoint(CMethodsData& method, const QString& name, double wavelength)
{
    auto entry = std::make_unique<CWLIndividualData>();
    entry->Name = name;
    entry->Kind = 0;
    entry->Wavelength = entry->WavelengthEnd = wavelength;
    method.Wavelengths().Entries.push_back(std::move(entry));
}

// Tests work on the fixture's sheet, driver, tables, document and recorded messages. Those that
// walk through a list of cases replace the tables or the sheet for each case, so that nothing
// carries over from the case before.
class MethodSheet : public SheetTest {
protected:
    // Asks the sheet's controlling unknown for the interface, as an outside client would. The
    // check is an EXPECT because GoogleTest's ASSERT macros cannot be used in a function that
    // returns a value.
    ComPtr<ITEVMethodPropertySheet> pages()
    {
        ComPtr<ITEVMethodPropertySheet> p;
        EXPECT_EQ(ComPtr<IUnknown>(sheet->GetControllingUnknown()).queryInterface(p), S_OK);
        return p;
    }
    QLabel* wizardTitle() { return sheet->findChild<QLabel*>(QStringLiteral("pageTitle")); }
};

// Follows one page count through the changes: 8 method pages, 10 with two driver pages, 9 without
// the file page, 7 without the driver, and 8 again with a driver that has a single page.
TEST_F(MethodSheet, ThePagesCountWithTheDriversPagesAndTheDataFilePageAsTheyComeAndGo)
{
    ComPtr<ITEVMethodPropertySheet> sheetPages = pages();
    EXPECT_EQ(sheetPages->GetPageCount(), 8);
    sheet->SetInstrument(connect({0, 1}));
    EXPECT_EQ(sheetPages->GetPageCount(), 10);
    // The driver's pages follow the 8 method pages, so they take indexes 8 and 9 in the order of
    // their groups.
    EXPECT_EQ(sheet->GetPage(8), &driver->pages[0]->page);
    EXPECT_EQ(sheet->GetPage(9), &driver->pages[1]->page);
    ASSERT_TRUE(sheet->HasFilePage());
    sheet->RemoveFilePage();
    EXPECT_FALSE(sheet->HasFilePage());
    EXPECT_EQ(sheetPages->GetPageCount(), 9);
    // With 9 pages left the last index is 8, so 9 is just past the end and gives null rather than
    // an error.
    EXPECT_EQ(sheetPages->GetPage(9), nullptr);
    // The interface hands out a page's controlling unknown, while the sheet's own GetPage above
    // gives the page object itself.
    EXPECT_EQ(sheetPages->GetPage(0), sheet->WavelengthPage().GetControllingUnknown());
    sheet->RemoveFilePage(); // once gone it stays gone
    EXPECT_EQ(sheetPages->GetPageCount(), 9);
    // Taking the instrument away removes its two pages, 9 - 2 = 7. The file page does not come
    // back with the change of instrument.
    sheet->SetInstrument(nullptr);
    EXPECT_EQ(sheetPages->GetPageCount(), 7);
    EXPECT_EQ(sheet->instrument(), nullptr);
    // A driver that offers only one group's page adds that one.
    sheet->SetInstrument(connect({1}));
    EXPECT_EQ(sheetPages->GetPageCount(), 8);
    // The group number passed to connect decides where the page is filed: 1 lands among the
    // accessory pages and leaves the instrument pages empty.
    EXPECT_EQ(sheet->driverPages(CPhotoMethodSht::AccessoryPages).size(), 1);
    EXPECT_TRUE(sheet->driverPages(CPhotoMethodSht::InstrumentPages).isEmpty());
}

// The sheet's pages leave it without another page being activated on the way: the document's
// tables, which a page fills itself from when it is activated, may be gone when the sheet goes.
TEST_F(MethodSheet, ThePagesLeaveTheSheetWithoutAnyBeingActivated)
{
    sheet->SetInstrument(connect({0, 1}));
    sheet->show();
    ASSERT_TRUE(sheet->SetActivePage(&sheet->EquationsPage()));
    sheet->hide();
    // The pass/fail page, next after the active page, proposes a new name when it is activated.
    auto* name = sheet->PassFailPage().findChild<QLineEdit*>();
    ASSERT_TRUE(name);
    // The marker is set after the equations page became active, so an activation of the pass/fail
    // page during the removal would replace it with a proposed name.
    name->setText(QStringLiteral("untouched"));
    sheet->RemoveAllPages();
    EXPECT_EQ(sheet->GetPageCount(), 0);
    EXPECT_EQ(name->text(), QStringLiteral("untouched"));
}

// One measured table or one missing table is enough to lock both driver pages. The first case,
// with the tables present and empty, is the one that leaves them editable.
TEST_F(MethodSheet, TheDriversPagesAreEditableOnlyWithEveryTableThereAndNoneMeasured)
{
    // The same enum serves two columns of the cases: None means that nothing is measured in one
    // and that nothing is missing in the other.
    enum Table { None, Standard, Sample, Sep };
    struct Case {
        const char* what;
        Table measured;
        Table missing;
        BOOL editable;
    } const cases[] = {
        {"all empty", None, None, TRUE},           {"standards measured", Standard, None, FALSE},
        {"samples measured", Sample, None, FALSE}, {"SEP measured", Sep, None, FALSE},
        {"no SEP table", None, Sep, FALSE},        {"no sample table", None, Sample, FALSE},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Fresh tables for each case: readings stay in a table.
        standard = make<CStandardGrid>(IDC_STANDARD_TABLE);
        sample = make<CUnknownGrid>(IDC_SAMPLE_TABLE);
        sep = make<CSepGrid>(IDC_SEP_TABLE);
        if (c.measured == Standard)
            measure(standard);
        if (c.measured == Sample)
            measure(sample);
        if (c.measured == Sep)
            measure(sep);
        // The tables are handed over before the driver is connected, because the pages' editable
        // state is read straight after SetInstrument with no further call to refresh it.
        sheet->SetTableControls(standard, c.missing == Sample ? nullptr : sample,
                                c.missing == Sep ? nullptr : sep);
        sheet->SetInstrument(connect({0, 1}));
        EXPECT_EQ(driver->pages[0]->editable, c.editable);
        EXPECT_EQ(driver->pages[1]->editable, c.editable);
        // The sheet's own answer must agree with what the driver's pages were told. The comparison
        // with FALSE turns the BOOL into a bool.
        EXPECT_EQ(sheet->InstrumentPagesEditable(), c.editable != FALSE);
    }
}

TEST_F(MethodSheet, TheWizardTitlesItsFirstFivePagesAndItsFirstPageOffersNextOnly)
{
    sheet->SetInstrument(connect({0, 1}));
    sheet->SetWizardStyle();
    sheet->m_bWizard = 1;
    // The titles depend on m_bWizard, so this call comes after the flag is set. The ordinary
    // sheet's test changes the flag back and has to call it again.
    sheet->SetPageTitles();
    const QString expected[] = {
        QStringLiteral("Photometric Method Wizard -[Wavelengths]"),
        QStringLiteral("Photometric Method Wizard -[Calibration]"),
        QStringLiteral("Photometric Method Wizard -[Measurement Parameters(Standard)]"),
        QStringLiteral("Photometric Method Wizard -[Measurement Parameters(Sample)]"),
        QStringLiteral("Photometric Method Wizard -[File Properties]"),
        QStringLiteral("Equations"),
        QStringLiteral("Pass/Fail"),
        QStringLiteral("Method Summary"),
    };
    // Goes by place, not by sheet index, so expected needs one title for each of the
    // MethodPageCount places. Places 0 to 4 carry the wizard prefix, 5 to 7 keep their plain
    // captions.
    for (int place = 0; place < CPhotoMethodSht::MethodPageCount; ++place)
        EXPECT_EQ(sheet->MethodPage(CPhotoMethodSht::PagePlace(place))->caption(), expected[place]) << place;

    // The size is fixed before the sheet is shown, since both the check for cut texts and the
    // saved picture depend on the layout.
    sheet->resize(620, 440);
    showAndWait(sheet.get());
    QCoreApplication::processEvents(); // the page's queued buttons
    // An exact match of the flags: neither Back nor Finish may be set along with Next on the first
    // page.
    EXPECT_EQ(sheet->wizardButtons(), DWORD(PSWIZB_NEXT));
    EXPECT_TRUE(sheet->button(PSBTN_NEXT)->isEnabled());
    EXPECT_FALSE(sheet->button(PSBTN_BACK)->isEnabled());
    EXPECT_TRUE(sheet->button(PSBTN_CANCEL)->isVisible());
    EXPECT_FALSE(sheet->button(PSBTN_OK)->isVisible());
    ASSERT_TRUE(wizardTitle());
    EXPECT_EQ(wizardTitle()->text(), expected[0]);
    EXPECT_TRUE(Testing::cutTexts(sheet.get()).isEmpty())
        << Testing::cutTexts(sheet.get()).join(u'\n').toStdString();
    saveShot(sheet.get(), "method-wizard");

    // Next without a wavelength stays, says why, and puts the focus where one is typed.
    ASSERT_TRUE(
        pressAlt(QApplication::focusWidget(), Qt::Key_N, [&] { return !messages.messages().isEmpty(); }));
    // Next was pressed with an empty wavelength list, so the page refuses to be left and the
    // active page is still the first one.
    EXPECT_EQ(sheet->GetActivePage(), &sheet->WavelengthPage());
    ASSERT_EQ(messages.messages().size(), 1);
    EXPECT_EQ(messages.messages()[0].text, QStringLiteral("One or more wavelengths must be entered."));
    EXPECT_EQ(QApplication::focusWidget(), static_cast<QWidget*>(sheet->WavelengthPage().startEdit()));

    // With one, Next goes on to the calibration place and its wizard title.
    messages.clear();
    // Alt+A adds the wavelength in the start field. The wait ends when the page counts one visible
    // entry, which is what the next press of Next needs.
    ASSERT_TRUE(pressAlt(sheet->WavelengthPage().startEdit(), Qt::Key_A,
                         [&] { return sheet->WavelengthPage().CountVisibleEntries() == 1; }));
    // The key goes to whichever widget has the focus after the entry was added, as it would for a
    // user, and the page change is waited for rather than assumed.
    ASSERT_TRUE(pressAlt(QApplication::focusWidget(), Qt::Key_N, [&] {
        return sheet->GetActivePage() == sheet->MethodPage(CPhotoMethodSht::PageCalibration);
    }));
    EXPECT_EQ(wizardTitle()->text(), expected[1]);
    // The list was cleared after the refused Next, so a message here could come only from adding
    // the entry or from the second Next.
    EXPECT_TRUE(messages.messages().isEmpty());
}

// Takes one sheet from wizard to ordinary use, so that whatever the wizard left behind (title
// label, prefixed captions, file page, buttons) would show up in the checks.
TEST_F(MethodSheet, TheOrdinarySheetShowsCloseInCancelsPlaceNoFilePageAndThePlainTitles)
{
    sheet->SetInstrument(connect({0, 1}));
    // Shown as a wizard first, as the document does while the method has no wavelength.
    sheet->SetWizardStyle();
    sheet->m_bWizard = 1;
    sheet->SetPageTitles();
    sheet->show();
    sheet->hide();

    addPoint(sheet->Method(), QStringLiteral("WL500.0"), 500.0);
    // The point was put into the method behind the page's back. Reloading brings it into the
    // page's list, where one row is expected further down.
    sheet->WavelengthPage().ReloadControls();
    sheet->ClearWizardStyle();
    if (sheet->HasFilePage())
        sheet->RemoveFilePage();
    // Flag first, then titles: SetPageTitles run while the flag was still 1 would leave the wizard
    // prefix on the captions.
    sheet->m_bWizard = 0;
    sheet->SetPageTitles();
    const QString plain[] = {QStringLiteral("Wavelengths"), QStringLiteral("Calibration"),
                             QStringLiteral("Measurement Parameters(Standard)"),
                             QStringLiteral("Measurement Parameters(Sample)")};
    for (int place = 0; place < 4; ++place)
        EXPECT_EQ(sheet->MethodPage(CPhotoMethodSht::PagePlace(place))->caption(), plain[place]);
    // The page object can still be reached by its place after its removal, but it has no index in
    // the sheet any more.
    EXPECT_EQ(sheet->GetPageIndex(sheet->MethodPage(CPhotoMethodSht::PageFile)), -1);

    sheet->resize(620, 440);
    showAndWait(sheet.get());
    EXPECT_FALSE(sheet->IsWizardMode());
    // OK carries the text Close and stays visible while Cancel is hidden, the reverse of the
    // wizard, where Cancel is shown and OK is not.
    EXPECT_EQ(sheet->button(PSBTN_OK)->text(), QStringLiteral("Close"));
    EXPECT_TRUE(sheet->button(PSBTN_OK)->isVisible());
    EXPECT_FALSE(sheet->button(PSBTN_CANCEL)->isVisible());
    EXPECT_FALSE(sheet->button(PSBTN_APPLYNOW)->isVisible());
    EXPECT_FALSE(sheet->button(PSBTN_NEXT)->isVisible());
    // The label is still a child of the sheet after the wizard was shown, so the check is that it
    // is hidden, not that it is gone.
    EXPECT_FALSE(wizardTitle()->isVisible());
    EXPECT_EQ(sheet->WavelengthPage().entriesList()->topLevelItemCount(), 1);
    EXPECT_TRUE(Testing::cutTexts(sheet.get()).isEmpty())
        << Testing::cutTexts(sheet.get()).join(u'\n').toStdString();
    saveShot(sheet.get(), "method-sheet");

    // Ctrl+Tab steps through the pages, Enter closes with OK (once the calibration page has its
    // wavelength: Alt+1 and Home).
    QTest::keyClick(sheet->WavelengthPage().startEdit(), Qt::Key_Tab, Qt::ControlModifier);
    // Index 1 is the calibration page, the next one after the wavelengths.
    EXPECT_TRUE(Testing::waitFor([&] { return sheet->GetActiveIndex() == 1; }));
    QComboBox* wl1 = sheet->CalibrationPage().wavelengthBox(0);
    QTest::keyClick(sheet->CalibrationPage().typeBox(), Qt::Key_1, Qt::AltModifier);
    EXPECT_TRUE(Testing::waitFor([&] { return QApplication::focusWidget() == wl1; }));
    // Home picks the first item of the box, which gives the calibration page the wavelength it
    // needs before the sheet can be closed.
    QTest::keyClick(wl1, Qt::Key_Home);
    QTest::keyClick(sheet->GetActivePage(), Qt::Key_Return);
    EXPECT_EQ(sheet->result(), IDOK);
    EXPECT_TRUE(messages.messages().isEmpty());
}

// OK switches the method to raw data when it has a wavelength and the standard table has no
// calibration data. If either condition fails, the type stays multi-point and the sample table
// gets no wavelength column.
TEST_F(MethodSheet, OkWithTablesLackingCalibrationDataMakesRawDataAndPutsTheWavelengthsInTheTables)
{
    struct Case {
        const char* what;
        bool wavelength;
        bool calibrated; // the standard table holds calibration data
        int type;        // afterwards
    } const cases[] = {
        {"a wavelength, nothing calibrated", true, false, CCalibrationData::RawData},
        {"no wavelength", false, false, CCalibrationData::MultiPoint},
        {"standards calibrated", true, true, CCalibrationData::MultiPoint},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        standard = make<CStandardGrid>(IDC_STANDARD_TABLE);
        sample = make<CUnknownGrid>(IDC_SAMPLE_TABLE);
        // A new sheet for each case brings a method without wavelengths and with its initial
        // calibration type, so the type read afterwards is the work of this OK.
        sheet = std::make_unique<CPhotoMethodSht>(IDS_METHOD_SHEET_CAPTION, 1);
        sheet->SetDocument(&document);
        sheet->SetTableControls(standard, sample, sep);
        if (c.calibrated) {
            PhotoTbl::CTableCalibrationData raw;
            raw.m_nCalibrationType = CCalibrationData::RawData;
            standard->AddCalcCurveParams(raw); // raw data answers 1 and keeps the settings
            ASSERT_TRUE(standard->HaveCalibrationData());
        }
        if (c.wavelength)
            addPoint(sheet->Method(), QStringLiteral("WL500.0"), 500.0);
        sheet->show();
        sheet->PressButton(PSBTN_OK);
        EXPECT_EQ(sheet->result(), IDOK);
        EXPECT_EQ(sheet->GetCalibrationType(), c.type);
        // One check for all three cases: the column must be there exactly when raw data was
        // chosen. In the last case the method does have WL500.0, yet the sample table must not
        // show it.
        EXPECT_EQ(names(sample->GetWLColNames()).contains(QStringLiteral("WL500.0")),
                  c.type == CCalibrationData::RawData);
    }
}

// The move takes exactly one entry with a wavelength other than 0, and either a table without
// readings or force. Force overrides readings alone: with no entry, two entries or wavelength 0
// nothing moves even then.
TEST_F(MethodSheet, MovingToASingleWavelengthNeedsOneEntryAWavelengthAndNoReadingsUnlessForced)
{
    struct Case {
        bool force;
        bool measured;
        int entries;
        double wavelength;
        bool moves;
    } const cases[] = {
        {false, false, 1, 500.0, true},  {false, true, 1, 500.0, false},  {true, true, 1, 500.0, true},
        {true, false, 1, 500.0, true},   {false, false, 0, 500.0, false}, {true, true, 0, 500.0, false},
        {false, false, 2, 500.0, false}, {true, false, 2, 500.0, false},  {false, false, 1, 0.0, false},
        {true, true, 1, 0.0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "force " << c.force << ", measured " << c.measured << ", entries "
                                        << c.entries << ", wavelength " << c.wavelength);
        sample = make<CUnknownGrid>(IDC_SAMPLE_TABLE);
        if (c.measured)
            measure(sample);
        sheet = std::make_unique<CPhotoMethodSht>(IDS_METHOD_SHEET_CAPTION, 1);
        sheet->SetDocument(&document);
        sheet->SetTableControls(standard, sample, sep);
        // Entries lie 1 nm apart, so the cases with two entries hold 500 and 501. With no entries
        // the case's wavelength is not used.
        for (int i = 0; i < c.entries; ++i)
            addPoint(sheet->Method(), QStringLiteral("WL%1").arg(i), c.wavelength + i);
        // The document is shared by the cases and collects the moves asked of it, so the list is
        // emptied just before the call under test.
        document.moves.clear();
        sheet->MoveToSingleWavelength(c.force);
        // Comparing whole lists also catches a move made twice: {500.0} is expected, or an empty
        // list.
        EXPECT_EQ(document.moves, c.moves ? QList<double>{c.wavelength} : QList<double>{});
    }
    // A method that reads neither side from the instrument never moves it.
    sheet = std::make_unique<CPhotoMethodSht>(IDS_METHOD_SHEET_CAPTION, 1);
    sheet->SetDocument(&document);
    addPoint(sheet->Method(), QStringLiteral("WL500.0"), 500.0);
    // Forced, with one entry at 500, this would move like the cases above. The two zeros are the
    // one thing that holds it back.
    sheet->Method().StandardsAcquiredBy = sheet->Method().SamplesAcquiredBy = 0;
    document.moves.clear();
    sheet->MoveToSingleWavelength(true);
    EXPECT_TRUE(document.moves.isEmpty());
}

TEST_F(MethodSheet, LoadingAMethodKeepsStandardsOnlyModeTakesItsLockAndReturnsAFailureAsItCame)
{
    // A locked standards-only method, stored.
    ComPtr<IStorage> storage = Testing::memoryStorage();
    {
        CMethodsData method;
        method.SetStandardsOnly();
        method.Locked = 1;
        method.SetCommonSetting(7);
        addPoint(method, QStringLiteral("WL500.0"), 500.0);
        ASSERT_EQ(method.WriteToStorage(storage.get()), S_OK);
    }
    // The sheet's method must be in the same mode before the load. A standards-only storage has no
    // Factors element, and a method in normal mode fails its read there.
    sheet->Method().SetStandardsOnly();
    ASSERT_EQ(sheet->LoadMethod(storage.get()), S_OK);
    EXPECT_TRUE(sheet->Method().IsStandardsOnly());
    // The sheet keeps its own copy of the lock, taken from the method once the read has succeeded.
    EXPECT_EQ(sheet->m_nLocked, 1);
    EXPECT_EQ(sheet->Method().CommonSetting, 7);
    // The calibration record has its own copy of the common setting, so the stored 7 has to arrive
    // there as well as in the method.
    EXPECT_EQ(sheet->Method().Calibration().CommonSetting, 7);
    // No reload is called here: LoadMethod itself brings the wavelength page up to date.
    EXPECT_EQ(sheet->WavelengthPage().CountVisibleEntries(), 1);
    EXPECT_EQ(sheet->Method().CreationValue, 1);

    // A storage without the method's elements: the read's own failure, the lock as it was.
    ComPtr<IStorage> empty = Testing::memoryStorage();
    // Set back from the 1 that the first load took, so that a lock copied on the failing path
    // would be noticed.
    sheet->m_nLocked = 0;
    EXPECT_EQ(sheet->LoadMethod(empty.get()), STG_E_READFAULT);
    EXPECT_EQ(sheet->m_nLocked, 0);
    EXPECT_TRUE(sheet->Method().IsStandardsOnly());
    // A null storage has its own error code, distinct from the read fault of a storage that lacks
    // the elements.
    EXPECT_EQ(sheet->LoadMethod(nullptr), STG_E_INVALIDPOINTER);
}

TEST_F(MethodSheet, TheMethodTextControlReadsTheWavelengthSectionThroughTheSheet)
{
    MethodView::CMethodViewCtrl::registerClass();
    MethodView::CMethodViewCtrl control;
    // The control is given nothing but the sheet's unknown, so the text below has to come from the
    // method by way of the sheet's interfaces.
    ASSERT_TRUE(control.RegisterPropertySheet(sheet->GetControllingUnknown()));
    // RangeText is set on both kinds on purpose: the expected text prints a Range Type line for
    // the range and none for the point.
    auto add = [this](int kind, double start, double end) {
        auto entry = std::make_unique<CWLIndividualData>();
        entry->Kind = kind;
        entry->Wavelength = start;
        entry->WavelengthEnd = end;
        entry->Name = kind ? QStringLiteral("WL600.0_400.0") : QStringLiteral("WL500.0");
        entry->RangeText = QStringLiteral("Valley");
        sheet->Method().Wavelengths().Entries.push_back(std::move(entry));
    };
    add(1, 600.0, 400.0);
    add(0, 500.0, 500.0);
    control.UpdateText(); // the places still without their pages end the walk after this one
    ASSERT_FALSE(control.pages().empty());
    // Entries appear in list order, the range before the point, with wavelengths to two decimals.
    // Kind 1 prints start and end, kind 0 a single wavelength, and an empty line closes the
    // section.
    EXPECT_EQ(control.pages()[0]->pageText(), QStringLiteral("Wavelengths\r\n"
                                                             "Wavelength Name:\tWL600.0_400.0\r\n"
                                                             "    Range:\t600.00 nm  -  400.00 nm\r\n"
                                                             "    Range Type:\tValley\r\n"
                                                             "Wavelength Name:\tWL500.0\r\n"
                                                             "    Wavelength:\t500.00 nm\r\n"
                                                             "\r\n"));
}

} // namespace
} // namespace SheetTests
