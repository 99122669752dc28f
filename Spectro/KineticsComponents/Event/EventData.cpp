/*
 * Makes the event rows and lists, writes a row's values into grid cells as text, and saves and
 * loads whole sets of lists. Objects are created through their class ids and handed to the caller
 * with one reference. A saved set is a sub-storage with a stream that holds the count and one
 * further storage per list, named by position. Loading follows the same layout, passes over lists
 * that fail and returns the first error together with the lists that could be read.
 */
#include "Spectro/KineticsComponents/Event/EventData.h"

#include "Common/TevGrid/GridCore.h"
#include "Platform/Archive/Archive.h"
#include "Spectro/KineticsComponents/Event/EventStrings.h"

#include <QScopeGuard>

#include <atomic>
#include <cmath>

namespace Event {

namespace {

// One counter for every row object of the process: the rows' names.
std::atomic<unsigned> s_rowsMade{0};

// A new object of a grid class through its class id; null when none comes back.
template <class T> T* createByClassId(REFCLSID clsid)
{
    ComPtr<TevGrid::IBackPointer> back;
    if (FAILED(CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER, TevGrid::IBackPointer::iid,
                                back.putVoid())) ||
        !back)
        return nullptr;
    // The cast gives null if the class id produced an object of another type; that object then
    // goes away with back.
    auto* object = dynamic_cast<T*>(back->BackPointer());
    if (object)
        object->AddRef(); // the caller's reference; the lookup's goes with back
    return object;
}

} // namespace

// Dates count in days, so a span of 0.5 is 43200 seconds and fills in 12, 00 and 00. The order of
// the parts and the text between them come from the format string.
QString EventLengthText(DATE start, DATE end)
{
    // The span in whole seconds, rounded as a date-time span rounds them.
    const double seconds = std::round((end - start) * 86400.0);
    // Checked before the cast below, which is undefined for NaN, infinity or values too large for
    // the integer.
    if (!std::isfinite(seconds) || std::fabs(seconds) > 1e15)
        return QString();
    // The sign is put aside and added again at the end, so the remainders below are never
    // negative.
    const qint64 total = qint64(std::fabs(seconds));
    // Whole days are left out of the text: 1.25 days are 108000 seconds, of which 21600 remain,
    // giving 06 hours.
    const qint64 ofDay = total % 86400;
    QString text = eventString(IDS_EVENT_LENGTH_FORMAT);
    text.replace(QStringLiteral("%H"), QStringLiteral("%1").arg(ofDay / 3600, 2, 10, QLatin1Char('0')));
    text.replace(QStringLiteral("%M"), QStringLiteral("%1").arg(ofDay / 60 % 60, 2, 10, QLatin1Char('0')));
    text.replace(QStringLiteral("%S"), QStringLiteral("%1").arg(ofDay % 60, 2, 10, QLatin1Char('0')));
    return seconds < 0 ? QLatin1Char('-') + text : text;
}

// ---- CEventData --------------------------------------------------------------------------------

CEventData::CEventData() : m_name(QString::number(++s_rowsMade)) {}

// The caller owns the returned row and must release it if no list takes it.
CEventData* CEventData::Create(DATE start, DATE end, const QString& description)
{
    CEventData* row = createByClassId<CEventData>(CLSID_EventData);
    if (!row)
        return nullptr;
    row->m_start = TevUtil::CIntlDateTime(start);
    row->m_end = TevUtil::CIntlDateTime(end);
    row->m_description = description;
    return row;
}

QString CEventData::DateTimeText() const
{
    return m_start.Format();
}

void CEventData::UpdateGrid(UINT field, TevGrid::CGXGridCore& grid, DWORD row, DWORD col, DWORD)
{
    // The cells are read-only to the user: the lock is lifted while the row writes them.
    const BOOL wasReadOnly = grid.IsReadOnly();
    grid.SetReadOnly(FALSE);
    // The guard puts the earlier state back on leaving the method by whatever way, an exception
    // included.
    const auto restore = qScopeGuard([&] { grid.SetReadOnly(wasReadOnly); });
    const TevGrid::CGXRange cell(row, col);
    switch (field) {
    // The name comes from the counter for the whole process, so a new row's number does not start
    // again at 1 in each list.
    case 0: // the row header: the No. column
    case FieldNumber:
        grid.SetValueRange(cell, m_name);
        break;
    case FieldDateTime:
        grid.SetValueRange(cell, DateTimeText());
        break;
    case FieldLength:
        grid.SetValueRange(cell, LengthText());
        break;
    case FieldDescription:
        grid.SetValueRange(cell, m_description);
        break;
    default:
        break;
    }
}

// The archive holds bare values without field names, so reading must follow exactly the order of
// writing. A changed order would misread lists already stored.
void CEventData::Serialize(CArchive& ar)
{
    CGridData::Serialize(ar);
    if (ar.IsStoring())
        ar << m_start << m_end << m_description;
    else
        ar >> m_start >> m_end >> m_description;
}

// ---- CEventDataset -----------------------------------------------------------------------------

