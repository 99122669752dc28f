/*
 * Works out what a simulated spectrophotometer replies to each command text. handle() switches on
 * the first character, reads the parameters mostly as fixed-width hexadecimal fields, and returns
 * a Response that describes the reply and its timing; it neither waits nor sends. Readings pass
 * through one chain: absorptivity() at a wavelength, times the current cell's concentration and
 * the path length, then inScanMode() for the selected quantity. The cell, wavelength and mode left
 * by earlier commands therefore shape later readings. Commands give wavelengths in tenths of a
 * nanometre, while the optical functions take nanometres.
 */
#include "Testing/InstrumentSim/InstrumentModel.h"

#include "Spectro/Instruments/CmdLink32/Protocol.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>

namespace Testing::InstrumentSim {

namespace P = CmdLink32::Protocol;

namespace {

// Formats one number with whatever conversion the caller passes, decimal as well as hexadecimal.
// The text is cut at 15 characters, which the short formats used here do not reach.
std::string hex(const char* fmt, unsigned v)
{
    char buf[16];
    std::snprintf(buf, sizeof buf, fmt, v);
    return buf;
}

// Parses exactly `digits` hexadecimal digits at pos; -1 when they are not there.
long hexField(const std::string& s, size_t pos, size_t digits)
{
    // A field that runs past the end gives -1, so callers can parse first and check the total
    // length afterwards. Characters beyond the field are not looked at, which is why they compare
    // params.size() as well.
    if (s.size() < pos + digits)
        return -1;
    long v = 0;
    for (size_t i = pos; i < pos + digits; ++i) {
        const char c = s[i];
        int d;
        if (c >= '0' && c <= '9')
            d = c - '0';
        else if (c >= 'a' && c <= 'f')
            d = c - 'a' + 10;
        else if (c >= 'A' && c <= 'F')
            d = c - 'A' + 10;
        else
            return -1;
        // Each digit shifts the earlier ones up by four bits: "0bb8" goes 0, 11, 187, 3000.
        v = v * 16 + d;
    }
    return v;
}

// Accepts a command without a payload; busy is the time in seconds that the action takes.
Response done(double busy = 0)
{
    Response r;
    r.kind = Response::Done;
    r.busySeconds = busy;
    return r;
}

Response data(std::string payload)
{
    Response r;
    r.kind = Response::Data;
    r.payload = std::move(payload);
    return r;
}

// Builds a reply of several payloads, pace seconds apart. The first is placed in the response
// itself and next() fetches by index, where index 0 is that same first payload.
Response stream(std::vector<std::string> payloads, double pace)
{
    Response r;
    r.kind = Response::Stream;
    // front() needs at least one element, so an empty list becomes a plain completion.
    if (payloads.empty())
        return done();
    r.payload = payloads.front();
    r.paceSeconds = pace;
    // Shared ownership keeps the payloads alive for as long as any copy of the response holds
    // next().
    auto shared = std::make_shared<std::vector<std::string>>(std::move(payloads));
    r.next = [shared](long index, std::string& payload) {
        if (index >= long(shared->size()))
            return false;
        payload = (*shared)[size_t(index)];
        return true;
    };
    return r;
}

// Seconds per spectrum point for scan speeds 1 to 4, indexed by speed - 1.
constexpr double SpectrumPace[4] = {0.04, 0.02, 0.01, 0.005};
constexpr double BaselinePace = 0.05;
constexpr double InitStepSeconds = 0.3;
constexpr long TimeCourseMaximum = 1000000;
// With kinetics the stream's points are this far apart in the reaction's time, whatever the
// delay scale.
constexpr double KineticsPointSeconds = 0.1;

} // namespace

InstrumentModel::InstrumentModel(ModelOptions options) : m_options(std::move(options))
{
    if (m_options.identification.empty())
        m_options.identification = std::string(P::IdentificationText);
    // Creates an entry for each setting that handle() keeps in m_values, so value() can tell a
    // known setting from an unknown command. Those whose valid range starts at 1, or that start
    // elsewhere than at 0, are set below.
    for (char c : std::string("!#%&(FGJPSVYZ?>"))
        m_values[c] = 0;
    m_values['J'] = 2;
    m_values['V'] = 2; // absorbance
    m_values['Y'] = 1;
    m_values['Z'] = 1;
}

const std::vector<Band>& InstrumentModel::bands()
{
    static const std::vector<Band> b = {{262.0, 1.10, 11.0}, {418.0, 0.55, 22.0}, {565.0, 0.32, 34.0}};
    return b;
}

double InstrumentModel::absorptivity(double nm) const
{
    // The fourth power makes this term fall sixteenfold when the wavelength doubles: 0.015 at 300
    // nm, about 0.0009 at 600 nm.
    double e = 0.015 * std::pow(300.0 / nm, 4.0); // scattering, rising into the UV
    for (const Band& b : bands()) {
        // Distance from the band's centre in units of its width. At the centre the band adds its
        // full absorptivity, one sigma away about 61 % of it.
        const double x = (nm - b.centreNm) / b.sigmaNm;
        e += b.absorptivity * std::exp(-0.5 * x * x);
    }
    return e;
}

double InstrumentModel::concentration() const
{
    // Cells count from 1 and the list from 0. A cell beyond the list, or one marked NoSample,
    // falls back to the common concentration.
    const auto& cells = m_options.cellConcentrations;
    return m_cell >= 1 && size_t(m_cell) <= cells.size() && cells[size_t(m_cell - 1)] != NoSample
               ? cells[size_t(m_cell - 1)]
               : m_options.concentration;
}

double InstrumentModel::absorbance(double nm) const
{
    return absorptivity(nm) * concentration() * m_options.pathLength;
}

// Turns an absorbance into the quantity chosen with "V". An absorbance of 1 gives 0.1 in mode 1,
// the transmitted fraction; mode 3 weights that fraction by a lamp curve which reaches 1 at 650
// nm; any other value leaves the absorbance as it is.
double InstrumentModel::inScanMode(double a, double nm) const
{
    const double transmitted = std::pow(10.0, -a);
    switch (value('V')) {
    case 1:
        return transmitted;
    case 3: {
        // Relative energy of the lamps: the D2 lamp in the UV, the WI lamp peaking in the red.
        const double x = (nm - 650.0) / 350.0;
        return transmitted * (0.25 + 0.75 * std::exp(-0.5 * x * x));
    }
    default:
        return a;
    }
}

double InstrumentModel::reading(double nm) const
{
    return inScanMode(absorbance(nm), nm);
}

std::vector<double> InstrumentModel::spectrumWavelengths(int wl1, int wl2, int samplingCode)
{
    std::vector<double> out;
    // The protocol's own point count decides the length, and a count of zero or less gives an
    // empty list. This comes before samplingCode is used as an index into the interval table.
    const long n = P::spectrumPointCount(wl1, wl2, samplingCode);
    if (n <= 0)
        return out;
    const double step = P::SamplingIntervalNm[samplingCode];
    const double from = wl1 / 10.0, to = wl2 / 10.0;
    // A scan may run downwards: from 500 nm to 400 nm the sign is -1 and the step is subtracted.
    const double sign = to >= from ? 1.0 : -1.0;
    out.reserve(size_t(n));
    // Each point is computed from the start instead of by adding to the last one, so rounding
    // errors do not build up along the scan.
    for (long i = 0; i < n; ++i)
        out.push_back(from + sign * step * double(i));
    return out;
}

std::vector<double> InstrumentModel::spectrum(int wl1, int wl2, int samplingCode) const
{
    std::vector<double> out;
    for (double nm : spectrumWavelengths(wl1, wl2, samplingCode))
        out.push_back(reading(nm));
    return out;
}

void InstrumentModel::setKinetics(std::vector<double> substrates, double vmax, double km)
{
    m_options.kinetics = true;
    m_options.substrates = std::move(substrates);
    m_options.vmax = vmax;
    m_options.km = km;
    // Forgets when each cell was first read, so that the new reaction starts from zero at the next
    // reading of a cell.
    m_firstReading.clear();
}

// Gives the substrate amount of a cell position counted from 1. Positions without a configured
// value double from cell to cell: 1, 2, 4, 8; a position below 1 counts as 1.
double InstrumentModel::substrate(int position) const
{
    if (position >= 1 && size_t(position) <= m_options.substrates.size())
        return m_options.substrates[size_t(position - 1)];
    return std::ldexp(1.0, std::max(position, 1) - 1);
}

double InstrumentModel::rate(int position) const
{
    const double s = substrate(position);
    // The Michaelis-Menten rate: half of vmax when the substrate equals km, close to vmax when it
    // is much larger. It is used as absorbance per second.
    return m_options.vmax * s / (m_options.km + s);
}

double InstrumentModel::readNow()
{
    const double nm = m_scanWavelength / 10.0;
    if (!m_options.kinetics)
        return reading(nm);
    // The installed time source goes before the steady clock. Only differences between its values
    // matter, so its zero point is free.
    const double now =
        m_seconds
            ? m_seconds()
            : std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
    // emplace() stores the time only if the cell has none yet, so each cell's reaction starts at
    // its own first reading. With a rate of 0.5, a reading 2 s after the first adds 1.0 to the
    // absorbance. The increase is added before inScanMode(), since it is linear in absorbance and
    // not in transmittance.
    const double first = m_firstReading.emplace(m_cell, now).first->second;
    return inScanMode(absorbance(nm) + rate(m_cell) * (now - first), nm);
}

// Computes point index of a time course from the index alone, with no clock, so a stream gives the
// same values however fast it is sent.
double InstrumentModel::timeCourse(long index) const
{
    if (m_options.kinetics) {
        const double nm = m_scanWavelength / 10.0;
        return inScanMode(absorbance(nm) + rate(m_cell) * double(index) * KineticsPointSeconds, nm);
    }
    // A(t) = A_inf + (A_0 - A_inf) exp(-k t): the sample decays to a fifth of its absorbance.
    const double nm = m_scanWavelength / 10.0;
    const double a0 = absorbance(nm);
    const double aInf = 0.2 * a0;
    const double t = double(index) * m_options.timeCourseInterval;
    return inScanMode(aInf + (a0 - aInf) * std::exp(-m_options.rateConstant * t), nm);
}

// Lists wavelengths every 5 nm (50 tenths) from wl1 towards wl2 and always ends exactly on wl2.
// From 3000 to 3120 it gives 3000, 3050, 3100, 3120; with equal ends it gives that one wavelength.
std::vector<int> InstrumentModel::coarseBaselineWavelengths(int wl1, int wl2)
{
    std::vector<int> out;
    const int step = wl2 >= wl1 ? 50 : -50;
    for (int wl = wl1;; wl += step) {
        if ((step > 0 && wl >= wl2) || (step < 0 && wl <= wl2)) {
            out.push_back(wl2);
            break;
        }
        out.push_back(wl);
    }
    return out;
}

std::vector<int> InstrumentModel::fineBaselineWavelengths()
{
    std::vector<int> out;
    // Runs downwards in steps of 10 nm (100 tenths), and includes the end if a step lands on it.
    for (int wl = P::FineBaselineStartTenths; wl >= P::FineBaselineEndTenths; wl -= 100)
        out.push_back(wl);
    return out;
}

// One character per initialisation step, in the order reported. The system types differ only in
// how far the sequence runs, and unlisted types get the shortest one.
std::string InstrumentModel::initSteps(int systemType)
{
    switch (systemType) {
    case 0:
        return "A@BCDEFGHIJKLMNOPQR";
    case 1:
        return "A@BCDEFGHIJKLM";
    case 3:
        return "A@BCDEFGHIJKLMN";
    case 4:
        return "A@BCDEFGHIJKLMNO";
    default:
        return "A@BCDEFGHIJK";
    }
}

std::string InstrumentModel::firmwareVersion()
{
    return "Ver 1.20 SIM";
}

int InstrumentModel::cellCount() const
{
    // Changer types 1 and 2 (6-Cell, LM) and none hold six cells; 3 eight, 4 sixteen, 5 twelve.
    static const int counts[6] = {6, 6, 6, 8, 16, 12};
    return counts[std::clamp(m_multiCellType, 0, 5)];
}

// Returns -1 for a command that has no stored setting, a value none of the settings can take.
int InstrumentModel::value(char command) const
{
    const auto it = m_values.find(command);
    return it == m_values.end() ? -1 : it->second;
}

Response InstrumentModel::refuse() const
{
    Response r;
    r.kind = Response::Refuse;
    return r;
}

// A one-value setting: the bare command reads it, a parameter sets it.
Response InstrumentModel::setOrGet(char command, const std::string& params, int low, int high, bool hexReply)
{
    // The reply's format is chosen per setting, but a parameter is read as hexadecimal in either
    // case. For "S", with range 0 to 11, "b" and "0b" both set 11, "c" is refused, and a read then
    // answers "b".
    if (params.empty())
        return data(hex(hexReply ? "%x" : "%d", unsigned(m_values[command])));
    const long v = hexField(params, 0, params.size());
    // A parse failure arrives as -1 and falls to the lower limit, as no setting allows negative
    // values.
    if (params.size() > 2 || v < low || v > high)
        return refuse();
    m_values[command] = int(v);
    return done();
}

Response InstrumentModel::handle(const std::string& text)
{
    if (text.empty())
        return refuse();
    const char c = text[0];
    const std::string params = text.substr(1);
    const bool level2 = m_options.commandLevel >= 2;
    switch (c) {
    case '!':
        return setOrGet(c, params, 0, 1, false);
    case '#':
        return setOrGet(c, params, 0, 0xFF, true);
    case '%':
        return setOrGet(c, params, 0, 2, false);
    case '&':
        return setOrGet(c, params, 0, 1, false);
    case '(':
        return setOrGet(c, params, 0, 1, false);
    case 'F':
        return setOrGet(c, params, 0, 7, false);
    case 'G':
        return setOrGet(c, params, 0, 7, false);
    case 'J':
        return setOrGet(c, params, 1, 4, false);
    case 'P':
        return setOrGet(c, params, 0, 3, false);
    case 'S':
        return setOrGet(c, params, 0, 11, true);
    case 'V':
        return setOrGet(c, params, 1, 3, false);
    case 'Y':
    case 'Z':
    case '>':
        // setOrGet() alone would also take two-digit forms such as "01"; these settings accept a
        // single digit only.
        if (!params.empty() && params != "0" && params != "1")
            return refuse();
        return setOrGet(c, params, 0, 1, false);
    case '?':
        if (!params.empty())
            return refuse();
        // A positive count of key presses is used up one per query, while a negative one answers
        // "1" without end. At zero the stored value is given.
        if (m_keyPresses != 0) {
            if (m_keyPresses > 0)
                --m_keyPresses;
            return data("1");
        }
        return data(hex("%d", unsigned(m_values['?'])));
    case '+': {
        const long v = hexField(params, 0, 1);
        // hexField() gives -1 for a missing or bad digit, so the range check refuses those too.
        return params.size() == 1 && v >= 0 && v <= 2 ? done(0.2) : refuse();
    }
    case ')':
        return params.empty() ? done(1.0) : refuse();
    case 'X':
        return params.empty() ? done(0.5) : refuse();
    case 'A':
        return data(m_options.identification);
    case 'B':
        return data(std::string(1, P::initStateCharacter(m_options.initialized, m_options.commandLevel)));
    case 'C':
        return data(hex("%d", unsigned(m_options.systemType)));
    case 'U':
        return data(hex("%04x", m_options.initialized ? 0x0001u : 0x0000u));
    case 'R':
        // readNow() may start the cell's kinetics clock, so this query can change the model's
        // state.
        return data(P::encodePhotometric(readNow()));
    case 'H':
    case 'K':
    case 'W': {
        // The three wavelength settings share their parsing; the reference picks the member that
        // is read or overwritten.
        int& field = c == 'H'   ? m_lightChangeWavelength
                     : c == 'K' ? m_detectorChangeWavelength
                                : m_scanWavelength;
        if (params.empty())
            return data(hex("%04x", unsigned(field)));
        const long v = hexField(params, 0, 4);
        if (params.size() != 4 || v < 0)
            return refuse();
        // The old position is kept because the move's duration depends on it. For "W", going from
        // 5000 to 3000 tenths is 200 nm and takes 0.1 s.
        const int from = field;
        field = int(v);
        return done(c == 'W' ? std::abs(from - field) / 10.0 / 2000.0 : 0); // 2000 nm/s slew
    }
    case 'I': {
        if (!params.empty())
            return refuse();
        Response r;
        r.kind = Response::None;
        r.paceSeconds = InitStepSeconds;
        const std::string steps = initSteps(m_options.systemType);
        const std::string version = m_options.version.empty() ? firmwareVersion() : m_options.version;
        // Plans one report per step, bent by the configured faults. A stall ends the list before
        // its step, a skip leaves only its step out, and a failure is still reported but flagged
        // as failed.
        for (size_t i = 0; i < steps.size(); ++i) {
            const char step = steps[i];
            if (step == m_options.initStallStep)
                break;
            if (step == m_options.initSkipStep)
                continue;
            // The foreign step is reported under the code of the step after it; the last step has
            // no successor and keeps its own. The failure flag and the version text still follow
            // the real step.
            const char code = step == m_options.initForeignStep && i + 1 < steps.size() ? steps[i + 1] : step;
            r.reports.push_back(P::initReport(code, step != m_options.initFailStep, step == '@' ? version : std::string()));
        }
        m_options.initialized = true;
        return r;
    }
    case 'L': {
        // Two four-digit wavelengths and a one-digit sampling code, nine characters in all. The
        // fields are parsed before the length is known, which hexField() allows.
        const long wl1 = hexField(params, 0, 4), wl2 = hexField(params, 4, 4), code = hexField(params, 8, 1);
        if (params.size() != 9 || wl1 <= 0 || wl2 <= 0 || code < 1 || code > 6)
            return refuse();
        std::vector<std::string> blocks;
        for (double v : spectrum(int(wl1), int(wl2), int(code)))
            blocks.push_back(P::encodePhotometric(v));
        // The scan speed ("J" 1..4, slow to fast) sets the time per point.
        const int speed = std::clamp(m_values['J'], 1, 4);
        return stream(std::move(blocks), SpectrumPace[speed - 1]);
    }
    case '*': {
        if (!params.empty())
            return refuse();
        Response r;
        r.kind = Response::Stream;
        r.payload = P::encodePhotometric(timeCourse(0));
        r.paceSeconds = m_options.timeCourseInterval;
        // The stream computes its points on demand from a copy of the model, so commands handled
        // later, such as a new wavelength or cell, do not alter a course already running.
        const InstrumentModel copy = *this;
        r.next = [copy](long index, std::string& payload) {
            if (index >= TimeCourseMaximum)
                return false;
            payload = P::encodePhotometric(copy.timeCourse(index));
            return true;
        };
        return r;
    }
    case 'M':
    case '@': {
        std::vector<int> wls;
        if (c == 'M') {
            const long wl1 = hexField(params, 0, 4), wl2 = hexField(params, 4, 4);
            if (params.size() != 8 || wl1 <= 0 || wl2 <= 0)
                return refuse();
            wls = coarseBaselineWavelengths(int(wl1), int(wl2));
        } else {
            if (!params.empty())
                return refuse();
            wls = fineBaselineWavelengths();
        }
        std::vector<std::string> blocks;
        // A baseline stream carries the wavelengths themselves, four hexadecimal digits each: 3000
        // is sent as "0bb8".
        for (int wl : wls)
            blocks.push_back(hex("%04x", unsigned(wl)));
        if (!wls.empty())
            m_scanWavelength = wls.back(); // where the monochromator stands afterwards
        return stream(std::move(blocks), BaselinePace);
    }
    case 'Q': {
        if (params.empty())
            return data(std::string(1, P::cellCharacter(m_cell)));
        const long move = hexField(params, 0, 1);
        if (params.size() != 1 || move < 1 || move > 2)
            return refuse();
        // 1: one cell forward, 2: one cell back, round the unit's cells.
        const int cells = cellCount();
        if (m_options.cellChangerStuck)
            return done(0.5);
        // Cells count from 1, so the remainder is taken on a zero-based position. With six cells,
        // forward from 6 gives 6 % 6 + 1 = 1, and back from 1 gives (1 + 6 - 2) % 6 + 1 = 6;
        // adding cells first keeps the value from going negative.
        m_cell = move == 1 ? m_cell % cells + 1 : (m_cell + cells - 2) % cells + 1;
        return done(0.5);
    }
    case 'T': {
        const long speed = hexField(params, 0, 1), amount = hexField(params, 1, 2);
        if (params.size() != 3 || speed < 1 || speed > 3 || amount < 0)
            return refuse();
        // The two digits are a signed byte: "fe" is 254 - 256 = -2, which pumps for 2 s. The sign
        // does not affect the time.
        const int signedAmount = amount >= 0x80 ? int(amount) - 0x100 : int(amount);
        return done(std::abs(signedAmount)); // pumping time in seconds
    }
    case '$': {
        if (!level2)
            return refuse();
        if (params.empty())
            return data(std::string(1, P::multiCellCharacter(m_multiCellType)));
        const int type = params.size() == 1 ? P::multiCellFromCharacter(params[0]) : -1;
        if (type < 0)
            return refuse();
        m_multiCellType = type;
        // A different changer may hold fewer cells, so the position goes back to cell 1, which
        // every type has.
        m_cell = 1;
        return done(3.0);
    }
    case 'O': {
        if (!level2)
            return refuse();
        if (params.empty())
            return data(m_sipper2Initialized ? "1" : "0");
        const long speed = hexField(params, 0, 1), mode = hexField(params, 1, 1),
                   amount = hexField(params, 2, 3);
        if (params.size() != 5 || speed < 1 || speed > 5 || mode < 0 || mode > 4 || amount < 0 ||
            amount > 1000)
            return refuse();
        if (mode == 0)
            m_sipper2Initialized = true;
        else if (mode == 4)
            m_sipper2Initialized = false; // reset: initialise again before the next stroke
        // Syringe strokes: hundredths of a millilitre at 2, 1.5, 1, 0.75 or 0.4 mL/s.
        static const double rate[5] = {2.0, 1.5, 1.0, 0.75, 0.4};
        // Strokes are modes 1 to 3. Amount 0x064 is 100 hundredths, or 1 mL, and at speed 2 (1.5
        // mL/s) takes about 0.67 s; the other two modes take a fixed 0.5 s.
        return done(mode >= 1 && mode <= 3 ? amount / 100.0 / rate[speed - 1] : 0.5);
    }
    case '\'': {
        const long address = hexField(params, 0, 4);
        if (address < 0)
            return refuse();
        // The length separates the two forms: four digits read the address, six write the byte
        // given by the last two.
        if (params.size() == 4)
            return data(hex("%02x", unsigned(m_io[int(address)])));
        const long v = hexField(params, 4, 2);
        if (params.size() != 6 || v < 0)
            return refuse();
        m_io[int(address)] = int(v);
        return done();
    }
    case '=': {
        const long lamp = hexField(params, 0, 1);
        if (!m_options.lampTimeCommand || params.size() != 1 || lamp < 0 || lamp > 1)
            return refuse();
        return data(hex("%x", m_options.lampUnits[lamp]));
    }
    case '<': {
        const long lamp = hexField(params, 0, 1);
        if (params.size() != 1 || lamp < 0 || lamp > 1)
            return refuse();
        // Sets this lamp's count back to zero, which a later "=" query then reports.
        m_options.lampUnits[lamp] = 0;
        return done();
    }
    default:
        return refuse();
    }
}

} // namespace Testing::InstrumentSim
