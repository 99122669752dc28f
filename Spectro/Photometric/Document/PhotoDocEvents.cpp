// The photometric document's answers to its hosted controls' events, by one map keyed by control
// id and event number.
#include "Spectro/Photometric/Document/PhotoDocEvents.h"
#include "Spectro/Photometric/Document/PhotoDocCommands.h"

#include "Container/Glue/TEVContainerUtl.h"
#include "Spectro/ModuleFramework/ControlWrapper.h"
#include "Spectro/Photometric/Controls/CurveView.h"
#include "Spectro/Photometric/Controls/TableGrids.h"
#include "Spectro/Photometric/Controls/TableLink.h"
#include "Spectro/Photometric/Document/DocumentStrings.h"
#include "Spectro/Photometric/Document/PhotoCalibration.h"
#include "Spectro/Photometric/Document/PhotoDoc.h"
#include "Spectro/Photometric/Document/PhotoDocFiles.h"
#include "Spectro/Photometric/Document/PhotoGraphs.h"
#include "Spectro/Photometric/Document/PhotoPanes.h"
#include "Spectro/Photometric/Document/PhotoPrinting.h"
#include "Spectro/Photometric/Document/PhotoReading.h"
#include "Spectro/Photometric/Method/DataCalcData.h"
#include "Spectro/Photometric/Method/FileProperties.h"
#include "Spectro/Photometric/Method/FormulaReferenceTracker.h"
#include "Spectro/Photometric/Method/ManipData.h"
#include "Spectro/Photometric/Method/PhotoManipSheet.h"
#include "Spectro/Photometric/Method/PhotoMethodSht.h"
#include "Spectro/PhotometricsComponents/PhotoTbl/WaitCursor.h"

#include <QMetaMethod>

#include <algorithm>
#include <iterator>

