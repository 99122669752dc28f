// The time-course runs. CBaseTimeCrsScan is what every time course shares: a copy of the method
// taken before the worker starts (so the worker never reads the method), the method's text made
// once in a hidden method control, one CCellInfo per cell with its series names, the settings
// sent to the instrument, and the live series in the overlay graph. Live points go to the graph's
// IScanGraphData (any thread; the graph merges them on its own thread) and to the status bar.
// The points stay in the graph until the document has stored them after the end message.
//
// CTimeCrsScan is the single-cell run that the instrument times itself: the worker polls IsBusy
// and GetDataPoint, 10 ms apart while the next point is not there.
#pragma once

#include "Spectro/Kinetics/Files/Data/EventList.h"
#include "Spectro/Kinetics/Files/Graphs/SingleCellGraphData.h"
#include "Spectro/Kinetics/Measurement/BaseMeasurement.h"
#include "Spectro/Kinetics/Measurement/BlankCell.h"

#include <QPointer>
#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

namespace Spectrum {
class CMethod;
class CSpectrum;
} // namespace Spectrum

namespace SpectrumGraph {
struct IScanGraphData;
}

namespace Kinetics {

// The series names of one cell ("Cell<n>::" and the series) and its start delay.
class CCellInfo {
public:
    BOOL AddName(const QString& name)
    {
        m_names.push_back(std::make_unique<CSingleCellGraphData>(name));
        return TRUE;
    }
    // FALSE, out untouched, for an index out of range.
    BOOL GetName(int index, QString& out) const;
    // The record of series index; null out of range.
    const CSingleCellGraphData* GetData(int index) const;
    int GetCount() const { return int(m_names.size()); }
    double m_dDelay = 0.0; // seconds

private:
    std::vector<std::unique_ptr<CSingleCellGraphData>> m_names;
};

class CBaseTimeCrsScan : public CBaseMeasurement {
public:
    // The window id of the hidden method control.
    static constexpr UINT kMethodControlId = 23243;
    // Switches the frame to the overlay time-course graph.
    static constexpr UINT kShowOverlayCommand = 23052;

    CBaseTimeCrsScan(QObject* notify, Spectrum::CInstrument* instrument, IPhotometerStatus* statusBar,
                     CMethodPropSheet* method, WORD kind);
    // Restores the status bar, drops the method control and takes the series out of the graph.
    ~CBaseTimeCrsScan() override;

    // On the user-interface thread before Start: the graph (null: none), the document's blanks
    // (taken only when measured in this run's conditions) and the sipper. FALSE when the graph
    // offers no live interface or the method's text cannot be made.
    virtual BOOL Initialize(Spectrum::CSpectrum* graph, const CBlankCellArray* blanks, BOOL useSipper);
    virtual BOOL SaveStatusBar();
    virtual BOOL RestoreStatusBar();
    virtual BOOL SendSettings();
    void SetStatusBar(IPhotometerStatus* statusBar) override;
    // With the sipper: purges it for the next sample; FALSE when the sipper refuses.
    BOOL AfterRun(BOOL outcome) override;

