// The unknown-sample table's sample rows: a statistics column's mean and SD rows take the column
// out of the grid when they go and back when they return, a restored row shows each cell as its
// column shows such a row, and which cells of a row stay open.
#pragma once

#include "Spectro/PhotometricsComponents/PhotoTbl/TableSampleRows.h"

namespace UnknownGrid {

class CUnknownGridCtrl;
class CEquationEvaluation;

class CUnknownSampleRows : public PhotoTbl::CTableSampleRows {
public:
    CUnknownSampleRows(CUnknownGridCtrl& table, const CEquationEvaluation& evaluation);

    void DeleteSample(const QString& sampleId) override;
    void UnDeleteSample(const QString& sampleId) override;
    void MakeCellsEditable(const QString& sampleId, short row) override;
    // Cell by cell, as its column shows such a row; a blank corrects its rows again.
    void ShowRestoredSampleRow(const QString& sampleId, short row) override;
    // Outside a recalculation, a complete row.
    BOOL IsPostAnalysisRow(short row) override;
    // An unknown or average sample that a statistics column started from.
    BOOL HasDependentRows(const QString& sampleId) override;

private:
    void reapplyRestoredBlank(const QString& sampleId, short row, short type);

    CUnknownGridCtrl& m_table;
    const CEquationEvaluation& m_evaluation;
};

} // namespace UnknownGrid
