// Fuzz entry point of the sample tables' storage reader. The first byte of an input chooses a
// table kind (unknown-sample, standards, SEP) and a stream of that kind's seed storage (the
// configuration record, the column list or a column's record); the other bytes replace that
// stream in a copy of the seed, and a table of that kind loads the copy. Nothing may crash, no
// single allocation may exceed the input plus 1 MiB, and a refused load must leave the table as
// it was.
#include "Spectro/PhotometricsComponents/PhotoTbl/fuzz/TableFuzzSeeds.h"

#include "Common/TevUtil/RecordingMessageService.h"
#include "Spectro/PhotometricsComponents/PhotoTbl/TblGrid.h"
#include "Testing/AllocationWatch/AllocationWatch.h"
#include "Testing/FuzzHost.h"

#include <cstdint>
#include <cstdlib>

namespace {

using namespace TableFuzz;

// What a refused load must leave alone.
QStringList state(PhotoTbl::CPhotoTblCtrl& table)
{
    QStringList s;
    table.Model().GetColNames(s, TRUE);
    if (const auto* grid = table.Grid())
        s.append(QStringLiteral("%1 rows %2 columns").arg(grid->GetRowCount()).arg(grid->GetColCount()));
    return s;
}

struct Host {
    Host()
    {
        Testing::fuzzApplication("table_storage_fuzz");
        Testing::quietQtMessages();
        for (int kind = 0; kind < kTableKinds; ++kind) {
            seeds[size_t(kind)] = writeSeed(kind);
            tables[size_t(kind)] = makeTable(kind);
        }
    }
    TevUtil::ScopedRecordingMessages messages;
    std::array<Seed, kTableKinds> seeds;
    std::array<PhotoTbl::CPhotoTblCtrl*, kTableKinds> tables{};
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static Host* host = new Host;
    if (size < 1)
        return 0;
    const int kind = data[0] % kTableKinds;
    const Seed& seed = host->seeds[size_t(kind)];
    const auto& [sub, stream] = seed.streams[size_t(data[0] / kTableKinds) % seed.streams.size()];
    const QByteArray bytes(reinterpret_cast<const char*>(data + 1), qsizetype(size - 1));

    ComPtr<ILockBytes> lock;
    ComPtr<IStorage> storage;
    if (FAILED(CreateILockBytesOnHGlobal(&seed.file, TRUE, lock.put())) ||
        FAILED(StgOpenStorageOnILockBytes(lock.get(), nullptr, STGM_READWRITE | STGM_SHARE_EXCLUSIVE, nullptr,
                                          0, storage.put())))
        std::abort();
    {
        ComPtr<IStorage> parent;
        if (FAILED(storage->OpenStorage(olestr(sub), nullptr, STGM_READWRITE | STGM_SHARE_EXCLUSIVE, nullptr,
                                        0, parent.put())) ||
            FAILED(WriteWholeStream(parent.get(), stream, bytes)))
            std::abort();
    }

    PhotoTbl::CPhotoTblCtrl& table = *host->tables[size_t(kind)];
    const QStringList before = state(table);
    host->messages.clear();
    Testing::startAllocationWatch();
    const HRESULT hr = table.Storage().ReadFromStg(storage.get());
    if (Testing::stopAllocationWatch() > size + (1u << 20))
        std::abort();
    if (hr != S_OK && state(table) != before)
        std::abort(); // a refused load changed the table
    return 0;
}
