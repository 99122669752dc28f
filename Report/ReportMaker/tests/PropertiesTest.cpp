// The report window's rulers and properties: dragging the margins, the selection's link pane in the pinned
// sheet and what its events do, the settings sheet with its undo step and registry values, the page-setup
// undo step and the report file's properties, by keys where a user meets them.
#include "ReportWindowFixture.h"

#include "Common/TevUI/IntlEdit.h"
#include "Common/TevUtil/TevUtil.h"
#include "Container/Interfaces/ITEVReportField.h"
#include "Report/DrawObjects/LinkPaneCtrl.h"
#include "Report/DrawObjects/TextObjectCtrl.h"
#include "Report/LinkList/ILinkList.h"
#include "Report/LinkList/LinkListCtrl.h"
#include "Report/ReportMaker/OptionsSheet.h"
#include "Report/ReportMaker/RGChildFrame.h"
#include "Report/ReportMaker/RGDocTemplate.h"
#include "Report/ReportMaker/RGFilePropertiesDialog.h"
#include "Report/ReportMaker/RGRulerClient.h"
#include "Report/ReportMaker/RGView.h"
#include "Report/ReportMaker/ReportMenus.h"
#include "Report/ReportMaker/ReportTasks.h"
#include "Testing/ControlHost/ControlHost.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

namespace ReportTesting {
namespace {

// The same id is used to add the fake client to the container and to name it to the report module,
// which is how the two are brought together.
constexpr GUID kLinkClient = makeGuid("{7C3B1D2E-5A40-4F61-9B8C-1D2E3F4A5B61}");

// The fixture adds to the report window a recording sheet in place of the real one and a fake
// client known to the container. Most tests then drive the window through commands and keys and
// read the result from the report, the registry or these two recorders.
class PropertiesTest : public ReportWindowFixture {
protected:
    void registerControls() override
    {
        DrawObjects::CTextObjectCtrl::registerClass();
        DrawObjects::CDefaultLinkPaneCtrl::registerClass();
        LinkList::CLinkListCtrl::registerClass();
    }
    // The members are built with the fixture object, before SetUp runs, so the sheet exists when
    // the base class asks for it.
    IUnknown* pinnedSheet() override { return sheet->unknown(); }
    bool focusView() const override { return false; }
    void SetUp() override
    {
        ReportWindowFixture::SetUp();
        // An ASSERT that fails in the base class leaves just that function. Without this test the
        // line below would go on with a window that was not fully set up.
        if (HasFatalFailure())
            return;
        container->addModule(kLinkClient, ComPtr<IUnknown>(client->unknown()));
    }
    // A client's object linked through the link list: two links offered, at most one chosen.
    CRGCntrItem* linkedObject()
    {
        const QString group = QStringLiteral("Results"), menu = QStringLiteral("&Results");
        // The order matters: the client is made known first, then its printable item, and the
        // object placed last is linked by the same ids. EXPECT is used throughout because ASSERT
        // cannot stand in a function that returns a value.
        EXPECT_EQ(module->AddClient(&kLinkClient, &group, &menu), S_OK);
        const QString prompt = QStringLiteral("Insert the result table\nResult Table");
        const QString text = QStringLiteral("Result &Table");
        Platform::Com::Variant first, second, link = Platform::Com::Variant::fromBool(true);
        // The link list gets the second list as identifiers and the first as texts.
        Platform::Com::PutBstrVector(&first, {QStringLiteral("Sample A"), QStringLiteral("Sample B")});
        Platform::Com::PutBstrVector(&second, {QStringLiteral("A"), QStringLiteral("B")});
        // The 1 after the link value is the largest number of links that may be chosen; the link
        // list reports it as maximumLinks.
        EXPECT_EQ(module->AddPrintableItem(&kLinkClient, &Testing::CLSID_TestControl, &prompt, &first,
                                           &second, &link, 1, &LinkList::CLSID_LinkListCtrl, &text),
                  S_OK);
        CRGCntrItem* item = place(*report, Testing::CLSID_TestControl, 1, {1440, 1440, 4320, 2880});
        Platform::Com::Variant linkValue = Platform::Com::Variant::fromBool(true);
        // The link names the pane's class and the client, and the values that follow hold the
        // choice. "A" is an identifier from the second list; its text in the pane is "Sample A".
        item->SetLink(1, LinkList::CLSID_LinkListCtrl, kLinkClient, &linkValue);
        Platform::Com::Variant data;
        Platform::Com::PutBstrVector(&data, {QStringLiteral("A")});
        item->SetLinkValues(data, Platform::Com::Variant::fromBool(true));
        return item;
    }
    static CCmdUI update(CRGChildFrame* f, UINT id)
    {
        // The handler writes its answer into a fresh object, so nothing is left over from an
        // earlier query.
        CCmdUI ui(id);
        f->OnUpdateCommand(id, &ui);
        return ui;
    }
    LinkList::CLinkListCtrl* linkList() const
    {
        // The cast gives null when there is no pane or when it is of another class, so callers
        // check the pointer before using it.
        return qobject_cast<LinkList::CLinkListCtrl*>(view->linkPane().LinkPaneWindow());
    }
    DWORD settingsValue(const char* name)
    {
        Platform::Registry::Key settings;
        EXPECT_EQ(moduleKey.open(QStringLiteral("Settings"), settings), ERROR_SUCCESS);
        // The default is a value that no setting here takes. A missing entry then fails the
        // comparison and cannot pass for a 0.
        return settings.dwordValue(QString::fromLatin1(name), 0xDEAD);
    }

