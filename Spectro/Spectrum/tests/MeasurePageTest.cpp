// The measurement page and the spectrum method sheet: the stream's bytes, the checks when the page
// is left (typed by keys), OK's instrument calls in order, the method text, the automatic interval,
// the sheet's file and its path check.
#include "Spectro/Spectrum/Method/MeasurePage.h"
#include "Spectro/Spectrum/Method/MeasurePageHost.h"
#include "Spectro/Spectrum/Method/MethodPropSheet.h"
#include "Spectro/Spectrum/Method/SampPrepPage.h"
#include "Spectro/Spectrum/SpectrumLibrary.h"
#include "Spectro/Spectrum/SpectrumStrings.h"

#include "Common/TevUI/IntlEdit.h"
#include "Common/TevUtil/DataExchange.h"
#include "Common/TevUtil/RecordingMessageService.h"
#include "Container/Interfaces/ITEVReportMaker.h"
#include "Spectro/ModuleFramework/DataFolder.h"
#include "Spectro/ModuleFramework/FrameworkStrings.h"
#include "Spectro/ModuleFramework/Instrument.h"
#include "Testing/ContainerFakes/ContainerFakes.h"
#include "Testing/TestEnvironment.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QRadioButton>
#include <QTest>
#include <QTimer>
#include <QtEndian>

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstring>
#include <functional>
#include <limits>
#include <memory>
#include <tuple>
#include <vector>

using namespace Spectrum;
using Testing::FakeDriver;

namespace MeasurePageTesting {

// Drives the measurement page and its sheet with a fake driver in place of an instrument. The
// fixture wraps the driver in a CInstrument and hands it to this host, which a page gets through
// SetDocument and asks for the instrument, the GLP setting and the report generator. Typed text
// reaches a page's fields when OnKillActive accepts it, and OnOK then sends those fields to the
// driver, which records the calls. The storage tests skip the controls: they set fields directly,
// save them to a stream or method file, and compare what a second page or sheet loads.
class Host : public CMeasurePageHost {
public:
    CInstrument* GetInstrument() override { return instrument; }
    ITEVSecurityStore* GetSecurityStore() override { return nullptr; }
    BOOL IsGLPCompliant() override { return glp; }
    BOOL IsSecurityMode() override { return FALSE; }
    BOOL CanPrintReport() override { return TRUE; }
    ITEVReportMaker* GetReportMaker() override { return reports.get(); }
    void SetStatusBarText(const QString& text) override { status = text; }
    CInstrument* instrument = nullptr;
    BOOL glp = FALSE;
    QString status;
    // Takes only the report files a test names.
    ComPtr<Testing::RecordingReportMaker> reports = Testing::RecordingReportMaker::create();
};

class MeasurePageTest : public Testing::TempEnvTest {
protected:
    void SetUp() override
    {
        TempEnvTest::SetUp();
        // The module gets a registry key of its own inside the test environment. It is added to
        // the container before the services are installed, so code that looks the module up finds
        // it from the start.
        Platform::Registry::Key key;
        ASSERT_EQ(
            Platform::Registry::Key::currentUser().create(QStringLiteral("Software\\Test\\Spectrum"), key),
            ERROR_SUCCESS);
        container->addModule(CLSID_SpectrumModule, nullptr, key);
        services = std::make_unique<Testing::ScopedContainerServices>(container);
        driver = FakeDriver::create();
        driver->InitFromRegistry(Platform::Registry::Key::localMachine(), "Instrument");
        // The wrapper is given the driver's plain pointer. The fixture's own reference is declared
        // before the wrapper and therefore outlives it.
        instrument = std::make_unique<CInstrument>(static_cast<ISpectroInstrument*>(driver.get()), nullptr);
        host.instrument = instrument.get();
        dataDir = env().homeDir() + QStringLiteral("/data/");
        QDir().mkpath(dataDir);
        // The default is set from a file path, but just its folder counts later: a bare "data"
        // typed on the page becomes data.spc in dataDir.
        SetDefaultDataDir(CLSID_SpectrumModule, dataDir + QStringLiteral("x.spc"));
    }
    void TearDown() override
    {
        services.reset();
        TempEnvTest::TearDown();
    }
    // A page opened on the host, shown and active.
    std::unique_ptr<CMeasurePPG> openPage()
    {
        // InitNew gives the page the values of a new method before it sees the host, and InitPage
        // comes last, once the page has its document and is shown. The page keeps working with the
        // fixture's host, so it must not outlive the test.
        auto page = std::make_unique<CMeasurePPG>();
        ComPtr<IPersistStreamInit> persist;
        page->GetPersistStreamInit(persist.put());
        persist->InitNew();
        page->SetDocument(&host);
        page->resize(460, 520);
        page->show();
        page->InitPage();
        return page;
    }
    static void type(QWidget* page, int id, const QString& text)
    {
        auto* edit = qobject_cast<QLineEdit*>(TevUtil::FindControl(page, id));
        edit->setFocus();
        edit->selectAll();
        // Backspace removes the selected text on its own, so an empty text really empties the box;
        // keyClicks would send nothing in that case.
        QTest::keyClick(edit, Qt::Key_Backspace);
        QTest::keyClicks(edit, text);
    }

