// The newer-generation driver object and its two families: the tables they answer without an
// instrument, and the instrument interfaces against the simulator's newer-generation instrument.
#include "Spectro/Instruments/UVComSrc/RX62X/RX62XControl.h"
#include "Spectro/Instruments/UVComSrc/RX63X/RX63XControl.h"
#include "Spectro/Instruments/UVComSrc/VantorCore/ConfigPps.h"
#include "Spectro/Instruments/UVComSrc/VantorCore/tests/DriverFixture.h"

#include "Common/TevUtil/RecordingMessageService.h"
#include "Platform/Com/Activation.h"
#include "Platform/Com/Runtime.h"
#include "Platform/Profile/Profile.h"
#include "Spectro/Instruments/CmdLink3/Protocol.h"
#include "Testing/InstrumentSim/InstrumentLineClock.h"
#include "Testing/InstrumentSim/InstrumentModel.h"
#include "Testing/InstrumentSim/NewerInstrument.h"
#include "Testing/InstrumentSim/SimFixture.h"

#include <QApplication>
#include <QIcon>
#include <QPushButton>
#include <QTimer>

#include <chrono>
#include <cstring>
#include <dlfcn.h>
#include <thread>

using namespace VantorTest;
using Testing::InstrumentSim::BinaryFault;
using Testing::InstrumentSim::NewerInstrumentModel;
using Testing::InstrumentSim::NewerModelOptions;
namespace P = CmdLink3::Protocol;

namespace {

// Runs one list-returning slot and hands back its texts. The check on the result is an EXPECT
// because gtest's fatal assertions need a function that returns void. A failing slot therefore
// reports itself here, and the caller's comparison of the texts still runs.
template <class Slot>
QStringList list(Slot slot)
{
    Platform::Com::Variant v;
    EXPECT_EQ(slot(&v), S_OK);
    return textsOf(v);
}

// The sink of a history client, counting its references.
class CountingSink : public Platform::Com::ComObject<IHistoryAdviseSink> {
public:
    // Accepts and ignores each entry, because the tests only look at how many references the
    // driver holds on the sink.
    HRESULT AddHistory(VARIANT*) override { return S_OK; }
};

} // namespace

// ---- Without an instrument --------------------------------------------------------------------

TEST(VantorFamilies, IdentityListsAndDefaults)
{
    auto rx62 = CRX62XControl::create();
    auto rx63 = CRX63XControl::create();
    char name[32] = {};
    ASSERT_EQ(rx62->GetName(name, sizeof name), S_OK);
    EXPECT_STREQ(name, "RX-620 系列");
    ASSERT_EQ(rx63->GetName(name, sizeof name), S_OK);
    EXPECT_STREQ(name, "RX-638 Series");
    // Room for four characters and the terminator. "RX-638 Series" has to come back as "RX-6" with
    // S_OK, so a short buffer cuts the name and is not an error.
    char cut[5] = {};
    ASSERT_EQ(rx63->GetName(cut, sizeof cut), S_OK);
    EXPECT_STREQ(cut, "RX-6");
    // The type string is a separate value from the display name. The RX63X family shows itself as
    // "RX-638 Series" but expects an instrument that answers "RX-630", so the one cannot be
    // derived from the other.
    EXPECT_STREQ(rx62->expectedInstrumentType(), "RX-620");
    EXPECT_STREQ(rx63->expectedInstrumentType(), "RX-630");

    EXPECT_TRUE(rx62->HasExternalDetectorUnits());
    EXPECT_FALSE(rx63->HasExternalDetectorUnits());
    // The lists hold codes in display order, not in numeric order. For the RX62X the sequence 0,
    // 2, 1 puts "External(2Detectors)" before "External(3Detectors)", because names are looked up
    // by code: 1 is the three-detector unit and 2 the two-detector one.
    EXPECT_EQ(rx62->detectorUnits(), (std::vector<int>{0, 2, 1}));
    EXPECT_EQ(rx63->detectorUnits(), (std::vector<int>{0, 1}));
    const QStringList names62{rx62->detectorUnitName(0), rx62->detectorUnitName(1), rx62->detectorUnitName(2)};
    const QStringList names63{rx63->detectorUnitName(0), rx63->detectorUnitName(1)};
    EXPECT_EQ(names62, (QStringList{"Direct", "External(3Detectors)", "External(2Detectors)"}));
    EXPECT_EQ(names63, (QStringList{"Direct/etc.", "Integral Sphere"}));
    // These lists also hold codes, and codes are not positions. Code 7 ("12-Cell") has a name in
    // the shared table but is offered by neither family, and 9 ("X-Y Stage") is offered by the
    // RX63X only. Turning a list position into a code must go through the list: position 7 of the
    // RX62X is code 8.
    EXPECT_EQ(rx62->attachmentTypes(), (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 8}));
    EXPECT_EQ(rx63->attachmentTypes(), (std::vector<int>{0, 1, 9}));
    QStringList attachments;
    for (int a = 0; a <= 9; ++a)
        attachments << attachmentName(a);
    EXPECT_EQ(attachments, (QStringList{"None", "6-Cell", "LM-12", "LM-14", "Sipper / HVU", "8-Microcell",
                                        "16-Microcell", "12-Cell", "Syringe Sipper", "X-Y Stage"}));

    // The detector units and the photometric mode of each family; rx63x's sipper values are 0.
    EXPECT_EQ(rx62->device().settings().sampleDetectorUnit, 0);
    EXPECT_EQ(rx63->device().settings().sampleDetectorUnit, 1);
    EXPECT_EQ(rx63->device().settings().referenceDetectorUnit, 1);
    EXPECT_EQ(rx62->device().settings().photometricMode, 1);
    EXPECT_EQ(rx63->device().settings().photometricMode, 0);
    EXPECT_EQ(rx62->sipperCycle().sipper().sipTime, 4);
    EXPECT_EQ(rx62->sipperCycle().syringe().sipVolume, 200);
    EXPECT_EQ(rx63->sipperCycle().sipper().speed + rx63->sipperCycle().sipper().sipTime + rx63->sipperCycle().sipper().purgeTime + rx63->sipperCycle().sipper().dwellTime, 0);
    EXPECT_EQ(rx63->sipperCycle().syringe().speed + rx63->sipperCycle().syringe().sipVolume + rx63->sipperCycle().syringe().purgeVolume +
                  rx63->sipperCycle().syringe().dwellTime,
              0);
    EXPECT_EQ(rx63->sipperCycle().syringe().rinseCount, 0);

    // The time-constant tables: "Minimum" for codes 0..2.
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(TimeConstantIndexOfCode[TimeConstantCodeOfIndex[i]], i);
    // Eight list positions face more codes than that, so only the trip from position to code and
    // back is an identity. Codes 0, 1 and 2 all land on position 0, and a code of 1 or 2 is not
    // recovered by going through the list.
    EXPECT_EQ(TimeConstantIndexOfCode[1], 0);
    EXPECT_EQ(TimeConstantIndexOfCode[2], 0);
    EXPECT_EQ(vantorString(5265), "Minimum");
}

