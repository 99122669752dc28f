/*
 * Answers the host's calls on the unknown-sample table: the sample-ID stem, the initial factor,
 * blank rows, wavelength column names and single cell values. The members look their column up in
 * the model, change model and grid together where both hold the value, then raise a modified flag
 * or emit a bound-property change so that listeners refresh. Column lookups can answer null, so
 * each result is tested before use. The state kept here is m_stemChanged, raised when a new stem
 * is accepted and lowered through StemTaken.
 */
#include "Spectro/PhotometricsComponents/UnknownGrid/UnknownGridAutomation.h"

#include "Spectro/PhotometricsComponents/PhotoTbl/ColumnTypes.h"
#include "Spectro/PhotometricsComponents/PhotoTbl/EquationColumn.h"
#include "Spectro/PhotometricsComponents/PhotoTbl/NumberColumns.h"
#include "Spectro/PhotometricsComponents/PhotoTbl/SampleIdColumn.h"
#include "Spectro/PhotometricsComponents/PhotoTbl/SampleIdRules.h"
#include "Spectro/PhotometricsComponents/PhotoTbl/TableFailureReport.h"
#include "Spectro/PhotometricsComponents/PhotoTbl/TblGrid.h"
#include "Spectro/PhotometricsComponents/UnknownGrid/SampleNaming.h"
#include "Spectro/PhotometricsComponents/UnknownGrid/UnknownGridCtrl.h"
#include "Spectro/PhotometricsComponents/UnknownGrid/UnknownGridStrings.h"

#include <algorithm>
#include <new>

