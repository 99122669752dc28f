// Fuzz entry point of a report object's clipboard record as another process may leave it: a
// compound file whose stream "REPORTMAKERDATA" holds the object's name, link, rectangle and flags.
// Input that is a compound file is read as it stands; any other bytes are read as that stream's
// contents. A damaged record leaves the pasted object without the record's values, never crashes
// or allocates beyond what the stream can describe; what is read is written and read again to the
// same values.
#include "Platform/Archive/Archive.h"
#include "Report/ReportMaker/RGCntrItem.h"
#include "Testing/FuzzHost.h"
#include "Testing/TestControl/TestControl.h"

#include <QFile>
#include <QFileInfo>

#include <cstdint>

namespace {

using namespace ReportMaker;

const char* const kEntry = "clipboard record fuzz";

// The record's values as the item writes them.
QByteArray valuesOf(CRGCntrItem& item)
{
    QByteArray out;
    CArchive ar(&out, CArchive::store);
    item.SerializeData(ar);
    ar.Close();
    return out;
}

// The record's stream in a compound file.
QByteArray recordFile(const QByteArray& stream)
{
    ComPtr<ILockBytes> bytes;
    ComPtr<IStorage> storage;
    QByteArray out;
    if (FAILED(CreateILockBytesOnHGlobal(nullptr, TRUE, bytes.put())) ||
        FAILED(StgCreateDocfileOnILockBytes(bytes.get(), STGM_CREATE | STGM_READWRITE | STGM_SHARE_EXCLUSIVE,
                                            0, storage.put())) ||
        FAILED(WriteWholeStream(storage.get(), QStringLiteral("REPORTMAKERDATA"), stream)) ||
        FAILED(storage->Commit(0)) || FAILED(GetHGlobalFromILockBytes(bytes.get(), &out)))
        Testing::fuzzFinding(kEntry, "a record file cannot be made", QString::number(stream.size()));
    return out;
}

// ORVEXA_FUZZ_WRITE_SEED=<file>: the record of a linked object there (a compound file), and its
// stream alone as "record.bin" beside it.
void writeSeeds(const QString& path)
{
    CRGCntrItem item;
    item.SetName(QStringLiteral("Concentrations"));
    item.SetItemRect(1000, 2000, 3000, 2600);
    item.SetAllPages(TRUE);
    item.SetField(TRUE);
    Platform::Com::Variant data, link = Platform::Com::Variant::fromBool(true);
    Platform::Com::PutBstrVector(&data, {QStringLiteral("Samples"), QStringLiteral("Conc")});
    item.SetLinkValues(data, link);
    Platform::Com::Variant unused;
    item.SetLink(1, CLSID_DefaultLinkPane, Testing::CLSID_TestControl, &unused);
    QFile file(path), stream(QFileInfo(path).dir().filePath(QStringLiteral("record.bin")));
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(item.GetDataStorage()) <= 0 ||
        !stream.open(QIODevice::WriteOnly | QIODevice::Truncate) || stream.write(valuesOf(item)) <= 0)
        Testing::fuzzFinding(kEntry, "the seeds cannot be written", path);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Testing::fuzzApplication("clipboard_record_fuzz");
    Testing::quietQtMessages();
    static const bool registered = [] {
        Testing::TestControl::registerClass();
        return true;
    }();
    (void)registered;
    Testing::writeSeedOnRequest(writeSeeds);
    const QByteArray input(reinterpret_cast<const char*>(data), qsizetype(size));
    const bool compound = input.startsWith(QByteArray::fromHex("d0cf11e0a1b11ae1"));
    const QByteArray file = compound ? input : recordFile(input);
    CRGCntrItem item;
    const QByteArray before = valuesOf(item);
    const bool read =
        Testing::boundedLoad(kEntry, size, 4, 256 << 10, [&] { return item.ReadClipboardData(file); });
    if (!read) {
        if (valuesOf(item) != before)
            Testing::fuzzFinding(kEntry, "a refused record changed the object", QString::number(size));
        return 0;
    }
    const QByteArray values = valuesOf(item);
    CRGCntrItem again;
    if (!again.ReadClipboardData(item.GetDataStorage()))
        Testing::fuzzFinding(kEntry, "a written record cannot be read", QString::number(values.size()));
    if (valuesOf(again) != values)
        Testing::fuzzFinding(kEntry, "a written record reads as other values", QString::number(size));
    return 0;
}
