/*
 * Builds the report window's tool bar and passes zoom and detail choices to the view it serves.
 * Buttons only emit their command number, while the two lists act on the view directly and then
 * give it the focus. Zoom In, Zoom Out and Normal Size go through the shared step index, which a
 * choice in the zoom list also moves. UpdateFromView carries the state the other way, from the
 * view to the lists.
 */
#include "Report/ReportMaker/StyleBar.h"

#include "Report/ReportMaker/RGDoc.h"
#include "Report/ReportMaker/RGView.h"
#include "Report/ReportMaker/ReportMakerLibrary.h"
#include "Report/ReportMaker/ReportMakerStrings.h"
#include "Report/ReportMaker/ReportMenus.h"
#include "Report/ReportMaker/ToolBarImages.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>

#include <cstdlib>

namespace ReportMaker {

void CZoomSteps::Select(int percent)
{
    // A percentage that is not a step, such as 120, leaves the index alone, and the next Zoom In
    // or Zoom Out goes on from the old step.
    for (int i = kLowest; i <= kHighest; ++i)
        if (kSteps[i] == percent) {
            index = i;
            return;
        }
}

CStyleBar::CStyleBar(QWidget* parent) : QToolBar(parent)
{
    setObjectName(QStringLiteral("ReportStyleBar"));
    setWindowTitle(reportString(IDS_STYLE_BAR));
    setIconSize(QSize(16, 15));
    const UINT buttons[] = {ID_PAGE_INSERT,     ID_PAGE_PREV, ID_PAGE_NEXT,        0,
                            ID_FILE_PROPERTIES, ID_SETTINGS,  ID_OBJECT_PROPERTIES};
    for (UINT id : buttons) {
        if (id == 0) {
            addSeparator();
            continue;
        }
        const QString text = reportString(id);
        // The string holds the status text, a newline and the button's short text. Without a
        // newline the whole string serves as both.
        const qsizetype nl = text.lastIndexOf(QLatin1Char('\n'));
        QAction* a = addAction(StyleBarIcon(id), nl < 0 ? text : text.mid(nl + 1));
        a->setProperty(kCommandIdProperty, id);
        a->setStatusTip(nl < 0 ? text : text.left(nl));
    }
    connect(this, &QToolBar::actionTriggered, this, [this](QAction* a) {
        // An action without the property reads as 0 and emits nothing.
        if (const UINT id = a->property(kCommandIdProperty).toUInt())
            emit command(id);
    });

    addSeparator();
    m_detail = new QComboBox(this);
    m_detail->setObjectName(QString::number(ID_DETAIL_LIST));
    // The row number goes to SetDetail as it is, so the order of the entries matters.
    m_detail->addItems({reportString(IDS_FULL_DETAIL), reportString(IDS_GRAY_BOXES)});
    m_detail->setMaxVisibleItems(16);
    m_detail->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    addWidget(m_detail);
    addSeparator();
    m_zoom = new QComboBox(this);
    m_zoom->setObjectName(QString::number(ID_ZOOM_LIST));
    // Relies on six consecutive string numbers, starting with the whole page.
    for (UINT id = IDS_WHOLE_PAGE; id <= IDS_WHOLE_PAGE + 5; ++id)
        m_zoom->addItem(reportString(id));
    m_zoom->setMaxVisibleItems(14);
    m_zoom->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    addWidget(m_zoom);

    // The activated signal comes from the user's choice and not from setCurrentIndex, so
    // UpdateFromView does not set the view again. Giving the focus back also lets UpdateFromView
    // refresh the lists, which it skips while the bar has it.
    connect(m_detail, &QComboBox::activated, this, [this](int row) {
        ChooseDetail(row);
        if (m_view)
            m_view->setFocus(Qt::OtherFocusReason);
    });
    connect(m_zoom, &QComboBox::activated, this, [this](int row) {
        ChooseZoomEntry(row);
        if (m_view)
            m_view->setFocus(Qt::OtherFocusReason);
    });
}

void CStyleBar::ChooseDetail(int row)
{
    if (m_view && row >= 0)
        m_view->SetDetail(row);
}

void CStyleBar::ChooseZoomEntry(int row)
{
    if (row < 0)
        return;
    // The entry's number: "Whole Page" gives 0, "150%" 150.
    const int percent = std::atoi(m_zoom->itemText(row).toLatin1().constData());
    SetZoom(percent);
    // Zoom In and Zoom Out then go on from the chosen entry.
    m_steps.Select(percent);
}

void CStyleBar::SetZoom(int percent)
{
    if (!m_view)
        return;
    // Zero is not a percentage but selects the whole-page mode.
    m_view->SetZoom(percent, percent != 0 ? kZoomPercent : kZoomWholePage);
}

void CStyleBar::ZoomIn()
{
    if (!m_steps.CanZoomIn())
        return;
    // From the starting index 3 this goes to 4, which is 150 percent.
    ++m_steps.index;
    SetZoom(m_steps.Current());
}

void CStyleBar::ZoomOut()
{
    if (!m_steps.CanZoomOut())
        return;
    // Below 50 percent comes step 0, so the last Zoom Out shows the whole page.
    --m_steps.index;
    SetZoom(m_steps.Current());
}

void CStyleBar::NormalSize()
{
    SetZoom(100);
    m_steps.Select(100);
}

void CStyleBar::UpdateFromView()
{
    QWidget* focus = QApplication::focusWidget();
    if (focus && isAncestorOf(focus))
        return; // the user is choosing
    // The view is held by a QPointer, which turns null when the view is destroyed; the lists are
    // then disabled.
    const bool on = m_view != nullptr;
    m_detail->setEnabled(on);
    m_zoom->setEnabled(on);
    if (!on)
        return;
    if (m_detail->currentIndex() != m_view->GetDetail())
        m_detail->setCurrentIndex(m_view->GetDetail());
    const QString text = m_view->GetZoomMode() == CZoomScrollView::ModeFit
                             ? reportString(IDS_WHOLE_PAGE)
                             : QString::asprintf("%d%%", m_view->GetZoomPercent());
    const int row = m_zoom->findText(text, Qt::MatchExactly);
    // A zoom with no entry of its own, such as 120%, leaves the list on its previous row.
    if (row >= 0)
        m_zoom->setCurrentIndex(row);
}

} // namespace ReportMaker
