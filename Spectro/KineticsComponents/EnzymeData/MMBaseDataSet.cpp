/*
 * Keeps the activity records and the four per-transform Michaelis-Menten results of a data set,
 * and moves both to and from compound storage. Record access goes through GetActivityData(index),
 * so the bounds check for reading and changing a record sits in one place, and FitTransform turns
 * the records into weighted points for EnzymeMath::FitLine. SaveSet and LoadSet store the set as a
 * sub-storage of separate elements, while SerializeSingleStream puts a shorter form into one
 * archive. Loading first reads into locals and then applies them, so a stream that fails halfway
 * leaves the set as it was. Reading appends records but replaces the results, so a caller that
 * wants only the stored records has to empty the set first.
 */
#include "Spectro/KineticsComponents/EnzymeData/DataSets.h"

#include "Spectro/KineticsComponents/EnzymeData/HeaderPart.h"
#include "Spectro/KineticsComponents/EnzymeData/Math/EnzymeMath.h"
#include "Spectro/KineticsComponents/EnzymeData/StorageElements.h"

#include <new>
#include <vector>

using namespace EnzymeData;

IMPLEMENT_DYNAMIC(CMMBaseDataSet, CKineDataBase)

CMMBaseDataSet::CMMBaseDataSet() = default;
CMMBaseDataSet::~CMMBaseDataSet() = default;

// The untransformed substrate concentration. The comma expression writes *x only when the record
// exists, so a bad index answers 0 and leaves the caller's value alone.
int CMMBaseDataSet::GetXData(int index, double* x) const
{
    const CMMActivity* record = GetActivityData(index);
    return record ? (*x = record->Substrate(), 1) : 0;
}

int CMMBaseDataSet::GetYData(int index, double* y) const
{
    const CMMActivity* record = GetActivityData(index);
    return record ? (*y = record->Velocity(), 1) : 0;
}

// Fits the line of one transform through all records. A single record whose x or y is refused
// fails the whole fit instead of being dropped, so a valid line is known to have considered each
// record. The invalid results returned from here carry an empty reason; only FitLine fills one in.
LineResult CMMBaseDataSet::FitTransform(int transform) const
{
    std::vector<WeightedPoint> points;
    for (int i = 0; i < GetNoofActivityData(); ++i) {
        const CMMActivity* record = GetActivityData(i);
        WeightedPoint p;
        if (!record || !GetXData(transform, i, &p.x) || !GetYData(transform, i, &p.y))
            return {};
        p.weight = record->Weight();
        points.push_back(p);
    }
    if (points.empty())
        return {};
    return EnzymeMath::FitLine(points);
}

// On 1 the set owns the record and will delete it, so the caller must not; on 0 ownership has not
// moved.
int CMMBaseDataSet::AddActivityData(CMMActivity* record)
{
    if (!record)
        return 0;
    try {
        m_activities.emplace_back(record);
    } catch (const std::bad_alloc&) {
        // emplace_back owns nothing when it fails to grow; the caller keeps the record.
        return 0;
    }
    return 1;
}

// The record is filled completely before it joins the list, so running out of memory at either
// step leaves the set unchanged. Weights below 1 are refused here and in ModifyActivityData.
int CMMBaseDataSet::AddActivityData(const QString& name, double s, double i, double v, int weight)
{
    if (weight < 1)
        return 0;
    try {
        auto record = std::make_unique<CMMActivity>();
        record->SetActivityData(name, s, i, v, weight);
        m_activities.push_back(std::move(record));
    } catch (const std::bad_alloc&) {
        return 0;
    }
    return 1;
}

// Lends the record: the set keeps ownership, and the pointer dies with the record when that is
// deleted or the list is cleared. Callers rely on null as the sign of an index out of range.
CMMActivity* CMMBaseDataSet::GetActivityData(int index) const
{
    if (index < 0 || index >= GetNoofActivityData())
        return nullptr;
    return m_activities[size_t(index)].get();
}

int CMMBaseDataSet::GetActivityData(int index, QString& name, double* s, double* i, double* v,
                                    int* weight) const
{
    const CMMActivity* record = GetActivityData(index);
    if (!record)
        return 0;
    record->GetActivityData(name, s, i, v, weight);
    return 1;
}

// Later records move down by one: after deleting index 1, the former record 2 answers to index 1.
// A loop that deletes several should therefore run from the end.
int CMMBaseDataSet::DeleteActivityData(int index)
{
    if (index < 0 || index >= GetNoofActivityData())
        return 0;
    m_activities.erase(m_activities.begin() + index);
    return 1;
}