    ComPtr<Testing::FakeReportClient> client = Testing::FakeReportClient::create();
    ComPtr<Testing::RecordingPinnedSheet> sheet = Testing::RecordingPinnedSheet::create();
};

// ---- The settings page --------------------------------------------------------------------------

TEST_F(PropertiesTest, TheSettingsPageShowsTheSpacingInItsUnitAndConvertsItWithTheUnit)
{
    struct Case {
        int twips;
        int units;
        double shown;
    };
    // An inch is 1440 twips or 25.4 mm, so 720 twips are 0.5 inch or 12.7 mm. 57 twips are 1.005
    // mm and are shown as 1.0.
    for (const Case& c : {Case{720, 0, 0.5}, Case{720, 1, 12.7}, Case{1440, 0, 1.0}, Case{57, 1, 1.0}}) {
        CGeneralPage page;
        page.SetUnits(c.units);
        page.SetGridSpacingTwips(c.twips);
        EXPECT_DOUBLE_EQ(page.gridSpacing(), c.shown) << c.twips << " twips, units " << c.units;
    }
    // Typed in inches, the unit switched to millimetres by keys: three digits are shown.
    struct Switch {
        const char* typed;
        const char* shown;
    };
    // The text is converted when the unit changes: 1.234 x 25.4 = 31.34, which is shown as 31.3.
    for (const Switch& s : {Switch{"0.5", "12.7"}, Switch{"1.234", "31.3"}, Switch{"2", "50.8"}}) {
        CGeneralPage page;
        page.show();
        page.InitPage();
        page.spacingEdit()->setText(QString::fromLatin1(s.typed));
        // The box has the focus and starts on inches, so one Down moves it to millimetres just as
        // a user would.
        page.unitsBox()->setFocus();
        QTest::keyClick(page.unitsBox(), Qt::Key_Down);
        EXPECT_EQ(page.GetUnits(), 1) << s.typed;
        EXPECT_EQ(page.spacingEdit()->text(), QString::fromLatin1(s.shown)) << s.typed;
        // The upper limit is converted with the unit: 17 inches are 431.8 mm.
        EXPECT_NEAR(page.maximumSpacing(), 17.0 * 25.4, 1e-9);
    }
    // One millimetre is stored as 57 twips; half an inch as 720.
    CGeneralPage mm;
    // One millimetre is 56.7 twips. Going from 57 twips to the shown 1.0 and back must round to 57
    // again, or the spacing would drift each time the sheet is opened.
    mm.SetUnits(1);
    mm.SetGridSpacingTwips(57);
    EXPECT_EQ(mm.GetGridSpacingTwips(), 57);
    CGeneralPage inch;
    inch.SetGridSpacingTwips(720);
    EXPECT_EQ(inch.GetGridSpacingTwips(), 720);
}

// The typed text is taken or refused by UpdateData, which also shows the message. Both ends of the
// range are tried in both units, along with an empty field.
TEST_F(PropertiesTest, TheSettingsPageRefusesASpacingOfZeroOrLessAndAboveItsLargest)
{
    struct Case {
        int units;
        const char* typed;
        bool taken;
    };
    // The limits lie between neighbouring rows: in inches 0.0004 is too small and 0.001 is taken,
    // in millimetres 0.05 and 0.1. At the top 431.7 mm is below 17 inches, which is 431.8 mm, and
    // 432 is above.
    const Case cases[] = {{0, "0", false},    {0, "-1", false},   {0, "0.0004", false}, {0, "0.001", true},
                          {0, "17", true},    {0, "17.5", false}, {1, "0.05", false},   {1, "0.1", true},
                          {1, "431.7", true}, {1, "432", false},  {0, "", false}};
    for (const Case& c : cases) {
        messages.clear();
        // A new page for each row keeps a refused text from affecting the next one.
        CGeneralPage page;
        page.SetUnits(c.units);
        page.InitPage();
        page.spacingEdit()->setText(QString::fromLatin1(c.typed));
        // TRUE moves the data from the controls into the page, and the result is FALSE when a
        // field is refused. A message appears exactly in the refused cases.
        EXPECT_EQ(page.UpdateData(TRUE) != FALSE, c.taken) << c.units << " '" << c.typed << "'";
        EXPECT_EQ(messages.messages().isEmpty(), c.taken) << c.typed;
        if (!c.taken) {
            EXPECT_EQ(messages.ids(), QList<UINT>{TevUtil::IDS_TEV_PARSE_REAL_RANGE}) << c.typed;
        }
        if (c.taken) {
            // The smallest spacing taken must still give a grid: 0.001 inch is 1.44 twips and may
            // not end up as 0.
            EXPECT_GT(page.GetGridSpacingTwips(), 0) << c.typed;
        }
    }
}

// ---- The settings command -----------------------------------------------------------------------

TEST_F(PropertiesTest, SettingsByKeysGoIntoTheReportAndTheRegistryAndUndoRestoresTheReportOnly)
{
    // The starting values are set by hand so that every key below changes something, and so that
    // the two colours can be recognised later in the registry and the undo step.
    CReportSettings& s = report->settings();
    s.units = 0;
    s.gridSpacing = 720;
    s.snapToGrid = 0;
    s.showFields = 0;
    s.gridColor = 0x00C0C0C0;
    s.marginColor = 0x00FF00FF;
    QString title;
    QStringList buttons;
    // The runner takes the place of the modal loop. It gets the finished dialog, plays the user's
    // keys and returns the result that the command then acts on.
    view->SetDialogRunner([&](CDialog& dialog) {
        dialog.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&dialog));
        title = dialog.windowTitle();
        for (QPushButton* b : dialog.findChildren<QPushButton*>())
            if (b->isVisible())
                buttons << b->text();
        // ASSERT cannot be used in a lambda that returns a value, so a missing page is reported
        // and the dialog counts as cancelled.
        auto* page = dialog.findChild<CGeneralPage*>();
        EXPECT_TRUE(page);
        if (!page)
            return IDCANCEL;
        // The report's 720 twips arrive in the field as half an inch.
        EXPECT_EQ(page->spacingEdit()->text(), QStringLiteral("0.5"));
        Testing::saveShot(shotOf(&dialog), "report-settings");
        // Alt+U to the units, Down to millimetres; Alt+F shows field names; Alt+G snaps; Alt+S to
        // the spacing, which becomes 10 mm; Enter.
        QTest::keyClick(&dialog, Qt::Key_U, Qt::AltModifier);
        EXPECT_EQ(QApplication::focusWidget(), page->unitsBox());
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
        auto* fields = qobject_cast<QCheckBox*>(TevUtil::FindControl(page, CGeneralPage::IDC_SHOW_FIELDS));
        auto* snap = qobject_cast<QCheckBox*>(TevUtil::FindControl(page, CGeneralPage::IDC_SNAP));
        QTest::keyClick(&dialog, Qt::Key_F, Qt::AltModifier);
        // A check box reached by its Alt letter is clicked with a short animation in Qt, so its
        // state changes a little later and has to be waited for. The combo box and the edit field
        // just take the focus, which can be checked at once.
        EXPECT_TRUE(QTest::qWaitFor([&] { return fields->isChecked(); }));
        QTest::keyClick(&dialog, Qt::Key_G, Qt::AltModifier);
        EXPECT_TRUE(QTest::qWaitFor([&] { return snap->isChecked(); }));
        QTest::keyClick(&dialog, Qt::Key_S, Qt::AltModifier);
        EXPECT_EQ(QApplication::focusWidget(), page->spacingEdit());
        // The field still holds the converted 12.7. Selecting it makes the typed digits replace
        // it.
        page->spacingEdit()->selectAll();
        QTest::keyClicks(page->spacingEdit(), QStringLiteral("10"));
        QTest::keyClick(page->spacingEdit(), Qt::Key_Return);
        return dialog.result() == QDialog::Accepted ? IDOK : IDCANCEL;
    });
    frame->OnCommand(ID_SETTINGS);
    EXPECT_EQ(title, QStringLiteral("Report Generator Settings"));
    // Button texts are compared with and without the ampersand, because text() gives the mnemonic
    // mark back as part of the text.
    EXPECT_FALSE(buttons.contains(QStringLiteral("&Apply")) || buttons.contains(QStringLiteral("Apply")));
    EXPECT_FALSE(buttons.contains(QStringLiteral("Help")) || buttons.contains(QStringLiteral("&Help")));
    EXPECT_EQ(s.units, 1);
    // 10 mm are 10 / 25.4 x 1440 = 566.9 twips, stored as 567.
    EXPECT_EQ(s.gridSpacing, 567);
    EXPECT_EQ(s.snapToGrid, 1);
    EXPECT_EQ(s.showFields, 1);
    // The eight values, as the report now has them.
    EXPECT_EQ(settingsValue("Report Units"), 1u);
    EXPECT_EQ(settingsValue("Grid Spacing"), 567u);
    EXPECT_EQ(settingsValue("Snap To Grid"), 1u);
    EXPECT_EQ(settingsValue("Show Fields"), 1u);
    EXPECT_EQ(settingsValue("Grid Color"), 0x00C0C0C0u);
    EXPECT_EQ(settingsValue("Margin Color"), 0x00FF00FFu);
    // Zoom and detail are not on the sheet. They are written along with the rest, so they are
    // compared with whatever the report holds.
    EXPECT_EQ(settingsValue("Zoom"), DWORD(s.zoom));
    EXPECT_EQ(settingsValue("Detail"), DWORD(s.detail));

