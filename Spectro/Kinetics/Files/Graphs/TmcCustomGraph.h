// CTmcCustomGraph: the graph of time courses, absorbance against time in seconds, minutes or
// hours, with a data set's activity region marked in red. The time-course manager makes two
// (through CTmcGraphFactory): the active graph and the overlay graph. A time course is handed to
// the control with the arrays the data set owns, so it must leave the graph before it leaves
// memory.
#pragma once

#include "Spectro/Kinetics/Files/Data/GraphManager.h"
#include "Spectro/Kinetics/Files/Graphs/CustomGraph.h"
#include "Spectro/Kinetics/Files/Graphs/SingleCellGraphData.h"

namespace Kinetics {

// The range marker of an activity region: kind 1, not filled, pure red, 2 pixels.
inline constexpr long kRegionMarkerKind = 1;
inline constexpr long kRegionMarkerColour = 255;
inline constexpr long kRegionMarkerWidth = 2;

class CTmcElementData;

// The readings an activity region covers: first and last sample index, when both lie in the
// readings and first < last; false otherwise (no marker then).
bool RegionMarkerIndexes(const CTmcElementData& dataSet, double& first, double& last);

class CTmcCustomGraph final : public CCustomGraph, public IDataSetGraph {
    Q_OBJECT
public:
    explicit CTmcCustomGraph(QWidget* parent = nullptr);
    ~CTmcCustomGraph() override;

    // Forgets every entry and every data set, then (with reset) makes the control a time-course
    // graph with its defaults; the title and labels follow unit. Always TRUE.
    BOOL InitGraph(BOOL reset, int timeUnit);
    // The labels follow the unit; the plotted data are not touched.
    void SetTimeUnit(int timeUnit);
    int GetTimeUnit() const { return m_nTimeUnit; }

    // CCustomGraph
    BOOL PlotAll(BOOL) override { return TRUE; }
    BOOL AddGraphData(const QString& name, const CRuntimeClass* infoClass, int colourMode, DWORD colour,
                      CKineDataBase* dataSet) override;
    BOOL GetDataSetAttributes(const QString& name, long* a1, long* a2, long* a3, long* a4, long* a5,
                              long* a6) override;
    BOOL CopyDataSet(const QString& name, CCustomGraph* source) override;
    void SetTitle() override;
    void SetXLabel() override;
    void SetYLabel() override {}

    // The members the document and the view call beyond the wrapper's.
    BOOL SetDisplayMode(short mode);
    BOOL SetRangeMarker(const QString& name, double first, double last);
    BOOL RemoveRangeMarker(const QString& name);
    BOOL ClearHighlight();
    // The graph's own sheet; a title given there stays through every later reset and unit change.
    void Customize();
    // The settings of the look, the title among them: a stored title other than the default is
    // the user's and stays.
    BOOL LoadSettings(const Platform::Registry::Key& key);
    // The user's title; empty: the default "Time Course Graph".
    QString GetUserTitle() const { return m_strUserTitle; }
    // Repaints the control's window (erasing it) when it is enabled.
    void InvalidateGraph();

    // IDataSetGraph (the manager's view of a graph)
    using CSpectrum::AddData;
    using CSpectrum::GetDataAttributes;
    using CSpectrum::SetDataAttributes;
    void RemoveAllData() override { CSpectrum::RemoveAllData(); }
    BOOL AddData(const QString& packedName, int mode, DWORD color, CKineDataBase* dataSet) override;
    BOOL GetDataAttributes(const QString& packedName, GraphDataAttributes& attributes) override;
    BOOL SetDataAttributes(const QString& packedName, const GraphDataAttributes& attributes) override;
    void Redraw(BOOL all) override;
    void DestroyWindow() override { hide(); }
    BOOL HeldDataSetNames(QStringList& names) override
    {
        names.clear();
        return GetDataSetNames(&names);
    }
    BOOL ShowsDataSet(const QString& packedName) override { return IsDataSetShown(packedName); }

signals:
    // The control's events 6 (a data set's attributes changed) and 7 (the background colour).
    void dataAttributesChanged();
    void backgroundColourChanged();
    // The user gave the graph another title.
    void userTitleChanged();

private:
    // The control's title taken as the user's when it is not the default.
    void adoptTitle();

    QString m_strUserTitle;
    int m_nTimeUnit = 0;
};

// Makes the time-course graphs for the manager: filling parent, visible, bordered, then hidden.
class CTmcGraphFactory final : public CGraphFactory {
public:
    std::unique_ptr<IDataSetGraph> CreateGraph(QObject* parent, UINT controlId) override;
    bool HasDataRecords() const override { return false; }
};

} // namespace Kinetics
