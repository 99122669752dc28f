// Services that modules use while they work: AddTask of 10,000 tasks and one UndoTo over all of
// them (goal: under 50 ms together), and 100,000 AddText calls of 80 characters into the output
// tab (goal: under 2 s; appending must not reflow the whole text).
#include "Container/App/OutputBar.h"
#include "Container/Undo/UndoManager.h"

#include <QApplication>
#include <benchmark/benchmark.h>

namespace {

class Task final : public Platform::Com::ComObject<ITEVUndoRedo> {
public:
    HRESULT GetDescription(QString* text) override
    {
        *text = QStringLiteral("edit");
        return S_OK;
    }
    HRESULT Undo() override { return S_OK; }
    HRESULT Redo() override { return S_OK; }
};

void BM_UndoAddAndUndoAll(benchmark::State& state)
{
    const int count = int(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        std::vector<ComPtr<ITEVUndoRedo>> tasks;
        tasks.reserve(size_t(count));
        for (int i = 0; i < count; ++i)
            tasks.emplace_back(new Task);
        Container::UndoManager manager([] { return QStringLiteral("Module"); });
        state.ResumeTiming();
        for (const auto& t : tasks)
            manager.addTask(1, t, 0);
        manager.undoTo(tasks.front().get(), 0);
        benchmark::DoNotOptimize(manager.RedoCount());
        state.PauseTiming();
        manager.ReleaseAll();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_UndoAddAndUndoAll)->Arg(10000)->Unit(benchmark::kMillisecond);

void BM_OutputAddText(benchmark::State& state)
{
    const QString line = QString(78, QLatin1Char('x')) + QStringLiteral("\r\n");
    for (auto _ : state) {
        Container::COutputTab tab;
        tab.resize(800, 200);
        tab.show();
        for (int i = 0; i < state.range(0); ++i)
            tab.AppendOutputText(line);
        QApplication::processEvents();
        benchmark::DoNotOptimize(tab.document()->blockCount());
    }
}
BENCHMARK(BM_OutputAddText)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace
