// CSepReadings: readings from the instrument into the validation samples' rows (with repeats each
// sample's repeat rows closed by its average row), the equation cells and events that follow a
// reading, and the close of the set once its rows are read. The repeat group being read is the
// framework's repeat state.
//
// User-interface thread only.
#pragma once

#include "Platform/Base/WinTypes.h"
#include "Platform/Com/Automation.h"

#include <QString>
#include <QStringList>

namespace PhotoTbl {
class CEquationColNode;
class CWavelengthColNode;
} // namespace PhotoTbl

namespace SepGrid {

class CSepGridCtrl;

class CSepReadings {
public:
    explicit CSepReadings(CSepGridCtrl& table) : m_table(table) {}
    CSepReadings(const CSepReadings&) = delete;
    CSepReadings& operator=(const CSepReadings&) = delete;

    // A reading of a wavelength column into the sample's row; with repeats into the current
    // repeat's row, the last repeat adding the average row. Once the set's rows are read the result
    // row closes it. 1, before any change, for an unknown column or sample or after the result row.
    LONG Add(const QString& column, const QString& sampleId, const QString& sampleType, const VARIANT& x,
             const VARIANT& y, const QString& time, const QString& date);
    // After a reading arrived: AddedInstrumentData (no repeats, no curve column), the row's empty
    // equation cells with their EquationData and curve point; with repeats whether the average is
    // due.
    void AfterReading(const QString& sampleId, const QString& columnName, short row, double value);
    // After a load: a sample whose repeats were being read takes its next repeat.
    void ResumeOpenRepeatGroup();
    // The repeat readings start again: no open group, no repeats received.
    void Reset();

private:
    // A reading into the sample's row (written, typed, evaluated); the row, or -1 for none.
    short EnterReading(PhotoTbl::CWavelengthColNode& column, const QString& sampleId, const QString& typeText,
                       const VARIANT& x, const VARIANT& y, const QString& time, const QString& date);
    short EnterReadingAt(PhotoTbl::CWavelengthColNode& column, short row, const QString& sampleId,
                         const QString& typeText, const VARIANT& x, const VARIANT& y, const QString& time,
                         const QString& date);
    // A repeat reading: into the current repeat's row, closing the sample with its average row.
    void EnterRepeatReading(PhotoTbl::CWavelengthColNode& column, const QString& sampleId, const VARIANT& x,
                            const VARIANT& y, const QString& time, const QString& date);
    // Whether the formula reads a wavelength column that takes repeats (its operands given back).
    bool ReadsRepeatedWavelength(const PhotoTbl::CEquationColNode& equation, QStringList& operands);
    bool OperandCellsFilled(const QStringList& operands, short row) const;

    CSepGridCtrl& m_table;
};

} // namespace SepGrid
