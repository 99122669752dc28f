// The container's picture: an image loaded from a file or from the program's compiled-in
// resources, drawn into any rectangle and scaled when the sizes differ.
#pragma once

#include "Platform/Base/Export.h"

#include <QImage>
#include <QRect>
#include <QString>

class QPainter;

namespace Container {

class ORVEXA_EXPORT CDib {
public:
    // Any image format the system reads (BMP, PNG, JPEG, SVG ...); false leaves the picture empty.
    bool LoadFromFile(const QString& path);
    // A compiled-in picture by its resource name (":/container/<name>").
    bool LoadFromResource(const QString& name);
    bool AttachImage(const QImage& image);
    void DeleteAll() { m_image = QImage(); }

    bool isNull() const { return m_image.isNull(); }
    QSize size() const { return m_image.size(); }
    const QImage& image() const { return m_image; }

    // Draws the source part (the whole picture when null) into the destination (the source's
    // size at the origin when null); false without a picture, and nothing is drawn.
    bool Draw(QPainter& painter, const QRect* destination, const QRect* source = nullptr) const;

private:
    QImage m_image;
};

} // namespace Container
