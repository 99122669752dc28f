// What turning an older photometric file into a document decides from the file's record alone:
// the calibration settings, the texts of the measurement mode, the history and the message on the
// converted copy, the slit width of an instrument file and the name of the converted copy.
#pragma once

#include "Platform/Base/WinTypes.h"

#include <QString>
#include <QStringList>

class QTime;

namespace Photometric {

class CCalibrationData;
class CMeasurementData;
class CSummaryData;
class CWLData;
struct OldFileData;

enum : UINT {
    IDS_OLD_LOADING_FILE = 22592,        // "Loading file %s"
    IDS_OLD_WAVELENGTH_NAME = 22601,     // "WL%.2f"
    IDS_OLD_READ_ERROR = 22608,          // "Error loading old format data file."
    IDS_OLD_IMPORT_QUESTION = 22609,     // "Do you wish to import the data into the current file?"
    IDS_OLD_IMPORTED = 22604,            // "imported from old data file"
    IDS_OLD_IMPORTED_RX230 = 24129,      // "imported from RX-230"
    IDS_OLD_STANDARDS_MISMATCH = 22617,  // "Settings are not compatible with currently loaded unknown."
    IDS_OLD_SAMPLES_MISMATCH = 22618,    // "Settings are not compatible with currently loaded standard."
    IDS_OLD_MODE_ENERGY = 22752,         // "Energy"
    IDS_OLD_MODE_ABS = 22753,            // "Abs"
    IDS_OLD_MODE_TRANSMITTANCE = 22754,  // "%T"
    IDS_OLD_MODE_REFLECTANCE = 22755,    // "%R"
    IDS_OLD_COPY_MESSAGE = 24054,        // "This file was created by a previous ... %s"
    IDS_OLD_IMPORTING = 24112,           // "Lumeta file Importing - %s"
    IDS_OLD_LOADING = 24113,             // "Lumeta file Loading - %s"
    IDS_OLD_IMPORT_COMPLETED = 24114,    // "Lumeta file Import - Completed. "
    IDS_OLD_LOAD_COMPLETED = 24115,      // "Lumeta file Load - Completed."
    IDS_OLD_IMPORT_CANCELED = 24116,     // "Lumeta file Import - Canceled."
    IDS_OLD_LOAD_CANCELED = 24117,       // "Lumeta file Load - Canceled."
    IDS_OLD_COPY_MESSAGE_RX230 = 24130,  // "This file was created by RX-230 ... %s"
    IDS_OLD_RX230_LOADING = 24132,       // "RX-230 file Loading - %s"
    IDS_OLD_RX230_LOAD_CANCELED = 24133, // "RX-230 file Load - Canceled."
    IDS_OLD_RX230_LOAD_COMPLETED = 24134 // "RX-230 file Load - Completed."
};

// The instrument code of the RX-230's own files.
inline constexpr long kRx230InstrumentCode = 9;

// One of these texts: the module's language library, else the built-in English text.
QString oldFileString(UINT id);

// The measurement parameters' mode text of a photometric mode 1 to 4 (%T, Abs, Energy, %R);
// empty for any other mode.
QString OldModeText(long mode);
// The name of a wavelength made from the file ("WL546.50").
QString OldWavelengthName(double wavelength);
// The slit width in nm of a kind-12 slit index 0 to 7; 0 for any other index.
double OldSlitWidth(long index);

// Fills the calibration settings from the record and the file's wavelength column names (in file
// order). False when the record's calibration cannot be expressed (a formula of kind 3 or 4
// outside raw data, an unknown calibration type, or fewer names than the formula needs).
bool FillCalibrationFromOldFile(const OldFileData& data, const QStringList& names,
                                CCalibrationData& calibration);

// The measurement parameters of one table side from the file: the mode text, no delay and no
// automatic scan, timed repeat when the file has a repeat interval. Answers the repeat count (the
// file's repeat field + 1 when that field is set, else 1), which the side's table takes as well.
int ImportOldMeasurementParams(const OldFileData& data, CMeasurementData& params);
// The method's summary takes the file's title and its date and time (left invalid when they do not
// read as a date and a time).
void ImportOldSummary(const OldFileData& data, CSummaryData& summary);

// The method's column names of the file's wavelengths, in file order: for each, the first point
// entry of the list within 0.001 nm. False when the list's count differs from the file's, or a range
// entry or the list's end comes before a wavelength's match.
bool MatchOldWavelengths(const OldFileData& data, const CWLData& list, QStringList& names);

// The history text of an import: into the current file or loaded into an emptied document, with
// the file's name when one is given, else completed or canceled.
QString OldFileImportReport(bool intoCurrentFile, long instrumentCode, const QString& name, bool completed);
// The message shown when a converted file is to be saved as a new copy at path.
QString FormatConvertedCopyMessage(long instrumentCode, const QString& path);

// The name a converted file is saved under: its folder and name, "_" and the time as hhmmss,
// and the extension of what it holds: a ".qnt" or ".pho" file of samples and any ".unk" file
// become ".unk" (kind 2), other ".mwq", ".qnt" and ".pho" files ".pho" (kind 0); any other
// extension is kept, and *kind is left alone.
QString ConvertedCopyPath(const QString& path, bool sampleData, const QTime& time, int* kind);

} // namespace Photometric