    TevUtil::ScopedRecordingMessages messages;
    ComPtr<Testing::FakeContainer> container = Testing::FakeContainer::create();
    std::unique_ptr<Testing::ScopedContainerServices> services;
    ComPtr<FakeDriver> driver;
    std::unique_ptr<CInstrument> instrument;
    Host host;
    QString dataDir;
};

// Returns the bytes a page writes for itself. The stream starts empty and grows in memory, so the
// result holds exactly one saved page, with no storage around it.
QByteArray saved(CModuleBasePropPage& page)
{
    ComPtr<IPersistStreamInit> persist;
    page.GetPersistStreamInit(persist.put());
    ComPtr<IStream> stream;
    CreateStreamOnHGlobal(nullptr, TRUE, stream.put());
    persist->Save(stream.get(), TRUE);
    QByteArray bytes;
    GetHGlobalFromStream(stream.get(), &bytes);
    return bytes;
}

// The numbers fill 44 bytes: five 32-bit integers (0 to 19), two doubles (20 to 35) and two 32-bit
// flags (36 to 43). The end wavelength comes before the start. Changing a width or the order
// shifts every later field and makes existing method files unreadable.
TEST_F(MeasurePageTest, TheStreamHoldsNineValuesThenFourStrings)
{
    CMeasurePPG page;
    page.m_nScanSpeed = 1;
    page.m_nSamplingInterval = 2;
    page.m_nRepeatCount = 3;
    page.m_nScanMode = 2;
    page.m_nTimeInterval = 5;
    page.m_dEndWL = 200.0;
    page.m_dStartWL = 800.0;
    page.m_bAutoSamplingInterval = TRUE;
    page.m_bAutoPrint = FALSE;
    page.m_strReportFile = QStringLiteral("r");
    page.m_strFileName = QStringLiteral("f");
    page.m_strAnalyst = QStringLiteral("a");
    page.m_strComment = QStringLiteral("line 1\r\nline 2");
    const QByteArray bytes = saved(page);
    // Stops here if the page wrote too little, since the reads below go up to byte 43 without
    // further checks.
    ASSERT_GE(bytes.size(), 44);
    const char* d = bytes.constData();
    EXPECT_EQ(qFromLittleEndian<qint32>(d + 0), 1);
    EXPECT_EQ(qFromLittleEndian<qint32>(d + 4), 2);
    EXPECT_EQ(qFromLittleEndian<qint32>(d + 8), 3);
    EXPECT_EQ(qFromLittleEndian<qint32>(d + 12), 2);
    EXPECT_EQ(qFromLittleEndian<qint32>(d + 16), 5);
    double end, start;
    // Offset 20 is not a multiple of 8, so the doubles are copied out instead of being read
    // through a cast pointer.
    std::memcpy(&end, d + 20, 8);
    std::memcpy(&start, d + 28, 8);
    EXPECT_EQ(end, 200.0);
    EXPECT_EQ(start, 800.0);
    EXPECT_EQ(qFromLittleEndian<qint32>(d + 36), 1);
    EXPECT_EQ(qFromLittleEndian<qint32>(d + 40), 0);
    // Each string is a length byte followed by its characters, in the order report, file, analyst,
    // comment. The comment is 6 + 2 + 6 = 14 characters, hence \x0e, and the tail is 2 + 2 + 2 +
    // 15 = 21 bytes. The literals are split because a hex escape would swallow a following "f" or
    // "a" as another digit.
    EXPECT_EQ(bytes.mid(44), QByteArray("\x01"
                                        "r"
                                        "\x01"
                                        "f"
                                        "\x01"
                                        "a"
                                        "\x0e"
                                        "line 1\r\nline 2",
                                        21));

    // An older stream that ends after the interval index fails and changes nothing.
    CMeasurePPG older;
    older.m_nScanSpeed = 9;
    older.m_strComment = QStringLiteral("kept");
    ComPtr<IPersistStreamInit> persist;
    older.GetPersistStreamInit(persist.put());
    ComPtr<IStream> stream;
    // Eight bytes hold the scan speed (1) and the interval index (2). The page starts with speed
    // 9, so a load that assigned fields while reading would show up as a 1.
    const QByteArray head = bytes.left(8);
    CreateStreamOnHGlobal(&head, TRUE, stream.put());
    EXPECT_TRUE(FAILED(persist->Load(stream.get())));
    EXPECT_EQ(older.m_nScanSpeed, 9);
    EXPECT_EQ(older.m_strComment, QStringLiteral("kept"));
}

TEST_F(MeasurePageTest, StoredValuesOutsideWhatThePageAllowsFailTheLoadAndChangeNothing)
{
    // The base for all cases below. Each case overwrites one field in a copy of these bytes, so a
    // refused load can be put down to that field.
    CMeasurePPG sound;
    sound.m_nScanMode = 2;
    sound.m_nRepeatCount = 3;
    const QByteArray good = saved(sound);
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    // offset of the field, the value written there, whether the page takes it
    const struct {
        // Offsets follow the stream layout: 0 speed, 4 interval index, 8 repeat count, 12 mode, 16
        // time interval, 36 automatic interval. The pairs sit on the edges: speed takes -1 and 255
        // but not -2 or 256, the count takes 100 but not 1 or 101, the time interval 9999 but not
        // -1 or 10000.
        int offset;
        qint32 value;
        bool loads;
    } ints[] = {{0, -1, true},       {0, 255, true},      {0, -2, false},   {0, 256, false},
                {0, INT_MIN, false}, {4, INT_MAX, false}, {4, -1, true},    {12, 3, false},
                {12, -1, false},     {8, 1, false},       {8, 101, false},  {8, 100, true},
                {16, -1, false},     {16, 10000, false},  {16, 9999, true}, {36, 7, true}};
    // No column for the outcome: a wavelength that is not a finite number is refused, whether it
    // is the end (20) or the start (28).
    const struct {
        int offset;
        double value;
    } doubles[] = {{20, nan}, {28, inf}, {28, -inf}};
    std::vector<std::tuple<QString, QByteArray, bool>> cases;
    for (const auto& c : ints) {
        QByteArray bytes = good;
        qToLittleEndian<qint32>(c.value, bytes.data() + c.offset);
        // The text is more than a label: the check of the flag below recognises its case by the
        // ending " at 36".
        cases.emplace_back(QStringLiteral("%1 at %2").arg(c.value).arg(c.offset), bytes, c.loads);
    }
    for (const auto& c : doubles) {
        QByteArray bytes = good;
        std::memcpy(bytes.data() + c.offset, &c.value, 8);
        cases.emplace_back(QStringLiteral("%1 at %2").arg(c.value).arg(c.offset), bytes, false);
    }
    for (const auto& [what, bytes, loads] : cases) {
        SCOPED_TRACE(what.toStdString());
        CMeasurePPG page;
        // Set to known values before the load, so that a refused stream can be seen to have left
        // both the first number and the last string alone.
        page.m_nScanSpeed = 1;
        page.m_strComment = QStringLiteral("kept");
        ComPtr<IPersistStreamInit> persist;
        page.GetPersistStreamInit(persist.put());
        ComPtr<IStream> stream;
        CreateStreamOnHGlobal(&bytes, TRUE, stream.put());
        const HRESULT hr = persist->Load(stream.get());
        EXPECT_EQ(SUCCEEDED(hr), loads);
        if (!loads) {
            EXPECT_EQ(page.m_nScanSpeed, 1);
            EXPECT_EQ(page.m_strComment, QStringLiteral("kept"));
        } else {
            // A flag is kept as TRUE or FALSE, whatever non-zero value the file holds.
            EXPECT_EQ(page.m_bAutoSamplingInterval,
                      what.endsWith(QLatin1String(" at 36")) ? TRUE : sound.m_bAutoSamplingInterval);
        }
    }
}

TEST_F(MeasurePageTest, LeavingThePageChecksWhatTheModeNeeds)
{
    auto page = openPage();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(page.get()));
    // Single mode: a repeat count of 1 and a bad file name pass (both boxes are disabled there).
    auto* repeatCount = qobject_cast<QLineEdit*>(TevUtil::FindControl(page.get(), CMeasurePPG::IDC_REPEAT));
    EXPECT_FALSE(repeatCount->isEnabled());
    // Set from code, because a disabled box takes no key presses.
    repeatCount->setText(QStringLiteral("1"));
    qobject_cast<QLineEdit*>(TevUtil::FindControl(page.get(), CMeasurePPG::IDC_FILE_NAME))
        ->setText(QStringLiteral("a?b"));
    EXPECT_TRUE(page->OnKillActive());
    EXPECT_TRUE(messages.ids().isEmpty());

