// The calibration settings of a photometric method (kind 0, "Calibration Curve"): how readings turn
// into concentrations, and the record the tables receive from them.
#pragma once

#include "Spectro/Photometric/Method/MethodParams.h"

namespace PhotoTbl {
class CTableCalibrationData;
}

namespace Photometric {

class CCalibrationData : public CMethodParams {
public:
    // Calibration types.
    enum Type { MultiPoint = 0, SinglePoint = 1, KFactor = 2, RawData = 3 };

    CCalibrationData();
    CCalibrationData(const CCalibrationData& other);
    CCalibrationData& operator=(const CCalibrationData& other);

    // Stream "Data": header; column name, applied column name, unit; type, formula kind;
    // expression; A, B, C, curve form, zero interception, order; K0..K3, estimated solution,
    // single-point concentration; the wavelength names; the history (read and dropped). An empty
    // column name of a fixed-wavelength formula over one wavelength becomes that wavelength's name.
    void Serialize(CArchive& ar) override;
    HRESULT WriteToStorage(IStorage* storage) override;
    HRESULT ReadFromStorage(IStorage* storage) override;

    // Column name "Raw Data", type 3, formula kind 0, no expression and no wavelength names.
    void ResetToRawData();

    QString ColumnName;        // the column feeding the curve ("Column for Cal. Curve")
    QString AppliedColumnName; // the calculated column as last pushed into the tables
    QString Unit;              // "mg/l"
    int CalibrationType = MultiPoint;
    int FormulaKind = 0; // 0 fixed wavelength, 1 ratio, 2 difference, 5 three wavelength, -1 raw data
    QString WavelengthExpression; // the formula with the wavelength names ("Selected Wavelength")
    // Carried along into the tables, set only by the converter of older files (the tables show
    // them as the chi-squared, r-squared and standard-deviation switches).
    int CarriedA = 0;
    int CarriedB = 0;
    int CarriedC = 0;
    int CurveForm = 0; // 0 Abs = f(Conc), 1 Conc = f(Abs)
    int ZeroInterception = 0;
    int Order = 0;                                 // 0 first, 1 second, 2 third order
    double K0 = 0.0, K1 = 1.0, K2 = 0.0, K3 = 0.0; // Conc = K3*Abs^3 + K2*Abs^2 + K1*Abs + K0
    double EstimatedSolution = 1.0;
    double SinglePointConcentration = -1.0; // not above 0: none entered
    QStringList WavelengthNames;            // the 1 to 3 names the formula uses
    std::vector<CHistoryData> History;      // never added to; written, not restored
    int ChangedFlag = 0;                    // travels to the tables; not stored

private:
    void applyColumnNameRule();
};

// Fills the tables' record from the settings, field by field; the wavelength names replace its
// name list.
void ConvertToTableCalibrationData(const CCalibrationData& from, PhotoTbl::CTableCalibrationData& to);

} // namespace Photometric
