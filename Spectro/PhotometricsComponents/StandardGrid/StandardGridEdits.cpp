// What the user types into the standards table: the checks of a typed text and what an accepted
// edit changes.
#include "Spectro/PhotometricsComponents/PhotoTbl/ColumnTypes.h"
#include "Spectro/PhotometricsComponents/PhotoTbl/EquationColumn.h"
#include "Spectro/PhotometricsComponents/PhotoTbl/ExcludeColumn.h"
#include "Spectro/PhotometricsComponents/PhotoTbl/NumberColumns.h"
#include "Spectro/PhotometricsComponents/PhotoTbl/PhotoTblStrings.h"
#include "Spectro/PhotometricsComponents/PhotoTbl/RepeatStatistics.h"
#include "Spectro/PhotometricsComponents/PhotoTbl/SampleIdColumn.h"
#include "Spectro/PhotometricsComponents/PhotoTbl/SampleIdRules.h"
#include "Spectro/PhotometricsComponents/PhotoTbl/TblGrid.h"
#include "Spectro/PhotometricsComponents/PhotoTbl/TextColumns.h"
#include "Spectro/PhotometricsComponents/PhotoTbl/WavelengthColumn.h"
#include "Spectro/PhotometricsComponents/StandardGrid/StandardGridCtrl.h"
#include "Spectro/PhotometricsComponents/StandardGrid/StandardGridStrings.h"

#include <QScopedValueRollback>