    // Rounding to one decimal; without an instrument nothing limits the range.
    host.instrument = nullptr;
    // Opened while the host has no instrument, so this page never sees the one that limits the
    // first page.
    auto alone = openPage();
    // Halves go away from zero: 500.05 becomes 500.1 and -0.05 becomes -0.1, while 500.04 drops to
    // 500.0.
    for (const auto& [typed, value] : {std::pair{"500.05", 500.1}, {"500.04", 500.0}, {"-0.05", -0.1}}) {
        type(alone.get(), CMeasurePPG::IDC_START, QString::fromLatin1(typed));
        // The end must differ from each of the starts, or the page would refuse the range for
        // being empty before the rounding could be checked.
        type(alone.get(), CMeasurePPG::IDC_END, QStringLiteral("600"));
        EXPECT_TRUE(alone->OnKillActive()) << typed;
        // Compared with a tolerance of a few units in the last place, as a value rounded to tenths
        // need not have the same bits as the literal.
        EXPECT_DOUBLE_EQ(alone->m_dStartWL, value) << typed;
    }
    // Both pages share this host, so the instrument has to be back before the first page is
    // checked again.
    host.instrument = instrument.get();
    // With one, its range holds.
    type(page.get(), CMeasurePPG::IDC_START, QStringLiteral("-0.05"));
    EXPECT_FALSE(page->OnKillActive());
    EXPECT_EQ(messages.messages().size(), 1);
    // The record keeps growing until it is cleared; without this the next comparison would also
    // see the range message.
    messages.clear();
    type(page.get(), CMeasurePPG::IDC_START, QStringLiteral("600"));
    type(page.get(), CMeasurePPG::IDC_END, QStringLiteral("600"));
    EXPECT_FALSE(page->OnKillActive());
    EXPECT_EQ(messages.ids(), QList<UINT>{IDS_WAVELENGTHS_MUST_DIFFER});
    // Leaves a usable range, 700 to 600, so that the later refusals come from the field under
    // test.
    type(page.get(), CMeasurePPG::IDC_START, QStringLiteral("700"));

