// CKineControlEvents: what the kinetics document does with its hosted controls' events. The
// analysis controls' events come through the framework's sink table (CControlEventSink); the
// kinetics tables' (main, activity, enzyme and event tables) through a table of this module's
// own (window id, signal, handler), so a control that comes later adds rows, not code.
// The handlers keep the graphs' areas, points and regions in step with the panes, carry the main
// table's edits into the data sets, export the event and activity tables and copy the graphs'
// attributes between them. Every handler tolerates a missing graph, pane or data set.
#pragma once

#include "Platform/Base/WinTypes.h"
#include "Platform/Com/Unknown.h"
#include "Spectro/ModuleFramework/ControlEventSink.h"

#include <QHash>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVector>

#include <functional>

class QFileDialog;

namespace Kinetics {

class CKineticsDoc;
class CTmcCustomGraph;

// The window ids of the document's hosted controls: the analysis controls in the framework's
// order from the area meter on, then the kinetics tables.
enum KineControlId : UINT {
    ID_AREA_METER = 23235,
    ID_PEAK_FINDER = Spectrum::AnalysisControlId(ID_AREA_METER, Spectrum::PeakFinderControl),
    ID_DATA_LIST = Spectrum::AnalysisControlId(ID_AREA_METER, Spectrum::DataListControl),
    ID_POINT_FINDER = Spectrum::AnalysisControlId(ID_AREA_METER, Spectrum::PointFinderControl),
    ID_SPLICER = Spectrum::AnalysisControlId(ID_AREA_METER, Spectrum::SplicerControl),
    ID_MANIPULATOR = Spectrum::AnalysisControlId(ID_AREA_METER, Spectrum::ManipulatorControl),
    ID_ACTIVE_GRAPH = Spectrum::AnalysisControlId(ID_AREA_METER, Spectrum::ActiveGraphControl),
    ID_OVERLAY_GRAPH = Spectrum::AnalysisControlId(ID_AREA_METER, Spectrum::OverlayGraphControl),
    ID_METHOD_VIEW = Spectrum::AnalysisControlId(ID_AREA_METER, Spectrum::MethodTextControl),
    ID_MAIN_TABLE = 23245,
    ID_ACTIVITY_TABLE = 23246,
    ID_ENZYME_TABLE = 23247,
    ID_EVENT_TABLE = 23248,
};

class CKineControlEvents : public Spectrum::CControlEventSink {
    Q_OBJECT
public:
    explicit CKineControlEvents(CKineticsDoc& document);
    ~CKineControlEvents() override;

    // Connects the events of the control (a window of the suite's control base, or the graph's
    // control window) that the window id takes; the number connected.
    int Connect(IUnknown* control, UINT id);
    int ConnectWindow(QObject* window, UINT id);

    // The main table's data sets that occur in names (in any case), in the table's order; names
    // stay as they are without a main table or when it gives no list.
    void OrderByMainTable(QStringList& names);
    // How the export dialogs are run (exec by default); for tests. The answer is the dialog's.
    void SetFileDialogRunner(std::function<int(QFileDialog&)> runner)
    {
        m_fileDialogRunner = std::move(runner);
    }

public slots:
    BOOL ActivateTmcDataSet(const QString& name);
    BOOL AddTmcHistoryEvent(const QString& name, const QString& text, LONG category);
    BOOL OnControlProperties(IUnknown* control, const QString& caption) override;
    BOOL OnDataSetSelected(const QString& name) override { return ActivateTmcDataSet(name); }
    BOOL OnHistoryChange(const QString& name, const QString& text, LONG category) override
    {
        return AddTmcHistoryEvent(name, text, category);
    }
    BOOL Ignore() { return TRUE; }
    // A control's print request goes to the document's window.
    void OnControlPrint() override;

