// CCustomGraph: the kinetics module's graphs, each a spectrum graph control driven through its
// wrapper. Beside the control a graph keeps a colour palette, the property pages it lends to the
// control's sheet, and graph-data entries: one per plotted data set, each made of curve elements
// whose arrays the control holds by reference (so an element must outlive its data in the
// control). The enzyme and time-course graphs derive from it.
#pragma once

#include "Platform/Archive/Archive.h"
#include "Spectro/KineticsComponents/EnzymeData/Activity.h"
#include "Spectro/KineticsComponents/EnzymeData/KineDataBase.h"
#include "Spectro/ModuleFramework/Spectrum.h"

#include <QString>

class CPropertyPage;

#include <memory>
#include <utility>
#include <vector>

namespace Kinetics {

// One curve of an entry: the name the control knows it by, how it is drawn and its points.
class CBaseGDElement : public CObject {
    DECLARE_DYNCREATE(CBaseGDElement)
public:
    CBaseGDElement() = default;
    void SetAttribute(const CGraphAttribute& attribute) { m_attribute = attribute; }
    void GetAttribute(CGraphAttribute& attribute) const { attribute = m_attribute; }

    QString m_strName;
    CGraphAttribute m_attribute;
    long m_nPoints = 0;
    double* m_pX = nullptr;
    double* m_pY = nullptr;
};

// An element that owns its arrays (made with new[]).
class CMMGDElement : public CBaseGDElement {
    DECLARE_DYNCREATE(CMMGDElement)
public:
    CMMGDElement() = default;
    ~CMMGDElement() override;
    CMMGDElement(const CMMGDElement&) = delete;
    CMMGDElement& operator=(const CMMGDElement&) = delete;
};

// One plotted data set and its elements.
class CGraphDataInfo : public CObject {
    DECLARE_DYNCREATE(CGraphDataInfo)
public:
    CGraphDataInfo() = default;
    ~CGraphDataInfo() override;
    CGraphDataInfo(const CGraphDataInfo&) = delete;
    CGraphDataInfo& operator=(const CGraphDataInfo&) = delete;

    virtual void RemoveAllElements();

    QString m_strName;
    CKineDataBase* m_pDataSet = nullptr;
    std::vector<std::unique_ptr<CBaseGDElement>> m_elements;
};

class CCustomGraph : public Spectrum::CSpectrum {
    Q_OBJECT
public:
    explicit CCustomGraph(QWidget* parent = nullptr);
    ~CCustomGraph() override;

    virtual BOOL PlotAll(BOOL withGroups) = 0;
    // colourMode 1: the palette's colour (or the control's own), else colour.
    virtual BOOL AddGraphData(const QString& name, const CRuntimeClass* infoClass, int colourMode,
                              DWORD colour, CKineDataBase* dataSet) = 0;
    virtual BOOL GetDataSetAttributes(const QString& name, long* a1, long* a2, long* a3, long* a4, long* a5,
                                      long* a6) = 0;
    // Lends a page to the control's sheet under the next index; FALSE only for no page. The page
    // stays the caller's and must outlive the lending (RemovePropertyPages or the graph's end).
    virtual BOOL AddPropertyPage(CPropertyPage* page);
    // Takes every lent page back, in rising index order.
    virtual void RemovePropertyPages();
    virtual BOOL CopyDataSet(const QString& name, CCustomGraph* source) = 0;
    // Names compare without regard to case; of equal names the later entry is given.
    virtual BOOL FindGraphData(const QString& name, CGraphDataInfo** out);
    // The control keeps no in-place user interface here: nothing to deactivate.
    virtual void DeactivateUI() {}
    virtual void SetTitle() = 0;
    virtual void SetXLabel() = 0;
    virtual void SetYLabel() = 0;

    // The palette's colour (RGB, red in the low byte) for index, wrapping round; 0 without one.
    DWORD GetColor(int index) const;
    void RemoveAllGraphData();
    // Hands every entry to the caller, who keeps the arrays the control still shows alive.
    std::vector<std::unique_ptr<CGraphDataInfo>> TakeGraphData() { return std::exchange(m_graphData, {}); }
    int GetGraphDataCount() const { return int(m_graphData.size()); }
    // The entry at index, in the order added; null outside.
    CGraphDataInfo* GetGraphData(int index) const
    {
        return index >= 0 && index < GetGraphDataCount() ? m_graphData[size_t(index)].get() : nullptr;
    }
    int GetPropertyPageCount() const { return m_nPages; }
    BOOL IsInitialized() const { return m_bInitialized; }

    // The 16 standard colours: black, maroon, green, olive, navy, purple, teal, grey, silver, red,
    // lime, yellow, blue, fuchsia, aqua, white.
    static const DWORD kStandardColours[16];

    // A graph of the kind made hidden, with a border, in the host widget (null when it cannot be).
    template <class Graph> static std::unique_ptr<Graph> CreateHidden(QObject* host, UINT controlId)
    {
        auto* widget = qobject_cast<QWidget*>(host);
        if (!widget)
            return nullptr;
        auto graph = std::make_unique<Graph>();
        constexpr DWORD kVisibleBordered = 0x10000000 | 0x00800000;
        if (!graph->Create(QString(), kVisibleBordered, widget->rect(), widget, controlId))
            return nullptr;
        graph->hide();
        return graph;
    }

protected:
    void AppendGraphData(std::unique_ptr<CGraphDataInfo> info) { m_graphData.push_back(std::move(info)); }

    std::vector<DWORD> m_palette;
    BOOL m_bInitialized = FALSE;

private:
    std::vector<std::unique_ptr<CGraphDataInfo>> m_graphData;
    int m_nPages = 0;
};

} // namespace Kinetics
