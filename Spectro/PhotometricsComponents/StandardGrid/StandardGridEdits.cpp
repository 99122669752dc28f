// What the user types into the standards table: the checks of a typed text and what an accepted
// edit changes.
#include "Spectro/PhotometricsComponents/PhotoTbl/ColumnTypes.h"
#include "Spectro/PhotometricsComponents/PhotoTbl/EquationColumn.h"
#include "Spectro/PhotometricsComponents/PhotoTbl/NumberColumns.h"
#include "Spectro/PhotometricsComponents/PhotoTbl/PhotoTblStrings.h"
#include "Spectro/PhotometricsComponents/PhotoTbl/SampleIdColumn.h"
#include "Spectro/PhotometricsComponents/PhotoTbl/SampleIdRules.h"
#include "Spectro/PhotometricsComponents/PhotoTbl/TblGrid.h"
#include "Spectro/PhotometricsComponents/StandardGrid/StandardGridCtrl.h"
#include "Spectro/PhotometricsComponents/StandardGrid/StandardGridStrings.h"

namespace StandardGrid {

using namespace PhotoTbl;
using TevGrid::ROWCOL;

namespace {

UINT sampleIdMessage(int check, bool autoFill, const QString& text)
{
    switch (check) {
    case sampleIdHasSeparator:
        return IDS_STD_ID_SEPARATOR;
    case sampleIdEmpty:
        return IDS_STD_INVALID_NAME;
    case sampleIdNumberTooLarge:
        return autoFill && text.contains(u'_') ? IDS_STD_INVALID_AUTOFILL : IDS_STD_INVALID_NUMBER;
    case sampleIdTooLong:
        return IDS_STD_ID_TOO_LONG;
    default:
        return 0;
    }
}

} // namespace

QString CStandardGridCtrl::AutoFillForm(const QString& text)
{
    bool numeric = false;
    text.toInt(&numeric);
    if (numeric)
        return text;
    const qsizetype underscore = text.indexOf(u'_');
    if (underscore < 0)
        return text + QStringLiteral("_1");
    bool ok = false;
    const long number = text.mid(underscore + 1).toLong(&ok);
    return ok ? text.left(underscore + 1) + QString::number(number) : text;
}

bool CStandardGridCtrl::isIdShownElsewhere(const QString& id, short row) const
{
    if (!Grid() || id.isEmpty())
        return false;
    for (ROWCOL r = 1; r <= Grid()->GetRowCount(); ++r)
        if (short(r) != row && SampleIdAtRow(int(r)).compare(id, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

void CStandardGridCtrl::fillSinglePointConc(CColumnNode& column, const QString& sampleId, short row,
                                            double single)
{
    // Every standard of a single-point calibration has its one concentration; a standard read
    // right after a blank's repeats keeps the concentration of that row.
    QString text = FormatNumber(single, m_nDigitFormat);
    double value = single;
    if (m_nDataAcquireMode == 1 && row > 1 && GetSampleIDType(short(row - 1)) == sampleBlankRepeat) {
        column.GetCellText(short(row - 1), text);
        if (!ParseNumber(text, value))
            value = kInvalidValue;
    }
    auto* conc = dynamic_cast<CConcColNode*>(&column);
    if (!conc)
        return;
    if (CCellData* cell = conc->FindCell(sampleId))
        conc->SetCellAt(cell->m_nArrayPos, text, value);
    else
        AddColumnCell(*conc, sampleId, row, text, value);
    SetCellText(row, column.m_nTablePos, text);
}

void CStandardGridCtrl::MakeCellsEditable(const QString& sampleId, short row)
{
    if (sampleId.isEmpty())
        return;
    const short type = GetSampleIDType(row);
    const bool derived = type == sampleRepeat || type == sampleAverage || type == sampleStdDev ||
                         type == sampleStdErr || type == sampleStatMean || type == sampleBlankAverage;
    CColumnNode* ids = FindColumnByType(colSampleId);
    const bool dataLocked = ids && ids->GetCellReadStatus(sampleId);
    for (const auto& column : Columns()) {
        if (column->m_bDeleted || column->m_nTablePos < 1)
            continue;
        BOOL locked = TRUE;
        switch (column->m_nColumnType) {
        case colSampleId:
            // Open until the row is complete (the entry state locks it then).
            continue;
        case colComments:
            locked = FALSE;
            break;
        case colConcentration:
            locked = m_nDataAcquireMode == 0 && derived;
            if (double single = 0.0; GetSinglePointConc(single)) {
                fillSinglePointConc(*column, sampleId, row, single);
                locked = TRUE;
            }
            break;
        case colWavelength:
            locked = m_nDataAcquireMode != 0 || type == sampleAverage || type == sampleBlankAverage;
            break;
        case colEquation:
            // A row whose data are not locked yet shows its value as soon as its operands have one.
            if (auto* equation = dynamic_cast<CEquationColNode*>(column.get());
                equation && !dataLocked && Grid() &&
                Grid()->GetValueRowCol(ROWCOL(row), ROWCOL(column->m_nTablePos)).isEmpty()) {
                double value = kInvalidValue;
                DoCustomEquation(*equation, row, value, TRUE);
            }
            break;
        case colFactor:
            locked = dataLocked || type == sampleStdDev || type == sampleStdErr || type == sampleRepeat ||
                     type == sampleAverage || type == sampleStatMean || type == sampleBlankAverage;
            break;
        default:
            break;
        }
        MakeCellEditable(*column, row, column->m_nTablePos, locked);
    }
}

BOOL CStandardGridCtrl::ValidateCellEntry(short row, short col, const QString& text)
{
    CColumnNode* column = FindColumnByTblPos(col, FALSE);
    if (!column)
        return TRUE;
    double value = 0.0;
    switch (column->m_nColumnType) {
    case colSampleId: {
        if (text.isEmpty())
            return TRUE;
        const bool autoFill = IsAutoFillSelected();
        if (const UINT message = sampleIdMessage(CheckSampleIdText(text, autoFill), autoFill, text)) {
            showMessage(message);
            return FALSE;
        }
        if (GetCurveColumnName().isEmpty()) {
            showMessage(IDS_STD_NO_METHOD);
            return FALSE;
        }
        // Under auto-fill the ID stored is the automatic form: that one must be free.
        const QString id = autoFill ? AutoFillForm(text) : text;
        if (isIdShownElsewhere(id, row)) {
            showMessage(IDS_STD_ID_IN_USE);
            if (m_nDataAcquireMode == 1)
                FindNextRowToRead(TRUE);
            return FALSE;
        }
        MarkModified();
        return TRUE;
    }
    case colWavelength:
        if (m_nDataAcquireMode != 0)
            return TRUE;
        if (m_nRepetitionCount > 1 && row > m_nCurrentEntryRow + 1) {
            showMessage(IDS_STD_COMPLETE_PREVIOUS);
            return FALSE;
        }
        [[fallthrough]];
    case colConcentration:
    case colFactor:
        if (text.isEmpty())
            return TRUE;
        if (!ParseNumber(text, value)) {
            showMessage(IDS_STD_NUMBERS_ONLY);
            return FALSE;
        }
        MarkModified();
        return TRUE;
    case colComments:
        MarkModified();
        return TRUE;
    default:
        return TRUE;
    }
}

void CStandardGridCtrl::GetUserEdit(short row, short col, const QString& text, double)
{
    CColumnNode* column = FindColumnByTblPos(col, FALSE);
    if (!column)
        return;
    try {
        switch (column->m_nColumnType) {
        case colSampleId:
            storeSampleIdEdit(row, text);
            break;
        case colConcentration:
        case colFactor:
            storeNumberEdit(*column, row, text);
            break;
        default:
            emit BoundPropertyChanged(DISPID_STD_DEFAULTSAMPLEIDNAME);
            break;
        }
    } catch (const std::bad_alloc&) {
        ReportTableFailure(QStringLiteral("StdCtl: GetUserEdit()."));
    }
}

void CStandardGridCtrl::storeSampleIdEdit(short row, const QString& text)
{
    CSampleIDColNode* ids = sampleIdColumn();
    if (!ids || text.isEmpty() || !Grid())
        return;
    const QString old = ids->GetRowNameAtRow(row);
    if (old.isEmpty()) {
        const QString name = IsAutoFillSelected() ? AutoFillForm(text) : text;
        if (ids->FindCellNoCase(name) || isIdShownElsewhere(name, row))
            return;
        addSampleAtRow(name, row);
        m_bTableEmpty = FALSE;
        NotifyPagesChanged();
        afterSampleIdEdit(name);
        return;
    }
    if (old == text)
        return;
    const QString name = IsAutoFillSelected() ? AutoFillForm(text) : text;
    if (isIdShownElsewhere(name, row)) {
        // The row keeps its sample: its ID goes back into the cell.
        Grid()->SetCellText(ROWCOL(row), 1, old);
        showMessage(IDS_STD_ID_IN_USE);
        return;
    }
    Grid()->SetCellText(ROWCOL(row), 1, name);
    RenameSampleId(name, old);
    SendHistoryUpdate(3, QString(), QStringLiteral("Row [%1]->[%2]").arg(old, name));
    if (IsAutoFillSelected())
        ids->m_strDefaultName = BaseSampleName(name).section(u'_', 0, 0);
    m_bTableEmpty = FALSE;
    tableModified();
    afterSampleIdEdit(name);
}

void CStandardGridCtrl::afterSampleIdEdit(const QString& name)
{
    // A repeat row named while its standard is read belongs to the reading under way.
    if (m_nDataAcquireMode == 1 &&
        !(m_nRepetitionCount > 1 && name.contains(tableString(IDS_REPEAT_SEPARATOR))))
        UpdateEntryState(TRUE);
}

void CStandardGridCtrl::resendCurvePoint(const QString& sample, short row)
{
    // The curve's point of a read standard carries its concentration: the host takes it again.
    const QString curve = GetCurveColumnName();
    const CColumnNode* column = curve.isEmpty() ? nullptr : FindColumnByName(curve, FALSE);
    if (!column || column->m_nTablePos < 1 || !Grid())
        return;
    const QString reading = Grid()->GetValueRowCol(ROWCOL(row), ROWCOL(column->m_nTablePos));
    if (!reading.isEmpty() && !IsBlankRow(row))
        FireCalCurveData(sample, curve, reading);
}

void CStandardGridCtrl::storeNumberEdit(CColumnNode& column, short row, const QString& text)
{
    const QString sample = SampleIdAtRow(row);
    if (sample.isEmpty())
        return;
    CCellData* cell = column.FindCell(sample);
    // A locked cell keeps its value without a word.
    if (cell && (cell->m_bDeleted || column.GetCellReadStatus(sample))) {
        if (!cell->m_bDeleted && column.m_nColumnType == colConcentration)
            resendCurvePoint(sample, row);
        return;
    }
    double value = kInvalidValue;
    if (!text.isEmpty() && !ParseNumber(text, value))
        return;
    QString before;
    column.GetCellText(row, before);
    const QString shown = text.isEmpty() ? text : FormatNumber(value, m_nDigitFormat);
    if (!cell)
        AddColumnCell(column, sample, row, shown, value);
    else if (auto* conc = dynamic_cast<CConcColNode*>(&column))
        conc->SetCellAt(cell->m_nArrayPos, shown, value);
    else if (auto* factor = dynamic_cast<CFactorColNode*>(&column))
        factor->SetCellAt(cell->m_nArrayPos, shown, value);
    SetCellText(row, column.m_nTablePos, shown);
    if (column.m_nColumnType == colConcentration)
        resendCurvePoint(sample, row);
    if (before == shown)
        return;
    if (!before.isEmpty())
        SendHistoryUpdate(
            3, QString(),
            QStringLiteral("Row(%1)/%2(Col.) data [%3]->[%4]").arg(sample, column.m_strName, before, shown));
    if (column.m_nColumnType == colFactor)
        emit ModifiedWgtFactor();
    tableModified();
}

} // namespace StandardGrid
