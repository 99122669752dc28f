// What the report document's tests share: a document over the module, a fake container and
// security store, a fixed clock and the test's reports folder; the picture, the linked text field
// and the test control as the objects on its pages; and a reader of the "Contents" stream.
#pragma once

#include "Platform/Archive/Archive.h"
#include "Platform/Storage/Storage.h"
#include "PrinterFixture.h"
#include "Report/Picture/PictureCtrl.h"
#include "Report/ReportField/ReportFieldCtrl.h"
#include "Report/ReportMaker/RGDoc.h"
#include "Testing/TestControl/TestControl.h"

#include <QCryptographicHash>
#include <QFile>
#include <QFileDialog>
#include <QImage>
#include <QPainter>

namespace ReportTesting {

using namespace ReportMaker;

// The "Contents" stream's fields up to the item records.
struct ContentsHead {
    quint32 signature = 0, pageCount = 0;
    qint32 currentPage = 0;
    qint32 settings[13] = {}; // detail ... show fields, in file order
    TevUtil::CIntlDateTime modified, created;
    QString author, company;
    quint32 itemCount = 0;
    qsizetype itemsAt = 0; // where the first record starts
};

inline ContentsHead readHead(const QByteArray& bytes)
{
    QByteArray copy = bytes;
    CArchive ar(&copy, CArchive::load);
    ContentsHead h;
    ar >> h.signature >> h.pageCount >> h.currentPage;
    for (qint32& v : h.settings)
        ar >> v;
    ar >> h.modified >> h.created >> h.author >> h.company >> h.itemCount;
    h.itemsAt = bytes.size() - qsizetype(ar.BytesLeft());
    return h;
}

inline QByteArray streamOf(const QString& path, const QString& name)
{
    ComPtr<IStorage> root;
    EXPECT_EQ(StgOpenStorage(path, STGM_READ | STGM_SHARE_DENY_WRITE, root.put()), S_OK);
    // "Storage/Stream" names a stream below the root.
    const QStringList parts = name.split(QLatin1Char('/'));
    std::vector<ComPtr<IStorage>> parents; // a storage lives while its parent does
    for (qsizetype i = 0; root && i + 1 < parts.size(); ++i) {
        parents.push_back(root);
        root = Spectrum::OpenSubStorage(root.get(), parts[i]);
    }
    QByteArray bytes;
    EXPECT_TRUE(root) << qPrintable(name);
    if (root) {
        EXPECT_EQ(ReadWholeStream(root.get(), parts.last(), 1 << 24, &bytes), S_OK) << qPrintable(name);
    }
    return bytes;
}

inline QByteArray fileBytes(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

class DocumentTest : public PrinterTest {
protected:
    void SetUp() override
    {
        PrinterTest::SetUp();
        container->setReportMaker(
            CLSID_RGModule, ComPtr<ITEVReportMaker>(static_cast<ITEVReportMaker*>(module.get())), moduleKey);
        container->securityStore = security;
        security->fullName = QStringLiteral("Ada Analyst");
        container->registeredCompany = QStringLiteral("Lab One");
        Testing::TestControl::registerClass();
        Picture::CPictureCtrl::registerClass();
        ReportField::CReportFieldCtrl::registerClass();
        QDir().mkpath(reportsFolder());
    }
    void TearDown() override
    {
        doc.reset();
        PrinterTest::TearDown();
    }

    // A new report over the fixed clock (30 January 2008, 10:20:30).
    std::unique_ptr<CRGDoc> makeDoc()
    {
        auto d = std::make_unique<CRGDoc>();
        d->SetClock([this] { return clock; });
        d->SetFileDialogRunner([this](QFileDialog& dialog) {
            if (dialogAnswer.isEmpty())
                return int(QDialog::Rejected);
            dialog.selectFile(dialogAnswer);
            QMetaObject::invokeMethod(&dialog, "accept");
            return dialog.result();
        });
        EXPECT_TRUE(d->OnNewDocument());
        return d;
    }
    QString path(const QString& name) { return QDir(reportsFolder()).filePath(name); }
    // The module's rights with security on and the modify token as given.
    void modifyRight(bool on)
    {
        SECURITY_TOKEN* tokens = nullptr;
        LONG count = 0;
        ASSERT_EQ(module->GetRights(&tokens, &count), 1);
        tokens[RIGHT_MODIFY].bEnabled = on ? TRUE : FALSE;
        ASSERT_EQ(module->SetRights(tokens, count), 1);
        CoTaskMemFree(tokens);
    }

    // An object of the class on the page with the rectangle.
    CRGCntrItem* place(CRGDoc& d, REFCLSID clsid, int page, CItemRect rect = {})
    {
        CRGCntrItem* item = d.CreateItem(clsid);
        EXPECT_NE(item, nullptr);
        if (!item)
            return nullptr;
        item->SetItemRect(rect.left, rect.top, rect.right, rect.bottom);
        EXPECT_TRUE(d.AddItemToPage(item, page));
        return item;
    }
    // Three objects on page 1 (a picture, a linked text field, the test control) and one on page 0.
    void fillFourObjects(CRGDoc& d)
    {
        CRGCntrItem* picture = place(d, Picture::CLSID_PictureCtrl, 1, {100, 100, 2980, 2260});
        auto* pictureCtrl =
            dynamic_cast<Picture::CPictureCtrl*>(TevOcx::CTevOleControl::FromUnknown(picture->GetObject()));
        QImage image(6, 4, QImage::Format_RGB32);
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 6; ++x)
                image.setPixel(x, y, qRgb(40 * x + 10, 60 * y + 5, (x * 7 + y * 13) % 256));
        pictureCtrl->SetImage(image);
        pictureCtrl->SetImageName("pattern.bmp");
        CRGCntrItem* field = place(d, ReportField::CLSID_ReportFieldCtrl, 1, {100, 2400, 4000, 2800});
        auto* fieldCtrl = dynamic_cast<ReportField::CReportFieldCtrl*>(
            TevOcx::CTevOleControl::FromUnknown(field->GetObject()));
        const QString group = QStringLiteral("Report"), name = QStringLiteral("Report Generator version");
        fieldCtrl->SetField(&CLSID_RGModule, &group, &name);
        field->SetName(QStringLiteral("Version"));
        CRGCntrItem* test = place(d, Testing::CLSID_TestControl, 1, {3000, 100, 4440, 1540});
        auto* testCtrl =
            static_cast<Testing::TestControl*>(TevOcx::CTevOleControl::FromUnknown(test->GetObject()));
        testCtrl->setValue(42);
        testCtrl->setLabel(QStringLiteral("Stored label"));
        test->SetLinkValues(Platform::Com::Variant::fromString(QStringLiteral("Data set 1")),
                            Platform::Com::Variant::fromLong(7));
        place(d, Testing::CLSID_TestControl, 0, {0, 14000, 1440, 15440});
    }
    // What every object of the report draws, page by page, at its rectangle (a twip a pixel/10).
    QImage drawn(CRGDoc& d)
    {
        QImage image(800, 1600, QImage::Format_ARGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        for (int page = 0; page <= d.GetPageCount(); ++page)
            for (int i = 0; i < d.GetItemCount(page); ++i) {
                CRGCntrItem* item = d.GetItem(i, page);
                CItemRect r;
                item->GetItemRect(&r);
                item->DrawItem(&painter, QRect(r.left / 10 + 200 * page, r.top / 10, (r.right - r.left) / 10,
                                               (r.bottom - r.top) / 10));
            }
        return image;
    }

    QDateTime clock{QDate(2008, 1, 30), QTime(10, 20, 30)};
    QString dialogAnswer; // the file the open and save dialogs choose; empty: cancelled
    ComPtr<Testing::FakeSecurityStore> security = Testing::FakeSecurityStore::create();
    std::unique_ptr<CRGDoc> doc;
};

} // namespace ReportTesting
