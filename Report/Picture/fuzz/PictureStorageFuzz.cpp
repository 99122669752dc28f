// Fuzz entry point of the picture control's stored form: the input is a compound file that the
// control loads as a report page hands it its storage (properties, then the picture's stream).
// Nothing crashes; a refused load leaves no picture; a picture that loads is no larger than the
// bytes can describe and saves and loads again to the same pixels.
#include "Report/Picture/PictureCtrl.h"
#include "Testing/FuzzHost.h"
#include "Testing/StorageHelpers.h"

#include <cstdint>

namespace {

ComPtr<IPersistStorage> persistOf(Picture::CPictureCtrl* control)
{
    ComPtr<IPersistStorage> persist;
    static_cast<IDispatch*>(control)->QueryInterface(IPersistStorage::iid, persist.putVoid());
    return persist;
}

// A control as a page holds it: the page's reference, in a window of its own.
struct Held {
    Held() : control(new Picture::CPictureCtrl), ref(static_cast<IDispatch*>(control))
    {
        control->setParent(&window);
    }
    QWidget window;
    Picture::CPictureCtrl* control;
    ComPtr<IDispatch> ref;
};

// ORVEXA_FUZZ_WRITE_SEED=<file>: the stored form of a small picture, as the control saves it.
void writeSeed(const QString& path)
{
    Held held;
    QImage image(7, 5, QImage::Format_RGB32);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            image.setPixel(x, y, qRgb(30 * x, 50 * y, 90));
    held.control->SetImage(image);
    held.control->SetImageName("seed.bmp");
    Testing::writeStorageSeeds("picture storage fuzz", path, [&](IStorage* storage) {
        return persistOf(held.control)->Save(storage, TRUE);
    });
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static QApplication* app = (Testing::quietQtMessages(), Testing::fuzzApplication("picture_storage_fuzz"));
    (void)app;
    Testing::writeSeedOnRequest(writeSeed);
    const ComPtr<IStorage> root =
        Testing::fuzzCompoundFile(QByteArray(reinterpret_cast<const char*>(data), qsizetype(size)));
    if (!root)
        return 0;
    Held held;
    const HRESULT hr = persistOf(held.control)->Load(root.get());
    const QImage image = held.control->image();
    if (FAILED(hr)) {
        if (held.control->hasImage())
            Testing::fuzzFinding("picture storage fuzz", "a refused load keeps a picture",
                                 QString::number(hr));
        return 0;
    }
    if (image.isNull())
        return 0;
    // A stored pixel takes at least one bit of the file.
    if (qint64(image.width()) * image.height() > qint64(size) * 8 + 4096)
        Testing::fuzzFinding(
            "picture storage fuzz", "a picture larger than its file",
            QStringLiteral("%1 x %2 from %3 bytes").arg(image.width()).arg(image.height()).arg(size));
    const ComPtr<IStorage> copy = Testing::memoryStorage();
    Held again;
    if (FAILED(persistOf(held.control)->Save(copy.get(), TRUE)) ||
        FAILED(persistOf(again.control)->Load(copy.get())))
        Testing::fuzzFinding("picture storage fuzz", "a loaded picture does not save and load again",
                             QString());
    if (held.control->GetImageName() != held.control->noImageName() && again.control->image() != image)
        Testing::fuzzFinding("picture storage fuzz",
                             "a picture changed its pixels on the way through storage", QString());
    return 0;
}
