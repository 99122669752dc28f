// Fuzz entry point of the picture's readers: the bytes as a PCX file and as a picture stream
// (BMP). Nothing crashes, and no image is larger than the bytes can describe.
#include "Report/Picture/PcxDecoder.h"
#include "Report/Picture/PictureImage.h"

#include <QGuiApplication>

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
    return 0;
}