    // All the changes of one visit to the sheet form a single undo step, owned by the report
    // window.
    ASSERT_EQ(undo->added.size(), 1u);
    EXPECT_EQ(undo->added[0].ownerId, frame->undoNumber());
    const auto task = undo->manager().NewestUndo();
    ASSERT_TRUE(task);
    QString description;
    task->GetDescription(&description);
    EXPECT_EQ(description, QStringLiteral("Settings"));
    s.gridColor = 0x00123456; // a colour the sheet did not set stays out of the task
    undo->manager().undoTo(task.get(), 0);
    // Undo puts all six options back together. The grid colour changed by hand in between also
    // returns to the value from before the sheet.
    EXPECT_EQ(report->GetOptions(), (CReportOptions{0x00C0C0C0, 0x00FF00FF, 0, 0, 0, 720}));
    EXPECT_EQ(settingsValue("Report Units"), 1u) << "the registry keeps the new values";
    EXPECT_EQ(settingsValue("Grid Spacing"), 567u);
    // The redo state was taken when the sheet was closed, so it too brings the original grid
    // colour.
    undo->manager().redoTo(task.get(), 0);
    EXPECT_EQ(report->GetOptions(), (CReportOptions{0x00C0C0C0, 0x00FF00FF, 1, 1, 1, 567}));
}

// Three ways in which the settings command must leave report, undo list and registry alone:
// Escape, OK in a view without a frame, and a user without the right to modify. The run counter
// tells whether the sheet came up at all.
TEST_F(PropertiesTest, SettingsCancelledRefusedOrWithoutAFrameChangeNothing)
{
    const CReportOptions before = report->GetOptions();
    int runs = 0;
    // The text is changed in both endings. Two inches would give 2880 twips, so an applied value
    // could not go unnoticed in the options.
    auto typeAndEnd = [&](CDialog& dialog, bool ok) {
        ++runs;
        dialog.show();
        auto* page = dialog.findChild<CGeneralPage*>();
        page->spacingEdit()->setText(QStringLiteral("2"));
        QTest::keyClick(page->spacingEdit(), ok ? Qt::Key_Return : Qt::Key_Escape);
        return dialog.result() == QDialog::Accepted ? IDOK : IDCANCEL;
    };
    // Escape.
    view->SetDialogRunner([&](CDialog& dialog) { return typeAndEnd(dialog, false); });
    frame->OnCommand(ID_SETTINGS);
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(report->GetOptions(), before);
    EXPECT_TRUE(undo->added.empty());
    Platform::Registry::Key settings;
    ASSERT_EQ(moduleKey.open(QStringLiteral("Settings"), settings), ERROR_SUCCESS);
    // The value's name is looked for rather than its content, because a default read back could
    // hide that it was written.
    EXPECT_FALSE(settings.valueNames().contains(QStringLiteral("Grid Spacing")));

    // A view outside the report window: OK applies nothing.
    CRGView loose(report, nullptr, 96, 96);
    loose.SetDialogRunner([&](CDialog& dialog) { return typeAndEnd(dialog, true); });
    loose.OnCommand(ID_SETTINGS);
    // The sheet did run and was accepted, so it is the missing frame that keeps the values from
    // being applied.
    EXPECT_EQ(runs, 2);
    EXPECT_EQ(report->GetOptions(), before);
    EXPECT_TRUE(undo->added.empty());
    EXPECT_FALSE(settings.valueNames().contains(QStringLiteral("Grid Spacing")));

    // Without the right to modify: disabled, refused with the message, no sheet.
    modifyRight(false);
    EXPECT_FALSE(update(frame, ID_SETTINGS).enabled());
    frame->OnCommand(ID_SETTINGS);
    // The count stays at 2, which shows that the refusal comes before the sheet is made.
    EXPECT_EQ(runs, 2);
    // value() gives an empty string for an index outside the list, so a missing message fails the
    // comparison without a crash.
    EXPECT_EQ(statusMessages.value(statusMessages.size() - 1),
              QStringLiteral("You do not have rights to modify this report"));
    modifyRight(true);
    EXPECT_TRUE(update(frame, ID_SETTINGS).enabled());
}

// ---- Page setup ---------------------------------------------------------------------------------

