// CUnknownUserEntry: the unknown-sample table's user entry (the table installs it): the checks of
// a typed text, a typed sample ID (a rename, refusing an ID in use, or a new sample), what an
// accepted edit of another cell stores with its history, a new sample's row, the acquisition mode,
// whether a sample is fully read, and readings from the instrument: the row kind of a reading,
// repeats and their average, blanks and the samples read before a late blank.
//
// User-interface thread only.
#pragma once

#include "Spectro/PhotometricsComponents/PhotoTbl/TitledUserEntry.h"

namespace PhotoTbl {
class CColumnNode;
class CWavelengthColNode;
} // namespace PhotoTbl

namespace UnknownGrid {

class CUnknownGridCtrl;

class CUnknownUserEntry : public PhotoTbl::CTitledUserEntry {
public:
    explicit CUnknownUserEntry(CUnknownGridCtrl& table);

    // The table's edit, and the automatic-ID stem's notice after it (also after a failure).
    void GetUserEdit(short row, short col, const QString& text, double value) override;
    // A new sample at an empty row: its cells in every column, typed as a new row is.
    void AddSampleAtRow(const QString& name, short row) override;
    // Ignored once the table holds a measurement; user entry shows repeats and opens the
    // wavelength cells of existing rows. FALSE without a sample-ID column.
    BOOL SetDataAcquireModeHelper(BOOL fromInstrument) override;
    LONG DoAddInstrumentData(const QString& column, const QString& sampleId, const QString& sampleType,
                             const VARIANT& x, const VARIANT& y, const QString& time,
                             const QString& date) override;
    // Every wavelength column but the external data-set ones marks the sample's cell as averaged.
    BOOL IsSampleAveraged(const QString& sampleId) override;

protected:
    BOOL ValidateTypedEntry(PhotoTbl::CColumnNode& column, short row, short col,
                            const QString& text) override;
    // The sample-ID edit of a row: rename (refusing an ID in use) or a new sample.
    void StoreSampleIdEdit(short row, const QString& text) override;
    void StoreCellEdit(PhotoTbl::CColumnNode& column, short row, short col, const QString& text,
                       double value) override;

private:
    // The blank (as the blank manager names it) nearest above a row; empty when none.
    QString blankAbove(short row);
    // Samples read before the blank at blankRow arrived get its correction in the column.
    void correctReadSamplesAfterBlank(PhotoTbl::CWavelengthColNode& column, short blankRow);
    // A reading into a wavelength column; 1 written, 0 not.
    long enterReading(const QString& column, const QString& sampleId, const QString& typeText,
                      const VARIANT& x, const VARIANT& y, const QString& time, const QString& date);

    CUnknownGridCtrl& m_table;
};

} // namespace UnknownGrid
