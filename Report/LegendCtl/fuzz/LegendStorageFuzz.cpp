// Fuzz entry point of the legend control's stored form, loaded as a graph hands the control its
// storage. The input is a compound file (it starts with the compound file signature) or, so that
// mutations reach the records rather than the file's structure, the bytes of its "Data" stream.
// Nothing crashes; only documented failures; a refused load leaves the entries as they were; the
// entries loaded are no more than the bytes can hold, show in the list, and save and load again the same.
#include "Report/LegendCtl/LegendCtlCtrl.h"
#include "Report/LegendCtl/LegendList.h"
#include "Testing/FuzzHost.h"
#include "Testing/StorageHelpers.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cstdint>

using LegendCtl::CLegendCtlCtrl;

namespace {

const char* const kEntry = "legend storage fuzz";
constexpr char kSignature[] = "\xD0\xCF\x11\xE0";

// A control as a graph holds it: the graph's reference, in a window of its own.
struct Held {
    Held() : control(new CLegendCtlCtrl), ref(static_cast<IDispatch*>(control))
    {
        control->setParent(&window);
    }
    QWidget window;
    CLegendCtlCtrl* control;
    ComPtr<IDispatch> ref;
};

// The input's bytes as the "Data" stream of a new storage in memory.
ComPtr<IStorage> storageOfStream(const QByteArray& bytes)
{
    ComPtr<IStorage> root = Testing::memoryStorage();
    if (!root || FAILED(WriteWholeStream(root.get(), QStringLiteral("Data"), bytes)))
        Testing::fuzzFinding(kEntry, "the stream cannot be made", {});
    return root;
}

// ORVEXA_FUZZ_WRITE_SEED=<file>: a legend with entries of every kind, as the control saves it, and
// its "Data" stream as "legend.data" beside it.
void writeSeed(const QString& path)
{
    Held held;
    held.control->AddItem("Sample 1", 0x0000FF, 0, 1, 0, 0xFFFFFF, 0);
    held.control->AddItem("Blank \"B\"", 0x00FF00, 2, 3, 9, 0x000000, 2);
    held.control->AddItemTextOnly("Ä 260 nm");
    Testing::writeStorageSeeds(
        kEntry, path, [&](IStorage* storage) { return held.control->Save(storage, TRUE); },
        QStringLiteral("Data"), QStringLiteral("legend.data"));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static QApplication* app = (Testing::quietQtMessages(), Testing::fuzzApplication("legend_storage_fuzz"));
    (void)app;
    Testing::writeSeedOnRequest(writeSeed);
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    const ComPtr<IStorage> root =
        bytes.startsWith(kSignature) ? Testing::fuzzCompoundFile(bytes) : storageOfStream(bytes);
    if (!root)
        return 0;
    Held held;
    held.control->AddItem("kept", 1, 0, 1, 0, 0, 0);
    const auto before = held.control->table().entries;
    const HRESULT hr = held.control->Load(root.get());
    const auto& entries = held.control->table().entries;
    if (FAILED(hr)) {
        if (hr != STG_E_FILENOTFOUND && hr != STG_E_READFAULT)
            Testing::fuzzFinding(kEntry, "an undocumented failure", QString::number(hr, 16));
        if (entries != before)
            Testing::fuzzFinding(kEntry, "a refused load changed the entries",
                                 QString::number(entries.size()));
        return 0;
    }
    // An entry takes at least a string length and seven 32-bit values.
    if (qint64(entries.size()) * 29 > qint64(size))
        Testing::fuzzFinding(kEntry, "more entries than the stream can hold",
                             QString::number(entries.size()));
    if (held.control->list() && held.control->list()->count() != entries.size())
        Testing::fuzzFinding(
            kEntry, "the list does not show the entries",
            QStringLiteral("%1 of %2").arg(held.control->list()->count()).arg(entries.size()));
    held.window.resize(240, 160);
    held.control->resize(240, 160);
    (void)held.control->grab();
    const ComPtr<IStorage> copy = Testing::memoryStorage();
    Held again;
    if (FAILED(held.control->Save(copy.get(), TRUE)) || FAILED(again.control->Load(copy.get())) ||
        again.control->table().entries != entries ||
        again.control->GetnDataSetNameFormat() != held.control->GetnDataSetNameFormat())
        Testing::fuzzFinding(kEntry, "loaded entries read back otherwise", QString::number(entries.size()));
    return 0;
}
