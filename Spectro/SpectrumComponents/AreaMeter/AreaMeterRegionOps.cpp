// The area meter's region operations and the rules of its table's edits.
#include "Spectro/SpectrumComponents/AreaMeter/AreaMeterCtrl.h"

#include "Common/TevOcx/PropExchange.h"
#include "Common/TevUtil/IntlNumber.h"
#include "Common/TevUtil/MessageService.h"
#include "Common/TevUtil/TextFormat.h"
#include "Spectro/SpectrumComponents/AreaMeter/AreaMeterGridWnd.h"
#include "Spectro/SpectrumComponents/AreaMeter/AreaMeterStrings.h"
#include "Spectro/SpectrumComponents/AreaMeter/AreaMeterUndo.h"

namespace AreaMeter {

namespace {

// Returns the button pressed. Plain notices ignore it; the removal question compares it with
// IDYES.
int ask(const QString& message, UINT id, UINT style)
{
    TevUtil::Message m;
    m.text = message;
    m.style = style;
    m.id = id;
    return TevUtil::messageService().show(m);
}

// An OLE colour may name a system colour instead of holding one, so it is resolved before storing.
// Orange with red 255, green 128, blue 0 becomes 0x0080FF, red in the lowest byte.
COLORREF_t toColorRef(LONG colour)
{
    const QColor c = TevOcx::TranslateColor(TevOcx::OLE_COLOR(colour));
    return COLORREF_t(c.red() | (c.green() << 8) | (c.blue() << 16));
}

// An unset value gives an empty cell instead of a number, which keeps the new-region row blank
// until something is typed.
QString cell(double value, int decimals)
{
    return IsSet(value) ? TevUtil::CIntlNumber(value, decimals).Format(decimals) : QString();
}

} // namespace

// A text of the library (its language library, else the built-in one); its small ids meet other
// libraries' texts along the resource chain.
QString CAreaMeterCtrl::Text(UINT id)
{
    QString s;
    Platform::Resources::loadComponentString(areaMeterBuiltInResources(), id, s);
    return s;
}

void CAreaMeterCtrl::Record(int kind, const QString& dataSet, const CAcRegionObj& region, double oldA,
                            double oldB, double newA, double newB, const QString& oldText,
                            const QString& newText)
{
    // While undo or redo replays a task, the same operations run again; recording them would put
    // new tasks on the list being replayed.
    if (m_replaying)
        return;
    auto* task = new CAreaMeterTask(*this, TaskKind(kind), dataSet, region);
    // What the numbers mean depends on the kind: start and end for a range, the divisor in the
    // first of each pair, colour and hatch for a colour. Adding and removing pass zeros and rely
    // on the region itself.
    task->oldA = oldA;
    task->oldB = oldB;
    task->newA = newA;
    task->newB = newB;
    task->oldText = oldText;
    task->newText = newText;
    AddUndoTask(task);
}

void CAreaMeterCtrl::RecordColorTask(int row, LONG oldColour, LONG oldHatch, LONG newColour, LONG newHatch)
{
    CAcDataObj* set = shown();
    const CAcRegionObj* r = set ? set->regions.FindByRow(row) : nullptr;
    // Called before the colour is changed, so the region passed still has its old look and the new
    // one travels in the arguments.
    if (r)
        Record(TaskColour, set->name, *r, oldColour, oldHatch, newColour, newHatch);
}

// Colour and hatch are written only on success, so after FALSE the caller still has the values it
// started with.
BOOL CAreaMeterCtrl::ChooserStart(int row, LONG& colour, LONG& hatch)
{
    CAcDataObj* set = shown();
    const CAcRegionObj* r = set ? set->regions.FindByRow(row) : nullptr;
    if (!r)
        return FALSE;
    colour = LONG(r->colour);
    hatch = r->hatch;
    return TRUE;
}

void CAreaMeterCtrl::ApplyChosenColour(int row, LONG colour, int hatch)
{
    CAcDataObj* set = shown();
    const CAcRegionObj* r = set ? set->regions.FindByRow(row) : nullptr;
    if (!r)
        return;
    // Choosing the look the region already has leaves no undo step, though the steps below still
    // run.
    if (LONG(r->colour) != colour || r->hatch != hatch)
        RecordColorTask(row, LONG(r->colour), r->hatch, colour, hatch);
    SetRegionColor(row, colour, hatch);
    // Looked up again because SetRegionColor has refilled the table in between.
    r = set->regions.FindByRow(row);
    // A row that lacks a limit is not announced. A colour chosen on the new-region row stays with
    // it and goes out when the row receives both limits.
    if (r && r->HasLimits())
        Announce(false, set->name, *r, m_zeroBaseline);
    SetModifiedFlag();
}

void CAreaMeterCtrl::ReplayRegionColor(int row, LONG colour, LONG hatch)
{
    // Sets and announces the colour as ApplyChosenColour does, but records no task and does not
    // set the control's modified flag.
    SetRegionColor(row, colour, hatch);
    CAcDataObj* set = shown();
    const CAcRegionObj* r = set ? set->regions.FindByRow(row) : nullptr;
    if (r && r->HasLimits())
        Announce(false, set->name, *r, m_zeroBaseline);
}

void CAreaMeterCtrl::AppendNewRegionRow(CAcDataObj& set, int row)
{
    // The default colour is asked for when the blank row is made, so its swatch already shows the
    // colour its region will get.
    set.regions.AppendNewRegionRow(row, NextDefaultColor());
}

// Both signals carry the same values. The baseline comes from the caller, because RecalcAreas uses
// each data set's own setting and the edits use the control's.
void CAreaMeterCtrl::Announce(bool added, const QString& name, const CAcRegionObj& r, BOOL zero)
{
    const auto colour = LONG(r.colour);
    if (added)
        emit AddArea(name, r.areaId, r.start, r.end, colour, SHORT(r.hatch), zero);
    else
        emit UpdateArea(name, r.areaId, r.start, r.end, colour, SHORT(r.hatch), zero);
}

void CAreaMeterCtrl::History(const QString& line)
{
    // A history line is sent under the shown data set's name, so nothing is sent while none is
    // shown.
    if (!m_shown.isEmpty())
        emit HistoryChange(m_shown, line, 1);
}

void CAreaMeterCtrl::HistoryLimits(UINT id, int row, double start, double end)
{
    const int p = m_rangeDecPts;
    // Each number is preceded by its decimals: row 3 from 400 to 500 with 2 places passes 3, 2,
    // 400, 2, 500.
    History(TevUtil::FormatTextOf(Text(id), row, p, start, p, end));
}

void CAreaMeterCtrl::DefaultDivisor(const CAcDataObj& set, CAcRegionObj& region, int row) const
{
    // A new region takes over the divisor of the row above. Below a row with 2.5 it starts with
    // 2.5; the only row, or one below an unset divisor, starts with 1.
    const CAcRegionObj* above = set.regions.RowCount() > 1 ? set.regions.FindByRow(row - 1) : nullptr;
    region.divisor = above && IsSet(above->divisor) ? above->divisor : 1.0;
}

BOOL CAreaMeterCtrl::AddRegion(const char* name, double start, double end, LONG colour, SHORT hatch,
                               const char* description)
{
    // A null name becomes an empty one and is then looked up like any other.
    const QString key = QString::fromUtf8(name ? name : "");
    CAcRegionObj added;
    if (!DoAddRegion(key, start, end, colour, hatch, QString::fromUtf8(description ? description : ""),
                     &added))
        return FALSE;
    // DoAddRegion records nothing itself, so each caller that wants an undo step does it here with
    // the copy, which already holds the row, the snapped limits and the calculated area.
    Record(TaskAddRegion, key, added, 0, 0, 0, 0);
    SetModifiedFlag();
    return TRUE;
}

BOOL CAreaMeterCtrl::AddRegionWithDivisor(const char* name, double start, double end, LONG colour,
                                          SHORT hatch, const char* description, double divisor)
{
    const QString key = QString::fromUtf8(name ? name : "");
    CAcRegionObj added;
    // The divisor given replaces the one the region would otherwise take from the row above; the
    // rest runs as in AddRegion.
    if (!DoAddRegion(key, start, end, colour, hatch, QString::fromUtf8(description ? description : ""),
                     &added, divisor))
        return FALSE;
    Record(TaskAddRegion, key, added, 0, 0, 0, 0);
    SetModifiedFlag();
    return TRUE;
}

BOOL CAreaMeterCtrl::DoAddRegion(const QString& name, double start, double end, LONG colour, SHORT hatch,
                                 const QString& description, CAcRegionObj* copy,
                                 std::optional<double> divisor)
{
    CAcDataObj* set = find(name);
    // Limits must lie within the points for the area to be defined.
    if (!set || !set->Span().Contains(start) || !set->Span().Contains(end))
        return FALSE;
    // The blank last row itself becomes the region, and a new blank row follows it. With three
    // rows, the region takes row 3 and row 4 is appended. Limits are checked before this, so a
    // refused call changes nothing.
    CAcRegionObj* r = set->regions.NewRegionRow();
    if (!r)
        return FALSE;
    const int row = r->row;
    if (divisor)
        r->divisor = *divisor;
    else
        DefaultDivisor(*set, *r, row);
    // Snapping comes before the calculation and the announcement, so area, signal, history and
    // undo all see the same stored limits.
    SnapToDataPoint(set->Span(), start);
    SnapToDataPoint(set->Span(), end);
    r->start = start;
    r->end = end;
    r->description = description;
    // For colour and hatch, -1 keeps what the new-region row already has, including a look the
    // user chose there.
    if (colour != -1)
        r->colour = toColorRef(colour);
    if (hatch != -1)
        r->hatch = hatch;
    set->Calculate(*r, m_zeroBaseline, m_factor);
    Announce(true, name, *r, m_zeroBaseline);
    HistoryLimits(IDS_HISTORY_ADD, row, r->start, r->end);
    // The copy is taken before the new row is appended, and the region is not touched through its
    // pointer afterwards.
    if (copy)
        *copy = *r;
    AppendNewRegionRow(*set, row + 1);
    Refill(*set);
    set->modified = true;
    return TRUE;
}

BOOL CAreaMeterCtrl::RemoveRegion(const char* name, double start, double end)
{
    const QString key = QString::fromUtf8(name ? name : "");
    CAcRegionObj removed;
    if (!DoRemoveRegion(key, start, end, &removed))
        return FALSE;
    // Only a removal by two set limits can be undone and marks the document changed.
    if (IsSet(start) && IsSet(end)) {
        Record(TaskRemoveRegion, key, removed, 0, 0, 0, 0);
        SetModifiedFlag();
    }
    return TRUE;
}

BOOL CAreaMeterCtrl::DoRemoveRegion(const QString& name, double start, double end, CAcRegionObj* copy)
{
    CAcDataObj* set = find(name);
    if (!set)
        return FALSE;
    // The removed region comes back by value, so its id, row and limits are still at hand for the
    // signal and the history after it has left the list.
    const auto removed = set->regions.Remove(start, end);
    if (!removed)
        return FALSE;
    if (copy)
        *copy = *removed;
    // With a limit unset there is no area to report, so neither signal nor history line is sent,
    // but the table is refilled all the same.
    const bool real = IsSet(start) && IsSet(end);
    if (real) {
        emit RemoveArea(name, removed->areaId, removed->start, removed->end);
        HistoryLimits(IDS_HISTORY_REMOVE, removed->row, removed->start, removed->end);
    }
    Refill(*set);
    set->modified = true;
    return TRUE;
}

void CAreaMeterCtrl::RemoveAllRegions(const char* name)
{
    const QString key = QString::fromUtf8(name ? name : "");
    CAcDataObj* set = find(key);
    if (!set)
        return;
    // Going from the last row up keeps the numbers of the rows still to be removed valid. The
    // blank row goes too and is made anew as row 1. No question is asked and no undo task is
    // recorded.
    for (int row = set->regions.RowCount(); row >= 1; --row) {
        const auto removed = set->regions.RemoveRow(row);
        if (removed && removed->HasLimits())
            emit RemoveArea(key, removed->areaId, removed->start, removed->end);
    }
    AppendNewRegionRow(*set, 1);
    Refill(*set);
}

void CAreaMeterCtrl::ReinsertRegion(const QString& name, const CAcRegionObj& region)
{
    CAcDataObj* set = find(name);
    if (!set)
        return;
    CAcRegionObj& r = set->regions.Reinsert(region);
    // Baseline mode and factor may have changed since the region was removed, so its saved area is
    // not relied on.
    if (r.HasLimits())
        set->Calculate(r, m_zeroBaseline, m_factor);
    // The values sent below come from this copy, so they do not depend on what the refill does.
    const CAcRegionObj back = r;
    Refill(*set);
    Announce(true, name, back, m_zeroBaseline);
    HistoryLimits(IDS_HISTORY_ADD, back.row, back.start, back.end);
}

int CAreaMeterCtrl::CurrentRow(CAcDataObj& set) const
{
    // During replay the row comes from the task, not from where the user's cell happens to be.
    if (m_replaying)
        return m_replayRow;
    // No current cell: the new-region row becomes current.
    if (set.currentRow < 1 || set.currentRow > set.regions.RowCount())
        set.currentRow = set.regions.RowCount();
    // A corrected row has been stored in the data set by now: a current row of 5 with three rows
    // left becomes 3 for later calls too.
    return set.currentRow;
}

void CAreaMeterCtrl::SetRange(double start, double end)
{
    if (!IsTokenEnabled(kTokenEdit))
        return;
    // Ordered before the check, so 500 to 400 is tested and stored as 400 to 500.
    if (start > end)
        std::swap(start, end);
    CAcDataObj* set = shown();
    if (!set)
        return;
    const PointSpan span = set->Span();
    if (!span.Usable() || start < span.Lowest() || end > span.Highest()) {
        ask(Text(IDS_RANGE_OUTSIDE_DATA), IDS_RANGE_OUTSIDE_DATA, MB_OK);
        return;
    }
    // Snapped before the comparison below, so limits that land on the region's present points
    // count as no change and leave no undo step.
    SnapToDataPoint(span, start);
    SnapToDataPoint(span, end);
    const int row = CurrentRow(*set);
    // On the blank last row the range makes a new region, on any other row it moves the existing
    // one. DoAddRegion announces and writes history itself, leaving only the undo task and the
    // modified flag here.
    if (row == set->regions.RowCount()) {
        CAcRegionObj added;
        if (DoAddRegion(set->name, start, end, -1, -1, QString(), &added)) {
            Record(TaskAddRegion, set->name, added, 0, 0, 0, 0);
            SetModifiedFlag();
        }
        return;
    }
    CAcRegionObj* r = set->regions.FindByRow(row);
    if (!r || (r->start == start && r->end == end))
        return;
    const double oldStart = r->start, oldEnd = r->end;
    // Recorded while the region still has its old limits; the new ones go along as arguments.
    Record(TaskRange, set->name, *r, oldStart, oldEnd, start, end);
    set->modified = true;
    SetModifiedFlag();
    r->start = start;
    r->end = end;
    set->Calculate(*r, m_zeroBaseline, m_factor);
    Refill(*set);
    Announce(false, set->name, *r, m_zeroBaseline);
    const int p = m_rangeDecPts;
    History(TevUtil::FormatTextOf(Text(IDS_HISTORY_RANGE), row, p, oldStart, p, oldEnd, p, start, p, end));
}

void CAreaMeterCtrl::SetRegionDivisor(double divisor)
{
    CAcDataObj* set = shown();
    if (!set)
        return;
    const int row = CurrentRow(*set);
    CAcRegionObj* r = set->regions.FindByRow(row);
    // An unchanged divisor ends here, with no undo step, signal or history line.
    if (!r || r->divisor == divisor)
        return;
    const double old = r->divisor;
    Record(TaskDivisor, set->name, *r, old, 0, divisor, 0);
    set->modified = true;
    SetModifiedFlag();
    r->divisor = divisor;
    set->Calculate(*r, m_zeroBaseline, m_factor);
    Refill(*set);
    Announce(false, set->name, *r, m_zeroBaseline);
    // A divisor is written with the decimals of the results, not with those of the range.
    const int p = m_resultsDecPts;
    History(TevUtil::FormatTextOf(Text(IDS_HISTORY_DIVISOR), row, p, old, p, divisor));
}

void CAreaMeterCtrl::SetRegionColor(int row, LONG colour, LONG hatch)
{
    CAcDataObj* set = shown();
    CAcRegionObj* r = set ? set->regions.FindByRow(row) : nullptr;
    if (!r)
        return;
    // The bare change, shared by user choice and replay: callers see to undo, announcement and the
    // control's modified flag. Only the colour is translated; the hatch is stored as given.
    r->colour = toColorRef(colour);
    r->hatch = hatch;
    set->modified = true;
    Refill(*set);
}

void CAreaMeterCtrl::SetRegionDescription(int row, const QString& value)
{
    CAcDataObj* set = shown();
    if (CAcRegionObj* r = set ? set->regions.FindByRow(row) : nullptr) {
        // Sets the text and refills the table, without an undo task, history line or signal.
        r->description = value;
        Refill(*set);
    }
}

BOOL CAreaMeterCtrl::GetRegionValue(int row, double& value, int kind) const
{
    const CAcDataObj* set = shown();
    const CAcRegionObj* r = set ? set->regions.FindByRow(row) : nullptr;
    if (!r)
        return FALSE;
    // Kinds 2 to 6 are the table's column numbers and 0 is the area's id. Kind 1, the colour
    // column, is refused because GetRegionColor serves it. TRUE means the row exists; a value of
    // an unfinished row may still be unset.
    switch (kind) {
    case 0:
        value = r->areaId;
        return TRUE;
    case 2:
        value = r->start;
        return TRUE;
    case 3:
        value = r->end;
        return TRUE;
    case 4:
        value = r->divisor;
        return TRUE;
    case 5:
        value = r->area;
        return TRUE;
    case 6:
        value = r->result;
        return TRUE;
    default:
        return FALSE;
    }
}

BOOL CAreaMeterCtrl::GetRegionColor(int row, LONG& colour, LONG& hatch) const
{
    const CAcDataObj* set = shown();
    const CAcRegionObj* r = set ? set->regions.FindByRow(row) : nullptr;
    // The colour cell's painting relies on this answer to leave a row without a region alone.
    if (!r)
        return FALSE;
    colour = LONG(r->colour);
    hatch = r->hatch;
    return TRUE;
}

void CAreaMeterCtrl::RecalcAreas(const QString& name)
{
    for (auto& [key, set] : m_sets) {
        // An empty name recalculates every data set; otherwise only the one whose key matches.
        if (!name.isEmpty() && key != name)
            continue;
        for (int row = set->regions.RowCount(); row >= 1; --row) {
            CAcRegionObj* r = set->regions.FindByRow(row);
            if (!r || !r->HasLimits())
                continue;
            // Each data set is calculated with its own baseline mode and factor here, while the
            // single edits use the control's.
            set->Calculate(*r, set->zeroBaseline, set->factor);
            Announce(false, key, *r, set->zeroBaseline);
        }
        Refill(*set);
    }
}

// ---- the table ----

QStringList CAreaMeterCtrl::RowTexts(int row) const
{
    const CAcDataObj* set = shown();
    return set ? RowTexts(*set, row) : QStringList();
}

QStringList CAreaMeterCtrl::RowTexts(const CAcDataObj& set, int row) const
{
    const CAcRegionObj* r = set.regions.FindByRow(row);
    if (!r)
        return {};
    // The order is that of table columns 1 to 7, so the entry for column c is at c - 1. Limits use
    // the range decimals, while divisor, area and result use the results decimals.
    return {QString::number(r->hatch),
            cell(r->start, m_rangeDecPts),
            cell(r->end, m_rangeDecPts),
            cell(r->divisor, m_resultsDecPts),
            cell(r->area, m_resultsDecPts),
            cell(r->result, m_resultsDecPts),
            r->description};
}

CAreaMeterGridWnd* CAreaMeterCtrl::shownTable() const
{
    // Null both when no data set is shown and when the shown one has no table.
    const CAcDataObj* set = shown();
    return set ? set->table : nullptr;
}

void CAreaMeterCtrl::Refill(CAcDataObj& set)
{
    if (!set.table)
        return;
    // The count includes the blank row, so three regions need four rows. It is set before filling
    // because FillRow can add rows but not take surplus ones away.
    const auto rows = TevGrid::ROWCOL(set.regions.RowCount());
    if (set.table->GetRowCount() != rows)
        set.table->SetRowCount(rows);
    for (const CAcRegionObj* r : set.regions.InRowOrder())
        set.table->FillRow(
            r->row, RowTexts(set, r->row),
            QColor(int(r->colour & 0xFF), int((r->colour >> 8) & 0xFF), int((r->colour >> 16) & 0xFF)));
}

void CAreaMeterCtrl::SetCurrentCell(int row)
{
    CAcDataObj* set = shown();
    if (!set)
        return;
    // Stored for the blank row as well, so that a following SetRange adds a region there. Moving
    // to any other row sends UpdateArea although nothing in the region has changed.
    set->currentRow = row;
    if (row == set->regions.RowCount())
        return;
    if (const CAcRegionObj* r = set->regions.FindByRow(row))
        Announce(false, set->name, *r, m_zeroBaseline);
}

BOOL CAreaMeterCtrl::CommitCell(int row, int column, const QString& typed)
{
    // A message box or a refill can end the edit a second time while the first commit still runs;
    // the inner call then reports success and does nothing.
    if (m_committing)
        return TRUE;
    m_committing = true;
    // Cleared at each commit, so a number refused earlier cannot reopen the editor after a
    // different refusal.
    m_unreadNumber = false;
    struct Clear {
        bool& flag;
        // Runs on every way out, so an early return cannot leave the table refusing all later
        // edits.
        ~Clear() { flag = false; }
    } clear{m_committing};

    // A limit or divisor cannot be emptied by clearing its cell; a description can.
    if (typed.isEmpty() && column != kColumnDescription)
        return FALSE;
    CAcDataObj* set = shown();
    CAcRegionObj* r = set ? set->regions.FindByRow(row) : nullptr;
    if (!r)
        return FALSE;
    // The row shows the region afterwards, whether the text was taken or refused.
    struct Refiller {
        // Declared after the clearing object and so destroyed before it: the refill still runs
        // with the commit flag set, and an edit it ends is ignored.
        CAreaMeterCtrl& ctrl;
        CAcDataObj& set;
        ~Refiller() { ctrl.Refill(set); }
    } refiller{*this, *set};
    // Kept before anything changes, because snapping and swapping can alter both limits and undo
    // and history need the former ones.
    const double oldStart = r->start, oldEnd = r->end, oldDivisor = r->divisor;
    const QString oldDescription = r->description;
    double v = 0;
    if (column != kColumnDescription) {
        TevUtil::CIntlNumber number;
        if (!number.Parse(typed)) {
            ask(Text(IDS_INVALID_NUMBER), IDS_INVALID_NUMBER, MB_OK | MB_ICONEXCLAMATION);
            m_unreadNumber = true;
            return FALSE;
        }
        v = number.GetNumber();
    }
    const PointSpan span = set->Span();
    switch (column) {
    case kColumnStart:
    case kColumnEnd:
        if (!span.Contains(v)) {
            ask(Text(IDS_RANGE_OUTSIDE_DATA), IDS_RANGE_OUTSIDE_DATA, MB_OK);
            return FALSE;
        }
        // The swap below can move a typed value to the other column: in a region from 400 to 500,
        // typing 600 as the start gives 500 to 600.
        SnapToDataPoint(span, v);
        (column == kColumnStart ? r->start : r->end) = v;
        // Whenever both limits are set the smaller one is the start, also on negative X.
        if (r->HasLimits() && r->start > r->end)
            std::swap(r->start, r->end);
        break;
    case kColumnDivisor:
        // Refused before storing, so the region keeps its former divisor.
        if (v == 0) {
            ask(Text(IDS_ZERO_DIVISOR), IDS_ZERO_DIVISOR, MB_OK);
            return FALSE;
        }
        r->divisor = v;
        break;
    case kColumnDescription:
        r->description = typed;
        break;
    default:
        return FALSE;
    }
    // A row with only one limit keeps what was typed and counts as accepted, but it is not yet a
    // region: nothing is calculated, announced or recorded for it.
    if (!r->HasLimits())
        return TRUE;
    if (!IsSet(r->divisor))
        DefaultDivisor(*set, *r, row);
    set->Calculate(*r, m_zeroBaseline, m_factor);
    // The edit that completes the blank row makes it a region, so it is announced and recorded as
    // an addition whichever column was typed. The copy is taken before the next blank row is
    // appended and serves the calls after it.
    if (row == set->regions.RowCount()) {
        Announce(true, set->name, *r, m_zeroBaseline);
        const CAcRegionObj added = *r;
        AppendNewRegionRow(*set, row + 1);
        HistoryLimits(IDS_HISTORY_ADD, row, added.start, added.end);
        Record(TaskAddRegion, set->name, added, 0, 0, 0, 0);
    } else {
        Announce(false, set->name, *r, m_zeroBaseline);
        if (column == kColumnDescription) {
            Record(TaskDescription, set->name, *r, 0, 0, 0, 0, oldDescription, r->description);
            History(TevUtil::FormatTextOf(Text(IDS_HISTORY_DESCRIPTION), row));
        } else if (column == kColumnDivisor) {
            Record(TaskDivisor, set->name, *r, oldDivisor, 0, r->divisor, 0);
            const int p = m_resultsDecPts;
            History(TevUtil::FormatTextOf(Text(IDS_HISTORY_DIVISOR), row, p, oldDivisor, p, r->divisor));
        } else {
            // Both limits are recorded even when one was typed, since a swap may have changed the
            // pair.
            Record(TaskRange, set->name, *r, oldStart, oldEnd, r->start, r->end);
            const int p = m_rangeDecPts;
            History(TevUtil::FormatTextOf(Text(IDS_HISTORY_RANGE), row, p, oldStart, p, oldEnd, p, r->start,
                                          p, r->end));
        }
    }
    set->modified = true;
    SetModifiedFlag();
    return TRUE;
}

void CAreaMeterCtrl::OnDeleteRegions(int first, int last)
{
    CAcDataObj* set = shown();
    if (!set)
        return;
    first = std::max(first, 1);
    // The blank row cannot be deleted. With four rows, a request for 2 to 9 becomes 2 to 3; with
    // the blank row alone, last becomes 0 and the call ends below.
    if (last >= set->regions.RowCount())
        last = set->regions.RowCount() - 1;
    if (last < first)
        return;
    // One question covers the whole range, and any answer but Yes leaves everything as it was.
    const QString question = TevUtil::FormatTextOf(Text(IDS_ASK_REMOVE), first, last);
    if (ask(question, IDS_ASK_REMOVE, MB_YESNO | MB_ICONQUESTION) != IDYES)
        return;
    // Removed from the bottom up so that the remaining numbers stay valid. Each row gets its own
    // undo task, signal and history line, so deleting rows 2 to 3 records two tasks, row 3 first.
    for (int row = last; row >= first; --row) {
        const auto removed = set->regions.RemoveRow(row);
        if (!removed)
            continue;
        emit RemoveArea(set->name, removed->areaId, removed->start, removed->end);
        Record(TaskRemoveRegion, set->name, *removed, 0, 0, 0, 0);
        set->modified = true;
        SetModifiedFlag();
        HistoryLimits(IDS_HISTORY_REMOVE, row, removed->start, removed->end);
    }
    Refill(*set);
}

void CAreaMeterCtrl::DeleteKey()
{
    CAcDataObj* set = shown();
    // The user's right to delete is tested here, not in OnDeleteRegions, so another caller of that
    // method has to test it itself.
    if (!set || set->currentRow < 1 || !IsTokenEnabled(kTokenDelete))
        return;
    // On the blank row nothing is asked or removed: for row 4 of 4, last is reduced to 3 and falls
    // below first.
    OnDeleteRegions(set->currentRow, set->currentRow);
}

} // namespace AreaMeter
