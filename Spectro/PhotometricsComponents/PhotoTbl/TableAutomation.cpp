// The members a host calls on any table: columns made, named, shown and listed, the table's
// settings and flags, and the sample lists. AddData and the rows a host adds are in
// TableDataEntry.cpp; the dispatch table that answers them by id is in TableDispatch.cpp.
#include "Common/TevUtil/MessageService.h"
#include "Spectro/PhotometricsComponents/PhotoTbl/EquationColumn.h"
#include "Spectro/PhotometricsComponents/PhotoTbl/PhotoTblCtrl.h"
#include "Spectro/PhotometricsComponents/PhotoTbl/PhotoTblStrings.h"
#include "Spectro/PhotometricsComponents/PhotoTbl/SampleIdColumn.h"
#include "Spectro/PhotometricsComponents/PhotoTbl/TblGrid.h"
#include "Spectro/PhotometricsComponents/PhotoTbl/WavelengthColumn.h"

#include <algorithm>
#include <new>

namespace PhotoTbl {

using Platform::Com::Variant;
using TevGrid::ROWCOL;

namespace {

// The equation kinds that GetEquationColNames leaves out (pass/fail and kind 16).
constexpr short kPassFailKind = 10;
constexpr short kHiddenEquationKind = 16;

// Packs a list of names for the host. GetAllColNames and GetSampleIdsById go through PutBstrVector
// instead.
Variant textArray(const QStringList& texts)
{
    Variant out;
    StringArrayToVariant(&out, texts);
    return out;
}

} // namespace

// ---- the members a derived table answers otherwise ----

BOOL CTableAutomation::GetAutoFillSelected()
{
    // SetAutoFillSelected stores its flag in the sample-ID column; this plain answer does not read
    // it back.
    return FALSE;
}

SHORT CTableAutomation::GetStepValue()
{
    return 0;
}

void CTableAutomation::ClearAllData(BOOL)
{
    // The argument plays no part: the rows are cleared whatever the host passes.
    m_table.RowOperations().ClearAllRows();
}

Platform::Com::Variant CTableAutomation::GetWLColNames()
{
    return {};
}

QString CTableAutomation::firstUndeletedName(short type) const
{
    // Nothing here tests m_bDeleted, so skipping deleted columns rests with FindColumnByType.
    // Without a column of the type the answer is an empty string.
    const CColumnNode* c = m_table.Model().FindColumnByType(type);
    return c ? c->m_strName : QString();
}

// ---- properties ----

void CTableAutomation::SetAutoFillSelected(BOOL on)
{
    try {
        auto* ids = dynamic_cast<CSampleIDColNode*>(m_table.Model().FindColumnByType(colSampleId));
        // A missing column, or one of another class, is thrown as bad_alloc so that it ends in the
        // same report as a memory failure. The host gets no error value, and the table is not
        // marked modified.
        if (!ids)
            throw std::bad_alloc();
        ids->m_bAutoFill = on;
        m_table.MarkModified();
    } catch (const std::bad_alloc&) {
        ReportTableFailure(QStringLiteral("Table: SetAutoFillSelected()."));
    }
}

void CTableAutomation::SetStepValue(SHORT step)
{
    try {
        auto* ids = dynamic_cast<CSampleIDColNode*>(m_table.Model().FindColumnByType(colSampleId));
        if (!ids)
            throw std::bad_alloc();
        // Stored as given, and marked modified only once the value is in place. writeExtras later
        // saves it in 16 bits, which a SHORT fits.
        ids->m_nStepValue = step;
        m_table.MarkModified();
    } catch (const std::bad_alloc&) {
        ReportTableFailure(QStringLiteral("Table: SetStepValue()."));
    }
}

void CTableAutomation::SetUpdateList(BOOL)
{
    // The argument is not used: any call tells the pages of a change and marks the table modified.
    m_table.Presentation().NotifyPagesChanged();
    m_table.MarkModified();
}

// ---- columns ----

namespace {

// What every column change leaves: modified (with the event), dirty, redrawn.
void columnChanged(CPhotoTblCtrl& table)
{
    // Both marks are set even without a grid, because a table can be loaded and changed before its
    // grid is made.
    table.SetTableModified(TRUE);
    table.SaveState().SetDirtyFlag(TRUE);
    if (table.Grid())
        table.Grid()->Redraw();
}

} // namespace

LONG CTableAutomation::AddFactorColumn(const QString& name, BOOL show)
{
    m_table.Placement().CreateColumn(colFactor, show, name, QString());
    if (CColumnNode* c = m_table.Model().FindColumnByName(name, FALSE))
        c->m_strDescription.clear();
    // A standards table gets no history entry for its factor columns. Across this class the second
    // argument is 0 where a column is added, 1 where one is deleted and 3 for the text of an
    // equation.
    if (m_table.GetTableKind() != tableStandards)
        m_table.History().AddColumnHistory(name, 0);
    columnChanged(m_table);
    return 0;
}

LONG CTableAutomation::AddWavelengthColumn(const QString& name, BOOL show, const QString& description)
{
    // The name is also a stream name, and the column's modified data needs room for its suffix.
    if (ValidateColumnName(name) == CPhotoTblCtrl::kNameNotStorable || !IsStorableWavelengthName(name))
        return 1;
    // Readings, curves and formulas find their column by name: a name in use makes no second one.
    if (m_table.Model().FindColumnByName(name, FALSE))
        return 1;
    // Up to here nothing has changed, so a refusal leaves the history and the modified marks as
    // they were.
    if (!m_table.Placement().CreateColumn(colWavelength, show, name, QString()))
        return 1;
    // CreateColumn is used for its success alone; the node has to be looked up by name to give it
    // the description.
    CColumnNode* c = m_table.Model().FindColumnByName(name, FALSE);
    if (!c)
        return 1;
    c->m_strDescription = description;
    m_table.History().AddColumnHistory(name, 0);
    columnChanged(m_table);
    return 0;
}

LONG CTableAutomation::AddEquationColumn(const QString& name, BOOL show, const QString& description,
                                         const QString& equation, const QString& historyText)
{
    // With an equation given, no column is made: the text goes into the history, and name, show
    // and description are not used. Without one, the column is made and historyText is recorded
    // instead.
    if (!equation.isEmpty()) {
        m_table.History().AddColumnHistory(equation, 3);
    } else {
        if (m_table.Placement().CreateColumn(colEquation, show, name, QString()))
            if (CColumnNode* c = m_table.Model().FindColumnByName(name, FALSE))
                c->m_strDescription = description;
        m_table.History().AddColumnHistory(historyText, 0);
    }
    columnChanged(m_table);
    return 0;
}

// A null description leaves the column's description null, while any other text, even an empty
// one, is replaced by the standard wording. The caller has to tell a null QString from an empty
// one.
LONG CTableAutomation::AddCurveColumn(const QString& name, BOOL show, const QString& description)
{
    m_table.Placement().CreateColumn(colEquation, show, name, QString());
    CColumnNode* c = m_table.Model().FindColumnByName(name, FALSE);
    // The host's description gives way to the standard one of a result column.
    if (c && c->m_nColumnType == colEquation)
        c->m_strDescription = description.isNull() ? description : tableString(IDS_DESC_EQUATION);
    m_table.History().AddColumnHistory(name, 0);
    columnChanged(m_table);
    // The type is tested because the look-up by name could also hand back a column of another
    // type, which is no result column and counts as failure.
    return c && c->m_nColumnType == colEquation ? 0 : 1;
}

LONG CTableAutomation::DeleteColumn(const QString& name)
{
    CColumnNode* c = m_table.Model().FindColumnByName(name, FALSE);
    if (!c)
        return 1;
    // The protection keeps the user from deleting a column the host made, not the host.
    const BOOL wasProtected = c->m_bDeleteProtected;
    // Lifted just for the grid's deletion and put back right after it, so the node keeps its own
    // setting.
    c->m_bDeleteProtected = FALSE;
    const bool removed =
        m_table.Grid() && c->m_nTablePos >= 1 && m_table.Grid()->DeleteTblCol(ROWCOL(c->m_nTablePos));
    c->m_bDeleteProtected = wasProtected;
    // The node stays in the model, flagged as deleted. This happens even when the grid removed
    // nothing, so a return of 1 at the end does not mean that the column is still in use.
    c->SetDeleted(TRUE);
    // With type and kind at -1 the node no longer matches a search for a real column type, even
    // one that does not look at the deleted flag.
    c->m_nColumnType = -1;
    c->m_nColumnKind = -1;
    // Undo steps and blanks may still refer to the column, so both are cleaned up after it is
    // flagged.
    m_table.Undo().ResetUndoState();
    m_table.Blanks().BlankManager().ClearDeletedBlanks();
    m_table.History().AddColumnHistory(name, 1);
    // The curve column is remembered by name. Once that name is emptied, GetCalcCurveParams
    // answers with no record instead of looking for a column that has gone.
    if (m_table.EntryState().GetCurveColumnName().compare(name, Qt::CaseInsensitive) == 0)
        m_table.EntryState().SetCurveColumnName(QString());
    columnChanged(m_table);
    return removed ? 0 : 1;
}

LONG CTableAutomation::DeleteRow(const QString& sampleId)
{
    // The helper reports success as 1; hosts expect 0 for success and 1 for failure, so the answer
    // is turned round.
    return m_table.RowOperations().DeleteRowHelper(sampleId) == 1 ? 0 : 1;
}

LONG CTableAutomation::SetDigitFormat(SHORT places)
{
    // What is set here is written into files, whose readers accept 0 … 15 places.
    places = SHORT(std::clamp<int>(places, 0, kMaxDecimals));
    try {
        {
            // The inner block ends the lock before the redraw below. If the update throws, the
            // lock is released as well before the failure is reported.
            CPhotoTblCtrl::ChangeLock lock(m_table);
            m_table.EntryState().SetDecimalPlaces(places);
            m_table.Placement().UpdateColumnsToDigitFormat(places);
        }
        if (m_table.Grid())
            m_table.Grid()->Redraw();
    } catch (const std::bad_alloc&) {
        ReportTableFailure(QStringLiteral("TableMethods: SetDigitFormat()."));
        return 1;
    }
    return 0;
}

// Returns 1 for a memory failure alone. Whatever the placement calls make of an unknown name does
// not reach the host.
LONG CTableAutomation::ShowColumn(const QString& name, BOOL show)
{
    try {
        if (show)
            m_table.Placement().ShowColumnByName(name);
        else
            m_table.Placement().HideColumnByName(name);
        if (m_table.Grid())
            m_table.Grid()->Redraw();
    } catch (const std::bad_alloc&) {
        ReportTableFailure(QStringLiteral("TableMethods: ShowColumn()."));
        return 1;
    }
    return 0;
}

Variant CTableAutomation::GetAllColNames(BOOL fromGrid)
{
    if (m_table.Model().Columns().empty())
        return {};
    // One empty entry is made for each column in the model, deleted ones included, so names can be
    // put in by index and the length equals the model's column count.
    QStringList names;
    for (size_t i = 0; i < m_table.Model().Columns().size(); ++i)
        names.append(QString());
    int next = 0;
    for (const auto& c : m_table.Model().Columns()) {
        if (c->m_bDeleted)
            continue;
        // In model order the names close up and the deleted columns leave empty entries at the
        // end: A, a deleted B and C give "A", "C", "".
        if (!fromGrid) {
            names[next++] = c->m_strName;
            continue;
        }
        // In table order; a column the grid hides leaves its place empty.
        const int index = c->m_nTablePos - 1;
        // A column at table position 3 goes to index 2. One without a position, or with a position
        // past the list, is left out.
        if (index < 0 || index >= names.size())
            continue;
        // Without a grid no column counts as hidden.
        const bool hidden = m_table.Grid() && m_table.Grid()->IsColHidden(ROWCOL(c->m_nTablePos));
        names[index] = hidden ? QString() : c->m_strName;
    }
    Variant out;
    Platform::Com::PutBstrVector(&out, names);
    return out;
}

Variant CTableAutomation::GetFactorColNames()
{
    QStringList names;
    m_table.Model().GetColNamesOfType(names, colFactor);
    return textArray(names);
}

Variant CTableAutomation::GetEquationColNames()
{
    QStringList names;
    for (const auto& c : m_table.Model().Columns())
        if (!c->m_bDeleted && c->m_nColumnType == colEquation && c->m_nColumnKind != kPassFailKind &&
            c->m_nColumnKind != kHiddenEquationKind)
            names.append(c->m_strName);
    return textArray(names);
}

namespace {

// A wavelength column reads through the table's blanks while blank measurement is on.
void prepareBlankRead(CPhotoTblCtrl& table, CColumnNode& column)
{
    // The list is fetched anew before each read, so that blanks added or removed since the last
    // one are taken into account. Columns of other types are left alone.
    if (column.m_nColumnType == colWavelength && table.Automation().IsDoingBlanks()) {
        QStringList blanks;
        table.Blanks().GetBlankSampleIds(blanks);
        column.SetBlankSampleIDs(blanks);
    }
}

} // namespace

Variant CTableAutomation::GetColumnData(const QString& name)
{
    Variant out;
    CColumnNode* c = m_table.Model().FindColumnByName(name, FALSE);
    if (!c)
        return out;
    try {
        prepareBlankRead(m_table, *c);
        // The flag comes from IsBlankActive, which is a different question from the IsDoingBlanks
        // that prepareBlankRead asks.
        c->GetColumnData(&out, m_table.Equations().IsBlankActive() ? 1 : 0);
    } catch (const std::bad_alloc&) {
        ReportTableFailure(QStringLiteral("TableMethods: GetColumnData()."));
        // The failure may come halfway through the filling, so the host gets an empty Variant and
        // not a partial one.
        VariantClear(&out);
    }
    return out;
}

Variant CTableAutomation::GetColDataType(const QString& name)
{
    Variant out;
    // Just the type is set and no value goes with it; an unknown column leaves the Variant empty.
    if (const CColumnNode* c = m_table.Model().FindColumnByName(name, FALSE))
        out.vt = VARTYPE(c->m_nValueType);
    return out;
}

Variant CTableAutomation::GetData(const QString& sampleId, const QString& name)
{
    Variant out;
    // An empty sample ID ends the call before any column is searched or prepared.
    CColumnNode* c = sampleId.isEmpty() ? nullptr : m_table.Model().FindColumnByName(name, FALSE);
    if (!c)
        return out;
    prepareBlankRead(m_table, *c);
    // The type must be set before the call, since a column may write the value alone, as the
    // sample-ID column does with bstrVal.
    out.vt = VARTYPE(c->m_nValueType);
    // Clearing also takes back the type set above, which would otherwise announce a value that was
    // never written.
    if (!c->GetData(sampleId, &out, m_table.Equations().IsBlankActive() ? 1 : 0))
        VariantClear(&out);
    return out;
}

LONG CTableAutomation::AddWavelengthColParams(const QString& name, SHORT type, SHORT range, double start,
                                              double end)
{
    // The cast gives null both for an unknown name and for a column that is no wavelength column,
    // so one test covers both.
    auto* c = dynamic_cast<CWavelengthColNode*>(m_table.Model().FindColumnByName(name, FALSE));
    if (!c)
        return 1;
    // The first is whether the column reads a range (0 a point, 1 a spectrum), the second how the
    // range is evaluated (peak, valley, maximum, minimum, area), as the method's hosts pass them.
    c->SetRangeKind(type != 0);
    c->SetEvaluationType(range);
    // Start and end are stored as they come, with no check of their order.
    c->m_dRangeStart = start;
    c->m_dRangeEnd = end;
    // The cells are prepared for typing only while nothing has been measured and the acquire mode
    // is 0, so readings already taken are not touched by this.
    if (!m_table.EntryState().m_bHaveMeasurement && m_table.EntryState().m_nDataAcquireMode == 0)
        m_table.Placement().UpdateColumnCellsForEdit(colWavelength);
    m_table.SetTableModified(TRUE);
    m_table.SaveState().m_bDirty = TRUE;
    // Sent last, so that a receiver that asks for the column's parameters finds the new ones.
    emit m_table.AddedWavelengthCol(name);
    return 0;
}

LONG CTableAutomation::GetWavelengthColParams(const QString& name, LONG* type, LONG* range, double* start,
                                              double* end)
{
    auto* c = dynamic_cast<CWavelengthColNode*>(m_table.Model().FindColumnByName(name, FALSE));
    if (!c)
        return 1;
    // Any of the four pointers may be null, and the host then simply does not get that value. For
    // an unknown column none of them is written.
    if (type)
        *type = c->m_nRangeKind;
    if (range)
        *range = c->m_nEvaluation;
    if (start)
        *start = c->m_dRangeStart;
    if (end)
        *end = c->m_dRangeEnd;
    return 0;
}

QString CTableAutomation::GetNextSampleIDToRead()
{
    // In acquire mode 0 no instrument reading is awaited, so there is no next sample to name.
    if (m_table.EntryState().GetDataAcquireMode() == 0)
        return {};
    try {
        auto* ids = dynamic_cast<CSampleIDColNode*>(m_table.Model().FindColumnByType(colSampleId));
        // Kept as a lambda because it may run twice: once on the present state and once more after
        // the row headers have been numbered. It needs a name that is set and still has a cell.
        const auto next = [&]() -> QString {
            if (!ids || ids->m_strNextSample.isEmpty() || !ids->FindCell(ids->m_strNextSample))
                return {};
            // A sample read already is no next sample: its reading would be overwritten unasked.
            if (m_table.RepeatState().GetRepetitionCount() <= 1) {
                // A sample is refused when it has a wavelength reading and its row has all of
                // them; a partly read row is still offered. With a repetition count above 1 this
                // test is skipped, since the same sample is then read again on purpose.
                const short row = m_table.Model().GetSampleIDCurrentTblPos(ids->m_strNextSample);
                if (row >= 1 && m_table.View().HasWavelengthReading(ids->m_strNextSample) &&
                    m_table.RepeatRows().HasAllWavelengthReadings(row))
                    return {};
            }
            return ids->m_strNextSample;
        };
        QString id = next();
        // The second try is made only when the grid's EditHandled is false. If it finds nothing
        // either, the empty string goes to the host.
        if (id.isEmpty() && m_table.Grid() && !m_table.Grid()->EditHandled()) {
            m_table.RowSequence().NumberRowHeaders();
            id = next();
        }
        return id;
    } catch (const std::bad_alloc&) {
        ReportTableFailure(QStringLiteral("TableMethods: GetNextSampleIDToRead()."));
        return {};
    }
}

std::optional<CTableCalibrationData> CTableAutomation::GetCalcCurveParams()
{
    if (m_table.EntryState().GetCurveColumnName().isEmpty())
        return std::nullopt;
    // A calibration record held by the table goes before the one kept in a column; the columns are
    // asked only when there is none.
    if (m_table.EntryState().HasCalibrationRecord())
        return m_table.Model().Calibration();
    const CColumnNode* curve =
        m_table.Model().FindColumnByName(m_table.EntryState().GetCurveColumnName(), FALSE);
    if (!curve)
        return std::nullopt;
    if (curve->m_nColumnType == colWavelength)
        if (auto* c = dynamic_cast<CWavelengthColNode*>(m_table.Model().FindColumnByType(colWavelength)))
            return c->m_calibration;
    if (curve->m_nColumnType == colEquation)
        if (auto* c = dynamic_cast<CEquationColNode*>(m_table.Model().FindColumnByType(colEquation)))
            return c->m_calibration;
    // Reached when the curve column is neither a wavelength nor an equation column, or its node
    // has another class.
    return std::nullopt;
}

// ---- flags and settings ----

LONG CTableAutomation::SetGLPMode(BOOL)
{
    // GLP comes from configuration; a host may only switch it off.
    m_table.EntryState().SetGLPConfigured(FALSE);
    return 0;
}

LONG CTableAutomation::SetSecurityMode(BOOL on)
{
    // The flag is kept in two places, the table and its storage, and both must be set together.
    // GetSecurityStatus reads the table's.
    m_table.SetHasSecurity(on);
    m_table.Storage().SetSecurityModeFlag(on);
    return 0;
}

LONG CTableAutomation::SetSampleRepetitionsCnt(SHORT repeats)
{
    try {
        auto* ids = dynamic_cast<CSampleIDColNode*>(m_table.Model().FindColumnByType(colSampleId));
        // The count is held twice: the column's copy goes into the file through writeExtras, and
        // the one in RepeatState is what GetNextSampleIDToRead looks at. Without a sample-ID
        // column the second is still set.
        if (ids)
            ids->m_nRepeatCount = repeats;
        m_table.RepeatState().SetRepetitionCount(repeats);
        m_table.RepeatRows().SetShowRepeats(TRUE);
        if (ids && m_table.EntryState().GetDataAcquireMode() == 0)
            ids->m_bShowRepeats = TRUE;
    } catch (const std::bad_alloc&) {
        ReportTableFailure(QStringLiteral("TableMethods: SetSampleRepetitionsCnt()."));
    }
    return 0;
}

LONG CTableAutomation::FreezeView(BOOL lockOut, BOOL repaint)
{
    if (m_table.Grid()) {
        m_table.Grid()->LockUpdate(lockOut);
        // The redraw waits until the lock is off, and is left out when the host does not ask for
        // it.
        if (!lockOut && repaint)
            m_table.Grid()->Redraw();
    }
    // Noted even without a grid, so the table knows the state the host asked for.
    m_table.EntryState().SetViewFrozen(lockOut);
    return 0;
}

void CTableAutomation::DontSerializeFont(BOOL on)
{
    // The choice is kept in the save state too, because the grid may not exist yet when the host
    // makes it.
    m_table.SaveState().m_bDontSerializeFont = on;
    if (m_table.Grid())
        m_table.Grid()->SetKeepFontOutOfStorage(on);
}

// ---- samples ----

Variant CTableAutomation::GetSamplesReadCount()
{
    // Gathers the IDs of the samples read, not a number. Table kinds other than the two below, and
    // a table without a grid, give an empty list.
    QStringList ids;
    if (m_table.Grid() && m_table.GetTableKind() == tableUnknown) {
        bool first = true;
        for (const auto& c : m_table.Model().Columns()) {
            if (c->m_bDeleted || c->m_nColumnType != colWavelength)
                continue;
            for (ROWCOL row = 1; row <= m_table.Grid()->GetRowCount(); ++row) {
                if (m_table.Grid()->GetValueRowCol(row, ROWCOL(c->m_nTablePos)).isEmpty())
                    continue;
                // The first wavelength column adds each row with a reading; later ones add only
                // rows past the end of the list. With rows 1 and 2 listed, a reading in row 3
                // gives 2 >= 2 and is added, while row 1 gives 0 >= 2 and is not. This counts on
                // the rows read running from 1 without gaps.
                if (first || int(row) - 1 >= ids.size())
                    ids.append(m_table.Grid()->GetValueRowCol(row, 1));
            }
            first = false;
        }
    } else if (m_table.Grid() && m_table.GetTableKind() == tableStandards) {
        const short pos = m_table.Model().GetColumnTblPos(m_table.EntryState().GetCurveColumnName());
        // A curve column that is not in the table has a position below 1, and the loop then never
        // starts.
        for (ROWCOL row = 1; pos >= 1 && row <= m_table.Grid()->GetRowCount(); ++row)
            if (!m_table.Grid()->GetValueRowCol(row, ROWCOL(pos)).isEmpty())
                ids.append(m_table.Grid()->GetValueRowCol(row, 1));
    }
    return textArray(ids);
}

QString CTableAutomation::GetSampleIDByRowPos(SHORT row)
{
    // The lower bound is tested before the cast to ROWCOL, so a negative row never reaches the
    // comparison with the row count.
    if (row < 1 || !m_table.Grid() || ROWCOL(row) > m_table.Grid()->GetRowCount())
        return {};
    return m_table.Grid()->GetValueRowCol(ROWCOL(row), 1);
}

BOOL CTableAutomation::IsSampleSelected(const QString& sampleId, const QString& name)
{
    const short row = m_table.Model().GetRowPosBySampleIdName(sampleId);
    const short col = m_table.Model().GetColumnTblPos(name);
    if (!m_table.Grid() || row < 1 || col < 1)
        return FALSE;
    for (const TevGrid::CGXRange& r : m_table.Grid()->GetSelection()) {
        // A selection can stand for whole rows, columns or the table, so it is first turned into
        // real cell bounds. All four edges belong to it: row 3, column 2 lies in rows 2 to 4,
        // columns 1 to 2.
        const TevGrid::CGXRange e = r.ExpandTo(m_table.Grid()->GetRowCount(), m_table.Grid()->GetColCount());
        if (ROWCOL(row) >= e.top && ROWCOL(row) <= e.bottom && ROWCOL(col) >= e.left &&
            ROWCOL(col) <= e.right)
            return TRUE;
    }
    return FALSE;
}

Variant CTableAutomation::GetBlankList()
{
    Variant out;
    // With no blanks pending the host gets an empty Variant, not an array of length zero.
    if (!m_table.Equations().IsBlankActive() || m_table.Blanks().BlankManager().PendingBlanks().isEmpty())
        return out;
    const QStringList& pending = m_table.Blanks().BlankManager().PendingBlanks();
    SAFEARRAY* array = SafeArrayCreateVector(VT_I2, 0, ULONG(pending.size()));
    if (!array)
        return out;
    for (LONG i = 0; i < LONG(pending.size()); ++i) {
        // The host receives row positions, not names. The variable must stay a SHORT, because
        // SafeArrayPutElement copies an element of the array's VT_I2 size from its address.
        const SHORT row = m_table.Model().GetRowPosBySampleIdName(pending[i]);
        SafeArrayPutElement(array, &i, &row);
    }
    // From here the Variant owns the array and frees it when cleared, so the array must not be
    // destroyed separately.
    out.vt = VT_ARRAY | VT_I2;
    out.parray = array;
    return out;
}

SHORT CTableAutomation::GetSampleType(const QString& sampleId)
{
    CColumnNode* ids = m_table.Model().FindColumnByType(colSampleId);
    // -1 says that the table has no sample-ID column at all.
    return ids ? ids->GetCellType(sampleId, FALSE) : SHORT(-1);
}

Variant CTableAutomation::GetSampleIdsById()
{
    Variant out;
    if (FAILED(Platform::Com::PutBstrVector(&out, GetSampleIds())))
        VariantClear(&out);
    return out;
}

CTableAutomation::Scode CTableAutomation::ValidateEquationById(const QString& equation, QString* rebuilt)
{
    QString text;
    // The text is handed back whatever the result, so rebuilt must point to a string even when the
    // equation turns out invalid.
    const HRESULT hr = ValidateEquation(equation, text);
    *rebuilt = text;
    return Scode(hr);
}

// ---- members that hand on to the table's own operations ----

LONG CTableAutomation::AddInstrumentData(const QString& column, const QString& sampleId,
                                         const QString& sampleType, const VARIANT& x, const VARIANT& y,
                                         const QString& time, const QString& date)
{
    return m_table.UserEntry().DoAddInstrumentData(column, sampleId, sampleType, x, y, time, date);
}

LONG CTableAutomation::AddEquationsColParams(const QString& column, SHORT type, const QString& formula,
                                             const QString& unmodifiedFormula, const QString& operand1,
                                             const QString& operand2, const QString& operand3,
                                             const QString& operators)
{
    // SetEquationParams answers 1 for success, which becomes the host's 0; any other answer
    // becomes 1.
    return m_table.Equations().SetEquationParams(column, type, formula, unmodifiedFormula, operand1, operand2,
                                                 operand3, operators) == 1
               ? 0
               : 1;
}

LONG CTableAutomation::AddCalcCurveParams(const CTableCalibrationData& record)
{
    return m_table.Equations().SetCalibrationParameters(record) ? 0 : 1;
}

LONG CTableAutomation::SetDataAcquireMode(BOOL fromInstrument)
{
    return m_table.UserEntry().SetDataAcquireModeHelper(fromInstrument) ? 0 : 1;
}

LONG CTableAutomation::DoBlanks(LONG on)
{
    m_table.Blanks().SetDoingBlanks(on);
    return 0;
}

LONG CTableAutomation::CheckForCompletedSamples(BOOL check)
{
    // Keeps the lowest bit alone, so both 1 and the automation TRUE of -1 arrive as 1.
    m_table.EntryState().SetCheckCompletedSamples(check & 1);
    return 0;
}

// ---- the members whose framework form is a plain answer or a look-up ----

BOOL CTableAutomation::GetGLPStatus() const
{
    return m_table.SaveState().GLPStatusFlag();
}

LONG CTableAutomation::ChangeCommentsColName(const QString& name)
{
    return changeFixedName(colComments, name);
}

LONG CTableAutomation::ChangeConcColName(const QString& name)
{
    return changeFixedName(colConcentration, name);
}

LONG CTableAutomation::ChangeSampleIDColName(const QString& name)
{
    return changeFixedName(colSampleId, name);
}

SHORT CTableAutomation::GetMaint1Method()
{
    return 0;
}

// Setting has no effect, and GetMaint1Method answers 0 whatever was passed.
void CTableAutomation::SetMaint1Method(SHORT) {}

BOOL CTableAutomation::GetUpdateList()
{
    return TRUE;
}

LONG CTableAutomation::AddMenuItem(const QString&)
{
    // Hosts get a status code here, not the 0 or 1 of the other members. ShowAllRows answers in
    // the same way.
    return kScodeNotImplemented;
}

LONG CTableAutomation::ShowAllRows(BOOL)
{
    return kScodeNotImplemented;
}

QString CTableAutomation::GetExcludeColName()
{
    return firstUndeletedName(colExclude);
}

QString CTableAutomation::GetTypeColName()
{
    return firstUndeletedName(colType);
}

QString CTableAutomation::GetTimeColName()
{
    return firstUndeletedName(colTime);
}

QString CTableAutomation::GetDateColName()
{
    return firstUndeletedName(colDate);
}

QString CTableAutomation::GetSampleIDColName()
{
    return firstUndeletedName(colSampleId);
}

QString CTableAutomation::GetConcColName()
{
    return firstUndeletedName(colConcentration);
}

QString CTableAutomation::GetCommentsColName()
{
    return firstUndeletedName(colComments);
}

LONG CTableAutomation::AddRow(const QString& sampleId)
{
    // The row sequence answers TRUE for success, turned here into the host's 0.
    return m_table.RowSequence().AddSampleIdRow(sampleId) ? 0 : 1;
}

SHORT CTableAutomation::GetDigitFormatValue()
{
    return SHORT(m_table.EntryState().GetDigitFormat());
}

QString CTableAutomation::GetCurrentSampleRepeatName()
{
    return m_table.RepeatState().GetCurrentStem();
}

SHORT CTableAutomation::GetCurrentSampleRepeatPos(const QString&)
{
    // The argument is not looked at: the answer is about the repeat now in progress, whichever
    // sample the host names. GetSampleSequencePos does the same.
    return m_table.RepeatState().GetCurrentRepeat();
}

SHORT CTableAutomation::GetSampleIDTblPos(const QString& sampleId)
{
    return m_table.Model().GetSampleIDCurrentTblPos(sampleId);
}

SHORT CTableAutomation::GetSampleSequencePos(const QString&)
{
    return m_table.RepeatState().GetSampleSequence();
}

BOOL CTableAutomation::HaveMeasuredData()
{
    return m_table.EntryState().HaveMeasurementFlag();
}

BOOL CTableAutomation::GetSecurityStatus() const
{
    return m_table.HasSecurity();
}

BOOL CTableAutomation::IsTableEmpty() const
{
    return m_table.EntryState().IsTableEmptyFlag();
}

BOOL CTableAutomation::IsTableWithRowData() const
{
    return m_table.EntryState().HasRowData();
}

BOOL CTableAutomation::IsDoingBlanks() const
{
    // prepareBlankRead relies on this flag, whereas GetBlankList asks the equations whether a
    // blank is active. The two can differ, so one must not be put in place of the other.
    return m_table.Blanks().BlankManager().m_bDoingBlanks;
}

} // namespace PhotoTbl
