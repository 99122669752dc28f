/*
 * Turns data already read from an older file into the module's calibration, measurement and
 * summary records, and supplies the texts and the path used for the conversion.
 * MatchOldWavelengths translates the file's wavelengths into names from a wavelength list, and
 * FillCalibrationFromOldFile takes such names to build the wavelength expression. The texts come
 * from photometricString, with the table here as the fallback. Several functions can return false
 * after writing part of their output, so a caller must check the result before using it.
 */
#include "Spectro/Photometric/Document/OldFileConversion.h"

#include "Common/TevUtil/TextFormat.h"
#include "Platform/Resources/Resources.h"
#include "Spectro/Photometric/Document/OlderFiles.h"
#include "Spectro/Photometric/Method/CalibrationData.h"
#include "Spectro/Photometric/Method/CalibrationStrings.h"
#include "Spectro/Photometric/Method/HistoryData.h"
#include "Spectro/Photometric/Method/MeasurementData.h"
#include "Spectro/Photometric/Method/SummaryData.h"
#include "Spectro/Photometric/Method/WavelengthData.h"
#include "Spectro/Photometric/PhotometricLibrary.h"

#include <QDir>
#include <QFileInfo>
#include <QTime>

#include <cmath>

namespace Photometric {

namespace {

const OrvexaStringEntry kOldFileStrings[] = {
    {IDS_OLD_LOADING_FILE, "Loading file %s"},
    {IDS_OLD_WAVELENGTH_NAME, "WL%.2f"},
    {IDS_OLD_READ_ERROR, "Error loading old format data file."},
    {IDS_OLD_IMPORT_QUESTION, "Do you wish to import the data into the current file?"},
    {IDS_OLD_IMPORTED, "imported from old data file"},
    {IDS_OLD_IMPORTED_RX230, "imported from RX-230"},
    {IDS_OLD_STANDARDS_MISMATCH, "Settings are not compatible with currently loaded unknown."},
    {IDS_OLD_SAMPLES_MISMATCH, "Settings are not compatible with currently loaded standard."},
    {IDS_OLD_MODE_ENERGY, "Energy"},
    {IDS_OLD_MODE_ABS, "Abs"},
    {IDS_OLD_MODE_TRANSMITTANCE, "%T"},
    {IDS_OLD_MODE_REFLECTANCE, "%R"},
    {IDS_OLD_COPY_MESSAGE,
     "This file was created by a previous Tessarin software program.\nA new copy of the file "
     "will be created with name %s"},
    {IDS_OLD_IMPORTING, "Lumeta file Importing - %s"},
    {IDS_OLD_LOADING, "Lumeta file Loading - %s"},
    {IDS_OLD_IMPORT_COMPLETED, "Lumeta file Import - Completed. "},
    {IDS_OLD_LOAD_COMPLETED, "Lumeta file Load - Completed."},
    {IDS_OLD_IMPORT_CANCELED, "Lumeta file Import - Canceled."},
    {IDS_OLD_LOAD_CANCELED, "Lumeta file Load - Canceled."},
    {IDS_OLD_COPY_MESSAGE_RX230, "This file was created by RX-230 Spectrophotometer.\nA new copy of the file "
                                 "will be created with name %s"},
    {IDS_OLD_RX230_LOADING, "RX-230 file Loading - %s"},
    {IDS_OLD_RX230_LOAD_CANCELED, "RX-230 file Load - Canceled."},
    {IDS_OLD_RX230_LOAD_COMPLETED, "RX-230 file Load - Completed."},
};

// The wavelength names a formula kind uses: one for a single wavelength, two for a ratio or a
// difference, three for three wavelengths; 0 for the kinds without names.
int namesOfFormula(long formula)
{
    switch (formula) {
    case 0:
        return 1;
    case 1:
    case 2:
        return 2;
    case 5:
        return 3;
    default:
        return 0;
    }
}

// The expression, column name and wavelength names of a formula; false when names are missing.
bool setWavelengths(long formula, const QStringList& names, CCalibrationData& calibration, bool setColumn)
{
    const int needed = namesOfFormula(formula);
    // Tested before anything is assigned, so a false result leaves the calibration's wavelength
    // fields as they were.
    if (needed == 0 || names.size() < needed)
        return false;
    // Surplus names are dropped. Formula 1 with WL260.00, WL280.00 and WL320.00 keeps the first
    // two and gives the expression "WL260.00, WL280.00".
    calibration.WavelengthNames = names.mid(0, needed);
    calibration.WavelengthExpression = calibration.WavelengthNames.join(QLatin1String(", "));
    // Only a formula with a single wavelength can name the column after it; with two or three
    // names the column keeps the name it already has.
    if (setColumn && needed == 1)
        calibration.ColumnName = names.first();
    return true;
}

} // namespace

QString oldFileString(UINT id)
{
    static const Platform::Resources::ResourceModule builtIn(QStringLiteral("PhotometricOldFiles"),
                                                             kOldFileStrings);
    QString text = photometricString(id);
    if (text.isEmpty())
        builtIn.findString(id, text);
    return text;
}

QString OldModeText(long mode)
{
    static constexpr UINT kModes[] = {IDS_OLD_MODE_TRANSMITTANCE, IDS_OLD_MODE_ABS, IDS_OLD_MODE_ENERGY,
                                      IDS_OLD_MODE_REFLECTANCE};
    // Modes count from 1 and the table from 0, so mode 2 reads kModes[1], the text for Abs. Modes
    // outside 1 to 4 give an empty string.
    return mode >= 1 && mode <= 4 ? oldFileString(kModes[mode - 1]) : QString();
}

QString OldWavelengthName(double wavelength)
{
    // The built-in format keeps two decimals, so 260 becomes "WL260.00", and wavelengths that
    // differ only in the third decimal can get the same name.
    return TevUtil::FormatTextOf(oldFileString(IDS_OLD_WAVELENGTH_NAME), wavelength);
}

double OldSlitWidth(long index)
{
    static constexpr double kWidths[] = {0.1, 0.2, 0.3, 0.5, 0.8, 1.0, 2.0, 5.0};
    // Index 3 gives 0.5; an index outside 0 to 7 gives 0.0, which no valid index returns.
    return index >= 0 && index < 8 ? kWidths[index] : 0.0;
}

bool FillCalibrationFromOldFile(const OldFileData& data, const QStringList& names,
                                CCalibrationData& calibration)
{
    const bool instrumentFile = data.fileKind() == 12;
    const QString result = calibrationString(IDS_CAL_DEFAULT_COLUMN);
    if (data.calibrationType == CCalibrationData::RawData || data.noCalibration) {
        // The reset must come first, because the fields set below for an instrument file would
        // otherwise be lost to it.
        calibration.ResetToRawData();
        if (!instrumentFile)
            return true;
        calibration.ColumnName = result;
        calibration.CalibrationType = int(data.calibrationType);
        calibration.FormulaKind = int(data.formula);
        calibration.Unit.clear();
        // The result is ignored on purpose of the raw data case: it is accepted even when the
        // formula has no names or too few were given.
        setWavelengths(data.formula, names, calibration, true);
        return true;
    }
    calibration.Unit = data.unit;
    // This is the default name; setWavelengths replaces it below when the formula uses one
    // wavelength.
    calibration.ColumnName = result;
    calibration.Order = int(data.orderIndex);
    calibration.ZeroInterception = data.zeroInterception ? 1 : 0;
    calibration.CarriedA = 1;
    if (instrumentFile) {
        calibration.CarriedC = 0;
        calibration.CurveForm = 0;
    } else {
        calibration.CarriedB = calibration.CarriedC = 1;
        calibration.CurveForm = 1;
    }
    calibration.CalibrationType = int(data.calibrationType);
    calibration.FormulaKind = int(data.formula);
    // value() returns 0 for a coefficient that the file does not have, so a short list is
    // accepted.
    const double coefficient = data.coefficients.value(0);
    switch (data.calibrationType) {
    case CCalibrationData::KFactor:
        calibration.K0 = coefficient;
        calibration.K1 = data.coefficients.value(1);
        calibration.K2 = data.coefficients.value(2);
        calibration.K3 = data.coefficients.value(3);
        // K factors are always paired with formula 0 here, so one name is enough whatever formula
        // the file gives, although FormulaKind keeps the file's number.
        return setWavelengths(0, names, calibration, true);
    case CCalibrationData::SinglePoint:
        calibration.SinglePointConcentration = coefficient;
        [[fallthrough]];
    case CCalibrationData::MultiPoint:
        return setWavelengths(data.formula, names, calibration, true);
    default:
        // An unknown type is refused only here, after the unit, order and other fields have been
        // set, so the calibration should not be used after false.
        return false;
    }
}

int ImportOldMeasurementParams(const OldFileData& data, CMeasurementData& params)
{
    params.StoredText = OldModeText(data.photometricMode);
    params.DelayEnabled = 0;
    params.DelayTime = 0;
    params.DelayUnit = 0;
    params.AutoScanEnabled = 0;
    params.RepeatEnabled = data.repeatInterval != 0 ? 1 : 0;
    // Without a repeat interval RepeatTime keeps the value it had; RepeatEnabled tells whether it
    // counts.
    if (params.RepeatEnabled)
        params.RepeatTime = int(data.repeatInterval);
    // The file stores one less than the number of readings: 2 becomes 3, and 0 becomes a single
    // reading.
    params.Repetitions = data.repeatsMinusOne != 0 ? int(data.repeatsMinusOne) + 1 : 1;
    return params.Repetitions;
}

void ImportOldSummary(const OldFileData& data, CSummaryData& summary)
{
    summary.Title = data.title;
    ParseDateAndTime(data.dateText, data.timeText, summary.Created);
}

// Looks up a name for each wavelength of the file and appends the names in the file's order, not
// the list's. Both must have the same number of entries. Names are added as matches are found and
// names is not cleared first, so pass an empty list and ignore its content after false.
bool MatchOldWavelengths(const OldFileData& data, const CWLData& list, QStringList& names)
{
    if (qsizetype(list.Entries.size()) != data.wavelengths.size())
        return false;
    for (double wavelength : data.wavelengths) {
        const CWLIndividualData* match = nullptr;
        for (const auto& entry : list.Entries) {
            // An entry of another kind ends the whole match, but only if the search reaches it
            // before finding the wavelength.
            if (entry->Kind != 0)
                return false;
            // The tolerance absorbs rounding: 260.0004 matches 260.0, while 260.002 does not. The
            // first entry close enough is taken.
            if (std::abs(entry->Wavelength - wavelength) < 0.001) {
                match = entry.get();
                break;
            }
        }
        if (!match)
            return false;
        names.append(match->Name);
    }
    return true;
}

QString OldFileImportReport(bool intoCurrentFile, long instrumentCode, const QString& name, bool completed)
{
    UINT withName = IDS_OLD_LOADING, done = IDS_OLD_LOAD_COMPLETED, canceled = IDS_OLD_LOAD_CANCELED;
    // Importing into the current file takes precedence over the instrument code, so an import uses
    // the same texts for every instrument.
    if (intoCurrentFile) {
        withName = IDS_OLD_IMPORTING;
        done = IDS_OLD_IMPORT_COMPLETED;
        canceled = IDS_OLD_IMPORT_CANCELED;
    } else if (instrumentCode == kRx230InstrumentCode) {
        withName = IDS_OLD_RX230_LOADING;
        done = IDS_OLD_RX230_LOAD_COMPLETED;
        canceled = IDS_OLD_RX230_LOAD_CANCELED;
    }
    // A name selects the progress text, and completed is then ignored. Pass an empty name to get
    // the closing text.
    if (!name.isEmpty())
        return TevUtil::FormatTextOf(oldFileString(withName), name);
    return oldFileString(completed ? done : canceled);
}

QString FormatConvertedCopyMessage(long instrumentCode, const QString& path)
{
    const UINT id =
        instrumentCode == kRx230InstrumentCode ? IDS_OLD_COPY_MESSAGE_RX230 : IDS_OLD_COPY_MESSAGE;
    return TevUtil::FormatTextOf(oldFileString(id), path);
}

// Builds a path in the original's folder with the time added to the name and the extension changed
// to suit the content. At 14:25:30 "a.qnt" becomes "a_142530.unk" with kind 2 when it holds sample
// data, otherwise "a_142530.pho" with kind 0. Other extensions are kept and leave kind unwritten,
// so the caller must set it beforehand.
QString ConvertedCopyPath(const QString& path, bool sampleData, const QTime& time, int* kind)
{
    const QFileInfo file(path);
    QString suffix = file.suffix();
    const QString lower = suffix.toLower();
    const bool samplesKind = lower == QLatin1String("qnt") || lower == QLatin1String("pho");
    // "unk" counts as sample data whatever the flag says; for "qnt" and "pho" the flag decides.
    // The comparison uses the lower-case copy, so "QNT" is treated alike.
    if (lower == QLatin1String("unk") || (samplesKind && sampleData)) {
        suffix = QStringLiteral("unk");
        *kind = 2;
    } else if (samplesKind || lower == QLatin1String("mwq")) {
        suffix = QStringLiteral("pho");
        *kind = 0;
    }
    // Only the last extension is removed, so "run.1.pho" becomes "run.1_142530.pho". The time has
    // a resolution of one second, so two calls for the same file within one second give the same
    // path.
    QString name = file.completeBaseName() + QLatin1Char('_') + time.toString(QStringLiteral("HHmmss"));
    if (!suffix.isEmpty())
        name += QLatin1Char('.') + suffix;
    return file.dir().filePath(name);
}

} // namespace Photometric
