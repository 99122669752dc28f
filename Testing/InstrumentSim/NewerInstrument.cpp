#include "Testing/InstrumentSim/NewerInstrument.h"

#include "Spectro/Instruments/CmdLink3/Protocol.h"

#include <algorithm>
#include <cmath>

namespace Testing::InstrumentSim {

namespace P = CmdLink3::Protocol;
using P::words;

namespace {

// Groups whose Set value is kept and answered to the Get of the same selector: the number of
// selector words, and the value before any Set.
struct Register {
    std::uint16_t group;
    int selectorWords;
    std::string initial;
};

std::string table(std::initializer_list<P::WavelengthEntry> entries)
{
    const std::vector<P::WavelengthEntry> v(entries);
    return P::packWavelengthTable(v.data(), int(v.size()));
}

const std::vector<Register>& registers()
{
    static const std::vector<Register> r = {
        {0x0500, 0, words({-1})},
        {0x0510, 0, table({{31000, 1}, {10000, 2}})},
        {0x0700, 0, words({1})},
        {0x0800, 0, words({-1})},
        {0x0910, 1, table({{72000, 2}, {10000, 1}})},
        {0x0C00, 0, words({1})},
        {0x0F00, 1, words({-1})},
        {0x0F10, 1, table({{165000, 3}, {83000, 2}, {10000, 1}})},
        {0x1000, 1, words({1})},
        {0x1100, 0, words({1})},
        {0x1500, 0, words({1})},
        {0x1900, 0, words({1})},
        {0x1A00, 0, words({1})},
        {0x2100, 0, words({70000, 40000, 100})},
        {0x2200, 0, words({0, 100, 1})},
        {0x2710, 0, words({1})},
        {0x2800, 0, words({0, 0, 1})},
        {0x2910, 0, words({0, 0, 1})},
        {0x2A10, 0, words({0})},
        {0x2B00, 0, words({0})},
        {0x2D25, 0, words({0})},
        {0x2D31, 0, words({0})},
        {0x3800, 2, words({50})},
        {0x3900, 0, words({0})},
        {0x4100, 0, words({0})},
        {0x4900, 0, words({0})},
        {0x9300, 0, words({1, -1})},
    };
    return r;
}

const Register* findRegister(std::uint16_t group)
{
    for (const auto& r : registers())
        if (r.group == group)
            return &r;
    return nullptr;
}

std::string key(std::uint16_t group, const std::string& selector)
{
    std::string k;
    P::put16(k, group);
    return k + selector;
}

std::string text16(const std::string& s)
{
    std::string t = s.substr(0, 16);
    t.resize(16, '\0');
    return t;
}

std::string ok(const std::string& payload = {})
{
    return P::replyRecord(P::StatusOk, payload);
}

std::string unknown()
{
    return P::replyRecord(P::StatusUnknownCommand);
}

std::int32_t wordAt(const std::string& payload, size_t index, std::int32_t fallback = 0)
{
    return payload.size() >= 4 * (index + 1) ? P::get32(payload.data() + 4 * index) : fallback;
}

// Long operations: their Execute returns at once, their checks report 0xFFF3 for a while.
bool isLongOperation(std::uint16_t group)
{
    switch (group) {
    case 0x0300: case 0x1600: case 0x1800: case 0x2700: case 0x2900: case 0x2D10: case 0x2D21: case 0x2D22:
    case 0x2D23: case 0x2D24: case 0x2D26: case 0x2D30:
        return true;
    default:
        return false;
    }
}

// Groups whose Set is accepted without a register (actions).
bool isAction(std::uint16_t group)
{
    switch (group) {
    case 0x0100: case 0x1700: case 0x2D40: case 0x2D41: case 0x2D51: case 0x3200: case 0x4300: case 0x4500:
    case 0x4700: case 0x9200: case 0x9A00:
        return true;
    default:
        return false;
    }
}

// Sizes of the stage's status records.
int stageRecordBytes(std::uint16_t group)
{
    switch (group) {
    case 0x2D10: return 8;
    case 0x2D21: case 0x2D26: return 2;
    case 0x2D22: case 0x2D24: case 0x2D25: return 18;
    case 0x2D23: return 14;
    case 0x2D30: return 22;
    case 0x2D40: case 0x2D51: return 10;
    default: return -1;
    }
}

} // namespace

NewerInstrumentModel::NewerInstrumentModel(NewerModelOptions options)
    : m_options(std::move(options)), m_optics([this] {
          ModelOptions o;
          o.concentration = m_options.concentration;
          return o;
      }())
{
}

void NewerInstrumentModel::pressSipperKey(int times)
{
    std::lock_guard lock(m_mutex);
    m_keyPresses += times;
}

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

float NewerInstrumentModel::reading(int wavelength) const
{
    return float(m_optics.absorbance(wavelength / 100.0));
}

std::string NewerInstrumentModel::answer(const std::string& request)
{
    P::Request r;
    if (!P::parseRequest(request, r))
        return unknown();
    std::lock_guard lock(m_mutex);
    return handle(r.group, r.operation, r.payload);
}

std::string NewerInstrumentModel::startLong(std::uint16_t group, std::uint16_t endWord)
{
    m_long[group] = {m_options.busyChecks, false, endWord};
    return ok();
}

std::string NewerInstrumentModel::checkLong(std::uint16_t group)
{
    std::string word;
    if (group == 0x2300) {
        advanceAcquisition();
        const auto it = m_long.find(group);
        const bool cancelled = it != m_long.end() && it->second.cancelled;
        P::put16(word, cancelled ? P::ProgressCancelled : m_acquiring ? P::ProgressRunning : P::ProgressEnded);
        return ok(word);
    }
    auto it = m_long.find(group);
    if (it == m_long.end()) {
        P::put16(word, P::ProgressEnded);
        return ok(word);
    }
    LongOperation& op = it->second;
    if (op.cancelled) {
        P::put16(word, P::ProgressCancelled);
        m_long.erase(it);
        return ok(word);
    }
    if (op.checksLeft > 0) {
        op.checksLeft--;
        P::put16(word, P::ProgressRunning);
        return ok(word);
    }
    P::put16(word, op.endWord);
    if (group == 0x1600)
        m_wavelength = m_target;
    if (group == 0x2900)
        m_syringeInitialised = true;
    if (group == 0x2D10)
        m_stageInitialised = true;
    if (group == 0x2D22)
        std::copy(std::begin(m_stageTarget), std::end(m_stageTarget), std::begin(m_stagePosition));
    if (group == 0x2D30)
        finishSequenceStep();
    m_long.erase(it);
    return ok(word);
}

void NewerInstrumentModel::startAcquisition(int kind)
{
    m_points.clear();
    if (kind == 1) {
        const std::string p = m_registers.count(key(0x2100, {})) ? m_registers[key(0x2100, {})] : findRegister(0x2100)->initial;
        const int start = wordAt(p, 0), end = wordAt(p, 1), interval = std::max(1, std::abs(wordAt(p, 2)));
        const int step = end >= start ? interval : -interval;
        for (int wl = start; step > 0 ? wl <= end : wl >= end; wl += step)
            m_points.push_back(reading(wl));
    } else {
        const std::string p = m_registers.count(key(0x2200, {})) ? m_registers[key(0x2200, {})] : findRegister(0x2200)->initial;
        const int time = wordAt(p, 1), interval = std::max(1, wordAt(p, 2));
        for (int i = 0; i <= time / interval; ++i)
            m_points.push_back(float(m_optics.timeCourse(i)));
    }
    m_available = 0;
    m_delivered = 0;
    m_acquiring = true;
    m_long[0x2300] = {};
}

void NewerInstrumentModel::advanceAcquisition()
{
    if (!m_acquiring)
        return;
    m_available = std::min(m_points.size(), m_available + size_t(std::max(1, m_options.pointsPerCheck)));
    if (m_available == m_points.size())
        m_acquiring = false;
}

std::string NewerInstrumentModel::handle(std::uint16_t group, std::uint16_t op, const std::string& payload)
{
    if (op == P::OpExecute &&
        std::find(m_options.refusedGroups.begin(), m_options.refusedGroups.end(), int(group)) !=
            m_options.refusedGroups.end())
        return P::replyRecord(0x0001);
    if (op == P::OpCheck)
        return checkLong(group);
    if (op == P::OpCancel) {
        if (group == 0x2300) {
            m_acquiring = false;
            m_long[group].cancelled = true;
        } else if (auto it = m_long.find(group); it != m_long.end()) {
            it->second.cancelled = true;
            // An origin search broken off leaves the stage to be initialised again.
            if (group == 0x2D10)
                m_stageInitialised = false;
        }
        return ok();
    }

    // Registers: Set stores, Get answers (the Get forms that differ are below).
    if (const Register* reg = findRegister(group)) {
        const size_t selectorBytes = 4 * size_t(reg->selectorWords);
        const std::string selector = payload.substr(0, std::min(selectorBytes, payload.size()));
        std::string& value = m_registers[key(group, selector)];
        if (value.empty())
            value = reg->initial;
        if (op == P::OpExecute) {
            if (payload.size() > selectorBytes)
                value = payload.substr(selectorBytes);
            return ok();
        }
        const std::int32_t first = wordAt(value, 0);
        switch (group) {
        case 0x0500: // the position of the lamp mirror: the lamp it shows
            return ok(op == P::OpGetMode ? value : words({first == -1 ? 1 : first}));
        case 0x0700: // the slit: its index and width
            return ok(op == P::OpGetMode ? value : words({std::max(first, 1), 50 * std::max(first, 1)}));
        case 0x0800:
            return ok(op == P::OpGetMode ? value : words({std::max(first, 1)}) + std::string("UV-FILT\0", 8));
        case 0x0F00: // the detector in use: fixed, or the first one when changed by wavelength
            return ok(op == P::OpGetMode ? value : words({first == -1 ? 1 : first}));
        case 0x2100:
            return ok(value + std::string(1, '\0'));
        case 0x2A10: // the key, not the LED
            if (m_keyPresses > 0) {
                m_keyPresses--;
                return ok(words({1}));
            }
            return ok(words({0}));
        case 0x2D25:
        case 0x2D31:
            return ok(std::string(2, '\0') + (group == 0x2D25 ? words({first, first, first, first}) : value));
        case 0x4900:
            return ok(words({first}) + std::string("\x00\x01\x00\x02", 4));
        default:
            return ok(value);
        }
    }

    if (op == P::OpExecute) {
        if (isLongOperation(group)) {
            if (group == 0x1600)
                m_target = wordAt(payload, 0);
            if (group == 0x2700)
                m_registers[key(0x2700, {})] = payload.substr(0, 4);
            if (group == 0x2D22) {
                m_stageTarget[0] = wordAt(payload, 0);
                m_stageTarget[1] = wordAt(payload, 1);
            }
            if (group == 0x2D24)
                m_stageSample = wordAt(payload, 0);
            if (group == 0x2D30) { // mode 0: go to that command; mode 1: step by the value
                const int at = wordAt(payload, 0) == 0 ? wordAt(payload, 1) : m_sequenceAt + wordAt(payload, 1);
                if (at < 0 || at >= int(m_sequence.size()))
                    return P::replyRecord(0x0001);
                m_sequenceAt = at;
            }
            return startLong(group, group == 0x1800 && m_options.baselineEndWord ? P::ProgressBaselineEnd : 0);
        }
        switch (group) {
        case 0x0600: {
            const int lamp = wordAt(payload, 0), mode = wordAt(payload, 1);
            if (lamp == 1 || lamp == 2) {
                if (mode == 0 || mode == 1)
                    m_lamps[lamp] = mode == 1;
                return ok();
            }
            return P::replyRecord(0x0001);
        }
        case 0x2300:
            startAcquisition(wordAt(payload, 0));
            return ok();
        case 0x4A00: {
            if (!m_options.lampTimeKnown)
                return unknown();
            const int lamp = wordAt(payload, 0);
            if (lamp >= 0 && lamp < 4)
                m_lampTime[lamp] = 0;
            return ok();
        }
        case 0x2D40:
            storeSequence(payload);
            return ok();
        case 0x2D41:
            m_sequence.clear();
            m_sequenceAt = -1;
            return ok();
        case 0x2D51:
            if (m_options.stageTakesSafetyChoice)
                m_options.emergencyStop[1] = wordAt(payload, 0) != 0 ? 1 : 0;
            return ok();
        case 0x4700:
            m_options.pbsState = m_options.pbsStateAfterReset;
            return ok();
        default:
            return isAction(group) ? ok() : unknown();
        }
    }

    if (op != P::OpGet && op != P::OpGetMode)
        return unknown();
    switch (group) {
    case 0x0200:
        return ok(text16(m_options.model + " 000123"));
    case 0x0210:
        return ok(text16(m_options.model));
    case 0x0300: {
        // The item count, then per item its number and its result (big-endian words).
        std::string block(1, char(m_options.initResults.size()));
        for (size_t i = 0; i < m_options.initResults.size(); ++i) {
            P::put16(block, std::uint16_t(i + 1));
            P::put16(block, m_options.initResults[i]);
        }
        block.resize(std::max<size_t>(block.size(), 64), '\0');
        return ok(block);
    }
    case 0x0600: {
        const int lamp = wordAt(payload, 0);
        if (op == P::OpGet && lamp != 0 && lamp == m_options.overheatedLamp)
            return ok(words({2}));
        return ok(words({lamp >= 1 && lamp <= 2 && m_lamps[lamp] ? 1 : 0}));
    }
    case 0x1600:
        return ok(words({m_wavelength}));
    case 0x2000: {
        std::string value;
        P::putFloat(value, reading(m_wavelength));
        return ok(value);
    }
    case 0x2500: {
        if (wordAt(payload, 1) == 1)
            m_delivered = 0;
        advanceAcquisition();
        const size_t asked = size_t(std::max(0, wordAt(payload, 2)));
        const size_t n = std::min(asked, m_available - std::min(m_available, m_delivered));
        std::string out = P::scanHead({!m_acquiring && m_delivered + n >= m_points.size() ? 1 : 0,
                                       std::int32_t(m_delivered), std::int32_t(m_available), std::int32_t(n)});
        for (size_t i = 0; i < n; ++i)
            P::putFloat(out, m_points[m_delivered + i]);
        m_delivered += n;
        return ok(out);
    }
    case 0x2700: {
        const auto it = m_registers.find(key(0x2700, {}));
        return ok(it == m_registers.end() ? words({0}) : it->second);
    }
    case 0x2900:
        return ok(words({m_syringeInitialised ? 0 : 1}));
    case 0x2D21:
    case 0x2D26:
        return ok(std::string("\x00\x01", 2)); // reached
    case 0x2D10: {
        std::string record;
        for (int i = 0; i < 4; ++i)
            P::put16(record, i == 0 && !m_stageInitialised ? 1 : 0);
        return ok(record);
    }
    case 0x2D22: { // sample type, axis type, the two coordinates
        const auto axis = m_registers.find(key(0x2D25, {}));
        std::string record(2, '\0');
        record += words({m_stageSample, axis == m_registers.end() ? 0 : wordAt(axis->second, 0), m_stagePosition[0],
                         m_stagePosition[1]});
        return ok(record);
    }
    case 0x2D30: { // the current command (0xFFFF: none), 0, the command count; sample type, axis, position
        std::string record;
        P::put16(record, std::uint16_t(m_sequenceAt));
        P::put16(record, 0);
        P::put16(record, std::uint16_t(m_sequence.size()));
        const auto axis = m_registers.find(key(0x2D25, {}));
        record += words({m_stageSample, axis == m_registers.end() ? 0 : wordAt(axis->second, 0), m_stagePosition[0],
                         m_stagePosition[1]});
        return ok(record);
    }
    case 0x2D51:
        return ok(std::string(2, '\0') + words({m_options.emergencyStop[0], m_options.emergencyStop[1]}));
    case 0x2D65:
        if (!m_options.stageVersionKnown)
            return unknown();
        return ok(std::string("\x00\x01\x00\x02", 4) + words({3}));
    case 0x4400: {
        std::string block(2048, '\0');
        block[16] = 0x01;
        block[17] = 0x10;
        block[18] = 0x02;
        block[19] = 0x20;
        return ok(block);
    }
    case 0x4500: {
        std::string value;
        P::putFloat(value, reading(m_wavelength));
        return ok(value);
    }
    case 0x4700:
        return ok(words({m_options.pbsState}));
    case 0x4A00:
        if (!m_options.lampTimeKnown)
            return unknown();
        return ok(words({m_lampTime[std::clamp(wordAt(payload, 0), 0, 3)]}));
    case 0x9900: {
        std::string v;
        for (int i = 1; i <= 4; ++i) {
            P::put16(v, std::uint16_t(i));
            P::put16(v, std::uint16_t(10 * i));
            if (i > 1)
                P::put32(v, 0);
        }
        v.resize(32, '\0');
        return ok(v);
    }
    default: {
        const int bytes = stageRecordBytes(group);
        return bytes > 0 ? ok(std::string(size_t(bytes), '\0')) : unknown();
    }
    }
}

void NewerInstrumentModel::storeSequence(const std::string& block)
{
    m_sequence.clear();
    m_sequenceAt = -1;
    // A well-formed block gives its records; any other data counts as one command the stage keeps.
    const size_t count = block.size() >= 4 ? (std::uint8_t(block[2]) << 8 | std::uint8_t(block[3])) : 0;
    if (block.size() != 6 + 20 * count) {
        if (!block.empty())
            m_sequence.push_back({});
        return;
    }
    for (size_t k = 0; k < count; ++k) {
        const char* r = block.data() + 4 + 20 * k;
        m_sequence.push_back({(std::uint8_t(r[0]) << 8) | std::uint8_t(r[1]), P::get32(r + 4), P::get32(r + 8)});
    }
}

void NewerInstrumentModel::finishSequenceStep()
{
    if (m_sequenceAt < 0 || m_sequenceAt >= int(m_sequence.size()))
        return;
    const SequenceRecord& r = m_sequence[size_t(m_sequenceAt)];
    switch (r.code) {
    case 0x2D22:
        m_stagePosition[0] = r.first;
        m_stagePosition[1] = r.second;
        break;
    case 0x2D21:
    case 0x2D26:
        m_stagePosition[0] = m_stagePosition[1] = 0x7FFF;
        break;
    case 0x2D24:
        m_stageSample = r.first;
        break;
    case 0x2D25:
        m_registers[key(0x2D25, {})] = words({r.first});
        break;
    default:
        break;
    }
}

} // namespace Testing::InstrumentSim