namespace StandardGrid {

using namespace PhotoTbl;
using TevGrid::ROWCOL;

namespace {

// Statistics rows weigh nothing: their factor cell holds no value at all (the setters would make
// it 1).
void clearFactor(CFactorColNode& factor, const QString& sample)
{
    if (const CCellData* kept = factor.FindCell(sample))
        if (CFactorData* cell = factor.NumberCellAt(kept->m_nArrayPos)) {
            cell->m_dValue = kInvalidValue;
            cell->m_strText.clear();
        }
}

} // namespace

bool CStandardGridCtrl::isStatisticsRow(const QString& sampleId, short row) const
{
    const short type = SampleRows().GetSampleIDType(row);
    if (type == sampleStdDev || type == sampleStdErr)
        return true;
    // A statistics row being written has its ID before its type.
    if (RepeatState().GetStatisticsRowSetting() == statsNone ||
        !sampleId.contains(tableString(IDS_REPEAT_SEPARATOR)))
        return false;
    const QString suffix = sampleId.section(tableString(IDS_REPEAT_SEPARATOR), 1);
    return suffix.compare(tableString(IDS_SD_SUFFIX), Qt::CaseInsensitive) == 0 ||
           suffix.compare(tableString(IDS_SEM_SUFFIX), Qt::CaseInsensitive) == 0;
}

void CStandardGridCtrl::fillSinglePointConc(CColumnNode& column, const QString& sampleId, short row,
                                            double single)
{
    // Every standard of a single-point calibration has its one concentration; a standard read
    // right after a blank's repeats keeps the concentration of that row.
    QString text = FormatNumber(single, EntryState().m_nDigitFormat);
    double value = single;
    if (EntryState().m_nDataAcquireMode == 1 && row > 1 &&
        SampleRows().GetSampleIDType(short(row - 1)) == sampleBlankRepeat) {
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
        SampleRows().AddColumnCell(*conc, sampleId, row, text, value);
    View().SetCellText(row, column.m_nTablePos, text);
}

void CStandardGridCtrl::MakeCellsEditable(const QString& sampleId, short row)
{
    if (sampleId.isEmpty())
        return;
    const short type = SampleRows().GetSampleIDType(row);
    // The first repeat is the standard's own row (its ID is the base name): it takes the
    // concentration that its repeat and average rows copy.
    const bool ownRow = type == sampleRepeat && CTableRepeatState::BaseSampleName(sampleId) == sampleId;
    const bool derived = (type == sampleRepeat && !ownRow) || type == sampleAverage || type == sampleStdDev ||
                         type == sampleStdErr || type == sampleStatMean || type == sampleBlankAverage;
    CColumnNode* ids = Model().FindColumnByType(colSampleId);
    const bool dataLocked = ids && ids->GetCellReadStatus(sampleId);
    SampleRows().LockRowCells(row, [&](CColumnNode& column) -> std::optional<BOOL> {
        BOOL locked = TRUE;
        switch (column.m_nColumnType) {
        case colSampleId:
            // Open until the row is complete (the entry state locks it then).
            return std::nullopt;
        case colComments:
            locked = FALSE;
            break;
        case colConcentration:
            locked = EntryState().m_nDataAcquireMode == 0 && derived;
            if (double single = 0.0; GetSinglePointConc(single)) {
                fillSinglePointConc(column, sampleId, row, single);
                locked = TRUE;
            }
            break;
        case colWavelength:
            locked =
                EntryState().m_nDataAcquireMode != 0 || type == sampleAverage || type == sampleBlankAverage;
            break;
        case colEquation:
            // A row whose data are not locked yet shows its value as soon as its operands have one.
            if (auto* equation = dynamic_cast<CEquationColNode*>(&column);
                equation && !dataLocked && Grid() &&
                Grid()->GetValueRowCol(ROWCOL(row), ROWCOL(column.m_nTablePos)).isEmpty()) {
                double value = kInvalidValue;
                DoCustomEquation(*equation, row, value, TRUE);
            }
            break;
        case colFactor:
            if (auto* factor = dynamic_cast<CFactorColNode*>(&column);
                factor && !dataLocked && isStatisticsRow(sampleId, row)) {
                clearFactor(*factor, sampleId);
                View().SetCellText(row, column.m_nTablePos, QString());
            }
            locked = dataLocked || isStatisticsRow(sampleId, row) || type == sampleRepeat ||
                     type == sampleAverage || type == sampleStatMean || type == sampleBlankAverage;
            break;
        default:
            break;
        }
        return locked;
    });
}

BOOL CStandardGridCtrl::ValidateTypedEntry(CColumnNode& column, short row, short, const QString& text)
{
    double value = 0.0;
    switch (column.m_nColumnType) {
    case colSampleId: {
        const bool autoFill = RowOperations().IsAutoFillSelected();
        // A rename under auto-fill stores the automatic form: that one must be free. A new row's ID
        // is stored as typed.
        const bool renaming = !Model().SampleIdAtRow(row).isEmpty();
        const QString id = autoFill && renaming ? AutoFillForm(text) : text;
        if (TitledRows().IsIdShownElsewhere(id, row)) {
            ShowTableMessage(IDS_STD_ID_IN_USE);
            if (EntryState().m_nDataAcquireMode == 1)
                FindNextRowToRead(TRUE);
            return FALSE;
        }
        MarkModified();
        return TRUE;
    }
    case colWavelength:
        if (EntryState().m_nDataAcquireMode != 0)
            return TRUE;
        if (RepeatState().m_nRepetitionCount > 1 && row > RepeatState().m_nCurrentEntryRow + 1) {
            ShowTableMessage(IDS_STD_COMPLETE_PREVIOUS);
            return FALSE;
        }
        // A repeated standard's readings are averaged for its concentration: it comes first.
        if (RepeatState().m_nRepetitionCount > 1 && !text.isEmpty()) {
            const short concPos = Model().GetConcColumnTblPos();
            if (concPos >= 1 && Grid()->GetValueRowCol(ROWCOL(row), ROWCOL(concPos)).isEmpty()) {
                ShowTableMessage(IDS_STD_ENTER_CONC);
                return FALSE;
            }
        }
        [[fallthrough]];
    case colConcentration:
    case colFactor:
        if (text.isEmpty())
            return TRUE;
        if (NumberRefused(text, value, IDS_STD_NUMBERS_ONLY))
            return FALSE;
        MarkModified();
        return TRUE;
    case colComments:
        MarkModified();
        return TRUE;
    default:
        return TRUE;
    }
}

void CStandardGridCtrl::StoreCellEdit(CColumnNode& column, short row, short, const QString& text, double)
{
    switch (column.m_nColumnType) {
    case colType:
    case colDate:
    case colTime:
    case colComments:
        storeTextEdit(column, row, text);
        break;
    case colExclude:
        storeExcludeEdit(column, row, text);
        break;
    case colConcentration:
        storeTypedEdit(column, row, text, &CStandardGridCtrl::storeConcEdit);
        break;
    case colFactor:
        storeTypedEdit(column, row, text, &CStandardGridCtrl::storeFactorEdit);
        break;
    case colWavelength:
        if (EntryState().m_nDataAcquireMode == 0) {
            storeTypedEdit(column, row, text, &CStandardGridCtrl::storeReadingEdit);
            break;
        }
        emit BoundPropertyChanged(DISPID_STD_DEFAULTSAMPLEIDNAME);
        break;
    case colEquation:
        storeTypedEdit(column, row, text, &CStandardGridCtrl::storeEquationEdit);
        break;
    default:
        emit BoundPropertyChanged(DISPID_STD_DEFAULTSAMPLEIDNAME);
        break;
    }
}

void CStandardGridCtrl::StoreSampleIdEdit(short row, const QString& text)
{
    CSampleIDColNode* ids = sampleIdColumn();
    if (!ids || text.isEmpty() || !Grid())
        return;
    const QString old = Model().SampleIdAtRow(row);
    if (old.isEmpty()) {
        // A new row's ID is taken as typed (and so are the repeat and average rows' IDs).
        const QString& name = text;
        if (TitledRows().IsIdShownElsewhere(name, row))
            return;
        if (const CCellData* held = ids->FindCellNoCase(name)) {
            // The columns hold the sample without a row: its cells come to this one.
            const QString stored = held->RowName();
            Model().MoveSampleCells(stored, row);
            Grid()->SetCellText(ROWCOL(row), 1, stored);
            RefreshSampleRow(stored);
        } else {
            AddSampleAtRow(name, row);
        }
        Model().PurgeDeletedSample(name);
        EntryState().m_bTableEmpty = FALSE;
        NotifyPagesChanged();
        afterSampleIdEdit(name);
        return;
    }
    if (old == text)
        return;
    const std::optional<QString> renamed = RenameTypedSample(row, old, text, IDS_STD_ID_IN_USE);
    if (!renamed)
        return;
    const QString name = *renamed;
    Model().PurgeDeletedSample(name);
    History().SendCellChange(3, true, old, ids->m_strName, old, name);
    // A complete row's new name does not restart the automatic IDs.
    if (RowOperations().IsAutoFillSelected() && !IsRowComplete(row))
        ids->m_strDefaultName = CTableRepeatState::BaseSampleName(name).section(u'_', 0, 0);
    EntryState().m_bTableEmpty = FALSE;
    tableModified();
    afterSampleIdEdit(name);
}

void CStandardGridCtrl::afterSampleIdEdit(const QString& name)
{
    // A repeat row named while its standard is read belongs to the reading under way.
    if (EntryState().m_nDataAcquireMode == 1 &&
        !(RepeatState().m_nRepetitionCount > 1 && name.contains(tableString(IDS_REPEAT_SEPARATOR))))
        UpdateEntryState(TRUE);
}

void CStandardGridCtrl::resendCurvePoint(const QString& sample, short row)
{
    // The curve's point of a read standard carries its concentration: the host takes it again.
    const QString curve = EntryState().GetCurveColumnName();
    const CColumnNode* column = curve.isEmpty() ? nullptr : Model().FindColumnByName(curve, FALSE);
    if (!column || column->m_nTablePos < 1 || !Grid())
        return;
    const QString reading = Grid()->GetValueRowCol(ROWCOL(row), ROWCOL(column->m_nTablePos));
    if (!reading.isEmpty() && !IsBlankRow(row))
        Equations().FireCalCurveData(sample, curve, reading);
}

bool CStandardGridCtrl::keepsStoredText(CColumnNode& column, const QString& sample, short row)
{
    CCellData* cell = column.FindCell(sample);
    if (!cell || !(cell->m_bDeleted || column.GetCellReadStatus(sample)))
        return false;
    // The grid shows what the column holds, not what was typed.
    QString stored;
    column.GetCellText(row, stored);
    View().SetCellText(row, column.m_nTablePos, stored);
    return true;
}

void CStandardGridCtrl::storeTextEdit(CColumnNode& column, short row, const QString& text)
{
    const QString sample = View().SampleIdAtRow(row);
    if (sample.isEmpty() || keepsStoredText(column, sample, row))
        return;
    if (auto* cell = dynamic_cast<CTextCellBase*>(column.FindCell(sample)))
        cell->m_strText = text;
    else
        SampleRows().AddColumnCell(column, sample, row, text, kNoValue);
    tableModified();
}

void CStandardGridCtrl::storeExcludeEdit(CColumnNode& column, short row, const QString& text)
{
    const QString sample = View().SampleIdAtRow(row);
    if (sample.isEmpty())
        return;
    const BOOL excluded = !text.isEmpty() && text != QLatin1String("0");
    if (const CCellData* cell = column.FindCell(sample);
        cell && (cell->m_bDeleted || column.GetCellReadStatus(sample))) {
        View().SetExcludeCell(row, column.m_nTablePos, Model().IsSampleIdExcludeBitOn(sample) == 1);
        return;
    }
    auto* marks = dynamic_cast<CExcludeColNode*>(&column);
    const CCellData* cell = column.FindCell(sample);
    if (!marks || !cell)
        return;
    const bool was = marks->GetRowExcluded(cell->m_nArrayPos) == 1;
    if (excluded)
        marks->SetRowExcluded(cell->m_nArrayPos);
    else
        marks->ClearRowExcluded(cell->m_nArrayPos);
    if (was == (excluded != FALSE))
        return;
    Model().SetSampleExcluded(sample, excluded);
    // A blank's exclusion changes the readings of the standards it corrects.
    if (IsBlankRow(row))
        RecomputeSampleReadings(sample, excluded, TRUE);
    SendExcludedSampleIDToClient(sample, excluded);
    tableModified();
}

void CStandardGridCtrl::storeEquationEdit(CEquationColNode& equation, const QString& sample, short row,
                                          const QString& text)
{
    double value = kInvalidValue;
    ParseNumber(text, value);
    CCellData* cell = equation.FindCell(sample);
    if (!cell)
        SampleRows().AddColumnCell(equation, sample, row, text, value);
    else if (!cell->m_bDeleted)
        equation.SetCellValue(cell->m_nArrayPos, text, value);
    tableModified();
}

bool CStandardGridCtrl::parseEdit(const QString& text, QString& shown, double& value) const
{
    value = kInvalidValue;
    if (!text.isEmpty() && !ParseNumber(text, value))
        return false;
    shown = text.isEmpty() ? text : FormatNumber(value, EntryState().m_nDigitFormat);
    return true;
}

bool CStandardGridCtrl::parseCellEdit(CColumnNode& column, short row, const QString& text, QString& shown,
                                      double& value, QString& before) const
{
    if (!parseEdit(text, shown, value))
        return false;
    column.GetCellText(row, before);
    return true;
}

void CStandardGridCtrl::copyToRepeatRows(short col, short row, const QString& shown, BOOL concentration)
{
    // The repeat rows take the value through this same edit; they copy nothing further.
    if (m_bCopyingToRepeats || RepeatState().m_nRepetitionCount < 2 || !HasAllWavelengthReadings(row))
        return;
    const QScopedValueRollback<bool> copying(m_bCopyingToRepeats, true);
    if (concentration)
        UserEntry().PropagateConcEdit(View().SampleIdAtRow(row), col, row, shown);
    else
        UserEntry().PropagateFactorEdit(View().SampleIdAtRow(row), col, row, shown);
}

void CStandardGridCtrl::storeConcEdit(CConcColNode& conc, const QString& sample, short row,
                                      const QString& text)
{
    CCellData* cell = conc.FindCell(sample);
    if (cell && cell->m_bDeleted)
        return;
    // A concentration of a row whose reading is locked stays; the host still takes the point.
    if (cell && keepsStoredText(conc, sample, row)) {
        resendCurvePoint(sample, row);
        return;
    }
    QString shown, before;
    double value = kInvalidValue;
    if (!parseCellEdit(conc, row, text, shown, value, before))
        return;
    double old = kInvalidValue;
    conc.GetValue(row, old);
    if (cell)
        conc.SetCellAt(cell->m_nArrayPos, shown, value);
    else
        SampleRows().AddColumnCell(conc, sample, row, shown, value);
    View().SetCellText(row, conc.m_nTablePos, shown);
    tableModified();
    const bool changed = before != shown;
    if (changed && !before.isEmpty())
        History().SendCellChange(3, false, sample, conc.m_strName, before, shown);
    if (cell && value != old && RepeatState().m_nRepetitionCount > 1 && !m_bCopyingToRepeats &&
        HasAllWavelengthReadings(row)) {
        copyToRepeatRows(conc.m_nTablePos, row, shown, TRUE);
        return;
    }
    resendCurvePoint(sample, row);
}

void CStandardGridCtrl::storeFactorEdit(CFactorColNode& factor, const QString& sample, short row,
                                        const QString& text)
{
    CCellData* cell = factor.FindCell(sample);
    // A locked factor keeps its value without a word.
    if (cell && keepsStoredText(factor, sample, row))
        return;
    QString shown, before;
    double value = kInvalidValue;
    if (!parseCellEdit(factor, row, text, shown, value, before))
        return;
    const double old = factor.GetFactorValue(sample);
    if (cell)
        factor.SetCellAt(cell->m_nArrayPos, shown, value);
    else
        SampleRows().AddColumnCell(factor, sample, row, shown, value);
    View().SetCellText(row, factor.m_nTablePos, shown);
    if (isStatisticsRow(sample, row)) {
        clearFactor(factor, sample);
        View().SetCellText(row, factor.m_nTablePos, QString());
        return;
    }
    if (before == shown)
        return;
    if (!before.isEmpty())
        History().SendCellChange(3, false, sample, factor.m_strName, before, shown);
    if (value != old)
        copyToRepeatRows(factor.m_nTablePos, row, shown, FALSE);
    if (!m_bCopyingToRepeats)
        emit ModifiedWgtFactor();
    tableModified();
}

void CStandardGridCtrl::storeReadingEdit(CWavelengthColNode& wavelength, const QString& sample, short row,
                                         const QString& text)
{
    QString shown;
    double value = kInvalidValue;
    if (!parseEdit(text, shown, value))
        return;
    const QString before = wavelength.GetCellTextAtPos(row, nullptr);
    wavelength.SetCellValueAtPos(row, shown, value, nullptr);
    View().SetCellText(row, wavelength.m_nTablePos, shown);
    tableModified();
    if (!before.isEmpty() && before != shown) {
        History().SendCellChange(3, false, sample, wavelength.m_strName, before, shown);
        if (RepeatState().m_nRepetitionCount <= 1)
            Recalculate();
    }
    // A typed blank (with repeats: one whose average row is a blank) keeps its value as a blank's.
    bool blank = RepeatState().m_nRepetitionCount <= 1 && IsBlankRow(row);
    if (RepeatState().m_nRepetitionCount > 1) {
        const short average =
            TitledRows().RowOfSample(CTableRepeatState::BaseSampleName(sample) +
                                     tableString(IDS_REPEAT_SEPARATOR) + tableString(IDS_AVERAGE_SUFFIX));
        blank = average >= 1 && SampleRows().GetSampleIDType(average) == sampleBlankAverage;
    }
    if (blank && Automation().IsDoingBlanks())
        if (const CCellData* cell = wavelength.FindCell(sample))
            wavelength.SetBlankCellValue(cell->m_nArrayPos, shown, value);
}

} // namespace StandardGrid
