// The Settings sheet's pages under the English set-up (the shared dialog library's English texts
// registered, English the thread's language before the module starts), by keys, with screenshots.
// Alone in its program: the languages are chosen once per process.
#include "Spectro/Photometric/Method/tests/SheetTestSupport.h"

#include "Common/TevUI/TevUI.h"
#include "Common/TevUtil/TevUtil.h"
#include "Platform/Locale/Locale.h"
#include "Spectro/Photometric/Method/SettingsSheet.h"
#include "Testing/Printers.h"

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>

namespace SettingsEnglishTesting {
namespace {

using namespace SheetTests;

// Opens the Settings sheet with English resources and works through it as a user would, by keys
// alone. The set-up order matters: the English library is registered and the thread's language set
// before startLibrary(), and the container with the module's key is in place before the sheet is
// built. The test then reads the texts of the first page, moves to the second, picks a delimiter
// of its own, closes with Enter and follows that delimiter from the page into the saved settings.
TEST(SettingsSheetInEnglish, TheGeneralAndTextExportPagesReadEnglishAndWorkByKeys)
{
    Testing::ScopedTestEnvironment env;
    // The 9 is the primary language identifier of English, the low ten bits of the locale 0x0409
    // set below: 0x0409 & 0x3FF = 9.
    ASSERT_TRUE(TevUtil::AddLanguageDLL(TevUI::CLSID_TevUI, 9,
                                        Testing::buildLibDir() + QStringLiteral("/libtevui-en.so")));
    ASSERT_TRUE(Platform::Locale::setThreadLocale(0x0409));
    startLibrary();
    Platform::Registry::Key moduleKey;
    ASSERT_EQ(Platform::Registry::Key::currentUser().create(QStringLiteral("Software\\Test\\Photometric"),
                                                            moduleKey),
              ERROR_SUCCESS);
    ComPtr<Testing::FakeContainer> container = Testing::FakeContainer::create();
    container->addModule(CLSID_PhotometricModule, nullptr, moduleKey);
    Testing::ScopedContainerServices services(container);
    TevUtil::ScopedRecordingMessages messages;
    FakeMethodHost document;

    CPhotoSettingsSheet sheet(IDS_SETTINGS_CAPTION, &document, nullptr);
    showAndWait(&sheet);
    EXPECT_EQ(sheet.windowTitle(), QStringLiteral("Settings"));
    CGeneralSettingsPropPage& general = sheet.generalPage();
    EXPECT_EQ(general.caption(), QStringLiteral("General"));
    QStringList labels;
    for (const auto* label : general.findChildren<QLabel*>())
        labels << label->text();
    // Compares the whole list, so an extra, missing or reordered label fails as well as a wrong
    // text. The ampersands mark the access keys and are part of the text.
    EXPECT_EQ(labels, (QStringList{QStringLiteral("&Standard and S.E.P. Tables\nand Standard Curve:"),
                                   QStringLiteral("S&ample Table and Sample Graph:")}));
    EXPECT_EQ(general.restoreLayoutBox()->text(), QStringLiteral("&Restore layout from data file"));
    EXPECT_EQ(sheet.button(PSBTN_OK)->text(), QStringLiteral("OK"));
    EXPECT_EQ(sheet.button(PSBTN_CANCEL)->text(), QStringLiteral("Cancel"));
    saveShot(&sheet, "settings-general");

    // Sent to whichever widget has the focus, so the page change also depends on the sheet
    // handling the key from inside a page.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab, Qt::ControlModifier);
    ASSERT_EQ(sheet.GetActiveIndex(), 1);
    CTextExportDlg& text = sheet.textExportPage();
    EXPECT_EQ(text.caption(), QStringLiteral("Text Export"));
    QStringList radios;
    for (const auto* radio : text.findChildren<QRadioButton*>())
        radios << radio->text();
    EXPECT_EQ(radios, (QStringList{QStringLiteral("&Tab"), QStringLiteral("&Comma"), QStringLiteral("&Space"),
                                   QStringLiteral("Se&micolon"), QStringLiteral("&Other"),
                                   QStringLiteral("Dou&ble quote"), QStringLiteral("Sin&gle quote"),
                                   QStringLiteral("&None")}));
    // The other delimiter by its key, a character typed into its box, and OK by Enter.
    ASSERT_TRUE(pressAlt(&sheet, Qt::Key_O, [&] { return text.otherEdit()->isEnabled(); }));
    // The box takes typed characters only once enabled, which the access key has just done by
    // choosing the other delimiter.
    text.otherEdit()->setFocus(Qt::TabFocusReason);
    QTest::keyClicks(text.otherEdit(), QStringLiteral("|"));
    saveShot(&sheet, "settings-text-export");
    // Enter goes to the edit box, not to the OK button, so the sheet must close from within the
    // page.
    QTest::keyClick(text.otherEdit(), Qt::Key_Return);
    ASSERT_TRUE(sheet.hasEnded());
    EXPECT_EQ(sheet.result(), IDOK);
    // The page still holds its choice after the sheet has ended; the saving below then makes it
    // readable through GetTextExportDelimiter().
    EXPECT_EQ(text.GetDelimiter(), '|');
    EXPECT_TRUE(sheet.SaveTextExportSettings());
    EXPECT_EQ(GetTextExportDelimiter(), QStringLiteral("|"));
    EXPECT_TRUE(messages.messages().isEmpty());
}

} // namespace
} // namespace SettingsEnglishTesting
