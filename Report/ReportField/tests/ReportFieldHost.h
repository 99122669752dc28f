// A test host window holding one linked text field, as a report page holds it, and the helpers
// its tests share.
#pragma once

#include "Common/TevOcx/TevOlePpg.h"
#include "Platform/Storage/Storage.h"
#include "Report/ReportField/ReportFieldCtrl.h"

#include <QPainter>
#include <QWidget>

#include <gtest/gtest.h>

namespace ReportFieldTests {

struct FieldHost {
    FieldHost()
    {
        window.resize(320, 120);
        field = new ReportField::CReportFieldCtrl;
        ref = ComPtr<IDispatch>(static_cast<IDispatch*>(field));
        field->setParent(&window);
        field->setGeometry(10, 10, 300, 100);
    }
    ReportField::CReportFieldCtrl* operator->() const { return field; }
    QWidget window;
    ReportField::CReportFieldCtrl* field;
    ComPtr<IDispatch> ref;
};

inline QImage drawField(ReportField::CReportFieldCtrl* c, QSize size = QSize(200, 60))
{
    QImage image(size, QImage::Format_ARGB32);
    image.fill(Qt::magenta);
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

template <class I> ComPtr<I> as(IUnknown* object)
{
    ComPtr<I> out;
    EXPECT_EQ(object->QueryInterface(I::iid, out.putVoid()), S_OK);
    return out;
}

inline void saveShot(const QImage& image, const char* name)
{
    if (qEnvironmentVariableIsSet("ORVEXA_SCREENSHOTS"))
        image.save(QStringLiteral("%1/%2.png").arg(qEnvironmentVariable("ORVEXA_SCREENSHOTS"), name));
}

} // namespace ReportFieldTests