TEST(VantorFamilies, IconsAtBothSizes)
{
    // Both families go through the base class pointer, so the same slot has to find each family's
    // own icons.
    for (ComPtr<CVantorControl> driver : {ComPtr<CVantorControl>(CRX62XControl::create()),
                                          ComPtr<CVantorControl>(CRX63XControl::create())}) {
        QIcon small, large;
        ASSERT_EQ(driver->GetIcons(&small, &large), S_OK);
        ASSERT_FALSE(small.isNull());
        ASSERT_FALSE(large.isNull());
        // Exactly one size per icon. An icon carrying both sizes would fail here, as would the two
        // outputs swapped.
        EXPECT_EQ(small.availableSizes(), QList<QSize>{QSize(16, 16)});
        EXPECT_EQ(large.availableSizes(), QList<QSize>{QSize(32, 32)});
        // Leaves the large icon as a picture to look at. The type string in the name keeps the two
        // families from overwriting each other, and nothing checks whether the save worked.
        large.pixmap(32, 32).save(QStringLiteral("/tmp/vantor-icon-%1.png").arg(driver->expectedInstrumentType()));
    }
}

TEST(VantorFamilies, CellTimings)
{
    // Travel time is a straight line in the number of cells, written out as slope times cells plus
    // offset. Six cells on the six-cell changer give 635 * 6 + 1015 = 4825 ms for the RX62X and
    // 420 * 6 + 1290 = 3810 ms for the RX63X; the families differ for this changer only. A count
    // of one, or one above what the changer holds, gives a flat 1000 ms. Attachments without
    // timings return an error and still fill in 3500 and 5000.
    struct Row {
        int attachment;
        long cells;
        long move62, move63, travel62, travel63;
        HRESULT hr;
    } rows[] = {
        {AttachSixCell, 6, 1950, 1600, 635 * 6 + 1015, 420 * 6 + 1290, S_OK},
        {AttachSixCell, 2, 1950, 1600, 635 * 2 + 1015, 420 * 2 + 1290, S_OK},
        {AttachSixCell, 1, 1950, 1600, 1000, 1000, S_OK},
        {AttachSixCell, 7, 1950, 1600, 1000, 1000, S_OK},
        {AttachLM12, 3, 1200, 1200, 808 * 3 + 92, 808 * 3 + 92, S_OK},
        {AttachLM14, 6, 1200, 1200, 808 * 6 + 92, 808 * 6 + 92, S_OK},
        {AttachEightMicrocell, 8, 3500, 3500, 1456 * 8 + 1644, 1456 * 8 + 1644, S_OK},
        {AttachEightMicrocell, 9, 3500, 3500, 1000, 1000, S_OK},
        {AttachSixteenMicrocell, 16, 2650, 2650, 725 * 16 + 2425, 725 * 16 + 2425, S_OK},
        {AttachNone, 2, 3500, 3500, 5000, 5000, INSTR_E_NO_ACCESSORY},
        {AttachSipper, 2, 3500, 3500, 5000, 5000, INSTR_E_NO_ACCESSORY},
        {AttachTwelveCell, 2, 3500, 3500, 5000, 5000, INSTR_E_NO_ACCESSORY},
        {AttachSyringeSipper, 2, 3500, 3500, 5000, 5000, INSTR_E_NO_ACCESSORY},
        {AttachXYStage, 2, 3500, 3500, 5000, 5000, INSTR_E_NO_ACCESSORY},
    };
    auto rx62 = CRX62XControl::create();
    auto rx63 = CRX63XControl::create();
    for (const Row& r : rows) {
        // The second argument is the number of cells in use, and 0 shows that the timings do not
        // depend on it: the move time takes no count and the travel time gets its own.
        rx62->setAttachmentType(r.attachment, 0);
        rx63->setAttachmentType(r.attachment, 0);
        // The outputs start at 0, so the rows that expect INSTR_E_NO_ACCESSORY also prove that the
        // slots write their fallback times before they fail.
        long m62 = 0, m63 = 0, t62 = 0, t63 = 0;
        EXPECT_EQ(rx62->GetCellMoveTime(&m62), r.hr) << r.attachment;
        EXPECT_EQ(rx63->GetCellMoveTime(&m63), r.hr) << r.attachment;
        EXPECT_EQ(rx62->GetCellTravelTime(r.cells, &t62), r.hr) << r.attachment;
        EXPECT_EQ(rx63->GetCellTravelTime(r.cells, &t63), r.hr) << r.attachment;
        EXPECT_EQ(m62, r.move62) << r.attachment;
        EXPECT_EQ(m63, r.move63) << r.attachment;
        EXPECT_EQ(t62, r.travel62) << r.attachment << " n=" << r.cells;
        EXPECT_EQ(t63, r.travel63) << r.attachment << " n=" << r.cells;
    }
}

TEST(VantorFamilies, MoveTimeModel)
{
    // Default settings of the RX63X: time constant code 3 (0.1 s), grating change 720 nm, lamp
    // change 310 nm, integral-sphere detector changes 870 and 1650 nm.
    MoveTimeInputs in;
    // Wavelengths in the model are whole hundredths of a nanometre, so 87000 is 870 nm.
    in.detectorChangeWL[0] = 87000;
    // The expected times are left as sums to show their parts. Distance is charged separately on
    // each side of the grating change: 700 to 800 nm costs 65 for the 20 nm below 720 and 92 for
    // the 80 nm above it. A fixed amount for the direction and region follows, then the elements
    // passed, and last the 100 ms of the time constant. Passing n filter points downward costs 497
    // * n - 27, which is 470 for one and 1961 for four.
    struct Row {
        const char* what;
        int a, b;
        long ms;
    } rows[] = {
        // 260 -> 300 upward: the filter point 260 is the lower end and counts (557 + 203).
        {"upward over a filter point", 26000, 30000, 129 + 3614 + 760 + 100},
        {"downward over a filter point", 30000, 26000, 117 + 2968 + 470 + 100},
        // A filter point at the upper end does not count.
        {"filter point at the upper end", 25999, 26000, 1 + 3614 + 100},
        {"filter point at the lower end", 26000, 26001, 1 + 3614 + 760 + 100},
        {"upward over the grating change", 70000, 80000, 65 + 92 + 3857 + 10975 + 100},
        {"downward over the grating change", 80000, 70000, 59 + 70 + 2993 + 8628 + 100},
        {"above the grating change", 80000, 82000, 23 + 3757 + 100},
        {"down over four filter points, the lamp and the grating", 83000, 30000,
         1221 + 96 + 2993 + 497 * 4 - 27 + 8628 + 973 + 100},
        {"down over a far point", 84000, 82000, 18 + 2893 + 548 + 100},
        {"up over a far point and the first detector change", 82000, 88000, 69 + 3757 + 1360 + 208 + 100},
        {"equal", 50000, 50000, 100},
    };
    // Up and down are separate rows because the model is not symmetric: 260 to 300 nm takes 4603
    // ms and the way back 3655 ms.
    for (const Row& r : rows)
        EXPECT_EQ(EstimateMoveTime(in, r.a, r.b), r.ms) << r.what;
    // Wavelengths equal after conversion cost only the time-constant term, in both directions.
    EXPECT_DOUBLE_EQ(WavelengthMoveTime(in, 500.001, 500.004), 100.0);
    // The public estimate takes no side on direction. It is the mean of both ways, here (4603 +
    // 3655) / 2 = 4129 ms, so swapping the two wavelengths gives the same answer.
    EXPECT_DOUBLE_EQ(WavelengthMoveTime(in, 260.0, 300.0), (4603.0 + 3655.0) / 2);
    // With equal wavelengths the time constant is the entire estimate, so the following lines read
    // its table directly. A code outside the table must add nothing instead of reading past the
    // end.
    in.timeConstantCode = 12; // outside the table: no time-constant term
    EXPECT_EQ(EstimateMoveTime(in, 50000, 50000), 0);
    in.timeConstantCode = 9; // 10 s
    EXPECT_EQ(EstimateMoveTime(in, 50000, 50000), 10000);
    in.timeConstantCode = 1; // shown as "Minimum": 0 s
    EXPECT_EQ(EstimateMoveTime(in, 50000, 50000), 0);

    // The family slot answers the same model from its settings block.
    auto rx63 = CRX63XControl::create();
    // This driver never saw a registry key, so the slot works from the family's default settings
    // alone. The path from 260 to 300 nm crosses no lamp, grating or detector change, which leaves
    // only distance, the filter point and the time constant in the result.
    double ms = 0;
    EXPECT_EQ(rx63->GetWavelengthMoveTime(260.0, 300.0, &ms), S_OK);
    EXPECT_DOUBLE_EQ(ms, (4603.0 + 3655.0) / 2);
}

