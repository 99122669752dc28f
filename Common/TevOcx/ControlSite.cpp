/*
 * Lays a control into a host window without margins; the layout makes the host its parent, so Qt
 * destroys it with the host.
 */
#include "Common/TevOcx/ControlSite.h"

#include "Common/TevOcx/TevOleControl.h"
#include "Platform/Locale/Locale.h"

#include <QVBoxLayout>

namespace TevOcx {

void SiteControl(QWidget* host, CTevOleControl* control)
{
    auto* layout = new QVBoxLayout(host);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(control);
    host->setFocusProxy(control);
    control->OnSetClientSite(Platform::Locale::threadLocale());
}

} // namespace TevOcx