    // Repeat mode, chosen by keys: the count, then the file name.
    auto* repeat =
        qobject_cast<QRadioButton*>(TevUtil::FindControl(page.get(), CMeasurePPG::IDC_MODE_REPEAT));
    // Space on the focused button selects the mode as a user would, which also enables the count
    // and file name boxes that the steps below type into.
    repeat->setFocus();
    QTest::keyClick(repeat, Qt::Key_Space);
    ASSERT_EQ(page->m_nCurrentMode, 2);
    type(page.get(), CMeasurePPG::IDC_REPEAT, QStringLiteral("1"));
    messages.clear();
    EXPECT_FALSE(page->OnKillActive());
    EXPECT_EQ(messages.messages().size(), 1); // the range message for the count of 1
    type(page.get(), CMeasurePPG::IDC_REPEAT, QStringLiteral("3"));
    struct Case {
        const char* typed;
        BOOL result;
        QList<UINT> ids;
        QString after;
    };
    // A bare name gets the default folder. The extension is added unless it is already there in
    // either case: data.SPC is left as typed, whereas data.txt becomes data.txt.spc instead of
    // losing its own ending.
    const Case cases[] = {
        {"data", TRUE, {}, dataDir + QStringLiteral("data.spc")},
        {"data.SPC", TRUE, {}, dataDir + QStringLiteral("data.SPC")},
        {"data.txt", TRUE, {}, dataDir + QStringLiteral("data.txt.spc")},
        {"a?b", FALSE, {IDS_INVALID_FILE_NAME}, {}},
        {"", FALSE, {IDS_ENTER_FILE_NAME}, {}},
    };
    for (const Case& c : cases) {
        messages.clear();
        type(page.get(), CMeasurePPG::IDC_FILE_NAME, QString::fromLatin1(c.typed));
        EXPECT_EQ(page->OnKillActive(), c.result) << c.typed;
        EXPECT_EQ(messages.ids(), c.ids) << c.typed;
        if (c.result) {
            EXPECT_EQ(page->GetFileName(), c.after) << c.typed;
        }
    }
    // The last case left the box empty; with a good name back in place the analyst is the one
    // thing missing.
    type(page.get(), CMeasurePPG::IDC_FILE_NAME, QStringLiteral("data"));

    // GLP without an analyst: the message, then the analyst dialog once it is closed.
    host.glp = TRUE;
    messages.clear();
    bool dialogOpened = false;
    // A modal dialog runs its own event loop, so the code that closes it must be queued before
    // OnKillActive is called. The second shot is queued from the first to give the dialog another
    // turn of the loop to appear. Without the reject the dialog would wait for a user.
    QTimer::singleShot(0, page.get(), [&] {
        QTimer::singleShot(0, page.get(), [&] {
            if (QWidget* box = QApplication::activeModalWidget()) {
                dialogOpened = true;
                qobject_cast<QDialog*>(box)->reject();
            }
        });
    });
    EXPECT_FALSE(page->OnKillActive());
    EXPECT_EQ(messages.ids(), QList<UINT>{IDS_ANALYST_REQUIRED});
    EXPECT_TRUE(QTest::qWaitFor([&] { return dialogOpened; }, 5000));
    // Off again, or the missing analyst would also refuse the accepted report below.
    host.glp = FALSE;

