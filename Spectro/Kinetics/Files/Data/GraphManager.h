// CMMGraphManagerBase: a data-set manager with the two graphs that show its data, the active
// graph (the active data set alone) and the overlay graph (every data set of the manager). The
// views install the factory that makes the graph windows (SetClasses), so that this layer knows
// them only through IDataSetGraph.
#pragma once

#include "Spectro/Kinetics/Files/Data/MemManager.h"

#include <memory>

class QObject;

namespace Kinetics {

// How a graph draws one data set; the manager copies it between graphs without reading more than
// the colour.
struct GraphDataAttributes {
    DWORD color = 0;
    qint32 mode = 0;
    qint32 lineStyle = 0;
    qint32 lineWidth = 0;
    qint32 marker = 0;
    bool operator==(const GraphDataAttributes&) const = default;
};

// One graph window as the manager uses it.
class IDataSetGraph {
public:
    virtual ~IDataSetGraph();
    // Deletes every data record the graph holds.
    virtual void RemoveAllData() = 0;
    // mode 1: the data set with the graph's own record kind; mode 0: the data set in colour.
    virtual BOOL AddData(const QString& packedName, int mode, DWORD color, CKineDataBase* dataSet) = 0;
    virtual BOOL GetDataAttributes(const QString& packedName, GraphDataAttributes& attributes) = 0;
    virtual BOOL SetDataAttributes(const QString& packedName, const GraphDataAttributes& attributes) = 0;
    virtual void Redraw(BOOL all) = 0;
    // Destroys the window when it still exists.
    virtual void DestroyWindow() = 0;
    // The names of the data sets the graph holds, in its order; FALSE when it cannot tell.
    virtual BOOL HeldDataSetNames(QStringList& names)
    {
        names.clear();
        return FALSE;
    }
    // Whether the graph draws the data set (a held data set may be hidden).
    virtual BOOL ShowsDataSet(const QString&) { return FALSE; }
};

// What the views install: the graphs of one kind of manager.
class CGraphFactory {
public:
    virtual ~CGraphFactory();
    // The graph control made on parent (filling it, visible, bordered, then hidden) with the
    // control id; null when it cannot be made.
    virtual std::unique_ptr<IDataSetGraph> CreateGraph(QObject* parent, UINT controlId) = 0;
    // True for graphs that keep a record of their own per data set (the enzyme graphs): the
    // active graph then takes the data set like the overlay graph.
    virtual bool HasDataRecords() const = 0;
};

class CMMGraphManagerBase : public CMMMemManager {
public:
    CMMGraphManagerBase();
    ~CMMGraphManagerBase() override;

    // The factory is the views' and must outlive the graphs' creation; null: none.
    BOOL SetClasses(CGraphFactory* factory);

    // Any graph of that kind is deleted first; null without a factory or when the control cannot
    // be made (message 23666 or 23667 then).
    IDataSetGraph* CreateActiveGraph(QObject* parent, UINT controlId);
    IDataSetGraph* CreateOverlayGraph(QObject* parent, UINT controlId);
    IDataSetGraph* GetActiveGraph() const { return m_activeGraph.get(); }
    IDataSetGraph* GetOverlayGraph() const { return m_overlayGraph.get(); }

    BOOL FillActiveGraph();
    BOOL FillOverlayGraph();
    BOOL RefreshActiveGraph();
    BOOL RefreshOverlayGraph();
    void DestroyActiveGraph();
    void DestroyOverlayGraph();

private:
    std::unique_ptr<IDataSetGraph> CreateGraph(QObject* parent, UINT controlId, UINT failureText);

    std::unique_ptr<IDataSetGraph> m_activeGraph;
    std::unique_ptr<IDataSetGraph> m_overlayGraph;
    CGraphFactory* m_pGraphFactory = nullptr;
};

} // namespace Kinetics
