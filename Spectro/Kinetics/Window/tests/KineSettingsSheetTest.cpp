// The document's settings sheet: its pages, the "Misc." page, the decimal places with their undo
// task, the text export page, the Settings command with the print presets, and the legend
// pictures.
#include "Common/TevUI/TextExportDlg.h"
#include "Common/TevUtil/DataExchange.h"
#include "Common/TevUtil/RecordingMessageService.h"
#include "Common/TevUtil/TevUtil.h"
#include "Container/Interfaces/CmdUI.h"
#include "Spectro/Kinetics/Document/KineModuleRegKey.h"
#include "Spectro/Kinetics/Document/KineticsDoc.h"
#include "Spectro/Kinetics/Files/Dialogs/KineImageList.h"
#include "Spectro/Kinetics/Window/DecimalPages.h"
#include "Spectro/Kinetics/Window/ViewSettings.h"
#include "Testing/ContainerFakes/ContainerFakes.h"
#include "Testing/TestEnvironment.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

#include <gtest/gtest.h>

using namespace Kinetics;

// The child frame as the document reaches it: what it was asked to apply, with the time-course
// places the sheet held then.
class RecordingSettingsViews : public CKineSettingsViews {
public:
    explicit RecordingSettingsViews(CKineticsDoc* document) : m_doc(document) {}
    BOOL ApplyDecimalsToViews() override
    {
        int places[CDecimalTimeCrs::kCount] = {};
        m_doc->GetViewSettings()->GetTimeDecimals(CDecimalTimeCrs::kCount, places);
        decimals << places[0];
        return TRUE;
    }
    BOOL ApplyMiscSettingsToViews() override
    {
        misc << m_doc->GetViewSettings()->GetDataSetNameFormat();
        return TRUE;
    }
    QList<int> decimals; // the time-course X places at each application
    QList<int> misc;     // the format at each application

private:
    CKineticsDoc* m_doc;
};

class KineSettingsSheetTest : public Testing::TempEnvTest {
protected:
    void SetUp() override
    {
        TempEnvTest::SetUp();
        ASSERT_EQ(
            Platform::Registry::Key::currentUser().create(QStringLiteral("Software\\Test\\Kinetics"), m_key),
            ERROR_SUCCESS);
        container->addModule(CLSID_KineticsModule, {}, m_key);
        container->addExtension(CLSID_PrintPresets, ComPtr<IUnknown>(static_cast<IUnknown*>(presets.get())));
        services = std::make_unique<Testing::ScopedContainerServices>(
            TEVContainerServices{container, {}, ComPtr<ITEVUndoManager>(undo.get()), {}});
        doc = std::make_unique<CKineticsDoc>();
        ASSERT_TRUE(doc->OnNewDocument());
        views = std::make_unique<RecordingSettingsViews>(doc.get());
        doc->SetSettingsViews(views.get());
    }
    void TearDown() override
    {
        doc.reset();
        services.reset();
        TempEnvTest::TearDown();
    }

    // The sheet as the document keeps it, opened as the Settings command opens it.
    CViewSettings& openSheet()
    {
        EXPECT_TRUE(doc->EnsureViewSettings());
        CViewSettings& sheet = *doc->GetViewSettings();
        sheet.SnapshotDecimals();
        sheet.SetDecimalsModified(FALSE);
        sheet.InitDialog();
        return sheet;
    }
    template <class T = QWidget> static T* control(QWidget* page, int id)
    {
        return qobject_cast<T*>(TevUtil::FindControl(page, id));
    }
    // A stored value of Settings\<value>\<item>, or nothing.
    std::optional<int> stored(int value, int item) const
    {
        int out = -1;
        if (!CKineModuleRegKey().GetSubInt(SectionSettings, value, item, out, -1))
            return std::nullopt;
        return out;
    }
    // A stored value of Settings\<value>; -1 when there is none.
    int storedInt(int value) const
    {
        int out = -1;
        CKineModuleRegKey().GetInt(SectionSettings, value, out, -1);
        return out;
    }
    void typeInto(QWidget* page, int id, const QString& text)
    {
        QLineEdit* edit = control<QLineEdit>(page, id);
        ASSERT_NE(edit, nullptr) << id;
        edit->setText(text);
    }
    // Settings\TmcDecimal\XAxis and its fellows.
    static constexpr int kXAxis = 3, kWave = 15;

