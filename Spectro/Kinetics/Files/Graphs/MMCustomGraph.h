// CMMCustomGraph: the graph of enzyme data sets (Michaelis-Menten, inhibitor or Hill), in original
// coordinates or in one of four linear transformations, with the fitted curve or line and, on
// request, the Vmax, Km and Ki marks. Each plotted set is a CMMGraphDataInfo entry whose elements
// (MMGraphElements.h) the control holds by reference.
#pragma once

#include "Spectro/Kinetics/Files/Data/GraphManager.h"
#include "Spectro/Kinetics/Files/Graphs/CustomGraph.h"
#include "Spectro/Kinetics/Files/Graphs/MMGraphElements.h"

namespace Kinetics {

class CMMGraphDataInfo : public CGraphDataInfo {
    DECLARE_DYNCREATE(CMMGraphDataInfo)
public:
    CMMGraphDataInfo() = default;

    // The elements again for the plot and ranges; FALSE without a data set.
    BOOL BuildElements(const EnzymePlot& plot, const AxisRanges& ranges);
    // The ranges that suit the set on those axes (with the flag of the last build).
    BOOL GetAxisRanges(int axisType, int transform, AxisRanges& ranges) const;
    // The entry's name, and the names of its other elements; the element count.
    int GetElementNames(QString& name, QStringList& others) const;
    QString CurveName() const { return m_strName + kCurveSuffix; }

    long m_colour = 0;
    AxisRanges m_ranges;
    bool m_bShowInfo = false;
};

// The elements' drawing attributes copied into the data set by their kind (curve, points, Vmax,
// Km, Ki mark), so that a look chosen in one graph is the set's in every graph while it is held
// (the enzyme file keeps no looks); the number copied.
int StoreElementAttributes(const CGraphDataInfo& entry, CMMBaseDataSet& set);

class CMMCustomGraph : public CCustomGraph, public IDataSetGraph {
    Q_OBJECT
public:
    explicit CMMCustomGraph(QWidget* parent = nullptr);
    ~CMMCustomGraph() override;

    // Forgets every entry and the control's data, then (with reset) makes the control an enzyme
    // graph with its defaults; title, labels and style value follow. Always TRUE.
    BOOL InitGraph(BOOL reset, int type, int axisType, int transform, BOOL showInfo, long styleValue);
    const EnzymePlot& GetPlot() const { return m_plot; }
    // Whether a set whose show flag is 0 is hidden after plotting (the overlay graph's way).
    void SetHonourHide(BOOL on) { m_bHonourHide = on; }

    // CCustomGraph
    BOOL PlotAll(BOOL withGroups) override;
    // The class must be CMMGraphDataInfo's (or derived); nothing is plotted yet.
    BOOL AddGraphData(const QString& name, const CRuntimeClass* infoClass, int colourMode, DWORD colour,
                      CKineDataBase* dataSet) override;
    // The points' kind, colour and second colour, with the curve's colour, style and width when it
    // is drawn (else 0, 5, 1).
    BOOL GetDataSetAttributes(const QString& name, long* a1, long* a2, long* a3, long* a4, long* a5,
                              long* a6) override;
    BOOL CopyDataSet(const QString& name, CCustomGraph* source) override;
    void SetTitle() override;
    void SetXLabel() override;
    void SetYLabel() override;

    // The control's attributes of every element stored back into it; FALSE without entries.
    BOOL UpdateElementAttributes();
    // One set at the ranges that suit it; the entry is the caller's.
    BOOL AddAndPlotDataSet(const QString& name, CMMBaseDataSet* dataSet,
                           std::unique_ptr<CMMGraphDataInfo>& entry);
    // The union of the entries' ranges (0, 1, 0, 1 when none gives any). Always TRUE.
    BOOL GetUnionRanges(AxisRanges& ranges) const;
    BOOL FitDataSet(const QString& name);
    BOOL ReplotDataSet(const QString& name, const AxisRanges& ranges);
    void ReplotAtDataRanges();

    CMMGraphDataInfo* FindEntry(const QString& name);

    // IDataSetGraph (the manager's view of a graph): the manager adds entries, the view plots them.
    using CSpectrum::GetDataAttributes;
    using CSpectrum::SetDataAttributes;
    void RemoveAllData() override;
    BOOL AddData(const QString& packedName, int mode, DWORD color, CKineDataBase* dataSet) override;
    BOOL GetDataAttributes(const QString& packedName, GraphDataAttributes& attributes) override;
    BOOL SetDataAttributes(const QString& packedName, const GraphDataAttributes& attributes) override;
    void Redraw(BOOL all) override;
    void DestroyWindow() override { hide(); }
    BOOL HeldDataSetNames(QStringList& names) override;
    BOOL ShowsDataSet(const QString& packedName) override { return IsDataSetShown(packedName); }

private:
    // The control lets go of the entry's elements (it holds their arrays), so they can be rebuilt.
    void releaseElements(const CGraphDataInfo& entry);
    // Adds the entry's elements to the control; FALSE at the first refused one.
    BOOL addElements(CMMGraphDataInfo& entry, bool attributes, bool hideWhenHidden);
    void group(CGraphDataInfo& entry);

    EnzymePlot m_plot;
    BOOL m_bHonourHide = TRUE;
};

// Makes the enzyme graphs for the managers: filling parent, visible, bordered, then hidden.
class CMMGraphFactory final : public CGraphFactory {
public:
    std::unique_ptr<IDataSetGraph> CreateGraph(QObject* parent, UINT controlId) override;
    bool HasDataRecords() const override { return true; }
};

} // namespace Kinetics
