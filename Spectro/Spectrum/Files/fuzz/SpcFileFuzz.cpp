// Fuzz entry point of the spectrum data file reader: any bytes either load, load in part or fail
// with a message that names the file and the element where the reading stopped; nothing crashes,
// the graph keeps no data set that memory does not hold, and (in builds without AddressSanitizer)
// no single allocation is larger than the bytes given, with a small allowance for the reader's
// buffers.
#include "Spectro/Spectrum/Files/SpecFileStruct.h"
#include "Testing/FuzzHost.h"
#include "Testing/FuzzReplay/MallocWatch.h"
#include "Testing/SpecFileHost/SpecFileTestHost.h"

#include <QApplication>

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // The fakes register their classes: in a registry of this run's own.
    static QApplication* app = (Testing::quietQtMessages(), Testing::fuzzApplication("spc_file_fuzz"));
    (void)app;
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    ComPtr<ILockBytes> lb;
    CreateILockBytesOnHGlobal(&bytes, TRUE, lb.put());
    ComPtr<IStorage> root;
    if (FAILED(StgOpenStorageOnILockBytes(lb.get(), nullptr, STGM_READ | STGM_SHARE_EXCLUSIVE, nullptr, 0,
                                          root.put())))
        return 0;
    Testing::SpecFileTestHost host(Testing::SpecFileTestHost::Panes::InProcess);
    host.loadPath = QStringLiteral("fuzzed.spc");
    // The last byte picks the format version, so that both header forms are read.
    const DWORD version =
        size && (data[size - 1] & 1) ? 256 : Spectrum::CSpecFileStruct::CurrentFormatVersion;
    Spectrum::CSpecFileStruct reader(&host, version);
    Testing::startMallocWatch();
    reader.Load(root.get());
    // The reader's own buffers (archive, stream names, the graph's object) need a little besides.
    const size_t allowance = 64 * 1024;
    if (const size_t largest = Testing::stopMallocWatch(); largest > size + allowance)
        Testing::fuzzFinding("spc fuzz", "allocation beyond the bytes present",
                             QStringLiteral("%1 bytes from a file of %2").arg(largest).arg(size));
    const Spectrum::CSpecFileProblem& problem = reader.GetProblem();
    if (problem.kind != Spectrum::CSpecFileProblem::None &&
        (problem.element.isEmpty() || !problem.message.contains(host.loadPath) ||
         !problem.message.contains(problem.element)))
        Testing::fuzzFinding("spc fuzz", "a failure that does not name the file and the element",
                             problem.message);
    QStringList shown;
    host.graph->GetDataSetNames(&shown);
    for (const QString& name : shown)
        if (!host.memory.FullNameExists(name))
            Testing::fuzzFinding("spc fuzz", "the graph holds a data set that memory does not", name);
    return 0;
}