TEST_F(PropertiesTest, UndoOfAPageSetupBringsBackTheStateBeforeAndRedoTheOneAfter)
{
    CPrinterCfg* cfg = report->printerCfg();
    ASSERT_TRUE(cfg);
    const CPageSetupState before = cfg->GetPageSetupState();
    // The new state differs in margins, paper, printer names and printer settings, so a part
    // forgotten by undo or redo makes the comparison fail.
    CPageSetupState after = before;
    after.margins = QMargins(720, 360, 1080, 1440);
    // This is A4 in twips: 210 mm are 11906 and 297 mm are 16838.
    after.paper = QSize(11906, 16838);
    after.names = inkjet().names;
    after.devMode = unusual();
    // If both states were equal, the checks after undo and redo would pass without anything being
    // restored.
    ASSERT_FALSE(after == before);
    // The state is applied to the configuration first. PageSetupDone then gets both states and
    // records the undo step.
    cfg->ApplyPageSetup(after);
    report->PageSetupDone(before, after);
    ASSERT_EQ(undo->added.size(), 1u);
    const auto task = undo->manager().NewestUndo();
    QString description;
    task->GetDescription(&description);
    EXPECT_EQ(description, QStringLiteral("Page Setup"));
    undo->manager().undoTo(task.get(), 0);
    EXPECT_TRUE(cfg->GetPageSetupState() == before);
    EXPECT_EQ(report->GetMargins(), before.margins);
    undo->manager().redoTo(task.get(), 0);
    EXPECT_TRUE(cfg->GetPageSetupState() == after);
    EXPECT_EQ(report->GetPaperSize(), QSize(11906, 16838));
}

// ---- File properties ----------------------------------------------------------------------------

TEST_F(PropertiesTest, FilePropertiesShowTheReportReadOnlyAndGrowWithTheDialog)
{
    // The report has no file yet, so the name field has to show its title.
    ASSERT_TRUE(report->GetPathName().isEmpty());
    // The same runner serves two rounds and uses this counter to close the dialog once with Escape
    // and once with Return.
    int runs = 0;
    view->SetDialogRunner([&](CDialog& dialog) {
        ++runs;
        auto* d = qobject_cast<CRGFilePropertiesDialog*>(&dialog);
        EXPECT_TRUE(d);
        if (!d)
            return IDCANCEL;
        d->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(d));
        EXPECT_EQ(d->windowTitle(), QStringLiteral("File Properties"));
        EXPECT_EQ(d->field(CRGFilePropertiesDialog::IDC_NAME)->text(), report->GetTitle());
        EXPECT_EQ(d->field(CRGFilePropertiesDialog::IDC_ANALYST)->text(), report->author());
        EXPECT_EQ(d->field(CRGFilePropertiesDialog::IDC_COMPANY)->text(), report->company());
        EXPECT_EQ(d->field(CRGFilePropertiesDialog::IDC_DATE)->text(), report->creationDate().DateFormat());
        // Comparing with the report's own date would also pass if both were empty, so the field is
        // tested for content as well.
        EXPECT_FALSE(d->field(CRGFilePropertiesDialog::IDC_DATE)->text().isEmpty());
        Testing::saveShot(shotOf(d), "report-file-properties");
        // Alt+A reaches the analyst; typing changes nothing.
        QTest::keyClick(d, Qt::Key_A, Qt::AltModifier);
        QLineEdit* analyst = d->field(CRGFilePropertiesDialog::IDC_ANALYST);
        EXPECT_EQ(QApplication::focusWidget(), analyst);
        const QString was = analyst->text();
        // A read-only field still takes the focus, so its text can be selected and copied, but it
        // ignores typed characters.
        QTest::keyClicks(analyst, QStringLiteral("xyz"));
        EXPECT_EQ(analyst->text(), was);
        for (UINT id : {CRGFilePropertiesDialog::IDC_NAME, CRGFilePropertiesDialog::IDC_ANALYST,
                        CRGFilePropertiesDialog::IDC_COMPANY, CRGFilePropertiesDialog::IDC_DATE})
            EXPECT_TRUE(d->field(id)->isReadOnly()) << id;
        // Wider by 100 pixels: the fields by 100, OK by 50 to the right.
        QWidget* ok = TevUtil::FindControl(d, IDOK);
        // Widths and the button's place are noted before resizing, since the dialog's own size
        // depends on font and style.
        std::vector<int> widths;
        for (UINT id : {CRGFilePropertiesDialog::IDC_NAME, CRGFilePropertiesDialog::IDC_ANALYST,
                        CRGFilePropertiesDialog::IDC_COMPANY, CRGFilePropertiesDialog::IDC_DATE})
            widths.push_back(d->field(id)->width());
        const QPoint okAt = ok->pos();
        d->resize(d->width() + 100, d->height());
        int i = 0;
        for (UINT id : {CRGFilePropertiesDialog::IDC_NAME, CRGFilePropertiesDialog::IDC_ANALYST,
                        CRGFilePropertiesDialog::IDC_COMPANY, CRGFilePropertiesDialog::IDC_DATE})
            EXPECT_EQ(d->field(id)->width(), widths[size_t(i++)] + 100) << id;
        // The button stays centred, so it moves by half of what the dialog gains and keeps its
        // height, as the dialog grew in width alone.
        EXPECT_EQ(ok->pos(), okAt + QPoint(50, 0));
        // Either way of closing must leave the report unmodified and the author as before, which
        // is checked after both rounds.
        QTest::keyClick(analyst, runs == 1 ? Qt::Key_Escape : Qt::Key_Return);
        return d->result() == QDialog::Accepted ? IDOK : IDCANCEL;
    });
    report->SetModifiedFlag(FALSE);
    const QString author = report->author();
    for (int round = 0; round < 2; ++round)
        frame->OnCommand(ID_FILE_PROPERTIES);
    EXPECT_EQ(runs, 2);
    EXPECT_FALSE(report->IsModified());
    EXPECT_EQ(report->author(), author);
    modifyRight(false);
    // The dialog changes nothing, so the command stays open to users without the right to modify.
    EXPECT_TRUE(update(frame, ID_FILE_PROPERTIES).enabled());
}

// ---- The link pane ------------------------------------------------------------------------------