void CMMBaseDataSet::DeleteAllActivityData()
{
    m_activities.clear();
}

// Index and weight are both checked before anything is written, so a refused change leaves the old
// record whole.
int CMMBaseDataSet::ModifyActivityData(int index, const QString& name, double s, double i, double v,
                                       int weight)
{
    CMMActivity* record = GetActivityData(index);
    if (!record || weight < 1)
        return 0;
    record->SetActivityData(name, s, i, v, weight);
    return 1;
}

// Gives a result only if its index is in range and its valid flag is set, so readers of the
// outputs need a single null test. The pointer refers into the set's own array.
const CMOutput* CMMBaseDataSet::ValidMM(int transform) const
{
    if (!ValidTransform(transform) || !m_mmOutputs[size_t(transform)].GetValidFlag())
        return nullptr;
    return &m_mmOutputs[size_t(transform)];
}

int CMMBaseDataSet::GetOutputValues(int transform, double* vmax, double* km, double* intercept, double* slope,
                                    double* r2) const
{
    const CMOutput* mm = ValidMM(transform);
    return mm ? mm->GetMOutputValues(vmax, km, intercept, slope, r2) : 0;
}

// Takes a line, whereas the overload below takes the constants Vmax and Km. Both check the index
// first because the array access itself is unchecked, and both pass the transform on, since the
// relation between line and constants differs for each one.
int CMMBaseDataSet::SetOutputValues(int transform, double intercept, double slope, double r2)
{
    if (!ValidTransform(transform))
        return 0;
    return m_mmOutputs[size_t(transform)].UpdateMOutputValues(transform, intercept, slope, r2);
}

int CMMBaseDataSet::SetOutputValues(int transform, double vmax, double km)
{
    if (!ValidTransform(transform))
        return 0;
    return m_mmOutputs[size_t(transform)].UpdateMOutputValues(transform, vmax, km);
}

namespace {

// The range over every record of one coordinate; skipRefused leaves refused points out instead of
// failing at the first one.
template <class Get> int minMax(int count, Get get, bool skipRefused, double* min, double* max)
{
    // *min and *max are written only on the way to returning 1. With skipRefused the series can
    // also turn out empty after the loop, which the validity test on the accumulator's result
    // catches.
    if (count == 0)
        return 0;
    EnzymeMath::RangeAccumulator range;
    for (int i = 0; i < count; ++i) {
        double value = 0;
        if (!get(i, &value)) {
            if (skipRefused)
                continue;
            return 0;
        }
        range.Add(value);
    }
    const RangeResult r = range.Result();
    if (!r.valid)
        return 0;
    *min = r.min;
    *max = r.max;
    return 1;
}

} // namespace

int CMMBaseDataSet::GetMinMaxXData(double* min, double* max) const
{
    return minMax(
        GetNoofActivityData(), [this](int i, double* x) { return GetXData(i, x); }, false, min, max);
}

int CMMBaseDataSet::GetMinMaxXData(int transform, double* min, double* max) const
{
    if (!ValidTransform(transform))
        return 0;
    // The false makes one record with a refused x fail the whole x range.
    return minMax(
        GetNoofActivityData(), [&](int i, double* x) { return GetXData(transform, i, x); }, false, min, max);
}

int CMMBaseDataSet::GetMinMaxYData(double* min, double* max) const
{
    return minMax(
        GetNoofActivityData(), [this](int i, double* y) { return GetYData(i, y); }, false, min, max);
}

int CMMBaseDataSet::GetMinMaxYData(int transform, double* min, double* max) const
{
    if (!ValidTransform(transform))
        return 0;
    // Here refused points are skipped, so the y range covers the records that do have a y, and the
    // answer is 0 when none has.
    return minMax(
        GetNoofActivityData(), [&](int i, double* y) { return GetYData(transform, i, y); }, true, min, max);
}

// Empties the name, the records and the results. History, user information, header texts and the
// plot attributes stay as they are.
void CMMBaseDataSet::DeleteContents()
{
    m_strDataSetName.clear();
    DeleteAllActivityData();
    for (CMOutput& mm : m_mmOutputs)
        mm.DeleteContents();
}

// Records are appended as deep copies while results and attributes are replaced: assigning a set
// of 3 records to one that holds 2 leaves 5. For a plain copy, clear the target's records first.
CMMBaseDataSet& CMMBaseDataSet::operator=(const CMMBaseDataSet& other)
{
    if (this == &other)
        return *this; // appending its own records would double them
    CKineDataBase::operator=(other);
    for (const auto& record : other.m_activities)
        m_activities.push_back(std::make_unique<CMMActivity>(*record));
    m_mmOutputs = other.m_mmOutputs;
    m_curveAttribute = other.m_curveAttribute;
    m_nodeAttribute = other.m_nodeAttribute;
    return *this;
}

