// The newer-generation drivers' settings stream: the driver's class id (16 bytes), then one record
// of 744 bytes, little-endian 32-bit fields:
//
//   0 record length (744)      4 measurement mode        8 scan speed index      12 sampling index
//  16 S/R inverse flag        20 single-beam flag       24 photometric mode     28 slit index
//  32 scan start              36 scan end               40 time interval        44 measurement time
//  48 time constant code      52 light source           56 sample unit          60 reference unit
//  64 gains [unit][PM, InGaAs, PbS]  100 detector modes [unit]  112 fixed-detector flags [unit]
// 124 detector change wavelengths [unit][2]             148 grating change      152 lamp change
// 156 beam mode             160 S/R exchange mode     164 slit program off    168 reserved (0)
// 172 stair correction      176 attachment type       180 used cell count
// 184 sipper: speed, sip time, purge time, dwell time, rinse count, sample recovery
// 208 syringe sipper: speed, sip volume, purge volume, dwell time, rinse count, sample recovery
// 232 X-Y stage sequence file name, 512 bytes, zero-terminated
//
// Functions on bytes and the record's reading from a stream: no driver.
#pragma once

#include "Platform/Storage/Storage.h"

#include <array>
#include <cstdint>
#include <string>

namespace UVCom {

inline constexpr int SettingsRecordBytes = 744;
inline constexpr int SettingsStreamBytes = 16 + SettingsRecordBytes;
inline constexpr int SequenceNameBytes = 512;
// The wavelength range of both families, in hundredths of a nanometre.
inline constexpr int SettingsWavelengthMin = 15000, SettingsWavelengthMax = 350000;

struct StoredSettings {
    std::int32_t measurementMode = 0, scanSpeed = 0, samplingIndex = 0, srInverse = 0, singleBeam = 0;
    std::int32_t photometricMode = 0, slitWidth = 0, scanStart = 0, scanEnd = 0, timeInterval = 0;
    std::int32_t measurementTime = 0, timeConstant = 0, lightSource = 0, sampleUnit = 0, referenceUnit = 0;
    std::int32_t gains[3][3] = {};
    std::int32_t detectorModes[3] = {};
    std::int32_t fixedDetector[3] = {};
    std::int32_t detectorChangeWL[3][2] = {};
    std::int32_t gratingChangeWL = 0, lampChangeWL = 0, beamMode = 0, sampleReferenceData = 0;
    std::int32_t slitProgramOff = 0, stairCorrection = 0, attachment = 0, usedCells = 0;
    std::int32_t sipper[6] = {};  // speed, sip time, purge time, dwell time, rinse count, recovery
    std::int32_t syringe[6] = {}; // speed, sip volume, purge volume, dwell time, rinse count, recovery
    std::string sequenceFile;      // at most 511 bytes

    bool operator==(const StoredSettings&) const = default;
};

using SettingsRecord = std::array<unsigned char, SettingsRecordBytes>;

SettingsRecord packSettings(const StoredSettings& s);
// Reads the record behind the class id: its length, then its fields. A record shorter than this
// layout is refused (E_INVALIDARG); a longer one gives this layout's fields and the rest is passed
// over; a stream that ends first gives STG_E_READFAULT. On failure record is left as it was.
HRESULT readSettingsRecord(IStream* stream, SettingsRecord& record);
// Every field from the record (the reserved one skipped; a name without a terminator cut to 511).
StoredSettings unpackSettings(const SettingsRecord& record);
// Whether every index that later indexes a table lies in its range, and the scan range, the time
// scan's interval and length and the change wavelengths lie within the instrument's.
bool settingsInRange(const StoredSettings& s);

} // namespace UVCom
