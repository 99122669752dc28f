// The request and reply layouts of every command record: cmdlink3 sizes its requests and the
// replies it expects from this table, and the instrument simulator sizes its answers from it, so
// the two cannot drift apart.
//
// A layout is a string of fields, in order: 'L' a 32-bit word, 'F' a 32-bit single, 'H' a 16-bit
// word, 'x' two bytes not used, 'c' one byte, 'T' eight bytes of NUL-padded text, and a final
// '*' for a tail whose length the record itself (or the caller) gives.
#pragma once

#include "Spectro/Instruments/CmdLink3/Protocol.h"

#include <cstdint>
#include <span>
#include <string_view>

namespace CmdLink3::Protocol {

struct CommandLayout {
    std::uint16_t group;
    std::uint16_t operation;
    std::string_view request; // the payload after group and operation
    std::string_view reply;   // the payload after the status word of an accepted reply
};

// Bytes of a layout's fixed fields (a '*' tail adds nothing).
constexpr int layoutBytes(std::string_view layout)
{
    int bytes = 0;
    for (char c : layout)
        bytes += c == 'L' || c == 'F' ? 4 : c == 'T' ? 8 : c == 'c' ? 1 : c == '*' ? 0 : 2;
    return bytes;
}

// Whether the layout ends in a tail of variable length.
constexpr bool hasTail(std::string_view layout)
{
    return !layout.empty() && layout.back() == '*';
}

namespace Layouts {
inline constexpr CommandLayout Table[] = {
    {Group::Communication, OpExecute, "*", ""},
    {Group::SerialNumber, OpGet, "", "TT"},
    {Group::InstrumentType, OpGet, "", "TT"},
    {Group::Initialization, OpExecute, "LL", ""},
    {Group::Initialization, OpGet, "", "*"}, // as many bytes as the caller asks for
    {Group::LampMirror, OpExecute, "L", ""},
    {Group::LampMirror, OpGet, "", "L"},
    {Group::LampMirror, OpGetMode, "", "L"},
    {Group::LampChangeWavelength, OpExecute, "L*", ""}, // the count, then wavelength and code pairs
    {Group::LampChangeWavelength, OpGet, "", "L*"},
    {Group::LampStatus, OpExecute, "LL", ""},
    {Group::LampStatus, OpGet, "L", "L"},
    {Group::LampStatus, OpGetMode, "L", "L"},
    {Group::SlitWidth, OpExecute, "L", ""},
    {Group::SlitWidth, OpGet, "", "LL"},
    {Group::SlitWidth, OpGetMode, "", "L"},
    {Group::Filter, OpExecute, "L", ""},
    {Group::Filter, OpGet, "", "LT"},
    {Group::Filter, OpGetMode, "", "L"},
    {Group::GratingChangeWavelength, OpExecute, "LL*", ""},
    {Group::GratingChangeWavelength, OpGet, "L", "L*"},
    {Group::BeamMode, OpExecute, "L", ""},
    {Group::BeamMode, OpGet, "", "L"},
    {Group::Detector, OpExecute, "LL", ""},
    {Group::Detector, OpGet, "L", "L"},
    {Group::Detector, OpGetMode, "L", "L"},
    {Group::DetectorChangeWavelength, OpExecute, "LL*", ""},
    {Group::DetectorChangeWavelength, OpGet, "L", "L*"},
    {Group::DetectorUnit, OpExecute, "LL", ""},
    {Group::DetectorUnit, OpGet, "L", "L"},
    {Group::DataSRMode, OpExecute, "L", ""},
    {Group::DataSRMode, OpGet, "", "L"},
    {Group::MirrorProtect, OpExecute, "L", ""},
    {Group::MirrorProtect, OpGet, "", "L"},
    {Group::Wavelength, OpExecute, "L", ""},
    {Group::Wavelength, OpGet, "", "L"},
    {Group::AutoZero, OpExecute, "L", ""},
    {Group::Baseline, OpExecute, "", ""},
    {Group::DataUnit, OpExecute, "L", ""},
    {Group::DataUnit, OpGet, "", "L"},
    {Group::Accumulation, OpExecute, "L", ""},
    {Group::Accumulation, OpGet, "", "L"},
    {Group::CurrentData, OpGet, "", "F"},
    {Group::WavelengthScanParameters, OpExecute, "LLL", ""},
    {Group::WavelengthScanParameters, OpGet, "", "LLLc"},
    {Group::TimeScanParameters, OpExecute, "LLL", ""},
    {Group::TimeScanParameters, OpGet, "", "LLL"},
    {Group::DataAcquisition, OpExecute, "LL", ""},
    {Group::ScanData, OpGet, "LLL", "cLLL*"}, // the scan head, then its values
    {Group::MultiCell, OpExecute, "L", ""},
    {Group::MultiCell, OpGet, "", "L"},
    {Group::MultiCellPosition, OpExecute, "L", ""},
    {Group::MultiCellPosition, OpGet, "", "L"},
    {Group::Sipper, OpExecute, "LLL", ""},
    {Group::SyringeSipperInitialization, OpExecute, "", ""},
    {Group::SyringeSipperInitialization, OpGet, "", "L"},
    {Group::SyringeSipper, OpExecute, "LLL", ""},
    {Group::SipperKey, OpExecute, "L", ""},
    {Group::SipperKey, OpGet, "", "L"},
    {Group::SampleChangerSignal, OpExecute, "L", ""},
    {Group::SampleChangerSignal, OpGet, "", "L"},
    {Group::XYStageInitialization, OpExecute, "", ""},
    {Group::XYStageInitialization, OpGet, "", "HHHH"},
    {Group::XYStageBasePosition, OpExecute, "", ""},
    {Group::XYStageBasePosition, OpGet, "", "H"},
    {Group::XYStagePosition, OpExecute, "LL", ""},
    {Group::XYStagePosition, OpGet, "", "HLLLL"},
    {Group::XYStagePositionPulse, OpExecute, "LL", ""},
    {Group::XYStagePositionPulse, OpGet, "L", "HLLL"},
    {Group::XYStageMeasurementMode, OpExecute, "L", ""},
    {Group::XYStageMeasurementMode, OpGet, "", "HLLLL"},
    {Group::XYStageAxisType, OpExecute, "L", ""},
    {Group::XYStageAxisType, OpGet, "", "xLLLL"},
    {Group::XYStageDetachPosition, OpExecute, "", ""},
    {Group::XYStageDetachPosition, OpGet, "", "H"},
    {Group::XYStageSequence, OpExecute, "LL", ""},
    {Group::XYStageSequence, OpGet, "", "HHHLLLL"},
    {Group::XYStageSequenceFlag, OpExecute, "L", ""},
    {Group::XYStageSequenceFlag, OpGet, "", "xL"},
    {Group::XYStageSequenceData, OpExecute, "*", ""},
    {Group::XYStageSequenceData, OpGet, "", "HHHL"},
    {Group::XYStageSequenceDelete, OpExecute, "", ""},
    {Group::XYStageEmergencyStop, OpExecute, "L", ""},
    {Group::XYStageEmergencyStop, OpGet, "", "xLL"},
    {Group::XYStageVersion, OpGet, "", "HHL"},
    {Group::ProtocolChange, OpExecute, "", ""},
    {Group::DetectorGain, OpExecute, "LLL", ""},
    {Group::DetectorGain, OpGet, "LL", "L"},
    {Group::DetectorGain, OpGetMode, "LL", "L"},
    {Group::SlitProgram, OpExecute, "L", ""},
    {Group::SlitProgram, OpGet, "", "L"},
    {Group::StartSwitchLED, OpExecute, "L", ""},
    {Group::Beep, OpExecute, "L", ""},
    {Group::BiasCurrentRead, OpGet, "", "*"}, // a status block of up to 2048 bytes
    {Group::TcCurrentData, OpExecute, "", ""},
    {Group::TcCurrentData, OpGet, "", "F"},
    {Group::PbSTemperatureControl, OpExecute, "", ""},
    {Group::PbSTemperatureControl, OpGet, "", "L"},
    {Group::SectorSpeed, OpExecute, "L", ""},
    {Group::SectorSpeed, OpGet, "", "LHH"},
    {Group::LampUsedTime, OpExecute, "LL", ""},
    {Group::LampUsedTime, OpGet, "L", "L"},
    {Group::BiasCurrentWrite, OpExecute, "LLL", ""},
    {Group::TimeConstant, OpExecute, "LL", ""},
    {Group::TimeConstant, OpGet, "", "LL"},
    {Group::SystemVersion, OpGet, "", "HHHHLHHLHHLxx"},
    {Group::SystemLock, OpExecute, "", ""},
};
} // namespace Layouts

inline constexpr std::span<const CommandLayout> CommandLayouts{Layouts::Table};

// Every long operation's check and cancel share one layout: no payload, and a progress word
// back from a check.
inline constexpr CommandLayout CheckLayout{0, OpCheck, "", "H"};
inline constexpr CommandLayout CancelLayout{0, OpCancel, "", ""};

// The layout of (group, operation); nullptr for a record the command set does not have.
constexpr const CommandLayout* findLayout(std::uint16_t group, std::uint16_t operation)
{
    if (operation == OpCheck)
        return &CheckLayout;
    if (operation == OpCancel)
        return &CancelLayout;
    for (const CommandLayout& row : CommandLayouts)
        if (row.group == group && row.operation == operation)
            return &row;
    return nullptr;
}

// The reply layout of a record the command set has (checked when built).
constexpr std::string_view replyLayout(std::uint16_t group, std::uint16_t operation)
{
    const CommandLayout* row = findLayout(group, operation);
    return row ? row->reply : std::string_view("?");
}

constexpr int replyBytes(std::uint16_t group, std::uint16_t operation)
{
    return layoutBytes(replyLayout(group, operation));
}

static_assert(layoutBytes("cLLL*") == int(ScanHeadBytes));
static_assert(replyBytes(Group::SystemVersion, OpGet) == 32);

} // namespace CmdLink3::Protocol
