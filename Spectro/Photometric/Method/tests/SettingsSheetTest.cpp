// The module's Settings sheet: the General page's decimals and layout flag reaching the document,
// the Text Export characters in the module's registry key, and the Settings command with the print
// presets' page, all driven by keys.
#include "Spectro/Photometric/Method/tests/SheetTestSupport.h"

#include "Common/TevUI/Help.h"
#include "Common/TevUI/SpinButton.h"
#include "Common/TevUtil/DataExchange.h"
#include "Common/TevUtil/TevUtil.h"
#include "Container/Glue/TEVContainerUtl.h"
#include "Spectro/Photometric/Method/SettingsSheet.h"
#include "Testing/Printers.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>

namespace SettingsSheetTesting {
namespace {

using namespace SheetTests;

// This subkey of the module's key is shared by store() and stored(), and the values that tests
// write there come back from GetTextExportDelimiter() and GetTextExportQualifier().
const QString kTextExport = QStringLiteral("Text Export");

// The fixture prepares the module's registry key but leaves the container unregistered, so a test
// first decides through registerContainer() what the command will find. The tests then build a
// CPhotoSettingsSheet themselves or go through RunPhotoSettings() by way of runCommand(). What the
// sheet hands over is read from the recording document, the registry and the recorded messages.
class SettingsSheetTest : public Testing::TempEnvTest {
protected:
    void SetUp() override
    {
        TempEnvTest::SetUp();
        startLibrary();
        ASSERT_EQ(Platform::Registry::Key::currentUser().create(QStringLiteral("Software\\Test\\Photometric"),
                                                                moduleKey),
                  ERROR_SUCCESS);
    }
    void TearDown() override
    {
        // The container services are dropped before the base class takes the environment down;
        // left to the member's destructor, they would go only after TearDown() had finished.
        services.reset();
        TempEnvTest::TearDown();
    }
    // The container with the module's key and, when asked, the print presets.
    void registerContainer(bool withModuleKey = true, bool withPresets = true)
    {
        if (withModuleKey)
            container->addModule(CLSID_PhotometricModule, nullptr, moduleKey);
        if (withPresets)
            container->addExtension(CLSID_PrintPresets,
                                    ComPtr<IUnknown>(static_cast<IUnknown*>(presets.get())));
        // The assignment builds the new registration before it destroys the old one. A test that
        // registers a second time therefore calls services.reset() first, so that the two never
        // overlap.
        services = std::make_unique<Testing::ScopedContainerServices>(container);
    }
    void store(const QString& name, const QString& value)
    {
        Platform::Registry::Key key;
        // A failed ASSERT in this helper leaves store() and not the calling test, which runs on
        // and then fails on the value it reads back.
        ASSERT_EQ(moduleKey.create(kTextExport, key), ERROR_SUCCESS);
        ASSERT_EQ(key.setString(name, value), ERROR_SUCCESS);
    }
    // The stored text, or "<none>".
    QString stored(const QString& name)
    {
        Platform::Registry::Key key;
        QString value;
        if (moduleKey.open(kTextExport, key, Platform::Registry::Access::Read) != ERROR_SUCCESS ||
            key.queryString(name, value) != ERROR_SUCCESS)
            return QStringLiteral("<none>");
        return value;
    }
    // Runs the Settings command; `drive` acts on the sheet from inside its modal loop and must end it.
    int runCommand(const std::function<void(CPhotoSettingsSheet*)>& drive)
    {
        // The callback is queued before the command starts because RunPhotoSettings() blocks in
        // the sheet's modal loop, and that loop is what fires the timer. It captures by reference,
        // which holds as long as it runs before runCommand() returns.
        QTimer::singleShot(0, [&] {
            auto* sheet = qobject_cast<CPhotoSettingsSheet*>(QApplication::activeModalWidget());
            ++sheetsSeen;
            if (!sheet || !QTest::qWaitForWindowActive(sheet)) {
                ADD_FAILURE() << "no settings sheet";
                // Some modal window may be up even though it is not the expected sheet, or did not
                // become active. Closing it ends its loop; otherwise the command would not return
                // and the test would hang.
                if (QWidget* modal = QApplication::activeModalWidget())
                    modal->close();
                return;
            }
            drive(sheet);
        });
        const int result = RunPhotoSettings(&document);
        // IDOK is 1 and IDCANCEL is 2, so 0 means that no sheet was run. The timer is then still
        // pending and holds references to this call's locals, so it has to fire before they go; it
        // finds no sheet and records the failure.
        if (result == 0)
            QApplication::processEvents(); // the timer fires here when nothing was shown
        return result;
    }
    static void retype(QLineEdit* edit, const QString& text)
    {
        edit->setFocus(Qt::TabFocusReason);
        // With the whole text selected, the first typed character replaces the old value instead
        // of being added to it.
        edit->selectAll();
        QTest::keyClicks(edit, text);
    }
    static bool radioChecked(QWidget* page, UINT id)
    {
        // A missing control or one of another type counts as not checked, so the expectation fails
        // instead of a null pointer being followed.
        auto* radio = qobject_cast<QRadioButton*>(TevUtil::FindControl(page, int(id)));
        return radio && radio->isChecked();
    }