// ---- Storage -----------------------------------------------------------------------------------

CMMBaseDataSet::Records CMMBaseDataSet::ReadRecords(CArchive& ar)
{
    // The count comes from the stream and sizes the reserve below, so it is read with the smallest
    // record size as its bound. The records gather in a local list, which frees them if a later
    // one throws.
    const quint32 count = readBoundedCount(ar, kActivityRecordMinBytes, "activity records");
    Records records;
    records.reserve(count);
    for (quint32 i = 0; i < count; ++i) {
        auto record = std::make_unique<CMMActivity>();
        record->Serialize(ar);
        records.push_back(std::move(record));
    }
    return records;
}

// The count goes first because ReadRecords needs it to know how many records follow.
void CMMBaseDataSet::WriteRecords(CArchive& ar, const Records& records)
{
    ar << qint32(records.size());
    for (const auto& record : records)
        record->Serialize(ar);
}

void CMMBaseDataSet::SerializeActivityData(CArchive& ar)
{
    if (ar.IsStoring()) {
        WriteRecords(ar, m_activities);
        return;
    }
    // Read completely before the first append, so a damaged stream adds no records.
    Records records = ReadRecords(ar);
    for (auto& record : records)
        m_activities.push_back(std::move(record));
}

// Unlike the records, the results are replaced on reading. readResults returns a whole array, so
// the assignment does not happen if it throws.
void CMMBaseDataSet::SerializeMMOutput(CArchive& ar)
{
    if (ar.IsStoring())
        writeResults(ar, m_mmOutputs);
    else
        m_mmOutputs = readResults<CMOutput, 4>(ar);
}

void CMMBaseDataSet::SaveActivityDataArray(const QString& streamName, IStorage* storage)
{
    writeStream(storage, streamName, [this](CArchive& ar) { SerializeActivityData(ar); });
}

void CMMBaseDataSet::LoadActivityDataArray(const QString& streamName, IStorage* storage)
{
    readStream(storage, streamName, [this](CArchive& ar) { SerializeActivityData(ar); });
}

void CMMBaseDataSet::SaveMMOutputStream(const QString& streamName, IStorage* storage)
{
    writeStream(storage, streamName, [this](CArchive& ar) { SerializeMMOutput(ar); });
}

void CMMBaseDataSet::LoadMMOutputStream(const QString& streamName, IStorage* storage)
{
    readStream(storage, streamName, [this](CArchive& ar) { SerializeMMOutput(ar); });
}

void CMMBaseDataSet::SaveSet(const QString& setName, IStorage* parent, const WriteOwn& writeOwn)
{
    if (!parent)
        throwElementError(parent, setName, QStringLiteral("there is no parent storage"),
                          STG_E_INVALIDPOINTER);
    // Written aside and renamed over the set's storage once complete: a failure keeps the earlier one.
    const QString temporary = unusedElementName(parent, QStringLiteral("~EnzymeNew"));
    // The storage pointer lives inside this block, so the new storage is released before the
    // rename below, and also before DestroyElement when something throws.
    try {
        ComPtr<IStorage> set = createStorage(parent, temporary);
        SaveDataSetHdrInfo(m_strHeaderStream, set.get());
        SaveDataSetHistory(m_strHistoryStorage, set.get());
        SaveActivityDataArray(m_strActivityStream, set.get());
        SaveMMOutputStream(m_strMMOutputStream, set.get());
        if (writeOwn)
            writeOwn(set.get());
    } catch (...) {
        parent->DestroyElement(olestr(temporary));
        throw;
    }
    replaceElement(parent, temporary, setName);
    // Cleared only after the replacement went through, so a failed save leaves the set marked as
    // changed.
    m_nDirty = 0;
}

