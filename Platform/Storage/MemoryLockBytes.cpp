// Lock bytes in memory: the bytes of a compound file kept in a byte array.
#include "Platform/Storage/StorageObjects.h"

#include <algorithm>

using namespace Platform::Storage::detail;

namespace {

// Keeps the bytes in m_bytes, which m_mutex guards: the methods that touch the array hold the lock
// while they do so.
class MemoryLockBytes final : public Platform::Com::ComObject<ILockBytes, IMemoryBytes> {
public:
    explicit MemoryLockBytes(QByteArray bytes) : m_bytes(std::move(bytes)) {}
    QByteArray bytes() override
    {
        std::lock_guard g(m_mutex);
        // QByteArray shares its data until one side changes it, so this is cheap, and later writes
        // do not alter the returned bytes.
        return m_bytes;
    }
    HRESULT ReadAt(ULARGE_INTEGER offset, void* pv, ULONG cb, ULONG* pcbRead) override
    {
        if (!pv && cb)
            return STG_E_INVALIDPOINTER;
        std::lock_guard g(m_mutex);
        ULONG n = 0;
        // Reading at or past the end succeeds with 0 bytes, so callers must look at *pcbRead. With
        // 10 bytes stored, a request for 5 at offset 8 returns 2.
        if (offset.QuadPart < quint64(m_bytes.size())) {
            n = ULONG(std::min<quint64>(cb, quint64(m_bytes.size()) - offset.QuadPart));
            std::memcpy(pv, m_bytes.constData() + offset.QuadPart, n);
        }
        if (pcbRead)
            *pcbRead = n;
        return S_OK;
    }
    HRESULT WriteAt(ULARGE_INTEGER offset, const void* pv, ULONG cb, ULONG* pcbWritten) override
    {
        if (!pv && cb)
            return STG_E_INVALIDPOINTER;
        std::lock_guard g(m_mutex);
        const quint64 end = offset.QuadPart + cb;
        if (end > quint64(0x7FFFFFFF))
            return STG_E_MEDIUMFULL;
        // A write behind the end fills the gap with zeros: 4 bytes at offset 20 of a 10-byte array
        // make it 24 long, with bytes 10 to 19 zero.
        if (end > quint64(m_bytes.size()))
            m_bytes.resize(qsizetype(end), '\0');
        std::memcpy(m_bytes.data() + offset.QuadPart, pv, cb);
        if (pcbWritten)
            *pcbWritten = cb;
        return S_OK;
    }
    HRESULT Flush() override { return S_OK; }
    HRESULT SetSize(ULARGE_INTEGER size) override
    {
        if (size.QuadPart > quint64(0x7FFFFFFF))
            return STG_E_MEDIUMFULL;
        std::lock_guard g(m_mutex);
        // Shrinking cuts off the tail; growing adds zeros.
        m_bytes.resize(qsizetype(size.QuadPart), '\0');
        return S_OK;
    }
    HRESULT LockRegion(ULARGE_INTEGER, ULARGE_INTEGER, DWORD) override { return STG_E_INVALIDFUNCTION; }
    HRESULT UnlockRegion(ULARGE_INTEGER, ULARGE_INTEGER, DWORD) override { return STG_E_INVALIDFUNCTION; }
    HRESULT Stat(STATSTG* st, DWORD) override
    {
        if (!st)
            return STG_E_INVALIDPOINTER;
        std::lock_guard g(m_mutex);
        *st = STATSTG();
        // The name stays null whatever the flag says, so the receiver has nothing to free.
        st->type = STGTY_LOCKBYTES;
        st->cbSize.QuadPart = quint64(m_bytes.size());
        return S_OK;
    }

private:
    std::mutex m_mutex;
    QByteArray m_bytes;
};

} // namespace

HRESULT CreateILockBytesOnHGlobal(const QByteArray* initial, BOOL, ILockBytes** out)
{
    if (!out)
        return E_INVALIDARG;
    *out = new MemoryLockBytes(initial ? *initial : QByteArray());
    (*out)->AddRef();
    return S_OK;
}

HRESULT GetHGlobalFromILockBytes(ILockBytes* bytes, QByteArray* out)
{
    if (!bytes || !out)
        return E_INVALIDARG;
    // Asking for IMemoryBytes tells whether the object can hand out its bytes; if not, *out is
    // left unchanged.
    ComPtr<IMemoryBytes> mem = ComPtr<IUnknown>(bytes).as<IMemoryBytes>();
    if (!mem)
        return E_INVALIDARG;
    *out = mem->bytes();
    return S_OK;
}