    // Automatic printing: the report generator decides what is a report.
    auto* print = qobject_cast<QCheckBox*>(TevUtil::FindControl(page.get(), CMeasurePPG::IDC_AUTO_PRINT));
    print->setFocus();
    QTest::keyClick(print, Qt::Key_Space);
    // The fake accepts this one path. That other.rpt is refused despite its extension shows that
    // the page asks the generator and does not judge by the name.
    host.reports->reportFiles = {QStringLiteral("/r/report.rpt")};
    const struct {
        const char* typed;
        BOOL result;
        QList<UINT> ids;
        // A refused name is dropped, not left at the last good one: after report.rpt was accepted,
        // other.rpt empties the stored name.
        const char* kept;
    } reports[] = {
        {"/r/report.txt", FALSE, {IDS_MEASURE_INVALID_REPORT}, ""},
        {"/r/report.rpt", TRUE, {}, "/r/report.rpt"},
        {"/r/other.rpt", FALSE, {IDS_MEASURE_INVALID_REPORT}, ""},
    };
    for (const auto& c : reports) {
        type(page.get(), CMeasurePPG::IDC_REPORT_FILE, QString::fromLatin1(c.typed));
        messages.clear();
        EXPECT_EQ(page->OnKillActive(), c.result) << c.typed;
        EXPECT_EQ(messages.ids(), c.ids) << c.typed;
        EXPECT_EQ(page->GetReportFileName(), QString::fromLatin1(c.kept)) << c.typed;
    }
    page->grab().save(QStringLiteral("/tmp/spectrum-measure-page.png"));
}

TEST_F(MeasurePageTest, OkSwapsTheRangeAndSendsItThenIntervalThenSpeed)
{
    ASSERT_EQ(driver->Connect(), S_OK); // the status text needs an answering instrument
    auto page = openPage();
    type(page.get(), CMeasurePPG::IDC_START, QStringLiteral("200"));
    type(page.get(), CMeasurePPG::IDC_END, QStringLiteral("800"));
    // Leaving the page comes first because this is what moves the typed 200 and 800 into the
    // fields that OnOK works on.
    ASSERT_TRUE(page->OnKillActive());
    // Drops the calls made while the page was opened and checked, so the list below holds those of
    // OnOK.
    driver->clearCalls();
    host.status.clear();
    page->OnOK();
    EXPECT_EQ(host.status, spectrumString(IDS_MEASURE_PHOTOMETER_SETTINGS));
    // OnOK puts the higher wavelength first. The 200 to 800 that was typed is held, and sent, as
    // 800 to 200.
    EXPECT_EQ(page->m_dStartWL, 800.0);
    EXPECT_EQ(page->m_dEndWL, 200.0);
    QStringList sent;
    // A recorded call is its name, then its arguments after a space. Keeping the part before the
    // first space compares the order of the settings and leaves queries out.
    for (const QString& call : driver->calls())
        if (call.startsWith(QStringLiteral("Set")))
            sent << call.section(u' ', 0, 0);
    EXPECT_EQ(sent, QStringList({QStringLiteral("SetScanRange"), QStringLiteral("SetSamplingInterval"),
                                 QStringLiteral("SetScanSpeed")}));
    EXPECT_EQ(driver->scanStart, 800.0);
    EXPECT_EQ(driver->scanEnd, 200.0);
    // An instrument that does not answer: no status text, the settings are still sent.
    host.status.clear();
    driver->scriptResult(QStringLiteral("CheckCommunication"), INSTR_E_NO_COMMUNICATION);
    driver->clearCalls();
    page->OnOK();
    EXPECT_TRUE(host.status.isEmpty()) << host.status.toStdString();
    // Kept in a local so that any_of gets its begin and end from the same list.
    const QStringList afterFailure = driver->calls();
    EXPECT_TRUE(std::any_of(afterFailure.begin(), afterFailure.end(),
                            [](const QString& c) { return c.startsWith(QStringLiteral("SetScanRange")); }));

    ComPtr<IPersistStreamInit> persist;
    page->GetPersistStreamInit(persist.put());
    QStringList labels, values;
    // -1 stands for no speed chosen. Its row stays in the method text, with an empty value.
    page->m_nScanSpeed = -1;
    VARIANT table{};
    ComPtr<ITEVMethodText> text;
    page->GetControllingUnknown()->QueryInterface(ITEVMethodText::iid, text.putVoid());
    ASSERT_TRUE(text);
    ASSERT_EQ(text->GetText(&table), S_OK);
    // The rows are read out before the table is cleared, since VariantClear releases the array
    // behind it and the caller has to free what GetText filled in.
    const MethodText::Rows rows = MethodText::readTable(table);
    VariantClear(&table);
    ASSERT_EQ(rows.size(), 5);
    // The text gives the range from low to high with two decimals, although the page now holds it
    // as 800 to 200.
    EXPECT_EQ(rows[0].second, QStringLiteral("200.00 到 800.00"));
    EXPECT_TRUE(rows[1].second.isEmpty());

    // Without an instrument the range is rounded, not checked, and nothing is sent.
    CMeasurePPG alone;
    // This page was never given a document, so it has no host to ask for an instrument. The swap
    // in OnOK still takes place.
    alone.SetScanRange(200.0, 800.0);
    driver->clearCalls();
    alone.OnOK();
    EXPECT_EQ(alone.m_dStartWL, 800.0);
    EXPECT_TRUE(driver->calls().isEmpty());
}

