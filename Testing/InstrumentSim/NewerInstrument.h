// A newer-generation spectrophotometer (RX-620 or RX-630) behind the binary transport: state per
// command group, long operations that report 0xFFF3 to their checks for a while, an acquisition
// that delivers its points progressively and obeys a cancel, and readings from the same
// absorption bands and Beer-Lambert model as the serial simulator. A command it does not know is
// answered with status 0xFFFE.
//
// Settings that the instrument only keeps (slit, filter, beam, data unit, S/R mode, accumulation,
// time constant, mirror protect, detector modes, gains and units, change tables, sipper and
// stage settings) are registers: a Set stores its value under the group and its selector words,
// the Get of the same selector answers it.
#pragma once

#include "Testing/InstrumentSim/BinaryInstrument.h"
#include "Testing/InstrumentSim/InstrumentModel.h"

#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <vector>

namespace Testing::InstrumentSim {

struct NewerModelOptions {
    std::string model = "RX-620"; // or "RX-630"
    double concentration = 1.0;
    int busyChecks = 3;             // checks a long operation answers 0xFFF3 before it ends
    int pointsPerCheck = 100;       // points an acquisition adds per check or scan-data request
    bool lampTimeKnown = true;      // false: the lamp-time commands answer 0xFFFE
    bool baselineEndWord = false;   // true: a baseline ends with 0xFFE8
    int pbsState = 2;               // what the PbS temperature check answers (2, 3 or 4)
    int pbsStateAfterReset = 3;     // what a reset of the control leaves (2: it never settles)
    std::vector<std::uint16_t> initResults; // the initialisation status items' results (none: no items)
    int overheatedLamp = 0;         // a wire lamp (1 WI, 2 D2) whose status reads 2, overheated
    int emergencyStop[2] = {0, 0};  // the stage's two urgency-stop words: stopped now, stop disabled
    bool stageTakesSafetyChoice = true; // false: a change of the urgency stop is acknowledged but not made
    bool stageVersionKnown = true;  // false: the stage's version read answers 0xFFFE
    std::vector<int> refusedGroups; // command groups whose Execute the instrument refuses (status 1)
};

class NewerInstrumentModel : public RecordModel {
public:
    explicit NewerInstrumentModel(NewerModelOptions options = {});

    std::string answer(const std::string& request) override;

    // The next `times` sipper-key reads answer "pressed".
    void pressSipperKey(int times);
    int wavelength() const; // 0.01 nm
    bool lampOn(int wireLamp) const;
    // The points of the acquisition that runs or ran last.
    std::vector<float> acquisitionPoints() const;

private:
    struct LongOperation {
        int checksLeft = 0;
        bool cancelled = false;
        std::uint16_t endWord = 0;
    };
    std::string handle(std::uint16_t group, std::uint16_t op, const std::string& payload);
    std::string startLong(std::uint16_t group, std::uint16_t endWord = 0);
    std::string checkLong(std::uint16_t group);
    void startAcquisition(int kind);
    void advanceAcquisition();
    float reading(int wavelength) const;

    NewerModelOptions m_options;
    InstrumentModel m_optics;
    mutable std::mutex m_mutex;
    std::map<std::string, std::string> m_registers;
    std::map<std::uint16_t, LongOperation> m_long;
    int m_wavelength = 50000;
    int m_target = 50000;
    bool m_lamps[4] = {false, false, false, false}; // by wire lamp (1 WI, 2 D2)
    int m_keyPresses = 0;
    // Acquisition.
    std::vector<float> m_points;
    size_t m_available = 0;
    size_t m_delivered = 0;
    bool m_acquiring = false;
    // Lamp hours by wire lamp; a reset clears them.
    int m_lampTime[4] = {0, 800, 1200, 0};
    bool m_syringeInitialised = false;
    // X-Y stage: not initialised and nowhere known until it searched its origin and moved.
    bool m_stageInitialised = false;
    int m_stageTarget[2] = {0x7FFF, 0x7FFF};
    int m_stagePosition[2] = {0x7FFF, 0x7FFF};
    // The stored sequence (command code, first, second), the command it is at (-1 none) and the
    // sample type the stage measures in.
    struct SequenceRecord {
        int code = 0, first = 0, second = 0;
    };
    std::vector<SequenceRecord> m_sequence;
    int m_sequenceAt = -1;
    int m_stageSample = 0;
    void storeSequence(const std::string& block);
    void finishSequenceStep();
};

} // namespace Testing::InstrumentSim
