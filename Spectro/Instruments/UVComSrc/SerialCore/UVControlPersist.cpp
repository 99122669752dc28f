// The driver's settings stream: the family's class id, then a 128-byte record of the 32 settings
// fields as 32-bit little-endian integers, in the order below. Method and data files keep the
// instrument settings this way; there is no version field.
//
// A loaded record is checked field by field before anything is taken over: the getters, the
// pages, the method text and the apply step use several fields to index tables, so a damaged or
// crafted file must not reach them. Wavelengths and times are taken as they are; the apply step
// checks the wavelengths against the connected instrument.
#include "Spectro/Instruments/UVComSrc/SerialCore/UVControl.h"

#include "Common/TevUtil/MessageService.h"

#include <QtEndian>

#include <array>
#include <climits>
#include <mutex>

namespace UVCom {

namespace {

constexpr int FieldCount = 32;
constexpr ULONG RecordBytes = FieldCount * 4;

// Inclusive bounds of a field; the slit and sampling indexes are bounded by the family's lists.
struct Bounds {
    int low, high;
};
constexpr Bounds Free{INT_MIN, INT_MAX};

enum class Limit { Fixed, Slit, Sampling };

// A field's place: a member of the driver object, its cell changer or a sipper's parameters (none: the lamp
// change wavelength, the family's member).
using Place = int& (*)(CUVControl&);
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

struct Field {
    Place place;
    Bounds bounds;
    Limit limit = Limit::Fixed;
};

// The record in stream order.
const std::array<Field, FieldCount>& fields()
{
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

HRESULT CUVControl::GetClassID(CLSID* clsid)
{
    if (!clsid)
        return E_POINTER;
    *clsid = m_classId;
    return S_OK;
}

HRESULT CUVControl::IsDirty()
{
    const DriverGate::Hold hold(m_gate);
    return m_settingsChanged ? S_OK : S_FALSE;
}

HRESULT CUVControl::GetSizeMax(ULARGE_INTEGER* size)
{
    if (!size)
        return E_POINTER;
    size->QuadPart = RecordBytes; // the record alone, as callers have always been told
    return S_OK;
}

HRESULT CUVControl::Save(IStream* stream, BOOL clearDirty)
{
    if (!stream)
        return E_POINTER;
    const DriverGate::Hold hold(m_gate);
    HRESULT hr = WriteClassStm(stream, m_classId);
    if (FAILED(hr))
        return hr;
    std::array<uchar, RecordBytes> record{};
    for (int i = 0; i < FieldCount; ++i) {
        const Field& f = fields()[size_t(i)];
        qToLittleEndian<qint32>(f.place ? f.place(*this) : m_lampChangeWavelength, record.data() + 4 * i);
    }
    ULONG written = 0;
    hr = stream->Write(record.data(), RecordBytes, &written);
    if (SUCCEEDED(hr) && written != RecordBytes)
        hr = STG_E_MEDIUMFULL;
    if (SUCCEEDED(hr) && clearDirty)
        m_settingsChanged = false;
    return hr;
}

HRESULT CUVControl::Load(IStream* stream)
{
    if (!stream)
        return E_POINTER;
    ENTER_SLOT(m_gate, NeedNothing);
    CLSID clsid;
    HRESULT hr = ReadClassStm(stream, &clsid);
    if (FAILED(hr))
        return hr;
    if (clsid != m_classId)
        return INSTR_E_TYPE;
    std::array<uchar, RecordBytes> record{};
    ULONG got = 0;
    hr = stream->Read(record.data(), RecordBytes, &got);
    if (FAILED(hr))
        return hr;
    if (got != RecordBytes)
        return STG_E_READFAULT;
    std::array<int, FieldCount> values{};
    for (int i = 0; i < FieldCount; ++i) {
        values[size_t(i)] = qFromLittleEndian<qint32>(record.data() + 4 * i);
        if (!fieldValid(fields()[size_t(i)], values[size_t(i)], m_familyCode))
            return E_INVALIDARG; // nothing taken over
    }

    // An accessory the instrument's command level cannot drive is reset; the instrument is asked
    // only when it is connected and idle, so a run that owns the port is never disturbed.
    int& accessory = values[18];
    BOOL busy = TRUE;
    if (m_link && SUCCEEDED(isBusyLocked(&busy)) && !busy && m_state == Idle && accessory > 3) {
        int init = 0, level = 0;
        if (!IsUVSystemInitialized(m_link, &init, &level)) {
            failAndDisconnect();
        } else if (resetUnsupportedAccessory(level, accessory)) {
            showUnsupportedAccessory(guard);
        }
    }

    for (int i = 0; i < FieldCount; ++i) {
        const Field& f = fields()[size_t(i)];
        (f.place ? f.place(*this) : m_lampChangeWavelength) = values[size_t(i)];
    }
    m_settingsChanged = false;
    return hr;
}

} // namespace UVCom
