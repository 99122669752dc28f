// cmdlink3's command set against the simulated instrument: the request each command sends (from
// the instrument's record) and what it makes of the reply.
#include "Spectro/Instruments/CmdLink3/tests/SimFixture.h"

#include "Spectro/Instruments/CmdLink3/Protocol.h"
#include "Testing/InstrumentSim/InstrumentModel.h"

#include <cmath>
#include <cstring>
#include <functional>

using namespace CmdLink3Test;
namespace P = CmdLink3::Protocol;
namespace G = CmdLink3::Protocol::Group;
using P::words;

namespace CommandsTesting {

// Builds the expected record with the protocol's own builder, so a test can compare a whole
// request with what the simulator recorded. Commands without arguments leave the payload at its
// empty default.
std::string request(std::uint16_t group, std::uint16_t op, const std::string& payload = {})
{
    return P::requestRecord(group, op, payload);
}

// Scripts a successful reply: the status word StatusOk followed by the payload bytes. Replies with
// another status, or with no complete status word, are built directly in the tests that need them.
std::string ok(const std::string& payload = {})
{
    return P::replyRecord(P::StatusOk, payload);
}

// Lays a text out as the fixed 16-byte field used in the serial number and type replies. Shorter
// text is filled with NULs; text over 16 characters would be cut without a terminator.
std::string text16(const char* s)
{
    std::string t(s);
    t.resize(16, '\0');
    return t;
}

// Fixture that gives each test a running simulator and an open connection in handle. Tests run a
// command and then call sent() to see what reached the instrument. Expected request lists start
// with the command itself, so requests from opening must not remain in the record when a test
// begins.
class CmdLink3Commands : public CmdLink3Link {
protected:
    void SetUp() override
    {
        // The order matters: the base fixture is set up first, the simulator has to run before a
        // connection can be made to it, and openOk comes last.
        CmdLink3Link::SetUp();
        startSim();
        openOk();
    }
    // The requests since the last call.
    std::vector<std::string> sent()
    {
        // Reading waits until the simulator is idle, so a request still being handled is not
        // missed. A failed wait is reported but does not stop the test.
        EXPECT_TRUE(sim->waitIdle());
        auto r = sim->requests();
        // Clearing makes sent() a consuming read: a second call returns only what was sent in
        // between. Tests that look at both the first and the last request must therefore keep the
        // result in a variable.
        sim->clearRecord();
        return r;
    }
};

// Runs one table of commands through the same steps: script a reply if the case has one, make the
// call, compare return value, error and the exact list of requests, then check the decoded values.
// The cases share one connection and one set of output variables, so they run in table order and
// see what earlier ones left behind.
TEST_F(CmdLink3Commands, EachCommandSendsItsRecordAndDecodesItsReply)
{
    // Output variables shared by the lambdas through reference capture. They are not reset between
    // cases, so a case proving that an output stays untouched first stores its own marker inside
    // its call.
    int i1 = -99, i2 = -99, i3 = -99;
    WORD w = 0;
    float f = 0;
    char text[32] = {};
    BYTE b = 0;
    struct Case {
        const char* name;
        std::uint16_t group, op;
        std::string reply; // scripted for (group, op); empty: the default (status 0, no payload)
        // Makes the call under test, passing on the pointer that receives the error code. The
        // handle is read when the lambda runs, not when the table is built, so cases after a
        // reopen use the new connection.
        std::function<BOOL(int*)> call;
        // The complete list in sending order; an additional or missing follow-up request fails the
        // case.
        std::vector<std::string> requests;
        std::function<void()> verify;
        // Placed last with a default so that cases expecting success can leave it out.
        int error = 0;
    };
    const std::string none;
    // Many indices are 0-based for the caller and 1-based on the wire: time constant index 9
    // travels as 10, unit 3 as 4. Lamps differ, since lamp 0 travels as 2 and lamp 1 as 1. Special
    // values such as -1 pass unchanged. Slit modes are not symmetrical: setting -3 sends -3, but a
    // wire value of -3 reads as -1. Many sets send op 1 and then op 3, while setting the
    // wavelength, starting a scan and initialisation send op 1 alone. Cases without a scripted
    // reply carry 0, 0 as group and op.
    const Case cases[] = {
        {"lamp 0 on",
         0,
         0,
         none,
         [&](int* e) { return Uv3SetLampStatusMode(handle, e, 0, 1); },
         {request(G::LampStatus, 1, words({2, 1})), request(G::LampStatus, 3)},
         [] {}},
        {"lamp status of lamp 1",
         G::LampStatus,
         4,
         ok(words({2})),
         [&](int* e) { return Uv3GetLampStatus(handle, e, 1, &i1); },
         {request(G::LampStatus, 4, words({1}))},
         [&] { EXPECT_EQ(i1, 2); }},
        {"slit -3 as it is",
         0,
         0,
         none,
         [&](int* e) { return Uv3SetSlitWidthMode(handle, e, -3); },
         {request(G::SlitWidth, 1, words({-3})), request(G::SlitWidth, 3)},
         [] {}},
        {"slit 10 as 11",
         0,
         0,
         none,
         [&](int* e) { return Uv3SetSlitWidthMode(handle, e, 10); },
         {request(G::SlitWidth, 1, words({11})), request(G::SlitWidth, 3)},
         [] {}},
        {"slit mode wire -3 reads -1",
         G::SlitWidth,
         5,
         ok(words({-3})),
         [&](int* e) { return Uv3GetSlitWidthMode(handle, e, &i1); },
         {request(G::SlitWidth, 5)},
         [&] { EXPECT_EQ(i1, -1); }},
        {"slit width",
         G::SlitWidth,
         4,
         ok(words({3, 150})),
         [&](int* e) { return Uv3GetSlitWidth(handle, e, &i1, &i2); },
         {request(G::SlitWidth, 4)},
         [&] {
             // Only the first word is an index, so wire 3 becomes 2; the width of 150 passes
             // through as it came.
             EXPECT_EQ(i1, 2);
             EXPECT_EQ(i2, 150);
         }},
        {"time constant -1",
         0,
         0,
         none,
         [&](int* e) { return Uv3SetTimeConstant(handle, e, 0, -1); },
         {request(G::TimeConstant, 1, words({1, -1})), request(G::TimeConstant, 3)},
         [] {}},
        {"time constant 16",
         0,
         0,
         none,
         [&](int* e) { return Uv3SetTimeConstant(handle, e, 9, 16); },
         {request(G::TimeConstant, 1, words({10, 16})), request(G::TimeConstant, 3)},
         [] {}},
        {"mirror protect wire 0 reads 1",
         G::MirrorProtect,
         4,
         ok(words({0})),
         [&](int* e) { return Uv3GetMirrorProtectDisable(handle, e, &i1); },
         {request(G::MirrorProtect, 4)},
         [&] { EXPECT_EQ(i1, 1); }},
        {"mirror protect disable 1 sends 0",
         0,
         0,
         none,
         [&](int* e) { return Uv3SetMirrorProtectDisable(handle, e, 1); },
         {request(G::MirrorProtect, 1, words({0})), request(G::MirrorProtect, 3)},
         [] {}},
        {"wavelength written even when refused",
         G::Wavelength,
         4,
         P::replyRecord(0x0001, words({72000})),
         [&](int* e) { return Uv3GetWavelength(handle, e, &i1); },
         {request(G::Wavelength, 4)},
         [&] { EXPECT_EQ(i1, 72000); },
         UV3ERR_REFUSED},
        {"other gets keep their out-value when refused",
         G::Accumulation,
         4,
         P::replyRecord(0x0001, words({5})),
         [&](int* e) {
             // The marker shows whether the refused reply's value 5 was stored. The wavelength
             // case above has the same status 0x0001 but does store its 72000, so the two commands
             // must not be given a common rule for refusals.
             i1 = -7;
             return Uv3GetAccumulationCount(handle, e, &i1);
         },
         {request(G::Accumulation, 4)},
         [&] { EXPECT_EQ(i1, -7); },
         UV3ERR_REFUSED},
        {"set wavelength executes only",
         0,
         0,
         none,
         [&](int* e) { return Uv3SetWavelength(handle, e, 65600); },
         {request(G::Wavelength, 1, words({65600}))},
         [] {}},
        {"check of a baseline",
         G::Baseline,
         3,
         ok(std::string("\xFF\xE8", 2)),
         [&](int* e) { return Uv3CheckBaseline(handle, e, &w); },
         {request(G::Baseline, 3)},
         [&] { EXPECT_EQ(w, 0xFFE8); }},
        {"cancel of an acquisition",
         0,
         0,
         none,
         [&](int* e) { return Uv3CancelDataAcquisition(handle, e); },
         {request(G::DataAcquisition, 2), request(G::DataAcquisition, 3)},
         [] {}},
        {"start a time scan",
         0,
         0,
         none,
         [&](int* e) { return Uv3StartDataAcquisition(handle, e, 1, TRUE); },
         {request(G::DataAcquisition, 1, words({2, 1}))},
         [] {}},
        {"initialisation of unit 3 sends 4",
         0,
         0,
         none,
         [&](int* e) { return Uv3ExecuteInitialization(handle, e, 1, 3); },
         {request(G::Initialization, 1, words({2, 4}))},
         [] {}},
        {"detector unit of the reference side",
         G::DetectorUnit,
         4,
         ok(words({3})),
         [&](int* e) { return Uv3GetDetectorUnit(handle, e, 1, &i1); },
         {request(G::DetectorUnit, 4, words({2}))},
         [&] { EXPECT_EQ(i1, 2); }},
        {"detector mode by wavelength",
         0,
         0,
         none,
         [&](int* e) { return Uv3SetDetectorMode(handle, e, 2, -1); },
         {request(G::Detector, 1, words({3, -1})), request(G::Detector, 3)},
         [] {}},
        {"detector gain",
         G::DetectorGain,
         5,
         ok(words({37})),
         [&](int* e) { return Uv3GetDetectorGainMode(handle, e, 0, 2, &i1); },
         {request(G::DetectorGain, 5, words({1, 3}))},
         [&] { EXPECT_EQ(i1, 37); }},
        {"beam mode wire 2 reads 0",
         G::BeamMode,
         4,
         ok(words({2})),
         [&](int* e) { return Uv3GetBeamMode(handle, e, &i1); },
         {request(G::BeamMode, 4)},
         [&] { EXPECT_EQ(i1, 0); }},
        {"lamp mirror both",
         0,
         0,
         none,
         [&](int* e) { return Uv3SetLampMirrorPosMode(handle, e, -1); },
         {request(G::LampMirror, 1, words({-1})), request(G::LampMirror, 3)},
         [] {}},
        {"lamp mirror mode wire 3 reads 2",
         G::LampMirror,
         5,
         ok(words({3})),
         [&](int* e) { return Uv3GetLampMirrorPosMode(handle, e, &i1); },
         {request(G::LampMirror, 5)},
         [&] { EXPECT_EQ(i1, 2); }},
        {"multi-cell position",
         G::MultiCellPosition,
         4,
         ok(words({6})),
         [&](int* e) { return Uv3GetMultiCellPosition(handle, e, &i1); },
         {request(G::MultiCellPosition, 4)},
         [&] { EXPECT_EQ(i1, 5); }},
        {"sipper backwards",
         0,
         0,
         none,
         [&](int* e) { return Uv3ControlSipper(handle, e, 50, 640, 0); },
         {request(G::Sipper, 1, words({50, 640, 3})), request(G::Sipper, 3)},
         [] {}},
        {"syringe mode 1 as 2",
         0,
         0,
         none,
         [&](int* e) { return Uv3ControlSyringeSipper(handle, e, 200, -1000, 1); },
         {request(G::SyringeSipper, 1, words({200, -1000, 2})), request(G::SyringeSipper, 3)},
         [] {}},
        {"sipper key 2 reads 0",
         G::SipperKey,
         4,
         ok(words({2})),
         [&](int* e) { return Uv3GetSipperKeyStatus(handle, e, &i1); },
         {request(G::SipperKey, 4)},
         [&] { EXPECT_EQ(i1, 0); }},
        {"current data",
         G::CurrentData,
         4,
         [] {
             // The payload is built by a lambda called on the spot, because putFloat appends to an
             // existing string. 1.25 has an exact binary form, so the test can compare with
             // EXPECT_EQ.
             std::string p;
             P::putFloat(p, 1.25f);
             return ok(p);
         }(),
         [&](int* e) { return Uv3GetCurrentData(handle, e, &f); },
         {request(G::CurrentData, 4)},
         [&] { EXPECT_EQ(f, 1.25f); }},
        {"scan parameters",
         G::WavelengthScanParameters,
         4,
         ok(words({70000, 40000, 100}) + "\x01"),
         [&](int* e) { return Uv3GetWLScanParam(handle, e, &i1, &i2, &i3, &b); },
         {request(G::WavelengthScanParameters, 4)},
         [&] {
             // The reply is three 32-bit words followed by a single byte, not a fourth word; the
             // byte goes to the BYTE output.
             EXPECT_EQ(i1, 70000);
             EXPECT_EQ(i2, 40000);
             EXPECT_EQ(i3, 100);
             EXPECT_EQ(b, 1);
         }},
        {"serial number cut to the buffer",
         G::SerialNumber,
         4,
         ok(text16("RX-620 0042")),
         [&](int* e) { return Uv3GetSerialNumber(handle, e, text, 5); },
         {request(G::SerialNumber, 4)},
         [&] { EXPECT_STREQ(text, "RX-6"); }},
        {"instrument type",
         G::InstrumentType,
         4,
         ok(text16("RX-630")),
         [&](int* e) { return Uv3GetInstrumentType(handle, e, text, 32); },
         {request(G::InstrumentType, 4)},
         [&] { EXPECT_STREQ(text, "RX-630"); }},
        {"filter and its name",
         G::Filter,
         4,
         ok(words({4}) + std::string("UV-34\0\0\0", 8)),
         [&](int* e) { return Uv3GetFilter(handle, e, &i1, text, 4); },
         {request(G::Filter, 4)},
         [&] {
             // Wire 4 becomes index 3. The name field holds eight bytes, but the caller's size of
             // 4 leaves room for three characters and the NUL, so "UV-34" arrives as "UV-".
             EXPECT_EQ(i1, 3);
             EXPECT_STREQ(text, "UV-");
         }},
        // The smallest word has no 0-based index.
        {"filter index of the smallest word reads -1",
         G::Filter,
         4,
         ok(words({INT32_MIN}) + std::string(8, '\0')),
         [&](int* e) { return Uv3GetFilter(handle, e, &i1, text, 4); },
         {request(G::Filter, 4)},
         [&] { EXPECT_EQ(i1, -1); }},
        {"slit width index of the smallest word reads -1",
         G::SlitWidth,
         4,
         ok(words({INT32_MIN, 150})),
         [&](int* e) { return Uv3GetSlitWidth(handle, e, &i1, &i2); },
         {request(G::SlitWidth, 4)},
         [&] {
             // Subtracting one from INT32_MIN would overflow a signed 32-bit integer, so the
             // result is -1 instead. The word after it is still decoded normally.
             EXPECT_EQ(i1, -1);
             EXPECT_EQ(i2, 150);
         }},
        {"time constant index of the smallest word reads -1",
         G::TimeConstant,
         4,
         ok(words({INT32_MIN, 3})),
         [&](int* e) { return Uv3GetTimeConstant(handle, e, &i1, &i2); },
         {request(G::TimeConstant, 4)},
         [&] {
             // The same rule holds for the time constant index, and the second word, 3, is passed
             // on without a shift.
             EXPECT_EQ(i1, -1);
             EXPECT_EQ(i2, 3);
         }},
        {"bias current channel 1",
         G::BiasCurrentRead,
         4,
         ok(std::string(18, '\0') + "\x01\x02"),
         [&](int* e) { return Uv3GetBiasCurrent(handle, e, 1, &i1); },
         {request(G::BiasCurrentRead, 4)},
         [&] { EXPECT_EQ(i1, 0x0102); }},
        {"bias current block too short",
         G::BiasCurrentRead,
         4,
         ok(std::string(19, '\0')),
         [&](int* e) {
             // Channel 1 is the 16-bit value at offsets 18 and 19, high byte first: in the case
             // above, 0x01 and 0x02 give 0x0102. Nineteen bytes stop in the middle of that value,
             // so the call fails and the marker -5 must survive.
             i1 = -5;
             return Uv3GetBiasCurrent(handle, e, 1, &i1);
         },
         {request(G::BiasCurrentRead, 4)},
         [&] { EXPECT_EQ(i1, -5); },
         UV3ERR_SHORT_REPLY},
        {"set bias current",
         0,
         0,
         none,
         [&](int* e) { return Uv3SetBiasCurrent(handle, e, 1, 77); },
         {request(G::BiasCurrentWrite, 1, words({3, 2, 77}))},
         [] {}},
        {"sector speed",
         G::SectorSpeed,
         4,
         ok(words({1}) + std::string("\x00\x05\x00\x06", 4)),
         [&](int* e) {
             // The speeds are 16-bit outputs while the shared variables are int, so they go
             // through locals and are copied for verify. The reply is one 32-bit word followed by
             // two 16-bit values, 5 and 6.
             WORD a = 0, c = 0;
             BOOL r = Uv3GetSectorSpeed(handle, e, &i1, &a, &c);
             i2 = a;
             i3 = c;
             return r;
         },
         {request(G::SectorSpeed, 4)},
         [&] {
             EXPECT_EQ(i1, 1);
             EXPECT_EQ(i2, 5);
             EXPECT_EQ(i3, 6);
         }},
        {"emergency stop needs both pointers",
         G::XYStageEmergencyStop,
         4,
         ok(std::string(2, '\0') + words({3, 4})),
         [&](int* e) {
             // The reply carries 3 and 4 behind a 16-bit field, yet with the second pointer null
             // the first output is not written either. The request is still sent and the call
             // still succeeds with error 0.
             i1 = i2 = -1;
             return Uv3GetXYStageEmergencyStopStatus(handle, e, &i1, nullptr);
         },
         {request(G::XYStageEmergencyStop, 4)},
         [&] { EXPECT_EQ(i1, -1); }},
        {"change to the framed protocol",
         0,
         0,
         none,
         [&](int* e) { return Uv3ChangeN85Protocol(handle, e); },
         {request(G::ProtocolChange, 1)},
         [] {}},
        {"communication check",
         0,
         0,
         none,
         [&](int* e) {
             // Length 9 covers the eight characters and the terminating NUL. The expected payload
             // gives its length explicitly for the same reason; a std::string made from the plain
             // literal would stop before the NUL.
             return Uv3CheckCommunication(handle, e, reinterpret_cast<const BYTE*>("UVCHECK3"), 9);
         },
         {request(G::Communication, 1, std::string("UVCHECK3\0", 9))},
         [] {}},
    };
    for (const auto& c : cases) {
        if (!c.reply.empty())
            sim->script()->setReply(c.group, c.op, c.reply);
        // Starting at -1 makes sure that an expected 0 was really written by the call.
        int error = -1;
        // The return value and the error code say different things: a refusal by the instrument
        // returns TRUE with UV3ERR_REFUSED in the error, while a reply of the wrong length returns
        // FALSE.
        EXPECT_EQ(c.call(&error), c.error == UV3ERR_SHORT_REPLY ? FALSE : TRUE) << c.name;
        EXPECT_EQ(error, c.error) << c.name;
        // This also empties the record, so the next case starts with a clean list.
        EXPECT_EQ(sent(), c.requests) << c.name;
        c.verify();
        // The case is recognised by its name, so renaming it in the table would silently skip the
        // reopening and leave the following case on the old connection.
        if (std::string(c.name) == "change to the framed protocol") {
            // The instrument went back to the framed protocol: open again.
            Uv3CloseCommunication(handle);
            // The old handle is closed and must not be used again; openOk provides the one the
            // next case picks up.
            handle = nullptr;
            openOk();
        }
    }
}

// Each call breaks one argument rule and must fail before any traffic: FALSE, UV3ERR_ARGUMENT both
// in the caller's variable and as the handle's last error, and an empty record. Together with the
// accepted calls of the command table, the cases mark the limits; slit mode 10 is accepted, for
// instance, and 11 is not.
TEST_F(CmdLink3Commands, ArgumentsOutOfRangeSendNothing)
{
    // Only the second entry has a code outside 0 to 2, so a command that checked entries while
    // sending them would already have put something on the line. The reading cases use the same
    // array as their output table.
    WavelengthEntry bad[] = {{30000, 0}, {10000, 3}};
    // Valid outputs and capacity for the cases whose fault lies in another argument, such as
    // continuation 2 or unit 3.
    int count = 2, i = 0;
    char text[4];
    struct Case {
        const char* name;
        std::function<BOOL(int*)> call;
    } cases[] = {
        {"slit 11", [&](int* e) { return Uv3SetSlitWidthMode(handle, e, 11); }},
        {"slit -4", [&](int* e) { return Uv3SetSlitWidthMode(handle, e, -4); }},
        {"time constant 0", [&](int* e) { return Uv3SetTimeConstant(handle, e, 0, 0); }},
        {"time constant 15", [&](int* e) { return Uv3SetTimeConstant(handle, e, 0, 15); }},
        {"time constant index 10", [&](int* e) { return Uv3SetTimeConstant(handle, e, 10, -1); }},
        {"detector code 3", [&](int* e) { return Uv3SetDetectorChangeWL(handle, e, 0, bad, 2); }},
        {"lamp code 3", [&](int* e) { return Uv3SetLampChangeWL(handle, e, bad, 2); }},
        {"lamp 2", [&](int* e) { return Uv3SetLampStatusMode(handle, e, 2, 1); }},
        {"multi-cell type 0", [&](int* e) { return Uv3ExecuteMultiCellInitialization(handle, e, 0); }},
        {"scan continuation 2", [&](int* e) { return Uv3GetScanData(handle, e, TRUE, 2, &count, nullptr, nullptr, nullptr, nullptr); }},
        {"scan count null", [&](int* e) { return Uv3GetScanData(handle, e, TRUE, 0, nullptr, nullptr, nullptr, nullptr, nullptr); }},
        {"lamp table count null", [&](int* e) { return Uv3GetLampChangeWL(handle, e, bad, nullptr); }},
        {"serial number size 0", [&](int* e) { return Uv3GetSerialNumber(handle, e, text, 0); }},
        {"accumulation 0", [&](int* e) { return Uv3SetAccumulationCount(handle, e, 0); }},
        {"sipper speed 51", [&](int* e) { return Uv3ControlSipper(handle, e, 51, 0, 0); }},
        {"syringe amount 1001", [&](int* e) { return Uv3ControlSyringeSipper(handle, e, 0, 1001, 0); }},
        {"cell 16", [&](int* e) { return Uv3SetMultiCellPosition(handle, e, 16); }},
        {"detector unit 4", [&](int* e) { return Uv3SetDetectorUnit(handle, e, 0, 4); }},
        {"change-table unit 3", [&](int* e) { return Uv3GetDetectorChangeWL(handle, e, 3, bad, &count); }},
        {"bias channel 2", [&](int* e) { return Uv3GetBiasCurrent(handle, e, 2, &i); }},
    };
    for (const auto& c : cases) {
        int error = -1;
        EXPECT_EQ(c.call(&error), FALSE) << c.name;
        EXPECT_EQ(error, UV3ERR_ARGUMENT) << c.name;
        EXPECT_EQ(GetLastUv3SystemError(handle, nullptr), UV3ERR_ARGUMENT) << c.name;
        // sent() waits for the simulator to be idle, so a request sent late would be seen here as
        // well.
        EXPECT_TRUE(sent().empty()) << c.name;
    }
    // The caller's table is left as it was.
    EXPECT_EQ(bad[1].code, 3);
    // A null handle answers 7 before looking at the arguments.
    int error = -1;
    // Mode 11 is also out of range, so getting UV3ERR_NULL_HANDLE instead of UV3ERR_ARGUMENT
    // proves which check comes first.
    EXPECT_EQ(Uv3SetSlitWidthMode(nullptr, &error, 11), FALSE);
    EXPECT_EQ(error, UV3ERR_NULL_HANDLE);
}

// Covers the three change-wavelength tables in both directions. Gratings and detectors shift their
// codes by one, while lamps use 0 to 2, 1 to 1 and 2 to 3 on the wire. The set calls are checked
// by their first request, the get calls by the entries and count they return.
TEST_F(CmdLink3Commands, ChangeWavelengthTablesTranslateTheirCodesBothWays)
{
    // Uses all three lamp codes, so a plain shift by one would fail here: 0 becomes 2, but 1 stays
    // 1.
    WavelengthEntry lamps[] = {{31000, 1}, {10000, 0}, {5000, 2}};
    int error = -1;
    EXPECT_TRUE(Uv3SetLampChangeWL(handle, &error, lamps, 3));
    WavelengthEntry wireLamps[] = {{31000, 1}, {10000, 2}, {5000, 3}};
    // front() picks the op 1 request that carries the table; any requests after it are not
    // compared here. The call also empties the record before the next table is sent.
    EXPECT_EQ(sent().front(), request(G::LampChangeWavelength, 1, P::packWavelengthTable(wireLamps, 3)));
    EXPECT_EQ(lamps[1].code, 0) << "translated in a copy";

    WavelengthEntry gratings[] = {{72000, 1}, {10000, 0}};
    // Grating and detector tables belong to a unit. Its index comes before the table as a 1-based
    // word, so unit 1 sends 2; the lamp table has no such word.
    EXPECT_TRUE(Uv3SetGratingChangeWL(handle, &error, 1, gratings, 2));
    WavelengthEntry wireGratings[] = {{72000, 2}, {10000, 1}};
    EXPECT_EQ(sent().front(), request(G::GratingChangeWavelength, 1, words({2}) + P::packWavelengthTable(wireGratings, 2)));

    WavelengthEntry detectors[] = {{165000, 2}, {83000, 1}, {10000, 0}};
    EXPECT_TRUE(Uv3SetDetectorChangeWL(handle, &error, 0, detectors, 3));
    WavelengthEntry wireDetectors[] = {{165000, 3}, {83000, 2}, {10000, 1}};
    EXPECT_EQ(sent().front(), request(G::DetectorChangeWavelength, 1, words({1}) + P::packWavelengthTable(wireDetectors, 3)));

    // Reading back: five entries announced, room for three.
    WavelengthEntry five[] = {{1, 1}, {2, 2}, {3, 3}, {4, 1}, {5, 2}};
    sim->script()->setReply(G::LampChangeWavelength, 4, ok(P::packWavelengthTable(five, 5)));
    WavelengthEntry got[3] = {};
    // count goes in as the capacity of the array and comes back as the number of entries stored.
    // Five entries for three places are cut to three and still count as success.
    int count = 3;
    EXPECT_TRUE(Uv3GetLampChangeWL(handle, &error, got, &count));
    EXPECT_EQ(error, 0);
    EXPECT_EQ(count, 3);
    // Wire codes 1, 2, 3 are translated back to 1, 0, 2, the reverse of the mapping used when
    // setting.
    EXPECT_EQ(got[0].code, 1);
    EXPECT_EQ(got[1].code, 0);
    EXPECT_EQ(got[2].code, 2);
    EXPECT_EQ(got[2].wavelength, 3);

    // The wire form expected from the set call above now serves as the reply, so reading must give
    // back the codes 1 and 0 that were set.
    sim->script()->setReply(G::GratingChangeWavelength, 4, ok(P::packWavelengthTable(wireGratings, 2)));
    count = 3;
    EXPECT_TRUE(Uv3GetGratingChangeWL(handle, &error, 0, got, &count));
    EXPECT_EQ(count, 2);
    EXPECT_EQ(got[0].code, 1);
    EXPECT_EQ(got[1].code, 0);
    // The record also holds the earlier lamp read, because sent() has not been called since the
    // detector table was set. The grating read is the last request, with unit 0 sent as 1.
    EXPECT_EQ(sent().back(), request(G::GratingChangeWavelength, 4, words({1})));

    sim->script()->setReply(G::DetectorChangeWavelength, 4, ok(P::packWavelengthTable(wireDetectors, 3)));
    count = 3;
    EXPECT_TRUE(Uv3GetDetectorChangeWL(handle, &error, 2, got, &count));
    EXPECT_EQ(got[0].code, 2);
    EXPECT_EQ(got[2].code, 0);

    // A table that announces more entries than came is a short reply.
    sim->script()->setReply(G::LampChangeWavelength, 4, ok(words({3}) + words({1, 1})));
    // The reply announces three entries but carries only {1, 1}. The call must fail as a whole,
    // without reporting the one entry that did arrive through count.
    count = 3;
    EXPECT_FALSE(Uv3GetLampChangeWL(handle, &error, got, &count));
    EXPECT_EQ(error, UV3ERR_SHORT_REPLY);
    EXPECT_EQ(count, 3);
}

// Reads a 3,001-point scan through a 512-value buffer, as a caller would: continuation 0 for the
// first chunk, 1 for the following ones, until the state says the scan is complete. That takes
// five full chunks (2,560 values) and a last one of 441. A scripted reply then checks the limit on
// stored values.
TEST_F(CmdLink3Commands, ScanDataIsReadInChunks)
{
    // 3,001 points of the simulator's absorption model, 700.00 nm down to 400.00 nm.
    Testing::InstrumentSim::InstrumentModel model;
    std::vector<float> points;
    // The bound is inclusive: 0 to 3000 gives 3,001 points, the last at 700.0 - 0.1 * 3000 =
    // 400.0.
    for (int i = 0; i <= 3000; ++i)
        points.push_back(float(model.absorbance(700.0 - 0.1 * i)));
    sim->script()->setScanValues(points);

    std::vector<float> got;
    int expectedFirst = 0;
    for (int continuation = 0;; continuation = 1) {
        float chunk[512];
        int count = 512, state = -1, first = -1, acquired = -1, error = -1;
        // ASSERT rather than EXPECT: the loop has no condition of its own, so a call that keeps
        // failing must leave the test instead of repeating.
        ASSERT_TRUE(Uv3GetScanData(handle, &error, TRUE, continuation, &count, &state, &first, &acquired, chunk));
        ASSERT_EQ(error, 0);
        // first is the 0-based position of the chunk's first value in the whole scan: 0, 512, 1024
        // and so on up to 2560. A lost or repeated chunk would show here.
        EXPECT_EQ(first, expectedFirst);
        EXPECT_EQ(acquired, 3001);
        got.insert(got.end(), chunk, chunk + count);
        expectedFirst += count;
        // state is a whole word from the reply head, and its lower bytes overlap the first-point
        // index. With first at 512 they hold 512 >> 8 = 2, so the state has to be taken out with
        // scanStateOf and not compared directly.
        if (P::scanStateOf(state) == 1)
            break;
        // Only the final chunk may be short, and it has already left the loop. The assertion also
        // guarantees progress, since a chunk of 0 values could otherwise repeat without end.
        ASSERT_EQ(count, 512);
    }
    // Both sides are the same 32-bit floats, so the comparison can be exact.
    EXPECT_EQ(got, points);
    const auto requests = sent();
    // The words are the TRUE flag as 1, the continuation plus one, and the largest number of
    // values wanted. Later chunks differ only in the second word, which becomes 2.
    EXPECT_EQ(requests.front(), request(G::ScanData, 4, words({1, 1, 512})));
    EXPECT_EQ(requests.back(), request(G::ScanData, 4, words({1, 2, 512})));

    // A reply that announces more values than asked stores only the maximum.
    std::string payload = P::scanHead({0, 0, 10, 10});
    for (int i = 0; i < 10; ++i)
        P::putFloat(payload, float(i));
    sim->script()->setReply(G::ScanData, 4, ok(payload));
    // Ten values are announced for an array of four; storing them all would write past its end.
    float four[4] = {};
    int count = 4, error = -1;
    // The state, first and acquired pointers may be null when the caller does not need them. The
    // FALSE flag travels as 2, not 0, as the request below shows.
    EXPECT_TRUE(Uv3GetScanData(handle, &error, FALSE, 0, &count, nullptr, nullptr, nullptr, four));
    EXPECT_EQ(count, 4);
    EXPECT_EQ(four[3], 3.0f);
    EXPECT_EQ(sent().back(), request(G::ScanData, 4, words({2, 1, 4})));
}

// For these commands any refusal reaches the caller as UV3ERR_NOT_SUPPORTED with a TRUE return,
// while the handle's last error keeps the actual reason. The two cases separate an unknown command
// from another refusal.
TEST_F(CmdLink3Commands, LampTimeCommandsReportNotSupported)
{
    struct Case {
        const char* name;
        std::string reply;
        // What GetLastUv3SystemError must report, which differs between the cases although the
        // caller's error is the same.
        int handleError;
    } cases[] = {
        {"unknown to the firmware", P::replyRecord(P::StatusUnknownCommand), UV3ERR_NOT_SUPPORTED},
        {"another refusal", P::replyRecord(0x0001), UV3ERR_REFUSED},
    };
    for (const auto& c : cases) {
        // Both operations are scripted because each pass resets with op 1 and reads with op 4.
        sim->script()->setReply(G::LampUsedTime, 1, c.reply);
        sim->script()->setReply(G::LampUsedTime, 4, c.reply);
        int error = -1;
        EXPECT_TRUE(Uv3ResetLampUsedTime(handle, &error, 0)) << c.name;
        EXPECT_EQ(error, UV3ERR_NOT_SUPPORTED) << c.name;
        EXPECT_EQ(GetLastUv3SystemError(handle, nullptr), c.handleError) << c.name;
        // A marker that must survive, since a refused read has no time to store.
        int time = -3;
        EXPECT_TRUE(Uv3GetLampUsedTime(handle, &error, 1, &time)) << c.name;
        EXPECT_EQ(error, UV3ERR_NOT_SUPPORTED) << c.name;
        EXPECT_EQ(time, -3) << c.name;
    }
    // Taken once after both passes: the first request is a reset of lamp 0, sent as 2 with a
    // second word of 0, and the last is a read of lamp 1, sent as 1.
    const auto requests = sent();
    EXPECT_EQ(requests.front(), request(G::LampUsedTime, 1, words({2, 0})));
    EXPECT_EQ(requests.back(), request(G::LampUsedTime, 4, words({1})));

    // With a successful reply the same read stores the value and clears the error, so the special
    // treatment applies only to refusals.
    sim->script()->setReply(G::LampUsedTime, 4, ok(words({1234})));
    int time = 0, error = -1;
    EXPECT_TRUE(Uv3GetLampUsedTime(handle, &error, 0, &time));
    EXPECT_EQ(error, 0);
    EXPECT_EQ(time, 1234);
}

// Decodes replies that mix 16-bit and 32-bit fields. The values differ from field to field, so
// that reading at a wrong offset or width shows up.
TEST_F(CmdLink3Commands, StatusRecordsAreDecodedFieldByField)
{
    int error = -1;
    // A 16-bit status followed by four 32-bit words. -2 checks the sign, and 400000 does not fit
    // in 16 bits.
    sim->script()->setReply(G::XYStagePosition, 4, ok(std::string("\x00\x07", 2) + words({1, -2, 3, 400000})));
    Uv3XYStageStatus position{};
    EXPECT_TRUE(Uv3GetXYStagePositionStatus(handle, &error, &position));
    EXPECT_EQ(position.status, 7);
    EXPECT_EQ(position.value[1], -2);
    EXPECT_EQ(position.value[3], 400000);

    std::string version;
    // Builds four version groups with a major number v and a minor number 10 + v. Groups 2 to 4
    // also carry a 32-bit value of 100 * v, but group 1 does not, so the groups have different
    // sizes.
    for (int v : {1, 2, 3, 4}) {
        P::put16(version, WORD(v));
        P::put16(version, WORD(10 + v));
        if (v > 1)
            P::put32(version, 100 * v);
    }
    // The fields take 4 + 3 * 8 = 28 bytes; the rest of the 32-byte record is filled with zeros.
    version.resize(32, '\0');
    sim->script()->setReply(G::SystemVersion, 4, ok(version));
    SystemVersionRecord record{};
    EXPECT_TRUE(Uv3GetSystemVersion(handle, &error, &record));
    EXPECT_EQ(record.v1Major, 1);
    EXPECT_EQ(record.v1Minor, 11);
    EXPECT_EQ(record.v2Minor, 12);
    EXPECT_EQ(record.value2, 200);
    EXPECT_EQ(record.v4Major, 4);
    EXPECT_EQ(record.value4, 400);

    sim->script()->setReply(G::XYStageAxisType, 4, ok(std::string(2, '\0') + words({1, 0, 1, 0})));
    // 9 appears nowhere in the reply, so an element that was not written would be noticed. The
    // axis types start after a 16-bit field.
    int types[4] = {9, 9, 9, 9};
    EXPECT_TRUE(Uv3GetXYStageAxisType(handle, &error, types));
    EXPECT_EQ(types[0], 1);
    EXPECT_EQ(types[1], 0);

    // Three 16-bit words come first and four 32-bit values after them; checking the last of each
    // kind confirms both offsets.
    sim->script()->setReply(G::XYStageSequence, 4, ok(std::string("\x00\x01\x00\x02\x00\x03", 6) + words({4, 5, 6, 7})));
    Uv3XYStageSequenceStatus sequence{};
    EXPECT_TRUE(Uv3GetXYStageSequenceStatus(handle, &error, &sequence));
    EXPECT_EQ(sequence.word[2], 3);
    EXPECT_EQ(sequence.value[3], 7);

    // Too short a record is refused and leaves the caller's record alone.
    sim->script()->setReply(G::XYStageVersion, 4, ok(std::string("\x00\x01", 2)));
    // Prefilled so that a partly decoded record would show: the two bytes received would be enough
    // for one 16-bit field.
    Uv3XYStageVersionInfo info{5, 5, 5};
    EXPECT_FALSE(Uv3GetXYStageVersionInfo(handle, &error, &info));
    EXPECT_EQ(error, UV3ERR_SHORT_REPLY);
    EXPECT_EQ(info.major, 5);
}

// Checks decoding at its edges: text that fills its field without a NUL, wire codes outside the
// translation, and the overlapping words of the scan head.
TEST_F(CmdLink3Commands, RepliesAreReadAsTheirRecordsSay)
{
    int error = -1;
    // Serial number and instrument type: at most 15 characters and a NUL, however large the
    // buffer; a smaller buffer gets what fits.
    struct TextCase {
        const char* name;
        std::uint16_t group;
        std::function<BOOL(char*, int)> get;
    } texts[] = {
        {"serial number", G::SerialNumber, [&](char* t, int n) { return Uv3GetSerialNumber(handle, &error, t, n); }},
        {"instrument type", G::InstrumentType,
         [&](char* t, int n) { return Uv3GetInstrumentType(handle, &error, t, n); }},
    };
    for (const auto& c : texts) {
        // Sixteen characters without a NUL, so the terminator has to come from the decoding and
        // the sixteenth character is lost.
        sim->script()->setReply(c.group, 4, ok("ABCDEFGHIJKLMNOP"));
        char text[64];
        // The filler shows how far the call writes: indices 0 to 14 hold characters, 15 the NUL,
        // and 16 must still be 'x' despite the 64-byte size.
        std::memset(text, 'x', sizeof text);
        EXPECT_TRUE(c.get(text, int(sizeof text))) << c.name;
        EXPECT_STREQ(text, "ABCDEFGHIJKLMNO") << c.name;
        EXPECT_EQ(text[16], 'x') << c.name;
        // With size 8, seven characters and the NUL fit, so here the caller's size is the limit
        // and not the field's.
        char small[8];
        EXPECT_TRUE(c.get(small, int(sizeof small))) << c.name;
        EXPECT_STREQ(small, "ABCDEFG") << c.name;
    }

    // A wire value that a Get translation does not list comes through unchanged.
    WavelengthEntry wireGratings[] = {{30000, 1}, {50000, 2}, {70000, 3}};
    sim->script()->setReply(G::GratingChangeWavelength, 4, ok(P::packWavelengthTable(wireGratings, 3)));
    WavelengthEntry gratings[4] = {};
    int count = 4;
    EXPECT_TRUE(Uv3GetGratingChangeWL(handle, &error, 1, gratings, &count));
    ASSERT_EQ(count, 3);
    // Wire codes 1 and 2 become 0 and 1. Code 3 has no translation for gratings and stays 3; a
    // general subtraction of one would wrongly give 2.
    EXPECT_EQ(gratings[0].code, 0);
    EXPECT_EQ(gratings[1].code, 1);
    EXPECT_EQ(gratings[2].code, 3);
    struct WordCase {
        // Detector units 1 and 3 become 0 and 2, while 4 and 0 are outside the translation and
        // come through unchanged.
        std::int32_t wire, expected;
    } units[] = {{1, 0}, {3, 2}, {4, 4}, {0, 0}};
    for (const auto& c : units) {
        sim->script()->setReply(G::DetectorUnit, 4, ok(words({c.wire})));
        int unit = -7;
        EXPECT_TRUE(Uv3GetDetectorUnit(handle, &error, 0, &unit));
        EXPECT_EQ(unit, c.expected) << c.wire;
    }

    // The scan head: bytes 0-3, 1-4 and 5-8 as whole words.
    std::string head("\x01\x00\x00\x00\x05\x00\x00\x01\x2D\x00\x00\x00\x02", 13);
    // The head is 13 bytes, high byte first. Bytes 0-3 give 0x01000000, bytes 1-4 give 5 and bytes
    // 5-8 give 0x12D = 301, so the first two words share bytes 1-3. The last four bytes hold the
    // number of values, 2, which follow here.
    P::putFloat(head, 0.25f);
    P::putFloat(head, 0.5f);
    sim->script()->setReply(G::ScanData, 4, ok(head));
    float values[4] = {};
    int head0 = 0, head1 = 0, head2 = 0;
    count = 4;
    EXPECT_TRUE(Uv3GetScanData(handle, &error, TRUE, 1, &count, &head0, &head1, &head2, values));
    EXPECT_EQ(error, 0);
    EXPECT_EQ(head0, 0x01000000);
    EXPECT_EQ(P::scanStateOf(head0), 1);
    EXPECT_EQ(head1, 5);
    EXPECT_EQ(head2, 301);
    // count went in as the capacity 4 and comes back as the 2 values the head announced.
    ASSERT_EQ(count, 2);
    EXPECT_EQ(values[1], 0.5f);
}

// Sends replies whose length does not fit the command, or contradicts the count they carry. Each
// call must return FALSE with UV3ERR_SHORT_REPLY, even where the reply is too long, leave value,
// count and entries alone, and bring the line back to a state in which the next command works.
TEST_F(CmdLink3Commands, RepliesThatCannotBelongToTheRequestFailWith104)
{
    // Each case ends in the link's wait for a quiet line, which passes once the instrument is idle.
    useInstrumentLineClock();
    // Each reply as it comes from the instrument; none fits the command that receives it.
    struct Case {
        const char* name;
        std::uint16_t group, op;
        std::string reply;
        std::function<BOOL(int*)> call;
    };
    // Marker for the commands that return a single word. The capacities below are 4 to match the
    // cases whose reply fills the buffer exactly before the surplus begins.
    int value = 99;
    float data[4] = {};
    int count = 4;
    WavelengthEntry table[4] = {};
    int entries = 4;
    Case cases[] = {
        {"a word too long", G::Accumulation, 4, ok(words({7}) + std::string(1, '\0')),
         [&](int* e) { return Uv3GetAccumulationCount(handle, e, &value); }},
        {"another record's word", G::Accumulation, 4, ok(words({7, 8, 9})),
         [&](int* e) { return Uv3GetAccumulationCount(handle, e, &value); }},
        {"a set answered with a value", G::Accumulation, 1, ok(words({7})),
         [&](int* e) { return Uv3SetAccumulationCount(handle, e, 3); }},
        {"a check answered with a word", G::Baseline, 3, ok(words({0})),
         [&](int* e) {
             // This check expects a 16-bit value, like the two bytes read as 0xFFE8 in the command
             // table, so a 32-bit word is two bytes too long.
             WORD progress = 0;
             return Uv3CheckBaseline(handle, e, &progress);
         }},
        {"a refusal with more than a value", G::Accumulation, 4, P::replyRecord(0xFFFE, words({7, 8})),
         [&](int* e) { return Uv3GetAccumulationCount(handle, e, &value); }},
        {"no status word", G::Accumulation, 4, std::string(1, '\0'),
         [&](int* e) { return Uv3GetAccumulationCount(handle, e, &value); }},
        {"a scan chunk longer than its head says", G::ScanData, 4,
         ok(P::scanHead({0, 0, 2, 1}) + words({1, 2})),
         [&](int* e) { return Uv3GetScanData(handle, e, TRUE, 0, &count, nullptr, nullptr, nullptr, data); }},
        {"a table longer than its count says", G::LampChangeWavelength, 4, ok(words({1, 30000, 1, 40000, 2})),
         [&](int* e) { return Uv3GetLampChangeWL(handle, e, table, &entries); }},
        // A block that came twice (its answer lost and asked for again) lengthens a reply that
        // fills the caller's buffer: the record's own length shows it.
        {"a full scan chunk with more behind it", G::ScanData, 4,
         ok(P::scanHead({0, 0, 4, 4}) + words({1, 2, 3, 4}) + words({1})),
         [&](int* e) { return Uv3GetScanData(handle, e, TRUE, 0, &count, nullptr, nullptr, nullptr, data); }},
        {"a full table with more behind it", G::LampChangeWavelength, 4,
         ok(words({4, 30000, 1, 40000, 2, 50000, 1, 60000, 2}) + words({70000})),
         [&](int* e) { return Uv3GetLampChangeWL(handle, e, table, &entries); }},
    };
    for (const auto& c : cases) {
        sim->script()->setReply(c.group, c.op, c.reply);
        sim->script()->setChecks(c.group, {}, 0);
        int error = -1;
        // Reset for each case, whereas count and entries are not: a failed call must leave them at
        // 4, so the next case can use them as they are.
        value = 99;
        EXPECT_FALSE(c.call(&error)) << c.name;
        EXPECT_EQ(error, UV3ERR_SHORT_REPLY) << c.name;
        EXPECT_EQ(GetLastUv3SystemError(handle, nullptr), UV3ERR_SHORT_REPLY) << c.name;
        EXPECT_EQ(value, 99) << c.name;
        EXPECT_EQ(count, 4) << c.name;
        EXPECT_EQ(entries, 4) << c.name;
        // The line was brought back to idle: the instrument heard an EOT after the reply, and
        // the next command goes through.
        ASSERT_TRUE(sim->waitIdle());
        EXPECT_EQ(sim->received().back(), '\x04') << c.name;
        // A different command with its own reply shows that no bytes of the rejected reply are
        // left over. Wire 2 must read as 1, and the marker in unit rules out a call that stored
        // nothing.
        sim->script()->setReply(G::DataUnit, 4, ok(words({2})));
        int unit = -1;
        EXPECT_TRUE(Uv3GetDataUnit(handle, &error, &unit)) << c.name;
        EXPECT_EQ(unit, 1) << c.name;
    }
}

} // namespace CommandsTesting
