// The file properties dialog opened on 1,000 data sets (goal: under 300 ms): 10 files of 10
// storages of 10 data sets, every one shown in the overlay graph, so that each gets its legend
// image; the tree filled, the pages made and the dialog drawn. Runs offscreen.
#include "Report/History/HistoryCtrl.h"
#include "Report/MethodView/MethodViewCtrl.h"
#include "Spectro/ModuleFramework/DataSetNames.h"
#include "Spectro/Spectrum/Document/FilePropDlg.h"
#include "Spectro/Spectrum/Document/SpectrumDoc.h"
#include "Spectro/SpectrumGraph/SpectrumGraph.h"
#include "Testing/ContainerFakes/ContainerFakes.h"

#include <QApplication>
#include <QDir>
#include <QTemporaryDir>
#include <QTreeWidget>

#include <benchmark/benchmark.h>

namespace {

using namespace Spectrum;

class BenchDoc : public CSpectrumDoc {
public:
    using CSpectrumDoc::m_memoryManager;
};

void BM_FilePropDlgOnThousandDataSets(benchmark::State& state)
{
    QTemporaryDir dir;
    qputenv("ORVEXA_REGISTRY", QDir(dir.path()).filePath("registry").toUtf8());
    qputenv("ORVEXA_MACHINE_REGISTRY", QDir(dir.path()).filePath("machine").toUtf8());
    qputenv("ORVEXA_HOME", QDir(dir.path()).filePath("home").toUtf8());
    SpectrumGraph::CSpectrumGraph::registerClass();
    MethodView::CMethodViewCtrl::registerClass();
    History::CHistoryCtrl::registerClass();
    auto container = Testing::FakeContainer::create();
    Testing::ScopedContainerServices services(container);

    QWidget view;
    view.resize(600, 400);
    BenchDoc doc;
    doc.CreateGraphs(&view);
    constexpr long kPoints = 50;
    for (int f = 0; f < 10; ++f) {
        const QString file = QStringLiteral("/bench/data/file %1.spc").arg(f);
        doc.m_memoryManager.AddFile(file, f % 2 == 0);
        for (int s = 0; s < 10; ++s) {
            const QString storage = QStringLiteral("Storage %1").arg(s);
            doc.m_memoryManager.AddStorage(file, storage);
            for (int d = 0; d < 10; ++d) {
                auto x = std::make_unique<double[]>(kPoints);
                auto y = std::make_unique<double[]>(kPoints);
                for (long i = 0; i < kPoints; ++i) {
                    x[size_t(i)] = 400.0 + double(i);
                    y[size_t(i)] = 0.01 * double(i + d);
                }
                double *xs = x.get(), *ys = y.get();
                CSpcDataSetInfo info;
                info.m_strName = QStringLiteral("Dataset %1").arg(d);
                std::unique_ptr<CMemoryStorage> method;
                doc.m_memoryManager.AddDataSet(file, storage, x, y, kPoints, 2, method, &info);
                doc.AddDataSetToPanes(CKineDataSetName(file, storage, info.m_strName).GetPackedName(), xs, ys,
                                      kPoints, 2, TRUE);
            }
        }
    }
    for (auto _ : state) {
        CFilePropDlg dialog(&doc);
        dialog.show();
        QCoreApplication::sendPostedEvents();
        QTreeWidget* tree = dialog.tree();
        if (tree->topLevelItemCount() != 10 || tree->topLevelItem(9)->child(9)->childCount() != 10 ||
            dialog.itemImage(tree->topLevelItem(9)->child(9)->child(9)) < CFilePropDlg::ImageFirstLegend)
            state.SkipWithError("the tree is not filled");
        dialog.repaint();
        dialog.done(IDCANCEL);
    }
}
BENCHMARK(BM_FilePropDlgOnThousandDataSets)->Unit(benchmark::kMillisecond);

} // namespace
