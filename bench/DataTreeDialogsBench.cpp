// The data tree dialogs opened on 1,000 data sets (goal: under 300 ms each): the memory's data tree
// on a document of 10 files of 10 storages of 10 data sets, filled and drawn; and a data file's
// tree of 10 storages of 100 data sets written by the data file, read and drawn. Runs offscreen.
#include "Report/DataNav/DataNavCtrl.h"
#include "Report/DataNav/DataNavTree.h"
#include "Spectro/ModuleFramework/PaneWrappers.h"
#include "Spectro/Spectrum/Document/DataNavDlg.h"
#include "Spectro/Spectrum/Document/SpectrumDoc.h"
#include "Spectro/Spectrum/Files/FileDataSetTreeDlg.h"
#include "Spectro/Spectrum/Files/SpecFileStruct.h"
#include "Testing/ContainerFakes/ContainerFakes.h"
#include "Testing/RegistryAndHome.h"
#include "Testing/SpecFileHost/SpecFileTestHost.h"

#include <QApplication>
#include <QDir>
#include <QTemporaryDir>
#include <QTreeWidget>

#include <benchmark/benchmark.h>

namespace {

using namespace Spectrum;

// Times two dialogs from construction to painted tree, each showing 1,000 data sets: one reads
// them from a document's memory, the other from a file on disk. The document or file is prepared
// once before the timed loop, and each pass builds a new dialog, checks that its tree is filled,
// paints it and closes it. Both share one environment of registry, home folder and container
// services, which must exist before a document or dialog is created.
class BenchDoc : public CSpectrumDoc {
public:
    using CSpectrumDoc::m_memoryManager;
};

// A temporary registry and home, and the container's services, for the whole run.
struct Environment {
    Environment()
    {
        // The members below are already built when this body runs, so dir has its path and
        // container exists before services is made from it.
        Testing::useRegistryAndHomeBelow(dir.path());
        DataNav::CDataNavCtrl::registerClass();
        services = std::make_unique<Testing::ScopedContainerServices>(container);
    }
    // Members are destroyed in reverse order: the services go first, then the container they were
    // given, and the folder last.
    QTemporaryDir dir;
    ComPtr<Testing::FakeContainer> container = Testing::FakeContainer::create();
    std::unique_ptr<Testing::ScopedContainerServices> services;
};

Environment& environment()
{
    // Built on the first call and kept until the program ends, so the second benchmark reuses the
    // folder and services of the first.
    static Environment env;
    return env;
}

void addDataSet(CMemoryManager& memory, const QString& file, const QString& storage, const QString& name)
{
    constexpr long kPoints = 5;
    auto x = std::make_unique<double[]>(kPoints);
    auto y = std::make_unique<double[]>(kPoints);
    for (long i = 0; i < kPoints; ++i) {
        x[size_t(i)] = 400.0 + double(i);
        y[size_t(i)] = 0.01 * double(i);
    }
    std::unique_ptr<CMemoryStorage> method;
    CSpcDataSetInfo info;
    info.m_strName = name;
    memory.AddDataSet(file, storage, x, y, kPoints, 2, method, &info);
}

void BM_DataNavDlgOnThousandDataSets(benchmark::State& state)
{
    environment();
    BenchDoc doc;
    // 10 files of 10 storages of 10 data sets make the 1,000, each with 5 points, so the tree
    // weighs more than the data.
    for (int f = 0; f < 10; ++f) {
        const QString file = QStringLiteral("/bench/data/file %1.spc").arg(f);
        doc.m_memoryManager.AddFile(file, f % 2 == 0);
        for (int s = 0; s < 10; ++s) {
            const QString storage = QStringLiteral("Storage %1").arg(s);
            doc.m_memoryManager.AddStorage(file, storage);
            for (int d = 0; d < 10; ++d)
                addDataSet(doc.m_memoryManager, file, storage, QStringLiteral("Dataset %1").arg(d));
        }
    }
    for (auto _ : state) {
        CDataNavDlg dialog(&doc, CDataNavDlg::ChooseDataSet);
        dialog.show();
        // No event loop runs here, so the events posted by show are delivered by hand before the
        // tree is checked.
        QCoreApplication::sendPostedEvents();
        // The cast gives null if the dialog holds no control of this class, and the check below
        // then reports it instead of crashing.
        auto* control = qobject_cast<DataNav::CDataNavCtrl*>(dialog.dataTree()->GetControlWindow());
        if (!control || !control->tree() || control->tree()->topLevelItemCount() != 10)
            state.SkipWithError("the data tree is not filled");
        dialog.repaint();
        dialog.done(IDCANCEL);
    }
}
BENCHMARK(BM_DataNavDlgOnThousandDataSets)->Unit(benchmark::kMillisecond);

void BM_FileDataSetTreeDlgOnThousandDataSets(benchmark::State& state)
{
    environment();
    const QString path = QDir(environment().dir.path()).filePath(QStringLiteral("thousand.spc"));
    {
        // The block ends before the timed loop so that the writer, the root storage and the host
        // are gone by then. The file is created for exclusive use and has to be released before
        // the dialog opens it.
        Testing::SpecFileTestHost host(Testing::SpecFileTestHost::Panes::None);
        host.saveTarget = host.saveFile = path;
        for (int s = 0; s < 10; ++s)
            for (int d = 0; d < 100; ++d) {
                CSpcDataSetInfo info;
                info.m_strName = QStringLiteral("Dataset %1").arg(d);
                host.addDataSet(path, QStringLiteral("Storage %1").arg(s), info, 200, 2, 0.001 * d);
            }
        ComPtr<IStorage> root;
        CSpecFileStruct writer(&host, CSpecFileStruct::CurrentFormatVersion);
        // The three steps depend on each other and stop at the first failure: create the file,
        // save into its root, then commit.
        if (FAILED(StgCreateDocfile(path, STGM_CREATE | STGM_READWRITE | STGM_SHARE_EXCLUSIVE, root.put())) ||
            !writer.Save(root.get()) || FAILED(root->Commit(STGC_DEFAULT))) {
            state.SkipWithError("the file could not be written");
            return;
        }
    }
    for (auto _ : state) {
        CFileDataSetTreeDlg dialog;
        // The path has to be set before show, as the dialog has no other word of which file to
        // read.
        dialog.m_strPath = path;
        dialog.show();
        QCoreApplication::sendPostedEvents();
        QTreeWidgetItem* root = dialog.tree()->topLevelItem(0);
        // The order of the tests matters: child(9) exists only once the count of 10 is confirmed.
        // Of the storages, just the last is checked for its 100 data sets.
        if (!root || root->childCount() != 10 || root->child(9)->childCount() != 100)
            state.SkipWithError("the file's tree is not filled");
        dialog.repaint();
        dialog.done(IDCANCEL);
    }
}
BENCHMARK(BM_FileDataSetTreeDlgOnThousandDataSets)->Unit(benchmark::kMillisecond);

} // namespace
