// CLegendBar: the dockable bar of a module window that holds the graph legend control, with a
// 5-pixel margin, under the module's caption. A legend control that is not installed leaves the
// bar empty.
#pragma once

#include "Platform/Base/Export.h"
#include "Platform/Base/WinTypes.h"

#include <QDockWidget>
#include <QPointer>

namespace Spectrum {

class CDTEVLegend;

class ORVEXA_EXPORT CLegendBar : public QDockWidget {
    Q_OBJECT
public:
    static constexpr int kMargin = 5;

    CLegendBar();
    ~CLegendBar() override;

    // Makes the bar (window id id) with the legend control (window id controlId); the control's
    // events go to the owner's routing. The bar exists also when the control does not.
    BOOL Create(QWidget* owner, DWORD style, UINT id, const QString& caption, UINT controlId);
    // The legend wrapper (its control may be missing).
    CDTEVLegend* legend() const { return m_wndLegend; }
    // The area that holds the legend.
    QWidget* client() const;

private:
    class Client;
    Client* m_client = nullptr;
    CDTEVLegend* m_wndLegend = nullptr;
    QPointer<QWidget> m_pOwner;
};

} // namespace Spectrum
