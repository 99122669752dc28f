// The method text control rebuilding its text: 200 pages of 50 lines, the shown text rebuilt once
// (a font change; goal: under 200 ms), and the same pages added one by one, each addition
// rebuilding the text. Runs offscreen.
#include "Container/Interfaces/ITEVMethodText.h"
#include "Report/MethodView/MethodViewCtrl.h"

#include <QTextDocument>

#include <benchmark/benchmark.h>

namespace {

Platform::Com::Variant fiftyLines()
{
    MethodText::Rows rows;
    for (int i = 0; i < 50; ++i)
        rows.append({QStringLiteral("Setting %1").arg(i), QStringLiteral("value %1 nm").arg(i * 10)});
    Platform::Com::Variant table;
    MethodText::makeTable(rows, &table);
    return table;
}

void BM_RebuildTwoHundredPages(benchmark::State& state)
{
    const Platform::Com::Variant table = fiftyLines();
    auto* c = new MethodView::CMethodViewCtrl;
    ComPtr<IDispatch> ref(static_cast<IDispatch*>(c));
    for (int p = 0; p < 200; ++p)
        c->AddParagraph("Page", table);
    QFont font = c->GetControlFont();
    for (auto _ : state) {
        font.setPointSize(font.pointSize() == 9 ? 10 : 9);
        c->SetControlFont(font);
        benchmark::DoNotOptimize(c->document()->characterCount());
    }
}
BENCHMARK(BM_RebuildTwoHundredPages)->Unit(benchmark::kMillisecond);

void BM_FillTwoHundredPagesOneByOne(benchmark::State& state)
{
    const Platform::Com::Variant table = fiftyLines();
    for (auto _ : state) {
        auto* c = new MethodView::CMethodViewCtrl;
        ComPtr<IDispatch> ref(static_cast<IDispatch*>(c));
        for (int p = 0; p < 200; ++p)
            c->AddParagraph("Page", table);
        benchmark::DoNotOptimize(c->document());
    }
}
BENCHMARK(BM_FillTwoHundredPagesOneByOne)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace
