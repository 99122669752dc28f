// The serial driver's settings record: its field table (where each field lives and its bounds),
// the record's writing and its checked reading.
#include "Spectro/Instruments/UVComSrc/SerialCore/SerialSettingsRecord.h"
#include "Spectro/Instruments/UVComSrc/SerialCore/UVControl.h"

#include <QtEndian>

#include <array>
#include <climits>

namespace UVCom {

namespace {

using SerialSettingsRecord::FieldCount;

// Inclusive bounds of a field; the slit and sampling indexes are bounded by the family's lists.
struct Bounds {
    int low, high;
};
// Lets each int through. Slit and sampling rows carry it as a filler, since fieldValid does not
// look at their bounds.
constexpr Bounds Free{INT_MIN, INT_MAX};

// Selects the check in fieldValid: the row's own bounds, or the length of the family's slit or
// sampling list.
enum class Limit { Fixed, Slit, Sampling };

// A field's place: a member of the driver object, its cell changer or a sipper's parameters (none: the lamp
// change wavelength, the family's member).
using Place = int& (*)(CUVControl&);
// Each member named in the table gets its own function, so the rows can hold plain function
// pointers. The returned reference lets one row serve both collect, which reads, and apply, which
// writes.
template <int CUVControl::*M> int& driver(CUVControl& c)
{
    return c.*M;
}
int& usedCells(CUVControl& c)
{
    return c.cellChanger().usedCells();
}
template <int SerialSipperParameters::*M> int& sipper(CUVControl& c)
{
    return c.sipperUnit().sipper().*M;
}
template <int SerialSyringeParameters::*M> int& syringe(CUVControl& c)
{
    return c.sipperUnit().syringe().*M;
}

// A null place marks the lamp change wavelength, which has a getter and a setter in place of a
// reference.
struct Field {
    Place place;
    Bounds bounds;
    Limit limit = Limit::Fixed;
};

// The record in stream order.
const std::array<Field, FieldCount>& fields()
{
    // A row's position is its place in the stream: row i lies at byte 4 * i, so the accessory code
    // in row 18 is at byte 72. Moving a row changes the meaning of existing files and must keep
    // AccessoryField in step. A missing row would still compile, leaving a last entry with a null
    // place that is taken for the lamp change wavelength.
    static const std::array<Field, FieldCount> table = {{
        {&driver<&CUVControl::m_photometricMode>, {0, 3}},
        {&driver<&CUVControl::m_slitIndex>, Free, Limit::Slit},
        {&driver<&CUVControl::m_scanSpeed>, {0, 3}},
        {&driver<&CUVControl::m_samplingIndex>, Free, Limit::Sampling},
        {&driver<&CUVControl::m_timeInterval>, Free},    // tenths of a second
        {&driver<&CUVControl::m_measurementTime>, Free}, // tenths of a second
        {&driver<&CUVControl::m_detector>, {0, 1}},
        {&driver<&CUVControl::m_pmtGain>, {0, 7}},
        {&driver<&CUVControl::m_pbsGain>, {0, 3}},
        {&driver<&CUVControl::m_lightSourceMode>, {0, 2}},
        {&driver<&CUVControl::m_scanStart>, Free}, // tenths of a nanometre, checked at apply
        {&driver<&CUVControl::m_scanEnd>, Free},
        {&driver<&CUVControl::m_detectorChangeWavelength>, Free},
        {nullptr, Free}, // lamp change wavelength (the family's member)
        {&driver<&CUVControl::m_counterDirection>, {0, 1}},
        {&driver<&CUVControl::m_detectorMode>, {0, 2}},
        {&driver<&CUVControl::m_slitProgram>, {0, 1}},
        {&driver<&CUVControl::m_measurementMode>, {0, 1}},
        {&driver<&CUVControl::m_accessory>, {0, 7}},
        {&usedCells, {0, 16}},
        {&sipper<&SerialSipperParameters::speed>, {0, 2}}, // "Fast", "Medium", "Slow"
        {&sipper<&SerialSipperParameters::sipTime>, {0, 64}},
        {&sipper<&SerialSipperParameters::rinseTime>, {0, 64}},
        {&sipper<&SerialSipperParameters::dwell>, {0, 99}},
        {&sipper<&SerialSipperParameters::rinseCount>, {0, 4}},
        {&sipper<&SerialSipperParameters::sampleReturn>, {0, 1}},
        {&syringe<&SerialSyringeParameters::speed>, {0, 4}}, // 1.2, 0.6, 0.3, 0.2, 0.1 ml/s
        {&syringe<&SerialSyringeParameters::sipVolume>, {0, 999}},
        {&syringe<&SerialSyringeParameters::rinseVolume>, {0, 999}},
        {&syringe<&SerialSyringeParameters::dwell>, {0, 99}},
        {&syringe<&SerialSyringeParameters::rinseCount>, {0, 4}},
        {&syringe<&SerialSyringeParameters::sampleReturn>, {0, 1}},
    }};
    return table;
}

bool fieldValid(const Field& f, int value, int familyCode)
{
    // With a family of 4 slits the indexes 0 to 3 pass and 4 is refused, so the same record can be
    // valid for one family and not for another.
    switch (f.limit) {
    case Limit::Slit:
        return value >= 0 && value < slitCountOf(familyCode);
    case Limit::Sampling:
        return value >= 0 && value < samplingCountOf(familyCode);
    default:
        return value >= f.bounds.low && value <= f.bounds.high;
    }
}

} // namespace

namespace SerialSettingsRecord {

// Takes the driver object as non-const because the places return writable references; nothing is
// changed here.
Values collect(CUVControl& control)
{
    Values values{};
    for (int i = 0; i < FieldCount; ++i) {
        const Field& f = fields()[size_t(i)];
        values[size_t(i)] = f.place ? f.place(control) : control.lampChangeWavelength();
    }
    return values;
}

// Checks nothing itself, so values must have passed read or come from collect. The fields are set
// in stream order.
void apply(CUVControl& control, const Values& values)
{
    for (int i = 0; i < FieldCount; ++i) {
        const Field& f = fields()[size_t(i)];
        if (f.place)
            f.place(control) = values[size_t(i)];
        else
            control.setLampChangeWavelength(values[size_t(i)]);
    }
}

HRESULT write(IStream* stream, const CLSID& classId, const Values& values)
{
    HRESULT hr = WriteClassStm(stream, classId);
    if (FAILED(hr))
        return hr;
    // The record is put together in memory and written in one call, so a single count tells
    // whether it went out whole.
    std::array<uchar, RecordBytes> record{};
    for (int i = 0; i < FieldCount; ++i)
        qToLittleEndian<qint32>(values[size_t(i)], record.data() + 4 * i);
    ULONG written = 0;
    hr = stream->Write(record.data(), RecordBytes, &written);
    // A stream may report success after taking fewer bytes; that is turned into a failure so that
    // a cut record is not mistaken for a saved one.
    if (SUCCEEDED(hr) && written != RecordBytes)
        hr = STG_E_MEDIUMFULL;
    return hr;
}

HRESULT read(IStream* stream, const CLSID& classId, int familyCode, Values* values)
{
    CLSID clsid;
    HRESULT hr = ReadClassStm(stream, &clsid);
    if (FAILED(hr))
        return hr;
    // Checked before the record is read, because the 128 bytes carry no mark of their own that
    // would tell one family's settings from another's.
    if (clsid != classId)
        return INSTR_E_TYPE;
    std::array<uchar, RecordBytes> record{};
    ULONG got = 0;
    hr = stream->Read(record.data(), RecordBytes, &got);
    if (FAILED(hr))
        return hr;
    // Reading past the end of a stream can still return a success code, so the byte count decides.
    if (got != RecordBytes)
        return STG_E_READFAULT;
    // Filled and checked as a local copy, and handed over only after the last field has passed; a
    // bad field midway therefore leaves the caller's values untouched.
    Values read{};
    for (int i = 0; i < FieldCount; ++i) {
        // The bytes 2C 01 00 00 give 300, whatever the byte order of the machine.
        read[size_t(i)] = qFromLittleEndian<qint32>(record.data() + 4 * i);
        if (!fieldValid(fields()[size_t(i)], read[size_t(i)], familyCode))
            return E_INVALIDARG;
    }
    *values = read;
    return hr;
}

} // namespace SerialSettingsRecord

} // namespace UVCom