TEST_F(PropertiesTest, TheLinkPaneOpensTheSheetOnlyWhenAskedAndOrdersThePages)
{
    CRGCntrItem* linked = linkedObject();
    CRGCntrItem* field = place(*report, ReportField::CLSID_ReportFieldCtrl, 1, {100, 3000, 4000, 3400});
    CRGCntrItem* picture = place(*report, Picture::CLSID_PictureCtrl, 1, {5000, 100, 6000, 1100});
    // One expected call to the sheet. The first call replaces the sheet's contents and the second
    // adds to them, so the order of the calls is the order of the pages.
    struct Call {
        bool object; // the object itself, else the link pane
        BOOL replace;
        bool update;
    };
    struct Case {
        CRGCntrItem* item;
        std::vector<Call> calls;
    };
    // A report field comes before its link pane, while a picture and a linked table come after
    // theirs. The linked object's second call is the one that also asks for an update.
    const Case cases[] = {
        {field, {{true, TRUE, false}, {false, FALSE, false}}},
        {picture, {{false, TRUE, false}, {true, FALSE, false}}},
        {linked, {{false, TRUE, false}, {true, FALSE, true}}},
    };
    // Properties in the Edit menu answers Alt+Enter of either Enter key.
    QAction* properties = nullptr;
    // The menus are searched by the command id stored with each action, not by text, so a reworded
    // entry is still found. Entries without a submenu contribute an empty list.
    for (QAction* menu : frame->sharedMenu()->actions())
        for (QAction* a : menu->menu() ? menu->menu()->actions() : QList<QAction*>())
            if (a->property(kCommandIdProperty).toUInt() == ID_OBJECT_PROPERTIES)
                properties = a;
    ASSERT_TRUE(properties);
    EXPECT_TRUE(properties->shortcuts().contains(QKeySequence(Qt::ALT | Qt::Key_Return)));
    EXPECT_TRUE(properties->shortcuts().contains(QKeySequence(Qt::ALT | Qt::Key_Enter)));
    for (const Case& c : cases) {
        // The sheet is closed: selecting leaves it so.
        sheet->open = false;
        sheet->calls.clear();
        sheet->activations = 0;
        // Clearing the selection first makes the next call a real change, even if the item was
        // already selected.
        view->SetSelection(nullptr);
        view->SetSelection(c.item);
        EXPECT_TRUE(sheet->calls.empty());
        // Alt+Enter (Properties) opens it, and the keys go to it.
        ASSERT_TRUE(properties);
        // The menu action is triggered rather than a handler called, so the way from menu to sheet
        // is tested as well.
        properties->trigger();
        EXPECT_EQ(sheet->activations, 1);
        // The sizes must agree before the loop, which reads the recorded calls by index.
        ASSERT_EQ(sheet->calls.size(), c.calls.size());
        for (size_t i = 0; i < c.calls.size(); ++i) {
            const auto& got = sheet->calls[i];
            // Object and pane are told apart by their pointers. The two checks together make sure
            // that the call carries exactly the expected one.
            EXPECT_EQ(got.object == c.item->GetObject(), c.calls[i].object) << i;
            EXPECT_EQ(got.object == view->linkPane().LinkPaneControl(), !c.calls[i].object) << i;
            EXPECT_EQ(got.replace, c.calls[i].replace) << i;
            EXPECT_EQ(got.update, c.calls[i].update) << i;
            EXPECT_TRUE(got.create);
            EXPECT_TRUE(got.caption.endsWith(QStringLiteral(" Properties"))) << qPrintable(got.caption);
        }
        ASSERT_TRUE(view->linkPane().LinkPaneWindow());
        // The pane's window exists but stays invisible in the view: what the user sees of it is
        // its page in the sheet.
        EXPECT_FALSE(view->linkPane().LinkPaneWindow()->isVisible());
        EXPECT_EQ(TevUtil::ControlId(view->linkPane().LinkPaneWindow()), 1001);
    }
    // The linked object's pane is the link list with the client's links and the object's choice.
    // The open sheet follows the selection and leaves the keys in the view.
    sheet->open = true;
    sheet->activations = 0;
    view->SetSelection(linked);
    // Following the selection must not activate the sheet, or each click in the report would take
    // the keyboard away from the view.
    EXPECT_EQ(sheet->activations, 0);
    LinkList::CLinkListCtrl* list = linkList();
    ASSERT_TRUE(list);
    // The identifiers come from the second list given to AddPrintableItem and the texts from the
    // first.
    EXPECT_EQ(list->linkIdentifiers(), (QStringList{"A", "B"}));
    EXPECT_EQ(list->linkTexts(), (QStringList{"Sample A", "Sample B"}));
    EXPECT_EQ(list->selectedLinks(), (QStringList{"A"}));
    EXPECT_EQ(list->maximumLinks(), 1);
    // The object lies from 1440 to 4320 twips, so the pane shows 1 inch from the left and a width
    // of 2880 / 1440 = 2 inches.
    EXPECT_DOUBLE_EQ(list->GetLeft(), 1.0);
    EXPECT_DOUBLE_EQ(list->GetWidth(), 2.0);
    EXPECT_TRUE(list->GetSizeMoveEnabled());

    // Without the right to modify: Properties is disabled and a new selection empties the sheet.
    modifyRight(false);
    EXPECT_FALSE(update(frame, ID_OBJECT_PROPERTIES).enabled());
    sheet->calls.clear();
    view->SetSelection(picture);
    // The sheet is open, so it must be told something: a single replacing call without an object
    // takes away the pages of the item selected before.
    ASSERT_EQ(sheet->calls.size(), 1u);
    EXPECT_EQ(sheet->calls[0].object, nullptr);
    EXPECT_TRUE(sheet->calls[0].replace);
    modifyRight(true);
    EXPECT_TRUE(update(frame, ID_OBJECT_PROPERTIES).enabled());
}

