// CSepCalculation: the SEP set of a table and its result. It owns the set's size (stored with the
// table's configuration), takes the concentrations the differences come from (the host's
// predictions, AddData, and the laboratory values typed into the rows), computes the standard
// error of prediction over the rows' differences and keeps the closing result row. It is the
// table's equations part (installed as its Equations()): the recalculation, a reading's curve step,
// the equation settings and the exclusion event are the SEP table's own here.
//
// User-interface thread only.
#pragma once

#include "Platform/Base/WinTypes.h"
#include "Platform/Com/Automation.h"
#include "Spectro/PhotometricsComponents/PhotoTbl/TableEquations.h"

#include <QString>

class CArchive;

namespace PhotoTbl {
class CColumnNode;
}

namespace SepGrid {

class CSepGridCtrl;

class CSepCalculation : public PhotoTbl::CTableEquations {
public:
    explicit CSepCalculation(CSepGridCtrl& table);

    // ---- the table's equation steps ----
    // The equation columns again; RecalibratedTable when events are on.
    void Recalculate() override { RecalculateTable(TRUE); }
    // A reading reached a column: the readings part takes it.
    void ComputeForCurve(const QString& sampleId, const QString& columnName, short row,
                         double value) override;
    // The column's formula only; the operands are the table's own columns.
    BOOL SetEquationParams(const QString& column, SHORT type, const QString& formula,
                           const QString& unmodifiedFormula, const QString&, const QString&, const QString&,
                           const QString&) override;
    // ExcludeSampleID without a value.
    void SendExcludedSampleIDToClient(const QString& sampleId, BOOL excluded) override;

    // ---- the set ----
    static constexpr SHORT kNewSetSize = 2;
    SHORT SampleCount() const { return m_nSampleCount; }
    void SetSampleCount(SHORT count) { m_nSampleCount = count; }
    // The grid rows the set spans (its samples, with repeats their repeat and average rows).
    int RowsOfSet() const;
    // After `samples` of the set's samples went: a whole set that went leaves a new one of the same
    // size (at least 2); under automatic fill the set shrinks by them (to at least 1).
    void SamplesDeleted(int samples, bool wholeSet);
    // The set's size in the configuration; a read size outside 2 ... 1000 is damage. A read size
    // is taken only once the whole configuration was read (ApplyReadCount).
    void WriteCount(CArchive& ar) const;
    void ReadCount(CArchive& ar);
    void ApplyReadCount();

    // ---- the SEP and its result row ----
    // The standard error of prediction over the rows' differences (excluded samples and the
    // result row left out); DBL_MAX with fewer than two values. Stores the count of values used.
    double ComputeSep(PhotoTbl::CColumnNode& difference);
    // The result row's difference cell again; RecalibratedTable when fire and events are on.
    void UpdateSepResult(BOOL fire);
    // Makes the closing "SepResult" row at the end of the grid with its type, time, date, the SEP
    // and its comment; FALSE (reported) without the three SEP columns, or when no row was added.
    BOOL AddSepResultRow();
    // Appends the result row once the set is read; true when it did.
    bool CloseSetWhenRead();
    // row -1: the grid's last row.
    BOOL IsSepResultRow(short row) const;
    BOOL IsSepCalcComplete() const { return IsSepResultRow(-1); }
    bool HasResultRow() const;
    PhotoTbl::CColumnNode* DifferenceColumn() const;

    // ---- recalculation and the host's values ----
    void RecalculateTable(BOOL write);
    LONG RecalculateSep();
    // 1 for an unknown column, an empty text, another VARIANT type or a sample no row shows.
    LONG AddData(const QString& column, const QString& sampleId, const VARIANT& data);
    // ---- the concentrations ----
    // A laboratory value typed (or a prediction the host writes) into a sample's row: stored in
    // the column; a changed laboratory value of a read sample goes to its repeat and average rows,
    // sends its curve point and recomputes the differences, a first one its own row's.
    void StoreConcentration(PhotoTbl::CColumnNode& column, short row, const QString& text, double value);

private:
    // A laboratory value typed into one row of a read sample goes to its other repeat rows and
    // its average row.
    void ShareWithRepeatRows(const QString& sample, PhotoTbl::CColumnNode& column, short row,
                             const QString& text, double value);
    // The row's value in the curve column, when it shows one, as curve data for the sample.
    void SendCurveData(const QString& sample, short row);

    CSepGridCtrl& m_table;
    SHORT m_nSampleCount = kNewSetSize;
    SHORT m_nReadCount = 0;
    bool m_bRecalculating = false;
    bool m_bHostWriting = false;
};

} // namespace SepGrid
