// Fuzz entry point of the data tree control's stored form, loaded as a host hands the control its
// storage. The input is a compound file (it starts with the compound file signature, opened for
// reading as a document that is only viewed) or, so that mutations reach the records rather than
// the file's structure, the bytes of its "TreeData" stream. Nothing crashes; a refused load leaves
// the items as they were; the items loaded are no more than the bytes can hold, are drawn, and save
// and load again the same.
#include "Report/DataNav/DataNavCtrl.h"
#include "Report/DataNav/DataNavTree.h"
#include "Testing/FuzzHost.h"
#include "Testing/StorageHelpers.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cstdint>

using DataNav::CDataNavCtrl;

namespace {

const char* const kEntry = "data tree storage fuzz";
constexpr char kSignature[] = "\xD0\xCF\x11\xE0";

// A control as a host holds it: the host's reference, in a window of its own.
struct Held {
    Held() : control(new CDataNavCtrl), ref(static_cast<IDispatch*>(control)) { control->setParent(&window); }
    QWidget window;
    CDataNavCtrl* control;
    ComPtr<IDispatch> ref;
};

ComPtr<IStorage> storageOfStream(const QByteArray& bytes)
{
    ComPtr<IStorage> root = Testing::memoryStorage();
    if (!root || FAILED(WriteWholeStream(root.get(), QStringLiteral("TreeData"), bytes)))
        Testing::fuzzFinding(kEntry, "the stream cannot be made", {});
    return root;
}

size_t itemCount(const DataNav::CFileMap& files)
{
    size_t n = 0;
    for (const auto& [name, file] : files) {
        ++n;
        for (const auto& [storageName, storage] : file.storages)
            n += 1 + storage.datasets.size();
    }
    return n;
}

// ORVEXA_FUZZ_WRITE_SEED=<file>: a tree of two files, their storages and data sets, as the control
// saves it, and its "TreeData" stream as "tree.data" beside it.
void writeSeed(const QString& path)
{
    Held held;
    DataNav::CFileMap files;
    files[QStringLiteral("/data/Zeta.spc")].saved = TRUE;
    auto& storage = files[QStringLiteral("/data/Zeta.spc")].storages[QStringLiteral("Run 1")];
    storage.datasets[QStringLiteral("D0")] = {TRUE, 0x0000FF};
    storage.datasets[QStringLiteral("Ä 260")] = {FALSE, 0x80000008};
    files[QStringLiteral("/data/Blank.spc")].storages[QStringLiteral("Empty")];
    const ComPtr<IStorage> memory = Testing::memoryStorage();
    if (FAILED(DataNav::SaveTreeData(memory.get(), files)) || FAILED(held.control->Load(memory.get())))
        Testing::fuzzFinding(kEntry, "the seed's tree cannot be made", path);
    Testing::writeStorageSeeds(
        kEntry, path, [&](IStorage* file) { return held.control->Save(file, TRUE); },
        QStringLiteral("TreeData"), QStringLiteral("tree.data"));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static QApplication* app = (Testing::quietQtMessages(), Testing::fuzzApplication("datanav_storage_fuzz"));
    (void)app;
    Testing::writeSeedOnRequest(writeSeed);
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    const bool compound = bytes.startsWith(kSignature);
    const ComPtr<IStorage> root = compound ? Testing::fuzzCompoundFile(bytes) : storageOfStream(bytes);
    if (!root)
        return 0;
    Held held;
    held.control->Load(storageOfStream(QByteArray::fromHex("01000000 046b657074 00000000 00000000")).get());
    const DataNav::CFileMap before = held.control->items();
    if (before.size() != 1)
        Testing::fuzzFinding(kEntry, "the item before the load is missing", {});
    const HRESULT hr = held.control->Load(root.get());
    const DataNav::CFileMap& files = held.control->items();
    if (FAILED(hr)) {
        if (files != before)
            Testing::fuzzFinding(kEntry, "a refused load changed the items", QString::number(files.size()));
        return 0;
    }
    // An item takes at least a string length and a 32-bit value.
    if (itemCount(files) * 5 > size)
        Testing::fuzzFinding(kEntry, "more items than the stream can hold",
                             QString::number(itemCount(files)));
    held.window.resize(240, 160);
    held.control->resize(240, 160);
    (void)held.control->grab();
    const ComPtr<IStorage> copy = Testing::memoryStorage();
    Held again;
    if (FAILED(held.control->Save(copy.get(), TRUE)) || FAILED(again.control->Load(copy.get())) ||
        again.control->items() != files)
        Testing::fuzzFinding(kEntry, "loaded items read back otherwise", QString::number(files.size()));
    return 0;
}
