// A window that hosts one analysis control made by class id above a real spectrum graph, as the
// spectrum module's analysis panes will: test spectra go to both, the control's events are
// recorded in a list and wired to the graph where a control offers them. Used by the controls'
// tests and, as orvexa-control-host, to try a control by hand (keyboard: Ctrl+D adds a test
// spectrum, Ctrl+T a test time course (for the enzyme analysis control a Michaelis-Menten data set of
// simulated courses' activities), Ctrl+R removes all data, Ctrl+Q closes).
#pragma once

#include "Common/TevOcx/OcxData.h"
#include "Platform/Com/Unknown.h"

#include <QMainWindow>
#include <QStringList>

#include <QVector>

#include <map>
#include <vector>

class QListWidget;
class QLabel;

namespace SpectrumGraph {
class CSpectrumGraph;
}
namespace TevOcx {
class CTevOleControl;
}

namespace Testing {

class AnalysisHost : public QMainWindow {
    Q_OBJECT
public:
    // Makes the control; when it cannot be made, the window says why and hosts the graph alone.
    explicit AnalysisHost(REFCLSID control, QWidget* parent = nullptr);
    ~AnalysisHost() override;

    TevOcx::CTevOleControl* control() const { return m_widget; }
    IOcxData* controlData() const { return m_data.get(); }
    SpectrumGraph::CSpectrumGraph* graph() const { return m_graph.get(); }
    HRESULT creationResult() const { return m_created; }

    // The events recorded so far, oldest first.
    QStringList events() const;
    void recordEvent(const QString& text);

    // A test spectrum (a few bands on a sloping base) under a new name, given to the control and
    // the graph; the name, or an empty text when the control refused it.
    QString addTestSpectrum();
    // For the event table, Ctrl+T instead of a time course: a new list of three events of today,
    // made through the automation members CreateEventData and AddEventItem; its name, or an
    // empty text.
    QString addTestEventList();
    void removeAllData();
    // A simulated time course (absorbance every second for a minute, rising with a little noise)
    // under a new name, handed to a kinetics control through its automation member AddData; the
    // name, or an empty text when the control has no such member or refused the course.
    QString addTestTimeCourse();
    // For the enzyme analysis control: a Michaelis-Menten data set of the activities of simulated
    // courses at five substrate concentrations (through CreateData and AddActivityData).
    QString addTestEnzymeSet();

private slots:
    // A control's marks for the graph (peaks, valleys): labels keyed by the control's keys.
    void onMarkPoint(const QString& name, const QVector<double>& x, const QVector<double>& y, LONG count,
                     const QStringList& labels, SHORT markStyle, const QStringList& keys);
    void onUnMarkPoint(const QString& name, LONG count, const QStringList& keys);
    void onHistoryChange(const QString& name, const QString& text, LONG one);
    // A control's regions for the graph (the area meter): shaded areas, and range selection on the
    // graph handed back to the control's SetRange.
    void onAddArea(const QString& name, SHORT areaId, double start, double end, LONG colour, SHORT hatch,
                   BOOL zeroBaseline);
    void onUpdateArea(const QString& name, SHORT areaId, double start, double end, LONG colour, SHORT hatch,
                      BOOL zeroBaseline);
    void onRemoveArea(const QString& name, SHORT areaId, double start, double end);
    void onEnableRangeSelection(BOOL on, const QString& name);
    void onRangeSelected(LONG id, double from, double to);
    // A data set's range announced by the control (the splicer): the graph's region follows it.
    void onControlRangeSelected(const QString& name, double start, double end);
    // A control's single points for the graph (the point finder): labels keyed by the point's id,
    // highlights, and a point clicked on the graph handed to the control's PickPoint.
    void onPointMarked(const QString& name, const QString& id, double x, double y, const QString& label,
                       SHORT mark);
    void onPointUnmarked(const QString& name, const QString& id, double x, double y);
    void onPointHighlighted(const QString& name, const QString& id, double x, double y, const QString& label,
                            SHORT mark);
    void onPointUnhighlighted(const QString& name, const QString& id, double x, double y);
    void onEnablePointSelection(BOOL on, const QString& name);
    void onDataSetSelected(const QString& name);
    void onSelectionPos(double x);
    // A computed curve (the manipulation control): the host names it after its source, keeps its
    // arrays and adds it to the graph and the control as a data set of its own.
    void onCalculationPerformed(const QString& name, const QVector<double>& x, const QVector<double>& y,
                                LONG count, LONG type, const QString& history);

private:
    void wireControlSignals();
    void startRangeSelection();
    LONG labelFor(const QString& name, const QString& key);
    struct Spectrum {
        QString name;
        std::vector<double> x, y;
    };
    void buildMenus();

    CLSID m_clsid;
    ComPtr<IUnknown> m_object;
    ComPtr<IOcxData> m_data;
    TevOcx::CTevOleControl* m_widget = nullptr;
    ComPtr<SpectrumGraph::CSpectrumGraph> m_graph;
    QListWidget* m_events = nullptr;
    QLabel* m_status = nullptr;
    HRESULT m_created = E_FAIL;
    std::vector<std::unique_ptr<Spectrum>> m_spectra; // the host keeps the arrays it lends
    int m_next = 1;
    std::map<QString, LONG> m_labels; // data set and key -> the graph's label id
    LONG m_nextLabel = 1;
    bool m_rangeSelection = false; // the control asked for range selection on the graph
    QString m_rangeName;
    bool m_pointSelection = false; // the control asked for point selection on the graph
};

} // namespace Testing
