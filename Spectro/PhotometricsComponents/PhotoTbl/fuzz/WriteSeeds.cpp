// Writes the seeds of the table storage fuzz: for each table kind and each stream of its seed
// storage, a file of the selector byte and the stream as the table wrote it. Run by hand when the
// format changes: table_fuzz_seeds <folder>
#include "Spectro/PhotometricsComponents/PhotoTbl/fuzz/TableFuzzSeeds.h"

#include "Common/TevUtil/RecordingMessageService.h"
#include "Testing/FuzzHost.h"

#include <QDir>
#include <QFile>

#include <cstdio>

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <folder>\n", argv[0]);
        return 2;
    }
    Testing::fuzzApplication("table_fuzz_seeds");
    TevUtil::ScopedRecordingMessages messages;
    const char* kinds[] = {"unknown", "standards", "sep"};
    for (int kind = 0; kind < TableFuzz::kTableKinds; ++kind) {
        const TableFuzz::Seed seed = TableFuzz::writeSeed(kind);
        ComPtr<ILockBytes> lock;
        ComPtr<IStorage> storage;
        CreateILockBytesOnHGlobal(&seed.file, TRUE, lock.put());
        StgOpenStorageOnILockBytes(lock.get(), nullptr, STGM_READ | STGM_SHARE_EXCLUSIVE, nullptr, 0,
                                   storage.put());
        for (int i = 0; i < int(seed.streams.size()); ++i) {
            const auto& [sub, stream] = seed.streams[size_t(i)];
            ComPtr<IStorage> parent;
            storage->OpenStorage(olestr(sub), nullptr, STGM_READ | STGM_SHARE_EXCLUSIVE, nullptr, 0,
                                 parent.put());
            QByteArray bytes;
            if (!parent || FAILED(ReadWholeStream(parent.get(), stream, 1u << 24, &bytes))) {
                std::fprintf(stderr, "%s: %s cannot be read\n", kinds[kind], qPrintable(stream));
                return 1;
            }
            // Column names follow the language; the file names stay plain.
            const QString name = i == 0   ? QStringLiteral("record")
                                 : i == 1 ? QStringLiteral("list")
                                          : QStringLiteral("column-%1").arg(i - 1);
            QFile out(QDir(QString::fromLocal8Bit(argv[1]))
                          .filePath(QStringLiteral("%1-%2.bin").arg(QLatin1String(kinds[kind]), name)));
            if (!out.open(QIODevice::WriteOnly))
                return 1;
            out.putChar(char(TableFuzz::selector(kind, i)));
            out.write(bytes);
        }
    }
    return 0;
}
