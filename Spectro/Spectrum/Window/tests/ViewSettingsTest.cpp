// The module's settings sheet driven by keys: the miscellaneous page with its undoable change of
// the decimal places, and the stored delimiter and qualifier of exported text.
#include "WindowFixture.h"

#include "Container/Interfaces/ITEVUndoManager.h"
#include "Spectro/ModuleFramework/Spectrum.h"
#include "Spectro/Spectrum/SpectrumStrings.h"
#include "Spectro/Spectrum/Window/ViewSettings.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabBar>
#include <QTest>
#include <QTimer>

namespace ViewSettingsTesting {

using namespace Spectrum;
using namespace WindowTesting;

// Opens a document window before each test and gives helpers that drive the sheet by key presses.
// What a test did is then read back from the module key's Settings subkey, the real graph and the
// fake undo manager. registryValue answers 99 when nothing is stored, so an expected 99 in these
// tests means the value was not written. The undo manager reaches the document only in tests that
// call giveUndoManager before they show the sheet.
class ViewSettingsTest : public WindowTest {
protected:
    // The base must be set up first: openWindow takes the document template from the application
    // that the base creates and the module then initialises. A fatal failure here keeps the test
    // body from running, so tests use doc without checking it.
    void SetUp() override
    {
        WindowTest::SetUp();
        doc = openWindow();
        ASSERT_NE(doc, nullptr);
    }
    // Gives the document the container's undo manager, as the container does for its clients.
    void giveUndoManager()
    {
        ComPtr<ITEVUndoManagerClient> client;
        ASSERT_EQ(doc->GetControllingUnknown()->QueryInterface(ITEVUndoManagerClient::iid, client.putVoid()),
                  S_OK);
        // The context number 7 is the test's own choice. It comes back as ownerId of each task the
        // document adds, which ties the task to this document.
        ASSERT_EQ(client->InitUndoRedo(undo->unknown(), 7), S_OK);
        EXPECT_EQ(doc->GetUndoManager(), undo->unknown());
        EXPECT_EQ(doc->GetUndoContext(), 7u);
    }
    void show(CViewSettings& sheet)
    {
        sheet.show();
        // Simulated keys depend on the focus, and a widget has that only in an active window, so
        // the tests must not type before this wait succeeds.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&sheet));
    }
    static void retype(QLineEdit* edit, const QString& text)
    {
        edit->setFocus(Qt::TabFocusReason);
        // Selecting the old text makes the first typed character replace it. Otherwise typing 6
        // into a field holding 3 would give a two-digit text.
        edit->selectAll();
        QTest::keyClicks(edit, text);
    }
    static void pressEnter(QWidget* w) { QTest::keyClick(w, Qt::Key_Return); }
    int graphXDecimals()
    {
        auto* graph =
            dynamic_cast<SpectrumGraph::CSpectrumGraph*>(doc->GetDocumentPanes().GetSingleGraph()->graph());
        // The answer is -1 when the graph is not the real spectrum graph class, so a failed cast
        // cannot pass for an expected number of decimals.
        return graph ? int(graph->xDecimals()) : -1;
    }
    QString storedText(const QString& name)
    {
        Platform::Registry::Key key;
        // The marker tells a value that is absent from one stored as an empty text. The text
        // settings test relies on the difference.
        QString value = QStringLiteral("<none>");
        if (moduleKey.open(QStringLiteral("Settings"), key, Platform::Registry::Access::Read) ==
            ERROR_SUCCESS)
            key.queryString(name, value);
        return value;
    }
    void storeText(const QString& name, const QString& value)
    {
        Platform::Registry::Key key;
        ASSERT_EQ(moduleKey.create(QStringLiteral("Settings"), key), ERROR_SUCCESS);
        ASSERT_EQ(key.setString(name, value), ERROR_SUCCESS);
    }

