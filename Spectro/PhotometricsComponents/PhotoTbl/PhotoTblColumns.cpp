// The table control: finding columns, their positions and shown state, and what the equation
// columns ask of the table.
#include "Spectro/PhotometricsComponents/PhotoTbl/EquationColumn.h"
#include "Spectro/PhotometricsComponents/PhotoTbl/PhotoTblCtrl.h"
#include "Spectro/PhotometricsComponents/PhotoTbl/TblGrid.h"
#include "Spectro/PhotometricsComponents/PhotoTbl/WavelengthColumn.h"

namespace PhotoTbl {

using TevGrid::ROWCOL;

// Turns a failed look-up into a CTableError, so an operation can use the reference without a null
// test of its own.
CColumnNode& CPhotoTblCtrl::checkedColumn(CColumnNode* column) const
{
    if (!column)
        throw CTableError();
    return *column;
}

// ---- IEquationHost ----

QString CTableEquations::GetSampleIdRowName(int row)
{
    return m_table.View().SampleIdAtRow(row);
}

bool CTableEquations::IsBlankActive()
{
    return m_table.Blanks().BlankManager().m_bBlankActive;
}

double CTableEquations::GetOperandValue(const QString& column, int row)
{
    double value = kInvalidValue;
    // The row is narrowed to short for the overload that does the look-up. When that one fails,
    // whatever it left in value is dropped.
    if (!GetOperandValue(short(row), column, value))
        return kInvalidValue;
    return value;
}

bool CTableEquations::GetColumnSpectrum(const QString& column, std::vector<double>& x, std::vector<double>& y)
{
    // The cast also gives null for a column of another type, so an unknown name and a column
    // without a spectrum both answer false.
    auto* c = dynamic_cast<CWavelengthColNode*>(m_table.Model().FindColumnByName(column, FALSE));
    if (!c)
        return false;
    c->GetSpectrumX(x);
    c->GetSpectrumY(y);
    // The vectors may already be filled when this is false; pair x[i] with y[i] only after true.
    return !x.empty() && x.size() == y.size();
}

bool CTableEquations::OperandsValid(const QStringList& columns, int row)
{
    // An empty list counts as valid.
    for (const QString& name : columns) {
        const double v = GetOperandValue(name, row);
        if (!isValidValue(v))
            return false;
    }
    return true;
}

bool CTableEquations::GetWavelengthValues(const QStringList& columns, std::vector<double>& wavelengths)
{
    // The start wavelengths of the first three, up to the first that is no wavelength column.
    for (int i = 0; i < columns.size() && i < 3; ++i) {
        auto* c = GetWavelengthColumn(columns[i]);
        if (!c)
            return false;
        // Values are appended, so the vector should come in empty. A failure at the third name
        // still leaves the first two wavelengths in it.
        wavelengths.push_back(c->m_dRangeStart);
    }
    return true;
}

CWavelengthColNode* CTableEquations::GetWavelengthColumn(const QString& column)
{
    return dynamic_cast<CWavelengthColNode*>(m_table.Model().FindColumnByName(column, FALSE));
}

bool CTableEquations::IsSampleDeleted(const QString& sampleId)
{
    CColumnNode* ids = m_table.Model().FindColumnByType(colSampleId);
    // A live cell outweighs a deleted one: an ID found in both is not deleted. Without a sample-ID
    // column nothing is.
    return ids && !ids->FindCellNoCase(sampleId) && ids->FindDeletedCellNoCase(sampleId);
}

} // namespace PhotoTbl
