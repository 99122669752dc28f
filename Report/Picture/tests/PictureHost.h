// A test host window holding one picture as a report page holds it, image fixtures, and a
// message service that records.
#pragma once

#include "Common/TevUtil/MessageService.h"
#include "Platform/Storage/Storage.h"
#include "Report/Picture/PictureCtrl.h"

#include <QPainter>
#include <QTemporaryDir>
#include <QWidget>

#include <gtest/gtest.h>

namespace PictureTests {

struct PictureHost {
    PictureHost()
    {
        window.resize(260, 200);
        picture = new Picture::CPictureCtrl;
        ref = ComPtr<IDispatch>(static_cast<IDispatch*>(picture));
        picture->setParent(&window);
        picture->setGeometry(10, 10, 200, 150);
    }
    Picture::CPictureCtrl* operator->() const { return picture; }
    QWidget window;
    Picture::CPictureCtrl* picture;
    ComPtr<IDispatch> ref;
};

struct RecordedMessages : TevUtil::MessageService {
    int show(const TevUtil::Message& m) override
    {
        shown << m.text;
        return IDOK;
    }
    QStringList shown;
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

inline QImage draw(Picture::CPictureCtrl* c, QSize size)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter p(&image);
    EXPECT_EQ(c->DrawTo(&p, QRect(QPoint(0, 0), size)), S_OK);
    return image;
}

inline ComPtr<IStorage> memoryStorage()
{
    ComPtr<ILockBytes> bytes;
    EXPECT_EQ(CreateILockBytesOnHGlobal(nullptr, TRUE, bytes.put()), S_OK);
    ComPtr<IStorage> storage;
    EXPECT_EQ(StgCreateDocfileOnILockBytes(bytes.get(), STGM_CREATE | STGM_READWRITE | STGM_SHARE_EXCLUSIVE,
                                           0, storage.put()),
              S_OK);
    return storage;
}

inline ComPtr<IPersistStorage> persistOf(const PictureHost& host)
{
    ComPtr<IPersistStorage> p;
    EXPECT_EQ(host->QueryInterface(IPersistStorage::iid, p.putVoid()), S_OK);
    return p;
}

inline QString fixture(const char* name)
{
    return QStringLiteral(PICTURE_FIXTURES "/") + QLatin1String(name);
}

inline void saveShot(const QImage& image, const char* name)
{
    if (qEnvironmentVariableIsSet("ORVEXA_SCREENSHOTS"))
        image.save(QStringLiteral("%1/%2.png").arg(qEnvironmentVariable("ORVEXA_SCREENSHOTS"), name));
}

} // namespace PictureTests