// The pane's signals are raised directly, as if the user had worked in it, and the effect is read
// from the selected item and the client's journal. The parts build on one another, so units,
// snapping and the item's place are reset in between.
TEST_F(PropertiesTest, TheLinkPanesEventsChangeTheSelection)
{
    CRGCntrItem* item = linkedObject();
    ASSERT_EQ(report->GetCurrentPage(), 1);
    // With the sheet open the pane is made as soon as the item is selected, without the Properties
    // command.
    sheet->open = true;
    view->SetSelection(item);
    LinkList::CLinkListCtrl* list = linkList();
    ASSERT_TRUE(list);

    // SizeChanged (top, left, height, width) in inches and in millimetres.
    struct Size {
        int units;
        double top, left, height, width;
        CItemRect rect;
    };
    // The pane gives place and size, the item keeps edges. In the second row left is 0.25 x 1440 =
    // 360 and right 360 + 0.7 x 1440 = 1368. The last row shows the rounding: 0.04 mm is 2.3 twips
    // and becomes 2, 0.03 mm is 1.7 and becomes 2, so right is 4.
    const Size sizes[] = {
        {0, 1, 1, 0.5, 2, {1440, 1440, 4320, 2160}},
        {0, 0.5, 0.25, 0.3, 0.7, {360, 720, 1368, 1152}},
        {1, 25.4, 10, 12.7, 50.8, {567, 1440, 567 + 2880, 1440 + 720}},
        {1, 0.05, 0.04, 0.02, 0.03, {2, 3, 4, 4}},
    };
    for (const Size& s : sizes) {
        report->settings().units = s.units;
        report->SetModifiedFlag(FALSE);
        // The signal passes top before left and height before width, while the rectangle starts
        // with left. Swapped values would show in the rows where they differ.
        emit list->sizeChanged(s.top, s.left, s.height, s.width);
        EXPECT_EQ(rectOf(item), s.rect) << s.units << " " << s.left;
        EXPECT_TRUE(report->IsModified());
    }
    report->settings().units = 0;
    // With snapping on, the new place lands on the grid (half an inch here).
    report->settings().snapToGrid = 1;
    // 1.1 inches are 1584 twips, and the nearest line of the 720-twip grid is at 1440. The check
    // allows 20 twips either way.
    emit list->sizeChanged(1.1, 1.1, 0.5, 2);
    const CItemRect snapped = rectOf(item);
    for (LONG v : {snapped.left, snapped.top})
        EXPECT_LE(std::abs(v - 1440), 20) << v;
    // Snapping is switched off again because the comparisons below expect exact places.
    report->settings().snapToGrid = 0;

    // PrintEveryChanged(TRUE): onto page 0 at the same place.
    item->SetItemRect(1440, 1440, 4320, 2880);
    report->SetModifiedFlag(FALSE);
    emit list->printEveryChanged(TRUE);
    EXPECT_TRUE(item->IsAllPages());
    EXPECT_EQ(item->GetPageNumber(), 0);
    // The item itself moves to page 0 and becomes the last one there. It is the same object and
    // not a copy, since page 1 is left empty.
    EXPECT_EQ(report->GetItem(report->GetItemCount(0) - 1, 0), item);
    EXPECT_EQ(report->GetItemCount(1), 0);
    EXPECT_EQ(rectOf(item), (CItemRect{1440, 1440, 4320, 2880}));
    EXPECT_TRUE(report->IsModified());
    emit list->printEveryChanged(FALSE);
    // Switched off again, the item goes to the current page, which was checked to be 1 at the
    // start.
    EXPECT_EQ(item->GetPageNumber(), 1);

    // DataFileLink: the client answers S_OK; the data value is emptied, the link kept and sent.
    list->RaiseDataFileLink();
    // The newest journal entry is read with value(), which gives an empty string if the client was
    // never called.
    EXPECT_EQ(client->journal.value(client->journal.size() - 1), QStringLiteral("LoadLinkFromFile"));
    EXPECT_EQ(client->lastObject, item->GetObject());
    Platform::Com::Variant data, link;
    item->GetLinkValues(&data, &link);
    // An emptied choice has the type VT_EMPTY, while the link value keeps its VT_BOOL. The pane
    // follows: nothing is selected, but the links on offer remain.
    EXPECT_EQ(data.vt, VT_EMPTY);
    EXPECT_EQ(link.vt, VT_BOOL);
    EXPECT_TRUE(list->selectedLinks().isEmpty());
    EXPECT_EQ(list->linkIdentifiers(), (QStringList{"A", "B"}));
    // A refusing client leaves the values.
    Platform::Com::Variant chosen;
    Platform::Com::PutBstrVector(&chosen, {QStringLiteral("B")});
    // A choice is put back first, so that there is something for the refused call to leave alone.
    item->SetLinkValues(chosen, link);
    // S_FALSE counts as success for COM's SUCCEEDED, yet here it means that the client loaded
    // nothing. The handler therefore has to look for S_OK itself.
    client->results["LoadLinkFromFile"] = S_FALSE;
    list->RaiseDataFileLink();
    item->GetLinkValues(&data, &link);
    EXPECT_EQ(Platform::Com::ReadBstrVector(&data), (QStringList{"B"}));

    // ResolveLinks reaches the client with the object's class id.
    list->RaiseResolveLinks();
    EXPECT_EQ(client->journal.value(client->journal.size() - 1), QStringLiteral("ResolveLinks"));
    EXPECT_EQ(client->resolvedClass, Testing::CLSID_TestControl);

    // PrintLinkSelectedChanged stores both values.
    report->SetModifiedFlag(FALSE);
    Platform::Com::Variant selected, include = Platform::Com::Variant::fromBool(false);
    Platform::Com::PutBstrVector(&selected, {QStringLiteral("A"), QStringLiteral("B")});
    // Both values differ from those stored before: two identifiers in place of "B", and false in
    // place of true.
    emit list->printLinkSelectedChanged(selected, include);
    item->GetLinkValues(&data, &link);
    EXPECT_EQ(Platform::Com::ReadBstrVector(&data), (QStringList{"A", "B"}));
    EXPECT_EQ(link.vt, VT_BOOL);
    EXPECT_EQ(link.boolVal, VARIANT_FALSE);
    EXPECT_TRUE(report->IsModified());

    // After the settings switch to millimetres the pane shows one decimal.
    item->SetItemRect(1000, 1000, 2000, 2000);
    view->SetDialogRunner([&](CDialog& dialog) {
        dialog.show();
        auto* page = dialog.findChild<CGeneralPage*>();
        page->unitsBox()->setFocus();
        // The units were set back to inches above, so one Down selects millimetres and Return
        // accepts the sheet.
        QTest::keyClick(page->unitsBox(), Qt::Key_Down);
        QTest::keyClick(page->unitsBox(), Qt::Key_Return);
        return dialog.result() == QDialog::Accepted ? IDOK : IDCANCEL;
    });
    frame->OnCommand(ID_SETTINGS);
    EXPECT_EQ(list->GetMeasMode(), 1);
    // 1000 twips are 1000 / 1440 x 25.4 = 17.64 mm, shown as 17.6. Left and width are both 1000
    // twips here, hence the same number twice.
    EXPECT_DOUBLE_EQ(list->GetLeft(), 17.6);
    EXPECT_DOUBLE_EQ(list->GetWidth(), 17.6);
}

// ---- Rulers -------------------------------------------------------------------------------------

