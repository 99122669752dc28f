// The kinetics method sheet's pages in their windows, typed by keys, offscreen: the measurement
// page's checks when it is left, the time-unit question, Cancel, the file options' checks and the
// file-name counter, the method text through the real method text control (also under a German
// locale), the whole sheet by keyboard, and the pages' pictures.
#include "Spectro/Kinetics/Method/tests/MethodTestSupport.h"

#include "Common/TevUI/IntlEdit.h"
#include "Platform/Locale/Locale.h"
#include "Platform/Registry/Registry.h"
#include "Platform/Storage/Storage.h"
#include "Report/MethodView/MethodViewCtrl.h"
#include "Report/MethodView/PPGObj.h"
#include "Spectro/Kinetics/Document/DialogHelpers.h"
#include "Spectro/Kinetics/Document/KineticsDocStrings.h"
#include "Spectro/ModuleFramework/BrowseEdit.h"
#include "Spectro/ModuleFramework/FrameworkStrings.h"
#include "Testing/StorageHelpers.h"
#include "Testing/Wait.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTimer>

#include <functional>

namespace KineMethodTests {
namespace {

class MethodPagesTest : public MethodTest {
protected:
    // The base class tears down first and the locale is read again afterwards. In the other order
    // the refresh would still see the settings a German test had made, and they would last into
    // the next test.
    void TearDown() override
    {
        MethodTest::TearDown();
        Platform::Locale::refreshUserLocale();
    }
    // The page shown and active: a page of the sheet in the sheet, else on its own.
    template <class Page> Page& open(Page& page)
    {
        QWidget* window = &page;
        // A negative index means the page does not belong to the fixture's sheet. Such a page is
        // shown as a window of its own and has to be initialised by hand, whereas the sheet is
        // asked to activate its own page.
        if (sheet->GetPageIndex(&page) >= 0) {
            window = sheet.get();
            window->resize(640, 560);
            window->show();
            EXPECT_TRUE(sheet->SetActivePage(&page));
        } else {
            page.resize(560, 480);
            page.show();
            EXPECT_TRUE(page.InitPage());
        }
        // Keyboard focus exists only in an active window. Without this wait the focus checks and
        // the keys sent to the focused widget could come too early.
        EXPECT_TRUE(QTest::qWaitForWindowActive(window));
        return page;
    }
    QWidget* control(QWidget* page, int id) { return TevUtil::FindControl(page, id); }
    // Replaces an edit's text by keys.
    void type(QWidget* page, int id, const QString& text)
    {
        // Select all, delete and type go through the widget's key handling, so its own checks and
        // change signals run as they do for a user, which setText would partly bypass. The
        // function returns void because of the ASSERT.
        QWidget* edit = control(page, id);
        ASSERT_NE(edit, nullptr) << id;
        edit->setFocus();
        QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(edit, Qt::Key_Delete);
        QTest::keyClicks(edit, text);
    }
    // Gives 0 when no widget has the focus, so a lost focus shows up as a wrong id and not as a
    // crash.
    int focusedId() const
    {
        return QApplication::focusWidget() ? TevUtil::ControlId(QApplication::focusWidget()) : 0;
    }
    void useGermanLocale()
    {
        // Writes the locale's name where the user's regional settings are kept and then has them
        // read again. The refresh is needed for the new value to take effect, and TearDown repeats
        // it for the way back.
        Platform::Registry::Key intl;
        ASSERT_EQ(Platform::Registry::Key::currentUser().create(
                      QStringLiteral("Control Panel\\International"), intl),
                  ERROR_SUCCESS);
        intl.setString(QStringLiteral("LocaleName"), QStringLiteral("de-DE"));
        Platform::Locale::refreshUserLocale();
    }
};

TEST_F(MethodPagesTest, LeavingTheMeasurementPageChecksTheActivityRegionAndTheGraphRange)
{
    struct Case {
        const char* name;
        // These are texts and not numbers because they are typed into the edits, one after the
        // other in this order.
        const char *start, *end, *upper, *lower;
        QList<UINT> shown;
        int focus; // 0: the page is left
        double startAfter, endAfter, upperAfter, lowerAfter;
    };
    // The regions are judged against the default total of 100, so 101 is just outside and 10 to 90
    // is inside. A reversed pair is put right silently, 8 and 5 becoming 5 and 8, while an empty
    // or outside one is refused with one message and the focus on the field to correct. The
    // refused values stay in the settings as typed.
    const Case cases[] = {
        {"end before start: swapped", "8", "5", "4", "0", {}, 0, 5, 8, 4, 0},
        {"start after the total",
         "150",
         "160",
         "4",
         "0",
         {IDS_ACTIVITY_OUTSIDE},
         CKineMeasurePPG::IDC_ACTIVITY_START,
         150,
         160,
         4,
         0},
        {"start below zero",
         "-1",
         "50",
         "4",
         "0",
         {IDS_ACTIVITY_OUTSIDE},
         CKineMeasurePPG::IDC_ACTIVITY_START,
         -1,
         50,
         4,
         0},
        {"end after the total",
         "10",
         "101",
         "4",
         "0",
         {IDS_ACTIVITY_OUTSIDE},
         CKineMeasurePPG::IDC_ACTIVITY_END,
         10,
         101,
         4,
         0},
        {"an empty region",
         "20",
         "20",
         "4",
         "0",
         {IDS_ACTIVITY_EMPTY},
         CKineMeasurePPG::IDC_ACTIVITY_END,
         20,
         20,
         4,
         0},
        {"an empty Y range",
         "10",
         "90",
         "1",
         "1",
         {IDS_Y_RANGE_EMPTY},
         CKineMeasurePPG::IDC_Y_UPPER,
         10,
         90,
         1,
         1},
        {"Y range reversed: swapped", "10", "90", "0", "4", {}, 0, 10, 90, 4, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A page of its own for the row, outside the sheet, so that nothing from the row before is
        // carried over.
        CKineMeasurePPG page;
        ComPtr<IPersistStreamInit> persist;
        ASSERT_EQ(page.GetPersistStreamInit(persist.put()), S_OK);
        // InitNew gives the page its defaults, among them the total time that the regions are
        // checked against. It must run before the page is opened, since opening shows the settings
        // in the controls.
        persist->InitNew();
        open(page);
        type(&page, CKineMeasurePPG::IDC_ACTIVITY_START, QString::fromLatin1(c.start));
        type(&page, CKineMeasurePPG::IDC_ACTIVITY_END, QString::fromLatin1(c.end));
        type(&page, CKineMeasurePPG::IDC_Y_UPPER, QString::fromLatin1(c.upper));
        type(&page, CKineMeasurePPG::IDC_Y_LOWER, QString::fromLatin1(c.lower));
        // Cleared after the typing, so the list holds what leaving the page has to say and nothing
        // from the edits.
        messages.clear();
        EXPECT_EQ(page.OnKillActive() != FALSE, c.focus == 0);
        EXPECT_EQ(messages.ids(), c.shown);
        // Nothing is said about the focus when the page may be left, because the activation check
        // then has no field to point to.
        if (c.focus) {
            EXPECT_EQ(focusedId(), c.focus);
        }
        const KineMeasureSettings& s = page.m_settings;
        EXPECT_EQ(s.activityStart, c.startAfter);
        EXPECT_EQ(s.activityEnd, c.endAfter);
        EXPECT_EQ(s.yUpper, c.upperAfter);
        EXPECT_EQ(s.yLower, c.lowerAfter);
    }
}

TEST_F(MethodPagesTest, AChangedTimeUnitIsConfirmedWhileTimeCoursesAreLoadedAndCancelRestoresAll)
{
    CKineMeasurePPG& page = measure();
    // The time unit can be chosen in a Manual method but not in an Auto one, where the control is
    // disabled. The numbers fit together: 11 readings are 10 intervals of 6 seconds, 60 in total,
    // with the activity region inside.
    page.m_settings.timing.timingMode = 1;
    page.m_settings.timing.cycleTime = 6.0;
    page.m_settings.timing.readings = 11;
    page.m_settings.timing.totalTime = 60.0;
    page.m_settings.activityStart = 6.0;
    page.m_settings.activityEnd = 54.0;
    sheet->SetTimeUnitWarning(TRUE);
    open(page);
    // A copy and not a reference, taken after the page has opened: it must keep the state that
    // Cancel is expected to bring back while the page's own settings change.
    const KineMeasureSettings before = page.m_settings;
    auto* factor = qobject_cast<QLineEdit*>(control(&page, CKineMeasurePPG::IDC_FACTOR));
    const QString factorShown = factor->text();
    auto* unit = qobject_cast<QComboBox*>(control(&page, CKineMeasurePPG::IDC_TIME_UNIT));
    ASSERT_TRUE(unit && unit->isEnabled());
    unit->setFocus();
    // The arrow key moves the list from Second to Minute, and the times are converted at once and
    // not when the page is left. 54 seconds become 0.9 minutes.
    QTest::keyClick(unit, Qt::Key_Down); // Minute
    ASSERT_EQ(page.m_settings.timing.timeUnit, 1);
    EXPECT_NEAR(page.m_settings.timing.cycleTime, 0.1, 1e-9); // 6 s in minutes
    EXPECT_NEAR(page.m_settings.activityEnd, 0.9, 1e-9);
    type(&page, CKineMeasurePPG::IDC_FACTOR, QStringLiteral("2.5"));
    type(&page, CKineMeasurePPG::IDC_WL1, QStringLiteral("432.16"));

    // The answer has to be queued before the call, because the question is asked and answered
    // inside it. With No the page stays, and the next attempt to leave asks again.
    messages.queueAnswer(IDNO);
    EXPECT_FALSE(page.OnKillActive());
    EXPECT_EQ(messages.ids(), QList<UINT>{IDS_TIME_UNIT_WARNING});
    messages.clear();
    messages.queueAnswer(IDYES);
    EXPECT_TRUE(page.OnKillActive());
    // The typed 432.16 is rounded to 432.2 when the page is left, in the settings as well as for
    // display.
    EXPECT_EQ(page.m_settings.wavelength1, 432.2); // rounded to a tenth
    EXPECT_EQ(page.m_settings.factor, 2.5);

    // Cancel goes back to the state at opening, even though the page had already accepted the
    // changes when it was left. The settings and the controls are checked separately, since
    // restoring one without the other would let the next reading of the controls undo the Cancel.
    page.OnCancel();
    const KineMeasureSettings& after = page.m_settings;
    EXPECT_EQ(after.timing.timeUnit, before.timing.timeUnit);
    EXPECT_EQ(unit->currentIndex(), 0);
    EXPECT_EQ(after.timing.cycleTime, before.timing.cycleTime);
    EXPECT_EQ(after.activityEnd, before.activityEnd);
    EXPECT_EQ(after.factor, before.factor);
    EXPECT_EQ(after.wavelength1, before.wavelength1);
    EXPECT_EQ(qobject_cast<QLineEdit*>(control(&page, CKineMeasurePPG::IDC_FACTOR))->text(),
              QStringLiteral("1"));

    // Without loaded time courses nothing is asked.
    sheet->SetTimeUnitWarning(FALSE);
    // The unit is back at Second after the Cancel, so the same key changes it to Minute once more.
    // With the warning switched off the page is left without a question.
    unit->setFocus();
    QTest::keyClick(unit, Qt::Key_Down);
    messages.clear();
    EXPECT_TRUE(page.OnKillActive());
    EXPECT_TRUE(messages.ids().isEmpty());
}

TEST_F(MethodPagesTest, TheAutoPageRecalculatesAsTheUserTypes)
{
    sheet->SetInstrument(instrument.get());
    CKineMeasurePPG& page = open(measure());
    // In Auto timing the sheet works out the cycle itself, so neither it nor the unit can be
    // edited.
    EXPECT_FALSE(control(&page, CKineMeasurePPG::IDC_TIME_UNIT)->isEnabled());
    EXPECT_FALSE(control(&page, CKineMeasurePPG::IDC_CYCLE_TIME)->isEnabled());
    type(&page, CKineMeasurePPG::IDC_TOTAL_TIME, QStringLiteral("1000"));
    // Tab takes the focus out of the edit, which completes the entry before the results are read.
    QTest::keyClick(control(&page, CKineMeasurePPG::IDC_TOTAL_TIME), Qt::Key_Tab);
    EXPECT_EQ(qobject_cast<QLineEdit*>(control(&page, CKineMeasurePPG::IDC_READINGS))->text(),
              QStringLiteral("1668"));
    EXPECT_EQ(page.m_settings.timing.readings, 1668);
    // The typed total is adjusted to whole cycles. 1668 readings are 1667 intervals, and at 0.6
    // seconds these take 1000.2. One interval fewer would last 999.6 and fall short of the 1000
    // asked for.
    EXPECT_NEAR(page.m_settings.timing.totalTime, 1000.2, 1e-9);
    // Events on: at least a second per reading.
    auto* events = qobject_cast<QCheckBox*>(control(&page, CKineMeasurePPG::IDC_RECORD_EVENTS));
    events->setFocus();
    QTest::keyClick(events, Qt::Key_Space);
    EXPECT_EQ(page.m_settings.timing.cycleTime, 1.0);
    // Two wavelengths enable WL2.
    auto* type = qobject_cast<QComboBox*>(control(&page, CKineMeasurePPG::IDC_WL_TYPE));
    EXPECT_FALSE(control(&page, CKineMeasurePPG::IDC_WL2)->isEnabled());
    type->setFocus();
    QTest::keyClick(type, Qt::Key_Down);
    EXPECT_TRUE(control(&page, CKineMeasurePPG::IDC_WL2)->isEnabled());
    EXPECT_EQ(page.m_settings.timing.wavelengthType, 1);
}

// A manual cycle typed for one cell, then three cells used: the timing the sheet recalculates
// after OK is what the page shows and keeps when it is left again, not the typed cycle.
TEST_F(MethodPagesTest, TheRecalculatedTimingIsWhatThePageShows)
{
    driver->cellChangerAttached = true;
    driver->usedCellCount = 1;
    sheet->SetInstrument(instrument.get());
    CKineMeasurePPG& page = open(measure());
    // Space on the Manual button makes the cycle time and the number of readings editable, so it
    // comes before the typing.
    QTest::keyClick(control(&page, CKineMeasurePPG::IDC_MANUAL), Qt::Key_Space);
    type(&page, CKineMeasurePPG::IDC_CYCLE_TIME, QStringLiteral("0.1"));
    type(&page, CKineMeasurePPG::IDC_READINGS, QStringLiteral("11"));
    QTest::keyClick(control(&page, CKineMeasurePPG::IDC_READINGS), Qt::Key_Tab);
    // The default region of 10 to 90 would not fit the short run: 11 readings are 10 intervals,
    // one second at the typed cycle. The end is therefore copied from the total the page shows, or
    // leaving the page would be refused.
    type(&page, CKineMeasurePPG::IDC_ACTIVITY_START, QStringLiteral("0"));
    type(&page, CKineMeasurePPG::IDC_ACTIVITY_END,
         qobject_cast<QLineEdit*>(control(&page, CKineMeasurePPG::IDC_TOTAL_TIME))->text());
    ASSERT_TRUE(page.OnKillActive()) << messages.ids().size();
    // Read from the settings and not taken to be 0.1, since what counts below is that three cells
    // need longer than one.
    const double oneCell = page.m_settings.timing.cycleTime;

    // The driver changes without telling the sheet. IsTimingCurrent notices by comparing the
    // driver's count with the one stored in the timing.
    driver->usedCellCount = 3;
    ASSERT_FALSE(sheet->IsTimingCurrent());
    sheet->RecalculateTiming();
    const double threeCells = page.m_settings.timing.cycleTime;
    ASSERT_GT(threeCells, oneCell);
    const auto shown = [&](int id) {
        return qobject_cast<QLineEdit*>(control(&page, id))->text().toDouble();
    };
    EXPECT_DOUBLE_EQ(shown(CKineMeasurePPG::IDC_CYCLE_TIME), threeCells);
    // Eleven readings enclose ten intervals, so the total follows the longer cycle.
    EXPECT_DOUBLE_EQ(shown(CKineMeasurePPG::IDC_TOTAL_TIME), 10 * threeCells);
    // Leaving the page reads its controls: the recalculated cycle stays.
    ASSERT_TRUE(page.OnKillActive());
    EXPECT_DOUBLE_EQ(page.m_settings.timing.cycleTime, threeCells);
    EXPECT_TRUE(sheet->IsTimingCurrent());
}

TEST_F(MethodPagesTest, FileOptions)
{
    CIncrementNumber counter;
    // The counter starts at a number and a base that differ from the expected result, so that a
    // restart can be seen.
    counter.SetCounter(7);
    counter.SetBase(QStringLiteral("/old/base.kin"));
    sheet->SetIncrementCallback(&counter);
    CFileOptionPPG& page = options();
    // Set before the page opens, because the file controls are disabled while automatic numbering
    // is off and would not accept the keys.
    page.m_bAutoIncrement = TRUE;
    open(page);
    auto* name = page.fileNameEdit();
    auto* analyst = qobject_cast<QLineEdit*>(control(&page, CFileOptionPPG::IDC_ANALYST));

    // The time key inserts into the comments (and the analyst), never into the file name.
    auto* comments = qobject_cast<QPlainTextEdit*>(control(&page, CFileOptionPPG::IDC_COMMENTS));
    comments->setFocus();
    QTest::keyClick(comments, Qt::Key_T, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_FALSE(comments->toPlainText().isEmpty());
    name->setFocus();
    // The text is compared with itself before the key, so the check holds whatever name the page
    // shows at first.
    const QString typedName = name->text();
    QTest::keyClick(name, Qt::Key_T, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(name->text(), typedName);

    // An empty name at OK: the numbered base, the counter restarted.
    name->clear();
    // OnOK fills in a name where none was typed and passes it on to the counter: the number goes
    // from 7 to 1, and the old base gives way to the new one.
    page.OnOK();
    EXPECT_EQ(page.m_strFileNameBase, QStringLiteral("AF - 001.kin"));
    EXPECT_EQ(counter.GetCounter(), 1);
    QString base;
    counter.GetBase(base);
    EXPECT_EQ(base, QStringLiteral("AF - 001.kin"));

    struct Case {
        const char* name;
        QString typed;
        BOOL required;
        QList<UINT> shown;
        bool leaves;
        QString after; // the edit's text afterwards (when set)
    };
    // An accepted name ends in .kin, either by replacing another extension or by adding one. The
    // characters are checked in the folder part as well as in the file name, and a refused name
    // leaves the page open.
    const Case cases[] = {
        {"another extension becomes kin",
         dataDir + QStringLiteral("run.txt"),
         FALSE,
         {},
         true,
         dataDir + QStringLiteral("run.kin")},
        {"no extension gets kin",
         dataDir + QStringLiteral("run"),
         FALSE,
         {},
         true,
         dataDir + QStringLiteral("run.kin")},
        {"a question mark in the name",
         QStringLiteral("a?b"),
         FALSE,
         {IDS_INVALID_NAME_CHARACTERS},
         false,
         {}},
        {"a bar in a folder",
         dataDir + QStringLiteral("x|y/run"),
         FALSE,
         {IDS_INVALID_NAME_CHARACTERS},
         false,
         {}},
        {"GLP without an analyst",
         dataDir + QStringLiteral("run.kin"),
         TRUE,
         {IDS_ANALYST_REQUIRED},
         false,
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Set directly on the page, so one row can require an analyst without touching the sheet's
        // own setting.
        page.m_bAnalystRequired = c.required;
        type(&page, CFileOptionPPG::IDC_FILE_NAME, c.typed);
        // The analyst is emptied for each row. Otherwise the text the time key put there or an
        // earlier entry could satisfy the last row's requirement.
        analyst->clear();
        messages.clear();
        EXPECT_EQ(page.OnKillActive() != FALSE, c.leaves);
        EXPECT_EQ(messages.ids(), c.shown);
        if (!c.after.isEmpty()) {
            EXPECT_EQ(name->text(), c.after);
        }
        // A missing analyst is answered by putting the focus where the name has to be typed.
        if (c.required) {
            EXPECT_EQ(QApplication::focusWidget(), analyst);
        }
    }
    EXPECT_FALSE(QFileInfo::exists(dataDir + QStringLiteral("x|y"))); // no folder for a refused name

    // The document's analyst: filled in, not editable, and enough for GLP.
    {
        // A second sheet, so that the fixed analyst does not reach the page used above and below.
        CMethodPropSheet other;
        ASSERT_TRUE(other.CreatePages());
        other.SetAnalystOverride(QStringLiteral("Ada Analyst"));
        other.SetAnalystRequired(TRUE);
        CFileOptionPPG& page2 = *other.GetFileOptionPage();
        page2.m_bAutoIncrement = TRUE;
        other.show();
        ASSERT_TRUE(other.SetActivePage(&page2));
        auto* analyst2 = qobject_cast<QLineEdit*>(control(&page2, CFileOptionPPG::IDC_ANALYST));
        EXPECT_EQ(analyst2->text(), QStringLiteral("Ada Analyst"));
        EXPECT_FALSE(analyst2->isEnabled());
        page2.fileNameEdit()->setText(dataDir + QStringLiteral("glp.kin"));
        messages.clear();
        // The field is disabled and nothing was typed, yet the requirement is met, because the
        // name filled in from the document counts as the analyst.
        EXPECT_TRUE(page2.OnKillActive());
        EXPECT_TRUE(messages.ids().isEmpty());
    }

    // Without automatic numbering nothing is checked and the file controls are off.
    auto* autoIncrement = qobject_cast<QCheckBox*>(control(&page, CFileOptionPPG::IDC_AUTO_INCREMENT));
    autoIncrement->setFocus();
    QTest::keyClick(autoIncrement, Qt::Key_Space);
    EXPECT_FALSE(page.m_bAutoIncrement);
    // The ids are converted to int so that the braces form a list of one type.
    for (int id : {int(CFileOptionPPG::IDC_SAME_FILE), int(CFileOptionPPG::IDC_FILE_NAME),
                   int(CFileOptionPPG::IDC_ANALYST), int(CFileOptionPPG::IDC_COMMENTS)})
        EXPECT_FALSE(control(&page, id)->isEnabled()) << id;
    EXPECT_FALSE(page.dateTimeBar()->isEnabled());
    // The table above shows this name being refused. It passes now because a file name that will
    // not be used is not checked.
    name->setText(QStringLiteral("a?b"));
    messages.clear();
    EXPECT_TRUE(page.OnKillActive());
    EXPECT_TRUE(messages.ids().isEmpty());
}

// Gives the raw bytes of the measurement page's stream, or an empty array when the file cannot be
// opened. Two empty results would compare equal, so a caller has to check that at least one of
// them has content.
QByteArray acquisitionBytes(const QString& path)
{
    ComPtr<IStorage> root;
    if (FAILED(StgOpenStorage(path, STGM_READ | STGM_SHARE_EXCLUSIVE, root.put())))
        return {};
    return Testing::streamBytes(root.get(), QStringLiteral("AcquisitionStream"));
}

// The rows of the three pages as the method text control shows them.
QString shownText(CMethodPropSheet& sheet)
{
    // The class is registered before the control is created. The control then reads the pages
    // through the sheet's controlling unknown, as a container would hand it over, and not through
    // the C++ class.
    MethodView::CMethodViewCtrl::registerClass();
    MethodView::CMethodViewCtrl control;
    EXPECT_TRUE(control.RegisterPropertySheet(sheet.GetControllingUnknown()));
    control.UpdateText();
    QString text;
    // The texts are joined in the order in which the control holds its pages, so the expected text
    // fixes the order of the pages too.
    for (const auto& page : control.pages())
        text += page->pageText();
    return text;
}

TEST_F(MethodPagesTest, TheMethodTextShowsEveryPageInItsOrder)
{
    // The sample fields are free text. "12abc" and "1,5 g" have to appear exactly as entered,
    // without being read as numbers or adapted to the locale.
    prep().m_strVolume = QStringLiteral("12abc");
    prep().m_strWeight = QStringLiteral("1,5 g");
    prep().m_strAdditionalInfo = QStringLiteral("buffer pH 7");
    // Rows that do not apply are left out: there is no second wavelength in single mode, and no
    // file name, analyst or comments while automatic numbering is off. Empty sample fields, in
    // contrast, keep their row. The total of 100 is 101 readings one second apart.
    EXPECT_EQ(shownText(*sheet).toStdString(), std::string("Measurement Properties\r\n"
                                                           "Data Acquisition:\tAuto\r\n"
                                                           "Total Time:\t100.000\r\n"
                                                           "Time Unit:\tSecond\r\n"
                                                           "Cycle Time:\t1.0\r\n"
                                                           "Number of Readings:\t101\r\n"
                                                           "Enable Delay:\tOff\r\n"
                                                           "Activity Start:\t10.000\r\n"
                                                           "Activity End:\t90.000\r\n"
                                                           "Record Events:\tOff\r\n"
                                                           "Wavelength mode:\tSingle Wavelength\r\n"
                                                           "Wavelength 1:\t500.0nm\r\n"
                                                           "Factor:\t1.000\r\n"
                                                           "Correction Factor:\t1.000\r\n"
                                                           "\r\n"
                                                           "Sample Preparation Properties\r\n"
                                                           "Weight:\t1,5 g\r\n"
                                                           "Volume:\t12abc\r\n"
                                                           "Dilution:\t\r\n"
                                                           "Path Length:\t\r\n"
                                                           "Additional information:\tbuffer pH 7\r\n"
                                                           "\r\n"
                                                           "File Option Properties\r\n"
                                                           "Auto increment of filename:\tOff\r\n"
                                                           "Save multi cell data in same file:\tOff\r\n"
                                                           "\r\n"));

    // Two wavelengths add the second; a German user reads decimal commas while the file keeps its bytes.
    measure().m_settings.timing.wavelengthType = 2;
    measure().m_settings.timing.timingMode = 1;
    const QString path = env().homeDir() + QStringLiteral("/de.kmd");
    ASSERT_TRUE(sheet->SaveConfigFile(path));
    // Taken before the locale changes, as the reference for the second save. The settings must not
    // be touched between the two saves.
    const QByteArray english = acquisitionBytes(path);
    ASSERT_FALSE(english.isEmpty());
    useGermanLocale();
    const QString german = shownText(*sheet);
    // "100,000" is one hundred with three decimals and a decimal comma, not a hundred thousand.
    EXPECT_TRUE(german.contains(QStringLiteral("Data Acquisition:\tManual\r\nTotal Time:\t100,000\r\n")));
    EXPECT_TRUE(german.contains(QStringLiteral("Wavelength mode:\tWL1 / WL 2\r\nWavelength 1:\t500,0nm\r\n"
                                               "Wavelength 2:\t600,0nm\r\n")));
    ASSERT_TRUE(sheet->SaveConfigFile(path));
    // The numbers are stored in binary, so the same settings give the same bytes under both
    // locales, and a method can be exchanged between them.
    EXPECT_EQ(acquisitionBytes(path), english);
}

// The sheet used by keys alone: Auto timing and its total, a sample note, automatic numbering
// with a file name, then OK with Return; the configuration file keeps what was typed.
TEST_F(MethodPagesTest, TheSheetWorksByKeyboard)
{
    sheet->SetInstrument(instrument.get());
    // Set once all keys have been sent. A failed ASSERT leaves the lambda early and the flag
    // false, and that tells the timer below to close the sheet.
    bool typed = false;
    auto drive = [&] {
        CMethodPropSheet* s = sheet.get();
        ASSERT_TRUE(QTest::qWaitForWindowActive(s));
        saveShot(s, "method-measurement");
        // The keys go to whatever has the focus at that moment, so a wrong tab order or shortcut
        // sends them elsewhere and is caught by the focus checks.
        auto key = [](Qt::Key k, Qt::KeyboardModifiers m = Qt::NoModifier) {
            QTest::keyClick(QApplication::focusWidget(), k, m);
        };
        key(Qt::Key_T, Qt::AltModifier); // &Total Time
        ASSERT_EQ(focusedId(), CKineMeasurePPG::IDC_TOTAL_TIME);
        // Selects the old total so that the typed digits replace it and are not added to it.
        key(Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("1000"));
        key(Qt::Key_Tab);
        key(Qt::Key_Tab, Qt::ControlModifier); // Sample Preparation
        // The page change is waited for, because the next shortcut belongs to the new page and
        // would find no target on the old one.
        ASSERT_TRUE(Testing::waitFor([&] { return s->GetActivePage() == s->GetSampPrepPage(); }));
        key(Qt::Key_V, Qt::AltModifier); // &Volume
        ASSERT_EQ(focusedId(), CSampPrepPPG::IDC_VOLUME);
        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("12abc"));
        saveShot(s, "method-sample-preparation");
        key(Qt::Key_Tab, Qt::ControlModifier); // File Options
        ASSERT_TRUE(Testing::waitFor([&] { return s->GetActivePage() == s->GetFileOptionPage(); }));
        // Automatic numbering has to be switched on first, since the file name and the analyst
        // cannot take the focus while it is off.
        key(Qt::Key_A, Qt::AltModifier); // &Auto increment
        ASSERT_TRUE(Testing::waitFor([&] { return s->GetFileOptionPage()->m_bAutoIncrement != FALSE; }));
        key(Qt::Key_F, Qt::AltModifier); // &Filename
        ASSERT_EQ(focusedId(), CFileOptionPPG::IDC_FILE_NAME);
        QTest::keyClicks(QApplication::focusWidget(), dataDir + QStringLiteral("run.txt"));
        key(Qt::Key_N, Qt::AltModifier); // A&nalyst
        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("Ada"));
        saveShot(s, "method-file-options");
        // Set before Return, which ends the modal sheet and with it the loop this function runs
        // in.
        typed = true;
        key(Qt::Key_Return);
    };
    // DoModal does not return until the sheet is closed, so the keys are sent from a timer that
    // fires inside its event loop. If the keys stop early, Cancel closes the sheet and the test
    // fails instead of hanging.
    QTimer::singleShot(0, sheet.get(), [&] {
        drive();
        if (!typed)
            sheet->PressButton(PSBTN_CANCEL);
    });
    EXPECT_EQ(sheet->DoModal(), IDOK);
    ASSERT_TRUE(typed);
    double total = 0;
    sheet->GetTotalTime(total);
    // The typed 1000 has become 1667 intervals of 0.6 seconds, as on the page alone.
    EXPECT_NEAR(total, 1000.2, 1e-9);
    QString base, analyst;
    sheet->GetFileNameBase(base);
    sheet->GetAnalyst(analyst);
    // The name typed as run.txt was given its extension by the page's check when OK closed the
    // sheet.
    EXPECT_EQ(base, dataDir + QStringLiteral("run.kin"));
    EXPECT_EQ(analyst, QStringLiteral("Ada"));
    EXPECT_EQ(prep().m_strVolume, QStringLiteral("12abc"));

    // A new sheet has nothing but its defaults, so the volume and the numbering it shows after
    // loading must have come from the configuration file that OK wrote.
    CMethodPropSheet reread;
    ASSERT_TRUE(reread.CreatePages());
    messages.clear();
    ASSERT_TRUE(reread.LoadMethod(configPath(), FALSE));
    EXPECT_EQ(reread.GetSampPrepPage()->m_strVolume, QStringLiteral("12abc"));
    EXPECT_TRUE(reread.IsAutoIncrement());
    EXPECT_TRUE(messages.ids().isEmpty());
}

} // namespace
} // namespace KineMethodTests
