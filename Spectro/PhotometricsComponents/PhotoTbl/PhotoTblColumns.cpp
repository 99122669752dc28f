// The table control: finding columns, their positions and shown state, and what the equation
// columns ask of the table.
#include "Spectro/PhotometricsComponents/PhotoTbl/EquationColumn.h"
#include "Spectro/PhotometricsComponents/PhotoTbl/PhotoTblCtrl.h"
#include "Spectro/PhotometricsComponents/PhotoTbl/TblGrid.h"
#include "Spectro/PhotometricsComponents/PhotoTbl/WavelengthColumn.h"

namespace PhotoTbl {

using TevGrid::ROWCOL;

namespace {

bool sameName(const QString& a, const QString& b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

} // namespace

CColumnNode& CPhotoTblCtrl::checkedColumn(CColumnNode* column) const
{
    if (!column)
        throw CTableError();
    return *column;
}

DWORD CPhotoTblCtrl::GetColumnControlKind(CColumnNode& column) const
{
    switch (column.m_nColumnType) {
    case colSampleId:
    case colComments:
    case colWavelength:
    case colFactor:
    case colEquation:
        column.m_dwCellControl = kCellEdit;
        break;
    case colConcentration:
        if (GetTableKind() == tableStandards)
            column.m_dwCellControl = kCellEdit;
        else if (GetTableKind() == tableSep)
            column.m_dwCellControl = kCellStatic;
        else
            column.m_dwCellControl = EntryState().m_nDataAcquireMode != 0 ? kCellStatic : kCellEdit;
        break;
    default:
        break;
    }
    return column.m_dwCellControl;
}

void CPhotoTblCtrl::ReOrderColTblPositions()
{
    if (!Grid())
        return;
    for (ROWCOL a = 1; a <= Grid()->GetColCount(); ++a) {
        const QString header = Grid()->GetValueRowCol(0, a);
        if (header.isEmpty())
            continue; // a free grid column
        CColumnNode* found = nullptr;
        for (const auto& c : m_model.Columns()) {
            if (!c->IsPurged() && sameName(c->m_strName, header)) {
                found = c.get();
                break;
            }
        }
        if (!found) {
            ReportTableFailure(QStringLiteral("Table:ReOrderColTblPositions()."));
            return;
        }
        found->m_nTablePos = short(a);
    }
}

int CPhotoTblCtrl::SyncColumnTblPositions(BOOL includeDeleted)
{
    if (!Grid())
        return 0;
    const ROWCOL count = Grid()->GetColCount();
    for (ROWCOL a = 1; a <= count; ++a) {
        const QString header = Grid()->GetValueRowCol(0, a);
        if (header.isEmpty())
            continue;
        if (CColumnNode* c = Model().FindColumnByName(header, includeDeleted); c && c->m_nTablePos != short(a))
            c->m_nTablePos = short(a);
    }
    return int(count);
}

BOOL CPhotoTblCtrl::ShowColumnByName(const QString& name)
{
    CColumnNode* c = Model().FindColumnByName(name, FALSE);
    if (!c)
        return TRUE;
    c->m_bShown = TRUE;
    if (Grid() && c->m_nTablePos >= 1) {
        if (c->m_nWidth == 0)
            c->m_nWidth = ComputeColumnWidth(c->m_strName,
                                             c->m_nColumnKind != -1 ? c->m_nColumnKind : c->m_nColumnType);
        Grid()->SetColWidth(ROWCOL(c->m_nTablePos), ROWCOL(c->m_nTablePos), c->m_nWidth);
        Grid()->HideCols(ROWCOL(c->m_nTablePos), ROWCOL(c->m_nTablePos), FALSE);
    }
    return TRUE;
}

BOOL CPhotoTblCtrl::HideColumnByName(const QString& name)
{
    CColumnNode* c = Model().FindColumnByName(name, FALSE);
    if (!c)
        return TRUE;
    c->m_bShown = FALSE;
    if (Grid() && c->m_nTablePos >= 1)
        Grid()->HideCols(ROWCOL(c->m_nTablePos), ROWCOL(c->m_nTablePos), TRUE);
    return TRUE;
}

void CPhotoTblCtrl::RenameColumnsOfType(const QString& newName, short type)
{
    for (auto& c : m_model.Columns()) {
        if (!c->m_bDeleted && c->m_nColumnType == type) {
            c->m_strName = newName;
            if (Grid() && c->m_nTablePos >= 1)
                Grid()->SetValueRange(TevGrid::CGXRange(0, ROWCOL(c->m_nTablePos)), newName);
        }
    }
}

void CPhotoTblCtrl::DeleteColumnByName(const QString& name)
{
    if (CColumnNode* c = Model().FindColumnByName(name, FALSE)) {
        c->SetDeleted(TRUE);
        NotifyPagesChanged();
        MarkModified();
    }
}

// ---- IEquationHost ----

QString CTableEquations::GetSampleIdRowName(int row)
{
    return m_table.View().SampleIdAtRow(row);
}

bool CTableEquations::IsBlankActive()
{
    return m_table.BlankManager().m_bBlankActive;
}

double CTableEquations::GetOperandValue(const QString& column, int row)
{
    double value = kInvalidValue;
    if (!GetOperandValue(short(row), column, value))
        return kInvalidValue;
    return value;
}

bool CTableEquations::GetColumnSpectrum(const QString& column, std::vector<double>& x, std::vector<double>& y)
{
    auto* c = dynamic_cast<CWavelengthColNode*>(m_table.Model().FindColumnByName(column, FALSE));
    if (!c)
        return false;
    c->GetSpectrumX(x);
    c->GetSpectrumY(y);
    return !x.empty() && x.size() == y.size();
}

bool CTableEquations::OperandsHaveValues(const QStringList& columns, int row)
{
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
        wavelengths.push_back(c->m_dRangeStart);
    }
    return true;
}

bool CTableEquations::IsBlankRow(int row)
{
    return m_table.IsBlankRow(row);
}

bool CTableEquations::OperandsValid(const QStringList& columns, int row)
{
    return m_table.OperandsValid(columns, row);
}

CWavelengthColNode* CTableEquations::GetWavelengthColumn(const QString& column)
{
    return dynamic_cast<CWavelengthColNode*>(m_table.Model().FindColumnByName(column, FALSE));
}

bool CTableEquations::IsSampleDeleted(const QString& sampleId)
{
    CColumnNode* ids = m_table.Model().FindColumnByType(colSampleId);
    return ids && !ids->FindCellNoCase(sampleId) && ids->FindDeletedCellNoCase(sampleId);
}

} // namespace PhotoTbl