TEST_F(PropertiesTest, TheRulersScaleShowsInchesOrCentimetresOnThePage)
{
    // Inches on a page 12240 twips wide: labels 1 to 8, minor ticks every 180 twips and medium
    // ones every 720, none at whole inches.
    std::vector<int> labels, minor, medium;
    // A mark of length 0 carries a label, one of length 5 is a medium tick and the rest are minor
    // ticks.
    for (const CRulerMark& m : RulerMarks(12240, 0)) {
        if (m.length == 0) {
            EXPECT_EQ(m.twips, m.label * 1440);
            labels.push_back(m.label);
            continue;
        }
        // Whole inches belong to the labels, so a tick there would be drawn into the number.
        EXPECT_NE(m.twips % 1440, 0) << m.twips;
        (m.length == 5 ? medium : minor).push_back(m.twips);
    }
    EXPECT_EQ(labels, (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8}));
    EXPECT_EQ(medium, (std::vector<int>{720, 2160, 3600, 5040, 6480, 7920, 9360, 10800}));
    // 12240 / 180 = 68, and the mark on the page's edge itself is left out, which gives 67 places.
    // Eight of them are whole inches with labels, so 59 ticks remain.
    EXPECT_EQ(minor.size() + medium.size(), 67u - 8u);
    for (int t : minor)
        EXPECT_EQ(t % 180, 0) << t;
    // Centimetres: a label every 567 twips, ticks every 142 and 284, snapping to 142.
    std::vector<int> cmLabels;
    for (const CRulerMark& m : RulerMarks(12240, 1))
        if (m.length == 0) {
            // Labels are counted in steps of 567 twips and ticks in steps of 142. Four ticks make
            // 568, so the two series are not derived from each other and drift apart by a twip per
            // centimetre.
            EXPECT_EQ(m.twips, m.label * 567);
            cmLabels.push_back(m.label);
        } else {
            EXPECT_EQ(m.twips % 142, 0) << m.twips;
        }
    // 12240 / 567 is 21.6, so the last whole centimetre on the page is 21.
    EXPECT_EQ(cmLabels.size(), 21u);
    EXPECT_EQ(RulerUnitsOf(1).snapStep, 142);
    // The step for inches is a sixteenth of an inch, half the distance between two minor ticks.
    EXPECT_EQ(RulerUnitsOf(0).snapStep, 90);
    EXPECT_EQ(RulerUnitsOf(7).twipsPerUnit, 1440) << "another setting shows inches";
}

// The rulers are given the page's place in the view and hand it back unchanged. Drawing must not
// depend on it, which is tested by comparing two pictures of the same ruler.
TEST_F(PropertiesTest, BothRulersKeepThePagesRectangleInTheViewButDoNotDrawIt)
{
    CRulerBar* rulers[] = {view->horizontalRuler(), view->verticalRuler()};
    ASSERT_TRUE(rulers[0] && rulers[1]);
    struct Case {
        QSize paper;
    };
    const Case cases[] = {{{12240, 15840}}, {{11906, 16838}}};
    for (const Case& c : cases) {
        CPageSetupState state = report->printerCfg()->GetPageSetupState();
        state.paper = c.paper;
        report->printerCfg()->ApplyPageSetup(state);
        // The page's rectangle is worked out first and then passed on to the rulers; in the other
        // order they would still get the one for the previous paper.
        view->UpdatePageGeometry();
        view->UpdateRulers();
        const CTrackRect& page = view->pageRect();
        for (CRulerBar* ruler : rulers)
            EXPECT_EQ(ruler->PageRectangle(), QRect(page.left, page.top, page.width(), page.height()))
                << c.paper.width();
    }
    // Another rectangle changes nothing that is drawn.
    CRulerBar* ruler = rulers[0];
    const QImage before = shotOf(ruler);
    // The rectangle passed here has nothing to do with the page, so any use of it in drawing would
    // change the picture.
    ruler->SetRulerInfo(report->GetPaperSize(), report->GetMargins(), QRect(0, 0, 10, 10), 0, kPageBorder);
    EXPECT_EQ(ruler->PageRectangle(), QRect(0, 0, 10, 10));
    EXPECT_EQ(shotOf(ruler), before);
}

