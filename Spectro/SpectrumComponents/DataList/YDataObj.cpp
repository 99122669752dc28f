/*
 * Keeps one data set's points and, for a given row plan, the point and symbol each listed row
 * shows, and reads and writes its settings through structured storage. Points go in first,
 * DetectPeaks works on them next, and IndexRows then joins both to the plan, so new points leave
 * the earlier peaks and row tables standing until both steps run again. Loading and saving pass a
 * StoredSettings record between the stream, the host and the object's own column, width and shown;
 * without a host they stop at once.
 */
#include "Spectro/SpectrumComponents/DataList/YDataObj.h"

#include "Spectro/SpectrumComponents/DataList/DataListIds.h"

namespace DataList {

namespace {

const QString& streamName()
{
    static const QString name = QString::fromLatin1(kDataListStreamName);
    return name;
}

constexpr int kPointsPerPeak = 4;

} // namespace

void CYDataObj::SetPoints(double* x, double* y, LONG count)
{
    m_points.Borrow(x, y, count);
    m_extent = ComputeExtent(x, count);
}

void CYDataObj::AdoptPoints(SpectroControl::PointArrays points)
{
    m_points = std::move(points);
    m_extent = ComputeExtent(m_points.x(), m_points.count());
}

void CYDataObj::DetectPeaks(double threshold)
{
    // A negative count would become a huge size_t, so it is raised to 0.
    m_detector.SetData(m_points.x(), m_points.y(), size_t(std::max<LONG>(0, m_points.count())), threshold,
                       kPointsPerPeak);
    m_detector.FindAll();
}

void CYDataObj::IndexRows(const RowPlan& plan, bool markPeaks, bool markValleys)
{
    DataList::IndexRows(m_points.x(), m_points.count(), plan, m_rowPoint);
    // A kind that is not marked passes this empty list: its symbols leave the rows while the
    // detector keeps its results.
    static const std::vector<double> none;
    MarkRows(markPeaks ? m_detector.PeakX() : none, markValleys ? m_detector.ValleyX() : none, plan,
             m_rowSymbol);
}

HRESULT CYDataObj::QueryInterface(REFIID riid, void** ppv)
{
    if (riid == IPersist::iid) {
        if (ppv)
            *ppv = nullptr;
        return E_NOINTERFACE;
    }
    return ComObject::QueryInterface(riid, ppv);
}

HRESULT CYDataObj::GetClassID(CLSID* clsid)
{
    if (!clsid)
        return E_POINTER;
    *clsid = CLSID_DataListCtrl;
    return S_OK;
}

HRESULT CYDataObj::IsDirty()
{
    if (!m_host)
        return E_UNEXPECTED;
    return m_dirty ? S_OK : S_FALSE;
}

HRESULT CYDataObj::InitNew(IStorage* storage)
{
    if (!m_host)
        return E_UNEXPECTED;
    if (!storage)
        return E_POINTER;
    m_storage = ComPtr<IStorage>(storage);
    return S_OK;
}

HRESULT CYDataObj::Load(IStorage* storage)
{
    if (!m_host)
        return E_UNEXPECTED;
    if (!storage)
        return E_POINTER;
    QByteArray bytes;
    // The stream is 56 bytes; anything much longer is not ours.
    if (FAILED(ReadWholeStream(storage, streamName(), 4096, &bytes)))
        return STG_E_READFAULT;
    const HRESULT hr = LoadSettings(bytes);
    if (FAILED(hr))
        return hr;
    // Kept only after the settings decoded, so a failed load leaves the former storage in place.
    m_storage = ComPtr<IStorage>(storage);
    return S_OK;
}

HRESULT CYDataObj::LoadSettings(const QByteArray& bytes)
{
    if (!m_host)
        return E_UNEXPECTED;
    // The presets stand in for fields a short stream does not reach; column 0 says that none was
    // stored.
    StoredSettings s = m_host->CurrentSettings();
    s.column = 0;
    s.width = width;
    s.shown = shown ? TRUE : FALSE;
    const int fields = DecodeSettings(bytes, s);
    m_host->TakeStoredSettings(s, fields);
    // Exactly 10 complete fields bring the width but not the shown flag; the host has received its
    // values either way.
    if (fields < 11) {
        // The complete fields of the data set's own stand too.
        if (fields >= 10)
            width = int(s.width);
        return STG_E_READFAULT;
    }
    width = int(s.width);
    shown = s.shown != FALSE;
    m_host->DataSetLoaded(*this, s.column);
    // Cleared last, so placing the data set cannot leave it dirty.
    m_dirty = false;
    return S_OK;
}

HRESULT CYDataObj::Save(IStorage* storage, BOOL sameAsLoad)
{
    if (!m_host)
        return E_UNEXPECTED;
    m_dirty = false;
    IStorage* target = sameAsLoad ? m_storage.get() : storage;
    if (!target)
        return sameAsLoad ? E_UNEXPECTED : E_POINTER;
    StoredSettings s = m_host->CurrentSettings();
    s.column = column;
    s.width = width;
    s.shown = shown ? TRUE : FALSE;
    const HRESULT hr = WriteWholeStream(target, streamName(), EncodeSettings(s));
    if (hr == STG_E_WRITEFAULT || SUCCEEDED(hr))
        return SUCCEEDED(hr) ? S_OK : STG_E_WRITEFAULT;
    return hr;
}

HRESULT CYDataObj::SaveCompleted(IStorage* storage)
{
    if (!m_host)
        return E_UNEXPECTED;
    if (storage)
        m_storage = ComPtr<IStorage>(storage);
    return S_OK;
}

HRESULT CYDataObj::HandsOffStorage()
{
    if (!m_host)
        return E_UNEXPECTED;
    m_storage = nullptr;
    return S_OK;
}

} // namespace DataList
