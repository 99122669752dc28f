/*
 * Builds the options page of a legend that can hide itself: a check box and two pictures painted
 * in code, so no image resources are needed. Data exchange links the box to m_bAutoHide, while
 * OnAutoHideClicked reads the box itself and updates the pictures, once when the page opens and
 * again on a click. Bitmap needs no page instance and paints a new pixmap on every call.
 */
#include "Spectro/PhotometricsComponents/GraphWin/LegendOptions.h"

#include "Common/TevUtil/Validation.h"

#include <QCheckBox>
#include <QLabel>
#include <QPainter>

using namespace GraphWin;

namespace {

// A graph frame with a curve in a 120 x 96 picture; legendWidth: the docked legend at the right.
QPixmap graphPicture(int legendWidth)
{
    QPixmap pixmap(120, 96);
    pixmap.fill(Qt::white);
    QPainter p(&pixmap);
    p.setPen(Qt::black);
    p.drawRect(0, 0, 119, 95);
    // The plot takes the width the legend leaves, less a 6 pixel gap: a legend of 30 puts the
    // plot's right edge at 82, one of 4 at 108. The curve's last point follows that edge.
    const int plotRight = 118 - legendWidth - 6;
    p.drawRect(14, 8, plotRight - 14, 72);
    p.setPen(QPen(Qt::red, 2));
    p.drawLine(16, 70, 40, 40);
    p.drawLine(40, 40, 60, 52);
    p.drawLine(60, 52, plotRight - 4, 16);
    p.setPen(Qt::gray);
    p.setBrush(QColor(230, 230, 230));
    p.drawRect(118 - legendWidth, 4, legendWidth - 2, 86);
    // A 4 pixel bar has no room for the sample lines; at 30 they run from x 90 to 98.
    if (legendWidth > 10) {
        for (int i = 0; i < 3; ++i) {
            p.setPen(QPen(i == 0 ? Qt::red : i == 1 ? Qt::blue : Qt::darkGreen, 1));
            p.drawLine(120 - legendWidth, 12 + 10 * i, 128 - legendWidth, 12 + 10 * i);
        }
    }
    return pixmap;
}

} // namespace

QPixmap CLegendOptions::Bitmap(int id)
{
    switch (id) {
    case IDB_GRAPH_AUTO_HIDE:
        return graphPicture(4);
    case IDB_GRAPH_LEGEND:
        return graphPicture(30);
    case IDB_LEGEND_STRIP: {
        // The legend sliding open under the mouse pointer.
        QPixmap pixmap(40, 40);
        pixmap.fill(Qt::white);
        QPainter p(&pixmap);
        p.setPen(Qt::gray);
        p.setBrush(QColor(230, 230, 230));
        p.drawRect(10, 0, 29, 39);
        p.setPen(Qt::black);
        p.setBrush(Qt::white);
        const QPoint arrow[] = {{4, 14}, {4, 30}, {8, 26}, {12, 34}, {14, 33}, {10, 25}, {15, 25}};
        p.drawPolygon(arrow, 7);
        return pixmap;
    }
    default:
        return {};
    }
}

CLegendOptions::CLegendOptions() : CBasePropPage(IDD_LEGEND_OPTIONS)
{
    m_check = withId(new QCheckBox(text(IDC_AUTO_HIDE), this), IDC_AUTO_HIDE);
    m_check->move(12, 12);
    m_picture = withId(new QLabel(this), IDC_PICTURE);
    m_picture->setGeometry(12, 40, 120, 96);
    m_picture2 = withId(new QLabel(this), IDC_PICTURE2);
    m_picture2->resize(40, 40);
    setMinimumSize(200, 200);
    connect(m_check, &QCheckBox::clicked, this, [this] { OnAutoHideClicked(); });
}

void CLegendOptions::DoDataExchange(TevUtil::CDataExchange* pDX)
{
    TevUtil::DDX_Check(pDX, IDC_AUTO_HIDE, m_bAutoHide);
}

BOOL CLegendOptions::OnInitDialog()
{
    CBasePropPage::OnInitDialog();
    SetItemHelpId(this, IDC_AUTO_HIDE, 5032);
    SetItemHelpId(this, IDC_PICTURE, 5033);
    SetItemHelpId(this, IDC_PICTURE2, 5033);
    m_picture2->setPixmap(Bitmap(IDB_LEGEND_STRIP));
    // 129 - 40 + 8 is 97, so from (12, 40) the strip lands at (14, 137), clear of the first
    // picture's last row at 135.
    m_picture2->move(m_picture->pos() + QPoint(2, 129 - 40 + 8));
    // Setting the box from code does not emit clicked, so the pictures for the opening state are
    // chosen here.
    OnAutoHideClicked();
    return TRUE;
}

void CLegendOptions::OnAutoHideClicked()
{
    // Hiding itself: the strip, and the pointer that opens it; staying open: the whole legend.
    const bool autoHide = m_check->isChecked();
    m_picture->setPixmap(Bitmap(autoHide ? IDB_GRAPH_AUTO_HIDE : IDB_GRAPH_LEGEND));
    m_picture2->setVisible(!autoHide);
}
