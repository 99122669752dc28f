// The data list's stored forms as one fuzz entry point: the input read as a data set's "DataList"
// stream, and as a compound file holding the control's tree and a column layout. None may crash
// or allocate more at once than the input plus 64 KiB.
#include "Spectro/SpectrumComponents/DataList/DataListStream.h"
#include "Spectro/SpectrumComponents/DataList/DataListTree.h"
#include "Testing/AllocationWatch/AllocationWatch.h"

#include <cstdint>
#include <cstdlib>

namespace {

using namespace DataList;

constexpr size_t kSlack = 64 * 1024;

void check(size_t largest, size_t size)
{
    if (largest > size + kSlack)
        std::abort();
}

void readCompound(const uint8_t* data, size_t size)
{
    ComPtr<ILockBytes> bytes;
    if (FAILED(CreateILockBytesOnHGlobal(nullptr, TRUE, bytes.put())))
        return;
    ULARGE_INTEGER at{};
    ULONG written = 0;
    if (size && FAILED(bytes->WriteAt(at, data, ULONG(size), &written)))
        return;
    ComPtr<IStorage> root;
    if (FAILED(StgOpenStorageOnILockBytes(bytes.get(), nullptr, STGM_READ | STGM_SHARE_EXCLUSIVE, nullptr, 0,
                                          root.put())))
        return;
    {
        StoredTree tree;
        Testing::startAllocationWatch();
        const HRESULT hr = ReadControlTree(root.get(), tree);
        check(Testing::stopAllocationWatch(), size);
        // A success reads every announced data set whole.
        if (SUCCEEDED(hr))
            for (const StoredDataSet& set : tree.sets)
                if (set.points.count() < 0 || (set.points.count() > 0 && !set.points.x()))
                    std::abort();
    }
    StoredLayout layout;
    Testing::startAllocationWatch();
    ReadColumnLayout(root.get(), layout);
    check(Testing::stopAllocationWatch(), size);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    StoredSettings settings;
    Testing::startAllocationWatch();
    const int fields = DecodeSettings(bytes, settings);
    check(Testing::stopAllocationWatch(), size);
    if (fields < 0 || fields > 11 || (size >= size_t(kDataListStreamSize) && fields != 11))
        std::abort();
    readCompound(data, size);
    return 0;
}
