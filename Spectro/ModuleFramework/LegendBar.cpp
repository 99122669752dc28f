/*
 * Builds a dock widget around a client area that keeps the legend inset by the margin. The client
 * exists from the constructor on, the legend only after Create; from then on each resize of the
 * client lays the legend out again.
 */
#include "Spectro/ModuleFramework/LegendBar.h"

#include "Common/TevUtil/DataExchange.h"
#include "Spectro/ModuleFramework/ControlWrapper.h"
#include "Spectro/ModuleFramework/Legend.h"

#include <QPainter>

namespace Spectrum {

// The bar's client area: the legend inset by the margin on a button-face background.
class CLegendBar::Client : public QWidget {
public:
    explicit Client(CLegendBar* bar) : QWidget(bar), m_bar(bar) { setAutoFillBackground(true); }

    void place()
    {
        // Resize events can arrive before Create has made the legend.
        if (CDTEVLegend* legend = m_bar->legend())
            legend->setGeometry(rect().adjusted(kMargin, kMargin, -kMargin, -kMargin));
    }

protected:
    void resizeEvent(QResizeEvent* event) override
    {
        QWidget::resizeEvent(event);
        place();
    }
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.fillRect(rect(), palette().color(QPalette::Button));
    }

private:
    CLegendBar* m_bar;
};

CLegendBar::CLegendBar()
{
    // QMainWindow uses the object name to recognise a dock when saving and restoring its layout.
    setObjectName(QStringLiteral("LegendBar"));
    m_client = new Client(this);
    setWidget(m_client);
}

CLegendBar::~CLegendBar() = default;

QWidget* CLegendBar::client() const
{
    return m_client;
}

BOOL CLegendBar::Create(QWidget* owner, DWORD, UINT id, const QString& caption, UINT controlId)
{
    m_pOwner = owner;
    setWindowTitle(caption);
    TevUtil::SetControlId(this, int(id));
    setFeatures(QDockWidget::DockWidgetClosable | QDockWidget::DockWidgetMovable |
                QDockWidget::DockWidgetFloatable);
    m_wndLegend = new CDTEVLegend(m_client);
    // A client of 200 by 100 gives a legend of 190 by 90 at (5, 5).
    const QRect inside = m_client->rect().adjusted(kMargin, kMargin, -kMargin, -kMargin);
    if (m_wndLegend->Create(QStringLiteral("Legend"), kStyleVisible, inside, m_client, controlId))
        m_wndLegend->SetContextMenuSource(TRUE);
    // Fits the legend to the client's present size without waiting for a resize.
    m_client->place();
    return TRUE;
}

} // namespace Spectrum
