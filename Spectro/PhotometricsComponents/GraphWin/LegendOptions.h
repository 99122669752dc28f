// The legend's options page ("auto hide"), shown alone in the legend's own property sheet, with
// small pictures of a legend that hides itself and one that stays open.
#pragma once

#include "Spectro/PhotometricsComponents/GraphWin/GraphPropBase.h"

#include <QPixmap>

class QCheckBox;
class QLabel;

class ORVEXA_EXPORT CLegendOptions : public CBasePropPage {
    Q_OBJECT
public:
    enum : int { IDC_AUTO_HIDE = 1015, IDC_PICTURE = 1017, IDC_PICTURE2 = 1020 };
    enum : int { IDB_LEGEND_STRIP = 14601, IDB_GRAPH_AUTO_HIDE = 14602, IDB_GRAPH_LEGEND = 14603 };

    CLegendOptions();

    int m_bAutoHide = 1;

    QLabel* picture() const { return m_picture; }
    QLabel* picture2() const { return m_picture2; }
    // The pictures, drawn in code.
    static QPixmap Bitmap(int id);

protected:
    BOOL OnInitDialog() override;
    void DoDataExchange(TevUtil::CDataExchange* pDX) override;

private:
    void OnAutoHideClicked();

    QCheckBox* m_check;
    QLabel* m_picture;
    QLabel* m_picture2;
};
