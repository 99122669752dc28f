// The command table against both of its readers: every record the simulated instrument answers
// has the table's reply layout, and every command of cmdlink3 sends the table's request layout
// and takes the simulated instrument's reply.
#include "Spectro/Instruments/CmdLink3/tests/SimFixture.h"

#include "Spectro/Instruments/CmdLink3/CommandTable.h"
#include "Spectro/Instruments/CmdLink3/Protocol.h"
#include "Testing/InstrumentSim/NewerInstrument.h"

#include <functional>
#include <map>
#include <set>
#include <sstream>

using namespace CmdLink3Test;
namespace P = CmdLink3::Protocol;
namespace G = CmdLink3::Protocol::Group;

namespace CommandTableTesting {

// Names a row in failure messages. std::hex stays set on the stream, so the operation is printed
// in hexadecimal as well, though only the group carries the 0x.
std::string nameOf(const P::CommandLayout& row)
{
    std::ostringstream s;
    s << std::hex << "group 0x" << row.group << " operation " << row.operation;
    return s.str();
}

// Whether a payload of `bytes` fits the layout: its fixed fields exactly, or at least them when a
// tail follows.
bool fits(std::string_view layout, size_t bytes)
{
    // The size counts the payload alone, without the status in front of a reply. For 22 fixed
    // bytes, 22 fits either way, 21 never does, and 30 fits only if the layout has a tail.
    const size_t fixed = size_t(P::layoutBytes(layout));
    return P::hasTail(layout) ? bytes >= fixed : bytes == fixed;
}

// A request of the row's layout: every word 1 (a valid selector for every command), an empty tail
// for a table, a text for the communication check.
std::string requestOf(const P::CommandLayout& row)
{
    std::string payload(size_t(P::layoutBytes(row.request)), '\0');
    // A word has its most significant byte first, so the last byte of each group of four is the
    // one to set: a payload of 8 bytes gets a 1 at positions 3 and 7. Bytes left over behind the
    // last full word stay 0.
    for (size_t i = 3; i < payload.size(); i += 4)
        payload[i] = 1;
    // The groups from here on replace the payload as a whole, since a row of ones would not be
    // valid for them. The text is sent with its closing zero.
    if (row.group == G::Communication)
        payload = std::string(P::CheckText) + '\0';
    // The single word is the number of entries. Left at 1 it would announce an entry that does not
    // follow.
    if (row.group == G::LampChangeWavelength)
        payload = P::words({0});
    // These two tables have a selector in front of the count, so the 1 is the selector and the 0
    // says that no entries follow.
    if (row.group == G::GratingChangeWavelength || row.group == G::DetectorChangeWavelength)
        payload = P::words({1, 0});
    return P::requestRecord(row.group, row.operation, payload);
}

// Checks the table by itself, without instrument or link. The other tests rely on what it
// establishes: a group and operation name one row, and the layouts hold only known letters.
TEST(CmdLink3CommandTable, LayoutsAreWellFormedAndEachRecordIsListedOnce)
{
    std::set<std::pair<std::uint16_t, std::uint16_t>> seen;
    for (const auto& row : P::CommandLayouts) {
        // insert reports false in `second` if the pair is already there, which is how a repeated
        // row is noticed.
        EXPECT_TRUE(seen.insert({row.group, row.operation}).second) << nameOf(row) << " listed twice";
        // The check operation is not allowed as a row. Its layout is the same for all groups and
        // is kept once, in CheckLayout.
        EXPECT_TRUE(row.operation == P::OpExecute || row.operation == P::OpGet ||
                    row.operation == P::OpGetMode)
            << nameOf(row);
        for (std::string_view layout : {row.request, row.reply}) {
            // An empty layout passes, as there is no letter to object to. It stands for a record
            // without payload.
            EXPECT_EQ(layout.find_first_not_of("LFHxcT*"), std::string_view::npos)
                << nameOf(row) << ": " << layout;
            // find gives the first star, and that must be the last character, so a star in the
            // middle and a second star both fail. In a layout of five characters only position 4
            // is accepted.
            const auto tail = layout.find('*');
            EXPECT_TRUE(tail == std::string_view::npos || tail + 1 == layout.size())
                << nameOf(row) << ": " << layout;
        }
        // An execute or set answers its status alone; a read has something to read.
        if (row.operation == P::OpExecute)
            EXPECT_TRUE(row.reply.empty()) << nameOf(row);
        else
            EXPECT_FALSE(row.reply.empty()) << nameOf(row);
        // Compares addresses, not contents: the lookup must return this very row. That works only
        // because the loop takes the rows by reference; a copy would have an address of its own.
        EXPECT_EQ(P::findLayout(row.group, row.operation), &row) << nameOf(row);
    }
    // Baseline has an execute row but nothing to read, so the lookup must give null and not some
    // other row of the group.
    EXPECT_EQ(P::findLayout(G::Baseline, P::OpGet), nullptr);
    // No row has the check operation, so this size has to come from the layout common to all
    // checks. The two sizes after it are written as plain numbers too, so an accidental change of
    // a layout shows up here even if every reader of the table follows it.
    EXPECT_EQ(P::replyBytes(G::Wavelength, P::OpCheck), 2);
    EXPECT_EQ(P::replyBytes(G::XYStageSequence, P::OpGet), 22);
    EXPECT_EQ(P::replyBytes(G::WavelengthScanParameters, P::OpGet), 13);
}

// Puts each row's request straight to the model, with no line and no cmdlink3 in between. The same
// model answers all rows, so what one request changes is still in force for the next, and the
// order of the table matters.
TEST(CmdLink3CommandTable, TheInstrumentAnswersEveryRecordInItsLayout)
{
    Testing::InstrumentSim::NewerInstrumentModel model;
    // A stored sequence of one command, so that stepping through it is accepted.
    ASSERT_EQ(model.answer(P::requestRecord(G::XYStageSequenceData, P::OpExecute, "x")),
              P::replyRecord(P::StatusOk));
    for (const auto& row : P::CommandLayouts) {
        const std::string reply = model.answer(requestOf(row));
        // Has to stop the test: get16 reads two bytes, and with a shorter reply the subtraction of
        // 2 below would wrap round to a huge size.
        ASSERT_GE(reply.size(), 2u) << nameOf(row);
        EXPECT_EQ(P::get16(reply.data()), P::StatusOk) << nameOf(row);
        // The first two bytes are the status and only the rest is measured. For an execute row the
        // layout is empty, so the reply must be exactly two bytes long.
        EXPECT_TRUE(fits(row.reply, reply.size() - 2))
            << nameOf(row) << ": " << reply.size() - 2 << " bytes for " << row.reply;
        // Every long operation's check answers a progress word.
        const std::string check = model.answer(P::requestRecord(row.group, P::OpCheck));
        // The check is put to every group, also to those without a long operation. A group that
        // answers with another status is passed over; one that accepts the check must answer in
        // the common layout.
        if (P::get16(check.data()) == P::StatusOk) {
            EXPECT_TRUE(fits(P::CheckLayout.reply, check.size() - 2)) << nameOf(row) << " check";
        }
    }
}

// cmdlink3 on the line to the simulated instrument's own model (no scripted replies).
class CmdLink3CommandLayouts : public CmdLink3Link {
protected:
    void SetUp() override
    {
        // The order is fixed: the base fixture is set up first, then the simulated instrument
        // starts on the port, and only then is the link opened, since opening needs something at
        // the other end.
        CmdLink3Link::SetUp();
        BinaryOptions line;
        line.waitMs = 2000;
        Testing::InstrumentSim::startOnPort(sim, Port, line,
                                            std::make_shared<Testing::InstrumentSim::NewerInstrumentModel>());
        openOk();
    }
};

// Runs cmdlink3's commands one after another over one open link and compares what arrived at the
// instrument with the table. The lambdas below share the locals by reference. The values read are
// not compared; a wrong reply size shows in the command's result and error.
TEST_F(CmdLink3CommandLayouts, EveryCommandSendsAndReadsTheTablesLayout)
{
    int i1 = 0, i2 = 0, i3 = 0;
    WORD w1 = 0, w2 = 0;
    float f = 0;
    char text[32] = {};
    BYTE byte = 0;
    BYTE block[64] = {};
    // One entry is filled in and the set commands send one. The get commands read into the same
    // array, so a later set sends whatever the previous read left in the first entry.
    WavelengthEntry table[4] = {{30000, 1}};
    // Goes in as the capacity of the table and comes back as the number of entries, so each table
    // read has to set it again.
    int entries = 4;
    float values[8] = {};
    int types[4] = {};
    Uv3XYStageInitStatus init{};
    Uv3XYStageStatus status{};
    Uv3XYStagePulseStatus pulse{};
    Uv3XYStageSequenceStatus sequence{};
    Uv3XYStageSequenceInfo info{};
    Uv3XYStageVersionInfo version{};
    SystemVersionRecord system{};
    // The array is 9 bytes long, eight characters and the closing zero, and the call passes 9 so
    // that the zero is sent too.
    const BYTE check[] = "UVCHECK3";
    const BYTE records[] = "x"; // one command the stage keeps

    using Call = std::function<BOOL(int*)>;
    using Key = std::pair<std::uint16_t, std::uint16_t>;
    constexpr auto E = P::OpExecute, R = P::OpGet, M = P::OpGetMode;
    // The command that sends each record first; in an order the instrument accepts.
    const std::vector<std::pair<Key, Call>> calls = {
        {{G::Communication, E}, [&](int* e) { return Uv3CheckCommunication(handle, e, check, 9); }},
        {{G::SerialNumber, R}, [&](int* e) { return Uv3GetSerialNumber(handle, e, text, 32); }},
        {{G::InstrumentType, R}, [&](int* e) { return Uv3GetInstrumentType(handle, e, text, 32); }},
        {{G::Initialization, E}, [&](int* e) { return Uv3ExecuteInitialization(handle, e, 0, 0); }},
        {{G::Initialization, R}, [&](int* e) { return Uv3GetInitializationStatus(handle, e, block, 64); }},
        {{G::LampMirror, E}, [&](int* e) { return Uv3SetLampMirrorPosMode(handle, e, 0); }},
        {{G::LampMirror, R}, [&](int* e) { return Uv3GetLampMirrorPos(handle, e, &i1); }},
        {{G::LampMirror, M}, [&](int* e) { return Uv3GetLampMirrorPosMode(handle, e, &i1); }},
        {{G::LampChangeWavelength, E}, [&](int* e) { return Uv3SetLampChangeWL(handle, e, table, 1); }},
        {{G::LampChangeWavelength, R},
         [&](int* e) {
             // Set inside the lambda because it must hold when the call runs, not when the list is
             // built.
             entries = 4;
             return Uv3GetLampChangeWL(handle, e, table, &entries);
         }},
        {{G::LampStatus, E}, [&](int* e) { return Uv3SetLampStatusMode(handle, e, 0, 1); }},
        {{G::LampStatus, R}, [&](int* e) { return Uv3GetLampStatus(handle, e, 0, &i1); }},
        {{G::LampStatus, M}, [&](int* e) { return Uv3GetLampStatusMode(handle, e, 0, &i1); }},
        {{G::SlitWidth, E}, [&](int* e) { return Uv3SetSlitWidthMode(handle, e, 1); }},
        {{G::SlitWidth, R}, [&](int* e) { return Uv3GetSlitWidth(handle, e, &i1, &i2); }},
        {{G::SlitWidth, M}, [&](int* e) { return Uv3GetSlitWidthMode(handle, e, &i1); }},
        {{G::Filter, E}, [&](int* e) { return Uv3SetFilterMode(handle, e, 1); }},
        {{G::Filter, R}, [&](int* e) { return Uv3GetFilter(handle, e, &i1, text, 32); }},
        {{G::Filter, M}, [&](int* e) { return Uv3GetFilterMode(handle, e, &i1); }},
        {{G::GratingChangeWavelength, E},
         [&](int* e) { return Uv3SetGratingChangeWL(handle, e, 0, table, 1); }},
        {{G::GratingChangeWavelength, R},
         [&](int* e) {
             // The lamp table's read has left its own number of entries here. Without the reset
             // that would be taken as the capacity.
             entries = 4;
             return Uv3GetGratingChangeWL(handle, e, 0, table, &entries);
         }},
        {{G::BeamMode, E}, [&](int* e) { return Uv3SetBeamMode(handle, e, 1); }},
        {{G::BeamMode, R}, [&](int* e) { return Uv3GetBeamMode(handle, e, &i1); }},
        {{G::Detector, E}, [&](int* e) { return Uv3SetDetectorMode(handle, e, 0, 0); }},
        {{G::Detector, R}, [&](int* e) { return Uv3GetDetector(handle, e, 0, &i1); }},
        {{G::Detector, M}, [&](int* e) { return Uv3GetDetectorMode(handle, e, 0, &i1); }},
        {{G::DetectorChangeWavelength, E},
         [&](int* e) { return Uv3SetDetectorChangeWL(handle, e, 0, table, 1); }},
        {{G::DetectorChangeWavelength, R},
         [&](int* e) {
             // The grating table's read has used the variable in between, so it is set to the full
             // capacity once more.
             entries = 4;
             return Uv3GetDetectorChangeWL(handle, e, 0, table, &entries);
         }},
        {{G::DetectorUnit, E}, [&](int* e) { return Uv3SetDetectorUnit(handle, e, 0, 0); }},
        {{G::DetectorUnit, R}, [&](int* e) { return Uv3GetDetectorUnit(handle, e, 0, &i1); }},
        {{G::DataSRMode, E}, [&](int* e) { return Uv3SetDataSRMode(handle, e, 0); }},
        {{G::DataSRMode, R}, [&](int* e) { return Uv3GetDataSRMode(handle, e, &i1); }},
        {{G::MirrorProtect, E}, [&](int* e) { return Uv3SetMirrorProtectDisable(handle, e, 0); }},
        {{G::MirrorProtect, R}, [&](int* e) { return Uv3GetMirrorProtectDisable(handle, e, &i1); }},
        {{G::Wavelength, E}, [&](int* e) { return Uv3SetWavelength(handle, e, 50000); }},
        {{G::Wavelength, R}, [&](int* e) { return Uv3GetWavelength(handle, e, &i1); }},
        {{G::AutoZero, E}, [&](int* e) { return Uv3ExecuteAutoZero(handle, e, 0); }},
        {{G::Baseline, E}, [&](int* e) { return Uv3ExecuteBaseline(handle, e); }},
        {{G::DataUnit, E}, [&](int* e) { return Uv3SetDataUnit(handle, e, 0); }},
        {{G::DataUnit, R}, [&](int* e) { return Uv3GetDataUnit(handle, e, &i1); }},
        {{G::Accumulation, E}, [&](int* e) { return Uv3SetAccumulationCount(handle, e, 2); }},
        {{G::Accumulation, R}, [&](int* e) { return Uv3GetAccumulationCount(handle, e, &i1); }},
        {{G::CurrentData, R}, [&](int* e) { return Uv3GetCurrentData(handle, e, &f); }},
        {{G::WavelengthScanParameters, E},
         [&](int* e) { return Uv3SetWLScanParam(handle, e, 60000, 50000, 100); }},
        {{G::WavelengthScanParameters, R},
         [&](int* e) { return Uv3GetWLScanParam(handle, e, &i1, &i2, &i3, &byte); }},
        {{G::TimeScanParameters, E}, [&](int* e) { return Uv3SetTimeScanParam(handle, e, 0, 10, 1); }},
        {{G::TimeScanParameters, R}, [&](int* e) { return Uv3GetTimeScanParam(handle, e, &i1, &i2, &i3); }},
        {{G::DataAcquisition, E}, [&](int* e) { return Uv3StartDataAcquisition(handle, e, 0, FALSE); }},
        {{G::ScanData, R},
         [&](int* e) {
             // Many earlier calls use i1 for their result, so it holds an arbitrary number by now.
             // Here it is the number of values asked for and must not exceed the 8 that the array
             // holds.
             i1 = 8;
             return Uv3GetScanData(handle, e, TRUE, 0, &i1, nullptr, nullptr, nullptr, values);
         }},
        {{G::MultiCell, E}, [&](int* e) { return Uv3ExecuteMultiCellInitialization(handle, e, 1); }},
        {{G::MultiCell, R}, [&](int* e) { return Uv3GetMultiCellType(handle, e, &i1); }},
        {{G::MultiCellPosition, E}, [&](int* e) { return Uv3SetMultiCellPosition(handle, e, 1); }},
        {{G::MultiCellPosition, R}, [&](int* e) { return Uv3GetMultiCellPosition(handle, e, &i1); }},
        {{G::Sipper, E}, [&](int* e) { return Uv3ControlSipper(handle, e, 10, 10, 1); }},
        {{G::SyringeSipperInitialization, E},
         [&](int* e) { return Uv3ExecuteSyringeSipperInitialization(handle, e); }},
        {{G::SyringeSipperInitialization, R},
         [&](int* e) { return Uv3GetSyringeSipperInitializationStatus(handle, e, &i1); }},
        {{G::SyringeSipper, E}, [&](int* e) { return Uv3ControlSyringeSipper(handle, e, 10, 10, 0); }},
        {{G::SipperKey, E}, [&](int* e) { return Uv3SetSipperLEDStatus(handle, e, TRUE); }},
        {{G::SipperKey, R}, [&](int* e) { return Uv3GetSipperKeyStatus(handle, e, &i1); }},
        {{G::SampleChangerSignal, E}, [&](int* e) { return Uv3SetASCSignalStatus(handle, e, 1); }},
        {{G::SampleChangerSignal, R}, [&](int* e) { return Uv3GetASCSignalStatus(handle, e, &i1); }},
        {{G::XYStageInitialization, E}, [&](int* e) { return Uv3ExecuteXYStageInitialization(handle, e); }},
        {{G::XYStageInitialization, R},
         [&](int* e) { return Uv3GetXYStageInitializationStatus(handle, e, &init); }},
        {{G::XYStageBasePosition, E}, [&](int* e) { return Uv3MoveXYStageBasePosition(handle, e); }},
        {{G::XYStageBasePosition, R},
         [&](int* e) { return Uv3GetXYStageBasePositionStatus(handle, e, &w1); }},
        {{G::XYStagePosition, E}, [&](int* e) { return Uv3MoveXYStagePosition(handle, e, 10, 20); }},
        {{G::XYStagePosition, R}, [&](int* e) { return Uv3GetXYStagePositionStatus(handle, e, &status); }},
        {{G::XYStagePositionPulse, E}, [&](int* e) { return Uv3MoveXYStagePositionPulse(handle, e, 0, 5); }},
        {{G::XYStagePositionPulse, R},
         [&](int* e) { return Uv3GetXYStagePositionPulseStatus(handle, e, 0, &pulse); }},
        {{G::XYStageMeasurementMode, E}, [&](int* e) { return Uv3SetXYStageMeasurementMode(handle, e, 1); }},
        {{G::XYStageMeasurementMode, R},
         [&](int* e) { return Uv3GetXYStageMeasurementMode(handle, e, &status); }},
        {{G::XYStageAxisType, E}, [&](int* e) { return Uv3SetXYStageAxisType(handle, e, 1); }},
        {{G::XYStageAxisType, R}, [&](int* e) { return Uv3GetXYStageAxisType(handle, e, types); }},
        {{G::XYStageDetachPosition, E}, [&](int* e) { return Uv3MoveXYStageDetachPosition(handle, e); }},
        {{G::XYStageDetachPosition, R},
         [&](int* e) { return Uv3GetXYStageDetachPositionStatus(handle, e, &w1); }},
        {{G::XYStageSequenceData, E},
         [&](int* e) { return Uv3WriteXYStageSequenceData(handle, e, records, 1); }},
        {{G::XYStageSequenceData, R}, [&](int* e) { return Uv3GetXYStageSequenceInfo(handle, e, &info); }},
        {{G::XYStageSequence, E}, [&](int* e) { return Uv3ExecuteXYStageSequence(handle, e, 0, 0); }},
        {{G::XYStageSequence, R}, [&](int* e) { return Uv3GetXYStageSequenceStatus(handle, e, &sequence); }},
        {{G::XYStageSequenceFlag, E}, [&](int* e) { return Uv3SetXYStageSequenceFlag(handle, e, 1); }},
        {{G::XYStageSequenceFlag, R}, [&](int* e) { return Uv3GetXYStageSequenceFlag(handle, e, &i1); }},
        {{G::XYStageSequenceDelete, E}, [&](int* e) { return Uv3DeleteXYStageSequenceData(handle, e); }},
        {{G::XYStageEmergencyStop, E}, [&](int* e) { return Uv3SetXYEmergencyStopDisable(handle, e, 1); }},
        {{G::XYStageEmergencyStop, R},
         [&](int* e) { return Uv3GetXYStageEmergencyStopStatus(handle, e, &i1, &i2); }},
        {{G::XYStageVersion, R}, [&](int* e) { return Uv3GetXYStageVersionInfo(handle, e, &version); }},
        {{G::DetectorGain, E}, [&](int* e) { return Uv3SetDetectorGainMode(handle, e, 0, 0, 10); }},
        {{G::DetectorGain, R}, [&](int* e) { return Uv3GetDetectorGain(handle, e, 0, 0, &i1); }},
        {{G::DetectorGain, M}, [&](int* e) { return Uv3GetDetectorGainMode(handle, e, 0, 0, &i1); }},
        {{G::SlitProgram, E}, [&](int* e) { return Uv3SetSlitProgramMode(handle, e, 1); }},
        {{G::SlitProgram, R}, [&](int* e) { return Uv3GetSlitProgramMode(handle, e, &i1); }},
        {{G::StartSwitchLED, E}, [&](int* e) { return Uv3SetStartSwitchLEDStatus(handle, e, TRUE); }},
        {{G::Beep, E}, [&](int* e) { return Uv3SetBeep(handle, e, 1); }},
        {{G::BiasCurrentRead, R}, [&](int* e) { return Uv3GetBiasCurrent(handle, e, 0, &i1); }},
        {{G::TcCurrentData, E}, [&](int* e) { return Uv3TcCurrentDataExec(handle, e); }},
        {{G::TcCurrentData, R}, [&](int* e) { return Uv3TcCurrentDataCheck(handle, e, &f); }},
        {{G::PbSTemperatureControl, E}, [&](int* e) { return Uv3PbSTempPIDExec(handle, e); }},
        {{G::PbSTemperatureControl, R}, [&](int* e) { return Uv3PbSTempPIDCheck(handle, e, &i1); }},
        {{G::SectorSpeed, E}, [&](int* e) { return Uv3SetSectorSpeed(handle, e, 1); }},
        {{G::SectorSpeed, R}, [&](int* e) { return Uv3GetSectorSpeed(handle, e, &i1, &w1, &w2); }},
        {{G::LampUsedTime, E}, [&](int* e) { return Uv3ResetLampUsedTime(handle, e, 0); }},
        {{G::LampUsedTime, R}, [&](int* e) { return Uv3GetLampUsedTime(handle, e, 0, &i1); }},
        {{G::BiasCurrentWrite, E}, [&](int* e) { return Uv3SetBiasCurrent(handle, e, 0, 5); }},
        {{G::TimeConstant, E}, [&](int* e) { return Uv3SetTimeConstant(handle, e, 0, -1); }},
        {{G::TimeConstant, R}, [&](int* e) { return Uv3GetTimeConstant(handle, e, &i1, &i2); }},
        {{G::SystemVersion, R}, [&](int* e) { return Uv3GetSystemVersion(handle, e, &system); }},
        {{G::SystemLock, E}, [&](int* e) { return Uv3ExecuteSystemLock(handle, e); }},
        // Last: the instrument goes back to the framed protocol.
        {{G::ProtocolChange, E}, [&](int* e) { return Uv3ChangeN85Protocol(handle, e); }},
    };

    // Both ways: every record of the table has its command here, and every command here its row.
    std::set<Key> called;
    // A second command for the same record would make the pairing ambiguous, so a repeated key is
    // reported as a failure.
    for (const auto& [key, call] : calls)
        EXPECT_TRUE(called.insert(key).second) << "called twice: " << key.first << "/" << key.second;
    // This is the direction from table to commands: a row added to the table without a call in the
    // list fails here. The opposite direction is the null check on findLayout in the loop below.
    for (const auto& row : P::CommandLayouts)
        EXPECT_TRUE(called.count({row.group, row.operation}))
            << nameOf(row) << " has no command in this test";

    // Runs in the order of the list on one handle and one model, so each command meets the state
    // the earlier ones left. The stage's sequence is written before it is read and executed, and
    // deleted only afterwards.
    for (const auto& [key, call] : calls) {
        const P::CommandLayout* row = P::findLayout(key.first, key.second);
        // Stops the test, because the row is dereferenced in all the messages and comparisons that
        // follow.
        ASSERT_NE(row, nullptr) << "no row for " << key.first << "/" << key.second;
        // Starts at a value other than 0, so a command that returns without setting the error
        // fails the comparison with 0.
        int error = -1;
        EXPECT_TRUE(call(&error)) << nameOf(*row);
        // The instrument's reply was the size the command reads.
        EXPECT_EQ(error, 0) << nameOf(*row);
        // The simulated instrument works beside the test, so its list of requests is read only
        // once it is idle; read earlier, it might lack the last ones.
        ASSERT_TRUE(sim->waitIdle());
        const auto sent = sim->requests();
        // `sent` is a copy, so clearing the record does not touch it. Without the clearing, the
        // next command would find this one's request at the front and be compared with the wrong
        // row.
        sim->clearRecord();
        // Needed before front() is used, which is undefined on an empty list.
        ASSERT_FALSE(sent.empty()) << nameOf(*row);
        P::Request request;
        // The first request is the command's own record. It must carry the group and operation of
        // its key and a payload that fits the row's request layout.
        ASSERT_TRUE(P::parseRequest(sent.front(), request)) << nameOf(*row);
        EXPECT_EQ(request.group, row->group) << nameOf(*row);
        EXPECT_EQ(request.operation, row->operation) << nameOf(*row);
        EXPECT_TRUE(fits(row->request, request.payload.size()))
            << nameOf(*row) << ": " << request.payload.size() << " bytes for " << row->request;
        // What follows is the group's checks, each in the check's layout.
        for (size_t i = 1; i < sent.size(); ++i) {
            // Parses into the same variable, which is fine as the first request has been fully
            // compared by now.
            ASSERT_TRUE(P::parseRequest(sent[i], request)) << nameOf(*row);
            EXPECT_EQ(request.group, row->group) << nameOf(*row);
            EXPECT_EQ(request.operation, P::OpCheck) << nameOf(*row);
            // Measured against the common check layout and not the row's own, since the row
            // describes only the record that began the operation.
            EXPECT_TRUE(fits(P::CheckLayout.request, request.payload.size())) << nameOf(*row);
        }
    }
}

} // namespace CommandTableTesting