TEST(VantorFamilies, ErrorMessagesByResult)
{
    // Several results share one text, and the last two rows show the text for results of no
    // particular group. The codes are kept unsigned because these hexadecimal values do not fit a
    // signed 32-bit number; they are cast to HRESULT at the call.
    const std::pair<std::uint32_t, const char*> table[] = {
        {0x8004041D, "Communication Time Out!"},      {0x80040001, "Communication Error!"},
        {0x80040005, "Communication Error!"},         {0x8004006E, "Communication Error!"},
        {0x800400AA, "Communication Error!"},         {0x800404D5, "Communication Error!"},
        {0x80070006, "Communication Error!"},         {0x80070057, "Communication Error!"},
        {0x8007000E, "Not Enough Memory!"},           {0x80040072, "Could not find instrument!"},
        {0x80040039, "Communication Hardware Error!"}, {0x800405AA, "Unknown Communication Error!"},
        {0x80004005, "Unknown Communication Error!"},
    };
    auto rx63 = CRX63XControl::create(); // names the driver: the boxes' caption
    // Collects the messages for as long as it is in scope, so it has to exist before the first
    // ShowErrorMessage call.
    TevUtil::ScopedRecordingMessages messages;
    for (const auto& [hr, text] : table)
        ShowErrorMessage(HRESULT(hr));
    // Fatal on purpose: the loop below indexes the recorded messages by table position and would
    // run off the end if one were absent. It also shows that each call produces exactly one box.
    ASSERT_EQ(messages.messages().size(), qsizetype(std::size(table)));
    for (size_t i = 0; i < std::size(table); ++i) {
        const TevUtil::Message& m = messages.messages()[qsizetype(i)];
        EXPECT_EQ(m.text, table[i].second) << std::hex << table[i].first;
        EXPECT_EQ(m.style, MB_OK | MB_ICONERROR);
        EXPECT_EQ(m.caption, "RX-638 Series");
    }
}

TEST(VantorFamilies, EverySlotNeedsTheRegistryFirstExceptTheRowsThatSayOtherwise)
{
    auto d = CRX63XControl::create();
    QIcon icon;
    BOOL flag = FALSE;
    int i = 0;
    long l = 0;
    double a = 0, b = 0;
    Platform::Com::Variant v, w;
    // The slots are called while this table is being built, in the order of the rows and all on
    // the same driver. The arguments are valid or harmless, so the missing initialisation has to
    // be what each slot reports, ahead of any complaint about a null pointer or a missing link.
    const std::pair<const char*, HRESULT> uninitialised[] = {
        {"ShowConfigDialog", d->ShowConfigDialog(nullptr)},
        {"Connect", d->Connect()},
        {"Disconnect", d->Disconnect()},
        {"Reserved", d->Reserved(nullptr)},
        {"InitializeInstrument", d->InitializeInstrument(nullptr)},
        {"CheckCommunication", d->CheckCommunication()},
        {"IsBusy", d->IsBusy(&flag)},
        {"GetInitStatus", d->GetInitStatus(&flag)},
        {"StartMeasurement", d->StartMeasurement()},
        {"StopMeasurement", d->StopMeasurement()},
        {"AutoZero", d->AutoZero()},
        {"GetMeasurementMode", d->GetMeasurementMode(&i)},
        {"GetMeasurementModeList", d->GetMeasurementModeList(&v)},
        {"GetDataPoint", d->GetDataPoint(&a, &b, 0, &l)},
        {"GetLightSourceList", d->GetLightSourceList(&v)},
        {"GetLampStatus", d->GetLampStatus(0, &flag)},
        {"GetPhotometricModeList", d->GetPhotometricModeList(&v, &w)},
        {"HasPropertyPage", d->HasPropertyPage(0, &flag)},
        {"ReadSettings", d->ReadSettings()},
        {"GetSamplingIntervalList", d->GetSamplingIntervalList(&v)},
        {"GetMinTimeInterval", d->GetMinTimeInterval(&a)},
        {"SetMeasurementMode", d->SetMeasurementMode(0)},
        {"SetPhotometricMode", d->SetPhotometricMode(0)},
        {"ApplySettings", d->ApplySettings()},
        {"SetScanSpeed", d->SetScanSpeed(0)},
        {"StartBaselineCorrection", d->StartBaselineCorrection(500, 400)},
        {"GetCurrentData", d->GetCurrentData(&a, &b)},
        {"GetScanRange", d->GetScanRange(&a, &b)},
        {"SetScanRange", d->SetScanRange(500, 400)},
        {"GetWavelengthRange", d->GetWavelengthRange(&a, &b)},
        {"GetCellCount", d->GetCellCount(&l)},
        {"GetCellPosition", d->GetCellPosition(&l)},
    };
    for (const auto& [slot, hr] : uninitialised)
        EXPECT_EQ(hr, INSTR_E_NOT_AVAILABLE) << slot;
    // No initialisation test: the answers do not depend on the registry.
    EXPECT_EQ(d->GetName(reinterpret_cast<char*>(&l), sizeof l), S_OK);
    // The range is checked before the link. 100 nm is refused as an argument, while 500 nm passes
    // that check and only then fails with E_HANDLE because no link is open.
    EXPECT_EQ(d->GoToWavelength(100.0), E_INVALIDARG);
    EXPECT_EQ(d->GoToWavelength(500.0), E_HANDLE);
    EXPECT_EQ(d->GetInstrumentStatus(nullptr), E_INVALIDARG);
    // The variable still holds the bytes of the name written into it by GetName, so the 0 expected
    // next can only come from this slot.
    EXPECT_EQ(d->GetInstrumentStatus(&l), S_OK);
    EXPECT_EQ(l, 0);
    EXPECT_EQ(d->GetLampChangeWavelength(&a), S_OK);
    EXPECT_DOUBLE_EQ(a, 310.0);
    EXPECT_EQ(d->IsCellChangerAttached(nullptr), E_INVALIDARG);
    EXPECT_EQ(d->IsCellChangerAttached(&flag), S_OK);
    EXPECT_FALSE(flag);
    // With no changer configured there is nothing to send. The slot answers with its own result
    // and does not reach the link, unlike the same call after the attachment is set.
    EXPECT_EQ(d->InitializeCellChanger(), INSTR_S_INIT_STEP_FAILED);
    // Setting the attachment is enough to change the answers. Whether a changer is attached is
    // decided by the driver's configuration and not by asking the instrument, which is not even
    // connected here.
    d->setAttachmentType(AttachSixCell, 3);
    EXPECT_EQ(d->IsCellChangerAttached(&flag), S_OK);
    EXPECT_TRUE(flag);
    EXPECT_EQ(d->MoveToCell(1), E_HANDLE);        // reaches the link
    EXPECT_EQ(d->InitializeCellChanger(), E_HANDLE); // reaches the link
}

