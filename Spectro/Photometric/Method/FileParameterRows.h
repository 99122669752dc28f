// The (label, value) rows in which the file browsers show a method entry or kind read from a file:
// wavelength, equation, pass/fail and factor entries, calibration settings and measurement
// parameters.
#pragma once

#include <QList>
#include <QPair>
#include <QString>

namespace Photometric {

class CWLIndividualData;
class CEquIndividualData;
class CPFIndividualData;
class CFAIndividualData;
class CCalibrationData;
class CMeasurementData;

using ParameterRow = QPair<QString, QString>;
using ParameterRows = QList<ParameterRow>;

ParameterRows WavelengthRows(const CWLIndividualData& entry);
ParameterRows EquationRows(const CEquIndividualData& entry);
ParameterRows PassFailRows(const CPFIndividualData& entry);
ParameterRows FactorRows(const CFAIndividualData& entry);
ParameterRows CalibrationRows(const CCalibrationData& settings);
ParameterRows MeasurementRows(const CMeasurementData& parameters);

} // namespace Photometric
