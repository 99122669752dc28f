// What the driver page tests share: a host's method sheet showing one driver page, controls by
// id, and screenshots into $ORVEXA_SCREENSHOT_DIR when it is set.
#pragma once

#include "Common/TevUI/CSHelp.h"
#include "Common/TevUtil/DataExchange.h"
#include "Spectro/Instruments/UVComSrc/Shared/MethodPage.h"

#include <QString>

namespace UVComTesting {

template <class W = QWidget> W* control(QWidget* page, int id)
{
    return qobject_cast<W*>(TevUtil::FindControl(page, id));
}

inline void shot(QWidget* w, const char* name)
{
    const QString dir = qEnvironmentVariable("ORVEXA_SCREENSHOT_DIR");
    if (!dir.isEmpty())
        w->grab().save(QStringLiteral("%1/%2.png").arg(dir, QLatin1String(name)));
}

// A method sheet of a host, showing one driver page.
struct Host {
    explicit Host(UVCom::CMethodPage* page) : sheet(QStringLiteral("Method")), page(page)
    {
        sheet.AddPage(page);
        sheet.show();
    }
    ~Host() { sheet.RemovePage(page); }
    bool ok() { return sheet.PressButton(PSBTN_OK) && sheet.hasEnded(); }
    CCSHelpPSheet sheet;
    UVCom::CMethodPage* page;
};

} // namespace UVComTesting
