// Fuzz entry point of the earlier package's data file reader: the input is the file, read with
// the spectrum filter and with the time-course filter. Nothing crashes; a file read has at least
// two points and no more than its bytes can hold; a refused one leaves no arrays; and no single
// request for memory is larger than the arrays the bytes could fill (or the reader's buffers).
// The seed is a spectrum as the writer saves it:
// ORVEXA_FUZZ_WRITE_SEED=<file> legacy_files_fuzz_replay <any folder> 0
#include "Common/TevUtil/IntlDateTime.h"
#include "Common/TevUtil/RecordingMessageService.h"
#include "Import/LegacyFiles/LegacyFiles.h"
#include "Testing/AllocationWatch/AllocationWatch.h"
#include "Testing/FuzzHost.h"

#include <QFile>

#include <algorithm>
#include <cstdint>

namespace {

using namespace LegacyFiles;

struct Host {
    Host()
    {
        Testing::quietQtMessages();
        Testing::fuzzApplication("legacy_files_fuzz");
        path = dir.filePath(QStringLiteral("input.spc"));
        if (qEnvironmentVariableIsSet("ORVEXA_FUZZ_WRITE_SEED")) {
            const double y[] = {0.125, 0.25, 0.5, 0.75, 1.0, 0.5, 0.25};
            if (!WriteLumetaSpectrumFile(qEnvironmentVariable("ORVEXA_FUZZ_WRITE_SEED"), 1, 2, 1, 1, 400.0f,
                                         700.0f, QStringLiteral("seed"),
                                         TevUtil::CIntlDateTime(2026, 12, 15, 6, 0, 0), WORD(std::size(y)),
                                         y))
                Testing::fuzzFinding("legacy files fuzz", "the seed cannot be written", QString());
        }
    }
    QTemporaryDir dir;
    QString path;
    TevUtil::ScopedRecordingMessages messages;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static Host* host = new Host;
    Testing::writeFuzzInput("legacy files fuzz", host->path, data, size);
    for (int filter : {kFilterSpectra, kFilterTimeCourses}) {
        // A slit code the reader cannot place asks the user: the recording service answers.
        host->messages.clear();
        std::unique_ptr<double[]> x, y;
        int count = 0, mode = 0, raw = 0;
        TevUtil::CIntlDateTime time;
        QString comment;
        QStringList labels, values;
        TimeCourseInfo course;
        Testing::startAllocationWatch();
        const BOOL ok = ReadLumetaDataFile(host->path, x, y, &count, &mode, &time, &comment, &raw, &labels,
                                           &values, filter, &course);
        const size_t largest = Testing::stopAllocationWatch();
        // Two arrays of doubles for at most (size / 4) floats, or the reader's own buffers.
        if (largest > std::max<size_t>(2 * size, 64 * 1024))
            Testing::fuzzFinding("legacy files fuzz", "an allocation beyond the file's means",
                                 QStringLiteral("%1 bytes from a file of %2").arg(largest).arg(size));
        if (ok && (!x || !y || count < kMinPoints || qint64(count) * 4 > qint64(size)))
            Testing::fuzzFinding("legacy files fuzz", "a file read with points it cannot hold",
                                 QString::number(count));
        if (!ok && (x || y))
            Testing::fuzzFinding("legacy files fuzz", "a refused file leaves arrays", QString());
    }
    return 0;
}