CEventDataset* CEventDataset::Create(const QString& name)
{
    CEventDataset* set = createByClassId<CEventDataset>(CLSID_EventDataset);
    if (!set)
        return nullptr;
    set->SetName(name);
    set->OnResetState();
    return set;
}

HRESULT CEventDataset::GetDatasetClassID(CLSID* clsid)
{
    if (!clsid)
        return HRESULT(87); // ERROR_INVALID_PARAMETER, as the storage has always been told
    *clsid = CLSID_EventDataset;
    return S_OK;
}

// ---- Storage -----------------------------------------------------------------------------------

QString EventDatasetStorageName(int position)
{
    // The number is padded to five digits: position 7 gives "Dataset.00007". Saving and loading
    // both build the name here, so they agree.
    return QStringLiteral("Dataset.%1").arg(position, 5, 10, QLatin1Char('0'));
}

HRESULT SaveEventLists(IStorage* storage, const std::vector<CEventDataset*>& lists)
{
    if (!storage)
        return E_FAIL;
    try {
        ComPtr<IStorage> data;
        // STGM_CREATE replaces an existing sub-storage, so lists from an earlier, longer save do
        // not linger.
        HRESULT hr = storage->CreateStorage(
            olestr(kDataStorageName), STGM_CREATE | STGM_READWRITE | STGM_SHARE_EXCLUSIVE, 0, 0, data.put());
        if (FAILED(hr))
            return hr;
        ComPtr<IStream> contents;
        hr = data->CreateStream(olestr(kContentsStreamName),
                                STGM_CREATE | STGM_READWRITE | STGM_SHARE_EXCLUSIVE, 0, 0, contents.put());
        if (FAILED(hr))
            return hr;
        {
            CArchive ar(contents.get(), CArchive::store);
            ar << qint32(lists.size());
            ar.Close();
        }
        // Every list is written; an earlier failure is not hidden by a later success.
        HRESULT first = S_OK;
        int position = 0;
        for (CEventDataset* list : lists) {
            // The position moves on even when a list fails, so each name still matches the list's
            // place in the count.
            hr = list->SaveHelper(data.get(), EventDatasetStorageName(position++));
            if (FAILED(hr) && SUCCEEDED(first))
                first = hr;
        }
        return first;
    } catch (...) {
        // Callers expect a result code, so no exception leaves this function.
        return E_FAIL;
    }
}

namespace {

// Streams, such as the one with the count, are not included. If the storage cannot be enumerated
// the result is 0, and the loader then reads no lists.
int subStorageCount(IStorage* storage)
{
    int count = 0;
    ComPtr<IEnumSTATSTG> elements;
    if (FAILED(storage->EnumElements(0, nullptr, 0, elements.put())))
        return 0;
    STATSTG st;
    while (elements->Next(1, &st, nullptr) == S_OK) {
        // Next allocates the element's name for the caller, so it is freed on each pass.
        FreeStatName(st);
        count += st.type == STGTY_STORAGE ? 1 : 0;
    }
    return count;
}

} // namespace

HRESULT LoadEventLists(IStorage* storage, std::vector<CEventDataset*>& loaded)
{
    if (!storage)
        return E_FAIL;
    HRESULT first = S_OK;
    try {
        ComPtr<IStorage> data;
        HRESULT hr = storage->OpenStorage(olestr(kDataStorageName), nullptr, STGM_READ | STGM_SHARE_EXCLUSIVE,
                                          nullptr, 0, data.put());
        if (FAILED(hr))
            return hr;
        ComPtr<IStream> contents;
        hr = data->OpenStream(olestr(kContentsStreamName), nullptr, STGM_READ | STGM_SHARE_EXCLUSIVE, 0,
                              contents.put());
        if (FAILED(hr))
            return hr;
        qint32 count = 0;
        {
            CArchive ar(contents.get(), CArchive::load);
            ar >> count;
        }
        // The stored count is only a bound: nothing is allocated by it, and there are never more
        // lists to read than sub-storages.
        const qint32 present = qint32(subStorageCount(data.get()));
        // A stored count of 3 with 2 sub-storages gives 2 reads; a negative count gives none.
        for (qint32 i = 0; i < std::min(count, present); ++i) {
            TevGrid::CGridDataset* set = nullptr;
            hr = TevGrid::CGridDataset::LoadHelper(data.get(), EventDatasetStorageName(int(i)), &set);
            auto* list = dynamic_cast<CEventDataset*>(set);
            if (SUCCEEDED(hr) && !list)
                hr = E_FAIL; // a list of another kind
            if (FAILED(hr)) {
                // An object of the wrong kind arrives with a reference that nobody else would
                // release.
                if (set)
                    set->Release();
                if (SUCCEEDED(first))
                    first = hr;
                continue;
            }
            // The reference passes to the caller along with the list.
            loaded.push_back(list);
        }
    } catch (...) {
        // Lists already in loaded stay there and belong to the caller, even though the result is a
        // failure.
        return FAILED(first) ? first : E_FAIL;
    }
    return first;
}

} // namespace Event
