// The peak finder's settings: detection settings redo the active data set and record a
// CNumberTask, marking settings mark every data set again and record an UndoProp; undo and redo
// of the control's own tasks come back through ReplaySetting.
#include "Spectro/SpectrumComponents/PeakFinder/PeakFinderCtrl.h"

#include "Common/TevOcx/UndoProp.h"
#include "Spectro/SpectrumComponents/PeakFinder/PeakFinderIds.h"
#include "Spectro/SpectrumComponents/PeakFinder/PeakFinderShared.h"
#include "Spectro/SpectrumComponents/PeakFinder/PeakFinderUndo.h"

namespace PeakFinder {

namespace {

// Each detection setting's kind: its dispatch id, its undo text and its value in the settings.
struct SettingRow {
    SettingKind kind;
    DISPID id;
    UINT undoText;
};
// A new kind needs a row here and a case in putSetting as well, and RecordSetting gives any kind
// it has no case for an int task.
constexpr SettingRow kSettings[] = {
    {KindThreshold, DISPID_PEAKTHRESHOLD, IDS_UNDO_THRESHOLD},
    {KindPoints, DISPID_NPOINTSPERPEAK, IDS_UNDO_POINTS},
    {KindInterpolate, DISPID_BINTERPOLATE, IDS_UNDO_INTERPOLATE},
    {KindInterval, DISPID_INTERVAL, IDS_UNDO_INTERVAL},
    {KindAverage, DISPID_BAVERAGE, IDS_UNDO_AVERAGE},
};

// Searches the rows in turn and gives null for a kind without one, so callers must test the
// result: RecordSetting then adds no undo task and ReplaySetting refuses the replay.
const SettingRow* settingRow(int kind)
{
    for (const SettingRow& row : kSettings)
        if (row.kind == kind)
            return &row;
    return nullptr;
}

// Writes a kind's value into a settings record; false for an unknown kind.
bool putSetting(DetectionSettings& s, int kind, double value)
{
    switch (kind) {
    case KindThreshold:
        s.threshold = value;
        return true;
    case KindPoints:
        // Every kind's value travels as a double, so the count is narrowed here and a fraction is
        // dropped: 5.7 would be stored as 5.
        s.pointsPerPeak = short(value);
        return true;
    case KindInterpolate:
        s.interpolate = value != 0;
        return true;
    case KindInterval:
        s.interval = value;
        return true;
    case KindAverage:
        s.average = value != 0;
        return true;
    }
    return false;
}

// Each kind of marks' label and style properties.
struct MarkRow {
    DISPID labelId, styleId;
    UINT labelUndo, styleUndo;
};
// The initialisers go by position: label id, style id, label undo text, style undo text. A swapped
// pair would still compile but make undo write to the wrong property.
constexpr MarkRow kPeakMarks{DISPID_LPKLABELTYPE, DISPID_NPKMARKSTYLE, IDS_UNDO_PK_LABEL, IDS_UNDO_PK_MARK};
constexpr MarkRow kValleyMarks{DISPID_LVLYLABELTYPE, DISPID_NVLYMARKSTYLE, IDS_UNDO_VLY_LABEL,
                               IDS_UNDO_VLY_MARK};

} // namespace

// ---- detection settings ----

void CPeakFinderCtrl::SaveDescriptions()
{
    // Must run before the rule handler, so that the undo task gets the descriptions as they stood
    // before the change. Without an active set the copy is emptied, which keeps an earlier set's
    // texts out of the next task.
    const CDataSetObj* set = activeSet();
    m_savedDescriptions = set ? set->detection().descriptions : std::vector<std::string>{};
}

// The property already holds the new value when this runs, so the setters pass the old one from
// m_baseline. Moving the baseline on at the end chains the tasks: a threshold going 0.01, 0.05,
// 0.1 records 0.01 to 0.05, then 0.05 to 0.1.
void CPeakFinderCtrl::RecordSetting(int kind, double before, double after)
{
    const SettingRow* row = settingRow(kind);
    if (row && CanUndoRedo()) {
        TevUtil::CTevUndoRedoTask* task = nullptr;
        // The task's number type follows the property's own: double, short, or int for the two
        // switches, whose values arrive as 0 or 1.
        switch (kind) {
        case KindThreshold:
        case KindInterval:
            task =
                new CNumberTask<double>(text(row->undoText), before, after, kind, *this, m_savedDescriptions);
            break;
        case KindPoints:
            task = new CNumberTask<short>(text(row->undoText), short(before), short(after), kind, *this,
                                          m_savedDescriptions);
            break;
        default:
            task = new CNumberTask<int>(text(row->undoText), int(before), int(after), kind, *this,
                                        m_savedDescriptions);
            break;
        }
        AddUndoTask(task);
    }
    // The flag and the baseline are updated even when undo is not available, so that a task
    // recorded later still starts from the right value.
    SetModifiedFlag();
    putSetting(m_baseline, kind, after);
}

// The detection setters share one order: store the property, save the descriptions, run the rule
// handler, record the step. During a replay they stop after storing, because ReplaySetting
// reapplies the rules and moves the baseline itself.
void CPeakFinderCtrl::SetPeakThreshold(double threshold)
{
    m_rules.properties.threshold = threshold;
    if (m_replayingUndo)
        return;
    SaveDescriptions();
    m_rules.OnThresholdChanged();
    RecordSetting(KindThreshold, m_baseline.threshold, threshold);
}

void CPeakFinderCtrl::SetPointsPerPeak(SHORT points)
{
    m_rules.properties.pointsPerPeak = points;
    if (m_replayingUndo)
        return;
    SaveDescriptions();
    m_rules.OnPointsPerPeakChanged();
    RecordSetting(KindPoints, m_baseline.pointsPerPeak, points);
}

void CPeakFinderCtrl::SetInterpolate(BOOL on)
{
    m_rules.properties.interpolate = on != FALSE;
    if (m_replayingUndo)
        return;
    SaveDescriptions();
    m_rules.OnInterpolationChanged();
    RecordSetting(KindInterpolate, m_baseline.interpolate, on != FALSE);
}

// Runs the same rule handler as SetInterpolate but records its own kind, so undo restores the
// interval and leaves the switch alone.
void CPeakFinderCtrl::SetInterval(double interval)
{
    m_rules.properties.interval = interval;
    if (m_replayingUndo)
        return;
    SaveDescriptions();
    m_rules.OnInterpolationChanged();
    RecordSetting(KindInterval, m_baseline.interval, interval);
}

void CPeakFinderCtrl::SetAverage(BOOL on)
{
    m_rules.properties.average = on != FALSE;
    if (m_replayingUndo)
        return;
    SaveDescriptions();
    m_rules.OnAveragingChanged();
    RecordSetting(KindAverage, m_baseline.average, on != FALSE);
}

// Writes the value past the setters into both the live settings and the baseline, then reapplies
// the rules with the saved descriptions. After undoing 0.05 to 0.1 both records hold 0.05, and the
// next edit is recorded from there. An unknown kind is refused before anything changes.
BOOL CPeakFinderCtrl::ReplaySetting(int kind, double value, const std::vector<std::string>* saved)
{
    const SettingRow* row = settingRow(kind);
    if (!row)
        return FALSE;
    // While this is set, a setter called from within Reapply only stores its value and adds no
    // task of its own.
    m_replayingUndo = true;
    putSetting(m_rules.properties, kind, value);
    putSetting(m_baseline, kind, value);
    m_rules.Reapply(saved);
    m_replayingUndo = false;
    emit BoundPropertyChanged(row->id);
    return TRUE;
}

// Puts the properties a page writes back between BeginBatch and EndBatch. The base class runs
// first in both calls, and a call that does not save opens no batch.
void CPeakFinderCtrl::PropPageHook(int begin, int saveAndValidate)
{
    CSpectroControl::PropPageHook(begin, saveAndValidate);
    if (!saveAndValidate)
        return;
    if (begin)
        m_rules.BeginBatch();
    else
        m_rules.EndBatch();
}

// ---- marking settings ----

void CPeakFinderCtrl::RemarkAll(bool peaks)
{
    // The old marks come off every set before the flags change and new marks are drawn.
    for (auto& [name, set] : m_sets)
        unmark(*set, peaks);
    // Either part is enough to turn marking on: label type 0 with style 3 marks, both 0 clears.
    // The result overwrites each set's own flag, including one switched by ToggleMarks, and
    // becomes the default.
    const bool on = (peaks ? m_marks.peakLabelType : m_marks.valleyLabelType) != 0 ||
                    (peaks ? m_marks.peakMarkStyle : m_marks.valleyMarkStyle) != 0;
    (peaks ? m_markPeaksDefault : m_markValleysDefault) = on;
    for (auto& [name, set] : m_sets) {
        (peaks ? set->markPeaks : set->markValleys) = on;
        if (on)
            mark(*set, peaks);
    }
}

void CPeakFinderCtrl::SetLabelType(bool peaks, LONG type)
{
    const MarkRow& row = peaks ? kPeakMarks : kValleyMarks;
    // A reference into m_markBaseline, so the assignment at the end updates the record. The undo
    // task has to be built before that, while it still reads the old type.
    LONG& baseline = peaks ? m_markBaseline.peakLabelType : m_markBaseline.valleyLabelType;
    (peaks ? m_marks.peakLabelType : m_marks.valleyLabelType) = type;
    // Setting the type it already has skips the marking, the task and the notification.
    if (!m_replayingUndo && type != baseline) {
        RemarkAll(peaks);
        if (CanUndoRedo())
            AddUndoTask(new TevOcx::UndoProp<LONG>(*this, row.labelId, VT_I4, baseline, type,
                                                   text(row.labelUndo).toUtf8().constData()));
        emit BoundPropertyChanged(row.labelId);
    }
    SetModifiedFlag();
    baseline = type;
}

void CPeakFinderCtrl::SetMarkStyle(bool peaks, SHORT style)
{
    const MarkRow& row = peaks ? kPeakMarks : kValleyMarks;
    SHORT& baseline = peaks ? m_markBaseline.peakMarkStyle : m_markBaseline.valleyMarkStyle;
    (peaks ? m_marks.peakMarkStyle : m_marks.valleyMarkStyle) = style;
    // The style is not compared with the baseline, so setting the same style again marks every set
    // anew. The short values go through a LONG task, and VT_I2 names the property's real type.
    if (!m_replayingUndo) {
        RemarkAll(peaks);
        if (CanUndoRedo())
            AddUndoTask(new TevOcx::UndoProp<LONG>(*this, row.styleId, VT_I2, baseline, style,
                                                   text(row.styleUndo).toUtf8().constData()));
    }
    SetModifiedFlag();
    baseline = style;
}

// ---- the X heading ----

void CPeakFinderCtrl::SetXColumnText(const char* text)
{
    // A null text gives an empty heading. Grid column 3 is the X column, which DoPropExchange also
    // fills after loading.
    m_xColumnText = QString::fromUtf8(text ? text : "");
    m_table->SetHeading(3, m_xColumnText);
    SetModifiedFlag();
}

} // namespace PeakFinder