namespace UnknownGrid {

using namespace PhotoTbl;
using TevGrid::ROWCOL;

// m_rows is bound once, here, so the object that TitledRows() answers has to exist already and
// must not be replaced while this part lives.
CUnknownGridAutomation::CUnknownGridAutomation(CUnknownGridCtrl& table, const TitledTableKind& kind,
                                               const QString& caption)
    : CTitledTableAutomation(table, kind, caption), m_table(table), m_rows(table.TitledRows())
{
}

Platform::Com::Variant CUnknownGridAutomation::GetWLColNames()
{
    Platform::Com::Variant out;
    QStringList names;
    // Deleted columns stay in the list with m_bDeleted set, so they have to be filtered out here.
    for (const auto& column : m_table.Columns())
        if (!column->m_bDeleted && column->m_nColumnType == colWavelength &&
            column->m_nColumnKind != kExternalDataSetKind)
            names.append(column->m_strName);
    if (!names.isEmpty())
        StringArrayToVariant(&out, names);
    return out;
}

// The table does the work; without a sample-ID column or a grid it returns with nothing cleared.
void CUnknownGridAutomation::ClearAllData(BOOL keepBlank)
{
    m_table.ClearAllRows(keepBlank);
}

void CUnknownGridAutomation::StepValueTaken()
{
    m_table.SetModifiedFlag();
}

void CUnknownGridAutomation::AutoFillTaken(bool refilled)
{
    m_table.SetModifiedFlag();
    if (refilled)
        m_table.MarkModified();
}

// A null answer has already been reported under the caller's member name, so callers just return.
CSampleIDColNode* CUnknownGridAutomation::sampleIds(const char* member) const
{
    auto* ids = dynamic_cast<CSampleIDColNode*>(m_table.Model().FindColumnByType(colSampleId));
    if (!ids)
        ReportTableFailure(QStringLiteral("UnkCtl: %1().").arg(QLatin1String(member)));
    return ids;
}

QString CUnknownGridAutomation::GetDefaultSampleIDName()
{
    try {
        CSampleIDColNode* ids = sampleIds("GetDefaultSampleIDName");
        if (!ids)
            return {};
        // The walk goes up from the last row past statistics rows and stops at row 2 at the
        // latest. With 6 rows of which 5 and 6 are statistics, the stem shown at row 4 is compared
        // with the column's own.
        QString stem = ids->m_strDefaultName;
        if (CTblGrid* grid = m_table.Grid(); grid && grid->GetRowCount() > 1) {
            short row = short(grid->GetRowCount());
            while (row > 2 && IsStatisticsRowType(m_table.SampleRows().GetSampleIDType(row)))
                --row;
            const QString shown = m_rows.StemShownAt(row);
            if (!shown.isEmpty() && shown != stem)
                stem = shown;
        }
        return stem;
    } catch (const std::bad_alloc&) {
        ReportTableFailure(QStringLiteral("UnkCtl: GetDefaultSampleIDName()."));
    }
    return {};
}

void CUnknownGridAutomation::SetDefaultSampleIDName(const QString& name)
{
    try {
        CSampleIDColNode* ids = sampleIds("SetDefaultSampleIDName");
        // Without Auto Fill, or when the name differs from the old stem in letter case alone,
        // nothing changes and no signal goes out.
        if (!ids || name.isEmpty() || !ids->m_bAutoFill || ids->m_strDefaultName.isEmpty() ||
            ids->m_strDefaultName.compare(name, Qt::CaseInsensitive) == 0)
            return;
        const QString old = ids->m_strDefaultName;
        m_stemChanged = true;
        // The new stem is stored before the renumbering below, which reads it from the column; the
        // old one was copied first because the rename needs it.
        ids->m_strDefaultName = name;
        // The row that showed the old stem takes the new one while it holds no data.
        const short row = m_table.Model().GetRowPosBySampleIdName(old);
        if (row >= 1 && !m_table.View().HasWavelengthReading(old) && m_table.Grid())
            m_table.View().RenameSampleAtRow(row, old, name);
        // The samples still to be read follow the new stem: after the last read one, or from
        // the first repeat of a sample whose repeats are running.
        const short entryRow = m_table.CurrentEntryRow();
        short from = short(std::max<int>(2, entryRow + 1));
        // Samples stand in groups of the repetition count plus one row. With 3 repetitions a group
        // is 4 rows: entry row 6 gives 6 % 4 = 2, so renumbering starts at 6 - 2 + 1 = 5, the
        // first row of that group. Entry row 4 gives 0, its group is complete, and the start stays
        // at row 5.
        if (m_table.RepetitionCount() > 1 && entryRow >= 1) {
            const int group = m_table.RepetitionCount() + 1;
            const int into = entryRow % group;
            if (into != 0)
                from = short(std::max(2, entryRow - into + 1));
        }
        renumberUnreadSampleIds(*ids, from);
        // In mode 1 the remembered next sample may still carry the old stem, so it is emptied both
        // in the column and in the row operations.
        if (m_table.DataAcquireMode() == 1) {
            ids->m_strNextSample.clear();
            m_table.RowOperations().SetForNextSampleToRead(QString());
        }
        emit m_table.BoundPropertyChanged(DISPID_UPDATELIST);
        m_table.MarkModified();
    } catch (const std::bad_alloc&) {
        ReportTableFailure(QStringLiteral("UnkCtl: SetDefaultSampleIDName()."));
    }
}

// Works downwards, deriving each new ID from the one given before it, so the rows must be visited
// in order. Skipped rows do not advance the sequence.
void CUnknownGridAutomation::renumberUnreadSampleIds(CSampleIDColNode& ids, short from)
{
    if (!m_table.Grid())
        return;
    const int step = ids.m_nStepValue;
    const CTableView& view = m_table.View();
    QString previous;
    for (short r = from; r <= view.LastShownRow(); ++r) {
        const QString id = view.SampleIdAtRow(r);
        // Read samples, repeat and result rows keep their names.
        if (id.isEmpty() || view.HasWavelengthReading(id) ||
            IsStatisticsRowType(m_table.SampleRows().GetSampleIDType(r)) ||
            (m_table.RepetitionCount() > 1 && CTableRepeatState::BaseSampleName(id) != id))
            continue;
        // Row r is left out of the search, so a row's present name does not count as taken against
        // itself.
        const auto inUse = [this, r](const QString& candidate) {
            return m_rows.IsIdShownElsewhere(candidate, r);
        };
        std::optional<QString> next;
        // The first row takes the bare stem if it is free, otherwise the next automatic ID after
        // it; later rows continue from previous.
        if (previous.isEmpty()) {
            const QString first = NormaliseTypedSampleId(ids.m_strDefaultName);
            next = inUse(first) ? NextAutomaticSampleId(first, step, inUse) : std::optional<QString>(first);
        } else {
            next = NextAutomaticSampleId(previous, step, inUse);
        }
        // When no further ID can be formed the rest of the rows keep their names; those already
        // renamed stay renamed.
        if (!next)
            return;
        // Set before the comparison, so a row that already has the right name still carries the
        // sequence on.
        previous = *next;
        if (*next == id)
            continue;
        // RenameSampleId takes the new name first, the reverse of RenameSampleAtRow. The grid cell
        // is written as well, so that model and grid agree on the ID.
        m_table.Model().RenameSampleId(*next, id);
        m_table.Grid()->SetCellText(ROWCOL(r), 1, *next);
    }
}

QString CUnknownGridAutomation::GetDataAcquiredSetting()
{
    // Mode 1 answers the instrument text; any other mode counts as user entry.
    return unkString(m_table.DataAcquireMode() == 1 ? IDS_UNK_INSTRUMENT : IDS_UNK_USER_ENTRY);
}

double CUnknownGridAutomation::GetInitialFactorValue()
{
    try {
        const auto* factor = dynamic_cast<const CFactorColNode*>(m_table.Model().FindColumnByType(colFactor));
        // A missing factor column answers 1, which leaves a product unchanged; a failed allocation
        // is reported and answers 0.
        return factor ? factor->m_dInitialFactor : 1.0;
    } catch (const std::bad_alloc&) {
        ReportTableFailure(QStringLiteral("UnkCtl:GetInitialFactorValue()."));
    }
    return 0.0;
}

// The change signal goes out only when a factor column took the value, while the control is
// flagged modified in either case.
void CUnknownGridAutomation::SetInitialFactorValue(double value)
{
    if (auto* factor = dynamic_cast<CFactorColNode*>(m_table.Model().FindColumnByType(colFactor))) {
        factor->m_dInitialFactor = value;
        emit m_table.BoundPropertyChanged(DISPID_UPDATELIST);
    }
    m_table.SetModifiedFlag();
}

BOOL CUnknownGridAutomation::HaveCalibrationData()
{
    return m_table.Storage().HasCalibrationDataFlag();
}

void CUnknownGridAutomation::TableCoupled(BOOL coupled)
{
    m_table.Storage().SetTableCoupled(coupled);
}

void CUnknownGridAutomation::SetInstrumentReadingMember(BOOL on)
{
    // The switch is stored even without a grid; locking the IDs and telling the settings page need
    // one.
    m_table.SetInstrumentReading(on);
    if (!m_table.Grid())
        return;
    m_rows.LockSampleIdsForReading(on, false);
    emit m_table.BoundPropertyChanged(DISPID_UNK_UPDATEUNKPAGE);
}

// The name is settled before the row is inserted, so the search for duplicates does not meet the
// new row. newBlankName is written only when the name differs from the one passed in, so a caller
// has to preset it.
LONG CUnknownGridAutomation::AddBlankRow(const QString& blankName, QString* newBlankName)
{
    CTblGrid* grid = m_table.Grid();
    if (!grid)
        return 0;
    QString name = blankName;
    if (CTableRepeatState::IsAverageRowName(name)) {
        name = BlankNameFromAverage(name);
        if (newBlankName)
            *newBlankName = name;
    }
    const CColumnNode* ids = m_table.Model().FindColumnByType(colSampleId);
    // Both the model's cells and the shown rows are searched. Row 0 is the header, so passing it
    // leaves no sample row out of the search.
    const auto inUse = [this, ids](const QString& id) {
        return (ids && ids->FindCellNoCase(id)) || m_rows.IsIdShownElsewhere(id, 0);
    };
    // Numbered until no sample has the name, so no reading goes to another row.
    const QString unique = UniqueBlankRowName(name, inUse);
    if (unique != name) {
        name = unique;
        if (newBlankName)
            *newBlankName = name;
    }
    CTableView& view = m_table.View();
    // Read before the insertion, because afterwards row 1 is the new, still empty row.
    const bool showedIds = !view.SampleIdAtRow(1).isEmpty();
    grid->InsertRows(1, 1);
    grid->SetEntryRowCount(short(grid->GetEntryRowCount() + 1));
    // The insertion moved the samples down by one, so the row headers are numbered afresh from 1,
    // unless the calibration type keeps its blanks.
    if (showedIds && !CalibrationKeepsBlanks(m_table.Model().Calibration().m_nCalibrationType))
        for (ROWCOL r = 1; r <= grid->GetRowCount(); ++r)
            view.SetRowHeaderText(short(r), QString::number(r));
    m_table.SampleRows().RenumberRows(2, short(grid->GetRowCount()), 2);
    view.SetCellText(1, 1, name);
    return 0;
}

// Answers 0 once renamed and 1 when refused. The checks all come before the first change, so a
// refused name leaves column, formulas and grid as they were.
LONG CUnknownGridAutomation::ChangeWLColumnName(const QString& oldName, const QString& newName)
{
    try {
        CColumnNode* column = m_table.Model().FindColumnByName(oldName, FALSE);
        if (!column || column->m_nColumnType != colWavelength || newName.isEmpty())
            return 1;
        // The new name must be one a column can take (another column's name, a reserved or
        // unstorable one is refused); the same name in other letter case is a rename of itself.
        if (newName.compare(oldName, Qt::CaseInsensitive) != 0 &&
            m_table.Automation().ValidateColumnName(newName) != 0)
            return 1;
        // This check also covers a change of letter case alone, which skips the validation above.
        if (!PhotoTbl::IsStorableWavelengthName(newName))
            return 1;
        // Copied before SetColumnName replaces it: formulas, operands and the curve column are
        // matched against the stored spelling, not the caller's.
        const QString previous = column->m_strName;
        column->SetColumnName(newName);
        if (m_table.Grid() && column->m_nTablePos >= 1)
            m_table.Grid()->SetCellText(0, ROWCOL(column->m_nTablePos), newName);
        // Deleted equation columns are included, so one that is brought back later refers to the
        // new name. Both formula texts and the operand list must change together, or an equation
        // would name a column that is gone.
        for (const auto& node : m_table.Columns()) {
            auto* equation = dynamic_cast<CEquationColNode*>(node.get());
            if (!equation)
                continue;
            equation->m_strFormula = RenameOperand(equation->m_strFormula, previous, newName);
            equation->m_strUnmodifiedFormula =
                RenameOperand(equation->m_strUnmodifiedFormula, previous, newName);
            for (QString& operand : equation->m_operands)
                if (operand.compare(previous, Qt::CaseInsensitive) == 0)
                    operand = newName;
        }
        if (m_table.CurveColumnName().compare(previous, Qt::CaseInsensitive) == 0)
            m_table.SetCurveColumnName(newName);
        m_table.MarkModified();
        emit m_table.BoundPropertyChanged(DISPID_UPDATELIST);
        m_table.History().Send(historyModified, newName, unkString(IDS_UNK_OLD_NEW).arg(previous, newName));
        if (m_table.Grid())
            m_table.Grid()->Redraw();
        return 0;
    } catch (const std::bad_alloc&) {
        ReportTableFailure(QStringLiteral("UnkCtl: ChangeWLColumnName()."));
    }
    return 1;
}

// An empty variant means no value: the cell is not shown, the column has nothing for that row
// type, or the read failed. Each failed read clears the variant, because its type was set
// beforehand and would otherwise pass for a value.
Platform::Com::Variant CUnknownGridAutomation::GetDataInAscii(const QString& sampleId, const QString& name)
{
    Platform::Com::Variant out;
    CColumnNode* c = nullptr;
    short row = 0;
    if (!m_rows.FindShownCell(sampleId, name, c, row))
        return out;
    const short type = m_table.SampleRows().GetSampleIDType(row);
    // Average rows are not counted here, so they go on to the ordinary reads below.
    const bool resultRow = type == sampleStdDev || type == sampleStdErr ||
                           type == CUnknownGridCtrl::kMeanRowType || type == CUnknownGridCtrl::kSDRowType;
    if (c->m_nColumnKind == CUnknownGridCtrl::kindPassFailCol) {
        if (resultRow || type == sampleNone)
            return out;
        out.vt = VT_BSTR;
        if (!c->GetData(sampleId, &out, 1))
            VariantClear(&out);
        return out;
    }
    // A factor has no meaning for a deviation, error or mean row, so the host gets an empty value.
    if (c->m_nColumnType == colFactor && resultRow)
        return out;
    out.vt = VARTYPE(c->m_nValueType);
    // The blank IDs are handed to the column before any read of it below.
    m_rows.PassBlankIdsForRead(*c);
    if (c->m_nColumnType == colWavelength && m_table.Automation().IsDoingBlanks()) {
        // While blanks are in use, deviation and error rows are parsed from the grid cell instead
        // of read from the column; text that is no number gives an empty value.
        if (type == sampleStdDev || type == sampleStdErr) {
            double v = 0.0;
            out.vt = VT_R8;
            if (!ParseNumber(m_table.Grid()->GetValueRowCol(ROWCOL(row), ROWCOL(c->m_nTablePos)), v))
                VariantClear(&out);
            else
                out.dblVal = v;
            return out;
        }
        // The last argument is 1 only while blank correction is active, so the same cell can
        // answer a different number once it is switched off.
        if (!c->GetData(sampleId, &out, m_table.Equations().IsBlankActive() ? 1 : 0))
            VariantClear(&out);
        return out;
    }
    if (!c->GetData(sampleId, &out, 0))
        VariantClear(&out);
    return out;
}

} // namespace UnknownGrid
