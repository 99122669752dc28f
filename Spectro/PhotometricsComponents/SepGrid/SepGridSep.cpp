// The standard error of prediction, its result row and the host's values (AddData).
#include "Spectro/PhotometricsComponents/PhotoTbl/ColumnTypes.h"
#include "Spectro/PhotometricsComponents/PhotoTbl/NumberColumns.h"
#include "Spectro/PhotometricsComponents/PhotoTbl/TableClock.h"
#include "Spectro/PhotometricsComponents/PhotoTbl/TblGrid.h"
#include "Spectro/PhotometricsComponents/SepGrid/SepGridCtrl.h"
#include "Spectro/PhotometricsComponents/SepGrid/SepGridStrings.h"
#include "Spectro/PhotometricsComponents/SepGrid/SepSampleIds.h"

#include "Common/TevUtil/MessageService.h"

#include "Spectro/PhotometricsComponents/PhotoTbl/TextColumns.h"

#include "Common/TevUtil/IntlDateTime.h"

#include <cmath>

namespace SepGrid {

using namespace PhotoTbl;
using TevGrid::ROWCOL;

double CSepGridCtrl::ComputeSep(CColumnNode& difference)
{
    QStringList ids;
    SampleRows().GetGridSampleIds(ids, FALSE);
    const QString result = sepString(IDS_SEP_RESULT_ID);
    std::vector<double> values;
    for (const QString& id : ids) {
        if (id.isEmpty() || id.compare(result, Qt::CaseInsensitive) == 0 || Model().IsSampleIdSetExcluded(id))
            continue;
        const short row = Model().GetRowPosBySampleIdName(id);
        if (row < 1)
            continue;
        const double value = Equations().GetOperandValue(difference.m_strName, row);
        if (value == kInvalidValue || !std::isfinite(value))
            continue;
        values.push_back(value);
    }
    const size_t n = values.size();
    if (n > 0)
        m_nSepSamplesCnt = SHORT(n);
    if (n < 2 || n > 32768)
        return kInvalidValue;
    double sum = 0.0;
    for (double v : values)
        sum += v;
    const double mean = sum / double(n);
    double ss = 0.0;
    for (double v : values) {
        const double term = (v - mean) * (v - mean);
        if (!std::isfinite(term))
            return kInvalidValue;
        ss += term;
    }
    const double quotient = ss / double(n - 1);
    if (!std::isfinite(quotient) || quotient < 0.0 || quotient >= kInvalidValue)
        return kInvalidValue;
    return std::sqrt(quotient);
}

BOOL CSepGridCtrl::IsSepResultRow(short row) const
{
    if (!Grid())
        return FALSE;
    const short at = row == -1 ? short(Grid()->GetRowCount()) : row;
    return at >= 1 &&
           View().SampleIdAtRow(at).compare(sepString(IDS_SEP_RESULT_ID), Qt::CaseInsensitive) == 0;
}

void CSepGridCtrl::UpdateSepResult(BOOL fire)
{
    const short row = Model().GetRowPosBySampleIdName(sepString(IDS_SEP_RESULT_ID));
    if (row < 1 || !Grid())
        return;
    CColumnNode* difference = differenceColumn();
    if (!difference)
        return;
    const double sep = ComputeSep(*difference);
    const QString text =
        sep == kInvalidValue ? sepString(IDS_SEP_INVALID) : FormatNumber(sep, EntryState().m_nDigitFormat);
    Grid()->SetValueToGridUpdateCol(ROWCOL(row), ROWCOL(difference->m_nTablePos), text, sep);
    if (fire && EntryState().GetEventFlag())
        emit RecalibratedTable();
}

BOOL CSepGridCtrl::AddSepResultRow()
{
    const TevUtil::CIntlDateTime now = TevUtil::CIntlDateTime(PhotoTbl::TableClockNow());
    CColumnNode* predicted = Model().FindColumnByName(sepString(IDS_SEP_PREDICTED), FALSE);
    CColumnNode* laboratory = Model().FindColumnByName(sepString(IDS_SEP_LAB_CONC), FALSE);
    if (!predicted || !laboratory || !differenceColumn() || !Grid()) {
        ReportTableFailure(QStringLiteral("SepGridCtl: AddSepResultRow()."));
        return FALSE;
    }
    const QString id = sepString(IDS_SEP_RESULT_ID);
    const int empty = Grid()->FindFirstEmptyRow();
    if (empty < 1 || Model().GetRowPosBySampleIdName(id) >= 1)
        return FALSE;
    AddSampleAtRow(id, short(empty));
    const short row = Model().GetRowPosBySampleIdName(id);
    if (row < 1)
        return FALSE;
    // The result row ends the grid: no entry row after it.
    if (ROWCOL(row) < Grid()->GetRowCount())
        Grid()->CGXGridCore::RemoveRows(Grid()->GetRowCount(), Grid()->GetRowCount());
    EntryState().SetGridRows(short(Grid()->GetRowCount()));
    const auto writeText = [&](short type, const QString& text) {
        CColumnNode* column = Model().FindColumnByType(type);
        if (!column || column->m_nTablePos < 1)
            return;
        if (auto* cell = dynamic_cast<CTextCellBase*>(column->FindCell(id)))
            cell->m_strText = text;
        View().SetCellText(row, column->m_nTablePos, text);
    };
    writeText(colType, sepString(IDS_SEP_RESULT_TYPE));
    writeText(colTime, now.TimeFormat());
    writeText(colDate, now.DateFormat());
    writeText(colComments, sepString(IDS_SEP_RESULT_COMMENT));
    // Neither the ID nor a laboratory value may be typed into the result row.
    for (CColumnNode* column : {static_cast<CColumnNode*>(sampleIdColumn()), laboratory})
        if (column && column->m_nTablePos > 0)
            View().MakeCellEditable(*column, row, column->m_nTablePos, TRUE);
    UpdateSepResult(FALSE);
    if (!sepString(IDS_SEP_RESULT_TYPE).isEmpty())
        Model().SetSampleType(id, sampleSepResult);
    for (short r = 1; r < short(Grid()->GetRowCount()); ++r)
        View().SetRowHeaderText(r, QString::number(r));
    return TRUE;
}

void CSepGridCtrl::RecalculateTable(BOOL write)
{
    m_bRecalculating = 1;
    {
        const ChangeLock lock(*this);
        if (RepeatState().m_nRepetitionCount < 2)
            CalculateAllEquationCols(write);
        else
            Equations().CalculateAllAvgEquationCols(write);
    }
    m_bRecalculating = 0;
    if (EntryState().GetEventFlag())
        emit RecalibratedTable();
}

LONG CSepGridCtrl::RecalculateSep()
{
    RecalculateTable(TRUE);
    UpdateSepResult(TRUE);
    return 0;
}

LONG CSepGridCtrl::AddData(const QString& columnName, const QString& sampleId, const VARIANT& data)
{
    CColumnNode* column = Model().FindColumnByName(columnName, FALSE);
    const short row = Model().GetRowPosBySampleIdName(sampleId);
    // Nothing is written for a column or a sample the table does not show.
    if (!column || row < 1 || !Grid() || column->m_nTablePos < 1)
        return 1;
    QString text;
    double value = kInvalidValue;
    bool number = false;
    switch (data.vt) {
    case VT_I2:
        text = QString::number(data.iVal);
        number = true;
        break;
    case VT_R8:
        value = data.dblVal;
        if (value == kInvalidValue || !std::isfinite(value)) {
            value = kInvalidValue;
            text = sepString(IDS_SEP_INVALID);
        } else {
            text = FormatNumber(value, EntryState().m_nDigitFormat);
        }
        number = true;
        break;
    case VT_BSTR:
        text = QStringFromBSTR(data.bstrVal);
        if (column->m_nColumnType == colType)
            text = ExpandSampleTypeCode(text);
        if (text.isEmpty())
            return 1;
        break;
    default:
        return 1;
    }
    const bool complete = IsSepCalcComplete();
    if (complete)
        m_bRecalculating = 1;
    m_bHostWriting = TRUE;
    Grid()->SetValueToGridUpdateCol(ROWCOL(row), ROWCOL(column->m_nTablePos), text, value);
    m_bHostWriting = FALSE;
    tableModified();
    NotifyPagesChanged();
    Grid()->Redraw();
    // The row's difference follows a prediction (or another number); a laboratory value typed
    // by the host recomputes nothing.
    if (number && (column->m_nColumnType != colConcentration || column->m_nColumnKind == kindPredicted)) {
        if (RepeatState().m_nRepetitionCount > 1)
            Equations().CalculateAllAvgEquationCols(row, TRUE);
        else
            CalculateRowEquationCols(row, TRUE);
        const CColumnNode* difference = differenceColumn();
        const QString first = difference && difference->m_nTablePos > 0
                                  ? Grid()->GetValueRowCol(1, ROWCOL(difference->m_nTablePos))
                                  : QString();
        if (row > 1 && (first.isEmpty() || first == sepString(IDS_SEP_INVALID))) {
            EntryState().SetEventFlag(FALSE);
            RecalculateTable(TRUE);
            EntryState().SetEventFlag(TRUE);
        }
    }
    if (complete) {
        UpdateSepResult(FALSE);
        m_bRecalculating = 0;
    }
    return 0;
}

// ---- rows ----

void CSepGridCtrl::AddSampleAtRow(const QString& name, short row)
{
    TitledRows().PlaceSampleRow(name, row, sampleValidation, false);
}

void CSepGridCtrl::AutoFillSampleIds(short row, BOOL withRepeats)
{
    CSampleIDColNode* ids = sampleIdColumn();
    if (!ids || !ids->m_bAutoFill || !Grid() || row < 1)
        return;
    // The framework asks with repeats after any complete row; only a table with repeats has them.
    withRepeats = withRepeats && RepeatState().m_nRepetitionCount > 1;
    const int limit =
        withRepeats ? m_nSepSamplesCnt * (RepeatState().m_nRepetitionCount + 1) : m_nSepSamplesCnt;
    if (row > limit || !View().SampleIdAtRow(row).isEmpty())
        return;
    const QString stem = ids->m_strDefaultName;
    // Without a stem there is nothing to number from.
    if (stem.isEmpty() && row == 1)
        return;
    std::optional<QString> id;
    if (row == 1) {
        bool number = false;
        stem.toInt(&number);
        id = number ? stem : QStringLiteral("%1_%2").arg(stem).arg(1);
    } else {
        QString reference = m_bRenaming ? stem : View().SampleIdAtRow(short(row - 1));
        if (withRepeats)
            reference = CTableRepeatState::BaseSampleName(reference);
        const auto inUse = [&](const QString& candidate) {
            return ids->FindCellNoCase(candidate) != nullptr;
        };
        id = NextSampleId(reference, ids->m_nStepValue, m_bRenaming != FALSE, inUse);
        if (!id) {
            TevUtil::Message m;
            m.text = sepString(IDS_SEP_ID_IN_USE);
            m.id = IDS_SEP_ID_IN_USE;
            m.parent = this;
            TevUtil::messageService().show(m);
            return;
        }
    }
    if (id->isEmpty() || ids->FindCellNoCase(*id))
        return;
    AddSampleAtRow(*id, row);
}

} // namespace SepGrid
