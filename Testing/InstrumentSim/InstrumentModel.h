// The simulated serial-generation spectrophotometer without its wire: the state the commands set
// and read, the synthetic data (absorption bands, Beer-Lambert readings, a first-order time
// course), and the answer to every command text. No I/O and no time: the answers say how long
// the instrument is busy, and SerialInstrument plays them on the line.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace Testing::InstrumentSim {

// A cell of the multi-cell unit without a sample of its own.
inline constexpr double NoSample = -1.0;

struct ModelOptions {
    int systemType = 9;   // what "C" reports (9: RX23X)
    int commandLevel = 2; // command level of the "B" reply
    bool initialized = true;
    std::string identification;            // greeting echo; empty: the firmware's own text
    double concentration = 1.0;            // mol/L of the sample in the beam
    // mol/L of the sample in each cell of the multi-cell unit, the first cell first; a cell beyond
    // the list, or listed as NoSample, holds `concentration`.
    std::vector<double> cellConcentrations;
    double pathLength = 1.0;               // cm
    double rateConstant = 0.2;             // 1/s, first-order decay of the time course
    double timeCourseInterval = 0.1;       // s between time-course points
    unsigned lampUnits[2] = {0x10, 0x2A0}; // WI and D2 used time in units of 7.5 minutes
    bool cellChangerStuck = false;         // the changer takes its step commands but never moves
    // Start-up reports after "I" (step codes; 0 for none): a step reported failed, the step from
    // which the instrument falls silent, a step whose report is left out, a step whose report
    // carries the next step's code; the version text ("@" step), empty for the firmware's own.
    char initFailStep = 0;
    char initStallStep = 0;
    char initSkipStep = 0;
    char initForeignStep = 0;
    std::string version;
    bool lampTimeCommand = true; // false: the firmware refuses the lamp-time read
    // Kinetics: cell position p holds substrate S_p (substrates[p - 1], 2^(p - 1) beyond the
    // list) and its absorbance grows by v_p t, v_p = vmax S_p / (km + S_p) in Abs/s.
    bool kinetics = false;
    std::vector<double> substrates;
    double vmax = 0.01;
    double km = 2.0;
};

// One absorption band: molar absorptivity (L/(mol cm)) at the centre, Gaussian width.
struct Band {
    double centreNm;
    double absorptivity;
    double sigmaNm;
};

struct Response {
    enum Kind {
        None,   // nothing after the ACK of the command ("I")
        Done,   // bare EOT
        Refuse, // ESC
        Data,   // one reply block
        Stream, // blocks until the generator ends, then EOT
    };
    Kind kind = Done;
    std::string payload;    // Data: the reply payload; Stream: the first block's
    double busySeconds = 0; // instrument time before the answer
    double paceSeconds = 0; // Stream: time between blocks
    // Stream: payload of block index (1, 2, ...); false when the run has ended.
    std::function<bool(long index, std::string& payload)> next;
    // None after "I": the start-up reports (NUL-terminated each) and the time between them.
    std::vector<std::string> reports;
};

class InstrumentModel {
public:
    explicit InstrumentModel(ModelOptions options = {});

    // The answer to one command block's text (command character and parameters).
    Response handle(const std::string& text);

    // Synthetic data.
    static const std::vector<Band>& bands();
    double absorptivity(double nm) const; // sum of the bands plus a small scattering term
    double absorbance(double nm) const;   // Beer-Lambert: absorptivity x concentration x path
    double concentration() const;         // of the sample in the beam: the current cell's
    // What the instrument reads in the scan mode set with "V" (1 transmittance, 2 absorbance, the
    // mode at power-on, 3 energy): the absorbance, the transmitted fraction 10^-A, or that
    // fraction of the lamps' relative energy at the wavelength. Readings, spectra and time
    // courses all come in this mode.
    double reading(double nm) const;
    double inScanMode(double absorbance, double nm) const;
    // Spectrum run "L": wavelengths in tenths of a nanometre, sampling code 1..6; the values in
    // the scan mode.
    static std::vector<double> spectrumWavelengths(int wl1, int wl2, int samplingCode);
    std::vector<double> spectrum(int wl1, int wl2, int samplingCode) const;
    // Time-course value of point index at the current scan wavelength, in the scan mode (with
    // kinetics: of the current cell, at t = index x 0.1 s).
    double timeCourse(long index) const;
    // Kinetics: cell position p (1-based) holds its substrate; the readings ("R") of a cell
    // grow from that cell's first reading on, timed by the clock (seconds of the steady clock by
    // default).
    void setKinetics(std::vector<double> substrates = {}, double vmax = 0.01, double km = 2.0);
    bool kinetics() const { return m_options.kinetics; }
    double substrate(int position) const;
    double rate(int position) const; // v_p in Abs/s
    void setClock(std::function<double()> seconds) { m_seconds = std::move(seconds); }
    // "R" at the current wavelength and cell: with kinetics the cell's time starts at its first
    // reading.
    double readNow();
    // Baseline runs: the wavelengths (tenths) the instrument reports.
    static std::vector<int> coarseBaselineWavelengths(int wl1, int wl2);
    static std::vector<int> fineBaselineWavelengths();
    // Step codes of the start-up sequence for a system type ("@" is the version step).
    static std::string initSteps(int systemType);
    static std::string firmwareVersion();

    // State, for assertions.
    int scanWavelength() const { return m_scanWavelength; }
    void setScanWavelength(int tenths) { m_scanWavelength = tenths; }
    int value(char command) const; // the stored value of a one-value setting, -1 when unknown
    int cellPosition() const { return m_cell; } // 1-based
    void setCellPosition(int cell) { m_cell = cell; }
    int cellCount() const;                      // of the multi-cell unit set with "$"
    int multiCellType() const { return m_multiCellType; }
    void setMultiCellType(int type) { m_multiCellType = type; }
    bool initialized() const { return m_options.initialized; }
    unsigned lampUnits(int lamp) const { return m_options.lampUnits[lamp]; }
    const ModelOptions& options() const { return m_options; }
    void setConcentration(double c) { m_options.concentration = c; }
    void setCellConcentrations(std::vector<double> c) { m_options.cellConcentrations = std::move(c); }
    // Start-key presses of the sipper: the next `reads` key reads ("?") answer pressed; -1 holds
    // the key down until the next call.
    void pressStartKey(int reads) { m_keyPresses = reads; }
    bool syringeInitialized() const { return m_sipper2Initialized; }

private:
    Response setOrGet(char command, const std::string& params, int low, int high, bool hexReply);
    Response refuse() const;

    ModelOptions m_options;
    std::map<char, int> m_values;
    int m_scanWavelength = 5000;
    int m_lightChangeWavelength = 3400;
    int m_detectorChangeWavelength = 8300;
    int m_cell = 1;
    int m_multiCellType = 0;
    bool m_sipper2Initialized = false;
    int m_keyPresses = 0;
    std::map<int, int> m_io;
    std::function<double()> m_seconds;
    std::map<int, double> m_firstReading; // cell position -> clock at its first reading
};

} // namespace Testing::InstrumentSim
