/*
 * Answers a host's calls on the SEP table by passing them to the parts of the table control, and
 * overrides framework answers where the SEP set differs. A result row at the end of the grid
 * closes the set, so the next-ID and instrument-reading steps test for it. A calibration column is
 * made with AddCalibrationColumn and then gets its formula through AddCalibrationColParams, which
 * can also give an existing equation column the requested name. The sample stem and repeat count
 * are shared with the sample ID column and the row parts.
 */
#include "Spectro/PhotometricsComponents/SepGrid/SepGridAutomation.h"

#include "Spectro/PhotometricsComponents/PhotoTbl/ColumnTypes.h"
#include "Spectro/PhotometricsComponents/PhotoTbl/SampleIdColumn.h"
#include "Spectro/PhotometricsComponents/PhotoTbl/TblGrid.h"
#include "Spectro/PhotometricsComponents/SepGrid/SepGridCtrl.h"
#include "Spectro/PhotometricsComponents/SepGrid/SepGridStrings.h"

namespace SepGrid {

using namespace PhotoTbl;
using TevGrid::ROWCOL;

CSepGridAutomation::CSepGridAutomation(CSepGridCtrl& table, const TitledTableKind& kind,
                                       const QString& caption)
    : CTitledTableAutomation(table, kind, caption), m_table(table)
{
}

// ---- the framework's members answered otherwise ----

QString CSepGridAutomation::GetNextSampleIDToRead()
{
    // The result row closes the set: nothing more to read.
    if (m_table.Sep().IsSepResultRow(-1))
        return {};
    // The framework's answer can be the result row's own ID, which is no sample to read, so it is
    // turned into an empty text. Case is ignored.
    const QString next = CTableAutomation::GetNextSampleIDToRead();
    return next.compare(sepString(IDS_SEP_RESULT_ID), Qt::CaseInsensitive) == 0 ? QString() : next;
}

LONG CSepGridAutomation::AddData(const QString& column, const QString& sampleId, const VARIANT& data)
{
    return m_table.Sep().AddData(column, sampleId, data);
}

void CSepGridAutomation::AutoFillTaken(bool refilled)
{
    if (refilled)
        m_table.tableModified();
}

// ---- properties ----

QString CSepGridAutomation::GetDefaultSampleIDName()
{
    return m_table.TitledRows().StemFollowingLastRow("GetDefaultSampleIDName", false);
}

void CSepGridAutomation::SetDefaultSampleIDName(const QString& name)
{
    CSepGridCtrl& t = m_table;
    // This step is handed to TakeNewStem rather than run here. It renames one row and lets the
    // automatic fill derive the other IDs from it.
    const auto rename = [&](const QString& old) {
        const short rows = t.View().GridRows();
        // A current entry row above 0 takes precedence, moved on by one; otherwise the row showing
        // the old ID is used. The range check below skips the rename when that gives no grid row.
        const short row =
            t.CurrentEntryRow() > 0 ? short(t.CurrentEntryRow() + 1) : t.Model().GetRowPosBySampleIdName(old);
        if (row >= 1 && row <= rows)
            t.View().RenameSampleAtRow(row, t.View().SampleIdAtRow(row), name);
        // The row passed is the one before the last, but at least 1: five rows give 4, two rows
        // give 1.
        t.RowSequence().AutoFillSampleIds(rows < 3 ? short(1) : short(rows - 1), t.RepetitionCount() > 1);
        t.tableModified();
    };
    // A table without samples takes the stem as it is.
    t.TakeNewStem(name, true, rename, [&] { return t.IsInstrumentReading() != FALSE; });
}

SHORT CSepGridAutomation::GetRepeatCount()
{
    return m_table.withSampleIds("GetRepeatCount", 0, [&](CSampleIDColNode& ids) -> SHORT {
        // Reading the property can change state: while the table has no samples, the table's
        // repetition count is brought into line with the sample ID column's.
        if (m_table.Model().GetSampleIdNamesCnt() == 0 && m_table.Automation().IsTableEmpty())
            m_table.SetRepetitionCount(short(ids.m_nRepeatCount));
        return SHORT(ids.m_nRepeatCount);
    });
}

void CSepGridAutomation::SetRepeatCount(SHORT count)
{
    m_table.withSampleIds("SetRepeatCount", [&](CSampleIDColNode& ids) {
        // The count is fixed once there are measurements, and a new one is then ignored. The
        // column's and the table's copies must change together.
        if (!m_table.HaveMeasurementFlag()) {
            ids.m_nRepeatCount = count;
            m_table.SetRepetitionCount(count);
        }
        m_table.SetModifiedFlag();
    });
}

void CSepGridAutomation::SetUpDatePage(BOOL)
{
    m_table.SettingsPageChanged();
}

// ---- the SEP columns and the method ----

QString CSepGridAutomation::GetLabConcColName() const
{
    return sepString(IDS_SEP_LAB_CONC);
}

QString CSepGridAutomation::GetPredictedConcColName() const
{
    return sepString(IDS_SEP_PREDICTED);
}

QString CSepGridAutomation::GetDiffColName() const
{
    return sepString(IDS_SEP_DIFF);
}

BOOL CSepGridAutomation::HaveCalibrationData() const
{
    return m_table.Storage().HasCalibrationDataFlag();
}

LONG CSepGridAutomation::AddCalibrationColumn(const QString& name, BOOL show, const QString& description)
{
    // Without a name there is no column to make: a failure, not a success.
    if (name.isEmpty())
        return 1;
    m_table.Storage().SetCalibrationDataFlag(TRUE);
    // A wavelength column of that name cannot become the calibration column, so the call fails
    // with 1.
    if (const CColumnNode* column = m_table.Model().FindColumnByName(name, FALSE);
        column && column->m_nColumnType == colWavelength)
        return 1;
    return m_table.Automation().AddEquationColumn(name, show, description, QString(), QString());
}

LONG CSepGridAutomation::AddCalibrationColParams(const QString& name, SHORT type, const QString& formula,
                                                 const QString& operand1, const QString& operand2,
                                                 const QString& operand3, const QString& operators)
{
    // When no column has the name, the first undeleted equation column takes it, so a column made
    // as "Calib" becomes "Conc" if the parameters arrive for "Conc". The difference column is
    // passed over, because the SEP is computed from it.
    if (!m_table.Model().FindColumnByName(name, FALSE)) {
        for (const auto& column : m_table.Columns()) {
            if (column->m_bDeleted || column->m_nColumnType != colEquation ||
                column->m_nColumnKind == CSepGridCtrl::kindDifference)
                continue;
            column->SetColumnName(name);
            if (m_table.Grid() && column->m_nTablePos > 0)
                m_table.Grid()->SetValueRange(TevGrid::CGXRange(0, ROWCOL(column->m_nTablePos)), name);
            break;
        }
    }
    // The one formula text serves as both the formula and its unmodified form.
    return m_table.Automation().AddEquationsColParams(name, type, formula, formula, operand1, operand2,
                                                      operand3, operators);
}

// ---- the table's state ----

void CSepGridAutomation::SetInstrumentReading(BOOL on)
{
    m_table.SetInstrumentReading(on);
    // While readings come from the instrument the IDs of the rows already read stay as they are.
    if (!m_table.Sep().IsSepResultRow(-1) && m_table.Grid())
        if (const short completed = m_table.SepRows().CountCompletedRows(); completed >= 1)
            if (CSampleIDColNode* ids = m_table.sampleIdColumn())
                m_table.SampleRows().LockOutColumnExistingRowData(completed, 1, ids, on);
    m_table.Presentation().NotifyPagesChanged();
}

void CSepGridAutomation::ClearAllData()
{
    if (!m_table.IsTokenEnabled(0))
        return;
    // Events stay off while the rows go, so the host gets the single RecalibratedTable at the end.
    // They must be on again before that signal.
    m_table.SetEventFlag(FALSE);
    {
        // The lock covers the deletions, the settings and the one history entry, and its block
        // ends before the grid is redrawn.
        const CSepGridCtrl::ChangeLock lock(m_table);
        m_table.Model().ForEachUndeletedSampleRow([this](const QString&, short row) {
            m_table.RowOperations().DeleteTblRows(row, TRUE, FALSE, 0);
        });
        m_table.RowOperations().ClearTableSettings(TRUE);
        m_table.History().Send(historyClearedAll, sepString(IDS_SEP_ROW_DATA), QString());
    }
    if (m_table.Grid())
        m_table.Grid()->Redraw();
    m_table.SetEventFlag(TRUE);
    emit m_table.RecalibratedTable();
}

} // namespace SepGrid
