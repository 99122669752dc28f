// Fuzz entry point of loading one data set of a spectrum file on disk into a report object: the
// input is the file; the entry looks for the first storage and data set the input names (as a
// user picks them from the file) and loads that into a spectrum graph or a history, as the last
// byte chooses. Nothing crashes, the answer is one the function documents, and no single request
// for memory is larger than the file with an allowance for the hidden graph.
#include "Platform/Archive/Archive.h"
#include "Report/History/HistoryCtrl.h"
#include "Spectro/ModuleFramework/PaneWrappers.h"
#include "Spectro/Spectrum/Document/LoadFromFile.h"
#include "Spectro/Spectrum/Files/SpecFileStruct.h"
#include "Spectro/SpectrumGraph/SpectrumGraph.h"
#include "Testing/AllocationWatch/AllocationWatch.h"
#include "Testing/FuzzHost.h"

#include <QFile>
#include <QWidget>

#include <cstdint>

namespace {

using Spectrum::CSpecFileStruct;

constexpr DWORD kRead = STGM_READ | STGM_SHARE_EXCLUSIVE;

ComPtr<IStorage> child(IStorage* parent, const QString& name)
{
    ComPtr<IStorage> out;
    if (parent)
        parent->OpenStorage(olestr(name), nullptr, kRead, nullptr, 0, out.put());
    return out;
}

QString firstString(IStorage* parent, const QString& name)
{
    ComPtr<IStream> stream;
    QString text;
    if (!parent || FAILED(parent->OpenStream(olestr(name), nullptr, kRead, 0, stream.put())) || !stream)
        return text;
    try {
        CArchive ar(stream.get(), CArchive::load);
        ar >> text;
    } catch (const CArchiveException&) {
    }
    return text;
}

QString firstElement(IStorage* storage, const QString& prefix)
{
    ComPtr<IEnumSTATSTG> elements;
    STATSTG stat{};
    QString found;
    if (!storage || FAILED(storage->EnumElements(0, nullptr, 0, elements.put())) || !elements)
        return found;
    while (found.isEmpty() && elements->Next(1, &stat, nullptr) == S_OK) {
        const QString name = fromOleStr(stat.pwcsName);
        CoTaskMemFree(stat.pwcsName);
        stat = {};
        if (name.startsWith(prefix) && name.size() > prefix.size() && name[prefix.size()].isDigit())
            found = name;
    }
    return found;
}

struct Host {
    Host()
    {
        Testing::quietQtMessages();
        Testing::fuzzApplication("load_from_file_fuzz");
        SpectrumGraph::CSpectrumGraph::registerClass();
        History::CHistoryCtrl::registerClass();
        path = dir.filePath(QStringLiteral("input.spc"));
        parent = new QWidget;
    }
    QTemporaryDir dir;
    QString path;
    QWidget* parent = nullptr;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static Host* host = new Host;
    Testing::writeFuzzInput("load from file fuzz", host->path, data, size);
    QString storageName, dataSetName;
    {
        ComPtr<IStorage> root;
        if (SUCCEEDED(StgOpenStorage(host->path, kRead, root.put())) && root) {
            const ComPtr<IStorage> storage =
                child(root.get(), firstElement(root.get(), CSpecFileStruct::DataStorage));
            storageName = firstString(storage.get(), CSpecFileStruct::DataStorageName);
            const ComPtr<IStorage> group = child(storage.get(), CSpecFileStruct::DataSetGroup);
            const ComPtr<IStorage> set =
                child(group.get(), firstElement(group.get(), CSpecFileStruct::DataSet));
            dataSetName = firstString(set.get(), CSpecFileStruct::DataSetHeaderInfo);
        }
    }
    const bool history = size && (data[size - 1] & 1);
    ComPtr<IUnknown> object;
    if (FAILED(CoCreateInstance(history ? Spectrum::CLSID_HistoryControl : SpectrumGraph::CLSID_SpectrumGraph,
                                object)))
        Testing::fuzzFinding("load from file fuzz", "the report object cannot be made", QString());
    IUnknown* target = object.get();
    Testing::startAllocationWatch();
    const HRESULT hr =
        Spectrum::LoadDataSetFromFile(host->path, storageName, dataSetName, &target, host->parent);
    const size_t largest = Testing::stopAllocationWatch();
    if (hr != S_OK && hr != STG_E_READFAULT && hr != E_FAIL)
        Testing::fuzzFinding("load from file fuzz", "an answer the function does not give",
                             QString::number(hr));
    if (largest > 4 * size + (1u << 20))
        Testing::fuzzFinding("load from file fuzz", "an allocation beyond the file's means",
                             QStringLiteral("%1 bytes from a file of %2").arg(largest).arg(size));
    return 0;
}