    Platform::Registry::Key m_key;
    ComPtr<Testing::FakeContainer> container = Testing::FakeContainer::create();
    ComPtr<Testing::FakeUndoManager> undo = Testing::FakeUndoManager::create();
    ComPtr<Testing::FakePrintPresets> presets = Testing::FakePrintPresets::create();
    std::unique_ptr<Testing::ScopedContainerServices> services;
    TevUtil::ScopedRecordingMessages messages;
    std::unique_ptr<CKineticsDoc> doc;
    std::unique_ptr<RecordingSettingsViews> views;
};

TEST_F(KineSettingsSheetTest, ThePagesInTheirOrderAndTheMiscPageOnAnEmptyRegistry)
{
    CViewSettings& sheet = openSheet();
    QStringList captions;
    for (int i = 0; i < sheet.GetPageCount(); ++i)
        captions << sheet.GetPage(i)->caption();
    EXPECT_EQ(captions.mid(0, 6), (QStringList{"Misc.", "Link(Time)", "Link(Enz)", "Link(Graph)",
                                               "Decimals (Time)", "Decimals (Enz)"}));
    ASSERT_EQ(sheet.GetPageCount(), 7);
    EXPECT_EQ(sheet.GetPage(6), sheet.textExportPage());
    EXPECT_TRUE(!sheet.button(PSBTN_APPLYNOW) || sheet.button(PSBTN_APPLYNOW)->isHidden());
    EXPECT_FALSE(sheet.m_psh.dwFlags & PSH_HASHELP);

    CMiscSettings* misc = sheet.miscPage();
    for (int id : {1032, 1026, 1035})
        EXPECT_TRUE(control<QCheckBox>(misc, id)->isChecked()) << id;
    EXPECT_EQ(misc->formatList()->currentIndex(), 0);
    EXPECT_EQ(misc->formatList()->count(), 15);
    EXPECT_EQ(misc->formatList()->itemText(14), QStringLiteral("Filename"));
    EXPECT_EQ(sheet.GetDataSetNameFormat(), 0);
}

TEST_F(KineSettingsSheetTest, TheNameFormatReachesTheViewsOnlyWhenOKChangedIt)
{
    int format = -1;
    auto showing = [&](int newFormat, bool untickOverwriting, int button) {
        doc->SetSettingsSheetRunner([=, &format](CViewSettings& sheet) {
            sheet.InitDialog();
            CMiscSettings* misc = sheet.miscPage();
            EXPECT_EQ(sheet.GetActivePage(), misc);
            format = misc->formatList()->currentIndex();
            misc->formatList()->setCurrentIndex(newFormat);
            if (untickOverwriting)
                control<QCheckBox>(misc, 1026)->setChecked(false);
            sheet.PressButton(button);
            return button == PSBTN_OK ? IDOK : IDCANCEL;
        });
        doc->OnSettings();
    };
    // Cancel after a change: neither the registry nor the views hear of it.
    showing(6, true, PSBTN_CANCEL);
    EXPECT_EQ(storedInt(ValueDataFormat), -1);
    EXPECT_EQ(storedInt(ValueNotifyOverwriting), -1);
    EXPECT_TRUE(views->misc.isEmpty());
    EXPECT_EQ(doc->GetViewSettings()->GetDataSetNameFormat(), 0);

    // OK without a change of format: the registry is written, the views are left alone.
    showing(0, true, PSBTN_OK);
    EXPECT_EQ(format, 0); // the next showing shows the kept format again
    EXPECT_EQ(storedInt(ValueDataFormat), 0);
    EXPECT_EQ(storedInt(ValueNotifyOverwriting), 0);
    EXPECT_EQ(storedInt(ValueNotifyConverting), 1);
    EXPECT_TRUE(views->misc.isEmpty());

    // A changed format reaches the views once.
    showing(8, false, PSBTN_OK);
    EXPECT_EQ(storedInt(ValueDataFormat), 8);
    EXPECT_EQ(views->misc, QList<int>{8});
}

