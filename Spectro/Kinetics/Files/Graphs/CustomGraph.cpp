/*
 * Manages what a graph keeps beside its control: lent property pages, a palette and named data
 * entries. The entries own their elements, and the control reads the elements' arrays by
 * reference, so entries may be freed only after the control has dropped its data. Pages are
 * counted here, and that count is both the index of the next page and the range that the removal
 * walks.
 */
#include "Spectro/Kinetics/Files/Graphs/CustomGraph.h"

#include "Spectro/Kinetics/Files/Graphs/LentPropertyPage.h"

namespace Kinetics {

IMPLEMENT_DYNCREATE(CBaseGDElement, CObject)
IMPLEMENT_DYNCREATE(CMMGDElement, CBaseGDElement)
IMPLEMENT_DYNCREATE(CGraphDataInfo, CObject)

const DWORD CCustomGraph::kStandardColours[16] = {0x000000, 0x000080, 0x008000, 0x008080, 0x800000, 0x800080,
                                                  0x808000, 0x808080, 0xC0C0C0, 0x0000FF, 0x00FF00, 0x00FFFF,
                                                  0xFF0000, 0xFF00FF, 0xFFFF00, 0xFFFFFF};

CMMGDElement::~CMMGDElement()
{
    delete[] m_pX;
    delete[] m_pY;
}

CGraphDataInfo::~CGraphDataInfo()
{
    // The qualified name spells out that a destructor runs this class's version, even if a derived
    // class overrides it.
    CGraphDataInfo::RemoveAllElements();
}

void CGraphDataInfo::RemoveAllElements()
{
    m_elements.clear();
}

CCustomGraph::CCustomGraph(QWidget* parent)
    : CSpectrum(parent), m_palette(std::begin(kStandardColours), std::end(kStandardColours))
{
    setObjectName(QStringLiteral("CCustomGraph"));
}

CCustomGraph::~CCustomGraph()
{
    // The control lets go of the entries' arrays before they are freed.
    if (graph())
        graph()->RemoveAllData();
    m_palette.clear();
    RemoveAllGraphData();
}

BOOL CCustomGraph::AddPropertyPage(CPropertyPage* page)
{
    if (!page)
        return FALSE;
    if (graph()) {
        const ComPtr<IPropertyPage> lent(new CLentPropertyPage(page));
        graph()->AddPropertyPage(lent.get(), m_nPages);
    }
    ++m_nPages;
    return TRUE;
}

void CCustomGraph::RemovePropertyPages()
{
    for (int i = 0; i < m_nPages; ++i)
        if (graph())
            graph()->RemovePropertyPage(i);
    m_nPages = 0;
}

BOOL CCustomGraph::FindGraphData(const QString& name, CGraphDataInfo** out)
{
    // Searching from the back gives the latest of several equal names.
    for (auto it = m_graphData.rbegin(); it != m_graphData.rend(); ++it)
        if ((*it)->m_strName.compare(name, Qt::CaseInsensitive) == 0) {
            if (out)
                *out = it->get();
            return TRUE;
        }
    return FALSE;
}

DWORD CCustomGraph::GetColor(int index) const
{
    if (m_palette.empty())
        return 0;
    const int size = int(m_palette.size());
    // The second modulo brings negative indexes into range: with 16 colours, -1 gives 15 and 17
    // gives 1.
    return m_palette[size_t(((index % size) + size) % size)];
}

void CCustomGraph::RemoveAllGraphData()
{
    m_graphData.clear();
}

} // namespace Kinetics
