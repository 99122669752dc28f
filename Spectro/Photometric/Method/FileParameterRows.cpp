/*
 * Formats the data read from a method into label and value texts. The row functions share the
 * helpers at the top: fileRow looks up a label and strips its leading blanks, fixed2 and locale3
 * turn numbers into text, and fillIn puts values into a text with places. They keep no state and
 * only read their argument, so they can be called in any order. Stored codes such as a range type
 * or curve form are checked before they index a table; a code out of range gives an empty text or
 * no row.
 */
#include "Spectro/Photometric/Method/FileParameterRows.h"

#include "Common/TevUtil/IntlNumber.h"
#include "Spectro/Photometric/Method/AcquisitionStrings.h"
#include "Spectro/Photometric/Method/CalibrationData.h"
#include "Spectro/Photometric/Method/CalibrationStrings.h"
#include "Spectro/Photometric/Method/EquationsData.h"
#include "Spectro/Photometric/Method/FactorsData.h"
#include "Spectro/Photometric/Method/FileDialogStrings.h"
#include "Spectro/Photometric/Method/MeasurementData.h"
#include "Spectro/Photometric/Method/MethodSheetStrings.h"
#include "Spectro/Photometric/Method/PassFailData.h"
#include "Spectro/Photometric/Method/WavelengthData.h"

