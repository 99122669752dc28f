// A window that hosts one analysis control made by class id above a real spectrum graph, as the
// spectrum module's analysis panes will: test spectra go to both, the control's events are
// recorded in a list and wired to the graph where a control offers them. Used by the controls'
// tests and, as orvexa-control-host, to try a control by hand (keyboard: Ctrl+D adds a test
// spectrum, Ctrl+R removes all data, Ctrl+Q closes).
#pragma once

#include "Common/TevOcx/OcxData.h"
#include "Platform/Com/Unknown.h"

#include <QMainWindow>
#include <QStringList>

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
    void removeAllData();

private:
    struct Spectrum {
        QString name;
        std::vector<double> x, y;
    };
    void buildMenus();

    ComPtr<IUnknown> m_object;
    ComPtr<IOcxData> m_data;
    TevOcx::CTevOleControl* m_widget = nullptr;
    ComPtr<SpectrumGraph::CSpectrumGraph> m_graph;
    QListWidget* m_events = nullptr;
    QLabel* m_status = nullptr;
    HRESULT m_created = E_FAIL;
    std::vector<std::unique_ptr<Spectrum>> m_spectra; // the host keeps the arrays it lends
    int m_next = 1;
};

} // namespace Testing