TEST_F(MeasurePageTest, TheAutomaticIntervalFollowsTheRange)
{
    auto page = openPage();
    auto* check = qobject_cast<QCheckBox*>(TevUtil::FindControl(page.get(), CMeasurePPG::IDC_AUTO_INTERVAL));
    auto* list =
        qobject_cast<QComboBox*>(TevUtil::FindControl(page.get(), CMeasurePPG::IDC_SAMPLING_INTERVAL));
    if (check->isChecked()) { // new methods have it on: off first
        check->setFocus();
        QTest::keyClick(check, Qt::Key_Space);
    }
    EXPECT_TRUE(list->isEnabled());
    // The range is typed while the automatic choice is off. Switching it on must then work the
    // interval out at once: 800 - 200 = 600 nm gives 0.5, and the list is locked.
    type(page.get(), CMeasurePPG::IDC_START, QStringLiteral("200"));
    type(page.get(), CMeasurePPG::IDC_END, QStringLiteral("800"));
    check->setFocus();
    QTest::keyClick(check, Qt::Key_Space);
    EXPECT_EQ(list->currentText(), QStringLiteral("0.5"));
    EXPECT_FALSE(list->isEnabled());

    CMethodPropSheet sheet(spectrumString(IDS_METHOD_SHEET_TITLE));
    ASSERT_TRUE(sheet.CreatePages());
    sheet.SetInstrument(instrument.get());
    sheet.SetScanRange(1100.0, 190.0);
    double expected = 0.0;
    int index = -1;
    // The expected value comes from the instrument for the width of the range, 1100 - 190 = 910,
    // not from a fixed number. The sheet has to arrive at the same value and index, even though
    // its range runs downwards.
    ASSERT_TRUE(instrument->GetSamplingIntervalValue(&expected, &index, 910.0));
    double value = 0.0;
    sheet.GetSamplingInterval(&value);
    EXPECT_EQ(value, expected);
    // -2 is no index and differs from the -1 set above, so a getter that left its argument
    // untouched would be noticed.
    int got = -2;
    sheet.GetSamplingIntervalIndex(&got);
    EXPECT_EQ(got, index);
}

