#include "Spectro/Kinetics/Document/DialogHelpers.h"

#include <QFileInfo>

namespace Kinetics {

CIncrementCallback::~CIncrementCallback() = default;

void CIncrementNumber::SetBaseIfChanged(const QString& base)
{
    if (base.compare(m_strBase, Qt::CaseInsensitive) == 0)
        return;
    m_nCounter = 1;
    m_strBase = base;
}

BOOL CIncrementNumber::MakeNextName(QString& out)
{
    if (m_strBase.isEmpty())
        return FALSE;
    const QFileInfo base(m_strBase);
    const QString folder = m_strBase.left(m_strBase.size() - base.fileName().size());
    // The number ends the name, so the extension is appended (a dot inside the base name stays).
    out =
        folder + base.completeBaseName() + QStringLiteral("-%1.kin").arg(m_nCounter, 3, 10, QLatin1Char('0'));
    if (++m_nCounter >= 1000)
        m_nCounter = 1;
    return TRUE;
}

} // namespace Kinetics