    TevUtil::ScopedRecordingMessages messages;
    Platform::Registry::Key moduleKey;
    ComPtr<Testing::FakeContainer> container = Testing::FakeContainer::create();
    // The same presets object is registered again when a test replaces its container, so its
    // counters and scripted results carry over from one pass to the next.
    ComPtr<Testing::FakePrintPresets> presets = Testing::FakePrintPresets::create();
    std::unique_ptr<Testing::ScopedContainerServices> services;
    FakeMethodHost document;
    int sheetsSeen = 0;
};

TEST_F(SettingsSheetTest, TheSheetHoldsGeneralTextExportAndTheCallersPageWithoutApplyOrHelp)
{
    registerContainer();
    CPropertyPage callers;
    callers.setWindowTitle(QStringLiteral("Print Presets"));
    CPhotoSettingsSheet sheet(IDS_SETTINGS_CAPTION, &document, &callers);
    showAndWait(&sheet);
    EXPECT_EQ(sheet.windowTitle(), QStringLiteral("Settings"));
    ASSERT_EQ(sheet.GetPageCount(), 3);
    EXPECT_EQ(sheet.GetPage(0), &sheet.generalPage());
    EXPECT_EQ(sheet.GetPage(0)->caption(), QStringLiteral("General"));
    EXPECT_EQ(sheet.GetPage(1), &sheet.textExportPage());
    EXPECT_EQ(sheet.GetPage(2), &callers);
    const QPushButton* apply = sheet.button(PSBTN_APPLYNOW);
    // Both a sheet that has no Apply button and one that hides it are accepted.
    EXPECT_TRUE(!apply || !apply->isVisible());
    EXPECT_FALSE(sheet.m_psh.dwFlags & PSH_HASHELP);
    EXPECT_FALSE(sheet.generalPage().m_psp.dwFlags & PSP_HASHELP);
    EXPECT_EQ(sheet.GetActiveIndex(), 0);
    // Ctrl+Tab steps through the pages and round.
    for (int expected : {1, 2, 0}) {
        // The key goes to whichever widget has the focus at that moment, since the focus moves
        // with the page. Starting from page 0, the steps are 1, 2 and back to 0.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab, Qt::ControlModifier);
        EXPECT_EQ(sheet.GetActiveIndex(), expected);
    }
    // The context help of the General page's controls, and the arrows' range.
    CGeneralSettingsPropPage& page = sheet.generalPage();
    const struct {
        UINT control, help;
    } helps[] = {{5040, 13001}, {5007, 13001}, {5008, 13001}, {5041, 13002},
                 {5009, 13002}, {5010, 13002}, {5022, 13003}};
    for (const auto& h : helps)
        EXPECT_EQ(TevUI::GetWindowContextHelpId(TevUtil::FindControl(&page, int(h.control))), h.help)
            << h.control;
    for (CSpinButtonCtrl* spin : {page.standardsSpin(), page.samplesSpin()}) {
        EXPECT_EQ(spin->lower(), 1);
        EXPECT_EQ(spin->upper(), 5);
    }
    sheet.EndDialog(IDCANCEL);
    // The caller's page is a local declared before the sheet and so outlives it. It is taken out
    // first, so the sheet no longer holds it when it is destroyed.
    sheet.RemovePage(&callers);
}

TEST_F(SettingsSheetTest, DecimalsOutsideOneToFiveKeepTheSheetOpenWithTheRangeMessage)
{
    registerContainer();
    for (const bool samples : {false, true}) {
        // The two values lie just outside the limits, 6 above 5 and 0 below 1. Each of the four
        // passes opens a new sheet on the same document, whose decimals stay at 3 because nothing
        // is handed over.
        for (const char* typed : {"6", "0"}) {
            SCOPED_TRACE(std::string(samples ? "samples " : "standards ") + typed);
            messages.clear();
            CPhotoSettingsSheet sheet(IDS_SETTINGS_CAPTION, &document, nullptr);
            showAndWait(&sheet);
            CGeneralSettingsPropPage& page = sheet.generalPage();
            QLineEdit* edit = samples ? page.samplesEdit() : page.standardsEdit();
            // Alt with the label's key reaches the edit, its text selected.
            ASSERT_TRUE(pressAlt(&sheet, samples ? Qt::Key_A : Qt::Key_S, [&] { return edit->hasFocus(); }));
            QTest::keyClicks(edit, QString::fromLatin1(typed));
            EXPECT_EQ(edit->text(), QString::fromLatin1(typed));
            QTest::keyClick(edit, Qt::Key_Return);
            EXPECT_FALSE(sheet.hasEnded());
            EXPECT_TRUE(sheet.isVisible());
            EXPECT_EQ(messages.ids(), QList<UINT>{TevUtil::IDS_TEV_PARSE_INT_RANGE});
            if (!messages.messages().isEmpty()) {
                const QString text = messages.messages()[0].text;
                EXPECT_TRUE(text.contains(u'1') && text.contains(u'5')) << text.toStdString();
            }
            EXPECT_TRUE(edit->hasFocus());
            // The refused value holds back the whole page: neither side's decimals nor the layout
            // flag reach the document, although only one edit is wrong.
            EXPECT_TRUE(document.decimalCalls.isEmpty());
            EXPECT_TRUE(document.restoreLayoutCalls.isEmpty());
            sheet.EndDialog(IDCANCEL);
        }
    }
}

TEST_F(SettingsSheetTest, OkHandsBothSidesDecimalsWithTheirInitialValuesAndTheLayoutFlagToTheDocument)
{
    registerContainer();
    CPhotoSettingsSheet sheet(IDS_SETTINGS_CAPTION, &document, nullptr);
    showAndWait(&sheet);
    CGeneralSettingsPropPage& page = sheet.generalPage();
    EXPECT_EQ(page.standardsEdit()->text(), QStringLiteral("3"));
    EXPECT_EQ(page.samplesEdit()->text(), QStringLiteral("3"));
    EXPECT_TRUE(page.restoreLayoutBox()->isChecked());
    // Standards 3 to 4 by the arrow key, the flag off by its key, then Enter.
    ASSERT_TRUE(pressAlt(&sheet, Qt::Key_S, [&] { return page.standardsEdit()->hasFocus(); }));
    QTest::keyClick(page.standardsEdit(), Qt::Key_Up);
    EXPECT_EQ(page.standardsEdit()->text(), QStringLiteral("4"));
    ASSERT_TRUE(pressAlt(&sheet, Qt::Key_R, [&] { return !page.restoreLayoutBox()->isChecked(); }));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    ASSERT_TRUE(sheet.hasEnded());
    EXPECT_EQ(sheet.result(), IDOK);
    using Call = FakeMethodHost::DecimalCall;
    // A call is listed as side, value and initial value. Side 0 went from 3 to 4, giving {0, 4,
    // 3}; side 1 was not touched and is still handed over, as {1, 3, 3}.
    EXPECT_EQ(document.decimalCalls, (QList<Call>{{0, 4, 3}, {1, 3, 3}}));
    EXPECT_EQ(document.restoreLayoutCalls, QList<BOOL>{FALSE});
    EXPECT_TRUE(messages.messages().isEmpty());

    // Cancel hands nothing over; the arrows stop at the ends.
    document.decimalCalls.clear();
    document.restoreLayoutCalls.clear();
    CPhotoSettingsSheet again(IDS_SETTINGS_CAPTION, &document, nullptr);
    showAndWait(&again);
    // The fake document kept what the first sheet handed over, so the second one opens with 4 and
    // the flag off instead of 3 and on.
    EXPECT_EQ(again.generalPage().standardsEdit()->text(), QStringLiteral("4"));
    EXPECT_FALSE(again.generalPage().restoreLayoutBox()->isChecked());
    QLineEdit* samples = again.generalPage().samplesEdit();
    for (const auto& [start, key, expected] :
         {std::tuple{"5", Qt::Key_Up, "5"}, std::tuple{"1", Qt::Key_Down, "1"}}) {
        retype(samples, QString::fromLatin1(start));
        QTest::keyClick(samples, key);
        EXPECT_EQ(samples->text(), QString::fromLatin1(expected));
    }
    // The last pass of the loop left 1 in the samples edit while the document holds 3, so Escape
    // has a real change to discard.
    QTest::keyClick(samples, Qt::Key_Escape);
    ASSERT_TRUE(again.hasEnded());
    EXPECT_EQ(again.result(), IDCANCEL);
    EXPECT_TRUE(document.decimalCalls.isEmpty());
    EXPECT_TRUE(document.restoreLayoutCalls.isEmpty());
}

TEST_F(SettingsSheetTest, APageWithoutADocumentShowsNoDecimalsAndTheFlagSet)
{
    registerContainer();
    CPhotoSettingsSheet sheet(IDS_SETTINGS_CAPTION, nullptr, nullptr);
    showAndWait(&sheet);
    CGeneralSettingsPropPage& page = sheet.generalPage();
    // Without a document there is nothing to ask, and the edits show 0, a value outside the 1 to 5
    // that OK accepts.
    EXPECT_EQ(page.standardsEdit()->text(), QStringLiteral("0"));
    EXPECT_EQ(page.samplesEdit()->text(), QStringLiteral("0"));
    EXPECT_TRUE(page.restoreLayoutBox()->isChecked());
    sheet.EndDialog(IDCANCEL);
}

TEST_F(SettingsSheetTest, TheTextExportPageShowsTheStoredCharactersAndCommaAndDoubleQuoteWithoutThem)
{
    registerContainer();
    // The delimiter choices seen here are 0 tab, 1 comma, 3 semicolon and 4 other; the qualifier
    // choices are 0 double quote, 1 single quote and 2 none. The "Back" characters are what the
    // page's getters answer after loading: no qualifier gives character 0, while the other choice
    // with an empty box gives a space.
    const struct {
        const char *delimiter, *qualifier; // nullptr: not stored
        int delimiterChoice, qualifierChoice;
        char delimiterBack, qualifierBack;
    } cases[] = {
        {nullptr, nullptr, 1, 0, ',', '"'},
        {";", "'", 3, 1, ';', '\''},
        {"|", "\"", 4, 0, '|', '"'},
        {"\t", "", 0, 2, '\t', 0},
        // A stored empty delimiter hands character 0: the other choice with an empty box.
        {"", "\"", 4, 0, ' ', '"'},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.delimiter ? c.delimiter : "<none>");
        // The values of the previous row must not leak into this one, above all where nullptr
        // stands for a value that is not stored. In the first pass there is nothing to delete, and
        // the result is ignored.
        moduleKey.deleteKey(kTextExport);
        if (c.delimiter)
            store(QStringLiteral("Delimiter"), QString::fromLatin1(c.delimiter));
        if (c.qualifier)
            store(QStringLiteral("Qualifier"), QString::fromLatin1(c.qualifier));
        CPhotoSettingsSheet sheet(IDS_SETTINGS_CAPTION, &document, nullptr);
        // Tab and double quote until the sheet opens.
        EXPECT_EQ(sheet.textExportPage().GetDelimiter(), '\t');
        EXPECT_EQ(sheet.textExportPage().GetTextQualifier(), '"');
        // Opening is what loads the stored characters. In the first row, where nothing is stored,
        // the delimiter changes here from the page's initial tab to the comma.
        showAndWait(&sheet);
        CTextExportDlg& page = sheet.textExportPage();
        EXPECT_EQ(page.delimiterChoice(), c.delimiterChoice);
        EXPECT_EQ(page.qualifierChoice(), c.qualifierChoice);
        EXPECT_EQ(page.GetDelimiter(), c.delimiterBack);
        EXPECT_EQ(page.GetTextQualifier(), c.qualifierBack);
        ASSERT_TRUE(sheet.SetActivePage(1));
        // The radio buttons' ids follow each other in the order of the choices, so choice 3, the
        // semicolon, is IDC_DELIM_TAB + 3.
        EXPECT_TRUE(radioChecked(&page, CTextExportDlg::IDC_DELIM_TAB + UINT(c.delimiterChoice)));
        EXPECT_TRUE(radioChecked(&page, CTextExportDlg::IDC_QUAL_DOUBLE + UINT(c.qualifierChoice)));
        if (c.delimiterChoice == 4) {
            EXPECT_EQ(page.otherEdit()->text(), QString::fromLatin1(c.delimiter));
        }
        sheet.EndDialog(IDCANCEL);
    }
}

TEST_F(SettingsSheetTest, TheStoredTextsAnswerCommaAndDoubleQuoteWhenAbsent)
{
    // Without the module's key at all, then with the key but no values, then stored.
    registerContainer(false, false);
    EXPECT_EQ(GetTextExportDelimiter(), QStringLiteral(","));
    EXPECT_EQ(GetTextExportQualifier(), QStringLiteral("\""));
    // The first container was registered without the module, so a new one is made to hold the
    // module with its key.
    services.reset();
    container = Testing::FakeContainer::create();
    registerContainer(true, false);
    EXPECT_EQ(GetTextExportDelimiter(), QStringLiteral(","));
    EXPECT_EQ(GetTextExportQualifier(), QStringLiteral("\""));
    store(QStringLiteral("Delimiter"), QStringLiteral("\t"));
    // A stored empty text is a setting of its own, meaning no qualifier, and must not be replaced
    // by the default double quote.
    store(QStringLiteral("Qualifier"), QString());
    EXPECT_EQ(GetTextExportDelimiter(), QStringLiteral("\t"));
    EXPECT_EQ(GetTextExportQualifier(), QString());
}

TEST_F(SettingsSheetTest, TheCommandStoresTheChosenCharactersOnOkOnly)
{
    registerContainer();
    // Cancel has to come first: it expects nothing stored and the comma preselected, and the OK
    // pass leaves both values in the registry.
    for (const bool ok : {false, true}) {
        SCOPED_TRACE(ok ? "OK" : "Cancel");
        const int result = runCommand([&](CPhotoSettingsSheet* sheet) {
            EXPECT_EQ(sheet->GetPageCount(), 3);
            EXPECT_EQ(sheet->GetPage(2)->caption(), QStringLiteral("Print Presets"));
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab, Qt::ControlModifier);
            EXPECT_EQ(sheet->GetActiveIndex(), 1);
            CTextExportDlg& page = sheet->textExportPage();
            EXPECT_TRUE(radioChecked(&page, CTextExportDlg::IDC_DELIM_TAB + 1)); // comma
            EXPECT_TRUE(radioChecked(&page, CTextExportDlg::IDC_QUAL_DOUBLE));
            // Semicolon and the single quote by their keys.
            EXPECT_TRUE(pressAlt(sheet, Qt::Key_M,
                                 [&] { return radioChecked(&page, CTextExportDlg::IDC_DELIM_TAB + 3); }));
            // The delimiter has already been switched to the semicolon here, so the Cancel pass
            // proves that a changed choice is dropped.
            if (!ok) {
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
                return;
            }
            EXPECT_TRUE(pressAlt(sheet, Qt::Key_G,
                                 [&] { return radioChecked(&page, CTextExportDlg::IDC_QUAL_DOUBLE + 1); }));
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        });
        EXPECT_EQ(result, ok ? IDOK : IDCANCEL);
        EXPECT_EQ(stored(QStringLiteral("Delimiter")), ok ? QStringLiteral(";") : QStringLiteral("<none>"));
        EXPECT_EQ(stored(QStringLiteral("Qualifier")), ok ? QStringLiteral("'") : QStringLiteral("<none>"));
    }
    // Both passes reached the callback, so the expectations inside it did run.
    EXPECT_EQ(sheetsSeen, 2);
    EXPECT_EQ(GetTextExportDelimiter(), QStringLiteral(";"));
    EXPECT_EQ(GetTextExportQualifier(), QStringLiteral("'"));
    EXPECT_TRUE(messages.messages().isEmpty());
}

