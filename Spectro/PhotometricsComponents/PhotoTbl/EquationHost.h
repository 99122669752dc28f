// What an equation column asks of its table while it computes a row. The table control
// implements it; the column holds it only for the computation that passed it in.
#pragma once

#include "Platform/Base/Export.h"

#include <QString>
#include <QStringList>

#include <vector>

namespace PhotoTbl {

class CWavelengthColNode;

class ORVEXA_EXPORT IEquationHost {
public:
    virtual ~IEquationHost();
    // The value of the named column in a grid row (the invalid value when it has none).
    virtual double GetOperandValue(const QString& column, int row) = 0;
    // The sample ID of a grid row.
    virtual QString GetSampleIdRowName(int row) = 0;
    // The measured spectrum of a range wavelength column; false when there is none.
    virtual bool GetColumnSpectrum(const QString& column, std::vector<double>& x, std::vector<double>& y) = 0;
    // Whether the named columns hold values for the row, and their wavelengths in the same order.
    virtual bool OperandsValid(const QStringList& columns, int row) = 0;
    virtual bool GetWavelengthValues(const QStringList& columns, std::vector<double>& wavelengths) = 0;
    virtual CWavelengthColNode* GetWavelengthColumn(const QString& column) = 0;
    // Blank queries.
    virtual bool IsBlankActive() = 0;
    virtual bool IsBlankRow(int row) = 0;
    // Whether the table holds the sample only as a deleted row.
    virtual bool IsSampleDeleted(const QString& sampleId) = 0;
};

} // namespace PhotoTbl
