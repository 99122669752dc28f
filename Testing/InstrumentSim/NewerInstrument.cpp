/*
 * Answers the binary request records of a simulated spectrophotometer, with no clock and no I/O of
 * its own. A request text enters at answer, which parses it, takes the mutex and passes group,
 * operation and payload to handle; from there plain settings go through the register table and the
 * other groups through two switches, one for Set and one for Get. Long operations advance by
 * polling: a Set only starts one, each Check counts it down, and its effect on the state appears
 * with the Check that reports the end. An acquisition computes its points in full when it starts,
 * then releases them in portions as the host checks or reads. Optical values come from an
 * InstrumentModel held as a member, so this class keeps only the state of the protocol.
 */
#include "Testing/InstrumentSim/NewerInstrument.h"

#include "Spectro/Instruments/CmdLink3/CommandTable.h"
#include "Spectro/Instruments/CmdLink3/Protocol.h"

#include <algorithm>
#include <cmath>

namespace Testing::InstrumentSim {

namespace RP = CmdLink3::Protocol;
namespace G = CmdLink3::Protocol::Group;
using RP::words;

namespace {

// Groups whose Set value is kept and answered to the Get of the same selector: the number of
// selector words, and the value before any Set.
struct Register {
    std::uint16_t group;
    // Leading 32-bit words of the payload that pick one of several independent values; the bytes
    // after them are the value itself. With 1, a Set of 8 bytes stores its last 4 under the key
    // made from its first 4.
    int selectorWords;
    std::string initial;
};

std::string table(std::initializer_list<RP::WavelengthEntry> entries)
{
    const std::vector<RP::WavelengthEntry> v(entries);
    return RP::packWavelengthTable(v.data(), int(v.size()));
}

const std::vector<Register>& registers()
{
    // A group listed here is answered entirely by the register branch of handle and does not reach
    // the Set and Get switches further down, so a case added there for it would have no effect.
    static const std::vector<Register> r = {
        {G::LampMirror, 0, words({-1})},
        {G::LampChangeWavelength, 0, table({{31000, 1}, {10000, 2}})},
        {G::SlitWidth, 0, words({1})},
        {G::Filter, 0, words({-1})},
        {G::GratingChangeWavelength, 1, table({{72000, 2}, {10000, 1}})},
        {G::BeamMode, 0, words({1})},
        {G::Detector, 1, words({-1})},
        {G::DetectorChangeWavelength, 1, table({{165000, 3}, {83000, 2}, {10000, 1}})},
        {G::DetectorUnit, 1, words({1})},
        {G::DataSRMode, 0, words({1})},
        {G::MirrorProtect, 0, words({1})},
        {G::DataUnit, 0, words({1})},
        {G::Accumulation, 0, words({1})},
        {G::WavelengthScanParameters, 0, words({70000, 40000, 100})},
        {G::TimeScanParameters, 0, words({0, 100, 1})},
        {G::MultiCellPosition, 0, words({1})},
        {G::Sipper, 0, words({0, 0, 1})},
        {G::SyringeSipper, 0, words({0, 0, 1})},
        {G::SipperKey, 0, words({0})},
        {G::SampleChangerSignal, 0, words({0})},
        {G::XYStageAxisType, 0, words({0})},
        {G::XYStageSequenceFlag, 0, words({0})},
        {G::DetectorGain, 2, words({50})},
        {G::SlitProgram, 0, words({0})},
        {G::StartSwitchLED, 0, words({0})},
        {G::SectorSpeed, 0, words({0})},
        {G::TimeConstant, 0, words({1, -1})},
    };
    return r;
}

// The pointer refers into the static table and stays valid for the life of the program. A null
// result is how handle learns that a group is not a plain setting.
const Register* findRegister(std::uint16_t group)
{
    for (const auto& r : registers())
        if (r.group == group)
            return &r;
    return nullptr;
}

// The group's two bytes followed by the raw selector bytes, so each selector value of a group has
// its own entry in the one map. Groups without a selector use the bare two-byte key.
std::string registerKey(std::uint16_t group, const std::string& selector)
{
    std::string k;
    RP::put16(k, group);
    return k + selector;
}

// Fixed field of 16 bytes: longer text is cut, shorter text is filled with NULs. A 10-character
// name gets 6 NULs.
std::string text16(const std::string& s)
{
    std::string t = s.substr(0, 16);
    t.resize(16, '\0');
    return t;
}

std::string ok(const std::string& payload = {})
{
    return RP::replyRecord(RP::StatusOk, payload);
}

std::string unknown()
{
    return RP::replyRecord(RP::StatusUnknownCommand);
}

// The 32-bit word at a word index, or the fallback when the payload ends before that word is
// complete. Index 1 needs 8 bytes; a payload of 7 gives the fallback. Callers therefore read
// optional parameters without checking the length first.
std::int32_t wordAt(const std::string& payload, size_t index, std::int32_t fallback = 0)
{
    return payload.size() >= 4 * (index + 1) ? RP::get32(payload.data() + 4 * index) : fallback;
}

// Long operations: their Execute returns at once, their checks report 0xFFF3 for a while.
bool isLongOperation(std::uint16_t group)
{
    switch (group) {
    case G::Initialization: case G::Wavelength: case G::Baseline: case G::MultiCell: case G::SyringeSipperInitialization: case G::XYStageInitialization: case G::XYStageBasePosition: case G::XYStagePosition:
    case G::XYStagePositionPulse: case G::XYStageMeasurementMode: case G::XYStageDetachPosition: case G::XYStageSequence:
        return true;
    default:
        return false;
    }
}

// Groups whose Set is accepted without a register (actions).
bool isAction(std::uint16_t group)
{
    // Consulted only as the last resort of the Set switch. Groups listed here that also have a
    // case of their own in that switch, such as XYStageSequenceDelete, are answered by that case.
    switch (group) {
    case G::Communication: case G::AutoZero: case G::XYStageSequenceData: case G::XYStageSequenceDelete: case G::XYStageEmergencyStop: case G::ProtocolChange: case G::Beep: case G::TcCurrentData:
    case G::PbSTemperatureControl: case G::BiasCurrentWrite: case G::SystemLock:
        return true;
    default:
        return false;
    }
}

} // namespace

// The optics are built by a lambda that reads m_options, so m_options has to be declared before
// m_optics in the class: members are initialised in declaration order, not in the order written
// here. Only the concentration is carried over; the other optical settings keep the ModelOptions
// defaults.
NewerInstrumentModel::NewerInstrumentModel(NewerModelOptions options)
    : m_options(std::move(options)), m_optics([this] {
          ModelOptions o;
          o.concentration = m_options.concentration;
          return o;
      }())
{
}

// Presses add up. Each later read of SipperKey takes one away and answers 1 until none are left.
void NewerInstrumentModel::pressSipperKey(int times)
{
    std::lock_guard lock(m_mutex);
    m_keyPresses += times;
}

// The wavelength last reached. A Set of Wavelength changes only the target; this value follows
// when a Check reports the end of the move.
int NewerInstrumentModel::wavelength() const
{
    std::lock_guard lock(m_mutex);
    return m_wavelength;
}

bool NewerInstrumentModel::lampOn(int wireLamp) const
{
    std::lock_guard lock(m_mutex);
    return wireLamp >= 0 && wireLamp < 4 && m_lamps[wireLamp];
}

std::vector<float> NewerInstrumentModel::acquisitionPoints() const
{
    std::lock_guard lock(m_mutex);
    return m_points;
}

// Wavelengths here are in hundredths of a nanometre, the optics take nanometres: 50000 becomes
// 500.0. It takes no lock, so handle and startAcquisition can call it while answer holds the
// mutex.
float NewerInstrumentModel::reading(int wavelength) const
{
    return float(m_optics.absorbance(wavelength / 100.0));
}

// The single entry for requests. The mutex is held for the whole of handle, so a request is seen
// complete or not at all by the accessors that lock. The private methods below rely on this lock
// and do not take it themselves.
std::string NewerInstrumentModel::answer(const std::string& request)
{
    RP::Request r;
    if (!RP::parseRequest(request, r))
        return unknown();
    std::lock_guard lock(m_mutex);
    return handle(r.group, r.operation, r.payload);
}

std::string NewerInstrumentModel::startLong(std::uint16_t group, std::uint16_t endWord)
{
    // Replaces an entry already pending for the group, including its cancel mark, so a new Set
    // restarts the countdown.
    m_long[group] = {m_options.busyChecks, false, endWord};
    return ok();
}

// One poll of a long operation. With busyChecks at 2 the first two Checks report running and the
// third reports the end word, applies the effect and drops the entry; further Checks find no entry
// and report ended.
std::string NewerInstrumentModel::checkLong(std::uint16_t group)
{
    std::string word;
    if (group == G::DataAcquisition) {
        // Releasing the points comes before choosing the word, so the Check that makes the last
        // point available already reports the end. The cancel mark of an acquisition is not erased
        // here as it is for other groups: it is reported on every Check until the next start
        // resets it.
        advanceAcquisition();
        const auto it = m_long.find(group);
        const bool cancelled = it != m_long.end() && it->second.cancelled;
        RP::put16(word, cancelled     ? RP::ProgressCancelled
                        : m_acquiring ? RP::ProgressRunning
                                      : RP::ProgressEnded);
        return ok(word);
    }
    auto it = m_long.find(group);
    if (it == m_long.end()) {
        RP::put16(word, RP::ProgressEnded);
        return ok(word);
    }
    LongOperation& op = it->second;
    // A cancelled operation reports so once and is then forgotten. Returning here skips the
    // effects below, so a cancelled move leaves the wavelength or stage position where it was.
    if (op.cancelled) {
        RP::put16(word, RP::ProgressCancelled);
        m_long.erase(it);
        return ok(word);
    }
    if (op.checksLeft > 0) {
        op.checksLeft--;
        RP::put16(word, RP::ProgressRunning);
        return ok(word);
    }
    RP::put16(word, op.endWord);
    // The effects belong to the end of the operation: until this point a Get still answers the old
    // state, as it would while the hardware is moving.
    if (group == G::Wavelength)
        m_wavelength = m_target;
    if (group == G::SyringeSipperInitialization)
        m_syringeInitialised = true;
    if (group == G::XYStageInitialization)
        m_stageInitialised = true;
    if (group == G::XYStagePosition)
        std::copy(std::begin(m_stageTarget), std::end(m_stageTarget), std::begin(m_stagePosition));
    if (group == G::XYStageSequence)
        finishSequenceStep();
    // The entry is erased last because op refers into it.
    m_long.erase(it);
    return ok(word);
}

// Computes every point of the run at once from the stored scan parameters. Kind 1 is a wavelength
// scan, any other value a time scan.
void NewerInstrumentModel::startAcquisition(int kind)
{
    m_points.clear();
    if (kind == 1) {
        // A register has no map entry until its group is first addressed, so the table's initial
        // value stands in until then. The null result of findRegister is not tested, which means
        // both scan parameter groups must stay in registers().
        const std::string p = m_registers.count(registerKey(G::WavelengthScanParameters, {}))
                                  ? m_registers[registerKey(G::WavelengthScanParameters, {})]
                                  : findRegister(G::WavelengthScanParameters)->initial;
        // The sign of the interval is ignored and the direction is taken from start and end; an
        // interval of 0 becomes 1 so that the loop advances. The initial 70000, 40000, 100 runs
        // downwards in steps of -100 and gives 301 points, both ends included.
        const int start = wordAt(p, 0), end = wordAt(p, 1), interval = std::max(1, std::abs(wordAt(p, 2)));
        const int step = end >= start ? interval : -interval;
        for (int wl = start; step > 0 ? wl <= end : wl >= end; wl += step)
            m_points.push_back(reading(wl));
    } else {
        const std::string p = m_registers.count(registerKey(G::TimeScanParameters, {}))
                                  ? m_registers[registerKey(G::TimeScanParameters, {})]
                                  : findRegister(G::TimeScanParameters)->initial;
        const int time = wordAt(p, 1), interval = std::max(1, wordAt(p, 2));
        // The optics get the point's index, not its time. The end point counts too: time 100 at
        // interval 1 gives 101 points.
        for (int i = 0; i <= time / interval; ++i)
            m_points.push_back(float(m_optics.timeCourse(i)));
    }
    m_available = 0;
    m_delivered = 0;
    m_acquiring = true;
    // A fresh entry clears the cancel mark of an earlier run; without this the new run would
    // report cancelled from its first Check.
    m_long[G::DataAcquisition] = {};
}

// Called by each Check of the acquisition and each ScanData read. At least one point is released
// per call, so a run ends even with pointsPerCheck at 0. With 301 points and 100 per check the
// available count goes 100, 200, 300, 301, and the fourth call ends the run.
void NewerInstrumentModel::advanceAcquisition()
{
    if (!m_acquiring)
        return;
    m_available = std::min(m_points.size(), m_available + size_t(std::max(1, m_options.pointsPerCheck)));
    if (m_available == m_points.size())
        m_acquiring = false;
}

// The order of the tests decides the answer: refusal of a Set first, then Check and Cancel, which
// apply to any group, then registers, then Set and Get of the remaining groups. The caller must
// hold the mutex.
std::string NewerInstrumentModel::handle(std::uint16_t group, std::uint16_t op, const std::string& payload)
{
    // Only the Set of a refused group fails; its Get, Check and Cancel are still answered.
    if (op == RP::OpExecute && std::find(m_options.refusedGroups.begin(), m_options.refusedGroups.end(),
                                         int(group)) != m_options.refusedGroups.end())
        return RP::replyRecord(0x0001);
    if (op == RP::OpCheck)
        return checkLong(group);
    // Cancel always answers ok, even when nothing is running. For other groups it only marks the
    // entry, and the next Check reports the cancellation.
    if (op == RP::OpCancel) {
        if (group == G::DataAcquisition) {
            m_acquiring = false;
            m_long[group].cancelled = true;
        } else if (auto it = m_long.find(group); it != m_long.end()) {
            it->second.cancelled = true;
            // An origin search broken off leaves the stage to be initialised again.
            if (group == G::XYStageInitialization)
                m_stageInitialised = false;
        }
        return ok();
    }

    // Registers: Set stores, Get answers (the Get forms that differ are below).
    if (const Register* reg = findRegister(group)) {
        const size_t selectorBytes = 4 * size_t(reg->selectorWords);
        const std::string selector = payload.substr(0, std::min(selectorBytes, payload.size()));
        std::string& value = m_registers[registerKey(group, selector)];
        // The first access of a selector creates an empty entry, which takes the table's initial
        // value. An empty string therefore means not yet set.
        if (value.empty())
            value = reg->initial;
        if (op == RP::OpExecute) {
            // A Set that carries nothing beyond its selector is accepted and leaves the value as
            // it was.
            if (payload.size() > selectorBytes)
                value = payload.substr(selectorBytes);
            return ok();
        }
        const std::int32_t first = wordAt(value, 0);
        switch (group) {
        case G::LampMirror: // the position of the lamp mirror: the lamp it shows
            // Get answers the effective state and GetMode the stored setting. A stored -1 reads
            // back as -1 with GetMode but as 1 with Get.
            return ok(op == RP::OpGetMode ? value : words({first == -1 ? 1 : first}));
        case G::SlitWidth: // the slit: its index and width
            // Index 3 answers 3 and 150; a stored value below 1 is treated as index 1 and answers
            // 1 and 50.
            return ok(op == RP::OpGetMode ? value : words({std::max(first, 1), 50 * std::max(first, 1)}));
        case G::Filter:
            // The explicit length of 8 keeps the terminating NUL in the record; built from the
            // literal alone the string would stop before it.
            return ok(op == RP::OpGetMode ? value
                                          : words({std::max(first, 1)}) + std::string("UV-FILT\0", 8));
        case G::Detector: // the detector in use: fixed, or the first one when changed by wavelength
            return ok(op == RP::OpGetMode ? value : words({first == -1 ? 1 : first}));
        case G::WavelengthScanParameters:
            return ok(value + std::string(1, '\0'));
        case G::SipperKey: // the key, not the LED
            // Reading consumes a press, so after pressSipperKey(2) two reads answer 1 and the
            // third answers 0. The value stored by a Set is not looked at.
            if (m_keyPresses > 0) {
                m_keyPresses--;
                return ok(words({1}));
            }
            return ok(words({0}));
        case G::XYStageAxisType:
        case G::XYStageSequenceFlag:
            return ok(std::string(2, '\0') + (group == G::XYStageAxisType ? words({first, first, first, first}) : value));
        case G::SectorSpeed:
            return ok(words({first}) + std::string("\x00\x01\x00\x02", 4));
        default:
            return ok(value);
        }
    }

    if (op == RP::OpExecute) {
        if (isLongOperation(group)) {
            if (group == G::Wavelength)
                m_target = wordAt(payload, 0);
            // MultiCell is not in the register table, but its position is kept in the same map
            // under the bare group key. It is stored at the start, so a Get answers the new cell
            // while Checks still report running.
            if (group == G::MultiCell)
                m_registers[registerKey(G::MultiCell, {})] = payload.substr(0, 4);
            if (group == G::XYStagePosition) {
                // Kept apart from m_stagePosition, which takes these coordinates only when a Check
                // reports the end of the move.
                m_stageTarget[0] = wordAt(payload, 0);
                m_stageTarget[1] = wordAt(payload, 1);
            }
            if (group == G::XYStageMeasurementMode)
                m_stageSample = wordAt(payload, 0);
            if (group == G::XYStageSequence) { // mode 0: go to that command; mode 1: step by the value
                // After a new sequence is stored the position is -1, so a step of 1 selects
                // command 0. With three commands the valid results are 0 to 2; anything else is
                // refused and the position stays unchanged.
                const int at = wordAt(payload, 0) == 0 ? wordAt(payload, 1) : m_sequenceAt + wordAt(payload, 1);
                if (at < 0 || at >= int(m_sequence.size()))
                    return RP::replyRecord(0x0001);
                m_sequenceAt = at;
            }
            // Only Baseline can end with a word of its own, and only when the options ask for it;
            // the other groups end with 0.
            return startLong(group,
                             group == G::Baseline && m_options.baselineEndWord ? RP::ProgressBaselineEnd : 0);
        }
        switch (group) {
        case G::LampStatus: {
            const int lamp = wordAt(payload, 0), mode = wordAt(payload, 1);
            // Only lamps 1 and 2 can be switched. A mode other than 0 or 1 is accepted but changes
            // nothing, while another lamp number is refused.
            if (lamp == 1 || lamp == 2) {
                if (mode == 0 || mode == 1)
                    m_lamps[lamp] = mode == 1;
                return ok();
            }
            return RP::replyRecord(0x0001);
        }
        case G::DataAcquisition:
            startAcquisition(wordAt(payload, 0));
            return ok();
        case G::LampUsedTime: {
            if (!m_options.lampTimeKnown)
                return unknown();
            const int lamp = wordAt(payload, 0);
            // A Set puts the used time of one lamp back to 0. A lamp number outside 0 to 3 is
            // answered ok without touching the array.
            if (lamp >= 0 && lamp < 4)
                m_lampTime[lamp] = 0;
            return ok();
        }
        case G::XYStageSequenceData:
            storeSequence(payload);
            return ok();
        case G::XYStageSequenceDelete:
            m_sequence.clear();
            m_sequenceAt = -1;
            return ok();
        case G::XYStageEmergencyStop:
            // Without the safety choice the stop is accepted and its parameter ignored. Otherwise
            // any nonzero word is stored as 1.
            if (m_options.stageTakesSafetyChoice)
                m_options.emergencyStop[1] = wordAt(payload, 0) != 0 ? 1 : 0;
            return ok();
        case G::PbSTemperatureControl:
            // The payload plays no part: any Set moves the state to the one the options prescribe,
            // and the next Get reports it.
            m_options.pbsState = m_options.pbsStateAfterReset;
            return ok();
        default:
            return isAction(group) ? ok() : unknown();
        }
    }

    if (op != RP::OpGet && op != RP::OpGetMode)
        return unknown();
    switch (group) {
    case G::SerialNumber:
        return ok(text16(m_options.model + " 000123"));
    case G::InstrumentType:
        return ok(text16(m_options.model));
    case G::Initialization: {
        // The item count, then per item its number and its result (big-endian words).
        std::string block(1, char(m_options.initResults.size()));
        for (size_t i = 0; i < m_options.initResults.size(); ++i) {
            RP::put16(block, std::uint16_t(i + 1));
            RP::put16(block, m_options.initResults[i]);
        }
        block.resize(std::max<size_t>(block.size(), 64), '\0');
        return ok(block);
    }
    case G::LampStatus: {
        const int lamp = wordAt(payload, 0);
        // Overheating is reported only to Get; GetMode still answers whether the lamp is switched
        // on. Lamp 0 is excluded, so 0 in the options means that no lamp is overheated.
        if (op == RP::OpGet && lamp != 0 && lamp == m_options.overheatedLamp)
            return ok(words({2}));
        return ok(words({lamp >= 1 && lamp <= 2 && m_lamps[lamp] ? 1 : 0}));
    }
    case G::Wavelength:
        return ok(words({m_wavelength}));
    case G::CurrentData: {
        std::string value;
        RP::putFloat(value, reading(m_wavelength));
        return ok(value);
    }
    case G::ScanData: {
        // A 1 in the second word starts delivery again from the first point. The third word is the
        // number of points asked for.
        if (wordAt(payload, 1) == 1)
            m_delivered = 0;
        advanceAcquisition();
        const size_t asked = size_t(std::max(0, wordAt(payload, 2)));
        // The inner min keeps the unsigned subtraction from wrapping. With 100 points available
        // and 80 delivered, a request for 50 gets 20.
        const size_t n = std::min(asked, m_available - std::min(m_available, m_delivered));
        // The head is built before m_delivered moves on, so its second word is the index of the
        // first point in this reply. The first word becomes 1 only when the run has stopped and
        // this reply reaches the last point. For 301 points with 100 released, a first request for
        // 50 answers 0, 0, 100, 50.
        std::string out =
            RP::scanHead({!m_acquiring && m_delivered + n >= m_points.size() ? 1 : 0,
                          std::int32_t(m_delivered), std::int32_t(m_available), std::int32_t(n)});
        for (size_t i = 0; i < n; ++i)
            RP::putFloat(out, m_points[m_delivered + i]);
        m_delivered += n;
        return ok(out);
    }
    case G::MultiCell: {
        const auto it = m_registers.find(registerKey(G::MultiCell, {}));
        return ok(it == m_registers.end() ? words({0}) : it->second);
    }
    case G::SyringeSipperInitialization:
        return ok(words({m_syringeInitialised ? 0 : 1}));
    case G::XYStageBasePosition:
    case G::XYStageDetachPosition:
        return ok(std::string("\x00\x01", 2)); // reached
    case G::XYStageInitialization: {
        std::string record;
        // Four 16-bit results, of which only the first can be nonzero: it is 1 until an
        // initialisation has run to its end.
        for (int i = 0; i < 4; ++i)
            RP::put16(record, i == 0 && !m_stageInitialised ? 1 : 0);
        return ok(record);
    }
    case G::XYStagePosition: { // sample type, axis type, the two coordinates
        const auto axis = m_registers.find(registerKey(G::XYStageAxisType, {}));
        std::string record(2, '\0');
        record += words({m_stageSample, axis == m_registers.end() ? 0 : wordAt(axis->second, 0), m_stagePosition[0],
                         m_stagePosition[1]});
        return ok(record);
    }
    case G::XYStageSequence: { // the current command (0xFFFF: none), 0, the command count; sample type, axis, position
        std::string record;
        RP::put16(record, std::uint16_t(m_sequenceAt));
        RP::put16(record, 0);
        RP::put16(record, std::uint16_t(m_sequence.size()));
        const auto axis = m_registers.find(registerKey(G::XYStageAxisType, {}));
        record += words({m_stageSample, axis == m_registers.end() ? 0 : wordAt(axis->second, 0), m_stagePosition[0],
                         m_stagePosition[1]});
        return ok(record);
    }
    case G::XYStageEmergencyStop:
        return ok(std::string(2, '\0') + words({m_options.emergencyStop[0], m_options.emergencyStop[1]}));
    case G::XYStageVersion:
        if (!m_options.stageVersionKnown)
            return unknown();
        return ok(std::string("\x00\x01\x00\x02", 4) + words({3}));
    case G::BiasCurrentRead: {
        std::string block(2048, '\0');
        block[16] = 0x01;
        block[17] = 0x10;
        block[18] = 0x02;
        block[19] = 0x20;
        return ok(block);
    }
    case G::TcCurrentData: {
        std::string value;
        RP::putFloat(value, reading(m_wavelength));
        return ok(value);
    }
    case G::PbSTemperatureControl:
        return ok(words({m_options.pbsState}));
    case G::LampUsedTime:
        if (!m_options.lampTimeKnown)
            return unknown();
        // The lamp number is clamped to 0 to 3 before it indexes the array, so 7 answers the time
        // of lamp 3.
        return ok(words({m_lampTime[std::clamp(wordAt(payload, 0), 0, 3)]}));
    case G::SystemVersion: {
        std::string v;
        // Entry 1 takes 4 bytes and entries 2 to 4 take 8 each because of the extra word, 28 in
        // all; the resize fills the record to 32.
        for (int i = 1; i <= 4; ++i) {
            RP::put16(v, std::uint16_t(i));
            RP::put16(v, std::uint16_t(10 * i));
            if (i > 1)
                RP::put32(v, 0);
        }
        v.resize(32, '\0');
        return ok(v);
    }
    default: {
        // Any other record the command set reads answers zeros of its size.
        const RP::CommandLayout* layout = RP::findLayout(group, op);
        return layout && !layout->reply.empty()
                   ? ok(std::string(size_t(RP::layoutBytes(layout->reply)), '\0'))
                   : unknown();
    }
    }
}

// Replaces the whole sequence and resets the position to -1, so the host has to select a command
// again afterwards.
void NewerInstrumentModel::storeSequence(const std::string& block)
{
    m_sequence.clear();
    m_sequenceAt = -1;
    // A well-formed block gives its records; any other data counts as one command the stage keeps.
    const size_t count = block.size() >= 4 ? (std::uint8_t(block[2]) << 8 | std::uint8_t(block[3])) : 0;
    // The size must fit the count exactly: 4 bytes of head, 20 per record and 2 after the last. A
    // count of 2 needs 46 bytes, with records at offsets 4 and 24.
    if (block.size() != 6 + 20 * count) {
        if (!block.empty())
            m_sequence.push_back({});
        return;
    }
    for (size_t k = 0; k < count; ++k) {
        const char* r = block.data() + 4 + 20 * k;
        // The casts to unsigned matter: where char is signed, a byte from 0x80 up would extend its
        // sign into the high bits of the code. Only bytes 0, 1 and 4 to 11 of a record are used.
        m_sequence.push_back(
            {(std::uint8_t(r[0]) << 8) | std::uint8_t(r[1]), RP::get32(r + 4), RP::get32(r + 8)});
    }
}

// Applies the selected command to the stage once checkLong reports the end of the sequence step.
// It sets the results directly, without starting a long operation for the command's own group.
void NewerInstrumentModel::finishSequenceStep()
{
    if (m_sequenceAt < 0 || m_sequenceAt >= int(m_sequence.size()))
        return;
    const SequenceRecord& r = m_sequence[size_t(m_sequenceAt)];
    switch (r.code) {
    case G::XYStagePosition:
        m_stagePosition[0] = r.first;
        m_stagePosition[1] = r.second;
        break;
    case G::XYStageBasePosition:
    case G::XYStageDetachPosition:
        // Both coordinates take the same fixed value here, whatever the record carries.
        m_stagePosition[0] = m_stagePosition[1] = 0x7FFF;
        break;
    case G::XYStageMeasurementMode:
        m_stageSample = r.first;
        break;
    case G::XYStageAxisType:
        // Written to the register itself, so a later Get of the axis type and the stage position
        // record both show it.
        m_registers[registerKey(G::XYStageAxisType, {})] = words({r.first});
        break;
    default:
        break;
    }
}

} // namespace Testing::InstrumentSim