namespace Photometric {

namespace {

// A row label as shown: without the blanks some texts carry in front.
QString rowLabel(UINT id)
{
    QString text = fileDialogString(id);
    qsizetype blanks = 0;
    // Only blanks in front are counted, so those inside and at the end stay: "  Name " becomes
    // "Name ".
    while (blanks < text.size() && text[blanks] == u' ')
        ++blanks;
    return text.mid(blanks);
}

ParameterRow fileRow(UINT label, const QString& value)
{
    return {rowLabel(label), value};
}

QString fixed2(double value)
{
    // At least five characters with two decimals, padded in front: 1.5 gives " 1.50" and 546.07
    // gives "546.07". The decimal separator is a point in each locale, unlike the values that go
    // through CIntlNumber.
    return QString::asprintf("%5.2f", value);
}

QString locale3(double value)
{
    TevUtil::CIntlNumber number;
    return number.Format(value, 3);
}

// The texts' "%s" places filled in order.
QString fillIn(UINT id, std::initializer_list<QString> values)
{
    QString text = fileDialogString(id);
    // Each pass searches from the front; the place filled before is gone, so the first "%s" left
    // is the next one. "%s to %s" with " 1.50" and "9.25" becomes " 1.50 to 9.25". Values beyond
    // the last place are dropped, and places without a value stay in the text.
    for (const QString& value : values) {
        const qsizetype at = text.indexOf(QLatin1String("%s"));
        if (at < 0)
            break;
        text.replace(at, 2, value);
    }
    return text;
}

QString selectedText(int flag)
{
    // Only the value 1 counts as selected; other non-zero values read as not selected.
    return fileDialogString(flag == 1 ? IDS_CAL_SELECTED : IDS_CAL_NOT_SELECTED);
}

// The calibration equation texts by curve form (Abs = f(Conc), Conc = f(Abs)) and order 1 to 3.
constexpr UINT kCurveEquations[2][3] = {
    {IDS_CAL_ABS_OF_CONC_1, IDS_CAL_ABS_OF_CONC_2, IDS_CAL_ABS_OF_CONC_3},
    {IDS_CAL_CONC_OF_ABS_1, IDS_CAL_CONC_OF_ABS_2, IDS_CAL_CONC_OF_ABS_3},
};
// Indexed by the stored RangeType, 0 for peak to 4 for area, so the order must follow the stored
// codes.
constexpr UINT kRangeTypes[] = {IDS_WL_PEAK, IDS_WL_VALLEY, IDS_WL_MAX, IDS_WL_MIN, IDS_WL_AREA};

} // namespace

// A range shows both wavelengths, while a point shows WavelengthEnd and not Wavelength. A range
// type outside the table leaves the type text empty but keeps the row, so the result has three
// rows in each case.
ParameterRows WavelengthRows(const CWLIndividualData& entry)
{
    const bool range = entry.Kind == 1;
    QString type;
    if (!range)
        type = fileDialogString(IDS_WL_POINT);
    else if (entry.RangeType >= 0 && entry.RangeType < int(std::size(kRangeTypes)))
        type = fileDialogString(kRangeTypes[entry.RangeType]);
    return {
        fileRow(IDS_ROW_WL_NAME, entry.Name),
        fileRow(IDS_ROW_WAVELENGTH,
                range ? fillIn(IDS_RANGE_VALUE, {fixed2(entry.Wavelength), fixed2(entry.WavelengthEnd)})
                      : fillIn(IDS_WL_POINT_VALUE, {fixed2(entry.WavelengthEnd)})),
        fileRow(IDS_ROW_WL_TYPE, type),
    };
}

ParameterRows EquationRows(const CEquIndividualData& entry)
{
    return {fileRow(IDS_ROW_EQ_NAME, entry.Name), fileRow(IDS_ROW_EQUATION, entry.Formula)};
}

ParameterRows PassFailRows(const CPFIndividualData& entry)
{
    // The equation's label keeps its blanks: it is shown indented under the name.
    return {fileRow(IDS_ROW_PF_NAME, entry.Name), {fileDialogString(IDS_ROW_PF_EQUATION), entry.Formula}};
}

ParameterRows FactorRows(const CFAIndividualData& entry)
{
    return {fileRow(IDS_ROW_FACTOR_NAME, entry.Name), fileRow(IDS_ROW_FACTOR_VALUE, fixed2(entry.Value))};
}

// Starts with the column name, which is shown for each calibration type, then adds the rows of the
// type at hand. An unknown type therefore gives that single row.
ParameterRows CalibrationRows(const CCalibrationData& settings)
{
    ParameterRows rows{fileRow(IDS_ROW_CAL_COLUMN, settings.ColumnName)};
    const int order = settings.Order + 1; // stored 0 to 2
    switch (settings.CalibrationType) {
    case CCalibrationData::MultiPoint:
        rows << fileRow(IDS_ROW_CAL_TYPE, fileDialogString(IDS_CAL_MULTI_POINT))
             << fileRow(IDS_ROW_CAL_UNIT, settings.Unit)
             << fileRow(IDS_ROW_CAL_WAVELENGTH, settings.WavelengthExpression);
        // Guards both indexes of the table. Order 1 stored with CurveForm 0 gives order 2 here and
        // picks kCurveEquations[0][1], the second-order Abs = f(Conc) text; other values leave the
        // equation row out.
        if (order >= 1 && order <= 3 && (settings.CurveForm == 0 || settings.CurveForm == 1))
            rows << fileRow(IDS_ROW_CAL_EQUATION,
                            fileDialogString(kCurveEquations[settings.CurveForm][order - 1]));
        // The flags CarriedA, CarriedB and CarriedC are shown as chi squared, R squared and
        // standard deviation; the row labels are what tells them apart.
        rows << fileRow(IDS_ROW_CHI_SQUARED, selectedText(settings.CarriedA))
             << fileRow(IDS_ROW_R_SQUARED, selectedText(settings.CarriedB))
             << fileRow(IDS_ROW_ZERO, selectedText(settings.ZeroInterception))
             << fileRow(IDS_ROW_STD_DEVIATION, selectedText(settings.CarriedC));
        break;
    case CCalibrationData::SinglePoint:
        rows << fileRow(IDS_ROW_CAL_TYPE, fileDialogString(IDS_CAL_SINGLE_POINT))
             << fileRow(IDS_ROW_CAL_UNIT, settings.Unit)
             << fileRow(IDS_ROW_CAL_WAVELENGTH, settings.WavelengthExpression)
             << fileRow(IDS_ROW_CONCENTRATION, locale3(settings.SinglePointConcentration));
        break;
    case CCalibrationData::KFactor:
        rows << fileRow(IDS_ROW_CAL_TYPE, fileDialogString(IDS_CAL_KFACTOR));
        // Coefficients run from the highest order down: order 3 lists K3, K2, K1, K0, order 2
        // starts at K2 and order 1 at K1. K1 and K0 are added after the branches, so they appear
        // even when the order is out of range and no equation is shown.
        if (order == 1) {
            rows << fileRow(IDS_ROW_CAL_EQUATION, fileDialogString(IDS_CAL_KFACTOR_1));
        } else if (order == 2) {
            rows << fileRow(IDS_ROW_CAL_EQUATION, fileDialogString(IDS_CAL_KFACTOR_2))
                 << fileRow(IDS_ROW_K2, locale3(settings.K2));
        } else if (order == 3) {
            rows << fileRow(IDS_ROW_CAL_EQUATION, fileDialogString(IDS_CAL_KFACTOR_3))
                 << fileRow(IDS_ROW_K3, locale3(settings.K3)) << fileRow(IDS_ROW_K2, locale3(settings.K2));
        }
        rows << fileRow(IDS_ROW_K1, locale3(settings.K1)) << fileRow(IDS_ROW_K0, locale3(settings.K0))
             << fileRow(IDS_ROW_ZERO, selectedText(settings.ZeroInterception));
        break;
    case CCalibrationData::RawData:
        rows << fileRow(IDS_ROW_CAL_TYPE, fileDialogString(IDS_CAL_RAW_DATA));
        break;
    default:
        break;
    }
    return rows;
}

// The delay row is present in each result; its time follows only when the delay is on. The flags
// count as set only when they are exactly 1.
ParameterRows MeasurementRows(const CMeasurementData& parameters)
{
    const QString enabled = fileDialogString(IDS_ENABLED);
    const auto number = [](int value) { return QString::number(value); };
    ParameterRows rows{
        fileRow(IDS_ROW_DELAY, parameters.DelayEnabled == 1 ? enabled : fileDialogString(IDS_DISABLED))};
    // The unit is written as its stored number, so a time of 5 with unit 1 reads "5  1".
    if (parameters.DelayEnabled == 1)
        rows << fileRow(IDS_ROW_DELAY_TIME, QStringLiteral("%1  %2").arg(number(parameters.DelayTime),
                                                                         number(parameters.DelayUnit)));
    // Auto scan takes precedence: with both flags set, the repeat rows are left out. With neither,
    // only the delay rows are returned.
    if (parameters.AutoScanEnabled == 1) {
        rows << fileRow(IDS_ROW_AUTO_SCAN, enabled)
             << fileRow(IDS_ROW_RANGE,
                        fillIn(IDS_RANGE_VALUE, {fixed2(parameters.ScanStart), fixed2(parameters.ScanEnd)}));
    } else if (parameters.RepeatEnabled == 1) {
        rows << fileRow(IDS_ROW_REPEAT, enabled)
             << fileRow(IDS_ROW_REPEAT_TIME, QStringLiteral("%1  %2").arg(number(parameters.RepeatTime),
                                                                          number(parameters.RepeatTimeUnit)))
             << fileRow(IDS_ROW_REPETITIONS, number(parameters.Repetitions) + u' ');
    }
    return rows;
}

} // namespace Photometric
