// The standards table's user entry (the table installs it): the checks of a typed text, a typed
// sample ID (a new standard or a rename), a new standard's row, the acquisition mode, the
// instrument's readings (its readings part) and what an accepted edit of a cell (other than a
// sample ID) stores, by the column's kind: texts, exclusions, concentrations, weight factors, typed
// readings and equation values, with their history lines. With repeats a read standard's changed
// concentration or factor goes on to its repeat and average rows; it remembers while it copies so
// that those copies go no further.
#pragma once

#include "Spectro/PhotometricsComponents/PhotoTbl/TitledUserEntry.h"
#include "Spectro/PhotometricsComponents/StandardGrid/StandardReadings.h"

#include <QString>

namespace PhotoTbl {
class CColumnNode;
class CConcColNode;
class CEquationColNode;
class CFactorColNode;
class CWavelengthColNode;
} // namespace PhotoTbl

namespace StandardGrid {

class CStandardGridCtrl;

class CStandardCellEdits : public PhotoTbl::CTitledUserEntry {
public:
    explicit CStandardCellEdits(CStandardGridCtrl& table);

    // A new sample at an empty row: its cells in every column, typed as a new row is.
    void AddSampleAtRow(const QString& name, short row) override;
    // The readings part's answer.
    LONG DoAddInstrumentData(const QString& column, const QString& sampleId, const QString& sampleType,
                             const VARIANT& x, const VARIANT& y, const QString& time,
                             const QString& date) override;
    // Ignored once the table holds a measurement; user entry shows repeats and opens the
    // concentration and wavelength cells again. FALSE without a sample-ID column.
    BOOL SetDataAcquireModeHelper(BOOL fromInstrument) override;
    // Only a valid mean of standards is reported.
    bool ReportsAverageReading(double mean) const override;

    // An accepted edit; a cell that is deleted or whose reading is locked keeps its text (shown
    // again in the grid).
    void Store(PhotoTbl::CColumnNode& column, short row, const QString& text);
    // A statistics row, also one being written (its ID comes before its type).
    bool IsStatisticsRow(const QString& sampleId, short row) const;
    // Statistics rows weigh nothing: their factor cell holds no value at all (the setters would
    // make it 1) and the grid shows none.
    void ClearStatisticsFactor(PhotoTbl::CFactorColNode& factor, const QString& sampleId, short row);

protected:
    // A refused text shows its message and keeps the edit open.
    BOOL ValidateTypedEntry(PhotoTbl::CColumnNode& column, short row, short col,
                            const QString& text) override;
    // A typed sample ID: a new standard in an empty row, else a rename (under auto-fill in the
    // automatic form).
    void StoreSampleIdEdit(short row, const QString& text) override;
    // Concentration and weight-factor values stored with their history.
    void StoreCellEdit(PhotoTbl::CColumnNode& column, short row, short col, const QString& text,
                       double value) override;

private:
    bool keepsStoredText(PhotoTbl::CColumnNode& column, const QString& sample, short row);
    void storeText(PhotoTbl::CColumnNode& column, short row, const QString& text);
    void storeExclude(PhotoTbl::CColumnNode& column, short row, const QString& text);
    // An edit of a sample's row in a column of the store's kind; none in a row without a sample.
    template <class Column>
    void storeTyped(PhotoTbl::CColumnNode& column, short row, const QString& text,
                    void (CStandardCellEdits::*store)(Column&, const QString&, short, const QString&));
    void storeEquation(PhotoTbl::CEquationColNode& equation, const QString& sample, short row,
                       const QString& text);
    void storeConc(PhotoTbl::CConcColNode& conc, const QString& sample, short row, const QString& text);
    void storeFactor(PhotoTbl::CFactorColNode& factor, const QString& sample, short row, const QString& text);
    // A reading typed in user entry.
    void storeReading(PhotoTbl::CWavelengthColNode& wavelength, const QString& sample, short row,
                      const QString& text);
    // FALSE for a text that is no number; an empty text is no value.
    bool parseEdit(const QString& text, QString& shown, double& value) const;
    // parseEdit, and the text the row's cell of the column shows before the edit.
    bool parseCellEdit(PhotoTbl::CColumnNode& column, short row, const QString& text, QString& shown,
                       double& value, QString& before) const;
    void copyToRepeatRows(short col, short row, const QString& shown, bool concentration);
    // After a concentration edit: the row's calibration point again, when the row has its reading.
    void resendCurvePoint(const QString& sample, short row);

    CStandardGridCtrl& m_table;
    CStandardReadings m_readings;
    bool m_copyingToRepeats = false;
};

} // namespace StandardGrid