TEST_F(KineSettingsSheetTest, DecimalChangesAreStoredAppliedAndUndoable)
{
    CViewSettings& sheet = openSheet();
    CDecimalTimeCrs* time = sheet.timeDecimalsPage();
    sheet.SetActivePage(time);
    EXPECT_EQ(control<QLineEdit>(time, 1157)->text(), QStringLiteral("4"));

    // OK without a change: nothing written, nothing recorded.
    sheet.PressButton(PSBTN_OK);
    EXPECT_FALSE(sheet.IsDecimalsModified());
    EXPECT_EQ(stored(ValueTmcDecimal, kXAxis), std::nullopt);
    EXPECT_TRUE(undo->added.empty());
    EXPECT_TRUE(views->decimals.isEmpty());

    // A change through the Settings command: stored, applied and recorded once.
    doc->SetSettingsSheetRunner([&](CViewSettings& shown) {
        shown.SetActivePage(time);
        typeInto(time, 1157, QStringLiteral("2"));
        shown.PressButton(PSBTN_OK);
        return IDOK;
    });
    doc->OnSettings();
    EXPECT_EQ(stored(ValueTmcDecimal, kXAxis), 2);
    EXPECT_EQ(views->decimals, QList<int>{2});
    ASSERT_EQ(undo->added.size(), 1u);
    QString description;
    ASSERT_EQ(undo->undoList().front().task->GetDescription(&description), S_OK);
    EXPECT_EQ(description, QStringLiteral("Decimal Points"));

    // Undo and Redo alternate between the old and the new places, without writing the registry.
    ITEVUndoRedo* task = undo->undoList().front().task.get();
    for (int round = 0; round < 2; ++round) {
        ASSERT_EQ(undo->UndoTo(task, 0), S_OK);
        int places[7] = {};
        sheet.GetTimeDecimals(7, places);
        EXPECT_EQ(places[0], 4);
        EXPECT_EQ(control<QLineEdit>(time, 1157)->text(), QStringLiteral("4"));
        ASSERT_EQ(undo->RedoTo(task, 0), S_OK);
        sheet.GetTimeDecimals(7, places);
        EXPECT_EQ(places[0], 2);
    }
    EXPECT_EQ(views->decimals, (QList<int>{2, 4, 2, 4, 2}));
    EXPECT_EQ(stored(ValueTmcDecimal, kXAxis), 2);

    // Cancel puts the snapshot back.
    doc->SetSettingsSheetRunner([&](CViewSettings& shown) {
        shown.SetActivePage(time);
        typeInto(time, 1157, QStringLiteral("5"));
        shown.PressButton(PSBTN_CANCEL);
        return IDCANCEL;
    });
    doc->OnSettings();
    int places[7] = {};
    sheet.GetTimeDecimals(7, places);
    EXPECT_EQ(places[0], 2);
    EXPECT_EQ(stored(ValueTmcDecimal, kXAxis), 2);
    EXPECT_EQ(undo->added.size(), 1u);
}

TEST_F(KineSettingsSheetTest, StoredPlacesOutsideTheRangeAreShownAndRefusedInTheCheckOrder)
{
    // The X places come first on the page but last in the checks; the wavelength's before them.
    ASSERT_TRUE(CKineModuleRegKey().SetSubInt(SectionSettings, ValueTmcDecimal, kXAxis, 7));
    ASSERT_TRUE(CKineModuleRegKey().SetSubInt(SectionSettings, ValueTmcDecimal, kWave, 9));
    CViewSettings& sheet = openSheet();
    CDecimalTimeCrs* time = sheet.timeDecimalsPage();
    sheet.SetActivePage(time);
    sheet.show();
    EXPECT_EQ(control<QLineEdit>(time, 1157)->text(), QStringLiteral("7"));
    EXPECT_EQ(control<QLineEdit>(time, 1167)->text(), QStringLiteral("9"));
    // Leaving the page reads it: the range message, and the page stays with the wavelength field.
    EXPECT_FALSE(sheet.SetActivePage(sheet.miscPage()));
    EXPECT_EQ(sheet.GetActivePage(), time);
    ASSERT_EQ(messages.ids(), QList<UINT>{TevUtil::IDS_TEV_PARSE_INT_RANGE});
    EXPECT_TRUE(messages.messages().front().text.contains(QStringLiteral("between 1 and 5")));
    EXPECT_EQ(sheet.focusWidget(), control<QLineEdit>(time, 1167));
    typeInto(time, 1167, QStringLiteral("3"));
    EXPECT_FALSE(sheet.SetActivePage(sheet.miscPage()));
    EXPECT_EQ(sheet.focusWidget(), control<QLineEdit>(time, 1157));
    sheet.hide();

    // The accessors copy what the page has.
    int places[20];
    std::fill(std::begin(places), std::end(places), -2);
    EXPECT_TRUE(sheet.GetTimeDecimals(20, places));
    EXPECT_EQ(std::count(std::begin(places), std::end(places), -2), 13);
    EXPECT_EQ(places[0], 7);
    EXPECT_FALSE(sheet.GetTimeDecimals(-1, places));
    EXPECT_TRUE(sheet.GetEnzymeDecimals(0, nullptr));
    EXPECT_FALSE(sheet.SetEnzymeDecimals(-1, places));
}

