/*
 * Holds the control's data sets, shows the results of one in the table, and tells the host through
 * signals which marks to set or remove. A data set comes in through AddData or GetDataSetIUnk,
 * gets its tab in enter, and is made current by select. The detection rules work on the active
 * data set and call back here to unmark old results, mark new ones, refill the table and write
 * history. The active data set is recorded twice, as a name in m_active and as a pointer in
 * m_rules, and both must change together. A data set's order number is also its tab's id, which
 * links the strip to the list.
 */
#include "Spectro/SpectrumComponents/PeakFinder/PeakFinderCtrl.h"

#include "Common/Index/IndexCtrl.h"
#include "Common/TevGrid/GridPrint.h"
#include "Common/TevUtil/DatasetName.h"
#include "Common/TevUtil/TextFormat.h"
#include "Spectro/SpectrumComponents/PeakFinder/PeakFinderShared.h"
#include "Spectro/SpectrumComponents/PeakFinder/PeakTable.h"
#include "Spectro/SpectrumComponents/PeakFinder/PeakTablePainter.h"
#include "Spectro/SpectrumComponents/PeakFinder/TblGrid.h"
#include "Spectro/SpectrumComponents/SpectroControl/TableStrip.h"

#include <QHeaderView>
#include <QLocale>
#include <QResizeEvent>
#include <QScrollBar>

#include <algorithm>

