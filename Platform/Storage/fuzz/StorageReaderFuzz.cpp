// Fuzz entry point of the compound-file reader: any bytes either open or give an error; what
// opens can be read completely, copied, written and read back the same.
#include "Platform/Storage/Storage.h"
#include "Platform/Storage/SummaryInfo.h"

#include <QtGlobal>

#include <cstdint>
#include <cstdlib>
#include <functional>

namespace {

constexpr DWORD kRead = STGM_READ | STGM_SHARE_EXCLUSIVE;
constexpr DWORD kCreate = STGM_CREATE | STGM_READWRITE | STGM_SHARE_EXCLUSIVE;

void quiet(QtMsgType, const QMessageLogContext&, const QString&) {}

// Reads everything; returns a digest of names, sizes and bytes, or false on an error.
bool walk(IStorage* stg, quint64& digest)
{
    ComPtr<IEnumSTATSTG> e;
    if (FAILED(stg->EnumElements(0, nullptr, 0, e.put())))
        return false;
    STATSTG st;
    while (e->Next(1, &st, nullptr) == S_OK) {
        const QString name = statName(st);
        FreeStatName(st);
        digest = digest * 31 + qHash(name) + st.type;
        if (st.type == STGTY_STORAGE) {
            ComPtr<IStorage> sub;
            if (FAILED(stg->OpenStorage(olestr(name), nullptr, kRead, nullptr, 0, sub.put())) ||
                !walk(sub.get(), digest))
                return false;
            continue;
        }
        ComPtr<IStream> s;
        if (FAILED(stg->OpenStream(olestr(name), nullptr, kRead, 0, s.put())))
            return false;
        QByteArray bytes(qsizetype(st.cbSize.QuadPart), '\0');
        ULONG got = 0;
        if (FAILED(s->Read(bytes.data(), ULONG(bytes.size()), &got)) || got != ULONG(bytes.size()))
            return false;
        digest = digest * 31 + qHashBits(bytes.constData(), size_t(bytes.size()));
    }
    SummaryInformation info;
    ReadSummaryInformation(stg, info);
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool silenced = (qInstallMessageHandler(quiet), true);
    (void)silenced;
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    ComPtr<ILockBytes> lb;
    CreateILockBytesOnHGlobal(&bytes, TRUE, lb.put());
    ComPtr<IStorage> root;
    if (FAILED(StgOpenStorageOnILockBytes(lb.get(), nullptr, kRead, nullptr, 0, root.put())))
        return 0;
    quint64 first = 0;
    if (!walk(root.get(), first))
        return 0;
    // What was read in full must survive a rewrite unchanged.
    ComPtr<ILockBytes> copyBytes;
    CreateILockBytesOnHGlobal(nullptr, TRUE, copyBytes.put());
    {
        ComPtr<IStorage> copy;
        if (FAILED(StgCreateDocfileOnILockBytes(copyBytes.get(), kCreate, 0, copy.put())) ||
            FAILED(root->CopyTo(0, nullptr, nullptr, copy.get())) || FAILED(copy->Commit(0)))
            std::abort();
    }
    ComPtr<IStorage> again;
    quint64 second = 0;
    if (FAILED(StgOpenStorageOnILockBytes(copyBytes.get(), nullptr, kRead, nullptr, 0, again.put())) ||
        !walk(again.get(), second) || first != second)
        std::abort();
    return 0;
}
