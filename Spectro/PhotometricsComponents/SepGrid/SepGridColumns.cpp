// The SEP table's columns: what it makes, where each goes, the calibration column and its
// formula.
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

// A column's own kind wins over its framework type, and -1 marks a column without one. The
// laboratory column, stored with type colConcentration and kind kindLabConc, answers 18 here; a
// plain wavelength column answers colWavelength.
short kindOf(const CColumnNode& column)
{
    return column.m_nColumnKind != -1 ? column.m_nColumnKind : column.m_nColumnType;
}

} // namespace

// Maps the table's own kinds to a framework type, lets the base class make the column and then
// marks the new node with its kind. The kind is held in m_nCreatingKind during the base call,
// because predicted and laboratory columns share the type colConcentration and
// GetColumnInsertPosition could not tell them apart by it. Answers 1 only when a column was added.
int CSepGridCtrl::CreateColumn(short kind, BOOL show, const QString& name, const QString& description)
{
    if (Model().GetColumnListCount() >= Storage().GetMaxColumns()) {
        ShowTableMessage(IDS_SEP_NO_MORE_COLUMNS);
        return 0;
    }
    short type = kind;
    switch (kind) {
    case kindPredicted:
    case kindLabConc:
        type = colConcentration;
        break;
    case kindDifference:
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
    const short before = Model().GetColumnListCount();
    m_nCreatingKind = kind;
    const int made = CPhotoTblCtrl::CreateColumn(type, show, name, description);
    m_nCreatingKind = -1;
    // A success code is not enough: the list must have grown, because the last node is taken as
    // the new column from here on.
    if (!made || Model().GetColumnListCount() == before)
        return 0;
    CColumnNode& column = *Columns().back();
    if (kind != type)
        column.m_nColumnKind = kind;
    if (type == colConcentration) {
        if (!name.isEmpty()) {
            column.SetColumnName(name);
            // The width was taken for the type's own name; the new title must fit whole.
            column.m_nWidth = std::max(column.m_nWidth, ComputeColumnWidth(name, type));
            if (Grid())
                column.m_nWidth = std::max(column.m_nWidth, short(Grid()->TextFitWidth(name)));
            // Row 0 holds the titles. A position above 0 means the column already stands in the
            // grid, so its title cell is rewritten there; the grid width is touched only for a
            // shown column.
            if (Grid() && column.m_nTablePos > 0) {
                const ROWCOL col = ROWCOL(column.m_nTablePos);
                Grid()->SetValueRange(TevGrid::CGXRange(0, col), name);
                if (column.m_bShown)
                    Grid()->SetColWidth(col, col, column.m_nWidth);
            }
        }
        if (!description.isEmpty())
            column.m_strDescription = description;
    }
    return 1;
}

// The difference column comes last: its place follows from the laboratory column's and its formula
// names both concentration columns. The row flags are reset at the end, so the table counts as
// empty and unmeasured.
BOOL CSepGridCtrl::CreateDefaultColumns()
{
    BOOL ok = TRUE;
    // Relies on the framework types from colSampleId to colComments being consecutive.
    // CreateColumn stands left of the && so that the remaining columns are still made after one
    // has failed.
    for (short kind = colSampleId; kind <= colComments; ++kind)
        ok = CreateColumn(kind, TRUE, QString(), QString()) && ok;
    if (Grid())
        Grid()->SetColWidth(0, 0, 42);
    const QString predicted = sepString(IDS_SEP_PREDICTED);
    const QString laboratory = sepString(IDS_SEP_LAB_CONC);
    ok = CreateColumn(kindPredicted, TRUE, predicted, QString()) && ok;
    ok = CreateColumn(kindLabConc, TRUE, laboratory, sepString(IDS_SEP_LAB_CONC_DESC)) && ok;
    ok = CreateColumn(kindDifference, TRUE, sepString(IDS_SEP_DIFF), QString()) && ok;
    // The cast gives null when the difference column could not be made, and the formula is then
    // left out. The operands are column titles: titles P and L give the formula (P-L) and the
    // unmodified text P-L, the same pairing that SetEquationParams keeps.
    if (auto* difference = dynamic_cast<CEquationColNode*>(m_sep.DifferenceColumn())) {
        difference->m_strDescription = sepString(IDS_SEP_DIFF_DESC);
        difference->m_nEquationKind = 6;
        difference->m_strFormula = QStringLiteral("(%1-%2)").arg(predicted, laboratory);
        difference->m_strUnmodifiedFormula = QStringLiteral("%1-%2").arg(predicted, laboratory);
    }
    Placement().HideColumnByName(Automation().GetTimeColName());
    Placement().HideColumnByName(Automation().GetDateColName());
    if (Grid())
        Grid()->Redraw();
    EntryState().m_bTableEmpty = TRUE;
    EntryState().m_bHasRowData = FALSE;
    EntryState().m_bHaveMeasurement = FALSE;
    m_bRenaming = FALSE;
    return ok;
}

// Gives the highest position of an undeleted column of this kind from "from" up to but not
// including "to", or 0 if there is none. With such columns at 3 and 7 and to = 7, the answer is 3.
// Kinds are compared through kindOf, so a search for colEquation passes over the difference
// column.
short CSepGridCtrl::FindColumnPosOfType(short kind, short from, short to) const
{
    short last = 0;
    for (const auto& column : Columns())
        if (!column->m_bDeleted && kindOf(*column) == kind && column->m_nTablePos >= from &&
            column->m_nTablePos < to)
            last = std::max(last, column->m_nTablePos);
    return last;
}

// Gives the place for a new column from the columns already placed before end; in each case the
// first rule that finds a neighbour decides. With a predicted column at 6 and no laboratory or
// difference column yet, the laboratory column gets 7 and the difference column then gets 8. A
// second sample-ID, type, exclude, date, time or comments column is answered with -1.
int CSepGridCtrl::GetColumnInsertPosition(int requested, int end)
{
    const short kind = m_nCreatingKind != -1 ? m_nCreatingKind : short(requested);
    const short to = short(end);
    // The place just behind the last column of kind k, or 0 when there is none, so that the tests
    // below fall through to the next rule.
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
        for (short k : {short(colEquation), short(colWavelength), short(kindPredicted)})
            if (const short p = after(k))
                return p;
        return 1;
    case kindDifference:
        if (const short p = after(kindDifference))
            return p;
        if (const short p = after(kindLabConc))
            return p;
        // Without a laboratory column, the place directly behind the predicted one is passed over,
        // since that is where the kindLabConc rule would put it: predicted at 6 gives 8.
        if (const short p = FindColumnPosOfType(kindPredicted, 1, to))
            return p + 2;
        return 1;
    case kindPredicted:
        if (const short p = after(kindPredicted))
            return p;
        // This is the equation column's own position, not the one behind it, so the predicted
        // column goes in front of the last equation column.
        if (const short p = FindColumnPosOfType(colEquation, 1, to))
            return p;
        if (const short p = after(colWavelength))
            return p;
        return 6;
    case kindLabConc:
        for (short k : {short(kindLabConc), short(kindPredicted), short(colWavelength)})
            if (const short p = after(k))
                return p;
        return 6;
    default:
        return 1;
    }
}

