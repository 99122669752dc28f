/*
 * Builds the table's derived columns in two calls and reads their definitions back. An
 * Add...Column call goes through add(), which creates or reuses the column and gives the samples
 * empty cells; the matching ...ColParams call then finds the column by name, stores formula and
 * operands and evaluates it. Formula columns share setFormula() and finish(), while statistics
 * columns write result rows instead. All state lives in the table and its column nodes, so each
 * method looks its column up again. The LONG methods return 0 on success and 1 when the column is
 * missing or a step fails.
 */
#include "Spectro/PhotometricsComponents/UnknownGrid/ResultColumns.h"

#include "Common/TevUtil/MessageService.h"
#include "Spectro/PhotometricsComponents/PhotoTbl/ColumnStyle.h"
#include "Spectro/PhotometricsComponents/PhotoTbl/ColumnTypes.h"
#include "Spectro/PhotometricsComponents/PhotoTbl/EquationColumn.h"
#include "Spectro/PhotometricsComponents/PhotoTbl/TblGrid.h"
#include "Spectro/PhotometricsComponents/PhotoTbl/WavelengthColumn.h"
#include "Spectro/PhotometricsComponents/UnknownGrid/ResultColumnTexts.h"
#include "Spectro/PhotometricsComponents/UnknownGrid/UnknownGridCtrl.h"
#include "Spectro/PhotometricsComponents/UnknownGrid/UnknownGridStrings.h"

#include <new>
#include <optional>