    // Every series of every cell out of the graph (EndLiveData).
    void RemoveSeries();
    // Empty when either index is out of range.
    QString GetSeriesName(int cell, int series) const;
    // A series' colour in the overlay graph: the graph's palette after the data sets it showed at
    // the start, one colour a series, so that each curve is told apart from its first point and
    // keeps its colour when it is stored as a data set.
    long GetSeriesColour(int cell, int series) const;
    int GetCellCount() const { return m_nCellCount; }
    const CCellInfo* GetCellInfo(int cell) const;
    BOOL IsMultiCell() const { return m_bMultiCell; }
    int GetTimeUnit() const { return m_nTimeUnit; }
    int GetPhotometricMode() const { return m_nPhotometricMode; }
    int GetWavelengthMode() const { return m_nWavelengthMode; }
    double GetWavelength1() const { return m_dWavelength1; }
    double GetWavelength2() const { return m_dWavelength2; }
    double GetFactor() const { return m_dFactor; }
    double GetCorrectionFactor() const { return m_dCorrectionFactor; }
    const CBlankCellArray& GetBlankTable() const { return m_blankCells; }
    // The events of the run (read once the worker has ended).
    const CEventArray& GetEventTable() const { return m_eventTable; }
    // The hidden method control holding the run's method text (null when it could not be made).
    Spectrum::CMethod* GetMethodControl() const { return m_pMethodControl.data(); }
    BOOL AreSeriesRegistered() const { return m_bSeriesRegistered; }
    // The file options copied from the method.
    BOOL IsAutoIncrement() const { return m_bAutoIncrement; }
    BOOL IsSameFile() const { return m_bSameFile; }
    QString GetFileNameBase() const { return m_strFileNameBase; }
    QString GetAnalyst() const { return m_strAnalyst; }
    QString GetComments() const { return m_strComments; }
    void GetActivityRegion(double& start, double& end) const
    {
        start = m_dActivityStart;
        end = m_dActivityEnd;
    }

    // Photometric mode 1 transmittance and 4 reflectance divide by their blank; 2 and 3 subtract.
    static bool IsDividingMode(int mode) { return mode == 1 || mode == 4; }

protected:
    // The graph's ranges, the frame's overlay graph, the status bar, the settings and the
    // series; with a cell changer the first move home.
    BOOL Prepare() override;
    // The series of every cell in the graph; the first refusal takes them all out again.
    BOOL RegisterSeries();
    // The method's time unit from seconds.
    double ToMethodUnit(double seconds) const;
    double ToSeconds(double methodTime) const;
    // A point of a cell's series to the graph; false when the graph refused it.
    bool AddLivePoint(int cell, int series, double time, double value);
    void ShowPoint(double time, double value);

    double m_dTotalTime = 100.0;
    double m_dCycleTime = 1.0;
    double m_dActivityStart = 0.0;
    double m_dActivityEnd = 100.0;
    int m_nReadings = 0;
    int m_nTimeUnit = 0;
    int m_nPhotometricMode = 0;
    BOOL m_bEnableDelay = FALSE;
    BOOL m_bRecordEvents = FALSE;
    double m_dGraphUpper = 4.0;
    double m_dGraphLower = 0.0;
    double m_dFactor = 1.0;
    double m_dCorrectionFactor = 1.0;
    BOOL m_bAutoIncrement = FALSE;
    BOOL m_bSameFile = FALSE;
    QString m_strFileNameBase;
    QString m_strAnalyst;
    QString m_strComments;
    int m_nWavelengthMode = 0;
    double m_dWavelength1 = 300.0;
    double m_dWavelength2 = 500.0;
    int m_nCellsInUse = 0;
    QPointer<Spectrum::CSpectrum> m_pGraph;
    int m_firstColour = 0;                            // the graph's data sets at the start
    SpectrumGraph::IScanGraphData* m_pLive = nullptr; // one reference held
    std::vector<std::unique_ptr<CCellInfo>> m_cells;
    CEventArray m_eventTable;
    int m_nCellCount = 1;
    BOOL m_bMultiCell = FALSE;
    CBlankCellArray m_blankCells;
    BOOL m_bUseSipper = FALSE;
    BOOL m_bStatusBarSaved = FALSE;
    int m_nSavedAcquisitionMode = 0;
    int m_nSavedTimeUnits = 0;
    BOOL m_bSeriesRegistered = FALSE;

private:
    QPointer<Spectrum::CMethod> m_pMethodControl;
};

class CTimeCrsScan final : public CBaseTimeCrsScan {
public:
    // Fewer points than this make the run incomplete.
    static constexpr int kMinimumPoints = 10;

    CTimeCrsScan(QObject* notify, Spectrum::CInstrument* instrument, IPhotometerStatus* statusBar,
                 CMethodPropSheet* method);
    ~CTimeCrsScan() override;

protected:
    BOOL StartInstrument() override;
    void Run() override;
};

} // namespace Kinetics