TEST_F(KineSettingsSheetTest, ADecimalTaskWithoutItsPlacesIsDropped)
{
    // A document without a settings sheet has no places to restore: no task is recorded.
    EXPECT_FALSE(doc->RecordDecimalChange());
    EXPECT_TRUE(undo->added.empty());
    auto* task = new CDecPtsTask(QStringLiteral("Decimal Points"));
    EXPECT_FALSE(task->Init(doc.get()));
    EXPECT_FALSE(task->IsValid());
    EXPECT_EQ(task->Undo(), S_OK); // reads nothing
    task->Release();
    // With the sheet, the task is made and taken.
    ASSERT_TRUE(doc->EnsureViewSettings());
    EXPECT_TRUE(doc->RecordDecimalChange());
    EXPECT_EQ(undo->added.size(), 1u);
}

TEST_F(KineSettingsSheetTest, TheTextExportPageKeepsItsCharactersInTheModuleSettings)
{
    CViewSettings& sheet = openSheet();
    CKineTextExport* page = sheet.textExportPage();
    // Nothing stored: a comma and the double quote, not the tab the sheet made the page with.
    EXPECT_EQ(page->GetDelimiter(), ',');
    EXPECT_EQ(page->GetTextQualifier(), '"');
    sheet.SetActivePage(page);
    EXPECT_TRUE(control<QRadioButton>(page, CTextExportDlg::IDC_DELIM_TAB + 1)->isChecked());

    // Choosing the semicolon and going to another page stores it before OK.
    control<QRadioButton>(page, CTextExportDlg::IDC_DELIM_TAB + 3)->setChecked(true);
    ASSERT_TRUE(sheet.SetActivePage(0));
    QString text;
    CKineModuleRegKey().GetString(SectionSettings, ValueTextDelimiter, text, QStringLiteral("none"));
    EXPECT_EQ(text, QStringLiteral(";"));
    CKineModuleRegKey().GetString(SectionSettings, ValueTextQualifier, text, QStringLiteral("none"));
    EXPECT_EQ(text, QStringLiteral("\""));

    // A stored empty delimiter reads as a blank.
    ASSERT_TRUE(CKineModuleRegKey().SetString(SectionSettings, ValueTextDelimiter, QString()));
    page->LoadSettings();
    EXPECT_EQ(page->GetDelimiter(), ' ');
}

TEST_F(KineSettingsSheetTest, TheSettingsCommandRegistersThePrintItemsOnceAndShowsTheLinks)
{
    // Two time courses, the newer one active: "Link 1" names it, "Link 3" nothing.
    CTmcFileManager* m = doc->GetTimeCourseManager();
    ASSERT_TRUE(m->CreateFile(QStringLiteral("/data/run.kin"), 0, 0, TRUE));
    ASSERT_TRUE(m->CreateStorage(QStringLiteral("/data/run.kin"), QStringLiteral("S")));
    for (const char* set : {"A", "B"}) {
        std::unique_ptr<CKineDataBase> data = std::make_unique<CTmcElementData>();
        ASSERT_TRUE(m->AddDataSet(QStringLiteral("/data/run.kin"), QStringLiteral("S"),
                                  QString::fromLatin1(set), data));
        m->PushRecentName(
            PackName(QStringLiteral("/data/run.kin"), QStringLiteral("S"), QString::fromLatin1(set)));
    }
    ASSERT_TRUE(m->SetActiveDataSet(
        PackName(QStringLiteral("/data/run.kin"), QStringLiteral("S"), QStringLiteral("B"))));

    int runs = 0;
    QStringList descriptions, names, captions;
    doc->SetSettingsSheetRunner([&](CViewSettings& sheet) {
        ++runs;
        sheet.InitDialog();
        captions.clear();
        for (int i = 0; i < sheet.GetPageCount(); ++i)
            captions << sheet.GetPage(i)->caption();
        descriptions = sheet.timeLinksPage()->descriptions();
        names = sheet.timeLinksPage()->dataSets();
        return IDCANCEL;
    });
    doc->OnSettings();
    ASSERT_EQ(runs, 1);
    EXPECT_EQ(captions.size(), 8); // the print presets' page for this showing
    ASSERT_EQ(presets->modulesSet.size(), 1u);
    EXPECT_EQ(presets->modulesSet[0], CLSID_KineticsModule);
    ASSERT_EQ(presets->itemKeys.size(), 23);
    EXPECT_EQ(presets->itemKeys.front(), QStringLiteral("Peak Finder"));
    EXPECT_EQ(presets->itemKeys[11], QStringLiteral("Michaelis Menten Table"));
    EXPECT_EQ(presets->itemKeys.back(), QStringLiteral("Stacked Hill Enzyme Graph"));
    EXPECT_EQ(presets->itemNames, presets->itemKeys);
    EXPECT_EQ(presets->pagesAlive, 0);
    EXPECT_EQ(presets->interfacesAlive, 0);
    EXPECT_EQ(doc->GetViewSettings()->GetPageCount(), 7);
    // The links in the format of the "Misc." page; a link without data set has a blank.
    ASSERT_GE(names.size(), 6);
    EXPECT_EQ(descriptions[0], QStringLiteral("Active Time Course File"));
    EXPECT_EQ(names[0], QStringLiteral("S - B - /data/run.kin"));
    EXPECT_EQ(descriptions[1], QStringLiteral("Overlay Time Course Files"));
    EXPECT_EQ(names[1], QStringLiteral(" "));
    EXPECT_EQ(descriptions[5], QStringLiteral("Most Recent Time Course File 3"));
    EXPECT_EQ(names[5], QStringLiteral(" "));

    // Presets that know the module get no items again.
    presets->setModuleResult = S_FALSE;
    doc->OnSettings();
    EXPECT_EQ(runs, 2);
    EXPECT_EQ(presets->itemKeys.size(), 23);
    EXPECT_EQ(presets->modulesSet.size(), 2u);
    EXPECT_EQ(doc->GetViewSettings()->GetPageCount(), 7);
}

