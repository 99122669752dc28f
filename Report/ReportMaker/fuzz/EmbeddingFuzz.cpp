// Fuzz entry point of a report object's embedding read from a report file (CRGCntrItem's
// LoadEmbedding) with the real report controls: picture, legend, summary, history and report
// field, registered as their libraries register themselves. The input is the embedding's storage as
// a compound file (its class id chooses the control); it becomes "Embedding 1" of a report. The
// embedding loads or is refused with the archive's or the file's exception naming the report;
// nothing crashes and no allocation outgrows what the bytes can describe. With
// ORVEXA_FUZZ_WRITE_SEED set to a file name, the first call writes a new object of each control
// beside it and ends the program.
#include "Common/TevUtil/RecordingMessageService.h"
#include "Platform/Archive/FileException.h"
#include "Platform/Com/Activation.h"
#include "Report/History/IHistory.h"
#include "Report/LegendCtl/ILegendCtl.h"
#include "Report/Picture/IPicture.h"
#include "Report/ReportField/IReportField.h"
#include "Report/ReportMaker/RGCntrItem.h"
#include "Report/Summary/ISummary.h"
#include "Testing/FuzzHost.h"

#include <QDir>
#include <QFileInfo>

#include <dlfcn.h>

#include <cstdint>
#include <cstdlib>

namespace {

const char* const kEntry = "report embedding fuzz";
constexpr DWORD kCreate = STGM_CREATE | STGM_READWRITE | STGM_SHARE_EXCLUSIVE;

const struct {
    const char* library;
    CLSID clsid;
    const char* seed;
} kControls[] = {
    {PICTURE_LIBRARY, Picture::CLSID_PictureCtrl, "picture.stg"},
    {LEGENDCTL_LIBRARY, LegendCtl::CLSID_LegendCtlCtrl, "legend.stg"},
    {SUMMARY_LIBRARY, Summary::CLSID_SummaryCtrl, "summary.stg"},
    {HISTORY_LIBRARY, History::CLSID_HistoryCtrl, "history.stg"},
    {REPORTFIELD_LIBRARY, ReportField::CLSID_ReportFieldCtrl, "field.stg"},
};

void registerLibrary(const char* path)
{
    void* handle = ::dlopen(path, RTLD_NOW | RTLD_LOCAL);
    auto registerServer =
        handle ? reinterpret_cast<HRESULT (*)()>(::dlsym(handle, "DllRegisterServer")) : nullptr;
    if (!registerServer || registerServer() != S_OK)
        Testing::fuzzFinding(kEntry, "a control library cannot be registered", QString::fromLocal8Bit(path));
}

void writeSeeds(const QString& path)
{
    const QDir dir = QFileInfo(path).dir();
    for (const auto& control : kControls) {
        Testing::writeStorageSeeds(
            kEntry, dir.filePath(QString::fromLatin1(control.seed)), [&](IStorage* root) {
                ComPtr<IPersistStorage> persist;
                HRESULT hr = CoCreateInstance(control.clsid, nullptr, CLSCTX_INPROC_SERVER,
                                              IPersistStorage::iid, persist.putVoid());
                if (SUCCEEDED(hr))
                    hr = persist->InitNew(root);
                if (SUCCEEDED(hr))
                    hr = OleSave(persist.get(), root, TRUE);
                return hr;
            });
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static QApplication* app =
        (Testing::quietQtMessages(), Testing::fuzzApplication("report_embedding_fuzz"));
    (void)app;
    static const bool registered = [] {
        for (const auto& control : kControls)
            registerLibrary(control.library);
        return true;
    }();
    (void)registered;
    static TevUtil::ScopedRecordingMessages messages;
    Testing::writeSeedOnRequest([](const QString& path) {
        writeSeeds(path);
        std::exit(0);
    });
    const ComPtr<IStorage> input =
        Testing::fuzzCompoundFile(QByteArray(reinterpret_cast<const char*>(data), qsizetype(size)));
    if (!input)
        return 0;
    ComPtr<ILockBytes> bytes;
    ComPtr<IStorage> root, embedding;
    STATSTG stat{};
    if (FAILED(CreateILockBytesOnHGlobal(nullptr, TRUE, bytes.put())) ||
        FAILED(StgCreateDocfileOnILockBytes(bytes.get(), kCreate, 0, root.put())) ||
        FAILED(root->CreateStorage(olestr(QStringLiteral("Embedding 1")), kCreate, 0, 0, embedding.put())) ||
        FAILED(input->Stat(&stat, STATFLAG_NONAME)))
        return 0;
    // A damaged element is the input's own fault, not the reader's.
    if (FAILED(input->CopyTo(0, nullptr, nullptr, embedding.get())) ||
        FAILED(WriteClassStg(embedding.get(), stat.clsid)))
        return 0;
    embedding.reset();
    ReportMaker::CRGCntrItem item;
    item.SetItemNumber(1);
    messages.clear();
    Testing::boundedLoad(kEntry, size, 8, 4 << 20, [&] {
        try {
            item.LoadEmbedding(root.get(), QStringLiteral("fuzz.rpt"));
            return true;
        } catch (const CArchiveException& e) {
            if (e.m_strFileName != QLatin1String("fuzz.rpt"))
                Testing::fuzzFinding(kEntry, "a refusal that does not name the report", e.message());
        } catch (const CFileException& e) {
            if (!e.message().contains(QLatin1String("fuzz.rpt")))
                Testing::fuzzFinding(kEntry, "a refusal that does not name the report", e.message());
        }
        return false;
    });
    return 0;
}
