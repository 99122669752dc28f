/*
 * Stores a data set's points and the control's column widths in two streams of a structured
 * storage and reads them back. A small state machine follows the IPersistStorage protocol: InitNew
 * or Load leads to Normal, Save to NoScribble until SaveCompleted, and HandsOffStorage drops the
 * storage until SaveCompleted brings a new one. Points belong to the data set, but loaded ones go
 * in through the host, which also holds the widths. After Detach the calls that need the data set
 * answer E_UNEXPECTED.
 */
#include "Spectro/SpectrumComponents/PointFinder/DataSetPersist.h"

#include "Platform/Archive/Archive.h"
#include "Spectro/SpectrumComponents/PointFinder/DataSet.h"
#include "Spectro/SpectrumComponents/PointFinder/PointFinderIds.h"

namespace PointFinder {

namespace {

const QString kWidthsStream = QStringLiteral("PointFinderColWidths");
const QString kDataStream = QStringLiteral("PointFinderData");
// 64 MiB, the limit handed to both stream reads in Load.
constexpr quint64 kMaxStreamBytes = quint64(64) << 20;

// Four 32-bit integers, 16 bytes in all. The cast fixes the stored size whatever the width of
// LONG.
QByteArray widthsBytes(const ColumnWidths& widths)
{
    QByteArray bytes;
    CArchive ar(&bytes, CArchive::store);
    for (LONG w : widths)
        ar << qint32(w);
    // Closed before the return so that what the archive still buffers reaches the byte array.
    ar.Close();
    return bytes;
}

// A stream that ends early makes the archive throw, which becomes false here; bytes after the
// fourth width are ignored. On failure some widths may already be overwritten, so callers pass a
// local array, as Load does.
bool readWidths(const QByteArray& bytes, ColumnWidths& widths)
{
    try {
        QByteArray copy = bytes;
        CArchive ar(&copy, CArchive::load);
        for (LONG& w : widths) {
            qint32 v = 0;
            ar >> v;
            w = v;
        }
    } catch (const CArchiveException&) {
        return false;
    }
    return true;
}

} // namespace

HRESULT CDataSetPersist::GetClassID(CLSID* clsid)
{
    if (!clsid)
        return E_POINTER;
    *clsid = CLSID_PointFinderCtrl;
    return S_OK;
}

HRESULT CDataSetPersist::IsDirty()
{
    if (!m_set)
        return E_UNEXPECTED;
    return m_set->dirty ? S_OK : S_FALSE;
}

// The storage is not kept, so a null one will do. Without a stream from Load or SaveCompleted, a
// Save with sameAsLoad is refused.
HRESULT CDataSetPersist::InitNew(IStorage*)
{
    if (!m_set)
        return E_UNEXPECTED;
    m_state = State::Normal;
    m_set->dirty = false;
    return S_OK;
}

HRESULT CDataSetPersist::Load(IStorage* storage)
{
    if (!m_set)
        return E_UNEXPECTED;
    if (!storage)
        return E_POINTER;
    QByteArray widthBytes, pointBytes;
    ColumnWidths widths{};
    std::vector<StoredPoint> stored;
    if (FAILED(ReadWholeStream(storage, kWidthsStream, kMaxStreamBytes, &widthBytes)) ||
        !readWidths(widthBytes, widths) ||
        FAILED(ReadWholeStream(storage, kDataStream, kMaxStreamBytes, &pointBytes)) ||
        !DecodePoints(pointBytes, stored))
        return STG_E_READFAULT;
    ComPtr<IStream> stream;
    // Kept for a save in place; a storage opened for reading only gives a stream for reading.
    if (FAILED(storage->OpenStream(olestr(kDataStream), nullptr, STGM_READWRITE | STGM_SHARE_EXCLUSIVE, 0,
                                   stream.put())) &&
        FAILED(storage->OpenStream(olestr(kDataStream), nullptr, STGM_READ | STGM_SHARE_EXCLUSIVE, 0,
                                   stream.put())))
        return STG_E_READFAULT;
    PointList points;
    // The range comes from the data set's arrays, so these must be in place before Load.
    ApplyStoredPoints(stored, m_set->range(), m_set->serial, points); // outside points are dropped
    m_host->SetColumnWidths(widths);
    m_host->ReplacePoints(*m_set, std::move(points));
    m_storage = ComPtr<IStorage>(storage);
    m_stream = stream;
    m_state = State::Normal;
    // Cleared after ReplacePoints, so that putting in the loaded points does not leave the set
    // dirty.
    m_set->dirty = false;
    return S_OK;
}

HRESULT CDataSetPersist::Save(IStorage* storage, BOOL sameAsLoad)
{
    if (!m_set)
        return E_UNEXPECTED;
    m_set->dirty = false;
    // A second Save before SaveCompleted is refused here, as is one after HandsOffStorage.
    if (m_state != State::Normal)
        return E_UNEXPECTED;
    // The widths need a storage of their own to go into, also when the points are rewritten in place.
    if (!storage)
        return E_POINTER;
    ComPtr<IStream> stream;
    if (sameAsLoad) {
        if (!m_stream)
            return E_UNEXPECTED;
        stream = m_stream;
        // The kept stream stands wherever its last use left it, so writing has to start again from
        // the beginning.
        if (FAILED(stream->Seek(LARGE_INTEGER{}, STREAM_SEEK_SET, nullptr)))
            return STG_E_WRITEFAULT;
    } else {
        const HRESULT hr = storage->CreateStream(
            olestr(kDataStream), STGM_CREATE | STGM_READWRITE | STGM_SHARE_EXCLUSIVE, 0, 0, stream.put());
        if (FAILED(hr))
            return hr;
    }
    if (FAILED(WriteWholeStream(storage, kWidthsStream, widthsBytes(m_host->GetColumnWidths()))))
        return STG_E_WRITEFAULT;
    const QByteArray bytes = EncodePoints(m_set->points.points());
    ULONG written = 0;
    ULARGE_INTEGER end{};
    // Seeking by 0 from the current position yields the end of what was written, and SetSize cuts
    // the stream there. If 400 bytes were stored and 250 are written now, the old last 150 would
    // otherwise stay behind the new points.
    if (FAILED(stream->Write(bytes.constData(), ULONG(bytes.size()), &written)) ||
        written != ULONG(bytes.size()) || FAILED(stream->Seek(LARGE_INTEGER{}, STREAM_SEEK_CUR, &end)) ||
        FAILED(stream->SetSize(end)))
        return STG_E_WRITEFAULT;
    m_state = State::NoScribble;
    return S_OK;
}

// A null storage after Save means going on with the stream already held; after HandsOffStorage
// there is none, so a storage is required. If the stream cannot be opened the state stays as it
// was and the call can be repeated.
HRESULT CDataSetPersist::SaveCompleted(IStorage* storage)
{
    if (!m_set || (m_state != State::NoScribble && m_state != State::HandsOff))
        return E_UNEXPECTED;
    if (storage) {
        ComPtr<IStream> stream;
        const HRESULT hr = storage->OpenStream(olestr(kDataStream), nullptr,
                                               STGM_READWRITE | STGM_SHARE_EXCLUSIVE, 0, stream.put());
        if (FAILED(hr))
            return hr;
        m_stream = stream;
        m_storage = ComPtr<IStorage>(storage);
    } else if (m_state == State::HandsOff) {
        return E_UNEXPECTED;
    }
    m_state = State::Normal;
    return S_OK;
}

HRESULT CDataSetPersist::HandsOffStorage()
{
    if (!m_set || m_state == State::Uninitialised || m_state == State::HandsOff)
        return E_UNEXPECTED;
    m_stream = nullptr;
    m_storage = nullptr;
    m_state = State::HandsOff;
    return S_OK;
}

} // namespace PointFinder