TEST_F(MeasurePageTest, TheSheetKeepsItsTwoPagesInItsFilesAndChecksPaths)
{
    CMethodPropSheet sheet(spectrumString(IDS_METHOD_SHEET_TITLE));
    ASSERT_TRUE(sheet.CreatePages());
    ASSERT_EQ(sheet.GetPageCount(), 2);
    EXPECT_NE(qobject_cast<CMeasurePPG*>(sheet.GetPage(0)), nullptr);
    EXPECT_NE(qobject_cast<CSampPrepPPG*>(sheet.GetPage(1)), nullptr);
    sheet.SetInstrument(instrument.get());
    sheet.SetDocument(&host);
    sheet.SetScanRange(750.0, 250.0);
    const QString method = env().homeDir() + QStringLiteral("/m.smd");
    ASSERT_TRUE(sheet.SaveConfigFile(method));
    ComPtr<IStorage> root;
    // Opened for exclusive use, so success also shows that the sheet has let go of the file it
    // saved.
    ASSERT_EQ(StgOpenStorage(method, STGM_READ | STGM_SHARE_EXCLUSIVE, root.put()), S_OK);
    QByteArray version, settings;
    EXPECT_EQ(ReadWholeStream(root.get(), QStringLiteral("VersionStream"), 100, &version), S_OK);
    // A length byte of 3, then the text. The literal is split so that the "1" is not taken into
    // the hex escape.
    EXPECT_EQ(version, QByteArray("\x03"
                                  "1.0"));
    EXPECT_EQ(ReadWholeStream(root.get(), QStringLiteral("InstrumentStream"), 1000, &settings), S_OK);
    EXPECT_FALSE(settings.isEmpty());
    // The storage must be released first: while it is held exclusively, the sheet could not open
    // the same file.
    root = nullptr;
    // Overwrites the range, so that the 750 and 250 checked below can come from the file alone.
    sheet.SetScanRange(1.0, 2.0);
    ASSERT_TRUE(sheet.OpenMethodFile(method, FALSE));
    double start = 0, end = 0;
    sheet.GetScanRange(&start, &end);
    EXPECT_EQ(start, 750.0);
    EXPECT_EQ(end, 250.0);

    // Queued beforehand because DoModal does not return until a button ends the sheet.
    QTimer::singleShot(0, &sheet, [&sheet] { sheet.PressButton(PSBTN_OK); });
    EXPECT_EQ(sheet.DoModal(), IDOK);
    EXPECT_TRUE(QFileInfo::exists(TEVGetContainerPath() + QStringLiteral("spectrum.cfg")));

    // Paths: single mode passes with a missing folder; a series names the folder without its
    // final "/", before the report file.
    CMeasurePPG* page = sheet.GetMeasurePage();
    // The fields are set directly, so the check works on the stored method and not on what the
    // controls show.
    page->m_strFileName = QStringLiteral("/missing/folder/data.spc");
    page->m_nScanMode = 0;
    messages.clear();
    EXPECT_TRUE(sheet.ValidateMethodPaths());
    // A series writes its own files, so now the folder matters as well. Both problems are reported
    // in one call; the check does not stop at the missing folder.
    page->m_nScanMode = 2;
    page->m_bAutoPrint = TRUE;
    page->m_strReportFile = QStringLiteral("/missing/report.rpt");
    EXPECT_FALSE(sheet.ValidateMethodPaths());
    // Has to hold before the first message is read by index below.
    ASSERT_EQ(messages.ids(), (QList<UINT>{IDS_METHOD_FOLDER_MISSING, IDS_METHOD_REPORT_MISSING}));
    EXPECT_TRUE(messages.messages()[0].text.contains(QStringLiteral("'/missing/folder'")));
}

