// Fuzz entry point of the report document's "Contents" stream and its object records: any bytes,
// read as the "Contents" of a report whose other parts are sound (its printer configuration and
// four test controls as "Embedding 1" to "Embedding 4"), are read or refused with the archive's
// exception, never with a crash, a hang or an allocation beyond what the input can describe. What
// is read keeps every object on a page of the report, in contiguous slots, under its own number.
#include "Common/TevUtil/RecordingMessageService.h"
#include "Platform/Archive/Archive.h"
#include "Report/ReportMaker/RGDoc.h"
#include "Testing/FuzzHost.h"
#include "Testing/TestControl/TestControl.h"

#include <QTemporaryDir>

#include <cstdint>
#include <set>

namespace {

using namespace ReportMaker;

const char* const kEntry = "report contents fuzz";
const QString kContents = QStringLiteral("Contents");
constexpr DWORD kCreate = STGM_CREATE | STGM_READWRITE | STGM_SHARE_EXCLUSIVE;

// The report's other parts: its printer configuration and four controls.
ComPtr<IStorage> templateReport()
{
    ComPtr<ILockBytes> bytes;
    ComPtr<IStorage> root;
    if (FAILED(CreateILockBytesOnHGlobal(nullptr, TRUE, bytes.put())) ||
        FAILED(StgCreateDocfileOnILockBytes(bytes.get(), kCreate, 0, root.put())))
        return {};
    CPrinterCfg(nullptr).SerializeToStorage(root.get(), TRUE);
    for (int n = 1; n <= 4; ++n) {
        ComPtr<IPersistStorage> control;
        ComPtr<IStorage> storage;
        if (FAILED(CoCreateInstance(Testing::CLSID_TestControl, nullptr, CLSCTX_INPROC_SERVER,
                                    IPersistStorage::iid, control.putVoid())) ||
            FAILED(root->CreateStorage(olestr(QStringLiteral("Embedding %1").arg(n)), kCreate, 0, 0,
                                       storage.put())) ||
            FAILED(control->InitNew(storage.get())) || FAILED(OleSave(control.get(), storage.get(), TRUE)))
            return {};
    }
    return root;
}

// ORVEXA_FUZZ_WRITE_SEED=<file>: a new report's "Contents" there, and beside it the "Contents" of
// a report with three objects on page 1 and one on page 0.
void writeSeeds(const QString& path)
{
    QTemporaryDir dir;
    for (const bool four : {false, true}) {
        CRGDoc doc;
        doc.OnNewDocument();
        if (four)
            for (const int page : {1, 1, 1, 0})
                doc.AddItemToPage(doc.CreateItem(Testing::CLSID_TestControl), page);
        const QString file = dir.filePath(QStringLiteral("seed.rpt"));
        ComPtr<IStorage> root;
        QByteArray contents;
        if (!doc.OnSaveDocument(file) ||
            FAILED(StgOpenStorage(file, STGM_READ | STGM_SHARE_DENY_WRITE, root.put())) ||
            FAILED(ReadWholeStream(root.get(), kContents, 1 << 20, &contents)))
            Testing::fuzzFinding(kEntry, "the seed cannot be written", file);
        QFile out(four ? QFileInfo(path).dir().filePath(QStringLiteral("four-objects.bin")) : path);
        if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate) || out.write(contents) != contents.size())
            Testing::fuzzFinding(kEntry, "the seed cannot be written", out.fileName());
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Testing::fuzzApplication("report_contents_fuzz");
    Testing::quietQtMessages();
    static const bool started = [] {
        Testing::TestControl::registerClass();
        ReportMaker::SetPrinterProvider([] {
            ReportMaker::CPrinterList list;
            list.printers.push_back({{QString(), QStringLiteral("Laser"), QString(), 1}, {}});
            list.defaultPrinter = 0;
            return list;
        });
        return true;
    }();
    (void)started;
    static TevUtil::ScopedRecordingMessages messages; // a version message answers itself
    Testing::writeSeedOnRequest(writeSeeds);
    static const ComPtr<IStorage> sound = templateReport();
    if (!sound)
        Testing::fuzzFinding(kEntry, "the report's other parts cannot be made", QString());

    ComPtr<ILockBytes> bytes;
    ComPtr<IStorage> root;
    if (FAILED(CreateILockBytesOnHGlobal(nullptr, TRUE, bytes.put())) ||
        FAILED(StgCreateDocfileOnILockBytes(bytes.get(), kCreate, 0, root.put())) ||
        FAILED(sound->CopyTo(0, nullptr, nullptr, root.get())) ||
        FAILED(WriteWholeStream(root.get(), kContents,
                                QByteArray(reinterpret_cast<const char*>(data), qsizetype(size)))))
        Testing::fuzzFinding(kEntry, "the input cannot be stored", QString::number(size));

    CRGDoc doc;
    std::unique_ptr<CReportBody> body;
    // Pages take no bytes of the stream: their fixed limit is the reader's allowance.
    const size_t allowance = (64 << 10) + size_t(kMaxReportPages) * sizeof(CPage);
    Testing::boundedLoad(kEntry, size, 2, allowance, [&] {
        try {
            body = doc.ReadReport(root.get(), QStringLiteral("fuzz.rpt"));
        } catch (const CArchiveException&) {
        }
        return bool(body);
    });
    if (!body)
        return 0;
    if (body->pages.size() < 2 || body->pages.size() > kMaxReportPages)
        Testing::fuzzFinding(kEntry, "a report of a page count out of range",
                             QString::number(body->pages.size()));
    if (body->currentPage < 1 || size_t(body->currentPage) >= body->pages.size())
        Testing::fuzzFinding(kEntry, "a current page out of range", QString::number(body->currentPage));
    size_t placed = 0;
    std::set<DWORD> numbers;
    for (size_t p = 0; p < body->pages.size(); ++p)
        for (int i = 0; i < body->pages[p].GetCount(); ++i) {
            const CRGCntrItem* item = body->pages[p].GetAt(i);
            if (!item || item->GetPageSlot() != i || size_t(item->GetPageNumber()) != p)
                Testing::fuzzFinding(kEntry, "an object out of its place", QString::number(p));
            if (!numbers.insert(item->GetItemNumber()).second)
                Testing::fuzzFinding(kEntry, "two objects under one number",
                                     QString::number(item->GetItemNumber()));
            ++placed;
        }
    if (placed != body->items.size())
        Testing::fuzzFinding(kEntry, "an object on no page", QString::number(body->items.size()));
    return 0;
}
