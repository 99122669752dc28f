// What the host's method hands over and takes away: calibration parameters, whole-column
// equations, the columns that feed the curve, and deleted rows.
#include "Platform/Com/Automation.h"
#include "Spectro/PhotometricsComponents/PhotoTbl/ColumnTypes.h"
#include "Spectro/PhotometricsComponents/PhotoTbl/EquationColumn.h"
#include "Spectro/PhotometricsComponents/PhotoTbl/PhotoTblStrings.h"
#include "Spectro/PhotometricsComponents/PhotoTbl/TblGrid.h"
#include "Spectro/PhotometricsComponents/PhotoTbl/WaitCursor.h"
#include "Spectro/PhotometricsComponents/PhotoTbl/WavelengthColumn.h"
#include "Spectro/PhotometricsComponents/UnknownGrid/UnknownGridCtrl.h"
#include "Spectro/PhotometricsComponents/UnknownGrid/UnknownGridStrings.h"

#include <QGuiApplication>

#include <algorithm>

namespace UnknownGrid {

using namespace PhotoTbl;
using TevGrid::ROWCOL;

namespace {

bool hidesOnlyInUserEntry(short type)
{
    return type == sampleRepeat || type == sampleStdDev || type == sampleStdErr || type == sampleBlankRepeat;
}

} // namespace

// ---- calibration parameters ----

BOOL CUnknownGridCtrl::SetCalibrationParameters(const CTableCalibrationData& record)
{
    try {
        const bool hadCurve = !EntryState().GetCurveColumnName().isEmpty();
        const bool changed = record.m_nFlag != 0;
        if (!changed && hadCurve)
            return TRUE;
        const CTableCalibrationData earlier = Model().Calibration();
        const int type = record.m_nCalibrationType;
        const QString curve = CurveColumnOfRecord(Model(), record);
        UpdateConcColWithMeasurementUnits(record.m_strUnits);
        if (type == CTableCalibrationData::kRawDataType) {
            const QString oldCurve = EntryState().GetCurveColumnName();
            CopyCalibrationData(*this, record);
            Placement().HideColumnByName(Automation().GetConcColName());
            // An equation that was the curve goes, unless readings already stand on it.
            const CColumnNode* old = oldCurve.isEmpty() ? nullptr : Model().FindColumnByName(oldCurve, FALSE);
            if (old && old->m_nColumnType == colEquation && !EntryState().m_bHaveMeasurement &&
                oldCurve.compare(record.m_strName, Qt::CaseInsensitive) != 0)
                Placement().DeleteColumnByName(oldCurve);
            EntryState().SetCurveColumnName(record.m_strName);
            MarkModified();
            if (changed && hadCurve)
                History().Send(historyModified, unkString(IDS_UNK_CURVE_PARAMETERS_TO),
                               unkString(IDS_UNK_RAW_DATA));
            else
                History().Send(historyAdded, unkString(IDS_UNK_RAW_DATA), unkString(IDS_UNK_PARAMETERS));
            Storage().SetCalibrationDataFlag(TRUE);
            if (CColumnNode* column = Model().FindColumnByName(record.m_strName, FALSE))
                applyCurveRecord(*column, record);
            Presentation().NotifyPagesChanged();
            return TRUE;
        }
        Placement().ShowColumnByName(Automation().GetConcColName());
        if (type == CTableCalibrationData::kKFactorType && changed && hadCurve &&
            earlier.m_nCalibrationType == CTableCalibrationData::kKFactorType)
            ReportCalibrationChanges(record, earlier);
        else if (type == CTableCalibrationData::kKFactorType)
            History().Send(historyAdded, curve,
                           QStringLiteral("%1 %2").arg(unkString(IDS_UNK_K_FACTOR),
                                                       unkString(IDS_UNK_CURVE_PARAMETERS_TO)));
        // The table keeps the record's type and curve settings whatever the type.
        CopyCalibrationData(*this, record);
        EntryState().SetCurveColumnName(curve);
        Storage().SetCalibrationDataFlag(TRUE);
        BOOL accepted = TRUE;
        if (CColumnNode* column = Model().FindColumnByName(curve, FALSE))
            accepted = applyCurveRecord(*column, record);
        MarkModified();
        Presentation().NotifyPagesChanged();
        return accepted;
    } catch (const std::bad_alloc&) {
        ReportTableFailure(QStringLiteral("UnkCtl: SetCalibrationParameters()."));
    }
    return FALSE;
}

BOOL CUnknownGridCtrl::applyCurveRecord(CColumnNode& column, const CTableCalibrationData& record)
{
    if (auto* wavelength = dynamic_cast<CWavelengthColNode*>(&column))
        wavelength->m_calibration = record;
    else if (auto* equation = dynamic_cast<CEquationColNode*>(&column))
        equation->m_calibration = record;
    else
        return TRUE; // another column takes no curve record
    emit AddedCalCurveParams(column.m_strName);
    return TRUE;
}

// ---- the columns a curve reads ----

void CUnknownGridCtrl::GetCurveSourceColumns(VARIANT* out)
{
    if (!out)
        return;
    QStringList names;
    for (const auto& column : Columns())
        if (!column->m_bDeleted && column->m_nColumnType == colWavelength &&
            column->m_nColumnKind != kExternalDataSetKind)
            names << column->m_strName;
    Platform::Com::PutBstrVector(out, names);
}

// ---- deleting rows ----

BOOL CUnknownGridCtrl::DeleteTblRows(short row, BOOL useRow, BOOL undo, long extra)
{
    if (!Grid())
        return 0;
    CWaitCursor wait;
    BOOL result = 1;
    try {
        std::vector<ROWCOL> listed = TitledRows().RowsToDelete(row, useRow);
        QStringList ids;
        Grid()->GetRowSampleIds(listed, ids);
        for (const QString& id : ids) {
            const short at = id.isEmpty() ? short(-1) : Model().GetRowPosBySampleIdName(id);
            if (at < 1)
                continue;
            const short type = SampleRows().GetSampleIDType(at);
            // Typed repeats belong to their sample: one of them is only hidden.
            if (RepeatState().m_nRepetitionCount > 1 && EntryState().m_nDataAcquireMode == 0 &&
                hidesOnlyInUserEntry(type)) {
                Grid()->HideRows(ROWCOL(at), ROWCOL(at), TRUE);
                continue;
            }
            // A blank read once stands alone between the groups of repeats.
            if (RepeatState().m_nRepetitionCount > 1 && type == sampleBlank) {
                QStringList names{id};
                std::vector<short> rows;
                RowOperations().DeleteSampleRow(id, names, at, rows, undo);
                Grid()->RemoveRows(std::vector<ROWCOL>(rows.begin(), rows.end()));
                continue;
            }
            result = CPhotoTblCtrl::DeleteTblRows(at, TRUE, undo, extra) && result;
        }
        m_statistics.RemoveStatisticalCols(undo);
        MarkModified();
        Presentation().NotifyPagesChanged();
        RowSequence().FindNextRowToRead(TRUE);
        Recalculate();
    } catch (const std::bad_alloc&) {
        ReportTableFailure(QStringLiteral("Table: DeleteTblRows()."));
        return 0;
    }
    return result;
}

BOOL CUnknownGridCtrl::DeleteRowHelper(const QString& sampleId)
{
    try {
        const short row = Model().GetRowPosBySampleIdName(sampleId);
        if (row < 1 || !Grid())
            return 0;
        const BOOL result = DeleteTblRows(row, TRUE, TRUE, 0);
        if (Grid()->GetEntryRowCount() < 1)
            Grid()->SetEntryRowCount(1);
        if (Placement().HasStatisticsColumns()) {
            m_statistics.RemoveStatisticalCols(TRUE);
            if (Grid()->GetEntryRowCount() < 1)
                Grid()->SetEntryRowCount(1);
        }
        m_results.RemoveEmptyDataSetColumns();
        // With repeats and automatic IDs the row after the entry row waits with its ID.
        const short next = short(RepeatState().m_nCurrentEntryRow + 1);
        if (RepeatState().m_nRepetitionCount > 1 && RowOperations().IsAutoFillSelected() &&
            View().SampleIdAtRow(next).isEmpty())
            RowSequence().AutoFillSampleIds(next, TRUE);
        MarkModified();
        Presentation().NotifyPagesChanged();
        const short shown = std::min<short>(next, short(Grid()->GetRowCount()));
        if (shown >= 1)
            Grid()->scrollTo(Grid()->IndexOf(ROWCOL(shown), 1));
        Grid()->Redraw();
        return result;
    } catch (const std::bad_alloc&) {
        ReportTableFailure(QStringLiteral("UnkCtl:DeleteRowHelper()."));
    }
    return 0;
}

// ---- removing columns for good ----

void CUnknownGridCtrl::PurgeDeletedColumn(const QString& name)
{
    if (name.isEmpty())
        return;
    try {
        // The names are gathered first: purging clears the kind that says a source goes along,
        // and a source that names its own column must not send the purge round again.
        QStringList names{name};
        for (const auto& c : Columns()) {
            const auto* column = dynamic_cast<const CEquationColNode*>(c.get());
            if (column && !column->IsPurged() && column->m_nColumnKind == kindDataSetCalc &&
                column->m_strName.compare(name, Qt::CaseInsensitive) == 0 &&
                !column->m_operands[0].isEmpty() &&
                !names.contains(column->m_operands[0], Qt::CaseInsensitive))
                names << column->m_operands[0];
        }
        for (const auto& c : Columns()) {
            if (c->m_bDeleted && !c->IsPurged() && names.contains(c->m_strName, Qt::CaseInsensitive)) {
                c->m_nColumnType = -1;
                c->m_nColumnKind = -1;
            }
        }
    } catch (const std::bad_alloc&) {
        ReportTableFailure(QStringLiteral("UnkCtl: PurgeDeletedColumn()."));
    }
}

BOOL CUnknownGridCtrl::PermanentlyDeleteColFromGrid(const QString& name, short gridColumn)
{
    if (name.isEmpty() || !Grid())
        return TRUE;
    try {
        RemoveGridColumn(*Grid(), Model(), View().ColumnLayout(), name, gridColumn);
        return TRUE;
    } catch (const std::bad_alloc&) {
        ReportTableFailure(QStringLiteral("UnkCtl:PermanentlyDeleteColFromGrid()."));
    }
    return FALSE;
}

} // namespace UnknownGrid
