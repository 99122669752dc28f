// Fuzz entry point of the kept audit events' reader: any file beside the database gives events or
// none, never a crash; the events read, saved by their writer and read again, are the same, and
// once written to the database no file is left.
#include "Security/SecurityStore/KeptEvents.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

using Security::KeptEvent;
using Security::KeptEvents;

namespace {

[[noreturn]] void finding(const char* what, const QString& detail)
{
    std::fprintf(stderr, "kept events fuzz: %s: %s\n", what, qPrintable(detail));
    std::abort();
}

std::vector<KeptEvent> drained(KeptEvents& events)
{
    std::vector<KeptEvent> out;
    if (!events.writeAll([&](const KeptEvent& e) { out.push_back(e); }))
        finding("writing the events stopped", {});
    return out;
}

bool same(const std::vector<KeptEvent>& a, const std::vector<KeptEvent>& b)
{
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](const KeptEvent& x, const KeptEvent& y) {
        return x.userName == y.userName && x.dateTime == y.dateTime && x.text == y.text;
    });
}

// ORVEXA_FUZZ_WRITE_SEED=<file>: events kept by the writer, with quotes, a line break and text
// beyond ASCII.
void writeSeed(const QString& path, const QString& database)
{
    KeptEvents events;
    events.setDatabasePath(database);
    events.append({QStringLiteral("ann"), QStringLiteral("12/15/26  10:15:00"), QStringLiteral("Logged in")});
    events.append({QStringLiteral("bo"), QStringLiteral("12/15/26  10:16:30"),
                   QStringLiteral("Method \"A260\" saved\nas Ä.mth")});
    QString why;
    if (!events.saveToDisk(&why))
        finding("the seed cannot be written", why);
    const QStringList files = KeptEvents::filesBeside(database);
    QFile::remove(path);
    if (files.size() != 1 || !QFile::copy(files.front(), path) || !QFile::remove(files.front()))
        finding("the seed cannot be copied", path);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static QTemporaryDir dir;
    const QString database = dir.filePath(QStringLiteral("security.db"));
    static const bool seedWritten = [&] {
        if (qEnvironmentVariableIsSet("ORVEXA_FUZZ_WRITE_SEED"))
            writeSeed(qEnvironmentVariable("ORVEXA_FUZZ_WRITE_SEED"), database);
        return true;
    }();
    (void)seedWritten;
    {
        QFile f(database + QStringLiteral(".kept-events-fuzz"));
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
            finding("the input cannot be written", f.fileName());
        f.write(reinterpret_cast<const char*>(data), qint64(size));
    }
    KeptEvents events;
    events.setDatabasePath(database);
    events.loadFromDisk();
    // An event takes a line holding a JSON object: at least "{}" and more than that to be kept.
    if (events.size() > size / 2)
        finding("more events than the file can hold", QString::number(events.size()));
    QString why;
    if (!events.saveToDisk(&why))
        finding("the events cannot be saved", why);
    if (!events.empty() && KeptEvents::filesBeside(database).size() != 1)
        finding("the file read is left beside the saved one", KeptEvents::filesBeside(database).join(u' '));
    const std::vector<KeptEvent> first = drained(events);

    KeptEvents again;
    again.setDatabasePath(database);
    again.loadFromDisk();
    if (!same(drained(again), first))
        finding("saved events read back otherwise", QString::number(first.size()));
    const QStringList left = KeptEvents::filesBeside(database);
    for (const QString& file : left)
        QFile::remove(file);
    if (!left.isEmpty())
        finding("files are left after the events were written", left.join(u' '));
    return 0;
}