namespace Photometric {

namespace {

using E = CPhotoDocEvents;

// The control ids are the first half of every map key. The sinks, tableKindOf and the handlers
// compare against these names, so a control has to be known here before its events can be
// answered.
constexpr UINT kStd = IDC_STANDARD_TABLE, kCurve = IDC_CALIBRATION_CURVE, kSample = IDC_SAMPLE_TABLE,
               kGraph = IDC_SAMPLE_GRAPH, kSep = IDC_SEP_TABLE;

// An event that is known but has no answer here: Find returns its entry, and Fire does nothing
// because the handler is null. An event missing from the map gives no entry at all.
#define NOTHING(control, number)                                                                             \
    {                                                                                                        \
        control, number, "", nullptr                                                                         \
    }
// The handler's name is stored as text beside its pointer. Both come from one macro argument, so
// renaming a handler cannot leave them apart.
#define BIND(control, number, handler)                                                                       \
    {                                                                                                        \
        control, number, #handler, &E::handler                                                               \
    }

} // namespace

// One control's events, received by signal and handed to the map by number. A table's events are
// its signals by name (the SEP table numbers two of them its own way); a curve fires each event by
// number first.
class CControlEventSink : public QObject {
    Q_OBJECT
public:
    // The sink keeps a reference to the events object, which owns it through m_sinks. The control
    // id is fixed for the sink's life, so each hosted control needs a sink of its own.
    CControlEventSink(CPhotoDocEvents& events, UINT control) : m_events(events), m_control(control) {}

public slots:
    // Connect pairs these slots with the control's signals by full signature. A slot whose name or
    // parameter types differ from the signal is simply not connected, with no error, so parameters
    // that go unused still have to be declared.
    void DoBlankDlg() { fire(1); }
    void DoStatsDlg() { fire(2); }
    void Print() { fire(3); }
    void AddedWavelengthCol(const QString& column) { fire(4, ControlEventArgs().setText(column)); }
    void AddedEquationsCol(const QString& column) { fire(5, ControlEventArgs().setText(column)); }
    // The column travels as the text and the sample ID in its own field, because equationData
    // passes both on for the SEP table.
    void EquationData(short row, const QString& column, double value, const QString& sampleId)
    {
        fire(6, ControlEventArgs().setRow(row).setText(column).setSample(sampleId).setValue(value));
    }
    void MethodDialog() { fire(7); }
    // The last value is not passed on; it stands in the signature only so that the slot matches
    // the signal.
    void CalCurveData(short row, const QString& column, double value, double)
    {
        fire(8, ControlEventArgs().setRow(row).setText(column).setValue(value));
    }
    void AddedCalCurveParams(const QString& column) { fire(9, ControlEventArgs().setText(column)); }
    void DoProperties(IUnknown* object, const QString& caption)
    {
        fire(10, ControlEventArgs().setText(caption).setObject(object));
    }
    void ModifiedTable(bool modified) { fire(11, ControlEventArgs().setFlag(modified ? TRUE : FALSE)); }
    void AddedInstrumentData(short row, const QString& column, double value)
    {
        fire(12, ControlEventArgs().setRow(row).setText(column).setValue(value));
    }
    // Only the sample ID goes on, so the handler runs the same way whatever the flag says.
    void ExcludeSampleID(const QString& sampleId, double, bool)
    {
        fire(13, ControlEventArgs().setText(sampleId));
    }
    void ModifiedWgtFactor() { fire(14); }
    void HaveMeasurement() { fire(15); }
    void RecalibratedTable() { fire(16); }
    void DataPointSelected(const QString& sampleId, const QString&, double)
    {
        fire(17, ControlEventArgs().setText(sampleId));
    }
    void NoRowData() { fire(18); }
    void DeletedRow(const QString& sampleId) { fire(19, ControlEventArgs().setText(sampleId)); }
    void DeletedBlank(const QString& sampleId) { fire(20, ControlEventArgs().setText(sampleId)); }
    // The SEP table numbers this event 20, where the standards table has its deleted blank. The
    // other two tables use 21.
    void HistoryUpdate(const QString& text)
    {
        fire(m_control == kSep ? 20 : 21, ControlEventArgs().setText(text));
    }
    // Event 22 for the standards and sample tables, 21 for the SEP table, whose numbers run one
    // lower from the history event on.
    void TableActive(bool active)
    {
        fire(m_control == kSep ? 21 : 22, ControlEventArgs().setFlag(active ? TRUE : FALSE));
    }
    void UnDeletedBlank(const QString& sampleId, short row)
    {
        fire(23, ControlEventArgs().setRow(row).setText(sampleId));
    }
    // Shares number 23 with UnDeletedBlank. The control decides: 23 from the standards table leads
    // to unDeletedBlank, 23 from the sample table to statisticsColumnDeleted.
    void DeletedStatsColumn(const QString& column) { fire(23, ControlEventArgs().setText(column)); }
    void UnDeletedStatsColumn(const QString& column) { fire(24, ControlEventArgs().setText(column)); }
    void DoManipulate() { fire(25); }
    // The curves' single signal. The number goes on unchanged and without arguments, so a handler
    // reached this way sees a default ControlEventArgs.
    void eventFired(LONG number) { fire(int(number)); }

private:
    // Every slot ends here, where the sink adds its control id to complete the map key.
    void fire(int number, const ControlEventArgs& args = {}) { m_events.Fire(m_control, number, args); }

