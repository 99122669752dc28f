/*
 * Converts regions to and from archive bytes and keeps region templates in compound files. Data
 * set streams and templates share one record layout through writeRecord and readRecords, so a
 * change to a record affects both. Template reading goes from opening the file, through the
 * streams, to decoding, and turns archive exceptions into a result code; DecodeRegions lets them
 * pass to its caller.
 */
#include "Spectro/SpectrumComponents/AreaMeter/RegionStore.h"

#include "Platform/Archive/Archive.h"
#include "Platform/Storage/Storage.h"

#include <QFile>

#include <cfloat>

namespace AreaMeter {

namespace {

// The smallest record: fixed fields and a one-byte string length.
constexpr quint64 kMinRecordBytes = 4 + 2 + 8 + 8 + 4 + 4 + 8 + 8 + 8 + 1;
constexpr quint64 kMaxStreamBytes = quint64(64) << 20;

const QString kContents = QStringLiteral("CONTENTS");
const QString kRootStore = QStringLiteral("ROOTSTORE");
// Compound files require exclusive sharing for the storages and streams inside them, so the same
// modes serve the file and its inner storage.
constexpr DWORD kCreate = STGM_CREATE | STGM_READWRITE | STGM_SHARE_EXCLUSIVE;
constexpr DWORD kRead = STGM_READ | STGM_SHARE_EXCLUSIVE;

// The casts fix each field's width in the stream, and readRecord must read the same fields in the
// same order. Area and result depend on a data set's points, so a template stores them as not set.
void writeRecord(CArchive& ar, const CAcRegionObj& r, bool asTemplate)
{
    ar << qint32(r.row) << qint16(r.areaId) << r.start << r.end << quint32(r.colour) << qint32(r.hatch)
       << r.divisor << (asTemplate ? DBL_MAX : r.area) << (asTemplate ? DBL_MAX : r.result) << r.description;
}

CAcRegionObj readRecord(CArchive& ar)
{
    CAcRegionObj r;
    qint32 row = 0, hatch = 0;
    qint16 id = 0;
    quint32 colour = 0;
    ar >> row >> id >> r.start >> r.end >> colour >> hatch >> r.divisor >> r.area >> r.result >>
        r.description;
    r.row = row;
    r.areaId = id;
    r.colour = colour;
    r.hatch = hatch;
    return r;
}

std::vector<CAcRegionObj> readRecords(CArchive& ar, qint32 count)
{
    // Tested before the conversion to unsigned, which would turn -1 into 2^64 - 1.
    if (count < 0)
        ar.ThrowError(CArchiveException::badIndex, QStringLiteral("a negative region count"));
    ar.CheckCount(quint64(count), kMinRecordBytes, "the region count");
    std::vector<CAcRegionObj> regions;
    // Reached only after the count check: at 55 bytes for the smallest record, 1,000 regions need
    // at least 55,000 bytes left.
    regions.reserve(size_t(count));
    for (qint32 i = 0; i < count; ++i)
        regions.push_back(readRecord(ar));
    return regions;
}

} // namespace

QByteArray EncodeRegions(const StoredRegions& s)
{
    QByteArray bytes;
    CArchive ar(&bytes, CArchive::store);
    // The count comes first although the records follow the widths, so the decoder has to hold it
    // until then.
    ar << qint32(s.regions.size()) << qint32(s.zeroBaseline) << s.factor << qint16(s.areaIdCounter);
    for (std::int32_t w : s.widths)
        ar << qint32(w);
    for (const CAcRegionObj& r : s.regions)
        writeRecord(ar, r, false);
    ar.Close();
    return bytes;
}

StoredRegions DecodeRegions(const QByteArray& bytes, const QString& fileName)
{
    // The archive takes a pointer to a non-const array, so it works on a copy of the caller's
    // bytes.
    QByteArray copy = bytes;
    CArchive ar(&copy, CArchive::load, fileName);
    StoredRegions s;
    qint32 count = 0, zero = 0;
    qint16 counter = 0;
    ar >> count >> zero >> s.factor >> counter;
    s.zeroBaseline = zero;
    s.areaIdCounter = counter;
    for (std::int32_t& w : s.widths) {
        qint32 v = 0;
        ar >> v;
        w = v;
    }
    s.regions = readRecords(ar, count);
    return s;
}

// The pointers are borrowed for the call and must not be null, as each is dereferenced.
QByteArray EncodeTemplateRegions(const std::vector<const CAcRegionObj*>& regions)
{
    QByteArray bytes;
    CArchive ar(&bytes, CArchive::store);
    ar << qint32(regions.size());
    for (const CAcRegionObj* r : regions)
        writeRecord(ar, *r, true);
    ar.Close();
    return bytes;
}

std::vector<CAcRegionObj> DecodeTemplateRegions(const QByteArray& bytes, const QString& fileName)
{
    QByteArray copy = bytes;
    CArchive ar(&copy, CArchive::load, fileName);
    qint32 count = 0;
    ar >> count;
    return readRecords(ar, count);
}

bool WriteTemplateFile(const QString& path, const std::vector<const CAcRegionObj*>& regions)
{
    // Built under a second name in the same folder, so the target is not touched before the new
    // file has been written and committed.
    const QString partial = path + QStringLiteral(".partial");
    bool ok = false;
    {
        QByteArray version;
        {
            CArchive ar(&version, CArchive::store);
            ar << 1.0;
            ar.Close();
        }
        // Declared in the inner block so that both storages are released before the rename;
        // Windows does not rename a file that is held open exclusively.
        ComPtr<IStorage> file, root;
        // The first failing step skips the rest. The inner storage is committed before the file
        // that contains it.
        ok = SUCCEEDED(StgCreateDocfile(partial, kCreate, file.put())) &&
             SUCCEEDED(WriteWholeStream(file.get(), kContents, version)) &&
             SUCCEEDED(file->CreateStorage(olestr(kRootStore), kCreate, 0, 0, root.put())) &&
             SUCCEEDED(WriteWholeStream(root.get(), kContents, EncodeTemplateRegions(regions))) &&
             SUCCEEDED(root->Commit(0)) && SUCCEEDED(file->Commit(0));
    }
    if (ok) {
        QFile::remove(path);
        ok = QFile::rename(partial, path);
    }
    if (!ok)
        QFile::remove(partial);
    return ok;
}

TemplateResult ReadTemplateFile(const QString& path, std::vector<CAcRegionObj>& regions, QString* error)
{
    ComPtr<IStorage> file;
    if (FAILED(StgOpenStorage(path, kRead, file.put())))
        return TemplateResult::Unopened;
    return ReadTemplateStorage(file.get(), path, regions, error);
}

TemplateResult ReadTemplateStorage(IStorage* file, const QString& fileName,
                                   std::vector<CAcRegionObj>& regions, QString* error)
{
    ComPtr<IStorage> root;
    QByteArray version, records;
    // A null storage ends here as Unopened. The version stream has to be readable, but its number
    // is not compared with anything.
    if (!file || FAILED(ReadWholeStream(file, kContents, kMaxStreamBytes, &version)) ||
        FAILED(file->OpenStorage(olestr(kRootStore), nullptr, kRead, nullptr, 0, root.put())) ||
        FAILED(ReadWholeStream(root.get(), kContents, kMaxStreamBytes, &records)))
        return TemplateResult::Unopened;
    try {
        // The decoder returns a complete list or throws, so after damage the caller's regions are
        // unchanged.
        regions = DecodeTemplateRegions(records, fileName);
    } catch (const CArchiveException& e) {
        if (error)
            *error = e.message();
        return TemplateResult::Damaged;
    }
    return TemplateResult::Ok;
}

} // namespace AreaMeter
