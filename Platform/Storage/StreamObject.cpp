// A stream of a compound file (or of memory): reads, writes, seeks and copies over its node.
#include "Platform/Storage/StorageObjects.h"

#include <algorithm>

using namespace Platform::Storage::detail;

namespace {

// One open handle on a stream. The bytes and the size live in the shared node, while the position
// and the access mode belong to the handle, so two handles on one node see each other's writes but
// seek apart. Methods that touch the node take the document's mutex first and test removed under
// it, because another handle may destroy the node between calls.
class StreamObject final : public Platform::Com::ComObject<IStream, IStorageNode> {
public:
    StreamObject(std::shared_ptr<Document> doc, std::shared_ptr<Node> node, DWORD mode, quint64 pos = 0)
        : m_doc(std::move(doc)), m_node(std::move(node)), m_mode(mode), m_pos(pos)
    {
    }

    std::shared_ptr<Document> document() override { return m_doc; }
    std::shared_ptr<Node> node() override { return m_node; }

    HRESULT Read(void* pv, ULONG cb, ULONG* pcbRead) override
    {
        if (pcbRead)
            *pcbRead = 0;
        if (!pv && cb)
            return STG_E_INVALIDPOINTER;
        Lock g(m_doc->mutex);
        if (m_node->removed)
            return STG_E_REVERTED;
        // At or past the end a read succeeds with a count of zero, which CopyTo takes as its end.
        // Returning here also keeps the subtraction below from wrapping.
        if (m_pos >= m_node->size || cb == 0)
            return S_OK;
        // With size 10 and position 8, a request for 5 bytes yields 2. The result cannot exceed
        // cb, so the later cast to ULONG loses nothing.
        const quint64 n = std::min<quint64>(cb, m_node->size - m_pos);
        const HRESULT hr = m_node->read(m_pos, static_cast<char*>(pv), n);
        if (FAILED(hr))
            return hr;
        m_pos += n;
        if (pcbRead)
            *pcbRead = ULONG(n);
        return S_OK;
    }

    HRESULT Write(const void* pv, ULONG cb, ULONG* pcbWritten) override
    {
        if (pcbWritten)
            *pcbWritten = 0;
        if (!pv && cb)
            return STG_E_INVALIDPOINTER;
        Lock g(m_doc->mutex);
        if (m_node->removed)
            return STG_E_REVERTED;
        // The low two bits of the mode hold the access; anything but STGM_READ may write.
        if ((m_mode & 3) == STGM_READ)
            return STG_E_ACCESSDENIED;
        // An empty write does not grow the stream, even with the position past its end, and does
        // not mark the document dirty.
        if (cb == 0)
            return S_OK;
        const quint64 end = m_pos + cb;
        if (HRESULT hr = m_node->write(m_pos, static_cast<const char*>(pv), cb); FAILED(hr))
            return hr;
        // Moved only once the node has taken the bytes, so a failed write leaves the handle where
        // it was.
        m_pos = end;
        m_doc->dirty = true;
        if (pcbWritten)
            *pcbWritten = cb;
        return S_OK;
    }

    HRESULT Seek(LARGE_INTEGER move, DWORD origin, ULARGE_INTEGER* newPosition) override
    {
        Lock g(m_doc->mutex);
        if (m_node->removed)
            return STG_E_REVERTED;
        qint64 base;
        switch (origin) {
        case STREAM_SEEK_SET:
            base = 0;
            break;
        case STREAM_SEEK_CUR:
            base = qint64(m_pos);
            break;
        case STREAM_SEEK_END:
            base = qint64(m_node->size);
            break;
        default:
            return STG_E_INVALIDFUNCTION;
        }
        // From position 100 a move of -101 would give -1 and is refused, with the position
        // unchanged. The upper limit is tested by subtraction so that a huge move cannot overflow
        // the sum. Positions past the stream's end are allowed: Read gives nothing there, and
        // Write fills the gap with zeros.
        if ((move.QuadPart < 0 && base + move.QuadPart < 0) ||
            (move.QuadPart > 0 && move.QuadPart > qint64(kMaxStreamSize) - base))
            return STG_E_INVALIDFUNCTION;
        m_pos = quint64(base + move.QuadPart);
        if (newPosition)
            newPosition->QuadPart = m_pos;
        return S_OK;
    }

    // Leaves the position alone, so after shrinking it can lie past the end.
    HRESULT SetSize(ULARGE_INTEGER newSize) override
    {
        Lock g(m_doc->mutex);
        if (m_node->removed)
            return STG_E_REVERTED;
        if ((m_mode & 3) == STGM_READ)
            return STG_E_ACCESSDENIED;
        if (newSize.QuadPart > kMaxStreamSize)
            return STG_E_MEDIUMFULL;
        if (newSize.QuadPart == m_node->size)
            return S_OK;
        const HRESULT hr = m_node->setSize(newSize.QuadPart);
        if (SUCCEEDED(hr))
            m_doc->dirty = true;
        return hr;
    }