void CMMBaseDataSet::LoadSet(const QString& setName, IStorage* parent, CKineVersionCB* version,
                             const ReadOwn& readOwn)
{
    // The version source is borrowed for this one call. The destructor resets it on every way out,
    // exceptions included, so the set never keeps a pointer to a callback that may be gone later.
    struct VersionScope {
        CKineDataBase* set;
        ~VersionScope() { set->SetVersionSource(nullptr); }
    } scope{this};
    SetVersionSource(version);

    ComPtr<IStorage> set = openStorage(parent, setName);
    HeaderPart header;
    readStream(set.get(), m_strHeaderStream, [&](CArchive& ar) { header = ReadHeader(ar); });
    QList<Spectrum::CHistoryEvent> history = ReadHistory(m_strHistoryStorage, set.get());
    Records records;
    readStream(set.get(), m_strActivityStream, [&](CArchive& ar) { records = ReadRecords(ar); });
    Results mm;
    readStream(set.get(), m_strMMOutputStream, [&](CArchive& ar) { mm = readResults<CMOutput, 4>(ar); });
    // readOwn reads the derived set's part now and hands back a function that applies it later.
    // That way a failure in the derived part also leaves the set unchanged.
    const std::function<void()> applyOwn = readOwn ? readOwn(set.get()) : std::function<void()>();
    set = nullptr;

    // Everything was read: apply it (reading appends records, events and pairs).
    ApplyHeader(std::move(header));
    AppendHistory(history);
    for (auto& record : records)
        m_activities.push_back(std::move(record));
    m_mmOutputs = mm;
    if (applyOwn)
        applyOwn();
    // Runs after the records, the stored results and the derived part are in place, so that Update
    // sees the complete set.
    for (int transform = 0; transform < kTransformCount; ++transform)
        Update(transform);
    m_nDirty = 0;
}

// The order of the fields is the format, so reading and writing must change together, with the
// derived part last in both. This form holds only the name, the creation time, the first two user
// texts, the records and the results; history and header texts are not in it. No Update follows
// the reading, unlike in LoadSet.
void CMMBaseDataSet::SerializeSingleStream(CArchive& ar,
                                           const std::function<std::function<void()>(CArchive&)>& readOwn,
                                           const std::function<void(CArchive&)>& writeOwn)
{
    if (ar.IsStoring()) {
        ar << m_strDataSetName << m_creationTime << m_strUserText1 << m_strUserText2;
        WriteRecords(ar, m_activities);
        writeResults(ar, m_mmOutputs);
        if (writeOwn)
            writeOwn(ar);
        return;
    }
    QString name, text1, text2;
    TevUtil::CIntlDateTime time;
    ar >> name >> time >> text1 >> text2;
    Records records = ReadRecords(ar);
    const Results mm = readResults<CMOutput, 4>(ar);
    const std::function<void()> applyOwn = readOwn ? readOwn(ar) : std::function<void()>();
    m_strDataSetName = name;
    m_creationTime = time;
    m_strUserText1 = text1;
    m_strUserText2 = text2;
    for (auto& record : records)
        m_activities.push_back(std::move(record));
    m_mmOutputs = mm;
    if (applyOwn)
        applyOwn();
}

// Answers 0 for archive and file exceptions instead of passing them on; other exceptions still get
// through. It writes directly into the named stream, which STGM_CREATE replaces if it exists.
int CMMBaseDataSet::SaveFile(IStorage* storage, const QString& streamName)
{
    if (!storage)
        return 0;
    ComPtr<IStream> stream;
    if (FAILED(storage->CreateStream(olestr(streamName), STGM_CREATE | STGM_WRITE | STGM_SHARE_EXCLUSIVE, 0,
                                     0, stream.put())) ||
        !stream)
        return 0;
    try {
        CArchive ar(stream.get(), CArchive::store, streamName);
        Serialize(ar);
        // Closing here writes out buffered data inside the try block, so a late write error still
        // becomes a 0.
        ar.Close();
    } catch (const CArchiveException&) {
        return 0;
    } catch (const CFileException&) {
        return 0;
    }
    return 1;
}

int CMMBaseDataSet::LoadFile(IStorage* storage, const QString& streamName)
{
    if (!storage)
        return 0;
    ComPtr<IStream> stream;
    if (FAILED(storage->OpenStream(olestr(streamName), nullptr, STGM_READ | STGM_SHARE_EXCLUSIVE, 0,
                                   stream.put())) ||
        !stream)
        return 0;
    STATSTG stat;
    if (FAILED(stream->Stat(&stat, STATFLAG_NONAME)))
        return 0;
    // An empty stream counts as a successful load of nothing. Without this test Serialize would
    // run into the end of the archive and the load would fail.
    if (stat.cbSize.QuadPart == 0)
        return 1;
    try {
        CArchive ar(stream.get(), CArchive::load, streamName);
        Serialize(ar);
    } catch (const CArchiveException&) {
        return 0;
    } catch (const CFileException&) {
        return 0;
    }
    return 1;
}
