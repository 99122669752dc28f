// The driver's configuration sheet: "Configure", no Apply button, context help. Its pages read the
// instrument's registry key (below HKEY_LOCAL_MACHINE) and whether the link is open through it.
#pragma once

#include "Common/TevUI/CSHelp.h"

#include <QString>

namespace UVCom {

class CConfigPps : public CCSHelpPSheet {
    Q_OBJECT
public:
    CConfigPps(QWidget* parent, QString instrumentKey, bool linkOpen);

    const QString& instrumentKey() const { return m_instrumentKey; }
    bool linkOpen() const { return m_linkOpen; }

private:
    QString m_instrumentKey;
    bool m_linkOpen;
};

} // namespace UVCom
