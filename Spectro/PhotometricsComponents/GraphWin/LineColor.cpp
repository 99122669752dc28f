/*
 * Writes and reads one line style as a fixed sequence of five fields, with the numbers in explicit
 * 32-bit types so the stored size does not depend on the platform's int.
 */
#include "Spectro/PhotometricsComponents/GraphWin/LineColor.h"

IMPLEMENT_SERIAL(CLineColor, CObject, 0)

void CLineColor::Serialize(CArchive& ar)
{
    if (ar.IsStoring()) {
        ar << m_strName << quint32(m_crColor) << qint32(m_nLineType) << qint32(m_nPointStyle)
           << qint32(m_nLineWidth);
        return;
    }
    // Read into locals first: ThrowError leaves before the assignments below, so a rejected record
    // does not change the object.
    QString name;
    quint32 color;
    qint32 lineType, pointStyle, lineWidth;
    ar >> name >> color >> lineType >> pointStyle >> lineWidth;
    // Pen styles 0 to 5, markers 0 to 9, pens up to 100 pixels: anything else is no line of ours.
    if (lineType < 0 || lineType > 5 || pointStyle < 0 || pointStyle > 9 || lineWidth < 0 || lineWidth > 100)
        ar.ThrowError(CArchiveException::genericException,
                      QStringLiteral("a line of type %1, point style %2 and width %3")
                          .arg(lineType)
                          .arg(pointStyle)
                          .arg(lineWidth));
    m_strName = name;
    m_crColor = color;
    m_nLineType = lineType;
    m_nPointStyle = pointStyle;
    m_nLineWidth = lineWidth;
}