namespace UnknownGrid {

using namespace PhotoTbl;
using TevGrid::ROWCOL;

namespace {

// Rows that take no data-set value: blanks and every result row.
bool takesNoDataSetValue(short type)
{
    return type >= sampleBlank && type <= 10;
}

// Result rows whose data stays locked after a change of the result columns.
bool isLockedResultRow(short type)
{
    // The range starts at averages and leaves out blanks and type 7, so RelockResultRows() does
    // not touch those rows.
    return type >= sampleAverage && type <= 10 && type != sampleBlank && type != 7;
}

} // namespace

// The column is looked up by name in both cases; modEqu only decides whether a column is created
// first and which text the history gets.
LONG CResultColumns::add(short kind, UINT descriptionId, const QString& name, BOOL show, const QString& desc,
                         const QString& modEqu, const QString& addEqu)
{
    if (modEqu.isEmpty()) {
        // The result of the creation is not looked at here. The look-up that follows tells whether
        // an equation column of this name now exists.
        m_table.Placement().CreateColumn(colEquation, show, name, desc);
        if (m_table.Grid())
            m_table.Grid()->Redraw();
    }
    CEquationColNode* column = EquationColumn(m_table.Model(), name);
    if (!column)
        return 1;
    // Only data-set and statistics columns keep a description of the caller's. For the other kinds
    // desc reaches CreateColumn() but is then replaced by the standard text of descriptionId.
    const bool ownDescription =
        (kind == CUnknownGridCtrl::kindDataSetCalc || kind == CUnknownGridCtrl::kindStatisticsCol) &&
        !desc.isEmpty();
    column->m_strDescription = ownDescription ? desc : resultString(descriptionId);
    column->m_nColumnKind = kind;
    column->SetHost(&m_table.Equations());
    // Samples already in the table get their (empty) cells in the new column.
    for (const QString& id : m_table.tableSampleIds())
        if (!column->FindCell(id) && !column->FindDeletedCell(id))
            m_table.SampleRows().AddColumnCell(*column, id, m_table.Model().GetRowPosBySampleIdName(id),
                                               QString(), kNoValue);
    m_table.MarkModified();
    // A change is logged with modEqu, a new column with addEqu or, when that is empty, with the
    // general column text.
    if (!modEqu.isEmpty())
        m_table.History().Send(historyModified, name, modEqu);
    else
        m_table.History().Send(historyAdded, name, addEqu.isEmpty() ? unkString(IDS_UNK_COLUMN) : addEqu);
    m_table.Presentation().NotifyPagesChanged();
    return 0;
}

// Runs after each evaluation through finish(). With a repetition count of 1 or less and no
// statistics columns it returns without going through the samples.
void CResultColumns::RelockResultRows()
{
    if (m_table.RepetitionCount() <= 1 && !m_table.Placement().HasStatisticsColumns())
        return;
    for (const QString& id : m_table.tableSampleIds()) {
        // A position below 1 means that the sample has no row to lock.
        const short row = m_table.Model().GetRowPosBySampleIdName(id);
        if (row < 1 || !isLockedResultRow(m_table.SampleRows().GetSampleIDType(row)))
            continue;
        // The row is locked first and its comments cell set afterwards, so the comments cell keeps
        // the state given last. In the other order the row lock could cover it again.
        m_table.SampleRows().LockOutExistingRowData(row, row, FALSE, TRUE, FALSE);
        if (const short comments = m_table.Model().GetLastColumnTblPosOfType(colComments);
            comments >= 1 && m_table.Grid())
            if (CColumnNode* c = m_table.Model().FindColumnByTblPos(comments, FALSE))
                m_table.Grid()->MakeCellEditable(c, ROWCOL(row), ROWCOL(comments), FALSE);
    }
}

// Has to come last in a ...ColParams method, once formula, operands and stored values are in the
// column, because the evaluation works on the column as it stands. The locks follow the
// evaluation, and the pages are told when both are done.
void CResultColumns::finish(CEquationColNode& column)
{
    // Only receives the evaluation's result and is dropped; callers of finish() learn nothing
    // about the value.
    double value = kInvalidValue;
    m_table.Equations().DoCustomEquation(&column, value, TRUE);
    RelockResultRows();
    m_table.MarkModified();
    m_table.Presentation().NotifyPagesChanged();
}

// Stores the definition without evaluating it, so that callers can add what is special to their
// kind before finish(). The first operand is a source column's name for most kinds, but the passed
// text for a pass/fail column.
CEquationColNode* CResultColumns::setFormula(const QString& name, SHORT type, const QString& formula,
                                             const QString& unmodifiedFormula, const QString& firstOperand)
{
    CEquationColNode* column = EquationColumn(m_table.Model(), name);
    if (!column)
        return nullptr;
    column->m_nEquationKind = type;
    column->SetFormulas(formula, unmodifiedFormula);
    column->m_operands[0] = firstOperand;
    return column;
}

// ---- creation ----

LONG CResultColumns::AddPassFailColumn(const QString& name, BOOL show, const QString& desc,
                                       const QString& modEqu, const QString& addEqu)
{
    return add(CUnknownGridCtrl::kindPassFailCol, IDS_RES_PASSFAIL, name, show, desc, modEqu, addEqu);
}

LONG CResultColumns::AddArithmeticColumn(const QString& name, BOOL show, const QString& desc,
                                         const QString& modEqu, const QString& addEqu)
{
    return add(CUnknownGridCtrl::kindArithmeticCol, IDS_RES_ARITHMETIC, name, show, desc, modEqu, addEqu);
}

LONG CResultColumns::AddTransformsColumn(const QString& name, BOOL show, const QString& desc,
                                         const QString& modEqu, const QString& addEqu)
{
    return add(CUnknownGridCtrl::kindTransforms, IDS_RES_TRANSFORMS, name, show, desc, modEqu, addEqu);
}

// Unlike the three kinds above, a non-empty desc stays as the column's description, and
// AddDataCalcColParams() later appends the formula to it.
LONG CResultColumns::AddDataCalcColumn(const QString& name, BOOL show, const QString& desc,
                                       const QString& modEqu, const QString& addEqu)
{
    return add(CUnknownGridCtrl::kindDataSetCalc, IDS_RES_DATASET, name, show, desc, modEqu, addEqu);
}

LONG CResultColumns::AddStatisticsColumn(const QString& name, BOOL show, const QString& desc)
{
    // At most one statistics column: an earlier one leaves the grid and the list for good, also
    // one that lost its result rows and only stands hidden.
    QStringList earlier;
    // The names are copied before anything is deleted, so the removal below does not depend on the
    // columns it is taking away.
    for (const auto& c : m_table.Columns())
        if (c->m_nColumnKind == CUnknownGridCtrl::kindStatisticsCol && !c->IsPurged())
            earlier << c->m_strName;
    for (const QString& old : earlier) {
        for (const auto& c : m_table.Columns()) {
            if (c->m_nColumnKind != CUnknownGridCtrl::kindStatisticsCol || c->m_strName != old)
                continue;
            // A hidden column has no grid position, so only the deleted mark applies to it; a
            // column in the grid needs both steps.
            if (c->m_nTablePos >= 1)
                m_table.PermanentlyDeleteColFromGrid(old, c->m_nTablePos);
            c->SetDeleted(TRUE);
        }
        // Clears the old column from the undo store too, so that an undo cannot bring back a
        // second statistics column beside the new one.
        m_table.Undo().PurgeDeletedColumn(old);
    }
    // The empty modEqu makes add() create the column in every case, even when the old one had the
    // same name.
    return add(CUnknownGridCtrl::kindStatisticsCol, IDS_RES_STATISTICS, name, show, desc, QString(),
               QString());
}

// The two operand slots hold the result texts here, passed in slot 0 and failed in slot 1, not
// column names.
LONG CResultColumns::AddPassFailColParams(const QString& name, SHORT type, const QString& formula,
                                          const QString& unmodifiedFormula, const QString& passedText,
                                          const QString& failedText)
{
    CEquationColNode* column = setFormula(name, type, formula, unmodifiedFormula, passedText);
    if (!column)
        return 1;
    column->m_operands[1] = failedText;
    finish(*column);
    return 0;
}

LONG CResultColumns::AddArithmeticColParams(const QString& name, SHORT type, const QString& formula,
                                            const QString& unmodifiedFormula, const QString& source,
                                            double value)
{
    CEquationColNode* column = setFormula(name, type, formula, unmodifiedFormula, source);
    if (!column)
        return 1;
    // The scalar must be in place before finish(), which evaluates the formula.
    column->m_dScalar = value;
    finish(*column);
    return 0;
}

LONG CResultColumns::AddTransformsColParams(const QString& name, SHORT type, const QString& formula,
                                            const QString& unmodifiedFormula, const QString& source)
{
    CEquationColNode* column = setFormula(name, type, formula, unmodifiedFormula, source);
    if (!column)
        return 1;
    finish(*column);
    return 0;
}

// Turns the values in data into a new column named source, which the calculation then has as its
// first operand. The order matters: the external column is created and filled before finish()
// evaluates the formula. On an early return of 1 the steps already taken stay, such as the stored
// formula.
LONG CResultColumns::AddDataCalcColParams(const QString& name, SHORT type, const QString& formula,
                                          const QString& unmodifiedFormula, const QString& source,
                                          const QString& fileName, const VARIANT& data)
{
    try {
        CEquationColNode* column = setFormula(name, type, formula, unmodifiedFormula, source);
        if (!column)
            return 1;
        column->m_operands[1] = fileName;
        // Appends to the text that add() has set, so the column must have been through
        // AddDataCalcColumn() before.
        column->m_strDescription += unmodifiedFormula;
        std::vector<double> values;
        PhotoTbl::VariantToDoubleArray(data, values);

        const QString externalDescription = resultString(IDS_RES_EXTERNAL) + fileName;
        // A source name already in use cannot take the external data set.
        if (m_table.Model().IsColumnName(source) ||
            m_table.Automation().AddWavelengthColumn(source, TRUE, externalDescription) != 0) {
            // The source name is taken: the calculation cannot bring its data set in.
            const QString invalid = InvalidText();
            // Each sample's row shows the invalid text in place of a result, because this path
            // returns without finish() and nothing is evaluated.
            for (const QString& id : m_table.tableSampleIds()) {
                const short row = m_table.Model().GetRowPosBySampleIdName(id);
                if (row >= 1 && column->m_nTablePos >= 1)
                    m_table.View().SetCellText(row, column->m_nTablePos, invalid);
            }
            TevUtil::Message m;
            m.text = resultString(IDS_RES_DATASET_FAILED);
            m.id = IDS_RES_DATASET_FAILED;
            TevUtil::messageService().show(m);
            return 1;
        }
        m_table.Automation().AddWavelengthColParams(source, FALSE, 0, 0.0, 0.0);
        // The creation reports only a status, so the new column is fetched by name to get at its
        // node.
        auto* external = dynamic_cast<CWavelengthColNode*>(m_table.Model().FindColumnByName(source, FALSE));
        if (!external)
            return 1;
        external->m_nColumnKind = CUnknownGridCtrl::kindExternalData;
        external->m_strDescription = externalDescription;

        QStringList used;
        // Grows in step with used: entry i is the value of sample i, and both lists leave out the
        // skipped rows.
        std::vector<double> usedValues;
        size_t next = 0;
        for (const QString& id : m_table.tableSampleIds()) {
            // Ends the loop when the values run out. With rows S1, blank, S2, S3 and values 0.1
            // and 0.2, S1 gets 0.1, S2 gets 0.2 and S3 is not listed as used.
            if (next >= values.size())
                break;
            const short row = m_table.Model().GetRowPosBySampleIdName(id);
            // A skipped row does not advance next, so a blank between two samples uses up no
            // value.
            if (row < 1 || takesNoDataSetValue(m_table.SampleRows().GetSampleIDType(row)))
                continue;
            // The cell is added when missing, so that the value set below has a cell to go into.
            if (!external->FindCell(id))
                m_table.SampleRows().AddColumnCell(*external, id, row, QString(), kNoValue);
            const double v = values[next++];
            const QString text = FormatNumber(v, m_table.DigitFormat());
            // The cell takes both the text in the table's digit format and the unrounded number,
            // so formatting costs the stored value no precision.
            external->SetCellValueAtPos(row, text, v, nullptr);
            // The column's data is complete without this; only the display needs a grid and a
            // position in it.
            if (m_table.Grid() && external->m_nTablePos >= 1) {
                m_table.Grid()->MakeCellEditable(external, ROWCOL(row), ROWCOL(external->m_nTablePos), FALSE);
                m_table.View().SetCellText(row, external->m_nTablePos, text);
            }
            used.append(id);
            usedValues.push_back(v);
        }
        column->SetUsedSamples(used);
        // The first list of samples is kept as the initial one; later calls change only the
        // current list.
        if (column->m_initialUsedSamples.isEmpty())
            column->m_initialUsedSamples = used;
        column->m_storedValues = usedValues;
        finish(*column);
        return 0;
    } catch (const std::bad_alloc&) {
        // Running out of memory becomes a status here, so the exception does not reach the caller.
        // Changes made up to then are not rolled back.
        ReportTableFailure(QStringLiteral("UnkCtl: AddDataCalcColParams()."));
        return 1;
    }
}

// Does not go through finish(): a statistics column has no formula, and its results are whole rows
// written at the end of the table. The inputs are therefore stored first, then the rows are
// written, and only then are the cells styled and the next entry prepared.
LONG CResultColumns::AddStatisticsColParams(const QString& name, SHORT calcType, SHORT measurementType,
                                            const QString& averagedColumn, const QString& sdName,
                                            const QString& meanName, const VARIANT& usedSamples)
{
    CEquationColNode* column = EquationColumn(m_table.Model(), name);
    if (!column)
        return 1;
    // The "from " text brings its own blank, hence no space between %2 and %3. Passing all texts
    // in one arg() call keeps a "%1" inside a column name from being taken for a placeholder.
    column->m_strDescription = QStringLiteral("%1 %2%3 %4.")
                                   .arg(column->m_strDescription, resultString(IDS_RES_FROM), averagedColumn,
                                        unkString(IDS_UNK_COLUMN));
    column->m_nEquationKind = calcType;
    column->SetFormulas(QString(), QString());
    column->m_operands[0] = averagedColumn;
    column->m_strSDRowName = sdName;
    column->m_strMeanRowName = meanName;
    QStringList used;
    PhotoTbl::VariantToStringArray(usedSamples, used);
    column->SetUsedSamples(used);
    // Set on every call, unlike in AddDataCalcColParams(): new parameters define a new starting
    // set, from which CStatisticsRows later works out the samples still present.
    column->m_initialUsedSamples = used;
    column->m_storedValues.clear();
    // Reads the averaged column for exactly the samples in used, into a list emptied just before
    // so that no earlier values mix in.
    m_table.Model().GetColumnValues(averagedColumn, column->m_storedValues, used);

    m_table.StatisticsRows().WriteResultRows(*column, measurementType);
    // Must follow the writing of the rows, since the style range ends at the grid's row count at
    // that moment and has to include them.
    restyleColumnCells(*column);
    // The result rows have just changed the end of the table, so automatic IDs are filled again
    // from the row after the current entry row.
    if (m_table.RowOperations().IsAutoFillSelected())
        m_table.RowSequence().AutoFillSampleIds(short(m_table.CurrentEntryRow() + 1),
                                                m_table.RepetitionCount() > 1);
    m_table.RowOperations().SetForNextSampleToRead(QString());
    m_table.MarkModified();
    m_table.Presentation().NotifyPagesChanged();
    return 0;
}

// ---- reports ----

Platform::Com::Variant CResultColumns::GetTransformsColNames()
{
    return ResultColumnNames(m_table.Model(), CUnknownGridCtrl::kindTransforms);
}

Platform::Com::Variant CResultColumns::GetBlankColNames()
{
    return ResultColumnNames(m_table.Model(), CUnknownGridCtrl::kindBlankColumn);
}

Platform::Com::Variant CResultColumns::GetDataSetCalcColNames()
{
    return ResultColumnNames(m_table.Model(), CUnknownGridCtrl::kindDataSetCalc);
}

Platform::Com::Variant CResultColumns::GetStatisticsColNames()
{
    return ResultColumnNames(m_table.Model(), CUnknownGridCtrl::kindStatisticsCol);
}

// Also serves as the common part of the arithmetic and data-set getters. Each output pointer may
// be null and is then skipped; when the column is missing no output is written.
LONG CResultColumns::GetTransformsColParams(const QString& name, SHORT* type, QString* formula,
                                            QString* unmodifiedFormula, QString* source)
{
    const CEquationColNode* column = EquationColumn(m_table.Model(), name);
    if (!column)
        return 1;
    if (type)
        *type = column->m_nEquationKind;
    if (formula)
        *formula = column->m_strFormula;
    if (unmodifiedFormula)
        *unmodifiedFormula = column->m_strUnmodifiedFormula;
    if (source)
        *source = column->m_operands[0];
    return 0;
}

LONG CResultColumns::GetArithmeticColParams(const QString& name, SHORT* type, QString* formula,
                                            QString* unmodifiedFormula, QString* source, double* value)
{
    if (GetTransformsColParams(name, type, formula, unmodifiedFormula, source) != 0)
        return 1;
    // The second look-up needs no null test, because the call above has just found a column of the
    // same name.
    if (value)
        *value = EquationColumn(m_table.Model(), name)->m_dScalar;
    return 0;
}

LONG CResultColumns::GetDataCalcColParams(const QString& name, SHORT* type, QString* formula,
                                          QString* unmodifiedFormula, QString* source, QString* fileName,
                                          VARIANT* externalData)
{
    if (GetTransformsColParams(name, type, formula, unmodifiedFormula, source) != 0)
        return 1;
    if (fileName)
        *fileName = EquationColumn(m_table.Model(), name)->m_operands[1];
    // The data set itself is not reported; the variant comes back empty and the values have to be
    // read from the source column.
    if (externalData)
        externalData->vt = VT_EMPTY;
    return 0;
}

LONG CResultColumns::GetStatisticsColParams(const QString& name, SHORT* calcType, SHORT* measurementType,
                                            QString* averagedColumn, QString* sdName, QString* meanName,
                                            VARIANT* usedSamples)
{
    const CEquationColNode* column = EquationColumn(m_table.Model(), name);
    if (!column)
        return 1;
    if (calcType)
        *calcType = column->m_nEquationKind;
    // Rebuilds the bits that AddStatisticsColParams() took: an SD row alone gives 1, a mean row
    // alone 2, both 1 + 2 = 3.
    if (measurementType)
        *measurementType = SHORT((column->m_bHasSDRow ? 1 : 0) + 2 * (column->m_bHasMeanRow ? 1 : 0));
    if (averagedColumn)
        *averagedColumn = column->m_operands[0];
    if (sdName)
        *sdName = column->m_strSDRowName;
    if (meanName)
        *meanName = column->m_strMeanRowName;
    if (usedSamples) {
        PhotoTbl::StringArrayToVariant(usedSamples, column->m_usedSamples);
        // An empty variant for a list that has entries means the conversion failed. For an empty
        // list it is a valid answer and 0 is returned. The other outputs are already written in
        // both cases.
        if (usedSamples->vt == VT_EMPTY && !column->m_usedSamples.isEmpty())
            return 1;
    }
    return 0;
}

// Works in two passes: the first collects names while going through the columns, the second
// deletes. Deleting inside the first loop would change the list it is walking.
void CResultColumns::RemoveEmptyDataSetColumns()
{
    QStringList gone;
    // Read once, and only when a column needs it (a sample added to a long table asks this).
    std::optional<QStringList> samples;
    for (const auto& c : m_table.Columns()) {
        auto* column = dynamic_cast<CEquationColNode*>(c.get());
        if (!column || column->m_bDeleted || column->m_nColumnKind != CUnknownGridCtrl::kindDataSetCalc)
            continue;
        CColumnNode* source = m_table.Model().FindColumnByName(column->m_operands[0], FALSE);
        // A calculation without its source column, or without any used samples on record, is left
        // alone.
        if (!source || column->m_usedSamples.isEmpty())
            continue;
        if (!samples)
            samples = m_table.tableSampleIds();
        bool anyValue = false;
        for (const QString& id : column->m_usedSamples) {
            // The used list can still name samples that have left the table; these cannot keep the
            // column.
            if (!samples->contains(id, Qt::CaseInsensitive))
                continue;
            const short row = m_table.Model().GetRowPosBySampleIdName(id);
            // One used sample with any non-empty text in the calculation column is enough to keep
            // it, whether or not that text is a number.
            anyValue = anyValue || (row >= 1 && m_table.Grid() && column->m_nTablePos >= 1 &&
                                    !m_table.Model().TextAtRow(column->m_strName, row).isEmpty());
        }
        if (!anyValue)
            gone << column->m_operands[0] << column->m_strName;
    }
    // The list holds pairs of source and calculation names, hence the step of 2: two columns to
    // remove give four entries, handled at i = 0 and i = 2. The signal names only the calculation
    // column.
    for (int i = 0; i + 1 < gone.size(); i += 2) {
        m_table.Automation().DeleteColumn(gone[i]);
        m_table.Automation().DeleteColumn(gone[i + 1]);
        emit m_table.DeletedStatsColumn(gone[i + 1]);
    }
}

// Does nothing without a grid, for a column that is not shown, or for a table without rows.
void CResultColumns::restyleColumnCells(CColumnNode& column)
{
    CTblGrid* grid = m_table.Grid();
    if (!grid || column.m_nTablePos < 1 || grid->GetRowCount() < 1)
        return;
    // Result cells are computed, never typed: static text in the column's own alignment, the
    // same in every row however the row came into the grid.
    TevGrid::CGXStyle style;
    PhotoTbl::ApplyColumnStyle(style, column);
    // Set after the column's style, so that the static control and the lock win over what the
    // column itself asks for.
    style.SetControl(GridControlFor(kCellStatic)).SetReadOnly(true);
    // The grid's own lock is lifted for the style change and then put back to its earlier state,
    // so a grid that was open does not end up locked.
    const BOOL wasReadOnly = grid->IsReadOnly();
    grid->SetReadOnly(FALSE);
    grid->SetStyleRange(
        TevGrid::CGXRange(1, ROWCOL(column.m_nTablePos), grid->GetRowCount(), ROWCOL(column.m_nTablePos)),
        style);
    grid->SetReadOnly(wasReadOnly);
}

} // namespace UnknownGrid
