/*
 * Stores the file, storage and data set maps as nested, counted records in one named stream of a
 * storage, and reads them back. Writer and reader must agree on the order and width of every
 * field, as the stream carries no tags to tell them apart. SaveTreeData and LoadTreeData open the
 * stream around them and turn archive exceptions into E_FAIL. Tree items are not stored, so the
 * caller has to draw the maps after loading.
 */
#include "Report/DataNav/DataNavData.h"

namespace DataNav {

namespace {

const QString kTreeData = QStringLiteral("TreeData");
// The smallest record of each level: a one-byte name prefix and its 32-bit fields.
constexpr quint64 kMinFile = 1 + 4 + 4;
// Five bytes, the name's prefix and the data set count, as a storage has no flag of its own.
constexpr quint64 kMinStorage = 1 + 4;
constexpr quint64 kMinDataSet = 1 + 4 + 4;

quint32 readCount(CArchive& ar, quint64 minElement, const char* what)
{
    quint32 n = 0;
    ar >> n;
    // The count is checked before a loop relies on it: 1000 files, for instance, need at least
    // 1000 * 9 = 9000 bytes.
    ar.CheckCount(n, minElement, what);
    return n;
}

} // namespace

void WriteTreeData(CArchive& ar, const CFileMap& files)
{
    ar << quint32(files.size());
    for (const auto& [fileName, file] : files) {
        ar << fileName << quint32(file.saved) << quint32(file.storages.size());
        for (const auto& [storageName, storage] : file.storages) {
            ar << storageName << quint32(storage.datasets.size());
            for (const auto& [name, dataset] : storage.datasets)
                ar << name << quint32(dataset.show) << quint32(dataset.color);
        }
    }
}

CFileMap ReadTreeData(CArchive& ar)
{
    CFileMap files;
    const quint32 fileCount = readCount(ar, kMinFile, "the data tree's files");
    for (quint32 f = 0; f < fileCount; ++f) {
        QString fileName;
        quint32 saved = 0;
        ar >> fileName >> saved;
        // A repeated name finds the same entry again: the later saved flag wins, and the storages
        // that follow are merged into those already read.
        CFileItem& file = files[fileName];
        file.saved = BOOL(saved);
        const quint32 storageCount = readCount(ar, kMinStorage, "a file's storages");
        for (quint32 s = 0; s < storageCount; ++s) {
            QString storageName;
            ar >> storageName;
            CStorageItem& storage = file.storages[storageName];
            const quint32 datasetCount = readCount(ar, kMinDataSet, "a storage's data sets");
            for (quint32 d = 0; d < datasetCount; ++d) {
                QString name;
                quint32 show = 0, color = 0;
                ar >> name >> show >> color;
                storage.datasets[name] = CDataSetItem{BOOL(show), DWORD(color)};
            }
        }
    }
    return files;
}

HRESULT SaveTreeData(IStorage* storage, const CFileMap& files)
{
    if (!storage)
        return E_FAIL;
    ComPtr<IStream> stream;
    if (FAILED(storage->CreateStream(olestr(kTreeData), STGM_CREATE | STGM_READWRITE | STGM_SHARE_EXCLUSIVE,
                                     0, 0, stream.put())))
        return E_FAIL;
    try {
        CArchive ar(stream.get(), CArchive::store, kTreeData);
        WriteTreeData(ar, files);
        // Closing inside the try turns an archive exception raised at this point into a failed
        // save too.
        ar.Close();
    } catch (const CArchiveException&) {
        return E_FAIL;
    }
    return S_OK;
}

HRESULT LoadTreeData(IStorage* storage, CFileMap& files)
{
    if (!storage)
        return E_FAIL;
    ComPtr<IStream> stream;
    // Read access only: a host may hand over a document opened for reading.
    if (FAILED(storage->OpenStream(olestr(kTreeData), nullptr, STGM_READ | STGM_SHARE_EXCLUSIVE, 0,
                                   stream.put())))
        return E_FAIL;
    try {
        CArchive ar(stream.get(), CArchive::load, kTreeData);
        // The maps are assigned once the whole stream has been read, so an exception halfway
        // leaves the caller's files unchanged.
        files = ReadTreeData(ar);
    } catch (const CArchiveException&) {
        return E_FAIL;
    }
    return S_OK;
}

} // namespace DataNav
