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

// A column's own kind wins over its framework type, and -1 means it has none. The difference
// column has type colEquation but its own kind, so a search for colEquation passes over it and
// finds only calibration equations.
short kindOf(const CColumnNode& column)
{
    return column.m_nColumnKind != -1 ? column.m_nColumnKind : column.m_nColumnType;
}

} // namespace

CSepColumns::CSepColumns(CSepGridCtrl& table) : CTableColumnPlacement(table), m_sep(table) {}

// The framework builds only its own types, so a SEP kind is made as its nearest type
// (concentration or equation) and marked with the SEP kind afterwards. Other kinds pass through
// unchanged.
int CSepColumns::CreateColumn(short kind, BOOL show, const QString& name, const QString& description)
{
    if (m_sep.Model().GetColumnListCount() >= m_sep.Storage().GetMaxColumns()) {
        m_sep.ShowTableMessage(IDS_SEP_NO_MORE_COLUMNS);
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
    const short before = m_sep.Model().GetColumnListCount();
    // The base call is given only the type, so GetColumnInsertPosition reads the SEP kind from
    // this member. It must be back at -1 afterwards, or a later placement would be worked out for
    // the wrong kind.
    m_nCreatingKind = kind;
    const int made = CTableColumnPlacement::CreateColumn(type, show, name, description);
    m_nCreatingKind = -1;
    // The list must also have grown. Otherwise the last column in it would be an older one, and
    // the steps below would change its kind and title.
    if (!made || m_sep.Model().GetColumnListCount() == before)
        return 0;
    CColumnNode& column = *m_sep.Columns().back();
    if (kind != type)
        column.m_nColumnKind = kind;
    if (type == colConcentration) {
        if (!name.isEmpty()) {
            column.SetColumnName(name);
            // The width was taken for the type's own name; the new title must fit whole.
            column.m_nWidth = std::max(column.m_nWidth, ComputeColumnWidth(name, type));
            // Both width steps only widen the column. The second measures the title in the grid
            // itself, so it needs one.
            if (m_sep.Grid())
                column.m_nWidth = std::max(column.m_nWidth, short(m_sep.Grid()->TextFitWidth(name)));
            // Titles stand in grid row 0, and a position of 0 or less means the column has no
            // place there. A hidden column gets its title but no width, which would bring it into
            // view.
            if (m_sep.Grid() && column.m_nTablePos > 0) {
                const ROWCOL col = ROWCOL(column.m_nTablePos);
                m_sep.Grid()->SetValueRange(TevGrid::CGXRange(0, col), name);
                if (column.m_bShown)
                    m_sep.Grid()->SetColWidth(col, col, column.m_nWidth);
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
    // The call stands before "&& ok" so that a failed column does not stop the remaining ones from
    // being made. The loop relies on the kinds from colSampleId to colComments being consecutive
    // numbers.
    for (short kind = colSampleId; kind <= colComments; ++kind)
        ok = CreateColumn(kind, TRUE, QString(), QString()) && ok;
    if (m_sep.Grid())
        m_sep.Grid()->SetColWidth(0, 0, 42);
    const QString predicted = sepString(IDS_SEP_PREDICTED);
    const QString laboratory = sepString(IDS_SEP_LAB_CONC);
    // The order matters, since each column is placed by the ones before it. With no wavelength or
    // equation column yet, predicted goes to 6, laboratory to 7 and difference to 8, which moves
    // the comments behind them.
    ok = CreateColumn(CSepGridCtrl::kindPredicted, TRUE, predicted, QString()) && ok;
    ok = CreateColumn(CSepGridCtrl::kindLabConc, TRUE, laboratory, sepString(IDS_SEP_LAB_CONC_DESC)) && ok;
    ok = CreateColumn(CSepGridCtrl::kindDifference, TRUE, sepString(IDS_SEP_DIFF), QString()) && ok;
    if (auto* difference = dynamic_cast<CEquationColNode*>(m_sep.Sep().DifferenceColumn())) {
        difference->m_strDescription = sepString(IDS_SEP_DIFF_DESC);
        difference->m_nEquationKind = 6;
        // The formula names its operands by column title, so it uses the same two strings the
        // columns were made with. Titles "Pred" and "Lab" give "(Pred-Lab)", and "Pred-Lab" as the
        // unmodified text.
        difference->m_strFormula = QStringLiteral("(%1-%2)").arg(predicted, laboratory);
        difference->m_strUnmodifiedFormula = QStringLiteral("%1-%2").arg(predicted, laboratory);
    }
    HideColumnByName(m_sep.Automation().GetTimeColName());
    HideColumnByName(m_sep.Automation().GetDateColName());
    if (m_sep.Grid())
        m_sep.Grid()->Redraw();
    m_sep.SetTableEmpty(TRUE);
    m_sep.SetHasRowData(FALSE);
    m_sep.SetHaveMeasurementFlag(FALSE);
    return ok;
}

BOOL CSepColumns::CreateDefaultColumns()
{
    const BOOL made = CreateDefaults();
    m_sep.m_bRenaming = FALSE;
    return made;
}

// The range is half open, and 0 can mean "none" because places start at 1. With wavelengths at 6
// and 8, a limit of 9 gives 8 and a limit of 8 gives 6.
short CSepColumns::FindColumnPosOfType(short kind, short from, short to) const
{
    short last = 0;
    for (const auto& column : m_sep.Columns())
        if (!column->m_bDeleted && kindOf(*column) == kind && column->m_nTablePos >= from &&
            column->m_nTablePos < to)
            last = std::max(last, column->m_nTablePos);
    return last;
}

int CSepColumns::GetColumnInsertPosition(int requested, int end)
{
    const short kind = m_nCreatingKind != -1 ? m_nCreatingKind : short(requested);
    const short to = short(end);
    // Gives the place right behind the last column of a kind, or 0 when there is none, so each
    // test below falls through to the next neighbour. A last wavelength at 7 gives 8.
    const auto after = [&](short k) {
        const short p = FindColumnPosOfType(k, 1, to);
        return p > 0 ? short(p + 1) : short(0);
    };
    switch (kind) {
    // These kinds exist once in a table: a second one is refused with -1, and the first goes to
    // the end.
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
        // Place 6 follows the five leading columns of the default layout: sample ID, type,
        // exclude, date and time.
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
        // This is the calibration column's own place, not the one behind it, so the predicted
        // column is inserted in front of it.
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

// None is reported as -1 here, whereas FindColumnPosOfType reports 0.
short CSepColumns::GetLabConcColumnTblPos() const
{
    for (const auto& column : m_sep.Columns())
        if (!column->m_bDeleted && column->m_nColumnType == colConcentration &&
            column->m_nColumnKind == CSepGridCtrl::kindLabConc)
            return column->m_nTablePos;
    return -1;
}

BOOL CSepColumns::SetEquationParams(const QString& name, SHORT type, const QString& formula,
                                    const QString& unmodifiedFormula)
{
    auto* column = dynamic_cast<CEquationColNode*>(m_sep.Model().FindColumnByName(name, FALSE));
    if (!column || column->m_nColumnType != colEquation)
        return FALSE;
    if (type == 5) {
        std::vector<const CWavelengthColNode*> wavelengths;
        for (const auto& c : m_sep.Columns())
            if (!c->m_bDeleted && c->m_nColumnType == colWavelength)
                wavelengths.push_back(static_cast<const CWavelengthColNode*>(c.get()));
        // The three leftmost wavelength columns are chosen by grid place first. Only then are they
        // ordered by wavelength, highest first, so moving columns can change which ones take part.
        std::sort(wavelengths.begin(), wavelengths.end(),
                  [](const auto* a, const auto* b) { return a->m_nTablePos < b->m_nTablePos; });
        if (wavelengths.size() < 3)
            return FALSE;
        std::vector<const CWavelengthColNode*> three(wavelengths.begin(), wavelengths.begin() + 3);
        std::stable_sort(three.begin(), three.end(),
                         [](const auto* a, const auto* b) { return a->m_dRangeStart > b->m_dRangeStart; });
        const QString n1 = three[0]->m_strName, n2 = three[1]->m_strName, n3 = three[2]->m_strName;
        const QString w1 = FormatNumber(three[0]->m_dRangeStart, m_sep.DigitFormat());
        const QString w2 = FormatNumber(three[1]->m_dRangeStart, m_sep.DigitFormat());
        const QString w3 = FormatNumber(three[2]->m_dRangeStart, m_sep.DigitFormat());
        column->m_nEquationKind = type;
        // Subtracts from the middle wavelength the straight line between the outer two. For 380,
        // 340 and 320 with readings 0.1, 0.8 and 0.4, the line at 340 is (40*0.4 + 20*0.1)/60 =
        // 0.3, and the result is 0.5. The wavelengths enter as text in the table's digit format.
        column->m_strFormula = QStringLiteral("(%1-(((%2-%3)*%4)+((%5-%6)*%7))/(%8-%9))")
                                   .arg(n2, w1, w2, n3, w2, w3, n1, w1, w3);
        column->m_strUnmodifiedFormula = column->m_strFormula.mid(1, column->m_strFormula.size() - 2);
    } else {
        column->m_nEquationKind = type;
        column->m_strFormula = formula;
        // The first and last characters are dropped as the enclosing brackets, whatever they are:
        // "(A-B)" is kept as "A-B". A text shorter than two characters leaves an empty one.
        column->m_strUnmodifiedFormula = unmodifiedFormula.size() >= 2
                                             ? unmodifiedFormula.mid(1, unmodifiedFormula.size() - 2)
                                             : QString();
    }
    m_sep.tableModified();
    m_sep.Presentation().NotifyPagesChanged();
    // Runs last because the values must come from the formula just stored.
    m_sep.Sep().RecalculateTable(TRUE);
    return TRUE;
}

void CSepColumns::UpdateColumnsToDigitFormat(int places)
{
    try {
        m_sep.SetDigitFormatValue(places);
        for (const auto& column : m_sep.Columns()) {
            if (column->IsPurged())
                continue;
            // A deleted column that is not yet purged takes the new digit count too, but its cells
            // are not formatted again.
            column->m_nDecimals = places;
            if (!column->m_bDeleted)
                column->SetDigitFormat(m_sep.View(), places, m_sep.IsBlankSubtractionApplied());
        }
        m_sep.MarkModified();
    } catch (const std::bad_alloc&) {
        ReportTableFailure(QStringLiteral("SepGridCtl: UpdateColumnsToDigitFormat()."));
    }
}

} // namespace SepGrid