// Every field of both pages, saved by one sheet and opened by another whose fields all differ.
TEST_F(MeasurePageTest, AMethodOpenedInAnotherSheetHasEveryFieldItWasSavedWith)
{
    // One row per stored field. The getter returns a QVariant so that numbers, flags and strings
    // go through the same comparison. A new field on either page needs a row here, or its loss in
    // the file would go unnoticed.
    struct Field {
        const char* name;
        std::function<void(CMeasurePPG&, CSampPrepPPG&, int)> set; // variant 0 or 1
        std::function<QVariant(const CMeasurePPG&, const CSampPrepPPG&)> get;
    };
    // Adds the variant's digit, a line break and Chinese characters, so each string also shows
    // that line ends and non-ASCII text survive the file. text("note", 0) is "note0", then a
    // second line.
    auto text = [](const char* base, int variant) {
        return QString::fromUtf8(base) + QString::number(variant) + QStringLiteral("\r\n第二行");
    };
    // Both variants stay within what a load accepts, such as modes 1 and 2 or counts 5 and 6. The
    // two flags run opposite ways, v against 1 - v, so exchanging them in the file would be seen.
    const Field fields[] = {
        {"start", [](auto& m, auto&, int v) { m.m_dStartWL = 700.5 + v; },
         [](auto& m, auto&) { return QVariant(m.m_dStartWL); }},
        {"end", [](auto& m, auto&, int v) { m.m_dEndWL = 300.5 + v; },
         [](auto& m, auto&) { return QVariant(m.m_dEndWL); }},
        {"speed", [](auto& m, auto&, int v) { m.m_nScanSpeed = 1 + v; },
         [](auto& m, auto&) { return QVariant(m.m_nScanSpeed); }},
        {"interval", [](auto& m, auto&, int v) { m.m_nSamplingInterval = 2 + v; },
         [](auto& m, auto&) { return QVariant(m.m_nSamplingInterval); }},
        {"automatic interval", [](auto& m, auto&, int v) { m.m_bAutoSamplingInterval = v; },
         [](auto& m, auto&) { return QVariant(m.m_bAutoSamplingInterval); }},
        {"mode", [](auto& m, auto&, int v) { m.m_nScanMode = 1 + v; },
         [](auto& m, auto&) { return QVariant(m.m_nScanMode); }},
        {"repeat count", [](auto& m, auto&, int v) { m.m_nRepeatCount = 5 + v; },
         [](auto& m, auto&) { return QVariant(m.m_nRepeatCount); }},
        {"time interval", [](auto& m, auto&, int v) { m.m_nTimeInterval = 60 + v; },
         [](auto& m, auto&) { return QVariant(m.m_nTimeInterval); }},
        {"file", [&](auto& m, auto&, int v) { m.m_strFileName = text("/data/series", v); },
         [](auto& m, auto&) { return QVariant(m.m_strFileName); }},
        {"auto print", [](auto& m, auto&, int v) { m.m_bAutoPrint = 1 - v; },
         [](auto& m, auto&) { return QVariant(m.m_bAutoPrint); }},
        {"report", [&](auto& m, auto&, int v) { m.m_strReportFile = text("/r/report", v); },
         [](auto& m, auto&) { return QVariant(m.m_strReportFile); }},
        {"analyst", [&](auto& m, auto&, int v) { m.m_strAnalyst = text("Ada", v); },
         [](auto& m, auto&) { return QVariant(m.m_strAnalyst); }},
        {"comment", [&](auto& m, auto&, int v) { m.m_strComment = text("note", v); },
         [](auto& m, auto&) { return QVariant(m.m_strComment); }},
        {"weight", [&](auto&, auto& p, int v) { p.m_strWeight = text("1 g", v); },
         [](auto&, auto& p) { return QVariant(p.m_strWeight); }},
        {"volume", [&](auto&, auto& p, int v) { p.m_strVolume = text("2 ml", v); },
         [](auto&, auto& p) { return QVariant(p.m_strVolume); }},
        {"dilution", [&](auto&, auto& p, int v) { p.m_strDilution = text("1:10", v); },
         [](auto&, auto& p) { return QVariant(p.m_strDilution); }},
        {"path length", [&](auto&, auto& p, int v) { p.m_strPathLength = text("10 mm", v); },
         [](auto&, auto& p) { return QVariant(p.m_strPathLength); }},
        {"additional", [&](auto&, auto& p, int v) { p.m_strAdditionalInfo = text("info", v); },
         [](auto&, auto& p) { return QVariant(p.m_strAdditionalInfo); }},
    };
    // The second pointer is null if page 1 is of another type; the callers assert both before use.
    // The pages belong to the sheet and are valid as long as it lives.
    auto pagesOf = [](CMethodPropSheet& sheet) {
        return std::pair<CMeasurePPG*, CSampPrepPPG*>{sheet.GetMeasurePage(),
                                                      qobject_cast<CSampPrepPPG*>(sheet.GetPage(1))};
    };
    const QString method = env().homeDir() + QStringLiteral("/fields.smd");
    CMethodPropSheet saving(spectrumString(IDS_METHOD_SHEET_TITLE));
    ASSERT_TRUE(saving.CreatePages());
    const auto [measure, prep] = pagesOf(saving);
    ASSERT_TRUE(measure && prep);
    for (const Field& f : fields)
        f.set(*measure, *prep, 0);
    ASSERT_TRUE(saving.SaveConfigFile(method));

    CMethodPropSheet opening(spectrumString(IDS_METHOD_SHEET_TITLE));
    ASSERT_TRUE(opening.CreatePages());
    const auto [measure2, prep2] = pagesOf(opening);
    ASSERT_TRUE(measure2 && prep2);
    // Variant 1 goes in everywhere, and each field must differ from the saved page beforehand.
    // Otherwise a field the file leaves out could match by chance.
    for (const Field& f : fields) {
        f.set(*measure2, *prep2, 1);
        ASSERT_NE(f.get(*measure2, *prep2), f.get(*measure, *prep)) << f.name;
    }
    ASSERT_TRUE(opening.OpenMethodFile(method, FALSE));
    // The saving sheet is still alive with variant 0 in its pages and serves as the reference.
    for (const Field& f : fields)
        EXPECT_EQ(f.get(*measure2, *prep2), f.get(*measure, *prep)) << f.name;
}

TEST_F(MeasurePageTest, Screenshot)
{
    CMethodPropSheet sheet(spectrumString(IDS_METHOD_SHEET_TITLE));
    ASSERT_TRUE(sheet.CreatePages());
    sheet.SetInstrument(instrument.get());
    sheet.SetDocument(&host);
    // Runs once DoModal has its event loop going. The picture is taken before Cancel, which ends
    // the sheet and with it the test's wait.
    QTimer::singleShot(0, &sheet, [&sheet] {
        sheet.grab().save(QStringLiteral("/tmp/spectrum-method-sheet.png"));
        sheet.PressButton(PSBTN_CANCEL);
    });
    EXPECT_EQ(sheet.DoModal(), IDCANCEL);
}

} // namespace MeasurePageTesting
