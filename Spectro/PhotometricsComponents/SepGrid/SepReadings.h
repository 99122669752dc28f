// CSepReadings: the SEP table's user entry (the table installs it). Readings from the instrument
// into the validation samples' rows (with repeats each sample's repeat rows closed by its average
// row), the equation cells and events that follow a reading, and the close of the set once its rows
// are read; the checks and storing of typed texts, a new sample's row, the exclude mark and the keys
// typed in the grid. The repeat group being read is the framework's repeat state.
//
// User-interface thread only.
#pragma once

#include "Spectro/PhotometricsComponents/PhotoTbl/TitledUserEntry.h"

#include "Platform/Base/WinTypes.h"
#include "Platform/Com/Automation.h"

#include <QString>
#include <QStringList>

namespace PhotoTbl {
class CColumnNode;
class CEquationColNode;
class CSampleIDColNode;
class CWavelengthColNode;
} // namespace PhotoTbl

namespace SepGrid {

class CSepGridCtrl;

class CSepReadings : public PhotoTbl::CTitledUserEntry {
public:
    explicit CSepReadings(CSepGridCtrl& table);

    // A reading of a wavelength column into the sample's row; with repeats into the current
    // repeat's row, the last repeat adding the average row. Once the set's rows are read the result
    // row closes it. 1, before any change, for an unknown column or sample or after the result row.
    LONG DoAddInstrumentData(const QString& column, const QString& sampleId, const QString& sampleType,
                             const VARIANT& x, const VARIANT& y, const QString& time,
                             const QString& date) override;
    // After a reading arrived: AddedInstrumentData (no repeats, no curve column), the row's empty
    // equation cells with their EquationData and curve point; with repeats whether the average is
    // due.
    void AfterReading(const QString& sampleId, const QString& columnName, short row, double value);
    // After a load: a sample whose repeats were being read takes its next repeat.
    void ResumeOpenRepeatGroup();
    // The repeat readings start again: no open group, no repeats received.
    void Reset();

    // A new sample at an empty row: its cells in every column, typed as a new row is.
    void AddSampleAtRow(const QString& name, short row) override;
    BOOL OnGridKeyDown(int key, Qt::KeyboardModifiers modifiers) override;
    // Only a sample's row that is not the result row; otherwise the mark is cleared (FALSE).
    BOOL ToggleExclude(short row, short tablePos) override;

protected:
    // A refused text keeps the cell in editing with its message.
    BOOL ValidateTypedEntry(PhotoTbl::CColumnNode& column, short row, short col,
                            const QString& text) override;
    // A typed sample ID in an empty row makes the row a validation sample; one in a sample's row
    // renames it.
    void StoreSampleIdEdit(short row, const QString& text) override;
    // Laboratory concentrations, exclusion and comments are taken per column.
    void StoreCellEdit(PhotoTbl::CColumnNode& column, short row, short col, const QString& text,
                       double value) override;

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
    void storeSampleId(PhotoTbl::CSampleIDColNode& ids, short row, const QString& text);

    CSepGridCtrl& m_table;
};

} // namespace SepGrid