TEST(VantorFamilies, AdviseKeepsOneSinkAndANullObjectReleasesIt)
{
    auto d = CRX62XControl::create();
    // Each sink starts with the one reference of its ComPtr. A count of 2 therefore means the
    // driver holds one as well, and a return to 1 means it has let go.
    ComPtr<CountingSink> first(new CountingSink), second(new CountingSink);
    EXPECT_EQ(d->Advise(first.get()), S_OK);
    EXPECT_EQ(first->refCount(), 2u);
    EXPECT_EQ(d->Advise(second.get()), S_OK);
    EXPECT_EQ(first->refCount(), 1u); // the previous sink is released
    EXPECT_EQ(second->refCount(), 2u);
    // The error result does not mean that nothing happened: a null object also drops the sink held
    // so far. A caller that passes null and ignores E_POINTER has ended its own notifications.
    EXPECT_EQ(d->Advise(nullptr), E_POINTER);
    EXPECT_EQ(second->refCount(), 1u);
    EXPECT_EQ(d->Advise(first.get()), S_OK);
    EXPECT_EQ(d->Unadvise(), S_OK);
    EXPECT_EQ(first->refCount(), 1u);
    // An object that is no sink: its answer, nothing kept.
    EXPECT_EQ(d->Advise(d->unknown()), E_NOINTERFACE);
}

// ---- Against the simulated instrument ---------------------------------------------------------

namespace {

// Makes the instrument ignore one opening. One queued fault uses up one connection try, so the
// number of faults chooses which try gets through.
BinaryFault noAnswerToTheOpening()
{
    BinaryFault f;
    f.ignoreEnq = true;
    return f;
}

} // namespace

TEST_F(VantorDriver, ConnectIsTriedFiveTimesWhileTheInstrumentCannotBeFound)
{
    start();
    // The link's waits for an answer that a silent instrument never sends pass once it is idle.
    Testing::InstrumentSim::InstrumentLineClock clock(*sim);
    // The clock is declared before the object that installs it, so it is destroyed after it. In
    // the opposite order the timer code could still be using a clock that no longer exists.
    const Platform::Timer::ScopedTickClock useClock(clock);
    // Four faults spoil the first four tries and the fifth finds the instrument answering, so one
    // Connect call succeeds at its last chance.
    for (int i = 0; i < 4; ++i)
        sim->queueFault(noAnswerToTheOpening());
    EXPECT_EQ(driver->Connect(), S_OK);
    EXPECT_EQ(driver->device().state(), CVantorDevice::Idle);
    EXPECT_EQ(driver->Disconnect(), S_OK);
    // Lets the simulator finish the closing exchange first. The faults queued next are then met by
    // the openings of the next Connect and not by what remains of this one.
    ASSERT_TRUE(sim->waitIdle());

    // A silent instrument: five openings unanswered.
    for (int i = 0; i < 5; ++i)
        sim->queueFault(noAnswerToTheOpening());
    EXPECT_EQ(driver->Connect(), INSTR_E_NO_COMMUNICATION);
    EXPECT_EQ(driver->device().state(), CVantorDevice::NoLink);
    // IsBusy answers E_HANDLE here and not INSTR_E_NOT_AVAILABLE: the driver has been initialised
    // and only the link is missing.
    BOOL busy = FALSE;
    EXPECT_EQ(driver->IsBusy(&busy), E_HANDLE);
    ASSERT_TRUE(sim->waitIdle());
    EXPECT_EQ(driver->Connect(), S_OK); // no faults left: the sixth try of a new Connect
}

TEST_F(VantorDriver, APortThatCannotBeOpenedIsNamedWithTheReason)
{
    start();
    // The value is changed after start() and still decides the outcome, so the port is read from
    // the registry when connecting. A driver need not be created anew after its port setting
    // changes.
    setDWord(RsKey, "Port", 77); // a port without a device
    // Clears what earlier calls may have left, so that the description read below belongs to this
    // Connect.
    ClearErrorInfo();
    const HRESULT hr = driver->Connect();
    EXPECT_TRUE(FAILED(hr));
    ErrorInfo info;
    ASSERT_TRUE(GetErrorInfo(info));
    EXPECT_EQ(info.hr, hr);
    EXPECT_TRUE(info.description.contains(QStringLiteral("COM77"))) << info.description.toStdString();
    EXPECT_TRUE(info.description.contains(QStringLiteral("does not exist")))
        << info.description.toStdString();

    // A connect that fails without touching a port leaves no stale port text behind.
    setDWord(RsKey, "Port", Port);
    // Five silent openings exhaust all tries on a port that does open. The failure is then the
    // instrument's silence, which is reported by the result alone without a text about a port.
    for (int i = 0; i < 5; ++i)
        sim->queueFault(noAnswerToTheOpening());
    Testing::InstrumentSim::InstrumentLineClock clock(*sim);
    const Platform::Timer::ScopedTickClock useClock(clock);
    EXPECT_EQ(driver->Connect(), INSTR_E_NO_COMMUNICATION);
    EXPECT_FALSE(GetErrorInfo(info)) << info.description.toStdString();
}

TEST_F(VantorDriver, TheInstrumentTypeMustBeginWithTheFamilysModel)
{
    // The type is compared by its beginning, so "RX-630A" passes for a family that expects
    // "RX-630".
    NewerModelOptions longer;
    longer.model = "RX-630A";
    start(longer);
    EXPECT_EQ(driver->Connect(), S_OK);
    // The driver goes before the simulator, so that it lets go of its link while the other end
    // still exists. Both are then built by hand, because the second half needs an instrument of
    // the other model on the same port.
    driver.reset();
    sim.reset();

    NewerModelOptions other;
    other.model = "RX-620";
    model = std::make_shared<NewerInstrumentModel>(other);
    Testing::InstrumentSim::startOnPort(sim, Port, BinaryOptions{}, model);
    driver = CRX63XControl::create();
    ASSERT_EQ(driver->InitFromRegistry(Key::localMachine(), InstrumentKeyBytes.constData()), S_OK);
    // The type can only be read over an open link, so the refusal comes after the opening
    // succeeded. The driver has to close the link again, which the next two lines check and which
    // leaves the port free for the other family's driver.
    EXPECT_EQ(driver->Connect(), INSTR_E_TYPE);
    EXPECT_EQ(driver->device().state(), CVantorDevice::NoLink);
    EXPECT_EQ(driver->CheckCommunication(), E_HANDLE);
    // The RX62X driver takes this instrument.
    auto rx62 = CRX62XControl::create();
    ASSERT_EQ(rx62->InitFromRegistry(Key::localMachine(), InstrumentKeyBytes.constData()), S_OK);
    // The refused connection may still be ending in the simulator. Waiting keeps the next Connect
    // from meeting a busy instrument.
    ASSERT_TRUE(sim->waitIdle());
    EXPECT_EQ(rx62->Connect(), S_OK);
}