// The sheet used by keys alone through the Settings command: a name format, one decimal place
// stepped up with the arrow key, OK with Return. With ORVEXA_SCREENSHOT_DIR set, every page is
// saved as a picture on the way.
TEST_F(KineSettingsSheetTest, TheSheetWorksByKeyboard)
{
    const QString shots = qEnvironmentVariable("ORVEXA_SCREENSHOT_DIR");
    bool typed = false;
    auto focusedId = [] {
        return QApplication::focusWidget() ? TevUtil::ControlId(QApplication::focusWidget()) : 0;
    };
    auto key = [](Qt::Key k, Qt::KeyboardModifiers m = Qt::NoModifier) {
        QTest::keyClick(QApplication::focusWidget(), k, m);
    };
    auto shot = [&](CViewSettings* sheet, const char* name) {
        if (!shots.isEmpty())
            sheet->grab().save(shots + QStringLiteral("/kinetics-settings-%1.png").arg(QLatin1String(name)));
    };
    auto drive = [&] {
        CViewSettings* sheet = doc->GetViewSettings();
        ASSERT_TRUE(QTest::qWaitForWindowActive(sheet));
        shot(sheet, "misc");
        key(Qt::Key_F, Qt::AltModifier); // Data Set Name Display &Format
        ASSERT_EQ(focusedId(), CMiscSettings::IDC_NAME_FORMAT);
        key(Qt::Key_Down);
        const char* names[] = {"links-time", "links-enzyme", "links-graph", "decimals-time"};
        for (int page = 1; page <= 4; ++page) {
            key(Qt::Key_Tab, Qt::ControlModifier);
            ASSERT_TRUE(QTest::qWaitFor([&] { return sheet->GetActiveIndex() == page; }));
            shot(sheet, names[page - 1]);
        }
        key(Qt::Key_X, Qt::AltModifier); // &X Axis Values
        ASSERT_EQ(focusedId(), 1157);
        key(Qt::Key_Up);
        EXPECT_EQ(control<QLineEdit>(sheet->timeDecimalsPage(), 1157)->text(), QStringLiteral("5"));
        key(Qt::Key_Tab, Qt::ControlModifier);
        ASSERT_TRUE(QTest::qWaitFor([&] { return sheet->GetActivePage() == sheet->enzymeDecimalsPage(); }));
        shot(sheet, "decimals-enzyme");
        key(Qt::Key_Tab, Qt::ControlModifier);
        ASSERT_TRUE(QTest::qWaitFor([&] { return sheet->GetActivePage() == sheet->textExportPage(); }));
        shot(sheet, "text-export");
        typed = true;
        key(Qt::Key_Return);
    };
    int shows = 0;
    doc->SetSettingsSheetRunner([&](CViewSettings& sheet) {
        ++shows;
        QTimer::singleShot(0, &sheet, [&] {
            drive();
            if (!typed)
                sheet.PressButton(PSBTN_CANCEL);
        });
        return sheet.DoModal();
    });
    doc->OnSettings();
    ASSERT_EQ(shows, 1);
    ASSERT_TRUE(typed);
    EXPECT_EQ(storedInt(ValueDataFormat), 1);
    EXPECT_EQ(stored(ValueTmcDecimal, kXAxis), 5);
    EXPECT_EQ(views->misc, QList<int>{1});
    EXPECT_EQ(views->decimals, QList<int>{5});
    EXPECT_EQ(undo->added.size(), 1u);
}
