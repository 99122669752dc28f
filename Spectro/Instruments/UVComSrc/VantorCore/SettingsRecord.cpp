#include "Spectro/Instruments/UVComSrc/VantorCore/SettingsRecord.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace UVCom {

namespace {

constexpr int NameOffset = 232;

// The record's 32-bit fields from offset 4 on, in their order; null for the reserved field.
template <class S, class Int>
std::vector<Int*> fieldsOf(S& s)
{
    std::vector<Int*> f = {&s.measurementMode, &s.scanSpeed,     &s.samplingIndex, &s.srInverse,
                           &s.singleBeam,      &s.photometricMode, &s.slitWidth,   &s.scanStart,
                           &s.scanEnd,         &s.timeInterval,  &s.measurementTime, &s.timeConstant,
                           &s.lightSource,     &s.sampleUnit,    &s.referenceUnit};
    for (auto& unit : s.gains)
        for (auto& gain : unit)
            f.push_back(&gain);
    for (auto& mode : s.detectorModes)
        f.push_back(&mode);
    for (auto& fixed : s.fixedDetector)
        f.push_back(&fixed);
    for (auto& unit : s.detectorChangeWL)
        for (auto& wl : unit)
            f.push_back(&wl);
    for (Int* p : {&s.gratingChangeWL, &s.lampChangeWL, &s.beamMode, &s.sampleReferenceData, &s.slitProgramOff})
        f.push_back(p);
    f.push_back(nullptr); // reserved
    for (Int* p : {&s.stairCorrection, &s.attachment, &s.usedCells})
        f.push_back(p);
    for (auto& v : s.sipper)
        f.push_back(&v);
    for (auto& v : s.syringe)
        f.push_back(&v);
    return f;
}

void put32(unsigned char* p, std::int32_t v)
{
    const auto u = std::uint32_t(v);
    p[0] = u & 0xFF, p[1] = (u >> 8) & 0xFF, p[2] = (u >> 16) & 0xFF, p[3] = (u >> 24) & 0xFF;
}

std::int32_t get32(const unsigned char* p)
{
    return std::int32_t(std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 | std::uint32_t(p[2]) << 16 |
                        std::uint32_t(p[3]) << 24);
}

// Reads exactly size bytes: a stream that ends first is a read fault.
HRESULT readExactly(IStream* stream, void* buffer, ULONG size)
{
    ULONG read = 0;
    const HRESULT hr = stream->Read(buffer, size, &read);
    if (FAILED(hr))
        return hr;
    return read == size ? S_OK : STG_E_READFAULT;
}

// Passes over what a longer record holds beyond the fields this version knows.
HRESULT skip(IStream* stream, ULONG size)
{
    unsigned char scratch[256];
    while (size > 0) {
        const ULONG n = std::min<ULONG>(size, sizeof scratch);
        if (HRESULT hr = readExactly(stream, scratch, n); FAILED(hr))
            return hr;
        size -= n;
    }
    return S_OK;
}

bool within(std::int32_t v, std::int32_t low, std::int32_t high)
{
    return v >= low && v <= high;
}

} // namespace

SettingsRecord packSettings(const StoredSettings& s)
{
    SettingsRecord r{};
    put32(r.data(), SettingsRecordBytes);
    int offset = 4;
    for (const std::int32_t* field : fieldsOf<const StoredSettings, const std::int32_t>(s)) {
        put32(r.data() + offset, field ? *field : 0);
        offset += 4;
    }
    const size_t n = std::min(s.sequenceFile.size(), size_t(SequenceNameBytes - 1));
    std::memcpy(r.data() + NameOffset, s.sequenceFile.data(), n);
    return r;
}

HRESULT readSettingsRecord(IStream* stream, SettingsRecord& record)
{
    SettingsRecord read{};
    if (HRESULT hr = readExactly(stream, read.data(), 4); FAILED(hr))
        return hr;
    const auto length = std::uint32_t(get32(read.data()));
    // A shorter record would leave fields at zero that no instrument accepts (a scan from 0 nm, a
    // time scan without a step).
    if (length < SettingsRecordBytes)
        return E_INVALIDARG;
    if (HRESULT hr = readExactly(stream, read.data() + 4, SettingsRecordBytes - 4); FAILED(hr))
        return hr;
    if (length > SettingsRecordBytes)
        if (HRESULT hr = skip(stream, ULONG(length - SettingsRecordBytes)); FAILED(hr))
            return hr;
    record = read;
    return S_OK;
}

StoredSettings unpackSettings(const SettingsRecord& record)
{
    StoredSettings s;
    int offset = 4;
    for (std::int32_t* field : fieldsOf<StoredSettings, std::int32_t>(s)) {
        if (field)
            *field = get32(record.data() + offset);
        offset += 4;
    }
    const char* name = reinterpret_cast<const char*>(record.data() + NameOffset);
    s.sequenceFile.assign(name, strnlen(name, SequenceNameBytes - 1));
    return s;
}

bool settingsInRange(const StoredSettings& s)
{
    // Gain steps per detector (PM, InGaAs, PbS); the third unit's PbS has one fewer; -1: none.
    static constexpr int GainSteps[3][3] = {{8, 6, 5}, {8, 6, 5}, {8, 6, 4}};
    bool ok = within(s.measurementMode, 0, 1) && within(s.scanSpeed, 0, 3) && within(s.samplingIndex, 0, 7) &&
              within(s.photometricMode, 0, 3) && within(s.slitWidth, 0, 10) && within(s.timeConstant, 0, 9) &&
              within(s.lightSource, 0, 5) && within(s.sampleUnit, 0, 2) && within(s.referenceUnit, 0, 2) &&
              within(s.attachment, 0, 9) && within(s.usedCells, 0, 16);
    for (int u = 0; u < 3; ++u) {
        ok = ok && within(s.detectorModes[u], -1, 2);
        for (int d = 0; d < 3; ++d)
            ok = ok && within(s.gains[u][d], -1, GainSteps[u][d] - 1);
    }
    // Sipper: speed 0..2, times 0..64 s, dwell 0..99 s, rinses 0..4; syringe: speed 0..4,
    // volumes 0..10.00 ml, dwell 0..99 s, rinses 0..4; the recovery flags 0 or 1.
    ok = ok && within(s.sipper[0], 0, 2) && within(s.sipper[1], 0, 64) && within(s.sipper[2], 0, 64) &&
         within(s.sipper[3], 0, 99) && within(s.sipper[4], 0, 4) && within(s.sipper[5], 0, 1);
    // The scan runs from the larger wavelength down; a time scan needs a step (points are
    // length / step + 1); a change wavelength is -1 (none) only for the detectors.
    auto wavelength = [](std::int32_t v) { return within(v, SettingsWavelengthMin, SettingsWavelengthMax); };
    ok = ok && wavelength(s.scanStart) && wavelength(s.scanEnd) && s.scanStart >= s.scanEnd &&
         s.timeInterval > 0 && s.measurementTime >= 0 && wavelength(s.gratingChangeWL) &&
         wavelength(s.lampChangeWL);
    for (const auto& unit : s.detectorChangeWL)
        for (std::int32_t wl : unit)
            ok = ok && (wl == -1 || wavelength(wl));
    ok = ok && within(s.syringe[0], 0, 4) && within(s.syringe[1], 0, 1000) && within(s.syringe[2], 0, 1000) &&
         within(s.syringe[3], 0, 99) && within(s.syringe[4], 0, 4) && within(s.syringe[5], 0, 1);
    return ok;
}

} // namespace UVCom
