// Writes the seed corpora of the kinetics main table's fuzz entries: activity blocks the table
// writes (<folder>/activity) and row records as rows store themselves (<folder>/row).
//   kinemaingrid_fuzz_seeds <corpus folder>
#include "Platform/Storage/Storage.h"
#include "Spectro/KineticsComponents/KineMainGrid/ActivityTransfer.h"
#include "Spectro/KineticsComponents/KineMainGrid/KineticsData.h"

#include <QByteArray>

#include <cstdio>
#include <fstream>
#include <string>

// Returns 2 for a wrong call, 1 when a seed could not be written and 0 otherwise. Each group stops
// at its first failure, but the rows are still tried after a failed activity block.
int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <folder>\n", argv[0]);
        return 2;
    }
    using namespace KineMainGrid;
    // Both subfolders must exist beforehand, since an ofstream creates files but no folders.
    const std::string folder = std::string(argv[1]) + "/activity";
    const std::string rows = std::string(argv[1]) + "/row";
    auto write = [&](const char* name, const ActivityTransfer& transfer) {
        const auto block = WriteActivityTransfer(transfer);
        // Binary mode keeps a byte of value 10 from being turned into two on Windows.
        std::ofstream out(folder + "/" + name, std::ios::binary);
        out.write(reinterpret_cast<const char*>(block->data()), std::streamsize(block->size()));
        return bool(out);
    };
    ActivityTransfer two;
    two.entries = {{u"Sample1", 0.61029}, {u"\u91761", 1.5}};
    two.skipped = true;
    ActivityTransfer one;
    // The last character lies beyond 16 bits and takes two UTF-16 units.
    one.entries = {{u"caf\u00e9 \U0001F600", -2.0}};
    const bool ok = write("activity-two.seed", two) && write("activity-one.seed", one) &&
                    write("activity-none.seed", ActivityTransfer{});
    // Rows: with results, without them, and with texts beyond 255 bytes.
    const double t[] = {0, 1, 2, 3, 4, 5};
    const double a[] = {0.1, 0.12, 0.13, 0.15, 0.16, 0.18};
    auto row = [&](const char* file, const QString& name, double start, double end, const QString& comment) {
        KineticsRowValues v;
        v.name = name;
        v.times = t;
        v.values = a;
        v.count = 6;
        v.activityStart = start;
        v.activityEnd = end;
        v.comment = comment;
        auto* r = new CKineticsData(name, nullptr);
        r->Fill(v);
        r->OnAdded();
        ComPtr<IStream> stream;
        bool written = SUCCEEDED(CreateStreamOnHGlobal(nullptr, TRUE, stream.put())) &&
                       SUCCEEDED(r->Save(stream.get(), TRUE));
        // Rows are reference counted, so the one made by new is given back and not deleted.
        r->Release();
        QByteArray bytes;
        LARGE_INTEGER zero{};
        // Save leaves the position at the end, where a read would return nothing.
        if (written)
            stream->Seek(zero, STREAM_SEEK_SET, nullptr);
        char buffer[4096];
        ULONG got = 0;
        // A read at the end of the stream still succeeds, so only a count of 0 stops the loop.
        while (written && SUCCEEDED(stream->Read(buffer, sizeof buffer, &got)) && got > 0)
            bytes.append(buffer, got);
        std::ofstream out(rows + "/" + file, std::ios::binary);
        out.write(bytes.constData(), bytes.size());
        return written && bool(out);
    };
    // The region decides about results: 1 to 4 covers four points, enough for a line, while 2 to 2
    // covers just one. The comment of 70000 letters also exceeds 65535, the most a 16-bit length
    // can hold.
    const bool rowsOk = row("results.seed", QStringLiteral("Run 1"), 1, 4, QStringLiteral("ok")) &&
                        row("none.seed", QStringLiteral("\u91761"), 2, 2, QString()) &&
                        row("long.seed", QString(300, u'n'), 0, 5, QString(70000, u'c'));
    return ok && rowsOk ? 0 : 1;
}
