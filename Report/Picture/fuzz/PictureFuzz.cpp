// Fuzz entry point of the picture's readers: the bytes as a PCX file and as a picture stream
// (BMP), then as a picture file of each kind the control opens (BMP, JPEG, TIFF, PCX). Nothing
// crashes, and no image read from bytes or from a BMP or PCX file is larger than the bytes can
// describe (run-length encoded BMP files, JPEG and TIFF compress further: the image reader's own
// allocation limit bounds them).
#include "Report/Picture/PcxDecoder.h"
#include "Report/Picture/PictureImage.h"

#include <QFile>
#include <QGuiApplication>
#include <QTemporaryDir>

#include <cstdint>
#include <cstdlib>

namespace {

void quiet(QtMsgType, const QMessageLogContext&, const QString&) {}

QGuiApplication* application()
{
    static int argc = 1;
    static char name[] = "picture_fuzz";
    static char* argv[] = {name, nullptr};
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static QGuiApplication* app = new QGuiApplication(argc, argv);
    return app;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static QGuiApplication* app = (qInstallMessageHandler(quiet), application());
    (void)app;
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    // An RLE byte gives at most 63 bytes of pixels, each at most 4 bytes of image.
    const qint64 bound = qint64(size) * 63 * 4 + 4096;
    const QImage pcx = Picture::DecodePcx(bytes);
    if (!pcx.isNull() && qint64(pcx.width()) * pcx.height() * 4 > bound)
        std::abort();
    const QImage bmp = Picture::ReadBmpBytes(bytes);
    if (!bmp.isNull() && qint64(bmp.width()) * bmp.height() > qint64(size) * 8 + 4096)
        std::abort();
    static QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("input.img"));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size())
        std::abort();
    file.close();
    for (const auto kind : {Picture::ImageKind::Dib, Picture::ImageKind::Jpeg, Picture::ImageKind::Tiff,
                            Picture::ImageKind::Pcx}) {
        const QImage image = Picture::ReadImageFile(path, kind);
        if (image.isNull())
            continue;
        const qint64 pixels = qint64(image.width()) * image.height();
        if (kind == Picture::ImageKind::Pcx && pixels * 4 > bound)
            std::abort();
        // The BMP header's compression: 1 and 2 are run lengths.
        const bool runLengths =
            size >= 34 && (data[30] == 1 || data[30] == 2) && !data[31] && !data[32] && !data[33];
        if (kind == Picture::ImageKind::Dib && !runLengths && pixels > qint64(size) * 8 + 4096)
            std::abort();
    }
    return 0;
}
