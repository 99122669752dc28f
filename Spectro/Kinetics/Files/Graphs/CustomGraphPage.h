// The "Custom graph" page (23211): up to six enzyme plots, each a data type, an axis type and a
// transformation (CCustomGraphElement), and how the custom-graph tab arranges them (vertical,
// horizontal or tiled, drawn as a preview). The page must keep at least one plot.
#pragma once

#include "Common/TevUI/CSHelp.h"
#include "Spectro/SpectrumComponents/DataList/OrderItem.h"

#include <memory>
#include <vector>

class QComboBox;
class QPushButton;
class QTreeWidget;

namespace Kinetics {

// One plot of the custom-graph tab: data type (0 Michaelis-Menten, 1 inhibitor, 2 Hill), axis
// type (0 original, 1 converted) and transformation (0 Lineweaver-Burk, 1 Hanes, 2 Woolf,
// 3 Eadie-Hofstee).
class CCustomGraphElement : public DataList::CPropOrderItem {
public:
    void SetValues(int dataType, int axisType, int transformation)
    {
        m_nDataType = dataType;
        m_nAxisType = axisType;
        m_nTransformation = transformation;
    }
    void GetValues(int* dataType, int* axisType, int* transformation) const
    {
        if (dataType)
            *dataType = m_nDataType;
        if (axisType)
            *axisType = m_nAxisType;
        if (transformation)
            *transformation = m_nTransformation;
    }

    int m_nDataType = 0;
    int m_nAxisType = 0;
    int m_nTransformation = 0;
};

class CCustomGraphPPG : public CCSHelpPPG {
    Q_OBJECT
public:
    enum : UINT {
        IDD = 23211,
        IDC_DATA_TYPE = 1062,
        IDC_AXIS_TYPE = 1063,
        IDC_TRANSFORMATION = 1064,
        IDC_LIST = 1065,
        IDC_ADD = 1066,
        IDC_REMOVE = 1067,
        IDC_ORIENTATION = 1068,
        IDC_PREVIEW = 1069,
    };
    static constexpr int kMaxElements = 6;

    CCustomGraphPPG();
    ~CCustomGraphPPG() override;

    BOOL AddElement(int dataType, int axisType, int transformation);
    int GetElementCount() const { return int(m_elements.size()); }
    // FALSE for an index outside the list.
    BOOL GetElement(int index, int* dataType, int* axisType, int* transformation) const;
    void SetOrientation(int orientation) { m_nOrientation = orientation; }
    int GetOrientation() const { return m_nOrientation; }

    BOOL OnSetActive() override;
    // An empty list is refused with a message and the page stays.
    BOOL OnKillActive() override;
    void OnCancel() override;

    // The buttons' work (also reached by their keys).
    void OnAdd();
    void OnRemove();

protected:
    BOOL OnInitDialog() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void FillCombos();
    void RebuildList();
    void LoadControls();
    void ReadControls();

    std::vector<std::unique_ptr<CCustomGraphElement>> m_elements;
    std::vector<std::unique_ptr<CCustomGraphElement>> m_snapshot;
    int m_nAxisType = 0, m_nTransformation = 0, m_nOrientation = 0, m_nDataType = 0;
    int m_nSavedAxisType = 0, m_nSavedTransformation = 0, m_nSavedOrientation = 0, m_nSavedDataType = 0;

    QComboBox* m_cbDataType = nullptr;
    QComboBox* m_cbAxisType = nullptr;
    QComboBox* m_cbTransformation = nullptr;
    QComboBox* m_cbOrientation = nullptr;
    QTreeWidget* m_list = nullptr;
    QPushButton* m_btnAdd = nullptr;
    QPushButton* m_btnRemove = nullptr;
    QWidget* m_preview = nullptr;
};

} // namespace Kinetics