// Press, move and release are sent to the rulers as mouse events. During a drag the marker and the
// line across the page move; the report's margin is read after the release. Each part puts the
// margins where it needs them.
TEST_F(PropertiesTest, DraggingARulersMarkerTracksALineAndSetsThatMargin)
{
    CRulerBar* ruler = view->horizontalRuler();
    CRulerBar* vertical = view->verticalRuler();
    ASSERT_TRUE(ruler && vertical);
    ASSERT_TRUE(ruler->isVisible() && vertical->isVisible());
    // QRect's bottom() and right() name the last pixel inside, so one more is the first pixel of
    // the viewport: rulers and page area touch without a gap.
    EXPECT_EQ(ruler->geometry().bottom() + 1, view->viewport()->geometry().top());
    EXPECT_EQ(vertical->geometry().right() + 1, view->viewport()->geometry().left());
    CRGRulerClient* client = view->rulerClient();
    const QSize paper = report->GetPaperSize();
    report->SetMargins(QMargins(1440, 1440, 1440, 1440));
    // Setting the margins changes the report alone. The views have to be told before the markers
    // stand at the new places.
    report->UpdateAllViews(kHintLayout);
    const int y = ruler->thickness() - 3;
    // Markers are placed relative to the page's edge, but mouse events need ruler coordinates, so
    // PageEdge is added.
    auto markerPoint = [&](const CRulerItem& item) {
        return QPoint(ruler->PageEdge() + item.Rect().center().x(), y);
    };
    EXPECT_EQ(ruler->first().x(), ruler->Pixels(1440));
    EXPECT_EQ(ruler->second().x(), ruler->Pixels(paper.width() - 1440));

    // A press beside both markers starts nothing.
    QTest::mousePress(ruler, Qt::LeftButton, {}, QPoint(ruler->PageEdge() + ruler->Pixels(6000), y));
    // The press at 6000 twips lies well between the markers at 1440 and at the paper's width less
    // 1440. Without a drag the mouse must not be grabbed, or the next clicks would go to the
    // ruler.
    EXPECT_FALSE(ruler->isDragging());
    EXPECT_FALSE(client->isTracking());
    EXPECT_EQ(QWidget::mouseGrabber(), nullptr);
    QTest::mouseRelease(ruler, Qt::LeftButton, {}, QPoint(ruler->PageEdge() + ruler->Pixels(6000), y));
    EXPECT_EQ(report->GetMargins(), QMargins(1440, 1440, 1440, 1440));

    // The left marker, dragged far right, stops half an inch before the right one.
    QTest::mousePress(ruler, Qt::LeftButton, {}, markerPoint(ruler->first()));
    EXPECT_TRUE(ruler->isDragging());
    EXPECT_TRUE(client->isTracking());
    // The grab keeps the moves coming to the ruler even when the pointer leaves its narrow strip.
    EXPECT_EQ(QWidget::mouseGrabber(), ruler);
    // At two and a half inches (snapped to 90 twips) the line stands there across the page.
    QTest::mouseMove(ruler, QPoint(ruler->PageEdge() + ruler->Pixels(3600) + 1, y));
    // The pointer was one pixel beyond 3600 twips. That is 40 steps of 90, so the marker is pulled
    // back onto it.
    EXPECT_EQ(ruler->first().x(), ruler->Pixels(3600));
    const QLine line = client->TrackLine();
    EXPECT_EQ(line.x1(), line.x2());
    // The document's origin in view coordinates is the page's left edge, and the marker's offset
    // is added to it. The line thus stands exactly under the marker.
    EXPECT_EQ(line.x1(), view->DocToClient({0, 0, 0, 0}).left + ruler->first().x());
    EXPECT_EQ(line.y1(), 0);
    auto* overlay = view->viewport()->findChild<QWidget*>(QStringLiteral("RulerTrackLine"));
    ASSERT_TRUE(overlay);
    EXPECT_TRUE(overlay->isVisible());
    Testing::saveShot(shotOf(frame), "report-ruler-drag");
    QTest::mouseMove(ruler, QPoint(ruler->PageEdge() + ruler->Pixels(11000), y));
    // The pointer is past the right marker, but the left one has to keep 720 twips of distance so
    // that the margins cannot meet or cross.
    EXPECT_EQ(ruler->first().x(), ruler->second().x() - ruler->Pixels(720));
    EXPECT_EQ(client->TrackLine().x1(), view->DocToClient({0, 0, 0, 0}).left + ruler->first().x());
    QTest::mouseRelease(ruler, Qt::LeftButton, {}, QPoint(ruler->PageEdge() + ruler->Pixels(11000), y));
    EXPECT_FALSE(client->isTracking());
    // The overlay is hidden and not destroyed, so the pointer found during the drag is still good
    // here.
    EXPECT_FALSE(overlay->isVisible());
    EXPECT_EQ(QWidget::mouseGrabber(), nullptr);
    // The margin is worked out from the marker's pixel, not from the pointer, so the limit on the
    // marker also holds for the report.
    EXPECT_EQ(report->GetMargins().left(), ruler->Twips(ruler->first().x()));
    EXPECT_EQ(report->GetMargins().right(), 1440);

    // The right marker stops 2 pixels past the page; released at the page's edge the margin is 0.
    report->SetMargins(QMargins(1440, 1440, 1440, 1440));
    report->UpdateAllViews(kHintLayout);
    QTest::mousePress(ruler, Qt::LeftButton, {}, markerPoint(ruler->second()));
    ASSERT_TRUE(ruler->isDragging());
    QTest::mouseMove(ruler, QPoint(ruler->PageEdge() + ruler->Pixels(paper.width()) + 40, y));
    // The pointer is 40 pixels outside the page, and the marker stops 2 pixels past the edge.
    EXPECT_EQ(ruler->second().x(), ruler->Pixels(paper.width()) + 2);
    QTest::mouseMove(ruler, QPoint(ruler->PageEdge() + ruler->Pixels(paper.width()), y));
    const int s = ruler->Pixels(90);
    const int edge = ruler->Pixels(paper.width());
    // The expected place below comes from rounding to snapping steps. If the edge lay between two
    // of them, the marker could not come to rest on it and the margin would not be 0.
    ASSERT_EQ(edge % s, 0) << "the page's edge lies on the snapping steps at this density";
    // Adding half a step and cutting off the remainder rounds to the nearest step. At 96 pixels
    // per inch the edge is 816 and a step 6: 819 less 819 % 6 = 3 gives 816.
    EXPECT_EQ(ruler->second().x(), (edge + s / 2) - (edge + s / 2) % s);
    QTest::mouseRelease(ruler, Qt::LeftButton, {}, QPoint(ruler->PageEdge() + edge, y));
    EXPECT_EQ(report->GetMargins().right(), 0);
    // After the release the marker has to agree with the stored margin, with nothing left of the
    // two extra pixels.
    EXPECT_EQ(ruler->second().x(), ruler->Pixels(paper.width() - report->GetMargins().right()));

    // The bottom marker stops 2 pixels inside the page.
    const int vx = vertical->thickness() - 3;
    QTest::mousePress(vertical, Qt::LeftButton, {},
                      QPoint(vx, vertical->PageEdge() + vertical->second().Rect().center().y()));
    ASSERT_TRUE(vertical->isDragging());
    QTest::mouseMove(vertical, QPoint(vx, vertical->PageEdge() + vertical->Pixels(paper.height()) + 40));
    // At the bottom the limit lies inside the page, so this margin cannot be dragged down to 0.
    EXPECT_EQ(vertical->second().y(), vertical->Pixels(paper.height()) - 2);
    EXPECT_EQ(client->TrackLine().y1(), client->TrackLine().y2());
    QTest::mouseRelease(vertical, Qt::LeftButton, {},
                        QPoint(vx, vertical->PageEdge() + vertical->Pixels(paper.height())));
    // The marker stays 2 pixels from the lower edge even when released on it, so the margin is the
    // width of those pixels, for example 30 twips at 96 pixels per inch.
    EXPECT_EQ(report->GetMargins().bottom(), vertical->Twips(2));

    // Without the right to modify, a press on a marker is refused and says so.
    modifyRight(false);
    const QMargins kept = report->GetMargins();
    QTest::mousePress(ruler, Qt::LeftButton, {}, markerPoint(ruler->first()));
    // The refusal comes at the press, before tracking or the mouse grab begin, so there is nothing
    // to undo at the release.
    EXPECT_FALSE(ruler->isDragging());
    EXPECT_FALSE(client->isTracking());
    EXPECT_EQ(QWidget::mouseGrabber(), nullptr);
    EXPECT_EQ(statusMessages.value(statusMessages.size() - 1),
              QStringLiteral("You do not have rights to modify this report"));
    QTest::mouseRelease(ruler, Qt::LeftButton, {}, markerPoint(ruler->first()));
    EXPECT_EQ(report->GetMargins(), kept);
    modifyRight(true);

    // Rulers (30775) hides both and gives the view the room; again shows them.
    const QRect area = view->viewport()->geometry();
    frame->OnCommand(ID_RULERS);
    EXPECT_FALSE(ruler->isVisible() || vertical->isVisible());
    EXPECT_EQ(report->settings().showRulers, 0);
    // With both rulers gone the viewport starts further left by the vertical ruler's width and
    // higher by the horizontal one's height.
    EXPECT_EQ(view->viewport()->geometry().topLeft(),
              area.topLeft() - QPoint(vertical->width(), ruler->height()));
    frame->OnCommand(ID_RULERS);
    EXPECT_TRUE(ruler->isVisible() && vertical->isVisible());
    // The whole rectangle is compared this time, so the size must come back along with the corner.
    EXPECT_EQ(view->viewport()->geometry(), area);
}

} // namespace
} // namespace ReportTesting
