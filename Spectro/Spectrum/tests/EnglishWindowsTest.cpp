// The module's windows, method texts and messages under the English set-up (the language libraries
// registered as scripts/run registers them, a plain "C" locale): no built-in Chinese text shows.
#include "Spectro/Spectrum/Controls/DateTimeToolBar.h"
#include "Spectro/Spectrum/Document/FilePropDlg.h"
#include "Spectro/Spectrum/Document/GotoWLDialog.h"
#include "Spectro/Spectrum/Document/SpectrumDoc.h"
#include "Spectro/Spectrum/Files/FileDataSetTreeDlg.h"
#include "Spectro/Spectrum/Files/LumetaFileExportDlg.h"
#include "Spectro/Spectrum/Files/RenameDialogs.h"
#include "Spectro/Spectrum/Files/SaveAsDlg.h"
#include "Spectro/Spectrum/Method/AnalystCommentDlg.h"
#include "Spectro/Spectrum/Method/BaselineParamsDialog.h"
#include "Spectro/Spectrum/Method/MeasurePage.h"
#include "Spectro/Spectrum/Method/MeasurePageHost.h"
#include "Spectro/Spectrum/Method/MethodPropSheet.h"
#include "Spectro/Spectrum/Method/SampPrepPage.h"
#include "Spectro/Spectrum/SpectrumLibrary.h"
#include "Spectro/Spectrum/SpectrumStrings.h"

#include "Common/Index/IndexCtrl.h"
#include "Common/TevUI/FileDialogColumns.h"
#include "Common/TevUI/IntlEdit.h"
#include "Common/TevUtil/DataExchange.h"
#include "Common/TevUtil/RecordingMessageService.h"
#include "Common/TevUtil/TevUtil.h"
#include "Platform/Locale/Locale.h"
#include "Spectro/ModuleFramework/DataFolder.h"
#include "Testing/ContainerFakes/ContainerFakes.h"
#include "Testing/CutTexts.h"
#include "Testing/TestEnvironment.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QTabBar>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <gtest/gtest.h>

using namespace Spectrum;