TEST_F(VantorDriver, PhotometricReadingAndTheTcCommands)
{
    connect();
    ASSERT_EQ(driver->GoToWavelength(500.0), S_OK);
    double wl = 0, value = 0;
    ASSERT_EQ(driver->GetCurrentData(&wl, &value), S_OK);
    EXPECT_DOUBLE_EQ(wl, 500.0);
    EXPECT_DOUBLE_EQ(value, double(absorbance(500.0)));
    EXPECT_EQ(driver->GetCurrentData(nullptr, &value), S_OK); // no wavelength: nothing more read
    // One hundredth of a nanometre beyond either end of the range from 150 to 3500 nm is already
    // refused.
    EXPECT_EQ(driver->GoToWavelength(149.99), E_INVALIDARG);
    EXPECT_EQ(driver->GoToWavelength(3500.01), E_INVALIDARG);

    // Mode 2 is refused, keeps the mode and turns on the Tc readings: started once, then checked.
    sim->clearRecord();
    EXPECT_EQ(driver->SetMeasurementMode(2), E_INVALIDARG);
    // Starts at -1, so the 0 read next shows that the slot answered with the old mode.
    int mode = -1;
    EXPECT_EQ(driver->GetMeasurementMode(&mode), S_OK);
    EXPECT_EQ(mode, 0);
    for (int i = 0; i < 2; ++i) {
        value = 0;
        ASSERT_EQ(driver->GetCurrentData(&wl, &value), S_OK);
        EXPECT_DOUBLE_EQ(value, double(absorbance(500.0)));
    }
    // Two readings leave one start command and two queries. Starting again for each reading would
    // give two of both, and the last line makes sure that the ordinary reading was not used as
    // well.
    EXPECT_EQ(sent(G::TcCurrentData, P::OpExecute).size(), 1u);
    EXPECT_EQ(sent(G::TcCurrentData, P::OpGet).size(), 2u);
    EXPECT_TRUE(sent(G::CurrentData, P::OpGet).empty());
    // Any other mode request ends the Tc readings, even -1, which is itself refused. Each round
    // requests mode 2 again first, because the round before has switched the readings off. The
    // record is cleared after the mode change, so it holds only what the one reading sends.
    for (int next : {0, 1, -1}) {
        ASSERT_EQ(driver->SetMeasurementMode(2), E_INVALIDARG);
        EXPECT_EQ(driver->SetMeasurementMode(next), next < 0 ? E_INVALIDARG : S_OK);
        sim->clearRecord();
        ASSERT_EQ(driver->GetCurrentData(&wl, &value), S_OK);
        EXPECT_TRUE(sent(G::TcCurrentData, P::OpGet).empty()) << next;
        EXPECT_EQ(sent(G::CurrentData, P::OpGet).size(), 1u) << next;
    }
}

TEST_F(VantorDriver, SpectrumAndTimeScansReportTheirPoints)
{
    connect();
    ASSERT_EQ(driver->SetScanRange(400.0, 500.0), S_OK);
    ASSERT_EQ(driver->SetSamplingInterval(5), S_OK); // 1.0 nm: 101 points
    ASSERT_EQ(driver->ApplySettings(), S_OK);
    double x = 0, y = 0;
    long state = -1;
    // The state is written even when the call fails. In the checks here 0 means a point with more
    // after it, 1 the last point, and 2 that there is no such point.
    EXPECT_EQ(driver->GetDataPoint(&x, &y, 0, &state), INSTR_E_NOT_AVAILABLE); // nothing measured yet
    EXPECT_EQ(state, 2);
    ASSERT_EQ(driver->StartMeasurement(), S_OK);
    ASSERT_EQ(waitIdle(), S_OK);
    const std::vector<float> points = model->acquisitionPoints();
    ASSERT_EQ(points.size(), 101u);
    // First, middle and last point. The range was given as 400 to 500 nm but the scan runs
    // downward, so point 0 lies at 500 nm, point 50 at 450 and point 100 at 400.
    for (long i : {0L, 50L, 100L}) {
        ASSERT_EQ(driver->GetDataPoint(&x, &y, i, &state), S_OK);
        EXPECT_DOUBLE_EQ(x, 500.0 - double(i));
        EXPECT_EQ(y, double(points[size_t(i)]));
        EXPECT_EQ(state, i == 100 ? 1 : 0) << i;
    }
    state = -1;
    // An index past the end is no error, since a client may ask for a point that has not arrived
    // yet: it gets S_OK with state 2. A negative index can never become valid and is refused.
    EXPECT_EQ(driver->GetDataPoint(&x, &y, 101, &state), S_OK);
    EXPECT_EQ(state, 2);
    EXPECT_EQ(driver->GetDataPoint(&x, &y, -1, &state), INSTR_E_NOT_AVAILABLE);

    // A time scan: one point per interval, x in seconds.
    ASSERT_EQ(driver->SetMeasurementMode(1), S_OK);
    // Both ends count: 5.0 s at 0.5 s per point gives 11 points, numbered 0 to 10. Point 10 is the
    // last, at 10 * 0.5 = 5.0 s, and point 11 does not exist.
    ASSERT_EQ(driver->SetTimeInterval(0.5), S_OK);
    ASSERT_EQ(driver->SetMeasurementTime(5.0), S_OK);
    ASSERT_EQ(driver->StartMeasurement(), S_OK);
    ASSERT_EQ(waitIdle(), S_OK);
    ASSERT_EQ(driver->GetDataPoint(&x, &y, 10, &state), S_OK);
    EXPECT_EQ(state, 1);
    EXPECT_DOUBLE_EQ(x, 5.0);
    ASSERT_EQ(driver->GetDataPoint(&x, &y, 3, &state), S_OK);
    EXPECT_DOUBLE_EQ(x, 1.5);
    EXPECT_EQ(driver->GetDataPoint(&x, &y, 11, &state), S_OK);
    EXPECT_EQ(state, 2);
}

