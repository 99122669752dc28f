// The data tree filled by SetData with 10,000 data sets (100 files of 10 storages of 10 data
// sets) and drawn (goal: under 2 s). Runs offscreen.
#include "Report/DataNav/DataNavCtrl.h"
#include "Report/DataNav/DataNavTree.h"

#include "Platform/Com/Unknown.h"
#include "Spectro/ModuleFramework/EnumDatasets.h"

#include <QWidget>

#include <benchmark/benchmark.h>

namespace {

// Feeds the data tree control from an enumerator that makes up its 10,000 records as they are
// asked for, then times filling, expanding and painting the tree. The enumerator remembers its
// position, so each pass creates a new one that starts at the first record.
class Records : public Platform::Com::ComObject<Spectrum::ITevEnumDatasets> {
public:
    HRESULT Next(ULONG count, Spectrum::DATASET_ENTRY* out, ULONG* fetched) override
    {
        ULONG n = 0;
        // The position gives the path: 1234 becomes file 12, storage 3, data set 4. A position
        // past the end, which Skip allows, yields no records.
        for (; n < count && m_at < 10000; ++n, ++m_at)
            out[n] = {QStringLiteral("/data/file %1.spc?storage %2|data set %3")
                          .arg(m_at / 100)
                          .arg(m_at / 10 % 10)
                          .arg(m_at % 10),
                      BOOL(m_at % 2), DWORD(m_at * 2654435761u) & 0xFFFFFF, TRUE};
        if (fetched)
            *fetched = n;
        // S_FALSE tells the caller that fewer records than requested were left.
        return n == count ? S_OK : S_FALSE;
    }
    HRESULT Skip(ULONG count) override
    {
        m_at += count;
        return S_OK;
    }
    HRESULT Reset() override
    {
        m_at = 0;
        return S_OK;
    }
    HRESULT Clone(Spectrum::ITevEnumDatasets**) override { return E_NOTIMPL; }

private:
    ULONG m_at = 0;
};

void BM_SetDataTenThousandDrawn(benchmark::State& state)
{
    QWidget window;
    window.resize(300, 600);
    auto* c = new DataNav::CDataNavCtrl;
    ComPtr<IDispatch> ref(static_cast<IDispatch*>(c));
    c->setParent(&window);
    c->setGeometry(0, 0, 300, 600);
    window.show();
    for (auto _ : state) {
        auto records = Platform::Com::makeObject<Records>();
        if (c->SetData(records.get()) != S_OK)
            state.SkipWithError("SetData failed");
        c->Expand("", "", DataNav::EXPAND_EXPAND);
        window.repaint();
        benchmark::DoNotOptimize(c->tree()->topLevelItemCount());
    }
    // Takes the control out of the window again, so that ref alone decides its lifetime and not
    // Qt's deletion of child widgets.
    c->setParent(nullptr);
}
BENCHMARK(BM_SetDataTenThousandDrawn)->Unit(benchmark::kMillisecond);

} // namespace
