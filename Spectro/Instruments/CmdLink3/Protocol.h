// The binary command records of the newer-generation instruments, as bytes, and the firmware
// constants that cmdlink3 and the instrument simulator must agree on. Nothing here does I/O.
//
// A request record is the command group and the operation (16-bit big-endian each) followed by
// the command's payload; the reply record is a 16-bit big-endian status word (0: accepted)
// followed by the payload the command expects. Numbers in payloads are 32-bit big-endian two's
// complement words unless a command says otherwise. Long operations are followed by checks
// (operation 3) whose 2-byte payload is a progress word.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>

namespace CmdLink3::Protocol {

// Operations of a request record.
inline constexpr std::uint16_t OpExecute = 1; // execute or set
inline constexpr std::uint16_t OpCancel = 2;
inline constexpr std::uint16_t OpCheck = 3;
inline constexpr std::uint16_t OpGet = 4;
inline constexpr std::uint16_t OpGetMode = 5;

// Progress words of a check reply.
inline constexpr std::uint16_t ProgressEnded = 0;
inline constexpr std::uint16_t ProgressRunning = 0xFFF3;
inline constexpr std::uint16_t ProgressRunningToo = 0xFFF2;
inline constexpr std::uint16_t ProgressCancelled = 0xFFF5; // the check after a cancel
inline constexpr std::uint16_t ProgressBaselineEnd = 0xFFE8;

// Status words.
inline constexpr std::uint16_t StatusOk = 0;
inline constexpr std::uint16_t StatusUnknownCommand = 0xFFFE; // the firmware does not know the command

// Command groups: the first word of a request record, by what they command.
namespace Group {
inline constexpr std::uint16_t Communication = 0x0100;
inline constexpr std::uint16_t SerialNumber = 0x0200;
inline constexpr std::uint16_t InstrumentType = 0x0210;
inline constexpr std::uint16_t Initialization = 0x0300;
inline constexpr std::uint16_t LampMirror = 0x0500;
inline constexpr std::uint16_t LampChangeWavelength = 0x0510;
inline constexpr std::uint16_t LampStatus = 0x0600;
inline constexpr std::uint16_t SlitWidth = 0x0700;
inline constexpr std::uint16_t Filter = 0x0800;
inline constexpr std::uint16_t GratingChangeWavelength = 0x0910;
inline constexpr std::uint16_t BeamMode = 0x0C00;
inline constexpr std::uint16_t Detector = 0x0F00;
inline constexpr std::uint16_t DetectorChangeWavelength = 0x0F10;
inline constexpr std::uint16_t DetectorUnit = 0x1000;
inline constexpr std::uint16_t DataSRMode = 0x1100;
inline constexpr std::uint16_t MirrorProtect = 0x1500;
inline constexpr std::uint16_t Wavelength = 0x1600;
inline constexpr std::uint16_t AutoZero = 0x1700;
inline constexpr std::uint16_t Baseline = 0x1800;
inline constexpr std::uint16_t DataUnit = 0x1900;
inline constexpr std::uint16_t Accumulation = 0x1A00;
inline constexpr std::uint16_t CurrentData = 0x2000;
inline constexpr std::uint16_t WavelengthScanParameters = 0x2100;
inline constexpr std::uint16_t TimeScanParameters = 0x2200;
inline constexpr std::uint16_t DataAcquisition = 0x2300;
inline constexpr std::uint16_t ScanData = 0x2500;
inline constexpr std::uint16_t MultiCell = 0x2700;
inline constexpr std::uint16_t MultiCellPosition = 0x2710;
inline constexpr std::uint16_t Sipper = 0x2800;
inline constexpr std::uint16_t SyringeSipperInitialization = 0x2900;
inline constexpr std::uint16_t SyringeSipper = 0x2910;
inline constexpr std::uint16_t SipperKey = 0x2A10;
inline constexpr std::uint16_t SampleChangerSignal = 0x2B00;
inline constexpr std::uint16_t XYStageInitialization = 0x2D10;
inline constexpr std::uint16_t XYStageBasePosition = 0x2D21;
inline constexpr std::uint16_t XYStagePosition = 0x2D22;
inline constexpr std::uint16_t XYStagePositionPulse = 0x2D23;
inline constexpr std::uint16_t XYStageMeasurementMode = 0x2D24;
inline constexpr std::uint16_t XYStageAxisType = 0x2D25;
inline constexpr std::uint16_t XYStageDetachPosition = 0x2D26;
inline constexpr std::uint16_t XYStageSequence = 0x2D30;
inline constexpr std::uint16_t XYStageSequenceFlag = 0x2D31;
inline constexpr std::uint16_t XYStageSequenceData = 0x2D40;
inline constexpr std::uint16_t XYStageSequenceDelete = 0x2D41;
inline constexpr std::uint16_t XYStageEmergencyStop = 0x2D51;
inline constexpr std::uint16_t XYStageVersion = 0x2D65;
inline constexpr std::uint16_t ProtocolChange = 0x3200;
inline constexpr std::uint16_t DetectorGain = 0x3800;
inline constexpr std::uint16_t SlitProgram = 0x3900;
inline constexpr std::uint16_t StartSwitchLED = 0x4100;
inline constexpr std::uint16_t Beep = 0x4300;
inline constexpr std::uint16_t BiasCurrentRead = 0x4400;
inline constexpr std::uint16_t TcCurrentData = 0x4500;
inline constexpr std::uint16_t PbSTemperatureControl = 0x4700;
inline constexpr std::uint16_t SectorSpeed = 0x4900;
inline constexpr std::uint16_t LampUsedTime = 0x4A00;
inline constexpr std::uint16_t BiasCurrentWrite = 0x9200;
inline constexpr std::uint16_t TimeConstant = 0x9300;
inline constexpr std::uint16_t SystemVersion = 0x9900;
inline constexpr std::uint16_t SystemLock = 0x9A00;
} // namespace Group

// Command groups the link itself uses.
inline constexpr std::uint16_t GroupCommunication = Group::Communication;
inline constexpr std::uint16_t GroupProtocolChange = Group::ProtocolChange; // back to the framed protocol

// Firmware constants ------------------------------------------------------------------------

// An instrument that still speaks the framed protocol is asked for its model with the greeting's
// command character followed by this text, answers with its identity text, and takes the switch
// character (a command of its own, without reply) as the order to speak the binary protocol.
inline constexpr std::string_view IdentityQuery = "IDENTIFY?";
static_assert(IdentityQuery.size() == 9);
inline constexpr std::string_view ModelIdentity = "RX6UV3";
static_assert(ModelIdentity.size() == 6);
inline constexpr char SwitchCharacter = 'Z';
// The text of the communication check (group 0x0100) that the newer-generation driver sends,
// with its terminating zero.
inline constexpr std::string_view CheckText = "UVCHECK3";
static_assert(CheckText.size() == 8);

// Bytes -------------------------------------------------------------------------------------

inline void put16(std::string& out, std::uint16_t v)
{
    out += char(v >> 8);
    out += char(v & 0xFF);
}

inline void put32(std::string& out, std::int32_t value)
{
    const auto v = std::uint32_t(value);
    out += char(v >> 24);
    out += char((v >> 16) & 0xFF);
    out += char((v >> 8) & 0xFF);
    out += char(v & 0xFF);
}

inline std::uint16_t get16(const void* p)
{
    const auto* b = static_cast<const unsigned char*>(p);
    return std::uint16_t((b[0] << 8) | b[1]);
}

inline std::int32_t get32(const void* p)
{
    const auto* b = static_cast<const unsigned char*>(p);
    return std::int32_t((std::uint32_t(b[0]) << 24) | (std::uint32_t(b[1]) << 16) | (std::uint32_t(b[2]) << 8) |
                        std::uint32_t(b[3]));
}

// A photometric value on the wire: a big-endian IEEE-754 single.
inline void putFloat(std::string& out, float value)
{
    std::uint32_t bits;
    std::memcpy(&bits, &value, 4);
    put32(out, std::int32_t(bits));
}

inline float getFloat(const void* p)
{
    const auto bits = std::uint32_t(get32(p));
    float value;
    std::memcpy(&value, &bits, 4);
    return value;
}

inline std::string requestRecord(std::uint16_t group, std::uint16_t operation, std::string_view payload = {})
{
    std::string r;
    r.reserve(4 + payload.size());
    put16(r, group);
    put16(r, operation);
    r += payload;
    return r;
}

inline std::string replyRecord(std::uint16_t status, std::string_view payload = {})
{
    std::string r;
    r.reserve(2 + payload.size());
    put16(r, status);
    r += payload;
    return r;
}

// The parts of a request record; false when it is shorter than its head.
struct Request {
    std::uint16_t group = 0;
    std::uint16_t operation = 0;
    std::string payload;
};
inline bool parseRequest(std::string_view record, Request& out)
{
    if (record.size() < 4)
        return false;
    out.group = get16(record.data());
    out.operation = get16(record.data() + 2);
    out.payload.assign(record.substr(4));
    return true;
}


// Words, in order, as one payload.
inline std::string words(std::initializer_list<std::int32_t> values)
{
    std::string out;
    for (std::int32_t v : values)
        put32(out, v);
    return out;
}

// Change-wavelength tables ------------------------------------------------------------------

// From this wavelength (0.01 nm) up, code (a lamp, detector or grating) is used.
struct WavelengthEntry {
    std::int32_t wavelength;
    std::int32_t code;
};

// The count, then each entry's wavelength and code.
inline std::string packWavelengthTable(const WavelengthEntry* entries, int count)
{
    std::string out;
    put32(out, count);
    for (int i = 0; i < count; ++i) {
        put32(out, entries[i].wavelength);
        put32(out, entries[i].code);
    }
    return out;
}

// Entries stored: the smaller of the table's count, the capacity and the entries that arrived.
inline int unpackWavelengthTable(const void* payload, size_t bytes, WavelengthEntry* out, int capacity)
{
    if (bytes < 4 || capacity <= 0)
        return 0;
    const auto* p = static_cast<const unsigned char*>(payload);
    const std::int32_t announced = get32(p);
    const int n = std::min({announced < 0 ? 0 : int(announced), capacity, int((bytes - 4) / 8)});
    for (int i = 0; i < n; ++i) {
        out[i].wavelength = get32(p + 4 + 8 * i);
        out[i].code = get32(p + 8 + 8 * i);
    }
    return n;
}

// Selector translations -------------------------------------------------------------------------

// Pairs of (argument, wire value). toWire: nullopt for an argument the table does not list;
// fromWire: a wire value the table does not list passes unchanged.
struct Translation {
    std::initializer_list<std::pair<std::int32_t, std::int32_t>> pairs;