namespace {

// Stands in for the document behind the method pages and the analyst dialog. It has no instrument
// and no security store and reports neither GLP nor security mode; the report maker is the one
// object it hands out.
class Host : public CMeasurePageHost {
public:
    CInstrument* GetInstrument() override { return nullptr; }
    ITEVSecurityStore* GetSecurityStore() override { return nullptr; }
    BOOL IsGLPCompliant() override { return FALSE; }
    BOOL IsSecurityMode() override { return FALSE; }
    BOOL CanPrintReport() override { return TRUE; }
    // The pointer is handed out without passing on the reference held in the member below, so the
    // host must outlive its users.
    ITEVReportMaker* GetReportMaker() override { return reports.get(); }
    void SetStatusBarText(const QString&) override {}
    ComPtr<Testing::RecordingReportMaker> reports = Testing::RecordingReportMaker::create();
};

// Every text a user reads in a window: title, labels, buttons and their tool-tips, group titles,
// tabs, list entries.
QStringList windowTexts(QWidget* window)
{
    // findChildren searches at every depth and takes hidden widgets too, so controls on a page
    // that is not in front are read once they exist. Empty texts may be in the list; they do no
    // harm to the checks.
    QStringList texts{window->windowTitle()};
    for (auto* w : window->findChildren<QLabel*>())
        texts << w->text();
    for (auto* w : window->findChildren<QAbstractButton*>())
        texts << w->text() << w->toolTip();
    for (auto* w : window->findChildren<QGroupBox*>())
        texts << w->title();
    // A tab bar keeps its texts itself, not in child labels, so they have to be fetched by index.
    // The same goes for the entries of a combo box below.
    for (auto* w : window->findChildren<QTabBar*>())
        for (int i = 0; i < w->count(); ++i)
            texts << w->tabText(i);
    for (auto* w : window->findChildren<QComboBox*>())
        for (int i = 0; i < w->count(); ++i)
            texts << w->itemText(i);
    return texts;
}

bool hasCjk(const QString& text)
{
    // Looks for kana, for ideographs from 3400 to 9FFF and for full-width forms. One such
    // character is enough: a text with U+539F in it counts, and so does an English one with a
    // full-width colon.
    return std::any_of(text.begin(), text.end(), [](QChar c) {
        const char16_t u = c.unicode();
        return (u >= 0x3040 && u <= 0x30FF) || (u >= 0x3400 && u <= 0x9FFF) || (u >= 0xFF00 && u <= 0xFFEF);
    });
}

void keepPicture(QWidget* window, const char* name)
{
    // Pictures are kept only when the variable names a folder, so a plain run writes none.
    if (const QString dir = qEnvironmentVariable("ORVEXA_SCREENSHOT_DIR"); !dir.isEmpty())
        window->grab().save(
            QDir(dir).filePath(QStringLiteral("spectrum-english-%1.png").arg(QLatin1String(name))));
}

QStringList methodText(CModuleBasePropPage* page)
{
    ComPtr<ITEVMethodText> text;
    // The interface is asked of the page's controlling unknown. If the page does not offer it or
    // gives no text, the list stays empty, and the final check of the test reports that as a
    // failure.
    page->GetControllingUnknown()->QueryInterface(ITEVMethodText::iid, text.putVoid());
    QStringList texts;
    VARIANT table{};
    if (!text || text->GetText(&table) != S_OK)
        return texts;
    for (const auto& [label, value] : MethodText::readTable(table))
        texts << label << value;
    // The table belongs to the caller and is released once its labels and values have been copied
    // into the list.
    VariantClear(&table);
    return texts;
}

// Prepares what the module needs to start in English: a locale without Chinese, a container that
// knows the module's key, and a data folder inside the test's own home. The language libraries are
// registered by the test itself.
class EnglishWindowsTest : public Testing::TempEnvTest {
protected:
    void SetUp() override
    {
        TempEnvTest::SetUp();
        // Both variables belong to the whole process, so their old values are kept for TearDown.
        m_lang = qgetenv("LANG");
        m_lcAll = qgetenv("LC_ALL");
        // LC_ALL overrides LANG, so it has to go before the new LANG can have any effect.
        qunsetenv("LC_ALL");
        qputenv("LANG", "C.UTF-8");
        Platform::Registry::Key key;
        ASSERT_EQ(
            Platform::Registry::Key::currentUser().create(QStringLiteral("Software\\Test\\Spectrum"), key),
            ERROR_SUCCESS);
        // The module is entered with its key but without an object.
        container->addModule(CLSID_SpectrumModule, nullptr, key);
        services = std::make_unique<Testing::ScopedContainerServices>(container);
        const QString dataDir = env().homeDir() + QStringLiteral("/data/");
        QDir().mkpath(dataDir);
        // The folder is given as the path of a file within it; no file of that name is made.
        SetDefaultDataDir(CLSID_SpectrumModule, dataDir + QStringLiteral("x.spc"));
    }
    void TearDown() override
    {
        // Taken down in reverse order: the container's services go first, and the base, which was
        // set up first, goes last.
        services.reset();
        for (const auto& [name, value] : {std::pair{"LC_ALL", m_lcAll}, std::pair{"LANG", m_lang}})
            value.isNull() ? void(qunsetenv(name)) : void(qputenv(name, value));
        TempEnvTest::TearDown();
    }
    // Registers every shipped language library as scripts/run does; the count registered.
    int registerLanguageLibraries()
    {
        QFile list(Testing::buildLibDir() + QStringLiteral("/../share/orvexa/language-libraries.txt"));
        // A list that cannot be opened counts as nothing registered, and the test then stops at
        // its first assertion.
        if (!list.open(QIODevice::ReadOnly | QIODevice::Text))
            return 0;
        int registered = 0;
        for (const QByteArray& line : list.readAll().split('\n')) {
            // A line holds a class id, a language id in hexadecimal and a library's file name,
            // separated by spaces.
            const QStringList fields = QString::fromUtf8(line).split(u' ', Qt::SkipEmptyParts);
            CLSID clsid{};
            // The number of fields is tested first, as the later conditions read all three. Blank
            // lines, such as the one after the last line break, are passed over, and a line counts
            // only if its library was accepted.
            if (fields.size() == 3 && CLSIDFromString(fields[0], clsid) == S_OK &&
                TevUtil::AddLanguageDLL(clsid, WORD(fields[1].toUInt(nullptr, 16)),
                                        Testing::buildLibDir() + u'/' + fields[2]))
                ++registered;
        }
        return registered;
    }

