// The instrument settings that travel with a photometric document and, between runs of the program,
// in the module's configuration file "photometric.cfg" in the container folder. Three streams of
// one storage:
//   "Instrument Type"        the instrument's type name (archive text)
//   "Photometer Slit Width"  32-bit flag (1: the slit text gave its number in parentheses) and the
//                            slit width as a 32-bit float
//   "Instrument Settings"    the driver's own persisted settings
// Stored settings are applied only to an instrument of the same family (SameInstrumentFamily).
#pragma once

#include "Platform/Base/WinTypes.h"
#include "Platform/Storage/Storage.h"

#include <QString>

namespace Spectrum {
class CInstrument;
}

namespace Photometric {

class CInstrumentSettingsFile {
public:
    enum Result : int {
        Success = 0,
        OtherInstrument = 1, // stored for another kind of instrument: nothing applied
        Failed = 2,          // a stream, the file or the driver failed
        NoInstrument = 3,    // no instrument, or its name could not be read
    };

    explicit CInstrumentSettingsFile(Spectrum::CInstrument* instrument = nullptr) : m_pInstrument(instrument)
    {
    }
    void SetInstrument(Spectrum::CInstrument* instrument) { m_pInstrument = instrument; }

    // The three streams into storage; typeName empty: the instrument's own name. An instrument that
    // tells no slit width gets "Instrument Type" only (Failed); LastOmission() then names what was
    // left out.
    int SaveInstrumentSettings(IStorage* storage, const QString& typeName);
    // Applies "Instrument Settings" when "Instrument Type" names an instrument of this one's family.
    // A driver that refuses the stored settings gets its previous ones back (Failed).
    int LoadInstrumentSettings(IStorage* storage);
    // The settings as a compound file of their own, written beside path and renamed over it once
    // complete (a failed save leaves the old file as it was).
    int SaveInstrumentSettingsFile(const QString& path);
    int LoadInstrumentSettingsFile(const QString& path);

    // What the last save could not write, for the user ("Photometer Slit Width: ..."); empty when
    // everything was written.
    const QString& LastOmission() const { return m_strOmission; }

    // The slit text's number in C conventions (whatever the locale): the part in parentheses when
    // there is a "(" (parenthesised TRUE), the text's leading decimal number otherwise; 0 when
    // there is none.
    static float ParseSlitWidth(const QString& text, BOOL& parenthesised);
    // "photometric.cfg" in the container folder.
    static QString ConfigFilePath();

private:
    Spectrum::CInstrument* m_pInstrument;
    QString m_strOmission;
};

} // namespace Photometric
