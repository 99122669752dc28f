// Fuzz entry point of the drawing objects' readers. The input is read as a "Text" stream, as a
// text file (through the text object's LoadFile), and, when it is a compound file, as the stored
// form of a text object and of a rectangle. Nothing crashes, no allocation exceeds what the input
// can describe, a refused load leaves the object's text as it was, and a loaded text saves and
// loads again unchanged.
#include "Report/DrawObjects/ShapeObjectCtrl.h"
#include "Report/DrawObjects/TextFile.h"
#include "Report/DrawObjects/TextObjectCtrl.h"
#include "Testing/FuzzHost.h"

#include <QFile>
#include <QTemporaryDir>

#include <cstdint>

namespace {

constexpr char kEntry[] = "drawobjects fuzz";

ComPtr<IPersistStorage> persistOf(TevOcx::CTevOleControl* control)
{
    ComPtr<IPersistStorage> persist;
    static_cast<IDispatch*>(control)->QueryInterface(IPersistStorage::iid, persist.putVoid());
    return persist;
}

// A control as a report page holds it: the page's reference, in a window of its own.
template <class C> struct Held {
    Held() : control(new C), ref(static_cast<IDispatch*>(control)) { control->setParent(&window); }
    QWidget window;
    C* control;
    ComPtr<IDispatch> ref;
};

// ORVEXA_FUZZ_WRITE_SEED=<file>: a text object as it saves itself, its "Text" stream beside it,
// and a Latin-1 text file.
void writeSeed(const QString& path)
{
    Held<DrawObjects::CTextObjectCtrl> held;
    held.control->SetText(QStringLiteral("Sample text\r\nGrüße µ"));
    held.control->SetAlignment(DrawObjects::AlignCentre);
    Testing::writeStorageSeeds(
        kEntry, path, [&](IStorage* storage) { return persistOf(held.control)->Save(storage, TRUE); },
        QStringLiteral("Text"), QStringLiteral("text-stream.bin"));
    QFile latin1(QFileInfo(path).dir().filePath(QStringLiteral("latin1.txt")));
    if (!latin1.open(QIODevice::WriteOnly) || latin1.write("Gr\xFC\xDF"
                                                           "e\r\n\xB5g\n") <= 0)
        Testing::fuzzFinding(kEntry, "the text file seed cannot be written", latin1.fileName());
}

QString fuzzFile(const QByteArray& bytes)
{
    static QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("input.txt"));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size())
        Testing::fuzzFinding(kEntry, "the input file cannot be written", path);
    return path;
}

void loadStorage(IStorage* root, size_t size)
{
    Held<DrawObjects::CTextObjectCtrl> text;
    text.control->SetText(QStringLiteral("before"));
    const HRESULT hr =
        Testing::boundedLoad(kEntry, size, 8, 1 << 16, [&] { return persistOf(text.control)->Load(root); });
    if (FAILED(hr)) {
        if (text.control->GetText() != QStringLiteral("before"))
            Testing::fuzzFinding(kEntry, "a refused load changed the text", QString::number(hr));
    } else {
        const ComPtr<IStorage> copy = Testing::memoryStorage();
        Held<DrawObjects::CTextObjectCtrl> again;
        if (FAILED(persistOf(text.control)->Save(copy.get(), TRUE)) ||
            FAILED(persistOf(again.control)->Load(copy.get())) ||
            again.control->GetText() != text.control->GetText())
            Testing::fuzzFinding(kEntry, "a loaded text does not save and load again", QString());
    }
    Held<DrawObjects::CRectObjectCtrl> rect;
    Testing::boundedLoad(kEntry, size, 8, 1 << 16, [&] { return persistOf(rect.control)->Load(root); });
    const DrawObjects::ShapeLook& look = rect.control->look();
    if (look.lineWidth < 0 || look.lineWidth > DrawObjects::CShapeObjectCtrl::kMaxLineWidth ||
        look.cornerRadius < 0 || look.cornerRadius > DrawObjects::CShapeObjectCtrl::kMaxCornerRadius)
        Testing::fuzzFinding(kEntry, "a stored value passed its bounds", QString());
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static QApplication* app = (Testing::quietQtMessages(), Testing::fuzzApplication("drawobjects_fuzz"));
    (void)app;
    Testing::writeSeedOnRequest(writeSeed);
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));

    Testing::boundedLoad(kEntry, size, 4, 4096, [&] { return DrawObjects::DecodeTextStream(bytes); });

    const QString path = fuzzFile(bytes);
    Held<DrawObjects::CTextObjectCtrl> dropped;
    ComPtr<ITextObjectFile> file;
    dropped.ref->QueryInterface(ITextObjectFile::iid, file.putVoid());
    const QByteArray name = path.toUtf8();
    const BOOL loaded =
        Testing::boundedLoad(kEntry, size, 4, 1 << 16, [&] { return file->LoadFile(name.constData()); });
    if (!loaded && qint64(size) <= DrawObjects::kMaxTextFileBytes)
        Testing::fuzzFinding(kEntry, "a small regular file was refused", QString::number(size));

    if (const ComPtr<IStorage> root = Testing::fuzzCompoundFile(bytes))
        loadStorage(root.get(), size);
    return 0;
}
