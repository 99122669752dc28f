// Fuzz entry point of the kinetics main table's row record: the bytes of a row's stream in the
// "Data" storage (the grid layer's part, then the row's fields and, when present, its results).
// A record either is refused or loads; what loads has no time course, keeps its results only when
// the record says it has them, and saves and loads again to the same fields. No single allocation
// while reading outgrows what the record's bytes can describe.
#include "Spectro/KineticsComponents/KineMainGrid/KineticsData.h"
#include "Testing/FuzzHost.h"

#include <cstring>

using namespace KineMainGrid;

namespace {

const char* const kEntry = "kinetics row fuzz";

struct Released {
    void operator()(CKineticsData* row) const { row->Release(); }
};
using RowPtr = std::unique_ptr<CKineticsData, Released>;

bool same(double a, double b)
{
    return std::memcmp(&a, &b, sizeof a) == 0;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Testing::fuzzApplication("kinetics_row_fuzz");
    Testing::quietQtMessages();
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    ComPtr<IStream> stream;
    if (FAILED(CreateStreamOnHGlobal(&bytes, TRUE, stream.put())))
        return 0;
    RowPtr row(new CKineticsData);
    const HRESULT hr =
        Testing::boundedLoad(kEntry, size, 4, 1 << 16, [&] { return row->Load(stream.get()); });
    if (FAILED(hr))
        return 0;
    if (row->HoldsCourse() || row->PointCount() != 0)
        Testing::fuzzFinding(kEntry, "a loaded row holds a course", row->RowName());
    if (!row->Loaded() && (row->Activity() != 0 || row->SD() != 0))
        Testing::fuzzFinding(kEntry, "results without the record's results", row->RowName());

    ComPtr<IStream> copy;
    if (FAILED(CreateStreamOnHGlobal(nullptr, TRUE, copy.put())) || FAILED(row->Save(copy.get(), TRUE)))
        Testing::fuzzFinding(kEntry, "a loaded row cannot be saved", row->RowName());
    LARGE_INTEGER zero{};
    copy->Seek(zero, STREAM_SEEK_SET, nullptr);
    RowPtr again(new CKineticsData);
    if (FAILED(again->Load(copy.get())))
        Testing::fuzzFinding(kEntry, "a saved row does not load", row->RowName());
    const bool equal = again->RowName() == row->RowName() && again->SampleID() == row->SampleID() &&
                       again->Comment() == row->Comment() && again->Loaded() == row->Loaded() &&
                       same(again->Activity(), row->Activity()) && same(again->SD(), row->SD()) &&
                       same(again->RegionStart(), row->RegionStart()) && same(again->Factor(), row->Factor());
    if (!equal)
        Testing::fuzzFinding(kEntry, "a row changed on its way back", row->RowName());
    return 0;
}
