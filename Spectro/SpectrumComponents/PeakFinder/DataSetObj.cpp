/*
 * Holds one data set and carries its results between the detector, the owning control and a
 * persistent stream. New results, from Compute or from Load, are followed by RebuildKeys, which
 * keeps the mark keys parallel to them. Load takes the stored state, passes the control-wide parts
 * to the owner and keeps the stream; Save writes the state that stored() collects. The storage
 * methods that need the owner test it first, since Detach clears it.
 */
#include "Spectro/SpectrumComponents/PeakFinder/DataSetObj.h"

#include "Spectro/SpectrumComponents/PeakFinder/PeakFinderIds.h"

namespace PeakFinder {

namespace {

// Converted once, on first use, and shared by the calls that open or create the stream.
const QString& streamName()
{
    static const QString name = QString::fromLatin1(kPeakFinderStreamName);
    return name;
}

} // namespace

// The owner is kept as a bare pointer, so it must call Detach before it goes away if others still
// hold references.
CDataSetObj::CDataSetObj(DataSetOwner& owner, const DetectionSettings& settings) : m_owner(&owner)
{
    m_detection.settings = settings;
}

void CDataSetObj::SetPoints(double* x, double* y, LONG count)
{
    // Both must get the same arrays: m_points tracks ownership, while the detection reads through
    // its own copy of the pointers.
    m_points.Borrow(x, y, count);
    m_detection.SetPoints(x, y, int(count));
}

BOOL CDataSetObj::Compute()
{
    m_detection.Search();
    RebuildKeys();
    m_dirty = true;
    return TRUE;
}

// Key i belongs to result i of the same kind. A detached object ends up with no keys, because the
// text comes from the owner.
void CDataSetObj::RebuildKeys()
{
    m_peakKeys.clear();
    m_valleyKeys.clear();
    if (!m_owner)
        return;
    for (double x : m_detection.detector().PeakX())
        m_peakKeys.push_back(m_owner->MarkKey(true, x));
    for (double x : m_detection.detector().ValleyX())
        m_valleyKeys.push_back(m_owner->MarkKey(false, x));
}

// Marks and column widths belong to the control, so a detached object gives their defaults.
StoredDataSet CDataSetObj::stored() const
{
    StoredDataSet d;
    if (m_owner) {
        d.marks = m_owner->GetMarkSettings();
        d.columnWidths = m_owner->GetColumnWidths();
    }
    d.settings = m_detection.settings;
    d.listPeaks = listPeaks;
    d.listValleys = listValleys;
    d.peakX = m_detection.detector().PeakX();
    d.peakY = m_detection.detector().PeakY();
    d.valleyX = m_detection.detector().ValleyX();
    d.valleyY = m_detection.detector().ValleyY();
    d.descriptions = m_detection.descriptions;
    return d;
}

HRESULT CDataSetObj::GetClassID(CLSID* clsid)
{
    if (!clsid)
        return E_POINTER;
    // The control's class, not the object's own: a host's storage names the control.
    *clsid = CLSID_PeakFinderCtrl;
    return S_OK;
}

HRESULT CDataSetObj::IsDirty()
{
    if (!m_owner)
        return E_UNEXPECTED;
    return m_dirty ? S_OK : S_FALSE;
}

HRESULT CDataSetObj::InitNew(IStorage*)
{
    return m_owner ? S_OK : E_UNEXPECTED;
}

// Nothing of the object's settings or results changes until the stream has been opened and read.
HRESULT CDataSetObj::Load(IStorage* storage)
{
    if (!m_owner)
        return E_UNEXPECTED;
    if (!storage)
        return E_POINTER;
    ComPtr<IStream> stream;
    if (FAILED(storage->OpenStream(olestr(streamName()), nullptr, STGM_READ | STGM_SHARE_EXCLUSIVE, 0,
                                   stream.put())))
        return STG_E_READFAULT;
    // The old marks come off while the object still holds the results and keys they were made
    // from.
    const SpectrumMath::CPeakValleyFinder& detector = m_detection.detector();
    if (detector.GetPeakCount() || detector.GetValleyCount())
        m_owner->RemoveMarks(*this);

    StoredDataSet d = stored();
    if (FAILED(ReadStoredDataSet(stream.get(), d)))
        return STG_E_READFAULT;
    m_owner->SetMarkSettings(d.marks);
    m_detection.settings = d.settings;
    m_owner->SetUndoBaselines(d.settings);
    m_owner->SetColumnWidths(d.columnWidths);
    listPeaks = d.listPeaks;
    listValleys = d.listValleys;
    // The stored results stand as they are: loading does not search.
    m_detection.detector().SetPeaks(std::move(d.peakX), std::move(d.peakY));
    m_detection.detector().SetValleys(std::move(d.valleyX), std::move(d.valleyY));
    m_detection.descriptions = std::move(d.descriptions);
    // The keys must match the new results before the owner marks and shows them.
    RebuildKeys();
    if (!m_owner->ShowDataSet(*this))
        return STG_E_READFAULT;
    // Kept only after full success; a later Save with sameAsLoad writes to this stream.
    m_storage = ComPtr<IStorage>(storage);
    m_stream = stream;
    m_dirty = false;
    return S_OK;
}

// With sameAsLoad the storage argument is ignored and the held stream is used. Otherwise a new
// stream is created in the given storage but not kept: SaveCompleted is what switches the object
// to it.
HRESULT CDataSetObj::Save(IStorage* storage, BOOL sameAsLoad)
{
    if (!m_owner)
        return E_UNEXPECTED;
    m_dirty = false;
    if (!storage && !sameAsLoad)
        return E_POINTER;
    ComPtr<IStream> stream;
    if (sameAsLoad) {
        // Rewritten in place: there must be a stream held, and it ends where the new bytes end.
        if (!m_stream)
            return E_UNEXPECTED;
        stream = m_stream;
        if (FAILED(stream->Seek(LARGE_INTEGER{}, STREAM_SEEK_SET, nullptr)))
            return STG_E_WRITEFAULT;
    } else {
        const HRESULT hr = storage->CreateStream(
            olestr(streamName()), STGM_CREATE | STGM_READWRITE | STGM_SHARE_EXCLUSIVE, 0, 0, stream.put());
        if (FAILED(hr))
            return hr;
    }
    if (FAILED(WriteStoredDataSet(stream.get(), stored())))
        return STG_E_WRITEFAULT;
    // Moving by zero from the current position just reports it. If the old content had 500 bytes
    // and writing stopped at 300, SetSize(300) cuts off the old tail.
    ULARGE_INTEGER end{};
    if (FAILED(stream->Seek(LARGE_INTEGER{}, STREAM_SEEK_CUR, &end)) || FAILED(stream->SetSize(end)))
        return STG_E_WRITEFAULT;
    return S_OK;
}

HRESULT CDataSetObj::SaveCompleted(IStorage* storage)
{
    if (!m_owner)
        return E_UNEXPECTED;
    // Without a new storage the object goes on with the stream it already holds.
    if (!storage)
        return S_OK;
    ComPtr<IStream> stream;
    const HRESULT hr = storage->OpenStream(olestr(streamName()), nullptr,
                                           STGM_READWRITE | STGM_SHARE_EXCLUSIVE, 0, stream.put());
    if (FAILED(hr))
        return hr;
    m_stream = stream;
    m_storage = ComPtr<IStorage>(storage);
    return S_OK;
}

// Drops the references so that the host can replace the storage. Until SaveCompleted is given a
// storage or Load succeeds, a same-as-load Save answers E_UNEXPECTED.
HRESULT CDataSetObj::HandsOffStorage()
{
    if (!m_owner)
        return E_UNEXPECTED;
    m_stream = nullptr;
    m_storage = nullptr;
    return S_OK;
}

} // namespace PeakFinder
