// Fuzz entry point of the report-file test on disk: any file is answered yes or no, never with a
// crash or an allocation beyond the input; a yes only for a compound file whose "Contents" stream
// starts with the report signature.
#include "Report/ReportMaker/RGHelpers.h"
#include "Testing/FuzzHost.h"

#include <QtEndian>

#include <cstdint>

namespace {

const char* const kEntry = "report file fuzz";

// ORVEXA_FUZZ_WRITE_SEED=<file>: a report file's signature with the rest of a contents stream.
void writeReportFileSeed(const QString& path)
{
    ComPtr<IStorage> root;
    QByteArray contents(4, '\0');
    qToLittleEndian<quint32>(ReportMaker::kReportSignature, contents.data());
    contents += QByteArray("\x02\x00\x00\x00\x01\x00\x00\x00", 8);
    if (FAILED(StgCreateDocfile(path, STGM_CREATE | STGM_READWRITE | STGM_SHARE_EXCLUSIVE, root.put())) ||
        FAILED(WriteWholeStream(root.get(), QStringLiteral("Contents"), contents)))
        Testing::fuzzFinding(kEntry, "the seed cannot be written", path);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Testing::fuzzApplication("report_file_fuzz");
    Testing::quietQtMessages();
    Testing::writeSeedOnRequest(writeReportFileSeed);
    static const QString path =
        QDir(qEnvironmentVariable("ORVEXA_HOME")).filePath(QStringLiteral("input.rpt"));
    Testing::writeFuzzInput(kEntry, path, data, size);
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    // The storage layer holds the file's bytes: nothing beyond them and its sector buffers.
    if (!Testing::boundedLoad(kEntry, size, 2, 64 << 10,
                              [&] { return ReportMaker::IsReportFileOnDisk(path); }))
        return 0;
    // A yes: the same bytes, opened as a compound file in memory, start their contents with the
    // signature.
    const ComPtr<IStorage> storage = Testing::fuzzCompoundFile(bytes);
    const ComPtr<IStream> contents =
        storage ? Spectrum::OpenSubStream(storage.get(), QStringLiteral("Contents")) : ComPtr<IStream>();
    uchar first[4] = {};
    ULONG read = 0;
    if (!contents || FAILED(contents->Read(first, sizeof first, &read)) || read != sizeof first ||
        qFromLittleEndian<quint32>(first) != ReportMaker::kReportSignature)
        Testing::fuzzFinding(kEntry, "a report file without the signature", QString::number(size));
    return 0;
}
