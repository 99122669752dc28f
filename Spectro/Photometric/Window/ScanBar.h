// CScanBar: the auto-scan window, a dockable bar of the main window that shows the spectra of
// automatic scans in a spectrum graph. The scan's data set is "Data"; when the user changes how the
// graph draws (its pages, a data set's look, colours, titles), the bar keeps the scan line's look
// and the graph's settings in the module's registry key for the next scan and the next window.
#pragma once

#include "Platform/Base/WinTypes.h"
#include "Spectro/Photometric/Method/ScanLineAttributes.h"

#include <QDockWidget>
#include <QPointer>

class QMainWindow;

namespace Spectrum {
class CSpectrum;
}

namespace Photometric {

class CScanBar : public QDockWidget {
    Q_OBJECT
public:
    static constexpr UINT kGraphId = 1234;
    static constexpr int kGraphInset = 5;

    explicit CScanBar(QWidget* parent = nullptr);
    ~CScanBar() override;

    // Makes the bar a dock of the main window at area (its object name from id), creates the graph
    // inset in it, gives the graph its title and the stored line and settings: FALSE when the graph
    // cannot be made or there is no main window.
    BOOL Create(QMainWindow* mainFrame, Qt::DockWidgetArea area, UINT id);
    // Removes the scan's data set: FALSE when the graph exists and holds no such set.
    BOOL ClearGraph();
    // Shows or hides the bar in its main window: FALSE without one.
    BOOL Show(BOOL show);
    // The graph's wrapper (null before Create).
    Spectrum::CSpectrum* GetGraph() const;
    const ScanLineAttributes& lineAttributes() const { return m_lineAttributes; }

protected:
    // The graph follows the size of the bar's client.
    bool eventFilter(QObject* watched, QEvent* event) override;

private slots:
    void saveLineAttributes();

private:
    void placeGraph();

    QPointer<QMainWindow> m_mainFrame;
    QPointer<Spectrum::CSpectrum> m_graph;
    QWidget* m_client = nullptr;
    ScanLineAttributes m_lineAttributes;
};

} // namespace Photometric
