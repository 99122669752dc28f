// Photometric method storage: a method with 1,000 entries over its four lists (250 wavelengths,
// factors, equations and pass/fail criteria) written into a new compound file and read back into a
// fresh method (goal: under 200 ms for both, the file under 2 MB).
#include "Spectro/Photometric/Method/MethodsData.h"

#include <QFileInfo>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

using namespace Photometric;

// Times a round trip of a photometric method through a file on disk. methodWithEntries fills the
// four lists with entries that refer to one another by name; each pass of the benchmark then
// writes that one method, closes the file, opens it again and reads it into an empty method. The
// file size is taken in each pass and checked once after the loop.
std::unique_ptr<CMethodsData> methodWithEntries(int perList)
{
    auto m = std::make_unique<CMethodsData>(1);
    for (int i = 0; i < perList; ++i) {
        const QString n = QString::number(i + 1);
        auto wl = std::make_unique<CWLIndividualData>();
        wl->Name = QStringLiteral("WL%1.0").arg(300 + i);
        wl->TypeText = QStringLiteral("Point");
        wl->Wavelength = 300.0 + i;
        // Has to come before the move below, which leaves wl empty.
        wl->SetLastChangeEntry(wl->Name + QStringLiteral(" created"), QStringLiteral("Ada"),
                               QStringLiteral("03/04/26  10:11:12"));
        m->Wavelengths().Entries.push_back(std::move(wl));
        auto fa = std::make_unique<CFAIndividualData>();
        fa->Name = QStringLiteral("FACTOR_") + n;
        fa->Value = 1.0 + i;
        m->Factors().Entries.push_back(std::move(fa));
        auto eq = std::make_unique<CEquIndividualData>();
        eq->Name = QStringLiteral("E") + n;
        // Refers to wavelengths by name: i = 2 gives (WL302.0/WL300.0), with WL302.0 added in this
        // same pass and WL300.0 in the first.
        eq->Formula = eq->EquationText = QStringLiteral("(WL%1.0/WL300.0)").arg(300 + i);
        eq->Kind = CEquIndividualData::Ratio;
        m->Equations().Entries.push_back(std::move(eq));
        auto pf = std::make_unique<CPFIndividualData>();
        pf->Name = QStringLiteral("PF_") + n;
        pf->Formula = QStringLiteral("(E%1>1)").arg(n);
        pf->Equation = QStringLiteral("E%1>1").arg(n);
        pf->PassText = QStringLiteral("Pass");
        pf->FailText = QStringLiteral("Fail");
        // Has to match the equation named in the formula, E3 for i = 2.
        pf->ReferencedColumns = QStringList{QStringLiteral("E") + n};
        m->PassFail().Entries.push_back(std::move(pf));
    }
    return m;
}

void WriteAndReadThousandEntries(benchmark::State& state)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("method.pmd"));
    auto method = methodWithEntries(250);
    qint64 bytes = 0;
    for (auto _ : state) {
        {
            // The inner scope releases root before the file is opened again; both opens ask for
            // exclusive access, so a storage still held here would stand in the way of the second.
            ComPtr<IStorage> root;
            // STGM_CREATE replaces the file that the previous pass left at the same path.
            if (FAILED(StgCreateDocfile(path, STGM_CREATE | STGM_READWRITE | STGM_SHARE_EXCLUSIVE,
                                        root.put())) ||
                method->WriteToStorage(root.get()) != S_OK) {
                state.SkipWithError("the method could not be written");
                return;
            }
        }
        ComPtr<IStorage> root;
        // A new method in each pass, so the 250 entries counted below can come only from this
        // read.
        CMethodsData read(1);
        if (FAILED(StgOpenStorage(path, STGM_READ | STGM_SHARE_EXCLUSIVE, root.put())) ||
            read.ReadFromStorage(root.get()) != S_OK || read.PassFail().Entries.size() != 250) {
            state.SkipWithError("the method could not be read back");
            return;
        }
        bytes = QFileInfo(path).size();
    }
    state.counters["file_bytes"] = double(bytes);
    // The limit is 2,097,152 bytes, and a file of exactly that size fails too.
    if (bytes >= 2 * 1024 * 1024)
        state.SkipWithError("the file is 2 MB or larger");
}
BENCHMARK(WriteAndReadThousandEntries)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
