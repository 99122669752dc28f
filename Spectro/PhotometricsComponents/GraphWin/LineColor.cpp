#include "Spectro/PhotometricsComponents/GraphWin/LineColor.h"

IMPLEMENT_SERIAL(CLineColor, CObject, 0)

void CLineColor::Serialize(CArchive& ar)
{
    if (ar.IsStoring()) {
        ar << m_strName << quint32(m_crColor) << qint32(m_nLineType) << qint32(m_nPointStyle)
           << qint32(m_nLineWidth);
        return;
    }
    QString name;
    quint32 color;
    qint32 lineType, pointStyle, lineWidth;
    ar >> name >> color >> lineType >> pointStyle >> lineWidth;
    m_strName = name;
    m_crColor = color;
    m_nLineType = lineType;
    m_nPointStyle = pointStyle;
    m_nLineWidth = lineWidth;
}
