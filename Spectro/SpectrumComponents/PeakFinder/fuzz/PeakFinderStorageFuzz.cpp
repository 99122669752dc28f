// The peak finder's two stored forms as one fuzz entry point: the input read as a data set's
// "PeakFinderPAV" stream, and as a compound file holding the control's tree. Neither may crash,
// allocate more at once than the input plus 64 KiB, or answer a success other than S_OK.
#include "Spectro/SpectrumComponents/PeakFinder/ControlStorage.h"
#include "Testing/AllocationWatch/AllocationWatch.h"

#include <cstdint>
#include <cstdlib>
#include <map>

namespace {

using namespace PeakFinder;

// Fixed allowance on top of the input size, for allocations that do not grow with the input.
constexpr size_t kSlack = 64 * 1024;

// Stands in for the control with constant answers, and holds the data sets that readTree makes, by
// name.
struct Owner : DataSetOwner {
    MarkSettings GetMarkSettings() const override { return {}; }
    void SetMarkSettings(const MarkSettings&) override {}
    std::array<LONG, 5> GetColumnWidths() const override { return {-1, -1, -1, -1, -1}; }
    void SetColumnWidths(const std::array<LONG, 5>&) override {}
    void SetUndoBaselines(const DetectionSettings&) override {}
    void RemoveMarks(CDataSetObj&) override {}
    BOOL ShowDataSet(CDataSetObj&) override { return TRUE; }
    QString MarkKey(bool peak, double x) const override { return QString::number(peak) + QString::number(x); }
    std::map<QString, ComPtr<CDataSetObj>> sets;
};

// For an input of 100 bytes the largest single allocation may be 65,636 bytes. A failure code is a
// valid answer to bad input; S_FALSE, though a success in COM terms, aborts.
void check(HRESULT hr, size_t largest, size_t size)
{
    if (largest > size + kSlack || (SUCCEEDED(hr) && hr != S_OK))
        std::abort();
}

void readStream(const uint8_t* data, size_t size)
{
    ComPtr<IStream> stream;
    if (FAILED(CreateStreamOnHGlobal(nullptr, TRUE, stream.put())))
        return;
    ULONG written = 0;
    if (size && FAILED(stream->Write(data, ULONG(size), &written)))
        return;
    LARGE_INTEGER zero{};
    // Writing left the position at the end, so without this the reader would find no bytes.
    stream->Seek(zero, STREAM_SEEK_SET, nullptr);
    StoredDataSet set;
    // The watch starts after the input has been copied into the stream, so the harness's own
    // allocations are not counted.
    Testing::startAllocationWatch();
    const HRESULT hr = ReadStoredDataSet(stream.get(), set);
    check(hr, Testing::stopAllocationWatch(), size);
}

void readTree(const uint8_t* data, size_t size)
{
    ComPtr<ILockBytes> bytes;
    if (FAILED(CreateILockBytesOnHGlobal(nullptr, TRUE, bytes.put())))
        return;
    ULARGE_INTEGER at{};
    ULONG written = 0;
    if (size && FAILED(bytes->WriteAt(at, data, ULONG(size), &written)))
        return;
    ComPtr<IStorage> root;
    // Input that does not open as a compound file ends here; the tree loader sees only storages
    // that opened.
    if (FAILED(StgOpenStorageOnILockBytes(bytes.get(), nullptr, STGM_READ | STGM_SHARE_EXCLUSIVE, nullptr, 0,
                                          root.put())))
        return;
    Owner owner;
    ControlTree tree;
    Testing::startAllocationWatch();
    const HRESULT hr = LoadControlTree(root.get(), tree, [&](const QString& name) -> CDataSetObj* {
        // Bounds the number of objects an input can create. Once 64 are held, a name already in
        // the map is refused too.
        if (owner.sets.size() >= 64)
            return nullptr;
        // A repeated name finds the object made for it before, so one name never gets two objects.
        ComPtr<CDataSetObj>& set = owner.sets[name];
        if (!set)
            set = ComPtr<CDataSetObj>(new CDataSetObj(owner, DetectionSettings{}));
        set->name = name;
        return set.get();
    });
    check(hr, Testing::stopAllocationWatch(), size);
    // Detached while the owner still exists, as each object was built with a reference to it.
    for (auto& [name, set] : owner.sets)
        set->Detach();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    readStream(data, size);
    readTree(data, size);
    return 0;
}
