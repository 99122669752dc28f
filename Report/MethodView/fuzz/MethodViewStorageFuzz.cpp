// Fuzz entry point of the method text control's stored form, loaded as a report page hands the
// control its storage: the control's properties ("Contents", the controls' common property
// stream) and one stream per page. The input is a compound file (it starts with the compound file
// signature) or, so that mutations reach the property records and the page count rather than the
// file's structure, the bytes of "Contents" beside the seed's page streams. Nothing crashes; a
// refused load leaves no pages; the pages loaded are no more than the streams stored; the control
// draws; what a loaded control saves loads into a second control that saves exactly the same.
#include "Report/MethodView/MethodViewCtrl.h"
#include "Testing/FuzzHost.h"
#include "Testing/StorageHelpers.h"

#include <cstdint>

using MethodView::CMethodViewCtrl;

namespace {

const char* const kEntry = "method text storage fuzz";
constexpr char kSignature[] = "\xD0\xCF\x11\xE0";

ComPtr<IPersistStorage> persistOf(CMethodViewCtrl* control)
{
    ComPtr<IPersistStorage> persist;
    static_cast<IDispatch*>(control)->QueryInterface(IPersistStorage::iid, persist.putVoid());
    return persist;
}

// A control as a page holds it: the page's reference, in a window of its own.
struct Held {
    Held() : control(new CMethodViewCtrl), ref(static_cast<IDispatch*>(control))
    {
        control->setParent(&window);
    }
    QWidget window;
    CMethodViewCtrl* control;
    ComPtr<IDispatch> ref;
};

void addPage(CMethodViewCtrl* control, const char* title, const MethodText::Rows& rows)
{
    VARIANT table;
    VariantInit(&table);
    if (FAILED(MethodText::makeTable(rows, &table)) || !control->AddParagraph(title, table))
        Testing::fuzzFinding(kEntry, "the seed's page cannot be made", QString::fromUtf8(title));
    VariantClear(&table);
}

// The seed: three pages (one with a continuation line and text beyond ASCII), a caption, a font.
HRESULT saveSeed(IStorage* storage)
{
    Held held;
    addPage(held.control, "Instrument", {{"Mode:", "Abs"}, {"Slit:", "2 nm"}});
    addPage(held.control, "Scan", {{"Start:", "900 nm"}, {"", "continued"}, {"End:", "190 nm"}});
    addPage(held.control, "Probe Ä", {{"Name", "Größe"}});
    held.control->SetCaption("Method");
    QFont font = held.control->font();
    font.setPointSizeF(11.5);
    font.setItalic(true);
    held.control->setFont(font);
    return persistOf(held.control)->Save(storage, TRUE);
}

// ORVEXA_FUZZ_WRITE_SEED=<file>: the seed as the control saves it, and its "Contents" stream as
// "methodview.contents" beside it.
void writeSeed(const QString& path)
{
    Testing::writeStorageSeeds(kEntry, path, saveSeed, QStringLiteral("Contents"),
                               QStringLiteral("methodview.contents"));
}

// The input's bytes as "Contents" of the seed's storage.
ComPtr<IStorage> storageOfContents(const QByteArray& bytes)
{
    ComPtr<IStorage> root = Testing::memoryStorage();
    if (!root || FAILED(saveSeed(root.get())) ||
        FAILED(WriteWholeStream(root.get(), QStringLiteral("Contents"), bytes)))
        Testing::fuzzFinding(kEntry, "the storage cannot be made", {});
    return root;
}

QMap<QString, QByteArray> savedForm(CMethodViewCtrl* control)
{
    const ComPtr<IStorage> storage = Testing::memoryStorage();
    if (!storage || FAILED(persistOf(control)->Save(storage.get(), TRUE)))
        Testing::fuzzFinding(kEntry, "a loaded control does not save", {});
    return Testing::storageStreams(storage.get());
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static QApplication* app =
        (Testing::quietQtMessages(), Testing::fuzzApplication("methodview_storage_fuzz"));
    (void)app;
    Testing::writeSeedOnRequest(writeSeed);
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    const ComPtr<IStorage> root =
        bytes.startsWith(kSignature) ? Testing::fuzzCompoundFile(bytes) : storageOfContents(bytes);
    if (!root)
        return 0;
    const auto stored = Testing::storageStreams(root.get());
    qsizetype pageStreams = 0;
    for (const QString& name : stored.keys())
        pageStreams +=
            name.startsWith(QLatin1String("PageTexts"), Qt::CaseInsensitive) ? 1 : 0; // as COM matches names

    Held held;
    // A page line takes at least its two length bytes; the control's window and text its own buffers.
    const HRESULT hr = Testing::boundedLoad(kEntry, size, 8, 4 << 20,
                                            [&] { return persistOf(held.control)->Load(root.get()); });
    if (FAILED(hr)) {
        if (!held.control->pages().empty())
            Testing::fuzzFinding(kEntry, "a refused load keeps pages",
                                 QString::number(held.control->pages().size()));
        return 0;
    }
    if (qsizetype(held.control->pages().size()) > pageStreams)
        Testing::fuzzFinding(kEntry, "more pages than streams",
                             QStringLiteral("%1 of %2").arg(held.control->pages().size()).arg(pageStreams));
    held.window.resize(320, 240);
    held.control->resize(320, 240);
    (void)held.control->grab();

    const QMap<QString, QByteArray> saved = savedForm(held.control);
    Held again;
    const ComPtr<IStorage> copy = Testing::memoryStorage();
    for (auto it = saved.begin(); it != saved.end(); ++it)
        WriteWholeStream(copy.get(), it.key(), it.value());
    if (FAILED(persistOf(again.control)->Load(copy.get())))
        Testing::fuzzFinding(kEntry, "what a loaded control saved does not load", {});
    const QMap<QString, QByteArray> savedAgain = savedForm(again.control);
    if (savedAgain != saved) {
        QString differing;
        for (auto it = saved.begin(); it != saved.end(); ++it)
            if (savedAgain.value(it.key()) != it.value())
                differing += it.key() + QLatin1Char(' ');
        Testing::fuzzFinding(kEntry, "a loaded control saved again differs",
                             differing + QString::number(savedAgain.size()));
    }
    return 0;
}
