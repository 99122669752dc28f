// Fuzz entry point of the kinetics method file reader: the bytes are written as a method file and
// the method sheet's pages (measurement, sample preparation, file options) read it. Nothing may
// crash, no single allocation may exceed the input plus 1 MiB, and a file the sheet took must save
// and read again. With ORVEXA_FUZZ_WRITE_SEED set to a file name, the first call writes the seed
// there instead (a method file as the sheet saves it) and ends the program.
#include "Spectro/Kinetics/Method/MethodPropSheet.h"

#include "Common/TevUtil/RecordingMessageService.h"
#include "Testing/AllocationWatch/AllocationWatch.h"
#include "Testing/FuzzHost.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cstdint>
#include <cstdlib>

namespace {

using namespace Kinetics;

struct Host {
    Host()
    {
        Testing::fuzzApplication("kinetics_method_fuzz");
        Testing::quietQtMessages();
        sheet = new CMethodPropSheet;
        if (!sheet->CreatePages())
            std::abort();
        if (const QString seed = qEnvironmentVariable("ORVEXA_FUZZ_WRITE_SEED"); !seed.isEmpty())
            std::exit(sheet->SaveConfigFile(seed) ? 0 : 1);
    }
    QString file(const char* name) const { return QDir(folder.path()).filePath(QString::fromLatin1(name)); }
    TevUtil::ScopedRecordingMessages messages;
    QTemporaryDir folder;
    CMethodPropSheet* sheet = nullptr;
};

Host& host()
{
    static Host* h = new Host;
    return *h;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Host& h = host();
    const QString path = h.file("fuzz.kmd");
    {
        QFile out(path);
        if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate))
            std::abort();
        out.write(reinterpret_cast<const char*>(data), qint64(size));
    }
    h.messages.clear();
    Testing::startAllocationWatch();
    const BOOL loaded = h.sheet->LoadConfigFile(path);
    if (Testing::stopAllocationWatch() > size + (1u << 20))
        std::abort();
    if (loaded) {
        const QString again = h.file("again.kmd");
        if (!h.sheet->SaveConfigFile(again) || !h.sheet->LoadConfigFile(again))
            std::abort(); // what the sheet took must save and read back
    }
    QString version;
    CMethodPropSheet::ReadMethodVersion(path, version);
    return 0;
}