    std::optional<std::int32_t> toWire(std::int32_t argument) const
    {
        for (const auto& [a, w] : pairs)
            if (a == argument)
                return w;
        return std::nullopt;
    }
    std::int32_t fromWire(std::int32_t wire) const
    {
        for (const auto& [a, w] : pairs)
            if (w == wire)
                return a;
        return wire;
    }
};

// Lamp 0 is the deuterium lamp (wire 2), lamp 1 the tungsten-iodine lamp (wire 1); the same codes
// serve the lamp change table, and the lamp mirror adds "neither" (2 as 3) and "both" (-1).
inline const Translation Lamp{{{0, 2}, {1, 1}}};
inline const Translation LampCode{{{0, 2}, {1, 1}, {2, 3}}};
inline const Translation LampMirror{{{0, 2}, {1, 1}, {2, 3}, {-1, -1}}};
inline const Translation BeamMode{{{0, 2}, {1, 1}, {2, 3}}};
// A grating table sends the codes 0..2 and reads back 1 and 2 only (wire 3 stays 3).
inline const Translation GratingCode{{{0, 1}, {1, 2}, {2, 3}}};
inline const Translation GratingCodeReply{{{0, 1}, {1, 2}}};
// Detector units 0..2 travel as 1..3; unit 3, which no instrument has, travels as 4. A unit read
// back translates 1..3 only (wire 4 stays 4).
inline const Translation DetectorUnit{{{0, 1}, {1, 2}, {2, 3}, {3, 4}}};
inline const Translation DetectorUnitReply{{{0, 1}, {1, 2}, {2, 3}}};
inline const Translation DetectorCode{{{0, 1}, {1, 2}, {2, 3}}};
inline const Translation DetectorMode{{{0, 1}, {1, 2}, {2, 3}, {-1, -1}}};
inline const Translation SipperDirection{{{0, 3}, {1, 1}, {2, 2}}};
inline const Translation SyringeMode{{{0, 1}, {1, 2}}};

// Scan data -----------------------------------------------------------------------------------

// The 13-byte head of a scan-data reply: byte 0 the acquisition state (0 running, 1 ended),
// bytes 1-4 the index of the chunk's first point, bytes 5-8 the points acquired so far, bytes
// 9-12 the number of values that follow, each a big-endian single.
inline constexpr size_t ScanHeadBytes = 13;
struct ScanHead {
    std::int32_t state;
    std::int32_t firstIndex;
    std::int32_t acquired;
    std::int32_t count;
};
inline std::string scanHead(const ScanHead& h)
{
    std::string out(1, char(h.state));
    put32(out, h.firstIndex);
    put32(out, h.acquired);
    put32(out, h.count);
    return out;
}
inline ScanHead parseScanHead(const void* p)
{
    const auto* b = static_cast<const unsigned char*>(p);
    return {b[0], get32(b + 1), get32(b + 5), get32(b + 9)};
}
// The acquisition state in the first head word that Uv3GetScanData returns (bytes 0-3).
inline int scanStateOf(std::int32_t head0)
{
    return int(std::uint32_t(head0) >> 24);
}

} // namespace CmdLink3::Protocol
