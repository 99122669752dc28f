// The picture in the shared test host window, as a report page holds it, and image fixtures.
#pragma once

#include "Report/Picture/PictureCtrl.h"
#include "Testing/ControlHost/ControlHost.h"

#include <QImage>

#include <gtest/gtest.h>

namespace PictureTests {

struct PictureHost : Testing::ControlHost<Picture::CPictureCtrl> {
    PictureHost() : ControlHost(QSize(260, 200), QRect(10, 10, 200, 150)) {}
};

// A small picture with a different colour in every pixel (no symmetry hides a wrong turn).
inline QImage testImage(int w = 5, int h = 3)
{
    QImage image(w, h, QImage::Format_RGB32);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            image.setPixel(x, y, qRgb(40 * x + 10, 60 * y + 5, (x * 7 + y * 13) % 256));
    return image;
}

inline ComPtr<IPersistStorage> persistOf(const PictureHost& host)
{
    return Testing::queryAs<IPersistStorage>(host.ref.get());
}

using Testing::memoryStorage;
using Testing::saveShot;

inline QString fixture(const char* name)
{
    return (QString::fromUtf8(PICTURE_FIXTURES) + QStringLiteral("/")) + QLatin1String(name);
}

} // namespace PictureTests