TEST_F(SettingsSheetTest, TheCommandOffersThePrintItemsOnlyToPresetsThatDoNotKnowTheModule)
{
    const QStringList expected{QStringLiteral("Standard Table"), QStringLiteral("Sample Table"),
                               QStringLiteral("Standard Error Prediction Table"),
                               QStringLiteral("Standard Curve"), QStringLiteral("Sample Graph")};
    registerContainer();
    // Both results are success codes, so a SUCCEEDED test could not tell them apart. S_OK from the
    // presets leads to the print items being offered, S_FALSE to none.
    for (const HRESULT known : {S_OK, S_FALSE}) {
        SCOPED_TRACE(known == S_OK ? "unknown" : "known");
        presets->setModuleResult = known;
        presets->itemNames.clear();
        presets->itemKeys.clear();
        presets->modulesSet.clear();
        int pagesWhileShown = 0;
        const int result = runCommand([&](CPhotoSettingsSheet* sheet) {
            // The count is taken inside the modal loop because the page is gone again once the
            // command has returned.
            pagesWhileShown = presets->pagesAlive;
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
            EXPECT_TRUE(sheet->hasEnded());
        });
        EXPECT_EQ(result, IDCANCEL);
        EXPECT_EQ(pagesWhileShown, 1);
        ASSERT_EQ(presets->modulesSet.size(), 1u);
        EXPECT_EQ(presets->modulesSet[0], CLSID_PhotometricModule);
        EXPECT_EQ(presets->itemNames, known == S_OK ? expected : QStringList());
        EXPECT_EQ(presets->itemKeys, known == S_OK ? expected : QStringList());
        // The image size is not cleared between the passes, so it is checked only where items were
        // offered.
        if (known == S_OK) {
            EXPECT_EQ(presets->itemImageSize, QSize(80, 16));
        }
        // Released and deleted afterwards.
        EXPECT_EQ(presets->pagesAlive, 0);
        EXPECT_EQ(presets->interfacesAlive, 0);
    }
    // This counter is not reset in the loop and adds up one page for each of the two passes.
    EXPECT_EQ(presets->pagesMade, 2);
}

