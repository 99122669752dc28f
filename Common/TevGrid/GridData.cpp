/*
 * Keeps named rows in grid order and moves them between memory and structured storage. A save runs
 * from SaveHelper through OleSave to the set's Save, which writes the contents stream and then
 * hands the rows to OleSaveToStream, ending in each row's Serialize; LoadHelper takes the opposite
 * path and gets from the COM pointer back to the C++ object through BackPointer. All operations
 * work on m_rows, where a non-null slot owns one reference to its row. Grid row numbers start at
 * m_nFirstRow, vector indexes at 0 and stream numbers at 1, so the look-ups convert between them.
 */
#include "Common/TevGrid/GridData.h"
#include "Platform/Com/Runtime.h"
#include "Platform/Storage/StorageError.h"

#include <QLoggingCategory>
#include <QRegularExpression>
#include <QSet>

#include <algorithm>
#include <map>

Q_LOGGING_CATEGORY(lcTevGrid, "orvexa.tevgrid")

namespace TevGrid {

namespace {

// The number of a row stream's name ("Row.00012": 12); 0 for any other name.
UINT rowStreamNumber(const QString& element)
{
    // Five digits are the minimum, not the limit, because GetRowStreamName pads but does not cut:
    // index 99999 becomes "Row.100000".
    static const QRegularExpression rowName(QStringLiteral("^Row\\.(\\d{5,})$"));
    const QRegularExpressionMatch m = rowName.match(element);
    bool ok = false;
    const UINT number = m.hasMatch() ? m.captured(1).toUInt(&ok) : 0;
    // Digits too large for a UINT clear ok and give 0, like a foreign name. Callers therefore
    // accept only numbers from 1 up.
    return ok ? number : 0;
}

// Leaves the reason of a failure for the caller to show, and returns hr.
HRESULT reportError(HRESULT hr, const QString& text)
{
    return ReportError(hr, text, QStringLiteral("TevGrid"));
}

// "The data set in "/data/run.kin (Set1)" cannot be read: the stream "DatasetContents" is
// missing (The file or element was not found.)."
HRESULT reportStorageError(HRESULT hr, IStorage* storage, const QString& what)
{
    // The arg call with several strings fills all places in one pass, so a storage name that
    // itself contains "%2" is not expanded. The text in what continues "cannot be", so it has to
    // begin with "read" or "written".
    return reportError(hr, QStringLiteral("The data set in \"%1\" cannot be %2 (%3)")
                               .arg(DescribeStorageElement(storage), what, StorageErrorText(hr)));
}

} // namespace

// ---- CGridData ---------------------------------------------------------------------------------

bool CGridData::operator==(const QString& name) const
{
    // The set finds rows through this operator, so "Speed" and "SPEED" are the same row. Load
    // repeats the rule with case-folded names; an override that compares differently has to be
    // matched there.
    return RowName().compare(name, Qt::CaseInsensitive) == 0;
}

void CGridData::UpdateGrid(UINT, CGXGridCore&, DWORD, DWORD, DWORD) {}

// The base accepts the edit without storing anything or adding a flag.
int CGridData::OnChangedField(UINT, const CGXStyle&, UINT&)
{
    return TRUE;
}

// Leaves the argument untouched, so the caller's GUID_NULL stands for a row class without an id.
void CGridData::GetClassID(GUID&) const {}

// Reading and writing must keep the same order, since the archive carries only values. A row class
// that adds its fields before this call shifts the position of the tag in the stream.
void CGridData::Serialize(CArchive& ar)
{
    if (ar.IsStoring())
        ar << m_nRowTag;
    else
        ar >> m_nRowTag;
}

HRESULT CGridData::QueryInterface(REFIID riid, void** ppv)
{
    if (!ppv)
        return E_POINTER;
    // Both bases derive from IUnknown, so the cast has to name one of them. COM identity requires
    // IUnknown to give the same pointer at every query, here the IPersistStream one.
    if (riid == IUnknown::iid || riid == IPersistStream::iid || riid == IPersist::iid)
        *ppv = static_cast<IPersistStream*>(this);
    else if (riid == IBackPointer::iid)
        *ppv = static_cast<IBackPointer*>(this);
    else {
        *ppv = nullptr;
        return E_NOINTERFACE;
    }
    AddRef();
    return S_OK;
}

ULONG CGridData::Release()
{
    // The new count is kept in a local, because m_refs no longer exists after the delete.
    const ULONG r = --m_refs;
    if (r == 0)
        delete this;
    return r;
}

HRESULT CGridData::GetClassID(CLSID* clsid)
{
    if (!clsid)
        return E_INVALIDARG;
    *clsid = GUID_NULL;
    // Reaches the virtual overload that row classes override; OleSaveToStream asks for the id this
    // way and writes it ahead of the row's data.
    static_cast<const CGridData*>(this)->GetClassID(*clsid);
    return S_OK;
}

// Exceptions end here and become an HRESULT, as the caller is on the other side of a COM
// interface. Serialize is virtual, so the fields of the derived row are read too. After a failure,
// fields read before the error keep their new values.
HRESULT CGridData::Load(IStream* stream)
{
    try {
        CArchive ar(stream, CArchive::load);
        Serialize(ar);
        ar.Close();
        return S_OK;
    } catch (const CArchiveException& e) {
        return reportError(E_FAIL, e.message());
    } catch (...) {
        return reportError(E_FAIL, QStringLiteral("The row in \"%1\" cannot be read.").arg(DescribeStorageElement(stream)));
    }
}

HRESULT CGridData::Save(IStream* stream, BOOL clearDirty)
{
    try {
        CArchive ar(stream, CArchive::store);
        Serialize(ar);
        ar.Close();
        // Cleared only after Close has succeeded, so a failed write leaves the row marked as
        // changed. The set's own m_bDirty is separate and is not touched here.
        if (clearDirty)
            m_bDirty = FALSE;
        return S_OK;
    } catch (const CArchiveException& e) {
        return reportError(E_FAIL, e.message());
    } catch (...) {
        return reportError(E_FAIL, QStringLiteral("The row cannot be written to \"%1\".").arg(DescribeStorageElement(stream)));
    }
}

// ---- CGridDataset ------------------------------------------------------------------------------

namespace {

// Null slots match no name, so the name searches pass over them.
bool sameName(const CGridData* row, const QString& name)
{
    return row && *row == name;
}

BSTR toBstr(const QString& s)
{
    return SysAllocQString(s);
}

} // namespace

// Normally finds nothing left, because Release empties the set through OnFinalRelease first. It
// still releases the rows if an override of OnFinalRelease keeps them.
CGridDataset::~CGridDataset()
{
    for (CGridData* row : m_rows)
        if (row)
            row->Release();
}

HRESULT CGridDataset::QueryInterface(REFIID riid, void** ppv)
{
    if (!ppv)
        return E_POINTER;
    // IUnknown maps to the IBackPointer base here, unlike in the rows; within one class the choice
    // must stay the same for every query.
    if (riid == IUnknown::iid || riid == IBackPointer::iid)
        *ppv = static_cast<IBackPointer*>(this);
    else if (riid == IPersistStorage::iid || riid == IPersist::iid)
        *ppv = static_cast<IPersistStorage*>(this);
    else {
        *ppv = nullptr;
        return E_NOINTERFACE;
    }
    AddRef();
    return S_OK;
}

ULONG CGridDataset::Release()
{
    const ULONG r = --m_refs;
    if (r == 0) {
        // Has to run before the delete: once the destructor of this class runs, virtual calls no
        // longer reach the derived set.
        OnFinalRelease();
        delete this;
    }
    return r;
}

void CGridDataset::OnFinalRelease()
{
    RemoveAll();
}

void CGridDataset::SetName(const QString& name)
{
    m_strName = name;
    SetDirty();
}

// Names are unique within the set: a row with a known name takes over the old one's slot and so
// its grid row number. On failed the caller still owns its reference. The search visits the rows
// one by one, so its cost grows with the set.
CGridDataset::AddResult CGridDataset::AddData(CGridData* row)
{
    if (!row)
        return failed;
    try {
        const Iterator existing = ItByName(row->RowName());
        if (existing != m_rows.end()) {
            CGridData* old = *existing;
            *existing = row;
            // The slot already holds the new row when the old one goes. If both are the same
            // object, this drops the caller's extra reference and the slot's own remains.
            old->Release();
            SetDirty();
            return replaced;
        }
        // A set that keeps its rows sorted overrides AddDataWhere; the returned iterator must
        // belong to m_rows as it is now.
        m_rows.insert(AddDataWhere(), row);
        SetDirty();
        return added;
    } catch (...) {
        return failed;
    }
}

// Works on the pointers alone, so no reference count changes. With rows A B C D E numbered 1 to 5,
// moving 2 to 3 before 5 takes out B and C, lowers the target from 5 to 3, and inserts at index 2,
// giving A D B C E.
void CGridDataset::MoveRows(DWORD first, DWORD last, DWORD before)
{
    SetDirty();
    if (first < m_nFirstRow || last < first)
        return;
    const size_t from = first - m_nFirstRow;
    // A last row beyond the end is cut to the existing rows. The difference is widened before
    // adding 1, so that the largest DWORD does not wrap to 0 where size_t has 64 bits.
    const size_t to = std::min<size_t>(size_t(last - m_nFirstRow) + 1, m_rows.size());
    if (from >= to)
        return;
    Rows moved(m_rows.begin() + from, m_rows.begin() + to);
    m_rows.erase(m_rows.begin() + from, m_rows.begin() + to);
    const DWORD count = DWORD(moved.size());
    // Taking out the block lowers the numbers of the rows behind it by count, so a target behind
    // it must drop by the same amount.
    if (first < before)
        before = before >= count ? before - count : 0;
    size_t at = before < m_nFirstRow ? 0 : size_t(before - m_nFirstRow);
    at = std::min(at, m_rows.size());
    m_rows.insert(m_rows.begin() + at, moved.begin(), moved.end());
}

BOOL CGridDataset::GetListOfRows(VARIANT* out, const std::vector<DWORD>* rows) const
{
    if (!out)
        return FALSE;
    // Frees what the variant held, so it must be initialised when passed in. It stays empty if the
    // method returns FALSE, which also happens when there are no names.
    VariantClear(out);
    QStringList names;
    if (!rows) {
        for (const CGridData* row : m_rows)
            if (row)
                names << row->RowName();
    } else {
        // Numbers without a row are skipped, so the array can be shorter than the list asked for.
        for (DWORD r : *rows)
            if (const CGridData* row = DataByRow(r))
                names << row->RowName();
    }
    if (names.isEmpty())
        return FALSE;
    SAFEARRAY* array = SafeArrayCreateVector(VT_BSTR, 0, ULONG(names.size()));
    if (!array)
        return FALSE;
    for (LONG i = 0; i < LONG(names.size()); ++i) {
        BSTR text = toBstr(names.at(i));
        SafeArrayPutElement(array, &i, text); // the array keeps a copy
        SysFreeString(text);
    }
    // The caller now owns the array and frees it with VariantClear.
    out->vt = VT_ARRAY | VT_BSTR;
    out->parray = array;
    return TRUE;
}

void CGridDataset::RemoveAll()
{
    SetDirty();
    Rows rows;
    // The list is emptied before any row is released, so code run by a row's destruction finds an
    // empty set instead of pointers to deleted rows.
    rows.swap(m_rows);
    for (CGridData* row : rows)
        if (row)
            row->Release();
}

BOOL CGridDataset::Remove(DWORD row)
{
    return RemoveHelper(ItByRow(row));
}

BOOL CGridDataset::Remove(const QString& name)
{
    return RemoveHelper(ItByName(name));
}

BOOL CGridDataset::RemoveHelper(Iterator position)
{
    if (position == m_rows.end())
        return FALSE;
    // The pointer is copied first because erase invalidates position. The release comes last, when
    // the set no longer refers to the row.
    CGridData* row = *position;
    m_rows.erase(position);
    if (row)
        row->Release();
    SetDirty();
    return TRUE;
}

BOOL CGridDataset::GetInterface(REFIID iid, IUnknown** out)
{
    if (!out)
        return FALSE;
    *out = nullptr;
    return SUCCEEDED(QueryInterface(iid, reinterpret_cast<void**>(out)));
}

// On success the caller owns the reference that the row's QueryInterface added; on an unknown name
// *out is null.
BOOL CGridDataset::GetInterface(const QString& name, REFIID iid, IUnknown** out)
{
    if (!out)
        return FALSE;
    *out = nullptr;
    CGridData* row = DataByName(name);
    if (!row)
        return FALSE;
    return SUCCEEDED(row->QueryInterface(iid, reinterpret_cast<void**>(out)));
}

void CGridDataset::GetContentsStreamName(QString& name) const
{
    name = QStringLiteral("DatasetContents");
}

// Index 0 gives "Row.00001". An override must keep the form "Row." plus at least five digits,
// because loading and clean-up recognise row streams by rowStreamNumber and not through this
// method.
void CGridDataset::GetRowStreamName(UINT index, QString& name) const
{
    name = QStringLiteral("Row.%1").arg(index + 1, 5, 10, QLatin1Char('0'));
}

// Both directions use the order tag, name, count. The returned count limits the stream numbers
// Load accepts, so an override has to pass it on.
UINT CGridDataset::SerializeDataset(CArchive& ar)
{
    if (ar.IsStoring()) {
        ar << m_nSetTag;
        ar << m_strName;
        ar << DWORD(m_rows.size());
        return UINT(m_rows.size());
    }
    DWORD count = 0;
    ar >> m_nSetTag;
    ar >> m_strName;
    ar >> count;
    return count;
}

// Only the state is reset; with the base OnResetState, rows already in the set stay.
HRESULT CGridDataset::InitNew(IStorage*)
{
    OnResetState();
    return S_OK;
}

// firstNumber must be at least 1: names such as "DatasetContents" yield 0 and would otherwise
// qualify. This is a best effort, with failures ignored, and Load also skips numbers above the
// stored count.
void CGridDataset::removeRowStreamsFrom(IStorage* storage, UINT firstNumber) const
{
    std::vector<QString> stale;
    ComPtr<IEnumSTATSTG> elements;
    if (FAILED(storage->EnumElements(0, nullptr, 0, elements.put())))
        return;
    STATSTG st;
    while (elements->Next(1, &st, nullptr) == S_OK) {
        const QString element = statName(st);
        FreeStatName(st);
        const UINT number = rowStreamNumber(element);
        if (st.type == STGTY_STREAM && number >= firstNumber)
            stale.push_back(element);
    }
    // Names are collected first and the enumerator is let go before anything is destroyed, so the
    // storage does not change under a running enumeration.
    elements.reset();
    for (const QString& element : stale)
        storage->DestroyElement(olestr(element));
}

HRESULT CGridDataset::Save(IStorage* storage, BOOL)
{
    if (!storage)
        return E_FAIL;
    // STGM_CREATE replaces a stream of the same name, so saving again into the same storage works.
    // Streams inside a storage have to be opened with exclusive sharing.
    constexpr DWORD mode = STGM_CREATE | STGM_READWRITE | STGM_SHARE_EXCLUSIVE;
    try {
        QString name;
        GetContentsStreamName(name);
        ComPtr<IStream> contents;
        if (const HRESULT hr = storage->CreateStream(olestr(name), mode, 0, 0, contents.put()); FAILED(hr)) {
            reportStorageError(hr, storage, QStringLiteral("written: the stream \"%1\" cannot be created").arg(name));
            // The caller gets the general code; the specific cause is in the reported text.
            return E_FAIL;
        }
        {
            CArchive ar(contents.get(), CArchive::store);
            SerializeDataset(ar);
            ar.Close();
        }
        HRESULT hr = S_OK;
        UINT index = 0;
        for (CGridData* row : m_rows) {
            ComPtr<IPersistStream> persist;
            // A null slot fails the save, since skipping it would shift the stream numbers against
            // the count already written.
            hr = row ? row->QueryInterface(IPersistStream::iid, persist.putVoid()) : E_POINTER;
            if (SUCCEEDED(hr)) {
                GetRowStreamName(index, name);
                ComPtr<IStream> stream;
                hr = storage->CreateStream(olestr(name), mode, 0, 0, stream.put());
                if (SUCCEEDED(hr))
                    hr = OleSaveToStream(persist.get(), stream.get());
            }
            if (FAILED(hr))
                break;
            // Advances only after success, so on a failure index + 1 is the number of the row that
            // failed, and otherwise index is the number of rows written. After 3 rows, clean-up
            // starts at 4.
            ++index;
        }
        if (FAILED(hr)) {
            ErrorInfo info;
            // A row may have left its own, more exact reason. It is kept if its code matches hr;
            // another code belongs to some earlier error, and the general text is reported
            // instead.
            if (!GetErrorInfo(info) || info.hr != hr)
                reportStorageError(hr, storage, QStringLiteral("written: row %1 fails").arg(index + 1));
            else
                SetErrorInfo(info.hr, info.description, info.source);
            return hr;
        }
        // Rows of a larger set saved here before would be read back as rows of this one.
        removeRowStreamsFrom(storage, index + 1);
        // Reached only when all rows are written, so a failed save leaves the flag as it was.
        m_bDirty = false;
        return hr;
    } catch (const CArchiveException& e) {
        return reportError(E_FAIL, e.message());
    } catch (...) {
        return reportStorageError(E_FAIL, storage, QStringLiteral("written"));
    }
}

// Adds to the rows already present instead of clearing them first; a loaded row replaces one of
// the same name. Unreadable rows do not fail the call, so S_OK alone does not mean that the set is
// complete.
HRESULT CGridDataset::Load(IStorage* storage)
{
    if (!storage)
        return E_FAIL;
    try {
        QString name;
        GetContentsStreamName(name);
        ComPtr<IStream> contents;
        if (const HRESULT hr =
                storage->OpenStream(olestr(name), nullptr, STGM_READ | STGM_SHARE_EXCLUSIVE, 0, contents.put());
            FAILED(hr)) {
            reportStorageError(hr, storage, QStringLiteral("read: the stream \"%1\" is missing").arg(name));
            return E_FAIL;
        }
        UINT count = 0;
        {
            CArchive ar(contents.get(), CArchive::load);
            count = SerializeDataset(ar);
        }

        // The rows are the row streams that are present (a damaged count cannot make us look for
        // millions of streams), in their numbers' order, as far as the stored count goes.
        std::map<UINT, QString> present;
        ComPtr<IEnumSTATSTG> elements;
        if (SUCCEEDED(storage->EnumElements(0, nullptr, 0, elements.put()))) {
            STATSTG st;
            while (elements->Next(1, &st, nullptr) == S_OK) {
                const QString element = statName(st);
                FreeStatName(st);
                if (st.type != STGTY_STREAM)
                    continue;
                const UINT number = rowStreamNumber(element);
                // "Row.00012" and "Row.000012" both mean 12; emplace keeps the one enumerated
                // first.
                if (number >= 1 && number <= count)
                    present.emplace(number, element);
            }
        }

        m_lostRows.clear();
        m_lostRowCount = 0;
        // Rows first..last (stream numbers) could not be loaded.
        auto lose = [this](UINT first, UINT last) {
            // An empty range is normal: with no gap before stream 1 the call is lose(1, 0).
            if (last < first)
                return;
            m_lostRowCount += DWORD(last - first + 1);
            // Stops at the list's limit, so a damaged count in the billions costs no more than
            // 1000 steps, while the total above is still exact.
            for (UINT n = first; n <= last && m_lostRows.size() < kLostRowsListed; ++n)
                m_lostRows.push_back(n);
        };
        QSet<QString> names;
        for (const CGridData* row : m_rows)
            if (row)
                names.insert(row->RowName().toCaseFolded());
        UINT expected = 1;
        for (const auto& [number, element] : present) {
            // Records the gap before this stream. With a count of 6 and streams 1, 2 and 5,
            // reaching 5 loses 3 to 4, and the check after the loop loses 6, three rows in all.
            lose(expected, number - 1);
            expected = number + 1;
            ComPtr<IStream> stream;
            ComPtr<IBackPointer> back;
            if (FAILED(storage->OpenStream(olestr(element), nullptr, STGM_READ | STGM_SHARE_EXCLUSIVE, 0,
                                           stream.put())) ||
                FAILED(OleLoadFromStream(stream.get(), IBackPointer::iid, back.putVoid()))) {
                lose(number, number);
                continue;
            }
            // The stream's class id decides what gets created, so the object may be something
            // other than a row; the cast then gives null and the stream counts as lost.
            auto* row = dynamic_cast<CGridData*>(back->BackPointer());
            if (!row) {
                lose(number, number);
                continue;
            }
            row->AddRef(); // the set's own reference; back releases the loader's
            // A name not seen yet goes where AddData would put it, without its search through
            // every row (which made loading large sets quadratic); a repeated name is replaced
            // through AddData.
            const QString key = row->RowName().toCaseFolded();
            if (!names.contains(key)) {
                names.insert(key);
                // An override of AddData is not called on this path, only for repeated names. Of
                // two streams with the same name, the later one wins but stays at the earlier
                // one's position.
                m_rows.insert(AddDataWhere(), row);
                SetDirty();
            } else if (AddData(row) == failed) {
                row->Release();
                return E_FAIL;
            }
        }
        if (count >= expected)
            lose(expected, count);
        if (m_lostRowCount > 0)
            qCWarning(lcTevGrid, "Data set \"%s\" in \"%s\": %u of %u rows could not be read and are left out",
                      qUtf8Printable(m_strName), qUtf8Printable(DescribeStorageElement(storage)),
                      unsigned(m_lostRowCount), unsigned(count));
        // Inserting rows set the flag, yet the set has not been edited since it was read.
        m_bDirty = false;
        return S_OK;
    } catch (const CArchiveException& e) {
        return reportError(E_FAIL, e.message());
    } catch (...) {
        return reportStorageError(E_FAIL, storage, QStringLiteral("read"));
    }
}

// An empty name saves straight into parent; otherwise a new sub-storage replaces any element of
// that name. OleSave stores the class id from GetDatasetClassID, which LoadHelper needs to create
// the right set, and commits the storage after a successful save.
HRESULT CGridDataset::SaveHelper(IStorage* parent, const QString& name)
{
    if (!parent)
        return E_FAIL;
    ComPtr<IStorage> target(parent);
    if (!name.isEmpty()) {
        const HRESULT hr = parent->CreateStorage(
            olestr(name), STGM_CREATE | STGM_READWRITE | STGM_SHARE_EXCLUSIVE, 0, 0, target.put());
        if (FAILED(hr))
            return reportStorageError(hr, parent, QStringLiteral("written: \"%1\" cannot be created").arg(name));
    }
    ComPtr<IPersistStorage> persist;
    if (FAILED(QueryInterface(IPersistStorage::iid, persist.putVoid())))
        return E_NOINTERFACE;
    return OleSave(persist.get(), target.get(), FALSE);
}

HRESULT CGridDataset::LoadHelper(IStorage* parent, const QString& name, CGridDataset** out)
{
    if (!parent || !out)
        return E_FAIL;
    *out = nullptr;
    ComPtr<IStorage> source(parent);
    if (!name.isEmpty()) {
        const HRESULT hr = parent->OpenStorage(olestr(name), nullptr, STGM_READ | STGM_SHARE_EXCLUSIVE,
                                               nullptr, 0, source.put());
        if (FAILED(hr))
            return reportStorageError(hr, parent, QStringLiteral("read: \"%1\" is missing").arg(name));
    }
    ComPtr<IBackPointer> back;
    HRESULT hr = OleLoad(source.get(), IBackPointer::iid, nullptr, back.putVoid());
    if (FAILED(hr))
        return hr;
    auto* set = dynamic_cast<CGridDataset*>(back->BackPointer());
    if (!set)
        return E_FAIL;
    // The caller's reference; the loader's own goes when back leaves scope.
    set->AddRef();
    *out = set;
    return S_OK;
}

// ---- Look-ups ----------------------------------------------------------------------------------

CGridDataset::Iterator CGridDataset::ItByName(const QString& name)
{
    return std::find_if(m_rows.begin(), m_rows.end(), [&](const CGridData* r) { return sameName(r, name); });
}

CGridDataset::ConstIterator CGridDataset::ItByName(const QString& name) const
{
    return std::find_if(m_rows.begin(), m_rows.end(), [&](const CGridData* r) { return sameName(r, name); });
}

CGridDataset::Iterator CGridDataset::ItByIndex(DWORD index)
{
    return index < m_rows.size() ? m_rows.begin() + index : m_rows.end();
}

// Grid row 3 with a first row of 1 is index 2. Rows before the first or past the last give end(),
// which RemoveHelper turns into FALSE.
CGridDataset::Iterator CGridDataset::ItByRow(DWORD row)
{
    return row < m_nFirstRow ? m_rows.end() : ItByIndex(row - m_nFirstRow);
}

CGridDataset::ConstIterator CGridDataset::ItByRow(DWORD row) const
{
    if (row < m_nFirstRow || row - m_nFirstRow >= m_rows.size())
        return m_rows.end();
    return m_rows.begin() + (row - m_nFirstRow);
}

// The pointer is borrowed: no reference is added, and it is valid only while the set or someone
// else holds the row.
CGridData* CGridDataset::DataByName(const QString& name)
{
    const auto it = ItByName(name);
    return it == m_rows.end() ? nullptr : *it;
}

const CGridData* CGridDataset::DataByName(const QString& name) const
{
    const auto it = ItByName(name);
    return it == m_rows.end() ? nullptr : *it;
}

CGridData* CGridDataset::DataByIndex(DWORD index)
{
    return index < m_rows.size() ? m_rows[index] : nullptr;
}

const CGridData* CGridDataset::DataByIndex(DWORD index) const
{
    return index < m_rows.size() ? m_rows[index] : nullptr;
}

CGridData* CGridDataset::DataByRow(DWORD row)
{
    return row < m_nFirstRow ? nullptr : DataByIndex(row - m_nFirstRow);
}

const CGridData* CGridDataset::DataByRow(DWORD row) const
{
    return row < m_nFirstRow ? nullptr : DataByIndex(row - m_nFirstRow);
}

DWORD CGridDataset::RowByName(const QString& name) const
{
    return RowByIt(ItByName(name));
}

// The reverse of ItByRow: index 2 with a first row of 1 is row 3. A search without a result
// arrives as end() and becomes npos, so callers must test for npos before calculating with the
// number.
DWORD CGridDataset::RowByIt(ConstIterator position) const
{
    if (position == m_rows.end())
        return npos;
    return DWORD(position - m_rows.begin()) + m_nFirstRow;
}

} // namespace TevGrid
