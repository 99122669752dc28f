/*
 * Takes an instrument's name and photometric mode, carries them through the archive, and sets the
 * mode on an instrument again. Capture and Read set the valid flag, and Apply does nothing to the
 * instrument until one of them has run.
 */
#include "Spectro/Photometric/Document/InstrumentModeRecord.h"

#include "Platform/Archive/Archive.h"
#include "Spectro/ModuleFramework/Instrument.h"

namespace Photometric {

namespace {

// The longest name a driver gives, with its terminator.
constexpr int kNameBufferSize = 257;

} // namespace

CInstrumentModeRecord& CInstrumentModeRecord::operator=(const CInstrumentModeRecord& other)
{
    name = other.name;
    mode = other.mode;
    return *this;
}

HRESULT CInstrumentModeRecord::Capture(Spectrum::CInstrument* instrument)
{
    if (!instrument)
        return E_POINTER;
    char buffer[kNameBufferSize] = {};
    // When the name cannot be read the earlier name stays, and the mode is still asked for.
    if (SUCCEEDED(instrument->GetName(buffer, kNameBufferSize)))
        name = QString::fromLocal8Bit(buffer);
    int current = -1;
    const HRESULT hr = instrument->GetPhotometricMode(&current);
    mode = current;
    valid = TRUE;
    return hr;
}

HRESULT CInstrumentModeRecord::Apply(Spectrum::CInstrument* instrument) const
{
    if (!instrument)
        return E_POINTER;
    if (!valid)
        return S_FALSE;
    return instrument->SetPhotometricMode(mode);
}

void CInstrumentModeRecord::Write(CArchive& ar) const
{
    ar << name << mode;
}

void CInstrumentModeRecord::Read(CArchive& ar)
{
    QString readName;
    qint32 readMode = 0;
    // Both values go to locals first, so an exception from a short record leaves name, mode and
    // valid unchanged.
    ar >> readName >> readMode;
    name = readName;
    mode = readMode;
    valid = TRUE;
}

} // namespace Photometric
