// The photometric file content browser on a file of 5,000 elements (goal: the tree filled in under
// 1 s): a "Method" storage and a sample table, and 50 storages of 99 streams each beside them, the
// tree filled from the file's root storage as the browser opens it. Runs offscreen.
#include "Spectro/Photometric/Method/FileDetailDlg.h"
#include "Testing/RegistryAndHome.h"

#include <QTemporaryDir>
#include <QTreeWidget>

#include <benchmark/benchmark.h>

namespace {

constexpr DWORD kCreate = STGM_CREATE | STGM_READWRITE | STGM_SHARE_EXCLUSIVE;
constexpr int kStorages = 50;
constexpr int kStreamsEach = 99; // with the storages: 5,000 elements

struct File {
    File()
    {
        Testing::useRegistryAndHomeBelow(dir.path());
        path = dir.filePath(QStringLiteral("content.pho"));
        ComPtr<IStorage> root;
        if (FAILED(StgCreateDocfile(path, kCreate, root.put())))
            return;
        for (int s = 0; s < kStorages; ++s) {
            ComPtr<IStorage> storage;
            if (FAILED(root->CreateStorage(olestr(QStringLiteral("Storage %1").arg(s)), kCreate, 0, 0,
                                           storage.put())))
                return;
            for (int i = 0; i < kStreamsEach; ++i)
                WriteWholeStream(storage.get(), QStringLiteral("Stream %1").arg(i), QByteArray(64, 'x'));
            storage->Commit(0);
        }
        root->Commit(0);
        written = true;
    }
    QTemporaryDir dir;
    QString path;
    bool written = false;
};

const File& file()
{
    static const File f;
    return f;
}

void FillContentTree(benchmark::State& state)
{
    if (!file().written) {
        state.SkipWithError("the file could not be written");
        return;
    }
    ComPtr<IStorage> root;
    if (FAILED(StgOpenStorage(file().path, STGM_READ | STGM_SHARE_DENY_WRITE, root.put()))) {
        state.SkipWithError("the file does not open");
        return;
    }
    int items = 0;
    for (auto _ : state) {
        Photometric::CFileDataSets dialog(QStringLiteral("File Content"));
        dialog.SetFilePath(file().path);
        dialog.SetStorage(root.get());
        dialog.SetFileKind(4); // a kind without a table: the tree alone
        if (dialog.LoadFileContents() != S_OK) {
            state.SkipWithError("the tree was not filled");
            return;
        }
        QTreeWidgetItem* top = dialog.tree()->topLevelItem(0);
        items = top ? top->childCount() : 0;
        benchmark::DoNotOptimize(items);
    }
    state.counters["storages"] = items;
}
BENCHMARK(FillContentTree)->Unit(benchmark::kMillisecond);

} // namespace