// Answers -1 when there is no laboratory column, unlike FindColumnPosOfType, which answers 0.
short CSepGridCtrl::GetLabConcColumnTblPos() const
{
    for (const auto& column : Columns())
        if (!column->m_bDeleted && column->m_nColumnType == colConcentration &&
            column->m_nColumnKind == kindLabConc)
            return column->m_nTablePos;
    return -1;
}

// Type 5 builds its formula from the table's wavelength columns and ignores the texts passed in;
// other types store the caller's. FALSE means that nothing was changed: the name is not an
// equation column's, or type 5 finds fewer than three wavelength columns.
BOOL CSepGridCtrl::SetEquationParams(const QString& name, SHORT type, const QString& formula,
                                     const QString& unmodifiedFormula, const QString&, const QString&,
                                     const QString&, const QString&)
{
    auto* column = dynamic_cast<CEquationColNode*>(Model().FindColumnByName(name, FALSE));
    if (!column || column->m_nColumnType != colEquation)
        return FALSE;
    if (type == 5) {
        std::vector<const CWavelengthColNode*> wavelengths;
        for (const auto& c : Columns())
            if (!c->m_bDeleted && c->m_nColumnType == colWavelength)
                wavelengths.push_back(static_cast<const CWavelengthColNode*>(c.get()));
        // The order in the grid decides which three columns are used; the second sort, by falling
        // range start, only gives those three their roles in the formula.
        std::sort(wavelengths.begin(), wavelengths.end(),
                  [](const auto* a, const auto* b) { return a->m_nTablePos < b->m_nTablePos; });
        if (wavelengths.size() < 3)
            return FALSE;
        std::vector<const CWavelengthColNode*> three(wavelengths.begin(), wavelengths.begin() + 3);
        std::stable_sort(three.begin(), three.end(),
                         [](const auto* a, const auto* b) { return a->m_dRangeStart > b->m_dRangeStart; });
        const QString n1 = three[0]->m_strName, n2 = three[1]->m_strName, n3 = three[2]->m_strName;
        const QString w1 = FormatNumber(three[0]->m_dRangeStart, EntryState().m_nDigitFormat);
        const QString w2 = FormatNumber(three[1]->m_dRangeStart, EntryState().m_nDigitFormat);
        const QString w3 = FormatNumber(three[2]->m_dRangeStart, EntryState().m_nDigitFormat);
        column->m_nEquationKind = type;
        // The middle column less the straight line between the outer two, taken at the middle
        // wavelength. Starts of 700, 600 and 400 give
        // n2-(((700-600)*n3)+((600-400)*n1))/(700-400). All nine texts go into one arg() call, so
        // a percent sign with a digit in a column name is not taken for a placeholder.
        column->m_strFormula = QStringLiteral("(%1-(((%2-%3)*%4)+((%5-%6)*%7))/(%8-%9))")
                                   .arg(n2, w1, w2, n3, w2, w3, n1, w1, w3);
        column->m_strUnmodifiedFormula = column->m_strFormula.mid(1, column->m_strFormula.size() - 2);
    } else {
        column->m_nEquationKind = type;
        column->m_strFormula = formula;
        // Drops the first and last characters, so (A-B) is stored as A-B; a text of fewer than two
        // characters is stored as empty.
        column->m_strUnmodifiedFormula = unmodifiedFormula.size() >= 2
                                             ? unmodifiedFormula.mid(1, unmodifiedFormula.size() - 2)
                                             : QString();
    }
    tableModified();
    NotifyPagesChanged();
    m_sep.RecalculateTable(TRUE);
    return TRUE;
}

} // namespace SepGrid