TEST_F(VantorDriver, StopMeasurementMidScan)
{
    NewerModelOptions slow;
    // One point for each check keeps the scan of 700 nm running long enough to be stopped in the
    // middle.
    slow.pointsPerCheck = 1;
    connect(slow);
    ASSERT_EQ(driver->SetScanRange(200.0, 900.0), S_OK);
    ASSERT_EQ(driver->StartMeasurement(), S_OK);
    double x = 0, y = 0;
    long state = -1;
    // Point 2 has arrived (state 0, or 1 when it is the last so far).
    Testing::waitFor(
        [&] {
            driver->GetDataPoint(&x, &y, 2, &state);
            return state == 1;
        },
        std::chrono::seconds(5));
    // Either state proves that point 2 is there. It is 1 only while no later point has arrived,
    // and the scan goes on between the polls, so 0 is just as good.
    ASSERT_EQ(state == 0 || state == 1, true);
    EXPECT_EQ(driver->SetScanRange(400.0, 500.0), S_OK); // settings may change meanwhile
    // Setting a range only changes the driver's own copy, which is why it is allowed during a
    // scan. Applying has to talk to the instrument and is refused until the scan ends.
    EXPECT_EQ(driver->ApplySettings(), INSTR_E_BUSY);
    EXPECT_EQ(driver->StopMeasurement(), S_OK);
    BOOL busy = TRUE;
    EXPECT_EQ(driver->IsBusy(&busy), S_OK);
    EXPECT_FALSE(busy);
    // Points measured before the stop stay readable. Their wavelengths belong to the scan that
    // ran: point 0 is at 900 nm, although the range was set to 400 to 500 nm in the meantime.
    ASSERT_EQ(driver->GetDataPoint(&x, &y, 0, &state), S_OK);
    EXPECT_DOUBLE_EQ(x, 900.0);
    EXPECT_EQ(driver->StopMeasurement(), INSTR_E_NOT_AVAILABLE); // nothing runs
}

TEST_F(VantorDriver, AnInstrumentFallingSilentMidScanClosesTheLink)
{
    NewerModelOptions slow;
    slow.pointsPerCheck = 1;
    connect(slow);
    ASSERT_EQ(driver->SetScanRange(200.0, 900.0), S_OK);
    ASSERT_EQ(driver->StartMeasurement(), S_OK);
    // One fault would only spoil a single exchange. A whole row of them keeps the instrument
    // silent through repeated tries as well.
    for (int i = 0; i < 20; ++i) {
        BinaryFault f;
        f.silent = true;
        sim->queueFault(f);
    }
    HRESULT hr = S_OK;
    Testing::waitFor(
        [&] {
            BOOL busy = TRUE;
            // Nothing reports the silence by itself; it is this poll that runs into the timeout
            // and closes the link. The result is kept outside the lambda because the next call
            // would no longer say INSTR_E_TIMEOUT, only E_HANDLE.
            hr = driver->IsBusy(&busy);
            return hr != S_OK || !busy;
        },
        std::chrono::seconds(30));
    EXPECT_EQ(hr, INSTR_E_TIMEOUT);
    EXPECT_EQ(driver->device().state(), CVantorDevice::NoLink);
    double wl = 0, value = 0;
    EXPECT_EQ(driver->GetCurrentData(&wl, &value), E_HANDLE);
    EXPECT_EQ(driver->ApplySettings(), E_HANDLE);
}

TEST_F(VantorDriver, BaselinesRunDownwardOverAtLeastOneStep)
{
    NewerModelOptions options;
    options.baselineEndWord = true;
    connect(options);
    ASSERT_EQ(driver->SetSamplingInterval(5), S_OK); // 1 nm
    // What is sent is start, end and interval in hundredths of a nanometre, always from high to
    // low and over at least one interval. 300 to 299.5 nm is only half a step and is widened to
    // 30000, 29900. Usually the lower end moves down. For 150.5 nm that would give 149.5, below
    // the limit of 150, so the upper end moves up instead: 15150, 15050.
    struct Row {
        double wl1, wl2;
        std::vector<std::int32_t> sent;
    } rows[] = {
        {200.0, 200.0, {20000, 19900, 100}},
        {150.5, 150.5, {15150, 15050, 100}},
        {400.0, 600.0, {60000, 40000, 100}},
        {300.0, 299.5, {30000, 29900, 100}},
    };
    for (const Row& r : rows) {
        sim->clearRecord();
        long status = -1;
        ASSERT_EQ(driver->StartBaselineCorrection(r.wl1, r.wl2), S_OK) << r.wl1;
        EXPECT_EQ(driver->GetInstrumentStatus(&status), S_OK);
        // The previous row left 65512 here, so from the second row on the 0 proves that each start
        // clears the status of the run before.
        EXPECT_EQ(status, 0); // cleared by the start
        EXPECT_EQ(sent(G::WavelengthScanParameters, P::OpExecute),
                  std::vector<std::vector<std::int32_t>>{r.sent})
            << r.wl1;
        ASSERT_EQ(waitIdle(), S_OK);
        EXPECT_EQ(driver->GetInstrumentStatus(&status), S_OK);
        EXPECT_EQ(status, 65512);
    }
}

