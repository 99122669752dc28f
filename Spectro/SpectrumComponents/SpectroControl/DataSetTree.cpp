/*
 * Writes and reads the storage tree of a control's data sets, leaving the contents to callbacks.
 * The two walks mirror each other: the header comes first, since reading takes from it the number
 * of numbered storages to open. The remaining functions are building blocks for those callbacks:
 * turning records into bytes and back, writing a set's leading streams, and saving an embedded
 * object. Errors travel as HRESULTs, and a failed write leaves in place what was already made.
 */
#include "Spectro/SpectrumComponents/SpectroControl/DataSetTree.h"

#include "Platform/Archive/Archive.h"

namespace SpectroControl {

namespace {

// Compound file storages require exclusive sharing for the elements opened inside them, so both
// modes carry it.
constexpr DWORD kCreate = STGM_CREATE | STGM_READWRITE | STGM_SHARE_EXCLUSIVE;
constexpr DWORD kOpen = STGM_READ | STGM_SHARE_EXCLUSIVE;

const QString kDataStorage = QStringLiteral("Data.1");
const QString kHeaderStream = QStringLiteral("DataHeader.1");

} // namespace

QString DataSetStorageName(int i)
{
    return QStringLiteral("DataSet%1.1").arg(i);
}

HRESULT WriteDataTree(IStorage* root, const QByteArray& header, int count, const DataSetStep& write)
{
    if (!root)
        return E_POINTER;
    ComPtr<IStorage> data;
    HRESULT hr = root->CreateStorage(olestr(kDataStorage), kCreate, 0, 0, data.put());
    if (FAILED(hr))
        return hr;
    if (FAILED(hr = WriteWholeStream(data.get(), kHeaderStream, header)))
        return hr;
    // A count of 2 makes "DataSet1.1" and "DataSet2.1"; a count of 0 leaves just the header.
    for (int i = 1; i <= count; ++i) {
        // Declared inside the loop so that this reference is dropped before the next set is made.
        ComPtr<IStorage> set;
        if (FAILED(hr = data->CreateStorage(olestr(DataSetStorageName(i)), kCreate, 0, 0, set.put())))
            return hr;
        if (FAILED(hr = write(set.get(), i)))
            return hr;
    }
    return S_OK;
}

HRESULT ReadDataTree(IStorage* root, const std::function<HRESULT(IStorage* data, int& count)>& readHeader,
                     const DataSetStep& read)
{
    if (!root)
        return E_POINTER;
    ComPtr<IStorage> data;
    HRESULT hr = root->OpenStorage(olestr(kDataStorage), nullptr, kOpen, nullptr, 0, data.put());
    if (FAILED(hr))
        return hr;
    int count = 0;
    // Compared with S_OK and not tested with FAILED, because S_FALSE is a success code and would
    // otherwise let the walk go on.
    if (hr = readHeader(data.get(), count); hr != S_OK)
        return hr;
    for (int i = 1; i <= count; ++i) {
        ComPtr<IStorage> set;
        // The header promised this set, so its absence counts as damaged data, whatever the
        // storage's own error was.
        if (FAILED(data->OpenStorage(olestr(DataSetStorageName(i)), nullptr, kOpen, nullptr, 0, set.put())))
            return STG_E_READFAULT;
        if (FAILED(hr = read(set.get(), i)))
            return hr;
    }
    return S_OK;
}

QByteArray Archived(const std::function<void(CArchive&)>& write)
{
    QByteArray bytes;
    CArchive ar(&bytes, CArchive::store);
    write(ar);
    // Closed before the bytes are returned, so that the archive has finished with the array.
    ar.Close();
    return bytes;
}

HRESULT ReadArchived(IStorage* storage, const QString& name, quint64 maxBytes,
                     const std::function<void(CArchive&)>& read)
{
    QByteArray bytes;
    // Every failure to get the stream gives this one code, so callers cannot tell a missing stream
    // from an oversized one.
    if (FAILED(ReadWholeStream(storage, name, maxBytes, &bytes)))
        return STG_E_FILENOTFOUND;
    try {
        CArchive ar(&bytes, CArchive::load, name);
        read(ar);
    } catch (const CArchiveException&) {
        return STG_E_READFAULT;
    }
    return S_OK;
}

HRESULT WriteDataSetStreams(IStorage* set, const QByteArray& nameRecord, const PointArrays& points,
                            LONG photometricMode)
{
    const HRESULT hr = WriteWholeStream(set, QString::fromLatin1(kDataSetNameStream), nameRecord);
    if (FAILED(hr))
        return hr;
    return WriteDataSetArrays(set, points.x(), points.y(), points.count(), photometricMode);
}

// Follows the IPersistStorage sequence: after Save the object may not write until SaveCompleted,
// and HandsOffStorage makes it let go of its former storage so that SaveCompleted can give it the
// new one. FALSE tells it that set is not the storage it was loaded from. Each step runs only if
// the one before succeeded.
HRESULT SaveDataSetObject(IPersistStorage* object, IStorage* set, bool initNew)
{
    HRESULT hr = initNew ? object->InitNew(set) : S_OK;
    if (SUCCEEDED(hr))
        hr = object->Save(set, FALSE);
    if (SUCCEEDED(hr))
        hr = object->HandsOffStorage();
    if (SUCCEEDED(hr))
        hr = object->SaveCompleted(set);
    return hr;
}

} // namespace SpectroControl
