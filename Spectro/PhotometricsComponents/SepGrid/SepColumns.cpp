// The SEP table's columns: what it makes, where each goes, the calibration column and its
// formula.
#include "Spectro/PhotometricsComponents/SepGrid/SepColumns.h"

#include "Spectro/PhotometricsComponents/PhotoTbl/ColumnTypes.h"
#include "Spectro/PhotometricsComponents/PhotoTbl/EquationColumn.h"
#include "Spectro/PhotometricsComponents/PhotoTbl/TblGrid.h"
#include "Spectro/PhotometricsComponents/PhotoTbl/WavelengthColumn.h"
#include "Spectro/PhotometricsComponents/SepGrid/SepGridCtrl.h"
#include "Spectro/PhotometricsComponents/SepGrid/SepGridStrings.h"

#include <algorithm>

namespace SepGrid {

using namespace PhotoTbl;
using TevGrid::ROWCOL;

namespace {

short kindOf(const CColumnNode& column)
{
    return column.m_nColumnKind != -1 ? column.m_nColumnKind : column.m_nColumnType;
}

} // namespace

int CSepColumns::Create(short kind, BOOL show, const QString& name, const QString& description)
{
    if (m_table.Model().GetColumnListCount() >= m_table.Storage().GetMaxColumns()) {
        m_table.ShowTableMessage(IDS_SEP_NO_MORE_COLUMNS);
        return 0;
    }
    short type = kind;
    switch (kind) {
    case CSepGridCtrl::kindPredicted:
    case CSepGridCtrl::kindLabConc:
        type = colConcentration;
        break;
    case CSepGridCtrl::kindDifference:
        type = colEquation;
        break;
    case colSampleId:
    case colType:
    case colExclude:
    case colDate:
    case colTime:
    case colComments:
    case colConcentration:
    case colWavelength:
    case colEquation:
        break;
    default:
        return 0;
    }
    const short before = m_table.Model().GetColumnListCount();
    m_nCreatingKind = kind;
    const int made = m_table.CPhotoTblCtrl::CreateColumn(type, show, name, description);
    m_nCreatingKind = -1;
    if (!made || m_table.Model().GetColumnListCount() == before)
        return 0;
    CColumnNode& column = *m_table.Columns().back();
    if (kind != type)
        column.m_nColumnKind = kind;
    if (type == colConcentration) {
        if (!name.isEmpty()) {
            column.SetColumnName(name);
            // The width was taken for the type's own name; the new title must fit whole.
            column.m_nWidth = std::max(column.m_nWidth, m_table.ComputeColumnWidth(name, type));
            if (m_table.Grid())
                column.m_nWidth = std::max(column.m_nWidth, short(m_table.Grid()->TextFitWidth(name)));
            if (m_table.Grid() && column.m_nTablePos > 0) {
                const ROWCOL col = ROWCOL(column.m_nTablePos);
                m_table.Grid()->SetValueRange(TevGrid::CGXRange(0, col), name);
                if (column.m_bShown)
                    m_table.Grid()->SetColWidth(col, col, column.m_nWidth);
            }
        }
        if (!description.isEmpty())
            column.m_strDescription = description;
    }
    return 1;
}

BOOL CSepColumns::CreateDefaults()
{
    BOOL ok = TRUE;
    for (short kind = colSampleId; kind <= colComments; ++kind)
        ok = m_table.CreateColumn(kind, TRUE, QString(), QString()) && ok;
    if (m_table.Grid())
        m_table.Grid()->SetColWidth(0, 0, 42);
    const QString predicted = sepString(IDS_SEP_PREDICTED);
    const QString laboratory = sepString(IDS_SEP_LAB_CONC);
    ok = m_table.CreateColumn(CSepGridCtrl::kindPredicted, TRUE, predicted, QString()) && ok;
    ok =
        m_table.CreateColumn(CSepGridCtrl::kindLabConc, TRUE, laboratory, sepString(IDS_SEP_LAB_CONC_DESC)) &&
        ok;
    ok = m_table.CreateColumn(CSepGridCtrl::kindDifference, TRUE, sepString(IDS_SEP_DIFF), QString()) && ok;
    if (auto* difference = dynamic_cast<CEquationColNode*>(m_table.Sep().DifferenceColumn())) {
        difference->m_strDescription = sepString(IDS_SEP_DIFF_DESC);
        difference->m_nEquationKind = 6;
        difference->m_strFormula = QStringLiteral("(%1-%2)").arg(predicted, laboratory);
        difference->m_strUnmodifiedFormula = QStringLiteral("%1-%2").arg(predicted, laboratory);
    }
    m_table.Placement().HideColumnByName(m_table.Automation().GetTimeColName());
    m_table.Placement().HideColumnByName(m_table.Automation().GetDateColName());
    if (m_table.Grid())
        m_table.Grid()->Redraw();
    m_table.EntryState().m_bTableEmpty = TRUE;
    m_table.EntryState().m_bHasRowData = FALSE;
    m_table.EntryState().m_bHaveMeasurement = FALSE;
    return ok;
}

short CSepColumns::FindColumnPosOfType(short kind, short from, short to) const
{
    short last = 0;
    for (const auto& column : m_table.Columns())
        if (!column->m_bDeleted && kindOf(*column) == kind && column->m_nTablePos >= from &&
            column->m_nTablePos < to)
            last = std::max(last, column->m_nTablePos);
    return last;
}

int CSepColumns::InsertPosition(int requested, int end)
{
    const short kind = m_nCreatingKind != -1 ? m_nCreatingKind : short(requested);
    const short to = short(end);
    const auto after = [&](short k) {
        const short p = FindColumnPosOfType(k, 1, to);
        return p > 0 ? short(p + 1) : short(0);
    };
    switch (kind) {
    case colSampleId:
    case colType:
    case colExclude:
    case colDate:
    case colTime:
    case colComments:
        // The column being placed is in the list already, without a place.
        return FindColumnPosOfType(kind, 1, to) > 0 ? -1 : end;
    case colWavelength:
        if (const short p = after(colWavelength))
            return p;
        return 6;
    case colEquation:
        for (short k : {short(colEquation), short(colWavelength), short(CSepGridCtrl::kindPredicted)})
            if (const short p = after(k))
                return p;
        return 1;
    case CSepGridCtrl::kindDifference:
        if (const short p = after(CSepGridCtrl::kindDifference))
            return p;
        if (const short p = after(CSepGridCtrl::kindLabConc))
            return p;
        if (const short p = FindColumnPosOfType(CSepGridCtrl::kindPredicted, 1, to))
            return p + 2;
        return 1;
    case CSepGridCtrl::kindPredicted:
        if (const short p = after(CSepGridCtrl::kindPredicted))
            return p;
        if (const short p = FindColumnPosOfType(colEquation, 1, to))
            return p;
        if (const short p = after(colWavelength))
            return p;
        return 6;
    case CSepGridCtrl::kindLabConc:
        for (short k :
             {short(CSepGridCtrl::kindLabConc), short(CSepGridCtrl::kindPredicted), short(colWavelength)})
            if (const short p = after(k))
                return p;
        return 6;
    default:
        return 1;
    }
}

short CSepColumns::GetLabConcColumnTblPos() const
{
    for (const auto& column : m_table.Columns())
        if (!column->m_bDeleted && column->m_nColumnType == colConcentration &&
            column->m_nColumnKind == CSepGridCtrl::kindLabConc)
            return column->m_nTablePos;
    return -1;
}

BOOL CSepColumns::SetEquationParams(const QString& name, SHORT type, const QString& formula,
                                    const QString& unmodifiedFormula)
{
    auto* column = dynamic_cast<CEquationColNode*>(m_table.Model().FindColumnByName(name, FALSE));
    if (!column || column->m_nColumnType != colEquation)
        return FALSE;
    if (type == 5) {
        std::vector<const CWavelengthColNode*> wavelengths;
        for (const auto& c : m_table.Columns())
            if (!c->m_bDeleted && c->m_nColumnType == colWavelength)
                wavelengths.push_back(static_cast<const CWavelengthColNode*>(c.get()));
        std::sort(wavelengths.begin(), wavelengths.end(),
                  [](const auto* a, const auto* b) { return a->m_nTablePos < b->m_nTablePos; });
        if (wavelengths.size() < 3)
            return FALSE;
        std::vector<const CWavelengthColNode*> three(wavelengths.begin(), wavelengths.begin() + 3);
        std::stable_sort(three.begin(), three.end(),
                         [](const auto* a, const auto* b) { return a->m_dRangeStart > b->m_dRangeStart; });
        const QString n1 = three[0]->m_strName, n2 = three[1]->m_strName, n3 = three[2]->m_strName;
        const QString w1 = FormatNumber(three[0]->m_dRangeStart, m_table.EntryState().m_nDigitFormat);
        const QString w2 = FormatNumber(three[1]->m_dRangeStart, m_table.EntryState().m_nDigitFormat);
        const QString w3 = FormatNumber(three[2]->m_dRangeStart, m_table.EntryState().m_nDigitFormat);
        column->m_nEquationKind = type;
        column->m_strFormula = QStringLiteral("(%1-(((%2-%3)*%4)+((%5-%6)*%7))/(%8-%9))")
                                   .arg(n2, w1, w2, n3, w2, w3, n1, w1, w3);
        column->m_strUnmodifiedFormula = column->m_strFormula.mid(1, column->m_strFormula.size() - 2);
    } else {
        column->m_nEquationKind = type;
        column->m_strFormula = formula;
        column->m_strUnmodifiedFormula = unmodifiedFormula.size() >= 2
                                             ? unmodifiedFormula.mid(1, unmodifiedFormula.size() - 2)
                                             : QString();
    }
    m_table.tableModified();
    m_table.NotifyPagesChanged();
    m_table.Sep().RecalculateTable(TRUE);
    return TRUE;
}

void CSepColumns::UpdateToDigitFormat(int places)
{
    try {
        m_table.EntryState().m_nDigitFormat = places;
        for (const auto& column : m_table.Columns()) {
            if (column->IsPurged())
                continue;
            column->m_nDecimals = places;
            if (!column->m_bDeleted)
                column->SetDigitFormat(m_table.View(), places,
                                       m_table.EntryState().IsBlankSubtractionApplied());
        }
        m_table.MarkModified();
    } catch (const std::bad_alloc&) {
        ReportTableFailure(QStringLiteral("SepGridCtl: UpdateColumnsToDigitFormat()."));
    }
}

} // namespace SepGrid