    TestDoc* doc = nullptr;
    // Each test gets a new fixture and so a new manager, which means its list of added tasks
    // starts empty.
    ComPtr<Testing::FakeUndoManager> undo = Testing::FakeUndoManager::create();
};

// The caller's page goes in second place, between the miscellaneous and the links page. Without
// one the sheet has three pages.
TEST_F(ViewSettingsTest, PagesComeInOrderWithoutApply)
{
    CCSHelpPPG callerPage(4711);
    callerPage.setWindowTitle(QStringLiteral("Print presets"));
    CViewSettings sheet(IDS_SETTINGS_CAPTION, doc, &callerPage);
    ASSERT_EQ(sheet.GetPageCount(), 4);
    EXPECT_EQ(sheet.GetPage(0), &sheet.miscPage());
    EXPECT_EQ(sheet.GetPage(1), &callerPage);
    EXPECT_EQ(sheet.GetPage(2), &sheet.linksPage());
    EXPECT_EQ(sheet.GetPage(3), &sheet.textExportPage());
    show(sheet);
    EXPECT_FALSE(sheet.button(PSBTN_APPLYNOW)->isVisible());
    // Every page is reached from the keyboard; each is looked at.
    const char* names[] = {"misc", "caller", "links", "text"};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(sheet.GetActiveIndex(), i);
        sheet.grab().save(QStringLiteral("/tmp/spectrum-settings-%1.png").arg(QLatin1String(names[i])));
        // Ctrl+Tab goes to whichever widget has the focus, since the focus moves with the page.
        // The index is checked before each press, giving 0, 1, 2, 3, and the fourth press wraps
        // round to 0.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab, Qt::ControlModifier);
    }
    EXPECT_EQ(sheet.GetActiveIndex(), 0);
    CViewSettings without(IDS_SETTINGS_CAPTION, doc);
    EXPECT_EQ(without.GetPageCount(), 3);
}

// Follows one change all the way: from the field into the registry and the graph, and into a
// single undo task whose Undo and Redo must set both places again.
TEST_F(ViewSettingsTest, ChangedXDecimalsAreWrittenAppliedAndUndoneByOneTask)
{
    giveUndoManager();
    CViewSettings sheet(IDS_SETTINGS_CAPTION, doc);
    show(sheet);
    CMiscSettings& page = sheet.miscPage();
    // Nothing is stored for the decimals yet, so 2 and 3 are the values the page starts from. The
    // later steps count from them: two presses of Up turn 2 into 4.
    EXPECT_EQ(page.xDecimalsEdit()->text(), QStringLiteral("2"));
    EXPECT_EQ(page.yDecimalsEdit()->text(), QStringLiteral("3"));
    // Two steps up by the arrow key.
    page.xDecimalsEdit()->setFocus(Qt::TabFocusReason);
    QTest::keyClick(page.xDecimalsEdit(), Qt::Key_Up);
    QTest::keyClick(page.xDecimalsEdit(), Qt::Key_Up);
    EXPECT_EQ(page.xDecimalsEdit()->text(), QStringLiteral("4"));
    pressEnter(page.xDecimalsEdit());
    ASSERT_TRUE(sheet.hasEnded());
    EXPECT_EQ(registryValue(QStringLiteral("Settings"), QStringLiteral("XDecimals")), 4u);
    // The Y decimals were not touched, yet they are written along with X as 3. The two values are
    // stored as a pair once either changes.
    EXPECT_EQ(registryValue(QStringLiteral("Settings"), QStringLiteral("YDecimals")), 3u);
    EXPECT_EQ(graphXDecimals(), 4);
    EXPECT_EQ(registryValue(QStringLiteral("Settings"), QStringLiteral("NameFormat")), 99u); // not written

    ASSERT_EQ(undo->added.size(), 1u);
    EXPECT_EQ(undo->added[0].ownerId, 7);
    // The fake records the task as a pointer to const, while its methods are called here through a
    // non-const one.
    auto* task = const_cast<ITEVUndoRedo*>(undo->added[0].task);
    QString description;
    ASSERT_EQ(task->GetDescription(&description), S_OK);
    EXPECT_EQ(description, spectrumString(IDS_DECIMAL_POINT));
    ASSERT_EQ(task->Undo(), S_OK);
    // Undo writes the earlier number out. The value becomes 2, not absent as it was before the
    // sheet opened.
    EXPECT_EQ(registryValue(QStringLiteral("Settings"), QStringLiteral("XDecimals")), 2u);
    EXPECT_EQ(registryValue(QStringLiteral("Settings"), QStringLiteral("YDecimals")), 3u);
    EXPECT_EQ(graphXDecimals(), 2);
    ASSERT_EQ(task->Redo(), S_OK);
    EXPECT_EQ(registryValue(QStringLiteral("Settings"), QStringLiteral("XDecimals")), 4u);
    EXPECT_EQ(registryValue(QStringLiteral("Settings"), QStringLiteral("YDecimals")), 3u);
    EXPECT_EQ(graphXDecimals(), 4);
}

