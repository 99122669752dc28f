// The activity grid's storages: its data sets ("Data") and its column widths ("ColumnStrage").
#include "Spectro/KineticsComponents/Activity/ActivityGrid.h"

#include "Platform/Storage/StorageError.h"

namespace Activity {

namespace {

// Creating replaces an element of the same name. Structured storage requires exclusive sharing for
// streams and storages inside another storage.
constexpr DWORD kCreate = STGM_CREATE | STGM_READWRITE | STGM_SHARE_EXCLUSIVE;
constexpr DWORD kOpen = STGM_READ | STGM_SHARE_EXCLUSIVE;

// Places count from 1 here, so the first data set is in "Dataset.00001". SaveData and LoadData
// both take their names from this function.
QString datasetStreamName(int place)
{
    return QString::asprintf("Dataset.%05d", place);
}

// Places count from 0 here: the first name's widths are in "DataStream0".
QString settingsStreamName(int place)
{
    return QString::asprintf("DataStream%d", place);
}

// Writes the int32 values into a new stream of storage.
HRESULT writeInts(IStorage* storage, const QString& name, std::initializer_list<qint32> values)
{
    ComPtr<IStream> stream;
    if (const HRESULT hr = storage->CreateStream(olestr(name), kCreate, 0, 0, stream.put()); FAILED(hr))
        return hr;
    try {
        CArchive ar(stream.get(), CArchive::store);
        for (qint32 v : values)
            ar << v;
        // Closing flushes the archive's buffer, so it is done inside the try, where a failed write
        // can still be caught and reported.
        ar.Close();
    } catch (const CArchiveException& e) {
        return ReportError(STG_E_WRITEFAULT, e.message(), QStringLiteral("Activity"));
    }
    return S_OK;
}

// Reads count int32 values from the stream of storage; false when it is missing or shorter.
bool readInts(IStorage* storage, const QString& name, qint32* values, int count)
{
    ComPtr<IStream> stream;
    if (FAILED(storage->OpenStream(olestr(name), nullptr, kOpen, 0, stream.put())))
        return false;
    try {
        CArchive ar(stream.get(), CArchive::load);
        // Values read before a stream runs out stay in the array, so callers must not use it when
        // the result is false.
        for (int i = 0; i < count; ++i)
            ar >> values[i];
    } catch (const CArchiveException&) {
        return false;
    }
    return true;
}

} // namespace

// Writes the count, then the data sets in grid order, and commits last; a failure on the way
// returns before the commit.
HRESULT CActivityGrid::SaveData(IStorage* parent)
{
    if (!parent)
        return E_FAIL;
    ComPtr<IStorage> data;
    if (const HRESULT hr = parent->CreateStorage(olestr(QStringLiteral("Data")), kCreate, 0, 0, data.put());
        FAILED(hr))
        return hr;
    if (const HRESULT hr = writeInts(data.get(), QStringLiteral("Data Contents"), {qint32(m_sets.size())});
        FAILED(hr))
        return hr;
    for (std::size_t i = 0; i < m_sets.size(); ++i) {
        ComPtr<IStream> stream;
        HRESULT hr = data->CreateStream(olestr(datasetStreamName(int(i + 1))), kCreate, 0, 0, stream.put());
        // OleSaveToStream writes the object's CLSID ahead of its data, which is what lets
        // OleLoadFromStream create the right class in LoadData.
        if (SUCCEEDED(hr))
            hr = OleSaveToStream(static_cast<IPersistStream*>(m_sets[i]), stream.get());
        if (FAILED(hr))
            return hr;
        // Reached only when this set's stream was written; the sets after a failing one keep their
        // dirty flag.
        m_sets[i]->m_bDirty = FALSE;
    }
    return data->Commit(0);
}

// Adds to the data sets already in the grid instead of clearing them first; one with the same name
// is replaced. After an error, the sets loaded before it stay.
HRESULT CActivityGrid::LoadData(IStorage* parent)
{
    if (!parent)
        return E_FAIL;
    ComPtr<IStorage> data;
    if (const HRESULT hr =
            parent->OpenStorage(olestr(QStringLiteral("Data")), nullptr, kOpen, nullptr, 0, data.put());
        FAILED(hr))
        return ReportError(hr, QStringLiteral("The activity table's data sets in \"%1\" cannot be read (%2).")
                                   .arg(DescribeStorageElement(parent), StorageErrorText(hr)));
    qint32 count = 0;
    ComPtr<IStream> contents;
    if (const HRESULT hr =
            data->OpenStream(olestr(QStringLiteral("Data Contents")), nullptr, kOpen, 0, contents.put());
        FAILED(hr))
        return hr;
    try {
        CArchive ar(contents.get(), CArchive::load);
        ar >> count;
    } catch (const CArchiveException& e) {
        return ReportError(E_FAIL, e.message(), QStringLiteral("Activity"));
    }
    // A negative count is refused, while 0 loads nothing and succeeds.
    if (count < 0)
        return ReportError(E_FAIL,
                           QStringLiteral("The activity table's data-set count %1 is invalid.").arg(count),
                           QStringLiteral("Activity"));
    for (qint32 i = 1; i <= count; ++i) {
        ComPtr<IStream> stream;
        const QString name = datasetStreamName(i);
        if (const HRESULT hr = data->OpenStream(olestr(name), nullptr, kOpen, 0, stream.put()); FAILED(hr))
            return ReportError(hr, QStringLiteral("The data set stream \"%1\" in \"%2\" cannot be read (%3).")
                                       .arg(name, DescribeStorageElement(data.get()), StorageErrorText(hr)));
        ComPtr<TevGrid::IBackPointer> back;
        // Asks for IBackPointer because the grid needs the C++ object behind the COM interface,
        // not just the interface.
        if (const HRESULT hr = OleLoadFromStream(stream.get(), TevGrid::IBackPointer::iid, back.putVoid());
            FAILED(hr))
            return hr;
        auto* set = dynamic_cast<CActivityDataset*>(back->BackPointer());
        // An object of another class is passed over and loading goes on; back releases it.
        if (!set)
            continue;
        const int existing = Find(set->RowName());
        // back drops its reference at the end of this pass, while m_sets holds one per data set,
        // so another is taken here.
        set->AddRef();
        if (existing >= 0) {
            // The new set takes the old one's place, and with it the same columns: with sets A and
            // B, a loaded B goes to place 1 again. The rebuild brings the grid up to its values.
            m_sets[std::size_t(existing)]->Release();
            m_sets[std::size_t(existing)] = set;
            RequestRefresh(RefreshRebuild);
        } else {
            appendDataset(set);
        }
    }
    return S_OK;
}

HRESULT CActivityGrid::SaveSettings(IStorage* parent, const QStringList& names)
{
    if (!parent)
        return E_FAIL;
    ComPtr<IStorage> settings;
    if (const HRESULT hr =
            parent->CreateStorage(olestr(QStringLiteral("ColumnStrage")), kCreate, 0, 0, settings.put());
        FAILED(hr))
        return hr;
    // A time column with no width, such as a hidden one, is saved with the width computed for its
    // text instead of 0.
    if (const HRESULT hr = writeInts(settings.get(), QStringLiteral("TimeColumn"),
                                     {qint32(GetColWidth(0) > 0 ? GetColWidth(0) : stringWidth(ColumnTime))});
        FAILED(hr))
        return hr;
    // The stream number n follows names, while k is the place in the grid. With names B, A and
    // grid sets A, B, the widths of B come from columns 5 to 8 and go to "DataStream0".
    for (int n = 0; n < names.size(); ++n) {
        const int k = Find(names[n]);
        if (k < 0) {
            // The place keeps its stream, empty.
            ComPtr<IStream> empty;
            // LoadSettings finds no integers in an empty stream and skips the place.
            if (const HRESULT hr =
                    settings->CreateStream(olestr(settingsStreamName(n)), kCreate, 0, 0, empty.put());
                FAILED(hr))
                return hr;
            continue;
        }
        CActivityDataset* set = m_sets[std::size_t(k)];
        qint32 widths[4];
        for (int j = 0; j < 4; ++j) {
            const ROWCOL col = ColumnOf(k, j);
            // A column that is hidden or not in the grid counts as 0, and the set's saved width is
            // used instead. A visible width of 80 is saved as 80; a hidden column whose saved
            // width is 65 is saved as 65.
            const int shown = col <= GetColCount() && !IsColHidden(col) ? GetColWidth(col) : 0;
            widths[j] = shown > 0 ? shown : set->SavedWidth(j);
            set->SetSavedWidth(j, widths[j]);
        }
        if (const HRESULT hr = writeInts(settings.get(), settingsStreamName(n),
                                         {widths[0], widths[1], widths[2], widths[3]});
            FAILED(hr))
            return hr;
    }
    return settings->Commit(0);
}

HRESULT CActivityGrid::LoadSettings(IStorage* parent, const QStringList& names)
{
    if (!parent)
        return E_FAIL;
    ComPtr<IStorage> settings;
    if (const HRESULT hr = parent->OpenStorage(olestr(QStringLiteral("ColumnStrage")), nullptr, kOpen,
                                               nullptr, 0, settings.put());
        FAILED(hr))
        return hr;
    // Lives until the function returns and so spans all the width changes below.
    const Freeze freeze(*this);
    qint32 time = 0;
    if (readInts(settings.get(), QStringLiteral("TimeColumn"), &time, 1) && time > 0)
        setTimeWidth(time);
    for (int n = 0; n < names.size(); ++n) {
        const int k = Find(names[n]);
        qint32 widths[4];
        // A name without a data set, or a stream with fewer than four integers, leaves that set's
        // widths unchanged.
        if (k < 0 || !readInts(settings.get(), settingsStreamName(n), widths, 4))
            continue;
        for (int j = 0; j < 4; ++j) {
            // A width of 0 or less is no usable setting; the column keeps the one it has.
            if (widths[j] <= 0)
                continue;
            // Kept in the data set even when the grid does not have the column yet; SaveSettings
            // falls back on this value.
            m_sets[std::size_t(k)]->SetSavedWidth(j, widths[j]);
            const ROWCOL col = ColumnOf(k, j);
            if (col <= GetColCount())
                SetColWidth(col, col, widths[j]);
        }
    }
    return S_OK;
}

} // namespace Activity