TEST_F(VantorDriver, SettingSlots)
{
    connect();
    // A second registry initialisation changes nothing.
    ASSERT_EQ(driver->SetSamplingInterval(6), S_OK);
    // Changes the original key as well as passing a different one, so the test rules out both a
    // switch to the new key and a fresh reading of the old one. The slot still answers S_OK, which
    // means that the result does not tell a caller whether anything was read.
    setDWord(InstrumentKey, "Quick Initialization", 1);
    EXPECT_EQ(driver->InitFromRegistry(Key::localMachine(), "Software\\Elsewhere"), S_OK);
    EXPECT_FALSE(driver->quickInitialization());
    int index = -1;
    EXPECT_EQ(driver->GetSamplingInterval(&index), S_OK);
    EXPECT_EQ(index, 6);
    EXPECT_EQ(driver->instrumentKey(), InstrumentKey);

    double start = 0, end = 0;
    EXPECT_EQ(driver->SetScanRange(100.0, 500.0), E_INVALIDARG);
    EXPECT_EQ(driver->SetScanRange(400.0, 3500.01), E_INVALIDARG);
    EXPECT_EQ(driver->SetScanRange(400.0, 700.0), S_OK);
    EXPECT_EQ(driver->GetScanRange(&start, &end), S_OK);
    // The range is kept with the higher wavelength first, whatever order it was given in, so a
    // caller does not read back the order it passed.
    EXPECT_DOUBLE_EQ(start, 700.0);
    EXPECT_DOUBLE_EQ(end, 400.0);
    EXPECT_EQ(driver->device().settings().scanStart, 70000);

    int speed = -1;
    EXPECT_EQ(driver->SetScanSpeed(4), E_INVALIDARG);
    EXPECT_EQ(driver->SetScanSpeed(3), S_OK);
    // For these settings -1 is not an error but asks for the default. Another value is set first,
    // so the index 1 read back has to come from the default. In the same way -1 gives sampling
    // interval 2, which is 0.1 nm or 10 in the settings, and slit width 4.
    EXPECT_EQ(driver->SetScanSpeed(-1), S_OK);
    EXPECT_EQ(driver->GetScanSpeed(&speed), S_OK);
    EXPECT_EQ(speed, 1);
    EXPECT_EQ(driver->SetSamplingInterval(8), E_INVALIDARG);
    EXPECT_EQ(driver->SetSamplingInterval(-1), S_OK);
    EXPECT_EQ(driver->GetSamplingInterval(&index), S_OK);
    EXPECT_EQ(index, 2);
    EXPECT_EQ(driver->device().settings().samplingInterval, 10);
    EXPECT_EQ(driver->SetSlitWidth(11), E_INVALIDARG);
    EXPECT_EQ(driver->SetSlitWidth(10), S_OK);
    EXPECT_EQ(driver->SetSlitWidth(-1), S_OK);
    EXPECT_EQ(driver->GetSlitWidth(&index), S_OK);
    EXPECT_EQ(index, 4);
    EXPECT_EQ(driver->SetPhotometricMode(4), E_INVALIDARG);
    double seconds = 0;
    EXPECT_EQ(driver->GetMinTimeInterval(&seconds), S_OK);
    // The exact value of a float 0.1 widened to double. Compared with the double 0.1 this would
    // fail, so the literal must not be shortened.
    EXPECT_EQ(seconds, 0.10000000149011612);
    double low = 0, high = 0;
    EXPECT_EQ(driver->GetWavelengthRange(&low, &high), S_OK);
    EXPECT_EQ(low, 150.0);
    EXPECT_EQ(high, 3500.0);

    EXPECT_EQ(list([&](VARIANT* v) { return driver->GetSamplingIntervalList(v); }),
              (QStringList{"0.01", "0.05", "0.1", "0.2", "0.5", "1.0", "2.0", "5.0"}));
    EXPECT_EQ(list([&](VARIANT* v) { return driver->GetSlitWidthList(v); }),
              (QStringList{"0.1 nm", "0.2 nm", "0.5 nm", "1.0 nm", "2.0 nm", "3.0 nm", "5.0 nm", "8.0 nm", "(12)",
                           "(20)", "(32)"}));
    // The lists define the indexes used by the setters: four speeds make 3 the highest accepted
    // index, as eight intervals make it 7 and eleven slit widths 10. An entry added here moves the
    // limit of its setter.
    EXPECT_EQ(list([&](VARIANT* v) { return driver->GetScanSpeedList(v); }),
              (QStringList{"Fast", "Medium", "Slow", "Very Slow"}));
    EXPECT_EQ(list([&](VARIANT* v) { return driver->GetMeasurementModeList(v); }),
              (QStringList{"Spectrum Scan", "Time Scan"}));
    EXPECT_EQ(list([&](VARIANT* v) { return driver->GetLightSourceList(v); }), (QStringList{"D2", "WI"}));
    EXPECT_EQ(list([&](VARIANT* v) { return driver->GetPropertyPageNames(v); }),
              (QStringList{"Instrument Properties", "Attachment Properties"}));
    Platform::Com::Variant names, units;
    ASSERT_EQ(driver->GetPhotometricModeList(&names, &units), S_OK);
    // Names and units run in parallel, so one mode index reads both: mode 1 is "Absorbance" with
    // the unit "Abs.".
    EXPECT_EQ(textsOf(names), (QStringList{"Transmittance", "Absorbance", "Energy", "Reflectance"}));
    EXPECT_EQ(textsOf(units), (QStringList{"T%", "Abs.", "E", "R%"}));
    BOOL has = FALSE;
    EXPECT_EQ(driver->HasPropertyPage(1, &has), S_OK);
    EXPECT_TRUE(has);
    // The flag still holds TRUE from page 1, so reading FALSE shows that it is cleared together
    // with the error.
    EXPECT_EQ(driver->HasPropertyPage(2, &has), E_NOTIMPL);
    EXPECT_FALSE(has);

    // ApplySettings derives the beam mode, the S/R exchange and the accumulation count.
    struct Beam {
        // The exchange follows the inverse flag alone, while the beam mode needs both: 0 without
        // single beam, 1 for single beam, 2 for single beam inverted. Accumulation doubles with
        // each slower speed, from 1 at speed 0 over 2 and 4 to 8 at speed 3.
        bool single, inverse;
        int speed, beamMode, exchange, accumulation;
    } beams[] = {{false, false, 0, 0, 0, 1}, {true, false, 1, 1, 0, 2}, {true, true, 2, 2, 1, 4},
                 {false, true, 3, 0, 1, 8}};
    for (const Beam& b : beams) {
        driver->setBeam(b.single, b.inverse);
        ASSERT_EQ(driver->SetScanSpeed(b.speed), S_OK);
        ASSERT_EQ(driver->ApplySettings(), S_OK);
        const CVantorDevice::Settings& s = driver->device().settings();
        EXPECT_EQ(s.beamMode, b.beamMode) << b.speed;
        EXPECT_EQ(s.sampleReferenceData, b.exchange) << b.speed;
        EXPECT_EQ(s.accumulation, b.accumulation) << b.speed;
    }

    // Reading back: an interval not in the table is E_UNEXPECTED, the rest is taken over.
    driver->setBeam(false, false);
    // Set but not applied. The driver now says speed 0 and no inversion, while the instrument
    // still holds the last row above with speed 3 and inversion, so the values read back can only
    // come from the instrument.
    ASSERT_EQ(driver->SetScanSpeed(0), S_OK);
    int error = 0;
    // Goes around the driver to give the instrument an interval that the driver could not have
    // chosen: 3 is 0.03 nm, and no entry of the interval list matches it.
    ASSERT_TRUE(Uv3SetWLScanParam(driver->device().handle(), &error, 70000, 40000, 3));
    EXPECT_EQ(driver->ReadSettings(), E_UNEXPECTED);
    EXPECT_EQ(driver->GetScanSpeed(&speed), S_OK);
    EXPECT_EQ(speed, 3);
    EXPECT_FALSE(driver->singleBeam());
    EXPECT_TRUE(driver->srInverse());
    // The interval keeps its old index 2 when the one read back has no match. After E_UNEXPECTED
    // the driver is thus partly updated, with a speed from the instrument and an interval of its
    // own.
    EXPECT_EQ(driver->GetSamplingInterval(&index), S_OK);
    EXPECT_EQ(index, 2);
    // 50 is 0.5 nm, which is entry 4 of the list, so this time the reading succeeds and replaces
    // the index.
    ASSERT_TRUE(Uv3SetWLScanParam(driver->device().handle(), &error, 70000, 40000, 50));
    EXPECT_EQ(driver->ReadSettings(), S_OK);
    EXPECT_EQ(driver->GetSamplingInterval(&index), S_OK);
    EXPECT_EQ(index, 4);
}