    CPhotoDocEvents& m_events;
    UINT m_control;
};

// The whole event routing as data. Find takes the first entry that matches, so a control and
// number pair should appear once; a second entry for it would not be reached.
std::span<const CPhotoDocEvents::Entry> CPhotoDocEvents::Map()
{
    // Static storage is required: Map returns a span over this array and Find returns pointers
    // into it.
    static const Entry map[] = {
        // The standards table.
        NOTHING(kStd, 1),
        NOTHING(kStd, 2),
        BIND(kStd, 3, windowCommand),
        NOTHING(kStd, 4),
        NOTHING(kStd, 5),
        NOTHING(kStd, 6),
        BIND(kStd, 7, windowCommand),
        BIND(kStd, 8, calCurveData),
        BIND(kStd, 9, addedCalCurveParams),
        BIND(kStd, 10, showProperties),
        BIND(kStd, 11, modifiedTable),
        BIND(kStd, 12, addedInstrumentData),
        BIND(kStd, 13, excludedSample),
        BIND(kStd, 14, weightFactorChanged),
        BIND(kStd, 15, haveMeasurement),
        BIND(kStd, 16, recalibrated),
        NOTHING(kStd, 17),
        BIND(kStd, 18, noRowData),
        BIND(kStd, 19, deletedRow),
        BIND(kStd, 20, deletedBlank),
        BIND(kStd, 21, historyUpdate),
        BIND(kStd, 22, tableActive),
        BIND(kStd, 23, unDeletedBlank),
        // The calibration curve.
        BIND(kCurve, 1, windowCommand),
        NOTHING(kCurve, 2),
        BIND(kCurve, 3, showProperties),
        NOTHING(kCurve, 4),
        NOTHING(kCurve, 5),
        NOTHING(kCurve, 6),
        NOTHING(kCurve, 7),
        BIND(kCurve, 8, curveSettingsChanged),
        BIND(kCurve, 9, curveSettingsSaved),
        BIND(kCurve, 10, curveSettingsSaved),
        // The sample table.
        BIND(kSample, 1, windowCommand),
        BIND(kSample, 2, statisticsRun),
        BIND(kSample, 3, windowCommand),
        NOTHING(kSample, 4),
        NOTHING(kSample, 5),
        BIND(kSample, 6, equationData),
        BIND(kSample, 7, windowCommand),
        NOTHING(kSample, 8),
        BIND(kSample, 9, addedCalCurveParams),
        BIND(kSample, 10, showProperties),
        BIND(kSample, 11, modifiedTable),
        BIND(kSample, 12, addedInstrumentData),
        BIND(kSample, 13, excludedSample),
        NOTHING(kSample, 14),
        BIND(kSample, 15, haveMeasurement),
        BIND(kSample, 16, recalibrated),
        NOTHING(kSample, 17),
        BIND(kSample, 18, noRowData),
        BIND(kSample, 19, deletedRow),
        NOTHING(kSample, 20),
        BIND(kSample, 21, historyUpdate),
        BIND(kSample, 22, tableActive),
        BIND(kSample, 23, statisticsColumnDeleted),
        BIND(kSample, 24, statisticsColumnRestored),
        BIND(kSample, 25, windowCommand),
        // The SEP table.
        BIND(kSep, 3, windowCommand),
        BIND(kSep, 6, equationData),
        BIND(kSep, 10, showProperties),
        BIND(kSep, 11, modifiedTable),
        BIND(kSep, 12, addedInstrumentData),
        BIND(kSep, 13, excludedSample),
        NOTHING(kSep, 15),
        BIND(kSep, 16, recalibrated),
        NOTHING(kSep, 18),
        BIND(kSep, 19, deletedRow),
        BIND(kSep, 20, historyUpdate),
        BIND(kSep, 21, tableActive),
        // The sample graph.
        BIND(kGraph, 1, windowCommand),
        NOTHING(kGraph, 2),
        BIND(kGraph, 3, showProperties),
        NOTHING(kGraph, 4),
        NOTHING(kGraph, 5),
        NOTHING(kGraph, 6),
        NOTHING(kGraph, 7),
        BIND(kGraph, 8, curveSettingsChanged),
        BIND(kGraph, 9, curveSettingsSaved),
        BIND(kGraph, 10, graphModified),
    };
    return map;
}

#undef NOTHING
#undef BIND

// Linear search by control and number together; null when the pair is not listed. For example, the
// SEP table has no entry for event 1, so Find(kSep, 1) is null, while Find(kSep, 15) returns an
// entry without a handler.
const CPhotoDocEvents::Entry* CPhotoDocEvents::Find(UINT control, int number)
{
    const std::span<const Entry> map = Map();
    const auto it = std::find_if(map.begin(), map.end(), [&](const Entry& entry) {
        return entry.control == control && entry.number == number;
    });
    return it == map.end() ? nullptr : &*it;
}

CPhotoDocEvents::CPhotoDocEvents(CPhotoDoc& document) : m_doc(document) {}

// Defined in this file because CControlEventSink is a complete type only here, and destroying
// m_sinks destroys the sinks.
CPhotoDocEvents::~CPhotoDocEvents() = default;

// Goes through the window's signals, inherited ones included, and connects those for which the
// sink has a slot of the same signature. A missing wrapper or window is ignored. Call it once for
// each control window: a second call adds a second sink, and each event would then be handled
// twice.
void CPhotoDocEvents::Connect(UINT control, Spectrum::CControlWrapper* wrapper)
{
    QObject* window = wrapper ? wrapper->GetControlWindow() : nullptr;
    if (!window)
        return;
    auto sink = std::make_unique<CControlEventSink>(*this, control);
    const bool curve = control == kCurve || control == kGraph;
    const QMetaObject* events = window->metaObject();
    const QMetaObject* receiver = sink->metaObject();
    for (int i = 0; i < events->methodCount(); ++i) {
        const QMetaMethod event = events->method(i);
        // For a curve only eventFired passes, for a table everything except eventFired. A curve's
        // events therefore arrive by number alone and are not handled a second time through a
        // named signal.
        if (event.methodType() != QMetaMethod::Signal || (event.name() == "eventFired") != curve)
            continue;
        const int slot = receiver->indexOfSlot(event.methodSignature().constData());
        // The search returns -1 when nothing matches and also looks through QObject's own slots,
        // such as deleteLater. Comparing with the offset rejects both and leaves the slots
        // declared in the sink.
        if (slot >= receiver->methodOffset())
            QObject::connect(window, event, sink.get(), receiver->method(slot));
    }
    // Moving the pointer does not move the sink, so the connections just made stay valid. Qt drops
    // them when the sink is destroyed.
    m_sinks.push_back(std::move(sink));
}

// The handler gets the entry as well as the arguments, which lets one function serve several
// controls and tell them apart by entry.control.
void CPhotoDocEvents::Fire(UINT control, int number, const ControlEventArgs& args)
{
    const Entry* entry = Find(control, number);
    if (entry && entry->handler)
        (this->*entry->handler)(*entry, args);
}

// Keeps one flag per table kind and one for the method, and gives the document the sum of them.
// With the standard table and the method both modified, clearing the standard table's flag leaves
// the document modified. An index outside 0 to MethodFlag is ignored, as is a document that cannot
// be saved.
void CPhotoDocEvents::SetModified(int flag, BOOL modified)
{
    if (flag < 0 || flag > MethodFlag || !m_doc.CanSave())
        return;
    m_modified[flag] = modified;
    const BOOL any = std::any_of(std::begin(m_modified), std::end(m_modified), [](BOOL f) { return f; });
    m_doc.SetModifiedFlag(any != FALSE);
    m_doc.SetChangeMarker(any);
}

// For changes that belong to no table or method flag. Nothing is recorded in m_modified, so a
// later SetModified works out the document's state from its own flags alone.
void CPhotoDocEvents::MarkDocumentModified()
{
    if (!m_doc.CanSave())
        return;
    m_doc.SetModifiedFlag(true);
    m_doc.SetChangeMarker(TRUE);
}

// The result also serves as the flag index in SetModified, so the table kinds and the m_modified
// array have to stay in step. The curve and the graph give NoTable.
int CPhotoDocEvents::tableKindOf(UINT control)
{
    switch (control) {
    case kStd:
        return CPhotoDoc::StandardTable;
    case kSample:
        return CPhotoDoc::SampleTable;
    case kSep:
        return CPhotoDoc::SepTable;
    default:
        return CPhotoDoc::NoTable;
    }
}

// TRUE for a data sample or a sample of type 4. Without a valid table the ID is not looked up and
// the answer is FALSE.
BOOL CPhotoDocEvents::isDataOrBlank(UINT control, const QString& sampleId)
{
    CTableLink table = CTableLink::ForKind(tableKindOf(control), m_doc.GetStandardGrid(),
                                           m_doc.GetSampleGrid(), m_doc.GetSepGrid());
    return table.IsValid() && (table.IsDataSample(sampleId) || table.GetSampleType(sampleId) == 4) ? TRUE
                                                                                                   : FALSE;
}

// Offers the event to the document's commands, then to printing, and last to the installed window
// handler. The first of them to accept it ends the search, so the order decides who answers an
// event that two could take.
void CPhotoDocEvents::windowCommand(const Entry& entry, const ControlEventArgs&)
{
    if (m_doc.GetDocumentCommands().OnControlEvent(entry.control, entry.number) ||
        CPhotoPrinting(m_doc).OnControlEvent(entry.control, entry.number))
        return;
    // The window handler is optional; without one, an event nobody accepted is dropped.
    if (m_windowCommands)
        m_windowCommands(entry.control, entry.number);
}

void CPhotoDocEvents::calCurveData(const Entry&, const ControlEventArgs& args)
{
    m_doc.Calibration().OnCalCurveDataStandardTable(args.row);
}

// Only the standards and sample tables bind this event, so the second branch means the sample
// table.
void CPhotoDocEvents::addedCalCurveParams(const Entry& entry, const ControlEventArgs& args)
{
    if (entry.control == kStd)
        m_doc.Calibration().OnAddedCalCurveParams(args.text);
    else
        m_doc.Calibration().OnAddedCalCurveParamsSampleTable(args.text);
}

void CPhotoDocEvents::showProperties(const Entry&, const ControlEventArgs& args)
{
    ShowPinnedProperties(args.object, documentString(IDS_CONTROL_PROPERTIES, args.text), TRUE, TRUE);
}

// Turns a table's modified signal into its flag, and detaches a standards file from its name once
// the sample table holds rows.
void CPhotoDocEvents::modifiedTable(const Entry& entry, const ControlEventArgs& args)
{
    // SetModified makes this check itself, but BecomeUntitled would otherwise still run for a
    // document that cannot be saved.
    if (!m_doc.CanSave())
        return;
    // A standards file that now holds samples is no longer that file.
    const bool untitled = entry.control == kSample && m_doc.GetCurrentKind() == 1 && m_doc.GetSampleGrid() &&
                          m_doc.GetSampleGrid()->IsTableWithRowData() && m_doc.BecomeUntitled();
    SetModified(tableKindOf(entry.control), args.flag);
    // Has to follow SetModified, which sets the document's state from the flags alone. If the
    // table reported FALSE and no other flag is set, SetModified clears the document's mark and
    // this call puts it back.
    if (untitled)
        MarkDocumentModified();
}

// Runs for every reading that arrives in a table. The window command and the analyst check come
// first for all three tables; only the sample and SEP tables then calculate here. The sample graph
// is redrawn only when the calibration reports TRUE.
void CPhotoDocEvents::addedInstrumentData(const Entry& entry, const ControlEventArgs& args)
{
    windowCommand(entry, args);
    // Readings taken under GLP belong to a named analyst.
    Files(m_doc).Properties().CheckAnalyst(TRUE);
    if (entry.control == kSample) {
        if (m_doc.Calibration().OnAddedInstrumentDataSampleTable(args.row, args.text, args.value))
            m_doc.Graphs().PlotSampleGraph();
    } else if (entry.control == kSep) {
        m_doc.Calibration().OnAddedInstrumentDataSep(args.row, args.text, args.value);
    }
}

// Bound for the sample and SEP tables only, so the second branch is the SEP table, which also
// needs the sample ID.
void CPhotoDocEvents::equationData(const Entry& entry, const ControlEventArgs& args)
{
    if (entry.control == kSample) {
        if (m_doc.Calibration().OnEquationDataSampleTable(args.row, args.text, args.value))
            m_doc.Graphs().PlotSampleGraph();
    } else {
        m_doc.Calibration().OnEquationDataSep(args.row, args.text, args.value, args.sample);
    }
}

// An excluded sample is treated like a deleted row, because the calculations have to be redone in
// the same way. IDs that are neither data nor type 4 change nothing.
void CPhotoDocEvents::excludedSample(const Entry& entry, const ControlEventArgs& args)
{
    if (!isDataOrBlank(entry.control, args.text))
        return;
    deletedRow(entry, args);
}

// Brings the curve and results up to date after the rows have changed; excludedSample and
// weightFactorChanged use it too. It works from the tables as they now stand, so it needs no row
// or sample ID.
void CPhotoDocEvents::deletedRow(const Entry& entry, const ControlEventArgs&)
{
    PhotoTbl::CWaitCursor wait;
    CPhotoCalibration& calibration = m_doc.Calibration();
    if (entry.control == kStd) {
        // The curve takes the changed standards before RecalculateAll runs; in the other order the
        // results would be worked out with the previous points.
        calibration.TransferStandardsToCurve();
        calibration.RecalculateAll();
    } else if (entry.control == kSample) {
        // The curve is refreshed only when samples are drawn on it; the sample graph is replotted
        // in either case.
        if (m_doc.Graphs().IsSamplesOnCurve())
            calibration.TransferStandardsToCurve();
        m_doc.Graphs().PlotSampleGraph();
    } else if (m_doc.Panes().IsSepMode()) {
        calibration.TransferStandardsToCurve();
    }
}

// Bound for the standards table only, so deletedRow takes its first branch: transfer, then
// recalculate. Without a valid working curve there is nothing to redo.
void CPhotoDocEvents::weightFactorChanged(const Entry& entry, const ControlEventArgs& args)
{
    if (m_doc.GetCurve() && m_doc.GetCurve()->IsWorkingCurveValid() != 0)
        deletedRow(entry, args);
}

// Passes 0 for the standards table and 1 for the sample table, the only two that bind a handler to
// this event.
void CPhotoDocEvents::haveMeasurement(const Entry& entry, const ControlEventArgs&)
{
    if (CPhotoMethodSht* sheet = m_doc.GetMethodSheet())
        sheet->SetModeFlags(1, entry.control == kStd ? 0 : 1);
}

// Each table refreshes what depends on it. For the SEP table the standards go to the curve first,
// in SEP mode only, and the predictions follow.
void CPhotoDocEvents::recalibrated(const Entry& entry, const ControlEventArgs&)
{
    CPhotoCalibration& calibration = m_doc.Calibration();
    if (entry.control == kStd) {
        calibration.OnRecalibratedStandardTable();
    } else if (entry.control == kSample) {
        calibration.RecalculateSampleConcentrations();
        m_doc.Graphs().PlotSampleGraph();
    } else {
        PhotoTbl::CWaitCursor wait;
        if (m_doc.Panes().IsSepMode())
            calibration.TransferStandardsToCurve();
        // Predictions need measured data in both tables; if either is missing or has none, the
        // earlier predictions are left alone.
        if (m_doc.GetStandardGrid() && m_doc.GetSepGrid() && m_doc.GetStandardGrid()->HaveMeasuredData() &&
            m_doc.GetSepGrid()->HaveMeasuredData())
            calibration.RecalculateSepPredictions();
        // Set even when no prediction was recalculated.
        SetModified(CPhotoDoc::SepTable, TRUE);
    }
}

void CPhotoDocEvents::noRowData(const Entry& entry, const ControlEventArgs&)
{
    if (entry.control == kStd) {
        m_doc.ResetCalibrationCurve(TRUE);
        // Typed standards stay on a curve that resetting keeps: without rows there are none.
        if (CCurveView* curve = m_doc.GetCurve()) {
            curve->DeleteAllReferenceData();
            curve->DeleteAllStandards();
            // Replotting comes last so that the curve is drawn after both kinds of points are
            // gone.
            curve->Replot();
        }
        return;
    }
    m_doc.Graphs().ResetSampleGraph();
    if (m_doc.Graphs().IsSamplesOnCurve()) {
        // Cleared before the transfer, so that the curve is filled again with the samples already
        // switched off.
        m_doc.Graphs().SetSamplesOnCurve(FALSE);
        m_doc.Calibration().TransferStandardsToCurve();
    }
}

// Removes the sample table's copy when the standard blank is deleted; unDeletedBlank brings it
// back. It applies only while the method uses the standard curve.
void CPhotoDocEvents::deletedBlank(const Entry&, const ControlEventArgs&)
{
    if (!m_doc.Calibration().UsesStandardCurve() || !m_doc.GetSampleGrid())
        return;
    // The copy of the standard blank stands in the sample table's first row.
    CTableLink samples(m_doc.GetSampleGrid());
    const QString first = samples.GetSampleIDByRowPos(1);
    if (first.isEmpty())
        return;
    const SHORT type = samples.GetSampleType(first);
    // The type is checked because the first row may hold an ordinary sample, which must stay.
    if (type == 4 || type == 9)
        samples.DeleteRow(first);
}

void CPhotoDocEvents::historyUpdate(const Entry&, const ControlEventArgs& args)
{
    if (CFilePropData* properties = m_doc.GetFileProperties())
        properties->AddHistoryEntryNow(args.text);
}

// Follows the user from table to table: the document's active table first, then the view, then the
// read button. The view numbers used here are 0 for standards, 1 for samples and 4 for SEP.
void CPhotoDocEvents::tableActive(const Entry& entry, const ControlEventArgs& args)
{
    const int kind = tableKindOf(entry.control);
    if (!args.flag) {
        // The standards table lets go while the sample table's pane is there: the sample view takes over.
        if (kind == CPhotoDoc::StandardTable && m_doc.GetActiveTable() == kind &&
            m_doc.Panes().IsPaneShown(2) && m_doc.Reading().GetReadingWindow().activateView)
            m_doc.Reading().GetReadingWindow().activateView(1);
        return;
    }
    // A table reporting itself active again changes nothing, so views and buttons are not switched
    // needlessly.
    if (kind == m_doc.GetActiveTable())
        return;
    m_doc.OnTableActivation(kind, TRUE);
    // The sample table is left out, so activating it raises no view from here.
    if (m_doc.Reading().GetReadingWindow().activateView && kind != CPhotoDoc::SampleTable)
        m_doc.Reading().GetReadingWindow().activateView(kind == CPhotoDoc::StandardTable ? 0 : 4);
    if (m_doc.IsConnected() && m_doc.Reading().GetReadingWindow().setReadButton)
        m_doc.Reading().GetReadingWindow().setReadButton(kind + 1);
}

void CPhotoDocEvents::unDeletedBlank(const Entry&, const ControlEventArgs&)
{
    m_doc.Blanks().CopyStandardBlankToSampleTable();
}

namespace {

// A manipulation kind's calculated columns, by column name.
class KindItems : public FormulaItemList {
public:
    // The cast gives null both for an empty slot and for a kind that is not a CManipKind; FindItem
    // then finds nothing. The object is not owned and must outlive this one.
    explicit KindItems(CManipParams* kind) : m_kind(dynamic_cast<CManipKind*>(kind)) {}
    CMethodParams* FindItem(const QString& name) const override
    {
        return m_kind ? m_kind->Find(name) : nullptr;
    }

private:
    CManipKind* m_kind;
};

} // namespace

// The map is rebuilt after the command has run, so that it reflects the columns the command leaves
// behind.
void CPhotoDocEvents::statisticsRun(const Entry& entry, const ControlEventArgs& args)
{
    windowCommand(entry, args);
    m_doc.RebuildStatisticsMap();
}

// Three cases by column name. In the map with a formula: the formula's references are released and
// the entry removed. In the map with an empty formula: nothing happens. Not in the map: the column
// is looked for among the data calculations and removed there.
void CPhotoDocEvents::statisticsColumnDeleted(const Entry&, const ControlEventArgs& args)
{
    CPhotoManipSheet* manipulation = m_doc.GetManipSheet();
    CPhotoMethodSht* method = m_doc.GetMethodSheet();
    const auto found = GetStatisticsMap().constFind(args.text);
    if (found != GetStatisticsMap().constEnd() && !found->isEmpty()) {
        if (method && manipulation)
            referenceTracking(*method, *manipulation, *found, -1);
        // Must come after the tracking call, which reads the formula through found; removing the
        // entry first could leave that position invalid. The entry goes even when a sheet is
        // missing and no references were released.
        RemoveStatisticsReference(args.text);
        return;
    }
    if (found != GetStatisticsMap().constEnd() || !manipulation)
        return;
    if (CDataCalcData* list = manipulation->Data().DataCalculation()) {
        auto& entries = list->Entries;
        const auto it = std::find_if(entries.begin(), entries.end(), [&](const auto& e) {
            // Names are compared without regard to case, so "Mean" also finds "MEAN"; the first
            // match is the one removed.
            return e->Name.compare(args.text, Qt::CaseInsensitive) == 0;
        });
        if (it != entries.end())
            entries.erase(it);
    }
}

// Reverses statisticsColumnDeleted for a column with a formula. The map entry is restored from
// what the grid still knows of the column, and the +1 here balances the -1 given at deletion.
void CPhotoDocEvents::statisticsColumnRestored(const Entry&, const ControlEventArgs& args)
{
    CUnknownGrid* samples = m_doc.GetSampleGrid();
    if (!samples)
        return;
    SHORT mode = 0, kind = 0;
    QString first, second, third;
    Platform::Com::Variant sampleIds;
    // Only the first text, the formula, is used; the others are there because the call fills them.
    // Any result but S_OK leaves the map and the references as they were.
    if (samples->GetStatisticsColParams(args.text, &mode, &kind, &first, &second, &third, &sampleIds) != S_OK)
        return;
    SetStatisticsReference(args.text, first);
    if (m_doc.GetMethodSheet() && m_doc.GetManipSheet())
        referenceTracking(*m_doc.GetMethodSheet(), *m_doc.GetManipSheet(), first, +1);
}

// Only the sign of step counts: above zero adds the formula's references, anything else removes
// them. The tracker gets pointers to the method's own equations and to the three local lookups, so
// it must not be kept beyond this call.
void CPhotoDocEvents::referenceTracking(CPhotoMethodSht& method, CPhotoManipSheet& manipulation,
                                        const QString& formula, int step)
{
    const CManipData& data = manipulation.Data();
    const KindItems arithmetic(data.Params[CManipData::SlotArithmetic].get());
    const KindItems transforms(data.Params[CManipData::SlotTransforms].get());
    const KindItems calculations(data.Params[CManipData::SlotDataSetCalculation].get());
    FormulaReferenceTracker tracker;
    tracker.Equations = &method.Method().Equations();
    tracker.Arithmetic = &arithmetic;
    tracker.Transforms = &transforms;
    tracker.DataSetCalculations = &calculations;
    if (step > 0)
        tracker.AddReferences(formula);
    else
        tracker.RemoveReferences(formula);
}

// The flag passed on is TRUE for the calibration curve and FALSE for the sample graph, which share
// this handler.
void CPhotoDocEvents::curveSettingsChanged(const Entry& entry, const ControlEventArgs&)
{
    m_doc.Graphs().OnSettingsChanged(entry.control == kCurve);
    MarkDocumentModified();
}

// Answers events 9 and 10 of the calibration curve but only 9 of the sample graph, whose event 10
// goes to graphModified and saves no settings.
void CPhotoDocEvents::curveSettingsSaved(const Entry& entry, const ControlEventArgs&)
{
    m_doc.Graphs().SaveSettings(entry.control == kCurve);
    MarkDocumentModified();
}

void CPhotoDocEvents::graphModified(const Entry&, const ControlEventArgs&)
{
    MarkDocumentModified();
}

} // namespace Photometric

#include "PhotoDocEvents.moc"