// The counterpart of the decimals test: a changed name format takes effect at once but leaves
// nothing to undo, even with an undo manager attached.
TEST_F(ViewSettingsTest, ANameFormatChangeIsWrittenAndAppliedWithoutATask)
{
    giveUndoManager();
    // Must be stored before the sheet is made, so that the list starts at entry 2 and one press of
    // Down leads to 3.
    setRegistryValue(QStringLiteral("Settings"), QStringLiteral("NameFormat"), 2);
    CViewSettings sheet(IDS_SETTINGS_CAPTION, doc);
    show(sheet);
    QComboBox* list = sheet.miscPage().nameFormatList();
    EXPECT_EQ(list->currentIndex(), 2);
    list->setFocus(Qt::TabFocusReason);
    QTest::keyClick(list, Qt::Key_Down);
    EXPECT_EQ(list->currentIndex(), 3);
    pressEnter(list);
    ASSERT_TRUE(sheet.hasEnded());
    EXPECT_EQ(registryValue(QStringLiteral("Settings"), QStringLiteral("NameFormat")), 3u);
    EXPECT_EQ(GetNameFormat(), 3);
    EXPECT_TRUE(undo->added.empty());
    // Unchanged decimals are not written on OK. This is why 99, the sign of a missing value, is
    // expected although the page showed numbers.
    EXPECT_EQ(registryValue(QStringLiteral("Settings"), QStringLiteral("XDecimals")), 99u);
}

// A refused number keeps the sheet open with one message and the focus back in the field.
// NotifyDelete belongs to the same page, so its 99 shows that a bad field stops the whole page
// from being stored.
TEST_F(ViewSettingsTest, DecimalsOutsideOneToFiveAreRefusedAndNothingIsWritten)
{
    // 0 and 6 lie just outside the range at either end, and 12 is a number of two digits whose
    // single digits would each be accepted.
    for (const char* typed : {"0", "6", "12"}) {
        // Messages pile up over the fixture's life, so the list is emptied each round for the
        // count of one to hold.
        messages.clear();
        CViewSettings sheet(IDS_SETTINGS_CAPTION, doc);
        show(sheet);
        retype(sheet.miscPage().yDecimalsEdit(), QString::fromLatin1(typed));
        pressEnter(sheet.miscPage().yDecimalsEdit());
        EXPECT_FALSE(sheet.hasEnded()) << typed;
        EXPECT_EQ(messages.messages().size(), 1) << typed;
        EXPECT_TRUE(sheet.miscPage().yDecimalsEdit()->hasFocus()) << typed;
        EXPECT_EQ(registryValue(QStringLiteral("Settings"), QStringLiteral("YDecimals")), 99u) << typed;
        EXPECT_EQ(registryValue(QStringLiteral("Settings"), QStringLiteral("NotifyDelete")), 99u) << typed;
    }
    // The arrows stop at the ends.
    CViewSettings sheet(IDS_SETTINGS_CAPTION, doc);
    show(sheet);
    QLineEdit* y = sheet.miscPage().yDecimalsEdit();
    retype(y, QStringLiteral("5"));
    QTest::keyClick(y, Qt::Key_Up);
    EXPECT_EQ(y->text(), QStringLiteral("5"));
    retype(y, QStringLiteral("1"));
    QTest::keyClick(y, Qt::Key_Down);
    EXPECT_EQ(y->text(), QStringLiteral("1"));
}