// The driver as the instrument bar meets it: the rx63x library registered, the class created by
// its ProgID and initialised from an instrument key that had no port settings yet.
TEST_F(VantorDriver, TheLibraryServesTheFamilyByProgId)
{
    NewerModelOptions options;
    options.model = "RX-630";
    model = std::make_shared<NewerInstrumentModel>(options);
    sim = std::make_unique<BinaryInstrument>(BinaryOptions{}, model);
    ASSERT_TRUE(sim->start());
    ASSERT_TRUE(sim->mapComPort(4));
    const QString key = QStringLiteral("Software\\Tessarin\\Instruments\\RX63X");
    const QString rs = key + QStringLiteral("\\CommandDLLSettings\\RSSettings");
    setDWord(rs, "Port", 4); // the port was chosen; the speed was never written

    // Both libraries export the same entry point. RTLD_LOCAL keeps their symbols apart, and dlsym
    // with the library's own handle finds the right one.
    for (const char* lib : {"/librx62x.so", "/librx63x.so"}) {
        void* handle = ::dlopen(QFile::encodeName(Testing::buildLibDir() + QLatin1String(lib)).constData(),
                                RTLD_NOW | RTLD_LOCAL);
        ASSERT_NE(handle, nullptr) << ::dlerror();
        auto reg = reinterpret_cast<HRESULT (*)()>(::dlsym(handle, "DllRegisterServer"));
        ASSERT_TRUE(reg);
        ASSERT_EQ(reg(), S_OK);
    }
    Key progIdKey;
    ASSERT_EQ(Key::classesRoot().open(QStringLiteral("UVControl.RX62X.1"), progIdKey), ERROR_SUCCESS);
    ComPtr<ISpectroInstrument> instrument;
    ASSERT_EQ(CoCreateInstanceByProgID(QStringLiteral("UVControl.RX63X.1"), ISpectroInstrument::iid,
                                       instrument.putVoid()),
              S_OK);
    ASSERT_EQ(instrument->InitFromRegistry(Key::localMachine(), key.toLocal8Bit().constData()), S_OK);
    Key rsKey;
    ASSERT_EQ(Key::localMachine().open(rs, rsKey), ERROR_SUCCESS);
    // Only missing values are filled in. The chosen port 4 survives the initialisation, and the
    // speed that was never written becomes 19200.
    EXPECT_EQ(rsKey.dwordValue(QStringLiteral("Port")), 4u);
    EXPECT_EQ(rsKey.dwordValue(QStringLiteral("Baud Rate")), 19200u);

    ASSERT_EQ(instrument->Connect(), S_OK);
    char name[32];
    EXPECT_EQ(instrument->GetName(name, sizeof name), S_OK);
    EXPECT_STREQ(name, "RX-638 Series");
    ComPtr<ISpectroInstrumentScan> scan;
    ComPtr<ISpectroInstrumentSettings> settings;
    // All three interfaces belong to the same object. The range set through one and the interval
    // set through another therefore feed the same scan, which is started through the third.
    ASSERT_EQ(instrument->QueryInterface(ISpectroInstrumentScan::iid, scan.putVoid()), S_OK);
    ASSERT_EQ(instrument->QueryInterface(ISpectroInstrumentSettings::iid, settings.putVoid()), S_OK);
    ASSERT_EQ(settings->ReadSettings(), S_OK);
    ASSERT_EQ(scan->SetScanRange(450.0, 550.0), S_OK);
    ASSERT_EQ(settings->SetSamplingInterval(6), S_OK); // 2 nm: 51 points
    ASSERT_EQ(settings->ApplySettings(), S_OK);
    ASSERT_EQ(instrument->StartMeasurement(), S_OK);
    BOOL busy = TRUE;
    HRESULT polled = S_OK;
    ASSERT_TRUE(Testing::waitFor(
        [&] {
            polled = instrument->IsBusy(&busy);
            // Ends on an error as well as on completion, so a broken link is reported at once by
            // the check after the wait and not as a timeout.
            return polled != S_OK || !busy;
        },
        std::chrono::seconds(20)));
    ASSERT_EQ(polled, S_OK);
    double x = 0, y = 0;
    long state = -1;
    // Point 50 is the last of 51, at 550 - 50 * 2 = 450 nm, and has to match the last value the
    // simulator produced.
    ASSERT_EQ(settings->GetDataPoint(&x, &y, 50, &state), S_OK);
    EXPECT_EQ(state, 1);
    EXPECT_DOUBLE_EQ(x, 450.0);
    EXPECT_EQ(y, double(model->acquisitionPoints().back()));
    EXPECT_EQ(instrument->Disconnect(), S_OK);

    // A key without any port settings gains the defaults.
    ComPtr<ISpectroInstrument> fresh;
    ASSERT_EQ(CoCreateInstanceByProgID(QStringLiteral("UVControl.RX62X.1"), ISpectroInstrument::iid,
                                       fresh.putVoid()),
              S_OK);
    // Initialisation alone writes the defaults; no Connect follows. Here the port is missing too
    // and becomes 1.
    ASSERT_EQ(fresh->InitFromRegistry(Key::localMachine(), "Software\\Tessarin\\Instruments\\Other"), S_OK);
    Key otherRs;
    ASSERT_EQ(Key::localMachine().open(QStringLiteral("Software\\Tessarin\\Instruments\\Other\\CommandDLLSettings\\RSSettings"),
                                       otherRs),
              ERROR_SUCCESS);
    EXPECT_EQ(otherRs.dwordValue(QStringLiteral("Port")), 1u);
    EXPECT_EQ(otherRs.dwordValue(QStringLiteral("Baud Rate")), 19200u);
}

TEST(VantorConfigSheet, CaptionNoApplyAndWhatThePagesRead)
{
    // The sheet is built without a parent and never shown. It only carries the instrument key and
    // whether the link is open, which the pages ask it for.
    CConfigPps sheet(nullptr, QStringLiteral("Software\\Tessarin\\Instruments\\RX63X"), true);
    EXPECT_EQ(sheet.windowTitle(), "Configure");
    EXPECT_TRUE(sheet.m_psh.dwFlags & PSH_NOAPPLYNOW);
    EXPECT_EQ(sheet.instrumentKey(), "Software\\Tessarin\\Instruments\\RX63X");
    EXPECT_TRUE(sheet.linkOpen());
}

TEST_F(VantorDriver, CellChangerSlots)
{
    connect();
    long value = -1;
    // No changer: answered as the serial generation answers it.
    EXPECT_EQ(driver->GetCellCount(&value), INSTR_E_NO_ACCESSORY);
    // The count is set to 0 along with the error, replacing the -1 from above.
    EXPECT_EQ(value, 0);
    EXPECT_EQ(driver->GetUsedCellCount(&value), INSTR_E_NO_ACCESSORY);
    EXPECT_EQ(driver->MoveToCell(1), INSTR_E_NO_ACCESSORY);
    // The second argument is how many cells are in use. The changer's capacity of 6 comes from its
    // type, so the two counts are answered separately.
    driver->setAttachmentType(AttachLM14, 4);
    EXPECT_EQ(driver->GetCellCount(&value), S_OK);
    EXPECT_EQ(value, 6);
    EXPECT_EQ(driver->GetUsedCellCount(&value), S_OK);
    EXPECT_EQ(value, 4);
    // Nothing fitted yet: the instrument reports no changer.
    EXPECT_EQ(driver->GetCellPosition(&value), INSTR_E_HARDWARE);
    sim->clearRecord();
    // Configuring the attachment tells only the driver. This call is what announces the changer to
    // the instrument, and before it a position query fails with INSTR_E_HARDWARE even though the
    // driver already knows the cell count.
    ASSERT_EQ(driver->InitializeCellChanger(), S_OK);
    // LM-14 is the link's code 3, the instrument's type 6.
    ASSERT_EQ(sent(G::MultiCell, P::OpExecute).size(), 1u);
    EXPECT_EQ(sent(G::MultiCell, P::OpExecute)[0].at(0), 6);
    ASSERT_EQ(driver->MoveToCell(3), S_OK);
    EXPECT_EQ(driver->GetCellPosition(&value), S_OK);
    EXPECT_EQ(value, 3);
    // A negative cell is not refused but taken as 0. The changer stood at 3 before, so the
    // position read next shows that it really moved.
    ASSERT_EQ(driver->MoveToCell(-3), S_OK); // the first cell
    EXPECT_EQ(driver->GetCellPosition(&value), S_OK);
    EXPECT_EQ(value, 0);
}
