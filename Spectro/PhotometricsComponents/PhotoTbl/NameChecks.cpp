// Names and equations that a host hands to the table.
#include "Common/TevCalc/ValidateEquation.h"
#include "Spectro/PhotometricsComponents/PhotoTbl/PhotoTblCtrl.h"
#include "Spectro/PhotometricsComponents/PhotoTbl/PhotoTblStrings.h"
#include "Spectro/PhotometricsComponents/PhotoTbl/TblGrid.h"

namespace PhotoTbl {

namespace {

// The words the equation parser reserves.
const char* const kReserved[] = {"sqrt", "abs", "trans", "loginv", "log10inv", "inv", "log10", "km", "SUM",
                                 "ln",   "&",   "|",     "=",      "<=",       ">=",  "~",     "^",  ">",
                                 "<",    "+",   "-",     "*",      "/",        "(",   ")",     "!="};

// Compound-file element names: 1 to 31 UTF-16 units without / \ : !.
bool storable(const QString& name, int room = 0)
{
    // room reserves units for a suffix that is added to the name later.
    if (name.isEmpty() || name.size() + room > 31)
        return false;
    for (QChar c : name)
        if (c == QLatin1Char('/') || c == QLatin1Char('\\') || c == QLatin1Char(':') || c == QLatin1Char('!'))
            return false;
    return true;
}

} // namespace

bool IsStorableWavelengthName(const QString& name)
{
    // The suffix takes 9 units, so a wavelength name may have 22 at most, fewer than the 31 that
    // ValidateColumnName lets through.
    return storable(name, int(QStringLiteral(" Modified").size()));
}

HRESULT CTableAutomation::ValidateColumnName(const QString& name) const
{
    // The empty name answers 1, which the HRESULT macros count as success, so a caller has to
    // compare with S_OK instead of testing with FAILED.
    if (name.isEmpty())
        return 1;
    // Only a whole name clashes: "ABS" is refused, while "abs1" passes this loop.
    for (const char* word : kReserved)
        if (name.compare(QLatin1String(word), Qt::CaseInsensitive) == 0)
            return CPhotoTblCtrl::kNameReserved;
    if (!storable(name))
        return CPhotoTblCtrl::kNameNotStorable;
    // A removed column's name is free again: the new column takes the place of the old one.
    for (const auto& c : m_table.Model().Columns())
        if (!c->m_bDeleted && c->m_strName.compare(name, Qt::CaseInsensitive) == 0)
            return CPhotoTblCtrl::kNameExists;
    // These names are refused even when the model has no such column, so a new column cannot be
    // mistaken for one of them.
    for (UINT id : {IDS_NAME_LAB_CONC, IDS_NAME_PREDICTED_CONC, IDS_NAME_DIFF})
        if (name.compare(tableString(id), Qt::CaseInsensitive) == 0)
            return CPhotoTblCtrl::kNameReserved;
    return S_OK;
}

HRESULT CTableAutomation::ValidateEquation(const QString& equation, QString& rebuilt) const
{
    QStringList names;
    // The validator learns only the names of these four column types; names of other types are not
    // offered to it as operands.
    for (short type : {short(colWavelength), short(colConcentration), short(colFactor), short(colEquation)})
        m_table.Model().GetColNamesOfType(names, type);
    TevCalc::CValidateEquation validator;
    QString text;
    const int result = validator.ValidateString(equation, text, names);
    // Emptied for every result, so that only VALID hands a text back.
    rebuilt.clear();
    switch (result) {
    case TevCalc::CValidateEquation::VALID:
        rebuilt = text;
        return S_OK;
    case TevCalc::CValidateEquation::SYNTAX_ERROR:
        return CPhotoTblCtrl::kEquationSyntax;
    case TevCalc::CValidateEquation::UNBALANCED_PARENS:
        return CPhotoTblCtrl::kEquationParentheses;
    case TevCalc::CValidateEquation::UNKNOWN_NAME:
        return CPhotoTblCtrl::kEquationUnknownName;
    default:
        return S_OK;
    }
}

LONG CTableAutomation::changeFixedName(short type, const QString& name)
{
    // Model, grid heading, history and modified mark are changed only after both checks pass; a
    // refused name leaves the old one everywhere.
    CColumnNode* column = m_table.Model().FindColumnByType(type);
    // The name becomes a stream name too.
    if (!column || !storable(name))
        return 1;
    column->m_strName = name;
    // Row 0 carries the headings. A column with m_nTablePos below 1 has no place in the grid, so
    // only its node is renamed.
    if (m_table.Grid() && column->m_nTablePos >= 1)
        m_table.Grid()->SetValueRange(TevGrid::CGXRange(0, TevGrid::ROWCOL(column->m_nTablePos)), name);
    m_table.History().AddColumnHistory(name, 3);
    m_table.MarkModified();
    return 0;
}

QStringList CTableAutomation::GetSampleIds() const
{
    QStringList names;
    m_table.Model().GetSampleIdNames(names);
    if (!m_table.Grid()) {
        // Columns read before the window exist only in the pending list.
        for (const auto& c : m_table.Storage().PendingColumns())
            if (c->m_nColumnType == colSampleId)
                for (int i = 0; i < c->CellArraySize(); ++i)
                    if (!c->CellAt(i)->RowName().isEmpty())
                        names.append(c->CellAt(i)->RowName());
    }
    QStringList out;
    for (const QString& id : names) {
        const short row = m_table.Model().GetRowPosBySampleIdName(id);
        // Without a grid this is false for each ID, so the names from the pending columns only
        // settle the length of the list: two pending samples give two empty strings.
        const bool shown = m_table.Grid() && row >= 1 && !m_table.Grid()->IsRowHidden(TevGrid::ROWCOL(row));
        // A hidden sample keeps its element as an empty string, so the positions still match the
        // order of the samples in the model.
        out.append(shown ? id : QString());
    }
    return out;
}

} // namespace PhotoTbl