namespace PeakFinder {

namespace {

QStringList toList(const std::vector<QString>& keys)
{
    return QStringList(keys.begin(), keys.end());
}

} // namespace

CPeakFinderCtrl::CPeakFinderCtrl()
{
    setWindowTitle(text(IDS_CAPTION));
    resize(400, 300);
    m_dwClipOps = TevOcx::OcxCopy | TevOcx::OcxPaste | TevOcx::OcxSelectAll;
    m_xColumnText = text(IDS_X_COLUMN);
    m_table = new CTblGrid(this, this);
    m_table->SetHeadings({text(IDS_NUMBER_HEADING), text(IDS_KIND_HEADING), m_xColumnText,
                          text(IDS_HEADING_NONE), text(IDS_DESCRIPTION_HEADING)});
    // A host prints the table page by page.
    auto printing = std::make_unique<TevGrid::CTevPrintHelper>();
    // The grid is set before the move, because printing is empty afterwards.
    printing->SetGrid(m_table);
    SetPrintHelper(std::move(printing));
    m_index = new CIndexCtrl;
    m_index->Create(CIndexCtrl::BottomTabs, rect(), this, kIndexStripId);
    // The strip's arrows scroll the table by columns.
    m_index->EnableScrollBar(TRUE, FALSE);
    // Strip positions count from 0 while m_leftColumn counts from 1, so a table of five columns
    // gives the range 0 to 4.
    m_index->SetScrollRange(0, int(m_table->GetColCount()) - 1);
    connect(m_index, &CIndexCtrl::hScroll, this, &CPeakFinderCtrl::ScrollTable);
    m_index->show();
}

CPeakFinderCtrl::~CPeakFinderCtrl()
{
    // A host may still hold a reference from GetDataSetIUnk, so clearing the list need not destroy
    // the objects. Each was built with a reference to this control and must be detached while the
    // control still exists.
    for (auto& [name, set] : m_sets)
        set->Detach();
    m_sets.clear();
    RemoveAllUndoRedoTasks();
}

CLSID CPeakFinderCtrl::GetControlClassID() const
{
    return CLSID_PeakFinderCtrl;
}

void CPeakFinderCtrl::GetSecureObjectName(QString& name) const
{
    name = text(IDS_TYPE_NAME);
}

// ---- data sets ----

QStringList CPeakFinderCtrl::dataSetNames() const
{
    return m_sets.names();
}

CDataSetObj* CPeakFinderCtrl::find(const QString& name) const
{
    return m_sets.find(name);
}

// The detection rules know a data set only by its DataSetDetection; this finds the object that
// holds its marks, keys and name.
CDataSetObj* CPeakFinderCtrl::findByDetection(const DataSetDetection& set) const
{
    return m_sets.findByDetection(set);
}

CDataSetObj* CPeakFinderCtrl::findByOrder(int order) const
{
    return m_sets.findByOrder(order);
}

QString CPeakFinderCtrl::displayName(const QString& name) const
{
    return TevUtil::CDatasetName(name).GetString(TevUtil::CDatasetName::Format(m_nameFormat));
}

// Callers check beforehand that the name is not yet held. The new object starts with the control's
// current detection settings, and its tab is selected in the strip, but m_active is left to the
// caller.
CDataSetObj& CPeakFinderCtrl::enter(const QString& name, int order)
{
    ComPtr<CDataSetObj> obj(new CDataSetObj(*this, m_rules.properties));
    obj->InitNew(nullptr);
    obj->name = name;
    obj->order = order;
    obj->displayName = displayName(name);
    // The reference is taken before obj is moved into the list, which leaves obj empty; the list
    // then keeps the object alive.
    CDataSetObj& set = *obj;
    m_sets.add(name, std::move(obj));
    m_index->AddItem(QString::number(order), set.displayName, nullptr, UINT(order));
    m_index->SetCurSel(UINT(order));
    return set;
}

BOOL CPeakFinderCtrl::AddData(const char* name, double* x, double* y, LONG count, LONG photometricMode)
{
    const QString key = QString::fromUtf8(name ? name : "");
    // The refusals come before the counter is raised, so a failed call uses up no order number.
    if (!name || find(key) || count < 0)
        return FALSE;
    CDataSetObj& set = enter(key, ++m_counter);
    set.photometricMode = photometricMode;
    set.SetPoints(x, y, count);
    set.markPeaks = m_markPeaksDefault;
    set.markValleys = m_markValleysDefault;
    // The search needs the points, and the keys need its results, so SetPoints, Prepare and
    // RebuildKeys must run in this order before ShowDataSet sends the marks.
    m_rules.Prepare(set.detection());
    set.RebuildKeys();
    set.SetDirty(true);
    if (m_active.isEmpty()) {
        m_active = key;
        m_rules.SetActive(&set.detection());
    }
    ShowDataSet(set);
    SetModifiedFlag();
    return TRUE;
}

BOOL CPeakFinderCtrl::CreateDataSet(const char* name)
{
    IUnknown* object = nullptr;
    const BOOL made = GetDataSetIUnk(name, &object);
    // GetDataSetIUnk added a reference for its caller. Nobody takes it here, so it is given back;
    // the list holds its own.
    if (object)
        object->Release();
    return made;
}

BOOL CPeakFinderCtrl::GetDataSetIUnk(const char* name, IUnknown** object)
{
    if (!object)
        return FALSE;
    // Used for the name when the caller gives none: with two data sets held, a null name becomes
    // "PeakFinderDataSet 3".
    const int next = int(m_sets.size()) + 1;
    const QString key = name ? QString::fromUtf8(name) : QStringLiteral("PeakFinderDataSet %1").arg(next);
    CDataSetObj* set = find(key);
    if (!set) {
        // An empty data set for the host's storage to fill; order numbers are never reused.
        m_counter = std::max(m_counter, next - 1);
        // With the counter at 5 and two data sets left, next is 3, the counter stays at max(5, 2)
        // = 5 and the new data set gets order 6.
        set = &enter(key, ++m_counter);
    }
    // The caller's reference: hosts hold the object in a ComPtr and release it.
    *object = static_cast<IPersistStorage*>(set);
    (*object)->AddRef();
    return TRUE;
}

void CPeakFinderCtrl::RemoveAllData()
{
    // The marks are taken off while the names and keys still exist, since UnMarkPoint carries
    // both. The counter is not reset: after data sets 1 to 3 are removed here, the next one gets
    // order 4.
    for (auto& [name, set] : m_sets) {
        if (set->markPeaks)
            unmark(*set, true);
        if (set->markValleys)
            unmark(*set, false);
        set->Detach();
    }
    m_sets.clear();
    // The active name goes with its data set, so later setting changes act on nothing.
    m_active.clear();
    m_rules.SetActive(nullptr);
    m_rules.ResetProperties();
    fillTable(nullptr);
    m_index->DeleteAllItems();
    RemoveAllUndoRedoTasks();
}

BOOL CPeakFinderCtrl::RemoveData(const char* name)
{
    const QString key = QString::fromUtf8(name ? name : "");
    // This second reference keeps the object alive after the list drops it, so that it can still
    // be detached at the end.
    ComPtr<CDataSetObj> set = m_sets.share(key);
    if (!set)
        return FALSE;
    m_index->DeleteItem(UINT(set->order));
    m_sets.remove(key);
    if (key == m_active) {
        m_active.clear();
        m_rules.SetActive(nullptr);
        // The tab is already deleted, so the strip's selection now names the successor, if there
        // is one. Passing true makes select announce it to the host.
        if (CDataSetObj* next = findByOrder(int(m_index->GetCurSel()))) {
            select(*next, true);
            // Replayed settings and descriptions go to the active data set, so tasks recorded for
            // the removed one must not reach its successor.
            RemoveAllUndoRedoTasks();
        } else if (m_sets.empty()) {
            m_rules.ResetProperties();
            fillTable(nullptr);
        }
    }
    set->Detach();
    return TRUE;
}

BOOL CPeakFinderCtrl::RenameData(const char* oldName, const char* newName)
{
    const QString from = QString::fromUtf8(oldName ? oldName : "");
    const QString to = QString::fromUtf8(newName ? newName : "");
    // A new name already in use is refused, which includes renaming a data set to its own name.
    if (!newName || find(to) || !find(from))
        return FALSE;
    m_sets.rename(from, to);
    CDataSetObj& set = *find(to);
    set.name = to;
    set.displayName = displayName(to);
    m_index->SetItem(UINT(set.order), QString::number(set.order), set.displayName);
    if (m_active == from)
        m_active = to;
    ShowDataSet(set);
    return TRUE;
}

BOOL CPeakFinderCtrl::SelectData(const char* name)
{
    CDataSetObj* set = find(QString::fromUtf8(name ? name : ""));
    if (!set)
        return FALSE;
    m_index->SetCurSel(UINT(set->order));
    // The host made this choice itself, so false keeps DataSetSelected from being emitted back to
    // it.
    select(*set, false);
    return TRUE;
}

BOOL CPeakFinderCtrl::FreeDataMemory(const char* name, BOOL free)
{
    CDataSetObj* set = find(QString::fromUtf8(name ? name : ""));
    if (!set)
        return FALSE;
    set->SetOwnsData(free != FALSE);
    return TRUE;
}

BOOL CPeakFinderCtrl::SetDataSetNameFormat(SHORT format)
{
    if (format < 0 || format > 14)
        return FALSE;
    m_nameFormat = format;
    // Just the shown names and tab texts change. The canonical names remain the keys, so lookups
    // and m_active stay valid.
    for (auto& [name, set] : m_sets) {
        set->displayName = displayName(name);
        m_index->SetItem(UINT(set->order), QString::number(set->order), set->displayName);
    }
    return TRUE;
}

BOOL CPeakFinderCtrl::SetXDecimalPoints(SHORT places)
{
    m_xDecimals = places;
    // The data set is taken from the selected tab; if there is none, the null pointer empties the
    // table.
    fillTable(findByOrder(int(m_index->GetCurSel())));
    SetModifiedFlag();
    return TRUE;
}

BOOL CPeakFinderCtrl::SetYDecimalPoints(SHORT places)
{
    m_yDecimals = places;
    if (CDataSetObj* set = findByOrder(int(m_index->GetCurSel()))) {
        set->RebuildKeys();
        for (bool peaks : {true, false}) {
            if (peaks ? set->markPeaks : set->markValleys) {
                unmark(*set, peaks);
                mark(*set, peaks);
            }
        }
        fillTable(set);
    }
    SetModifiedFlag();
    return TRUE;
}

// ---- selection and showing ----

void CPeakFinderCtrl::select(CDataSetObj& set, bool byUser)
{
    // A slot on DataSetSelected may call SelectData before the emit returns; the flag makes that
    // nested call return without effect.
    if (m_selecting)
        return;
    m_selecting = true;
    m_active = set.name;
    m_rules.SetActive(&set.detection());
    if (byUser)
        emit DataSetSelected(set.name);
    // The properties mirror the active data set. The baseline must move with them, or the next
    // setting change would be recorded for undo against the previous data set's values.
    m_rules.properties = set.detection().settings;
    m_baseline = m_rules.properties;
    // Data sets added later start with the marking switches of the one selected last.
    m_markPeaksDefault = set.markPeaks;
    m_markValleysDefault = set.markValleys;
    if (set.markPeaks)
        mark(set, true);
    if (set.markValleys)
        mark(set, false);
    fillTable(&set);
    m_selecting = false;
}

bool CPeakFinderCtrl::event(QEvent* e)
{
    if (e->type() == CIndexSelectEvent::eventType()) {
        const auto* notice = static_cast<CIndexSelectEvent*>(e);
        // wParam holds the strip's id and lParam the order number of the chosen tab.
        if (notice->wParam == kIndexStripId) {
            if (CDataSetObj* set = findByOrder(int(notice->lParam)))
                select(*set, true);
            RemoveAllUndoRedoTasks();
        }
        return true;
    }
    return CSpectroControl::event(e);
}

BOOL CPeakFinderCtrl::ShowDataSet(CDataSetObj& set)
{
    // An active data set is not replaced here: the given one is shown, but becomes active only
    // when none was.
    if (m_active.isEmpty()) {
        m_active = set.name;
        m_rules.SetActive(&set.detection());
    }
    for (bool peaks : {true, false}) {
        if (peaks ? set.markPeaks : set.markValleys)
            mark(set, peaks);
        else
            unmark(set, peaks);
    }
    fillTable(&set);
    return TRUE;
}

void CPeakFinderCtrl::RemoveMarks(CDataSetObj& set)
{
    unmark(set, true);
    unmark(set, false);
}

void CPeakFinderCtrl::mark(CDataSetObj& set, bool peaks)
{
    const auto args = BuildMarkPoint(set.stored(), toList(peaks ? set.peakKeys() : set.valleyKeys()), peaks,
                                     [this](double v, bool isX) { return number(v, isX); });
    // When there is nothing to mark, args is empty and no signal goes out. The keys sent here are
    // the ones unmark sends later to name the same marks.
    if (args)
        emit MarkPoint(set.name, args->x, args->y, args->count, args->labels, args->markStyle, args->keys);
}

void CPeakFinderCtrl::unmark(CDataSetObj& set, bool peaks)
{
    const auto args =
        BuildUnMarkPoint(set.stored(), toList(peaks ? set.peakKeys() : set.valleyKeys()), peaks);
    if (args)
        emit UnMarkPoint(set.name, args->count, args->keys);
}

void CPeakFinderCtrl::fillTable(CDataSetObj* set)
{
    if (!set) {
        m_table->Fill({});
        m_table->SetHeading(4, text(IDS_HEADING_NONE));
        return;
    }
    m_table->Fill(BuildTableRows(set->stored(), [this](double v, bool isX) { return number(v, isX); }));
    const UINT heading = YHeadingStringId(set->photometricMode);
    // Headings count from 1, so 4 is the column the constructor gave IDS_HEADING_NONE, just before
    // the descriptions. A string id of 0 leaves the heading blank.
    m_table->SetHeading(4, heading ? text(heading) : QString());
}

QString CPeakFinderCtrl::number(double value, bool isX) const
{
    return QLocale().toString(value, 'f', isX ? m_xDecimals : m_yDecimals);
}

// The X value is written with the Y decimal places, so a change of those alters the keys: with one
// place, 450.26 gives the kind's word and 450.3 in an English locale. The word keeps a peak and a
// valley at the same rounded X apart.
QString CPeakFinderCtrl::MarkKey(bool peak, double x) const
{
    // Keys live only while the host's graph shows the marks, so they follow the control's language.
    return text(peak ? IDS_KIND_PEAK : IDS_KIND_VALLEY) + QLocale().toString(x, 'f', m_yDecimals);
}

// ---- DetectionHost ----

void CPeakFinderCtrl::UnmarkResults(DataSetDetection& detection)
{
    if (CDataSetObj* set = findByDetection(detection)) {
        if (set->markPeaks)
            unmark(*set, true);
        if (set->markValleys)
            unmark(*set, false);
    }
}

void CPeakFinderCtrl::MarkResults(DataSetDetection& detection)
{
    if (CDataSetObj* set = findByDetection(detection)) {
        // The stored keys still belong to the previous results, so they are rebuilt before mark
        // sends them.
        set->RebuildKeys();
        set->SetDirty(true);
        if (set->markPeaks)
            mark(*set, true);
        if (set->markValleys)
            mark(*set, false);
    }
}

void CPeakFinderCtrl::RefillTable()
{
    fillTable(activeSet());
}

void CPeakFinderCtrl::History(HistoryCode code)
{
    if (!m_enableHistory || m_active.isEmpty())
        return;
    const DetectionSettings& s = m_rules.properties;
    QString line;
    // Each code needs its own case: one without would still reach the emit, with an empty line.
    // The values come from the control's properties, not from the data set.
    switch (code) {
    case HistoryCode::Threshold:
        line = TevUtil::FormatTextOf(text(IDS_HISTORY_THRESHOLD), s.threshold);
        break;
    case HistoryCode::Interpolated:
        line = TevUtil::FormatTextOf(text(IDS_HISTORY_INTERPOLATED), s.interval, ".nm");
        break;
    case HistoryCode::Averaged:
        line = text(IDS_HISTORY_AVERAGED);
        break;
    case HistoryCode::PointsPerPeak:
        line = TevUtil::FormatTextOf(text(IDS_HISTORY_POINTS), int(s.pointsPerPeak));
        break;
    case HistoryCode::PeakDescription:
        line = text(IDS_HISTORY_PEAK_DESCRIPTION);
        break;
    case HistoryCode::ValleyDescription:
        line = text(IDS_HISTORY_VALLEY_DESCRIPTION);
        break;
    case HistoryCode::InterpolationOff:
        line = text(IDS_HISTORY_INTERPOLATION_OFF);
        break;
    case HistoryCode::AveragingOff:
        line = text(IDS_HISTORY_AVERAGING_OFF);
        break;
    }
    emit HistoryChange(m_active, line, 1);
}

// ---- window ----

void CPeakFinderCtrl::ScrollTable(int action, int position)
{
    m_leftColumn = SpectroControl::ScrollTableToColumn(*m_table, action, position, m_leftColumn,
                                                       int(m_table->GetColCount()));
    // Back from column number to strip position: first column 3 is position 2.
    m_index->SetScrollPos(m_leftColumn - 1);
}

void CPeakFinderCtrl::OnFontChanged()
{
    CSpectroControl::OnFontChanged();
    // The row height follows the new font, with 6 pixels added: a font height of 14 gives rows of
    // 20.
    m_table->SetDefaultRowHeight(QFontMetrics(GetControlFont()).height() + 6);
    m_table->Redraw();
    SetModifiedFlag();
}

void CPeakFinderCtrl::OnDraw(TevOcx::CDC& dc, const QRect& rc, const QRect&)
{
    // Drawing starts at the first column shown, so a host's picture follows the table's horizontal
    // scrolling.
    PaintPeakTable(*m_table, dc, rc, m_leftColumn);
}

void CPeakFinderCtrl::resizeEvent(QResizeEvent* e)
{
    CSpectroControl::resizeEvent(e);
    // The strip's present height goes into the layout, which divides the control's area between
    // table and strip.
    const SpectroControl::TableStripLayout layout =
        SpectroControl::LayOutTableAndStrip(size(), m_index->height());
    m_table->setGeometry(layout.table);
    m_index->setGeometry(layout.strip);
}

} // namespace PeakFinder