    TevUtil::ScopedRecordingMessages messages;
    ComPtr<Testing::FakeContainer> container = Testing::FakeContainer::create();
    std::unique_ptr<Testing::ScopedContainerServices> services;
    // As a member the host outlives the sheet and the dialogs of the test body, which keep its
    // address.
    Host host;
    QByteArray m_lang, m_lcAll;
};

// One test: the module's library starts once per process.
TEST_F(EnglishWindowsTest, EveryWindowMethodTextAndMessageOfTheModuleIsEnglish)
{
    // The libraries must be registered before startLibrary, after which the module's resources are
    // expected to come from one of them.
    ASSERT_GT(registerLanguageLibraries(), 0);
    // The low ten bits of a locale id are its primary language, and 9 is English: 0x409 & 0x3FF
    // gives 9.
    ASSERT_EQ(Platform::Locale::threadLocale() & 0x3FF, 9u);
    startLibrary();
    // If both were the same, the module would be showing its built-in texts, and the checks below
    // would be about the wrong language.
    ASSERT_NE(moduleResources(), moduleBuiltInResources()) << "no language library for the module";

    // Texts are gathered under the name of their window while it is open and judged together at
    // the end.
    std::map<QString, QStringList> shown;
    std::map<QString, QStringList> cut; // the texts each window cuts
    // The file dialogs as the program lays them out.
    TevUI::FitEveryFileDialog(*qApp);

    // The method sheet, its second page reached by keys.
    CMethodPropSheet sheet(spectrumString(IDS_METHOD_SHEET_TITLE));
    ASSERT_TRUE(sheet.CreatePages());
    sheet.SetDocument(&host);
    // The range is given from high to low, yet the method text checked further down puts the lower
    // end first: 200.00 to 800.00.
    sheet.SetScanRange(800.0, 200.0);
    int pagesSeen = 0;
    // The modal loop blocks this function, so the key presses are queued here and run inside
    // DoModal. pagesSeen stays 0 if they do not get as far as the second page.
    QTimer::singleShot(0, &sheet, [&] {
        if (!QTest::qWaitForWindowActive(&sheet))
            return;
        shown[QStringLiteral("sheet, measurement page")] = windowTexts(&sheet);
        cut[QStringLiteral("sheet, measurement page")] = Testing::cutTexts(&sheet);
        keepPicture(&sheet, "measurement");
        // The key has to start from a field on the first page; Ctrl+PageDown there moves the sheet
        // on to the next page.
        QWidget* field = TevUtil::FindControl(sheet.GetPage(0), CMeasurePPG::IDC_START);
        field->setFocus();
        QTest::keyClick(field, Qt::Key_PageDown, Qt::ControlModifier);
        // The index counts from zero, so the second page at index 1 gives 2.
        pagesSeen = sheet.GetActiveIndex() + 1;
        shown[QStringLiteral("sheet, sample preparation page")] = windowTexts(&sheet);
        cut[QStringLiteral("sheet, sample preparation page")] = Testing::cutTexts(&sheet);
        keepPicture(&sheet, "sample-preparation");
        // Ends the modal loop, which makes DoModal return IDCANCEL.
        sheet.PressButton(PSBTN_CANCEL);
    });
    ASSERT_EQ(sheet.DoModal(), IDCANCEL);
    EXPECT_EQ(pagesSeen, 2);
    // No message may have come up so far. The list is not cleared before the baseline dialog,
    // whose check expects exactly one id in it.
    EXPECT_TRUE(messages.ids().isEmpty());
    const QStringList& sheetTexts = shown[QStringLiteral("sheet, measurement page")];
    EXPECT_EQ(sheet.windowTitle(), QStringLiteral("Spectrum Method"));
    for (const char* expected : {"Measurement", "Sample Preparation", "OK", "Cancel", "&Start:", "Sin&gle"})
        EXPECT_TRUE(sheetTexts.contains(QLatin1String(expected))) << expected;
    // The sheet is closed but its pages still exist, so their method texts can be read now.
    shown[QStringLiteral("measurement method text")] = methodText(sheet.GetMeasurePage());
    EXPECT_TRUE(
        shown[QStringLiteral("measurement method text")].contains(QStringLiteral("200.00 to 800.00")));
    shown[QStringLiteral("sample preparation method text")] =
        methodText(qobject_cast<CModuleBasePropPage*>(sheet.GetPage(1)));

    // The analyst and baseline dialogs.
    {
        CAnalystCommentDlg dialog;
        dialog.m_pDocument = &host;
        dialog.show();
        // Being visible is enough here, as no keys are sent to this dialog. The ones that get
        // typed into wait to become active.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
        shown[QStringLiteral("analyst dialog")] = windowTexts(&dialog);
        cut[QStringLiteral("analyst dialog")] = Testing::cutTexts(&dialog);
        keepPicture(&dialog, "analyst");
        EXPECT_TRUE(shown[QStringLiteral("analyst dialog")].contains(QStringLiteral("&Analyst:")));
    }
    {
        CBaselineParamsDialog dialog(190.0, 1100.0);
        dialog.show();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
        shown[QStringLiteral("baseline dialog")] = windowTexts(&dialog);
        keepPicture(&dialog, "baseline");
        // Its title and every text whole (the title was cut to "Basel...meters").
        EXPECT_GE(dialog.width(), TitleBarWidth(&dialog)) << dialog.windowTitle().toStdString();
        EXPECT_EQ(Testing::cutTexts(&dialog), QStringList());
        // A message the dialog shows: equal ends.
        for (QLineEdit* edit : {dialog.startEdit(), dialog.endEdit()}) {
            edit->setFocus();
            edit->selectAll();
            // 500 lies within the range of 190 to 1100, so each end is valid by itself and the
            // refusal comes from the two being equal.
            QTest::keyClicks(edit, QStringLiteral("500"));
        }
        QTest::keyClick(dialog.endEdit(), Qt::Key_Return);
        ASSERT_EQ(messages.ids(), QList<UINT>{IDS_WAVELENGTHS_MUST_DIFFER});
        shown[QStringLiteral("baseline message")] = {messages.messages()[0].text};
        EXPECT_EQ(messages.messages()[0].text, QStringLiteral("The wavelengths must differ."));
    }
    {
        CGotoWLDialog dialog(GotoWLTemplate(), 190.0, 1100.0);
        dialog.m_dWavelength = 546.1;
        dialog.show();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
        shown[QStringLiteral("go-to-wavelength dialog")] = windowTexts(&dialog);
        cut[QStringLiteral("go-to-wavelength dialog")] = Testing::cutTexts(&dialog);
        keepPicture(&dialog, "goto-wavelength");
        EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Go To Wavelength"));
        EXPECT_TRUE(
            shown[QStringLiteral("go-to-wavelength dialog")].contains(QStringLiteral("&Wavelength (nm.):")));
    }

    // The naming dialogs with the date and time bar, and the data file's tree.
    {
        CRenameDataSetDlg dialog(QStringLiteral("Ada"), QString(), QStringLiteral("/d/a.spc"),
                                 QStringLiteral("Storage 1"), QStringLiteral("Sample"));
        dialog.show();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
        shown[QStringLiteral("rename data-set dialog")] = windowTexts(&dialog);
        cut[QStringLiteral("rename data-set dialog")] = Testing::cutTexts(&dialog);
        keepPicture(&dialog, "rename-dataset");
        EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Rename Data Set"));
        for (const char* expected : {"Time", "Date", "Insert the time (Ctrl+Shift+T)"})
            EXPECT_TRUE(shown[QStringLiteral("rename data-set dialog")].contains(QLatin1String(expected)))
                << expected;
    }
    {
        CRenameFileDlg dialog(QStringLiteral("/d/a.spc"));
        dialog.show();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
        shown[QStringLiteral("rename file dialog")] = windowTexts(&dialog);
        cut[QStringLiteral("rename file dialog")] = Testing::cutTexts(&dialog);
        EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Rename File"));
    }
    {
        // No file is given, so the tree is empty and the dialog's own texts are what gets read.
        CFileDataSetTreeDlg dialog;
        dialog.show();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
        shown[QStringLiteral("file data-set tree dialog")] = windowTexts(&dialog);
        cut[QStringLiteral("file data-set tree dialog")] = Testing::cutTexts(&dialog);
        EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Select Data Set"));
        // This title is not part of the dialog above, so it is looked up directly in the module's
        // strings.
        EXPECT_EQ(spectrumString(IDS_DATA_NAV_TITLE), QStringLiteral("Data Set Selection"));
    }

    {
        CLumetaFileExportDlg dialog(0.5);
        dialog.show();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
        shown[QStringLiteral("earlier-package export dialog")] = windowTexts(&dialog);
        cut[QStringLiteral("earlier-package export dialog")] = Testing::cutTexts(&dialog);
        keepPicture(&dialog, "lumeta-export");
        EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Lumeta File Export"));
        EXPECT_EQ(dialog.instrumentCombo()->currentText(), QStringLiteral("RX-210 Series"));
        EXPECT_EQ(dialog.speedCombo()->currentText(), QStringLiteral("Fast"));
    }

    {
        CSaveAsDlg dialog(QStringLiteral("spc"), QStringLiteral("first.spc"), 0,
                          spectrumString(IDS_SAVEAS_FILTER), nullptr, nullptr);
        // Points the dialog at the test's home, so the files it lists do not depend on the
        // machine's real folders.
        dialog.setDirectory(env().homeDir());
        dialog.show();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
        shown[QStringLiteral("save-as dialog")] = windowTexts(&dialog);
        cut[QStringLiteral("save-as dialog")] = Testing::cutTexts(&dialog);
        keepPicture(&dialog, "save-as");
        EXPECT_EQ(dialog.selectedNameFilter(), QStringLiteral("Spectrum File (*.spc)"));
        EXPECT_EQ(dialog.sourceLabel()->text(), QStringLiteral("Data &file:"));
        // The label follows the chosen file type while the dialog is open: a data file is named
        // for the first type, a data set for the table.
        dialog.SetFilterIndex(CSaveAsDlg::TypeDataListTable);
        EXPECT_EQ(dialog.sourceLabel()->text(), QStringLiteral("Data &set:"));
    }

    // The file properties dialog over an empty memory, with the messages it shows on opening.
    {
        CSpectrumDoc document;
        // Drops the baseline message, so the messages added to the texts below are those of this
        // dialog.
        messages.clear();
        CFilePropDlg dialog(&document);
        dialog.show();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
        QStringList texts = windowTexts(&dialog);
        // The index is not a QTabBar, so windowTexts does not read its tabs. Their texts and tips
        // are fetched one by one, and the summary is added in the same way.
        for (UINT tab : {UINT(CFilePropDlg::TabMethod), UINT(CFilePropDlg::TabSummary)}) {
            QString text, tip;
            dialog.indexCtrl()->GetItem(tab, text, tip);
            texts << text << tip;
        }
        texts << dialog.summaryText();
        for (const TevUtil::Message& m : messages.messages())
            texts << m.text;
        shown[QStringLiteral("file properties dialog")] = texts;
        cut[QStringLiteral("file properties dialog")] = Testing::cutTexts(&dialog);
        keepPicture(&dialog, "file-properties");
        EXPECT_EQ(dialog.windowTitle(), QStringLiteral("File Properties"));
        for (const char* expected :
             {"&Delete", "&Show/Hide", "Disa&bled", "Summary", "No information available"})
            EXPECT_TRUE(texts.contains(QLatin1String(expected))) << expected;
    }

    // These checks do not stop at the first failure, so one run names each window with a cut or
    // Chinese text.
    for (const auto& [window, texts] : cut)
        EXPECT_TRUE(texts.isEmpty()) << window.toStdString() << ":\n" << texts.join(u'\n').toStdString();
    for (const auto& [window, texts] : shown) {
        // An empty list would pass the search for Chinese without anything having been read, so it
        // counts as a failure. This is where a page that gave no method text is caught.
        EXPECT_FALSE(texts.isEmpty()) << window.toStdString();
        for (const QString& t : texts)
            EXPECT_FALSE(hasCjk(t)) << window.toStdString() << ": " << t.toStdString();
    }
}

} // namespace
