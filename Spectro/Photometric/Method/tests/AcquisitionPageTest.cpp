// The measurement-parameter pages on the real tables with the fake driver: the scan range and its
// coverage, acquisition by the user or the instrument, GLP and K-factor rules, the method text and
// history, the minimum-repeat-time search with its wait dialog, and the sheet's method text
// control; each page and child used by keys.
#include "Spectro/Photometric/Method/tests/SheetTestSupport.h"

#include "Common/TevUI/IntlEdit.h"
#include "Report/MethodView/MethodViewCtrl.h"
#include "Report/MethodView/PPGObj.h"
#include "Spectro/ModuleFramework/Method.h"
#include "Spectro/Photometric/Controls/TableLink.h"
#include "Spectro/Photometric/Method/AcqChildDlg.h"
#include "Spectro/Photometric/Method/AcqParamsPage.h"
#include "Spectro/Photometric/Method/AcquisitionStrings.h"
#include "Spectro/Photometric/Method/SampleTimeWaitDlg.h"
#include "Spectro/Photometric/Method/TimingEvents.h"
#include "Spectro/PhotometricsComponents/PhotoTbl/TableCalibrationData.h"
#include "Testing/CutTexts.h"
#include "Testing/Printers.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>

#include <algorithm>

namespace SheetTests {
namespace AcquisitionPageTesting {

// The tests share one pattern: put values into the sheet's method, call open() for a measurement
// page, drive it by keys, then compare the method, the recorded messages and the fake document. A
// test that needs a fresh or differently set up sheet replaces the fixture's sheet and has to give
// it the document and the table controls again before open().
class AcquisitionPages : public SheetTest {
protected:
    // The sheet, with the fake driver's instrument (190 to 1100 nm), shown on a measurement page.
    CAcqParamsPPG& open(CPhotoMethodSht::PagePlace place, bool withInstrument = true)
    {
        // Without an instrument the sheet is shown unconnected; the minimum repeat time test uses
        // this to see its find button disabled.
        if (withInstrument) {
            sheet->SetInstrument(connect({}));
            driver->connected = true;
            driver->minWavelength = 190.0;
            driver->maxWavelength = 1100.0;
        }
        sheet->resize(660, 480);
        showAndWait(sheet.get());
        // The cast is unchecked, so only places that hold a CAcqParamsPPG, the standards and the
        // samples parameter pages, may be passed.
        auto& page = static_cast<CAcqParamsPPG&>(*sheet->MethodPage(place));
        EXPECT_TRUE(sheet->SetActivePage(&page));
        EXPECT_TRUE(Testing::waitFor([&] { return sheet->GetActivePage() == &page; }));
        // Cleared last, so messages raised while the sheet and page were opening do not count in a
        // test's expectations.
        messages.clear();
        return page;
    }
    // Takes the expected effect as a condition, so a test asserts what the accelerator did and not
    // merely that a key was sent.
    template <class Condition> static bool alt(QWidget* from, Qt::Key key, Condition&& done)
    {
        return pressAlt(from, key, std::forward<Condition>(done));
    }
    static QWidget* control(QWidget* page, int id) { return TevUtil::FindControl(page, id); }
    static void type(QLineEdit* edit, const QString& text)
    {
        // The old text is selected and deleted before typing; otherwise "400" typed into a field
        // showing "800" could end up joined to it.
        edit->setFocus(Qt::TabFocusReason);
        edit->selectAll();
        QTest::keyClick(edit, Qt::Key_Delete);
        QTest::keyClicks(edit, text);
    }
    // Puts the entry straight into the method, past the wavelength page and its checks. For a
    // range the larger wavelength goes in as start, as in 700 to 500; for a point both values are
    // the same.
    void addEntry(const QString& name, int kind, double start, double end)
    {
        auto entry = std::make_unique<CWLIndividualData>();
        entry->Name = name;
        entry->Kind = kind;
        entry->Wavelength = start;
        entry->WavelengthEnd = end;
        sheet->Method().Wavelengths().Entries.push_back(std::move(entry));
    }
    // Calibration settings in the sample table: the minimum time search needs them.
    void calibrateSamples()
    {
        // The curve parameters carry the same name as the column added to the table, so the two
        // belong together. The settings stay in the sample table when a test replaces its sheet.
        PhotoTbl::CTableCalibrationData raw;
        raw.m_nCalibrationType = CCalibrationData::RawData;
        raw.m_strName = QStringLiteral("WLC");
        sample->AddWavelengthColumn(raw.m_strName, TRUE, QString());
        sample->AddCalcCurveParams(raw);
        // A failed assertion here leaves only this helper; the calling test would run on.
        ASSERT_TRUE(sample->GetCalcCurveParams().has_value());
    }
};

// ---- The scan range --------------------------------------------------------------------------

TEST_F(AcquisitionPages, TheScanRangeIsStoredFromItsLargerEndAndTheWavelengthsOutsideAreAskedFor)
{
    // An answer of 0 means that no question is expected and none is queued. "left" tells whether
    // the page lets itself be left; the stored ends are compared only in rows where it does.
    struct Case {
        const char* what;
        const char *start, *end;
        bool withEntries;
        int answer;
        bool left;
        QList<UINT> told;
        double storedStart, storedEnd;
    } const cases[] = {
        {"typed upwards", "400", "800", false, 0, true, {}, 800.0, 400.0},
        {"equal ends", "500", "500", false, 0, false, {IDS_SCAN_SAME_ENDS}, 800.0, 400.0},
        {"an entry outside, kept", "800", "400", true, IDNO, false, {IDS_SCAN_NOT_COVERED}, 800.0, 400.0},
        {"an entry outside, accepted", "800", "400", true, IDYES, true, {IDS_SCAN_NOT_COVERED}, 800.0, 400.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each row gets its own sheet, so neither entries nor a scan range accepted in one row
        // reach the next.
        sheet = std::make_unique<CPhotoMethodSht>(IDS_METHOD_SHEET_CAPTION, 1);
        sheet->SetDocument(&document);
        sheet->SetTableControls(standard, sample, sep);
        if (c.withEntries) {
            // Against a scan from 800 to 400 the point at 850 lies outside and the range from 700
            // to 500 inside, so the question must name WL850.0 alone.
            addEntry(QStringLiteral("WL850.0"), 0, 850.0, 850.0);
            addEntry(QStringLiteral("WL700.0_500.0"), 1, 700.0, 500.0);
        }
        CAcqParamsPPG& page = open(CPhotoMethodSht::PageStandardsParams);
        // The start and end fields sit in a child that appears only once automatic scan is chosen,
        // so Alt+A has to come before Alt+S.
        ASSERT_TRUE(alt(control(&page, IDC_ACQ_REPETITIONS), Qt::Key_A,
                        [&] { return page.autoScan()->isVisible(); }));
        ASSERT_TRUE(alt(page.autoScan()->startEdit(), Qt::Key_S,
                        [&] { return QApplication::focusWidget() == page.autoScan()->startEdit(); }));
        // The first row types 400 to 800 and expects 800 and 400 in the record: the ends are
        // exchanged on storing and no message is shown.
        type(page.autoScan()->startEdit(), QString::fromLatin1(c.start));
        type(page.autoScan()->endEdit(), QString::fromLatin1(c.end));
        // The question is raised inside OnKillActive, so its answer has to be waiting before that
        // call.
        if (c.answer)
            messages.queueAnswer(c.answer);
        messages.clear();
        // Called directly, this runs the check made on leaving the page without moving to another
        // page, so a refusal can be read from the return value.
        EXPECT_EQ(page.OnKillActive() != FALSE, c.left);
        EXPECT_EQ(messages.ids(), c.told);
        if (c.withEntries) {
            // Stops the test before messages()[0] is read from an empty list.
            ASSERT_FALSE(messages.messages().isEmpty());
            EXPECT_EQ(messages.messages()[0].text,
                      QStringLiteral("The AutoScan range you selected does NOT totally cover the following "
                                     "Wavelengths:\n\nWL850.0\n\nDo you want to continue?"));
        }
        // Automatic scan and timed repeat exclude each other, so a stored scan must also leave
        // RepeatEnabled at 0.
        const CMeasurementData& r = sheet->Method().StandardsMeasurement();
        if (c.left) {
            EXPECT_EQ(r.ScanStart, c.storedStart);
            EXPECT_EQ(r.ScanEnd, c.storedEnd);
            EXPECT_EQ(r.AutoScanEnabled, 1);
            EXPECT_EQ(r.RepeatEnabled, 0);
        }
        sheet->hide();
    }
}

// ---- Who acquires ----------------------------------------------------------------------------

TEST_F(AcquisitionPages, EachSideShowsItsOwnPictureWholeOnThePage)
{
    // Kept from both passes of the loop, so that the two pages can be shown to use different
    // images.
    QImage pictures[2];
    const struct {
        CPhotoMethodSht::PagePlace place;
        int control;
    } sides[] = {{CPhotoMethodSht::PageStandardsParams, IDC_ACQ_STANDARD_PICTURE},
                 {CPhotoMethodSht::PageSamplesParams, IDC_ACQ_SAMPLE_PICTURE}};
    for (int i = 0; i < 2; ++i) {
        CAcqParamsPPG& page = open(sides[i].place);
        // The cast gives null if the control is missing or is not a label, and the assertion stops
        // the test before the pointer is used.
        auto* picture = qobject_cast<QLabel*>(control(&page, sides[i].control));
        ASSERT_NE(picture, nullptr) << i;
        pictures[i] = picture->pixmap().toImage();
        EXPECT_FALSE(pictures[i].isNull()) << i;
        EXPECT_TRUE(picture->isVisible()) << i;
        // The label's rectangle is moved into page coordinates first; its own position counts from
        // its direct parent, which need not be the page.
        EXPECT_TRUE(page.rect().contains(QRect(picture->mapTo(&page, QPoint()), picture->size()))) << i;
        saveShot(sheet.get(), i == 0 ? "acquisition-standards-picture" : "acquisition-samples-picture");
    }
    EXPECT_NE(pictures[0], pictures[1]);
}

TEST_F(AcquisitionPages, UserEntryChoosesNoRepeatAndLeavesOnlyTheRepetitionsOpen)
{
    CAcqParamsPPG& page = open(CPhotoMethodSht::PageStandardsParams);
    // Timed repeat is chosen first, so that the later checks on No repeat and on the hidden child
    // show a change made by user entry and not the starting state.
    ASSERT_TRUE(
        alt(control(&page, IDC_ACQ_REPETITIONS), Qt::Key_P, [&] { return page.repeat()->isVisible(); }));
    ASSERT_TRUE(alt(control(&page, IDC_ACQ_REPETITIONS), Qt::Key_U,
                    [&] { return sheet->Method().StandardsAcquiredBy == 0; }));
    EXPECT_TRUE(static_cast<QRadioButton*>(control(&page, IDC_ACQ_NO_REPEAT))->isChecked());
    EXPECT_FALSE(page.repeat()->isVisible());
    // The mode is held twice, in the method's StandardsAcquiredBy and in the wavelength list that
    // is written to storage; both have to follow the key.
    EXPECT_EQ(sheet->Method().Wavelengths().StdAcquireMode, 0);
    for (int id : {IDC_ACQ_REPETITIONS_LABEL, IDC_ACQ_REPETITIONS})
        EXPECT_TRUE(control(&page, id)->isEnabled()) << id;
    for (int id : {IDC_ACQ_PROMPT, IDC_ACQ_DELAY, IDC_ACQ_DELAY_LABEL, IDC_ACQ_DELAY_TIME, IDC_ACQ_DELAY_UNIT,
                   IDC_ACQ_AUTO_SCAN, IDC_ACQ_TIMED_REPEAT, IDC_ACQ_NO_REPEAT})
        EXPECT_FALSE(control(&page, id)->isEnabled()) << id;
    // The repeat child is hidden by now, but its field must be disabled as well.
    EXPECT_FALSE(page.repeat()->timeEdit()->isEnabled());
    // Alt+I: the instrument again, and everything opens.
    ASSERT_TRUE(alt(control(&page, IDC_ACQ_REPETITIONS), Qt::Key_I,
                    [&] { return sheet->Method().StandardsAcquiredBy == 1; }));
    EXPECT_TRUE(control(&page, IDC_ACQ_AUTO_SCAN)->isEnabled());
}

TEST_F(AcquisitionPages, UnderGlpTheSamplePageReadsByTheInstrumentAndTellsTheSampleTable)
{
    // GLP and the contradicting user-entry modes are set before the page opens. No key is pressed
    // afterwards, so the change to the instrument must come from opening the page alone.
    sheet->m_nGLP = 1;
    sheet->Method().SamplesAcquiredBy = 0;
    sheet->Method().Wavelengths().SampleAcquireMode = 0;
    sample->SetDataAcquireMode(FALSE);
    CAcqParamsPPG& page = open(CPhotoMethodSht::PageSamplesParams);
    EXPECT_EQ(sheet->Method().SamplesAcquiredBy, 1);
    EXPECT_EQ(sheet->Method().Wavelengths().SampleAcquireMode, 1);
    EXPECT_TRUE(static_cast<QRadioButton*>(control(&page, IDC_ACQ_INSTRUMENT))->isChecked());
    for (int id : {IDC_ACQ_USER_ENTRY, IDC_ACQ_INSTRUMENT, IDC_ACQ_BY_LABEL})
        EXPECT_FALSE(control(&page, id)->isEnabled()) << id;
    // Comparing the whole list also shows that the samples side was made active exactly once and
    // the standards side not at all.
    EXPECT_EQ(document.activeTables, QList<int>{CPhotoMethodHost::SamplesSide});
}

TEST_F(AcquisitionPages, UnderKFactorTheStandardsPageIsOffWithoutTextAndBackSkipsIt)
{
    // The calibration type has to be set before open(), since the checks look at the state the
    // page takes on when it is shown.
    sheet->SetCalibrationType(CCalibrationData::KFactor);
    CAcqParamsPPG& standards = open(CPhotoMethodSht::PageStandardsParams);
    for (int id : {IDC_ACQ_BY_LABEL, IDC_ACQ_USER_ENTRY, IDC_ACQ_INSTRUMENT, IDC_ACQ_REPETITIONS,
                   IDC_ACQ_PROMPT, IDC_ACQ_DELAY, IDC_ACQ_AUTO_SCAN, IDC_ACQ_TIMED_REPEAT, IDC_ACQ_NO_REPEAT})
        EXPECT_FALSE(control(&standards, id)->isEnabled()) << id;
    EXPECT_TRUE(textRows(standards).isEmpty());
    EXPECT_TRUE(document.activeTables.isEmpty()); // the standards table is not made active
    // As a wizard: Back from the sample page goes to the calibration page.
    sheet->hide();
    // The wizard part starts on a new sheet, because the wizard style and flags are set before the
    // sheet is shown; the K-factor type has to be set again with them.
    sheet = std::make_unique<CPhotoMethodSht>(IDS_METHOD_SHEET_CAPTION, 1);
    sheet->SetDocument(&document);
    sheet->SetTableControls(standard, sample, sep);
    sheet->SetCalibrationType(CCalibrationData::KFactor);
    sheet->SetWizardStyle();
    sheet->m_bWizard = 1;
    sheet->m_bSkipCalibrationValidation = true;
    CAcqParamsPPG& samples = open(CPhotoMethodSht::PageSamplesParams);
    // OnWizardBack answers with the template id of the page to go to. The direct call checks that
    // id, and Alt+B below checks that the sheet really arrives there.
    EXPECT_EQ(samples.OnWizardBack(), int(sheet->CalibrationPage().templateId()));
    ASSERT_TRUE(alt(control(&samples, IDC_ACQ_REPETITIONS), Qt::Key_B,
                    [&] { return sheet->GetActivePage() == &sheet->CalibrationPage(); }));
}

// ---- Values, text and history ----------------------------------------------------------------

TEST_F(AcquisitionPages, TheMethodTextRowsFollowTheRecordAndAStoredZeroRepetitionReadsOne)
{
    // Each expected row is "label|value", and rows that detail the one above are indented by four
    // spaces. In the first case timed repeat is on, yet the text says Disabled, because one
    // repetition leaves nothing to repeat; with 3 repetitions the count and the time follow.
    struct Case {
        const char* what;
        int repetitions, delay, autoScan, timed;
        QStringList rows;
    } const cases[] = {
        {"one repetition, timed repeat chosen",
         1,
         0,
         0,
         1,
         {"Data Acquired by|Instrument", "Delay sample read|Disabled", "Repeat|Disabled"}},
        {"repeats with time and delay",
         3,
         1,
         0,
         1,
         {"Data Acquired by|Instrument", "Delay sample read|Enabled", "    DelayTime|5 min", "Repeat|Enabled",
          "    Repetitions|3", "    Repeat time|20 sec"}},
        {"automatic scan",
         1,
         0,
         1,
         0,
         {"Data Acquired by|Instrument", "Delay sample read|Disabled", "Repeat|Disabled", "AutoScan|Enabled",
          "    Range|700.00 nm - 300.00 nm"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The sheet has not been opened at this point, so the rows come from the record and not
        // from the fields of a shown page. Each field used is set anew in every pass, so one sheet
        // serves all cases.
        CMeasurementData& r = sheet->Method().SamplesMeasurement();
        r.Repetitions = c.repetitions;
        r.DelayEnabled = c.delay;
        r.DelayTime = 5;
        // Unit 1 reads as minutes for the delay ("5 min"), and unit 0 below as seconds for the
        // repeat time ("20 sec").
        r.DelayUnit = 1;
        r.AutoScanEnabled = c.autoScan;
        r.RepeatEnabled = c.timed;
        r.RepeatTime = 20;
        r.RepeatTimeUnit = 0;
        r.ScanStart = 700.0;
        r.ScanEnd = 300.0;
        EXPECT_EQ(textRows(*sheet->MethodPage(CPhotoMethodSht::PageSamplesParams)), c.rows);
    }
    // A zero can come from the record but not from typing: the page shows a stored 0 as 1, while a
    // typed 0 keeps the user on the page with one message.
    sheet->Method().SamplesMeasurement().Repetitions = 0;
    CAcqParamsPPG& page = open(CPhotoMethodSht::PageSamplesParams);
    EXPECT_EQ(static_cast<QLineEdit*>(control(&page, IDC_ACQ_REPETITIONS))->text(), QStringLiteral("1"));
    // Typing 0 is refused by the range check when the field is left.
    type(static_cast<QLineEdit*>(control(&page, IDC_ACQ_REPETITIONS)), QStringLiteral("0"));
    messages.clear();
    EXPECT_FALSE(page.OnKillActive());
    EXPECT_EQ(messages.messages().size(), 1);
}

TEST_F(AcquisitionPages, TheFirstAppliedChangeIsCreatedAndTheNextModified)
{
    CAcqParamsPPG& page = open(CPhotoMethodSht::PageStandardsParams);
    QLineEdit* repetitions = static_cast<QLineEdit*>(control(&page, IDC_ACQ_REPETITIONS));
    // The order matters: the first value that differs from the record gives the "created" line,
    // and a further change on the same sheet gives "modified".
    const std::pair<const char*, const char*> steps[] = {
        {"2", "Standard Table Measurement Parameters created"},
        {"4", "Standard Table Measurement Parameters modified"},
    };
    for (const auto& [typed, line] : steps) {
        SCOPED_TRACE(line);
        type(repetitions, QString::fromLatin1(typed));
        // Leaving the page is what takes the typed value into the method and adds the history
        // line. As the call does not switch pages, the same field can be typed into again.
        ASSERT_TRUE(page.OnKillActive());
        ASSERT_FALSE(sheet->Method().GetHistory().empty());
        EXPECT_EQ(sheet->Method().GetHistory().back().GetDescription(), QString::fromLatin1(line));
    }
    EXPECT_EQ(sheet->Method().StandardsMeasurement().Repetitions, 4);
    // Taken before a third leave with nothing typed, which must succeed and still add no line.
    const size_t lines = sheet->Method().GetHistory().size();
    ASSERT_TRUE(page.OnKillActive()); // nothing changed: no line
    EXPECT_EQ(sheet->Method().GetHistory().size(), lines);
}

TEST_F(AcquisitionPages, ALockedSamplePageWhoseOnlyMeasuredSampleIsABlankOpensItself)
{
    ASSERT_EQ(sample->AddWavelengthColumn(QStringLiteral("WLM"), TRUE, QString()), S_OK);
    Platform::Com::Variant x = Platform::Com::Variant::fromDouble(500.0);
    Platform::Com::Variant y = Platform::Com::Variant::fromDouble(0.1);
    sample->DoBlanks(TRUE);
    QString name;
    // The table may hand back a name of its own for the row; if it gives none, the requested "B1"
    // is used. The reading below has to go to the row under that name.
    sample->AddBlankRow(QStringLiteral("B1"), &name);
    if (name.isEmpty())
        name = QStringLiteral("B1");
    sample->AddInstrumentData(QStringLiteral("WLM"), name, QStringLiteral("B"), x, y, QString(), QString());
    CTableLink link(sample);
    QStringList measured;
    link.GetSamplesWithReadings(measured);
    // Makes sure of the premise: the blank is the only row with a reading. Another measured row
    // would make the unlocking below mean something else.
    ASSERT_EQ(measured, QStringList{name});
    // Type 4 stands for a blank here. The expectations are written in terms of this flag, and the
    // last check on it makes the test fail if the row turns out to be of another type.
    const bool blank = link.GetSampleType(name) == 4;
    sheet->SetModeFlags(1, 1);
    CAcqParamsPPG& page = open(CPhotoMethodSht::PageSamplesParams);
    EXPECT_EQ(page.IsLocked(), !blank);
    EXPECT_EQ(control(&page, IDC_ACQ_REPETITIONS)->isEnabled(), blank);
    EXPECT_TRUE(blank) << "the reading's row should be a blank";
    // The rule is the sample page's: a locked standards page stays locked.
    sheet->hide();
    sheet = std::make_unique<CPhotoMethodSht>(IDS_METHOD_SHEET_CAPTION, 1);
    sheet->SetDocument(&document);
    sheet->SetTableControls(standard, sample, sep);
    sheet->SetModeFlags(1, 0);
    // The sample table is the same object and still holds the blank's reading, which must not
    // unlock the standards page.
    CAcqParamsPPG& locked = open(CPhotoMethodSht::PageStandardsParams);
    EXPECT_TRUE(locked.IsLocked());
    EXPECT_FALSE(control(&locked, IDC_ACQ_REPETITIONS)->isEnabled());
    EXPECT_FALSE(control(&locked, IDC_ACQ_USER_ENTRY)->isEnabled());
}

// ---- The minimum repeat time -----------------------------------------------------------------

TEST_F(AcquisitionPages, TheMinimumRepeatTimeIsAskedOfTheDocumentAndTakenInSeconds)
{
    // The document's answer is in seconds: 12 replaces the field's 5 and sets unit 0 in place of
    // 2. An answer of 0 or a cancel leaves 5 and unit 2 alone. One request means a start only; two
    // mean a start followed by a stop.
    struct Case {
        const char* what;
        bool instrument, calibrated;
        long answer; // -1: the user cancels first
        QList<UINT> told;
        int time, unit;
        int requests; // start and stop requests the frame receives
    } const cases[] = {
        {"no calibration", true, false, 0, {IDS_NO_CALIBRATION}, 5, 2, 0},
        {"no instrument", false, true, 0, {}, 5, 2, 0},
        {"twelve seconds", true, true, 12, {}, 12, 0, 1},
        {"no answer", true, true, 0, {IDS_REPEAT_TIME_FAILED}, 5, 2, 1},
        {"cancelled", true, true, -1, {}, 5, 2, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        sheet = std::make_unique<CPhotoMethodSht>(IDS_METHOD_SHEET_CAPTION, 1);
        sheet->SetDocument(&document);
        sheet->SetTableControls(standard, sample, sep);
        document.side = CPhotoMethodHost::SamplesSide;
        // The document is shared by all rows, so requests left from the row before would spoil the
        // counts.
        document.frame.requests.clear();
        // Nothing in the loop takes the calibration out of the sample table again, so the row
        // without one has to stay first.
        if (c.calibrated)
            calibrateSamples();
        // The record is filled before the page opens; RepeatEnabled at 1 is what makes the repeat
        // child visible without a key.
        CMeasurementData& r = sheet->Method().SamplesMeasurement();
        r.RepeatEnabled = 1;
        r.RepeatTime = 5;
        r.RepeatTimeUnit = 2;
        CAcqParamsPPG& page = open(CPhotoMethodSht::PageSamplesParams, c.instrument);
        CAcqRepeat* repeat = page.repeat();
        ASSERT_TRUE(repeat->isVisible());
        EXPECT_EQ(repeat->findButton()->isEnabled(), c.instrument);
        // With the button disabled there is no search to follow, so this row ends here and its
        // remaining expected values are not compared.
        if (!c.instrument) {
            sheet->hide();
            continue;
        }
        // Alt+F has two good outcomes, the wait dialog or, without calibration, a message. Waiting
        // for the dialog alone would fail the first row.
        ASSERT_TRUE(alt(repeat->timeEdit(), Qt::Key_F,
                        [&] { return repeat->waitDialog() || !messages.messages().isEmpty(); }));
        if (repeat->waitDialog()) {
            // The sheet is blocked while the search runs and must be usable again afterwards,
            // whichever way it ended.
            EXPECT_FALSE(sheet->isEnabled());
            ASSERT_TRUE(Testing::waitFor([&] { return !document.frame.requests.isEmpty(); }));
            // A request is a pair of the widget that asks and a flag, true for start and false for
            // stop. The answer goes back to that widget.
            EXPECT_EQ(document.frame.requests[0].first, static_cast<QWidget*>(repeat));
            EXPECT_TRUE(document.frame.requests[0].second);
            if (c.answer < 0)
                QTest::keyClick(repeat->waitDialog()->cancelButton(), Qt::Key_Space);
            // Posted after a cancel too, where max(0, -1) gives 0, since cancelling alone does not
            // close the dialog. The same 0 that brings the failure message in the "no answer" row
            // must stay silent here. Qt deletes the posted event.
            QApplication::postEvent(repeat, new CTimingResultEvent(std::max(0L, c.answer)));
            ASSERT_TRUE(Testing::waitFor([&] { return !repeat->waitDialog(); }));
        }
        EXPECT_EQ(messages.ids(), c.told);
        EXPECT_TRUE(sheet->isEnabled());
        EXPECT_EQ(document.frame.requests.size(), c.requests);
        if (c.requests == 2) {
            EXPECT_EQ(document.frame.requests[1].first, static_cast<QWidget*>(repeat));
            EXPECT_FALSE(document.frame.requests[1].second);
        }
        // Moves the child's fields into the page's members, which are what the next two checks
        // read.
        ASSERT_TRUE(repeat->StoreToPage());
        EXPECT_EQ(page.m_nRepeatTime, c.time);
        EXPECT_EQ(page.m_nRepeatUnit, c.unit);
        sheet->hide();
    }
}

TEST_F(AcquisitionPages, TheWaitDialogSendsOneNoticeForTwoCancelsAndStaysOpen)
{
    // Stands in for the repeat child and counts the cancel notices that reach it, so the dialog
    // can be tested without a sheet.
    struct Owner : QWidget {
        int notices = 0;
        bool event(QEvent* event) override
        {
            if (event->type() == CWaitCancelEvent::kType) {
                ++notices;
                return true;
            }
            return QWidget::event(event);
        }
    } owner;
    owner.show();
    // Declared after its owner and so destroyed before it, while the owner still exists.
    CCalculateSampleTimeWaitDlg wait(&owner);
    ASSERT_TRUE(wait.Create());
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&wait));
    EXPECT_EQ(wait.cursor().shape(), Qt::BusyCursor);
    EXPECT_EQ(wait.windowTitle(), QStringLiteral("Calculating Minimum Repeat Time"));
    saveShot(&wait, "repeat-time-wait");
    EXPECT_TRUE(Testing::cutTexts(&wait).isEmpty());
    QTest::keyClick(wait.cancelButton(), Qt::Key_Space);
    // The second cancel takes the other way, Escape on the dialog after Space on the button, since
    // disabling the button would not stop this one.
    QTest::keyClick(&wait, Qt::Key_Escape);
    EXPECT_EQ(owner.notices, 1);
    EXPECT_TRUE(wait.IsCancelled());
    EXPECT_FALSE(wait.cancelButton()->isEnabled());
    // Closing is left to the owner, which waits for the answer to arrive.
    EXPECT_TRUE(wait.isVisible());
}

// ---- The sheet and the method text control ---------------------------------------------------

TEST_F(AcquisitionPages, TheSheetTakesOnlyAMethodTextControlAndUpdatesItAfterOkOnly)
{
    MethodView::CMethodViewCtrl::registerClass();
    Spectrum::CMethod method;
    ASSERT_TRUE(method.Create(QStringLiteral("method"), Spectrum::WS_CHILD, QRect(), nullptr, 21008));
    // Gets the control object behind the host's interface, so that its pages can be inspected
    // directly; the cast gives null for any other control class.
    auto* control = dynamic_cast<MethodView::CMethodViewCtrl*>(
        TevOcx::CTevOleControl::FromUnknown(method.GetControlUnknown()));
    ASSERT_NE(control, nullptr);
    ASSERT_TRUE(sheet->AttachMethodControl(&method));
    QLabel plain;
    // Neither another widget nor null is taken, and a refused call must leave the control attached
    // before in place.
    EXPECT_FALSE(sheet->AttachMethodControl(&plain));
    EXPECT_FALSE(sheet->AttachMethodControl(nullptr));
    EXPECT_EQ(sheet->methodControl(), &method);
    // Gives the wavelengths page something to write, as the last check looks for its text first in
    // the control.
    addEntry(QStringLiteral("WL500.0"), 0, 500.0, 500.0);
    // Cancel has to come first: after OK the control holds pages, and a later check that it is
    // empty would fail.
    for (const int button : {PSBTN_CANCEL, PSBTN_OK}) {
        SCOPED_TRACE(button);
        // DoModal does not return until the sheet closes, so the button press is queued beforehand
        // and runs inside the modal loop.
        QTimer::singleShot(0, sheet.get(), [this, button] { sheet->PressButton(button); });
        EXPECT_EQ(sheet->DoModal(), button == PSBTN_OK ? IDOK : IDCANCEL);
        // The text is built from the sheet's pages only after OK.
        EXPECT_EQ(control->pages().empty(), button != PSBTN_OK);
    }
    ASSERT_FALSE(control->pages().empty());
    EXPECT_TRUE(control->pages()[0]->pageText().startsWith(QStringLiteral("Wavelengths\r\n")));
}

// ---- Keys and pictures -----------------------------------------------------------------------

TEST_F(AcquisitionPages, EachPageShowsItsRepeatChildrenByKeysAndNoTextIsCut)
{
    for (auto place : {CPhotoMethodSht::PageStandardsParams, CPhotoMethodSht::PageSamplesParams}) {
        SCOPED_TRACE(place);
        const char* name = place == CPhotoMethodSht::PageStandardsParams ? "standards" : "samples";
        CAcqParamsPPG& page = open(place);
        // The accelerators below are all sent from this one field, which stays visible whichever
        // repeat child is shown.
        QWidget* start = control(&page, IDC_ACQ_REPETITIONS);
        ASSERT_TRUE(alt(start, Qt::Key_A, [&] { return page.autoScan()->isVisible(); }));
        EXPECT_EQ(page.autoScan()->speedList()->currentText(), QStringLiteral("Fast"));
        EXPECT_FALSE(page.autoScan()->speedList()->isEnabled());
        saveShot(sheet.get(), (QByteArray("acquisition-") + name + "-autoscan").constData());
        // An empty list means that no text is cut at the 660 by 480 size that open() gives the
        // sheet. It is checked once per child, because each brings its own texts.
        EXPECT_EQ(Testing::cutTexts(sheet.get()), QStringList());
        ASSERT_TRUE(alt(start, Qt::Key_P, [&] { return page.repeat()->isVisible(); }));
        // The two children replace each other, so choosing timed repeat must hide the scan
        // settings.
        EXPECT_FALSE(page.autoScan()->isVisible());
        EXPECT_FALSE(control(&page, IDC_ACQ_PROMPT)->isEnabled()); // no prompt between timed repeats
        ASSERT_TRUE(
            alt(start, Qt::Key_M, [&] { return QApplication::focusWidget() == page.repeat()->timeEdit(); }));
        saveShot(sheet.get(), (QByteArray("acquisition-") + name + "-repeat").constData());
        EXPECT_EQ(Testing::cutTexts(sheet.get()), QStringList());
        ASSERT_TRUE(alt(start, Qt::Key_O, [&] { return !page.repeat()->isVisible(); }));
        // Alt+D turns the delay on; Tab reaches its time.
        ASSERT_TRUE(alt(start, Qt::Key_D, [&] { return control(&page, IDC_ACQ_DELAY_TIME)->isEnabled(); }));
        sheet->hide();
        // The delay and repeat choices made in this pass would otherwise still be in the sheet
        // when the samples page is tried.
        sheet = std::make_unique<CPhotoMethodSht>(IDS_METHOD_SHEET_CAPTION, 1);
        sheet->SetDocument(&document);
        sheet->SetTableControls(standard, sample, sep);
    }
}

} // namespace AcquisitionPageTesting
} // namespace SheetTests
