// The photometric mode a document last took from its instrument, kept in the document's file so that
// the instrument returns to it when the document is opened again.
#pragma once

#include "Platform/Base/WinTypes.h"

#include <QString>

class CArchive;

namespace Spectrum {
class CInstrument;
}

namespace Photometric {

class CInstrumentModeRecord {
public:
    CInstrumentModeRecord() = default;
    CInstrumentModeRecord(const CInstrumentModeRecord& other) = default;
    // Copies the name and the mode; the valid flag stays this record's own.
    CInstrumentModeRecord& operator=(const CInstrumentModeRecord& other);

    // The instrument's name and 1-based photometric mode; the record becomes valid. The mode
    // call's result (E_POINTER without an instrument, nothing taken).
    HRESULT Capture(Spectrum::CInstrument* instrument);
    // Sets the instrument's mode when the record is valid: the driver's result; S_FALSE when the
    // record was never captured or read (nothing is set), E_POINTER without an instrument.
    HRESULT Apply(Spectrum::CInstrument* instrument) const;

    // Archive form: the name (text) and the mode (32-bit). Reading makes the record valid; a short
    // record throws CArchiveException and leaves the record as it was.
    void Write(CArchive& ar) const;
    void Read(CArchive& ar);

    QString name;
    qint32 mode = -1; // 1 T%, 2 Abs, 3 E, 4 R%
    BOOL valid = FALSE;
};

} // namespace Photometric
