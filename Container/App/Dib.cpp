#include "Container/App/Dib.h"

#include <QImageReader>
#include <QPainter>

namespace Container {

bool CDib::LoadFromFile(const QString& path)
{
    QImageReader reader(path);
    reader.setAutoTransform(true);
    return AttachImage(reader.read());
}

bool CDib::LoadFromResource(const QString& name)
{
    return LoadFromFile(QStringLiteral(":/container/") + name);
}

bool CDib::AttachImage(const QImage& image)
{
    m_image = image;
    return !m_image.isNull();
}

bool CDib::Draw(QPainter& painter, const QRect* destination, const QRect* source) const
{
    if (m_image.isNull())
        return false;
    const QRect from = source ? *source : m_image.rect();
    const QRect to = destination ? *destination : QRect(QPoint(0, 0), from.size());
    // Same size: a plain copy; otherwise stretched, pixel for pixel like the screen's own copy.
    painter.drawImage(to, m_image, from);
    return true;
}

} // namespace Container