    // Marks on the graphs.
    BOOL OnEnableRangeSelection(BOOL state, const QString& name) override;
    BOOL OnEnablePointSelection(BOOL state, const QString& name) override;
    BOOL OnAddArea(const QString& name, SHORT area, double start, double end, LONG colour, SHORT hatch,
                   BOOL zeroBaseline) override;
    BOOL OnUpdateArea(const QString& name, SHORT area, double start, double end, LONG colour, SHORT hatch,
                      BOOL zeroBaseline) override;
    BOOL OnRemoveArea(const QString& name, SHORT area, double start, double end) override;
    BOOL OnGraphRangeSelected(double start, double end);
    // The graph's pick, with the graph's own window id first.
    BOOL OnGraphRangeEvent(LONG, double start, double end) override
    {
        return OnGraphRangeSelected(start, end);
    }
    BOOL OnSplicerRangeSelected(const QString& name, double start, double end) override;
    BOOL OnSelectionPos(double value) override;

    // Point labels: the graphs know a label by a number, the panes by a key of their own.
    BOOL OnPeaksMarked(const QString& name, const QVector<double>& x, const QVector<double>& y, LONG count,
                       const QStringList& labels, SHORT mark, const QStringList& ids) override;
    BOOL OnPeaksUnmarked(const QString& name, LONG count, const QStringList& ids) override;
    BOOL OnPointMarked(const QString& name, const QString& id, double x, double y, const QString& label,
                       SHORT mark) override;
    BOOL OnPointUnmarked(const QString& name, const QString& id, double x, double y) override;
    BOOL OnPointHighlighted(const QString& name, const QString& id, double x, double y, const QString& label,
                            SHORT mark) override;
    BOOL OnPointUnhighlighted(const QString& name, const QString& id, double x, double y) override;

    // The manipulator's and the splicer's results (stored as new data sets) and the normalising.
    BOOL OnManipulationResult(const QString& name, const QVector<double>& x, const QVector<double>& y,
                              LONG count, LONG mode, const QString& history) override;
    BOOL OnSplicerResult(const QString& name, const QVector<double>& x, const QVector<double>& y, LONG count,
                         LONG mode, const QString& history) override;
    BOOL OnNormalize(const QString& reference, const QString& normalized) override;

    // The event and activity tables.
    BOOL OnEventTableSaveAs();
    BOOL OnEventTableCopy();
    BOOL OnActivityTableSaveAs();
    BOOL OnActivityTableCopy();

    // The main table's edits, each for the data set it names.
    BOOL OnHighlightActivityRegion(const QString& name, BOOL display, double start, double end);
    BOOL OnDisplayOnGraph(const QString& name, BOOL display);
    BOOL OnSampleIDModified(const QString& name, const QString& sampleId);
    BOOL OnFactorModified(const QString& name, double factor);
    BOOL OnCorrectionFactorModified(const QString& name, double factor);
    BOOL OnRemarkModified(const QString& name, const QString& remark);
    BOOL OnActivityCalculated(const QString& name, BOOL valid, double activity);
    BOOL OnMainTableEnableRangeSelection(BOOL state, const QString& name);
    BOOL OnMainTableRangeSelected(const QString& name, double start, double end);

    // The graphs' events 6 (a data set's attributes) and 7 (the background colour).
    BOOL OnActiveGraphAttributes() override;
    BOOL OnOverlayGraphAttributes() override;
    BOOL OnActiveGraphColour() override;
    BOOL OnOverlayGraphColour() override;

private:
    // The pane on show when it is of class cls and visible; null otherwise.
    QWidget* shownPane(const QMetaObject& cls) const;
    long graphLabel(const QString& name, const QString& id);
    BOOL copyGraphAttributes(CTmcCustomGraph* from, CTmcCustomGraph* to);
    // The save dialog of a table's text export; the chosen path, empty when cancelled.
    QString askTextFile();
    // A data set's value edited in the main table, stored (and the set marked modified when it
    // changed) once the data set is active.
    template <typename Apply> BOOL editDataSet(const QString& name, Apply apply);

    CKineticsDoc& m_doc;
    QHash<QString, long> m_graphLabels;
    long m_nNextGraphLabel = 1;
    std::function<int(QFileDialog&)> m_fileDialogRunner;
};

} // namespace Kinetics