    HRESULT CopyTo(IStream* dest, ULARGE_INTEGER cb, ULARGE_INTEGER* pcbRead,
                   ULARGE_INTEGER* pcbWritten) override
    {
        if (!dest)
            return STG_E_INVALIDPOINTER;
        quint64 read = 0, written = 0;
        QByteArray buffer(1 << 20, Qt::Uninitialized);
        HRESULT hr = S_OK;
        // The mutex is taken inside Read for each round, not across the loop, so the loop does not
        // hold it while dest takes its own locks. For 2.5 MiB the rounds are 1, 1 and 0.5 MiB. A
        // cb beyond the end stops at the first empty read with S_OK.
        while (read < cb.QuadPart) {
            ULONG got = 0;
            hr = Read(buffer.data(), ULONG(std::min<quint64>(cb.QuadPart - read, quint64(buffer.size()))),
                      &got);
            if (FAILED(hr) || got == 0)
                break;
            read += got;
            ULONG put = 0;
            hr = dest->Write(buffer.constData(), got, &put);
            written += put;
            if (FAILED(hr))
                break;
        }
        if (pcbRead)
            pcbRead->QuadPart = read;
        if (pcbWritten)
            pcbWritten->QuadPart = written;
        return hr;
    }

    // Writes go straight to the node, so there is nothing to flush here. Success does not mean
    // that the backing was written; Document::commit does that.
    HRESULT Commit(DWORD) override
    {
        Lock g(m_doc->mutex);
        return m_node->removed ? STG_E_REVERTED : S_OK;
    }
    HRESULT Revert() override
    {
        Lock g(m_doc->mutex);
        return m_node->removed ? STG_E_REVERTED : S_OK;
    }
    HRESULT LockRegion(ULARGE_INTEGER, ULARGE_INTEGER, DWORD) override { return STG_E_INVALIDFUNCTION; }
    HRESULT UnlockRegion(ULARGE_INTEGER, ULARGE_INTEGER, DWORD) override { return STG_E_INVALIDFUNCTION; }

    HRESULT Stat(STATSTG* st, DWORD flag) override
    {
        if (!st)
            return STG_E_INVALIDPOINTER;
        Lock g(m_doc->mutex);
        if (m_node->removed)
            return STG_E_REVERTED;
        fillStat(*m_node, st, flag, m_node->name, m_mode);
        return S_OK;
    }

    // The new handle starts at the current position and then moves independently over the same
    // node.
    HRESULT Clone(IStream** out) override
    {
        if (!out)
            return STG_E_INVALIDPOINTER;
        Lock g(m_doc->mutex);
        *out = nullptr;
        if (m_node->removed)
            return STG_E_REVERTED;
        *out = new StreamObject(m_doc, m_node, m_mode, m_pos);
        (*out)->AddRef();
        return S_OK;
    }

private:
    std::shared_ptr<Document> m_doc;
    std::shared_ptr<Node> m_node;
    DWORD m_mode;
    quint64 m_pos;
};

} // namespace

// Adds no reference, unlike Clone and CreateStreamOnHGlobal; the caller has to take the first one.
IStream* Platform::Storage::detail::NewStreamObject(std::shared_ptr<Document> doc, std::shared_ptr<Node> node,
                                                    DWORD mode, quint64 pos)
{
    return new StreamObject(std::move(doc), std::move(node), mode, pos);
}

HRESULT CreateStreamOnHGlobal(const QByteArray* initial, BOOL, IStream** out)
{
    if (!out)
        return E_INVALIDARG;
    // The new document keeps its default Memory backing and has no root: the node stands alone,
    // kept alive by the stream's handles.
    auto doc = std::make_shared<Document>();
    auto node = std::make_shared<Node>();
    node->type = STGTY_STREAM;
    if (initial) {
        node->data = *initial;
        // Must be set together with data, since Read and Seek go by size.
        node->size = quint64(initial->size());
    }
    *out = new StreamObject(doc, node, STGM_READWRITE);
    (*out)->AddRef();
    return S_OK;
}

HRESULT GetHGlobalFromStream(IStream* stream, QByteArray* out)
{
    if (!stream || !out)
        return E_INVALIDARG;
    // Only streams that also offer IStorageNode can be unwrapped; another implementation of
    // IStream is refused.
    ComPtr<IStorageNode> own = ComPtr<IUnknown>(stream).as<IStorageNode>();
    if (!own)
        return E_INVALIDARG;
    auto doc = own->document();
    Lock g(doc->mutex);
    auto node = own->node();
    if (node->type != STGTY_STREAM || doc->backing != Document::Backing::Memory)
        return E_INVALIDARG;
    // Gives the whole contents, whatever the handle's position.
    return node->contents(*out);
}
