// The derived result columns a host's manipulation and statistics dialogs define: pass/fail,
// arithmetic, transforms, data-set calculation (with the external data set it brings in as a
// reading column) and statistics (with its mean and SD rows at the end of the table). Each is an
// equation column whose kind says what it is.
#include "Spectro/PhotometricsComponents/UnknownGrid/UnknownGridCtrl.h"

#include "Common/TevUtil/MessageService.h"
#include "Spectro/PhotometricsComponents/PhotoTbl/ColumnTypes.h"
#include "Spectro/PhotometricsComponents/PhotoTbl/EquationColumn.h"
#include "Spectro/PhotometricsComponents/PhotoTbl/PhotoTblStrings.h"
#include "Spectro/PhotometricsComponents/PhotoTbl/TableClock.h"
#include "Spectro/PhotometricsComponents/PhotoTbl/TblGrid.h"
#include "Spectro/PhotometricsComponents/PhotoTbl/WavelengthColumn.h"
#include "Spectro/PhotometricsComponents/UnknownGrid/ResultColumnTexts.h"
#include "Spectro/PhotometricsComponents/UnknownGrid/UnknownGridStrings.h"

#include <new>

namespace UnknownGrid {

using namespace PhotoTbl;
using TevGrid::ROWCOL;

namespace {

// Rows that take no data-set value: blanks and every result row.
bool takesNoDataSetValue(short type)
{
    return type >= sampleBlank && type <= 10;
}

} // namespace

QStringList CUnknownGridCtrl::tableSampleIds() const
{
    QStringList ids;
    if (!Grid())
        return ids;
    for (short row = 1; ROWCOL(row) <= Grid()->GetRowCount(); ++row) {
        // The grid's: a repetition layout names its repeat rows there first.
        const QString id = View().GridIdAtRow(row);
        if (id.isEmpty())
            continue;
        if (RepeatState().m_nRepetitionCount <= 1 && SampleRows().GetSampleIDTypeOf(id) == sampleRepeat)
            continue;
        ids.append(id);
    }
    return ids;
}

// ---- creation ----

LONG CUnknownGridCtrl::AddPassFailColumn(const QString& name, BOOL show, const QString& desc,
                                         const QString& modEqu, const QString& addEqu)
{
    return m_results.Add(kindPassFailCol, IDS_RES_PASSFAIL, name, show, desc, modEqu, addEqu);
}

LONG CUnknownGridCtrl::AddArithmeticColumn(const QString& name, BOOL show, const QString& desc,
                                           const QString& modEqu, const QString& addEqu)
{
    return m_results.Add(kindArithmeticCol, IDS_RES_ARITHMETIC, name, show, desc, modEqu, addEqu);
}

LONG CUnknownGridCtrl::AddTransformsColumn(const QString& name, BOOL show, const QString& desc,
                                           const QString& modEqu, const QString& addEqu)
{
    return m_results.Add(kindTransforms, IDS_RES_TRANSFORMS, name, show, desc, modEqu, addEqu);
}

LONG CUnknownGridCtrl::AddDataCalcColumn(const QString& name, BOOL show, const QString& desc,
                                         const QString& modEqu, const QString& addEqu)
{
    return m_results.Add(kindDataSetCalc, IDS_RES_DATASET, name, show, desc, modEqu, addEqu);
}

LONG CUnknownGridCtrl::AddStatisticsColumn(const QString& name, BOOL show, const QString& desc)
{
    // At most one statistics column: an earlier one leaves the grid and the list for good, also
    // one that lost its result rows and only stands hidden.
    QStringList earlier;
    for (const auto& c : Columns())
        if (c->m_nColumnKind == kindStatisticsCol && !c->IsPurged())
            earlier << c->m_strName;
    for (const QString& old : earlier) {
        for (const auto& c : Columns()) {
            if (c->m_nColumnKind != kindStatisticsCol || c->m_strName != old)
                continue;
            if (c->m_nTablePos >= 1)
                PermanentlyDeleteColFromGrid(old, c->m_nTablePos);
            c->SetDeleted(TRUE);
        }
        PurgeDeletedColumn(old);
    }
    return m_results.Add(kindStatisticsCol, IDS_RES_STATISTICS, name, show, desc, QString(), QString());
}

// ---- parameters ----

LONG CUnknownGridCtrl::AddPassFailColParams(const QString& name, SHORT type, const QString& formula,
                                            const QString& unmodifiedFormula, const QString& passedText,
                                            const QString& failedText)
{
    CEquationColNode* column = m_results.SetFormula(name, type, formula, unmodifiedFormula, passedText);
    if (!column)
        return 1;
    column->m_operands[1] = failedText;
    m_results.Finish(*column);
    return 0;
}

LONG CUnknownGridCtrl::AddArithmeticColParams(const QString& name, SHORT type, const QString& formula,
                                              const QString& unmodifiedFormula, const QString& source,
                                              double value)
{
    CEquationColNode* column = m_results.SetFormula(name, type, formula, unmodifiedFormula, source);
    if (!column)
        return 1;
    column->m_dScalar = value;
    m_results.Finish(*column);
    return 0;
}

LONG CUnknownGridCtrl::AddTransformsColParams(const QString& name, SHORT type, const QString& formula,
                                              const QString& unmodifiedFormula, const QString& source)
{
    CEquationColNode* column = m_results.SetFormula(name, type, formula, unmodifiedFormula, source);
    if (!column)
        return 1;
    m_results.Finish(*column);
    return 0;
}

LONG CUnknownGridCtrl::AddDataCalcColParams(const QString& name, SHORT type, const QString& formula,
                                            const QString& unmodifiedFormula, const QString& source,
                                            const QString& fileName, const VARIANT& data)
{
    try {
        CEquationColNode* column = m_results.SetFormula(name, type, formula, unmodifiedFormula, source);
        if (!column)
            return 1;
        column->m_operands[1] = fileName;
        column->m_strDescription += unmodifiedFormula;
        std::vector<double> values;
        VariantToDoubleArray(data, values);

        const QString externalDescription = resultString(IDS_RES_EXTERNAL) + fileName;
        // A source name already in use cannot take the external data set.
        if (Model().IsColumnName(source) ||
            Automation().AddWavelengthColumn(source, TRUE, externalDescription) != 0) {
            // The source name is taken: the calculation cannot bring its data set in.
            const QString invalid = InvalidText();
            for (const QString& id : tableSampleIds()) {
                const short row = Model().GetRowPosBySampleIdName(id);
                if (row >= 1 && column->m_nTablePos >= 1)
                    View().SetCellText(row, column->m_nTablePos, invalid);
            }
            TevUtil::Message m;
            m.text = resultString(IDS_RES_DATASET_FAILED);
            m.id = IDS_RES_DATASET_FAILED;
            TevUtil::messageService().show(m);
            return 1;
        }
        Automation().AddWavelengthColParams(source, FALSE, 0, 0.0, 0.0);
        auto* external = dynamic_cast<CWavelengthColNode*>(Model().FindColumnByName(source, FALSE));
        if (!external)
            return 1;
        external->m_nColumnKind = kindExternalData;
        external->m_strDescription = externalDescription;

        QStringList used;
        std::vector<double> usedValues;
        size_t next = 0;
        for (const QString& id : tableSampleIds()) {
            if (next >= values.size())
                break;
            const short row = Model().GetRowPosBySampleIdName(id);
            if (row < 1 || takesNoDataSetValue(SampleRows().GetSampleIDType(row)))
                continue;
            if (!external->FindCell(id))
                SampleRows().AddColumnCell(*external, id, row, QString(), kNoValue);
            const double v = values[next++];
            const QString text = FormatNumber(v, EntryState().m_nDigitFormat);
            external->SetCellValueAtPos(row, text, v, nullptr);
            if (Grid() && external->m_nTablePos >= 1) {
                Grid()->MakeCellEditable(external, ROWCOL(row), ROWCOL(external->m_nTablePos), FALSE);
                View().SetCellText(row, external->m_nTablePos, text);
            }
            used.append(id);
            usedValues.push_back(v);
        }
        column->SetUsedSamples(used);
        if (column->m_initialUsedSamples.isEmpty())
            column->m_initialUsedSamples = used;
        column->m_storedValues = usedValues;
        m_results.Finish(*column);
        return 0;
    } catch (const std::bad_alloc&) {
        ReportTableFailure(QStringLiteral("UnkCtl: AddDataCalcColParams()."));
        return 1;
    }
}

void CUnknownGridCtrl::writeResultRow(CEquationColNode& column, const QString& name, BOOL mean)
{
    if (!Grid() || name.isEmpty())
        return;
    BYTE& flag = mean ? m_bWritingMeanRows : m_bWritingSDRows;
    flag = 1;
    if (Model().GetRowPosBySampleIdName(name) < 1)
        placeResultRow(name);
    const short row = Model().GetRowPosBySampleIdName(name);
    if (row < 1) {
        flag = 0;
        return;
    }
    const short typePos = Model().GetTypeColumnTblPos();
    if (typePos >= 1)
        SampleRows().KeepRowText(colType, row, unkString(mean ? IDS_UNK_TYPE_AVERAGE : IDS_UNK_TYPE_STD_DEV));
    Model().SetSampleType(name, mean ? kMeanRowType : kSDRowType);
    const QLocale locale;
    auto write = [&](short type, const QString& text) {
        const short pos = Model().GetLastColumnTblPosOfType(type);
        if (pos >= 1)
            Grid()->SetValueToGridUpdateCol(ROWCOL(row), ROWCOL(pos), text, kInvalidValue);
    };
    const QDateTime now = TableClockNow();
    write(colTime, locale.toString(now.time(), QLocale::ShortFormat));
    write(colDate, locale.toString(now.date(), QLocale::ShortFormat));
    write(colComments, QString());
    double value = kInvalidValue;
    EvaluateStatisticsRow(column, row, value, TRUE);
    if (CColumnNode* ids = Model().FindColumnByType(colSampleId))
        ids->SetCellReadStatus(name, TRUE);
    RowOperations().SetForNextSampleToRead(QString());
    SampleRows().LockOutExistingRowData(row, row, FALSE, TRUE, FALSE);
    if (const short comments = Model().GetLastColumnTblPosOfType(colComments); comments >= 1)
        if (CColumnNode* c = Model().FindColumnByTblPos(comments, FALSE))
            Grid()->MakeCellEditable(c, ROWCOL(row), ROWCOL(comments), FALSE);
    // A result row standing in the entry row is done: the next reading goes below it.
    if (row == RepeatState().m_nCurrentEntryRow + 1)
        FindNextRowToRead(0);
    flag = 0;
}

void CUnknownGridCtrl::placeResultRow(const QString& name)
{
    const short entry = short(RepeatState().m_nCurrentEntryRow + 1);
    const QString shown = View().SampleIdAtRow(entry);
    if (shown.isEmpty() && ROWCOL(entry) <= Grid()->GetRowCount()) {
        View().SetCellText(entry, 1, name);
        GetUserEdit(entry, 1, name, kInvalidValue);
        return;
    }
    // An automatic ID waiting in the entry row gives its row up; the IDs are numbered again after
    // the result rows. A sample the user named keeps its row.
    if (!shown.isEmpty() && RowOperations().IsAutoFillSelected() && !View().HasWavelengthReading(shown) &&
        SampleRows().GetSampleIDType(entry) == sampleUnknown) {
        View().SetCellText(entry, 1, name);
        Model().RenameSampleId(name, shown);
        return;
    }
    AddSampleIdRow(name);
}

LONG CUnknownGridCtrl::AddStatisticsColParams(const QString& name, SHORT calcType, SHORT measurementType,
                                              const QString& averagedColumn, const QString& sdName,
                                              const QString& meanName, const VARIANT& usedSamples)
{
    CEquationColNode* column = EquationColumn(Model(), name);
    if (!column)
        return 1;
    column->m_strDescription = QStringLiteral("%1 %2%3 %4.")
                                   .arg(column->m_strDescription, resultString(IDS_RES_FROM), averagedColumn,
                                        unkString(IDS_UNK_COLUMN));
    column->m_nEquationKind = calcType;
    column->SetFormulas(QString(), QString());
    column->m_operands[0] = averagedColumn;
    column->m_strSDRowName = sdName;
    column->m_strMeanRowName = meanName;
    QStringList used;
    VariantToStringArray(usedSamples, used);
    column->SetUsedSamples(used);
    column->m_initialUsedSamples = used;
    column->m_storedValues.clear();
    Model().GetColumnValues(averagedColumn, column->m_storedValues, used);

    const bool repeats = RepeatState().m_nRepetitionCount > 1;
    if (repeats)
        RepeatState().SetAveragingFlag(TRUE);
    if (measurementType & 1) {
        column->m_bHasSDRow = 1;
        writeResultRow(*column, sdName, FALSE);
    }
    if (measurementType & 2) {
        column->m_bHasMeanRow = 1;
        writeResultRow(*column, meanName, TRUE);
    }
    if (repeats)
        RepeatState().SetAveragingFlag(FALSE);
    restyleColumnCells(*column);
    if (RowOperations().IsAutoFillSelected())
        AutoFillSampleIds(short(RepeatState().m_nCurrentEntryRow + 1), repeats);
    m_bPostAnalysis = TRUE;
    RowOperations().SetForNextSampleToRead(QString());
    MarkModified();
    NotifyPagesChanged();
    return 0;
}

// ---- plain equations ----

BOOL CUnknownGridCtrl::SetEquationParams(const QString& name, SHORT type, const QString& formula,
                                         const QString& unmodifiedFormula, const QString& operand1,
                                         const QString& operand2, const QString& operand3,
                                         const QString& operators)
{
    CEquationColNode* column = EquationColumn(Model(), name);
    if (column) {
        column->m_nEquationKind = type;
        if (type == 6) {
            column->SetFormulas(formula, unmodifiedFormula);
        } else {
            // Ratio and difference calibrations keep the typed form, bracketed as the calculator reads it.
            const QString stored =
                type == 1 || type == 2 ? QStringLiteral("(%1)").arg(unmodifiedFormula) : formula;
            column->SetFormulas(stored, unmodifiedFormula);
            column->SetOperands(operand1, operand2, operand3, operators);
        }
        MarkModified();
        NotifyPagesChanged();
        Recalculate();
    }
    m_results.RelockResultRows();
    return column != nullptr;
}

// ---- reports ----

LONG CUnknownGridCtrl::GetTransformsColParams(const QString& name, SHORT* type, QString* formula,
                                              QString* unmodifiedFormula, QString* source)
{
    const CEquationColNode* column = EquationColumn(Model(), name);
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

LONG CUnknownGridCtrl::GetArithmeticColParams(const QString& name, SHORT* type, QString* formula,
                                              QString* unmodifiedFormula, QString* source, double* value)
{
    if (GetTransformsColParams(name, type, formula, unmodifiedFormula, source) != 0)
        return 1;
    if (value)
        *value = EquationColumn(Model(), name)->m_dScalar;
    return 0;
}

LONG CUnknownGridCtrl::GetDataCalcColParams(const QString& name, SHORT* type, QString* formula,
                                            QString* unmodifiedFormula, QString* source, QString* fileName,
                                            VARIANT* externalData)
{
    if (GetTransformsColParams(name, type, formula, unmodifiedFormula, source) != 0)
        return 1;
    if (fileName)
        *fileName = EquationColumn(Model(), name)->m_operands[1];
    if (externalData)
        externalData->vt = VT_EMPTY;
    return 0;
}

LONG CUnknownGridCtrl::GetStatisticsColParams(const QString& name, SHORT* calcType, SHORT* measurementType,
                                              QString* averagedColumn, QString* sdName, QString* meanName,
                                              VARIANT* usedSamples)
{
    const CEquationColNode* column = EquationColumn(Model(), name);
    if (!column)
        return 1;
    if (calcType)
        *calcType = column->m_nEquationKind;
    if (measurementType)
        *measurementType = SHORT((column->m_bHasSDRow ? 1 : 0) + 2 * (column->m_bHasMeanRow ? 1 : 0));
    if (averagedColumn)
        *averagedColumn = column->m_operands[0];
    if (sdName)
        *sdName = column->m_strSDRowName;
    if (meanName)
        *meanName = column->m_strMeanRowName;
    if (usedSamples) {
        StringArrayToVariant(usedSamples, column->m_usedSamples);
        if (usedSamples->vt == VT_EMPTY && !column->m_usedSamples.isEmpty())
            return 1;
    }
    return 0;
}

} // namespace UnknownGrid
