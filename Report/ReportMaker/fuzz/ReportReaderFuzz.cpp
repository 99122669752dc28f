// Fuzz entry point of the light report-file reader that background printing uses: any file is read
// or refused with an error, never with a crash or an allocation beyond the input; a file it reads
// holds as many object records as its count says.
#include "Report/ReportMaker/ReportFile.h"
#include "Testing/FuzzHost.h"

#include <cstdint>

namespace {

const char* const kEntry = "report reader fuzz";

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Testing::fuzzApplication("report_reader_fuzz");
    Testing::quietQtMessages();
    static const QString path =
        QDir(qEnvironmentVariable("ORVEXA_HOME")).filePath(QStringLiteral("input.rpt"));
    Testing::writeFuzzInput(kEntry, path, data, size);
    ReportMaker::CReportFile reader;
    // The storage layer holds the file's bytes; the records take no more than the bytes they came from.
    if (!Testing::boundedLoad(kEntry, size, 8, 256 << 10, [&] { return SUCCEEDED(reader.Open(path)); }))
        return 0;
    if (reader.objects().size() != reader.objectCount() || reader.state() != ReportMaker::CReportFile::Done)
        Testing::fuzzFinding(kEntry, "a file read with records missing", QString::number(size));
    return 0;
}
