// The file properties dialog opened on 1,000 data sets (goal: under 300 ms): 10 files of 10
// storages of 10 data sets, every one shown in the overlay graph, so that each gets its legend
// image; the tree filled, the pages made and the dialog drawn. Runs offscreen.
#include "Spectro/Spectrum/Document/FilePropDlg.h"
#include "bench/SpectrumDocumentHost.h"

#include <QApplication>
#include <QTreeWidget>

#include <benchmark/benchmark.h>

namespace {

using namespace Spectrum;

void BM_FilePropDlgOnThousandDataSets(benchmark::State& state)
{
    Bench::SpectrumDocumentHost host;
    for (int f = 0; f < 10; ++f)
        host.addRampFile(QStringLiteral("/bench/data/file %1.spc").arg(f), f % 2 == 0, 10, 10, 50);
    for (auto _ : state) {
        CFilePropDlg dialog(&host.doc());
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