// A question without a stored value counts as on, and only a stored 0 clears its box. Space flips
// all three, so OK turns absent, absent, 0 into 0, 0, 1.
TEST_F(ViewSettingsTest, TheThreeQuestionsAreWrittenOnOkOnly)
{
    setRegistryValue(QStringLiteral("Settings"), QStringLiteral("NotifyDelete"), 0);
    // Cancel has to come first: it leaves the registry alone, so the second round starts from the
    // same boxes and the check of their first state holds in both.
    for (bool ok : {false, true}) {
        CViewSettings sheet(IDS_SETTINGS_CAPTION, doc);
        show(sheet);
        for (int id : {CMiscSettings::IDC_NOTIFY_CONVERTING, CMiscSettings::IDC_NOTIFY_OVERWRITING,
                       CMiscSettings::IDC_NOTIFY_DELETE}) {
            auto* box = qobject_cast<QCheckBox*>(TevUtil::FindControl(&sheet.miscPage(), id));
            ASSERT_NE(box, nullptr);
            EXPECT_EQ(box->isChecked(), id != CMiscSettings::IDC_NOTIFY_DELETE);
            box->setFocus(Qt::TabFocusReason);
            QTest::keyClick(box, Qt::Key_Space);
        }
        QTest::keyClick(QApplication::focusWidget(), ok ? Qt::Key_Return : Qt::Key_Escape);
        ASSERT_TRUE(sheet.hasEnded());
        EXPECT_EQ(registryValue(QStringLiteral("Settings"), QStringLiteral("NotifyConverting")),
                  ok ? 0u : 99u);
        EXPECT_EQ(registryValue(QStringLiteral("Settings"), QStringLiteral("NotifyOverwriting")),
                  ok ? 0u : 99u);
        EXPECT_EQ(registryValue(QStringLiteral("Settings"), QStringLiteral("NotifyDelete")), ok ? 1u : 0u);
    }
}

TEST_F(ViewSettingsTest, TextSettingsShowAnEmptyDelimiterAsASpaceAndAreStoredOnOkOnly)
{
    // An empty text is stored on purpose, which is not the same as no value: the page must show it
    // as a space, while Cancel must leave it empty.
    storeText(QStringLiteral("TextDelimiter"), QString());
    struct Run {
        int key;
        const char* delimiter; // stored afterwards
        const char* qualifier;
    };
    // Escape leaves the empty delimiter and the missing qualifier as they were. Return stores the
    // chosen comma together with the double quote, which the test never picks and which is
    // therefore the page's starting qualifier.
    const Run runs[] = {{Qt::Key_Escape, "", "<none>"}, {Qt::Key_Return, ",", "\""}};
    for (const Run& run : runs) {
        CViewSettings sheet(IDS_SETTINGS_CAPTION, doc);
        char shown = 0;
        // DoModal does not return until the sheet closes, so the steps are queued beforehand and
        // run once its event loop starts. The captured locals outlive that loop.
        QTimer::singleShot(0, &sheet, [&] {
            ASSERT_TRUE(QTest::qWaitForWindowActive(&sheet));
            CTextExportDlg& page = sheet.textExportPage();
            shown = page.GetDelimiter();
            ASSERT_TRUE(sheet.SetActivePage(&page));
            if (run.key == Qt::Key_Return) {
                // The comma's button is addressed as the one whose id follows the tab's.
                auto* comma = qobject_cast<QRadioButton*>(
                    TevUtil::FindControl(&page, CTextExportDlg::IDC_DELIM_TAB + 1));
                ASSERT_NE(comma, nullptr);
                comma->setFocus(Qt::TabFocusReason);
                QTest::keyClick(comma, Qt::Key_Space);
            }
            page.grab().save(QStringLiteral("/tmp/spectrum-settings-text-export.png"));
            QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : &sheet,
                            Qt::Key(run.key));
        });
        EXPECT_EQ(sheet.DoModal(), run.key == Qt::Key_Return ? IDOK : IDCANCEL);
        EXPECT_EQ(shown, ' ');
        EXPECT_EQ(storedText(QStringLiteral("TextDelimiter")), QString::fromLatin1(run.delimiter));
        EXPECT_EQ(storedText(QStringLiteral("TextQualifier")), QString::fromLatin1(run.qualifier));
    }
    // No qualifier is stored as an empty text, and read back as none.
    CViewSettings::WriteTextSettings('\t', 0);
    // The starting values differ from the expected ones, so the checks pass only if
    // ReadTextSettings sets both. A qualifier written as 0 comes back as a space, not as 0.
    char delimiter = 0, qualifier = 'x';
    CViewSettings::ReadTextSettings(delimiter, qualifier);
    EXPECT_EQ(delimiter, '\t');
    EXPECT_EQ(qualifier, ' ');
    EXPECT_EQ(storedText(QStringLiteral("TextQualifier")), QString());
}

} // namespace ViewSettingsTesting