TEST_F(SettingsSheetTest, WithoutThePrintPresetsTheCommandShowsNothing)
{
    // The first pass has no presets in the container at all; the second has them, but they fail to
    // create their page. Both must end the command before a sheet appears.
    for (const bool pageFails : {false, true}) {
        services.reset();
        container = Testing::FakeContainer::create();
        registerContainer(true, pageFails);
        presets->createPageResult = E_FAIL;
        // The command is called directly because runCommand() would report the missing sheet as a
        // failure.
        EXPECT_EQ(RunPhotoSettings(&document), 0);
        EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    }
    EXPECT_EQ(presets->pagesMade, 0);
    EXPECT_TRUE(document.decimalCalls.isEmpty());
    EXPECT_EQ(stored(QStringLiteral("Delimiter")), QStringLiteral("<none>"));
}

TEST_F(SettingsSheetTest, ARefusedStoreOfTheTextExportSettingsIsSaid)
{
    // No module key: nothing can be written.
    registerContainer(false, true);
    const int result = runCommand(
        [](CPhotoSettingsSheet*) { QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return); });
    // The failed store does not change the command's result: the sheet had already ended with OK.
    // One message covers both the delimiter and the qualifier.
    EXPECT_EQ(result, IDOK);
    ASSERT_EQ(messages.messages().size(), 1);
    EXPECT_TRUE(messages.messages()[0].text.contains(QStringLiteral("Text Export")))
        << messages.messages()[0].text.toStdString();
    EXPECT_EQ(document.decimalCalls.size(), 2); // the General page's values were handed over
}

} // namespace
} // namespace SettingsSheetTesting
