// Fuzz entry point of the instrument history list opening a log file (the records themselves have
// the event log's entry): the input is the file. Whatever it holds, the user's bytes survive: a log
// that opens lists its events and is left byte for byte as it was; a file that is no readable log is
// kept aside byte for byte, the user is told once and a new log starts with the one event that
// says so; a file that does not open is left alone. A log that opens takes one more event, which
// the next opening lists.
// The seed is a log the list wrote itself: ORVEXA_FUZZ_WRITE_SEED=<file> instrument_history_fuzz_replay <any
// folder> 0
#include "Common/TevUtil/RecordingMessageService.h"
#include "Spectro/Instruments/InstrumentBar/InstrumentBarResources.h"
#include "Spectro/Instruments/InstrumentBar/InstrumentHistory.h"
#include "Testing/FuzzHost.h"

#include <QDir>
#include <QFile>

#include <cstdint>

using InstrumentBar::CEventLogListCtrl;

namespace {

const char* const kEntry = "instrument history fuzz";
// Each event is a 72-byte record of the "Events" stream.
constexpr qint64 kEventRecordBytes = 72;

QDateTime fixedNow()
{
    return QDateTime(QDate(2026, 12, 15), QTime(12, 0, 0));
}

QByteArray bytesOf(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

struct Host {
    Host()
    {
        Testing::quietQtMessages();
        Testing::fuzzApplication("instrument_history_fuzz");
    }
    TevUtil::ScopedRecordingMessages messages;
    InstrumentBar::BarResourceScope resources;
};

// ORVEXA_FUZZ_WRITE_SEED=<file>: a log of three events, one with a line break and text beyond ASCII.
void writeSeed(const QString& path)
{
    QFile::remove(path);
    CEventLogListCtrl list;
    list.setClock(fixedNow);
    if (!list.Open(path) || !list.AddEntry(QStringLiteral("Lamp on")) ||
        !list.AddEntry(QStringLiteral("Baseline\nrepeated")) ||
        !list.AddEntry(QStringLiteral("Größe 260 nm")))
        Testing::fuzzFinding(kEntry, "the seed cannot be written", path);
    list.Close();
}

QStringList asideFiles(const QDir& dir)
{
    return dir.entryList({QStringLiteral("*.unreadable-*")}, QDir::Files);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static Host* host = new Host;
    Testing::writeSeedOnRequest(writeSeed);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("A.ilg"));
    const QByteArray input(reinterpret_cast<const char*>(data), qsizetype(size));
    Testing::writeFuzzInput(kEntry, path, data, size);
    host->messages.clear();
    CEventLogListCtrl list;
    list.setClock(fixedNow);
    const bool opened = Testing::boundedLoad(kEntry, size, 8, 1 << 20, [&] { return list.Open(path); });
    const QStringList aside = asideFiles(QDir(dir.path()));
    if (!opened) {
        if (!aside.isEmpty() || bytesOf(path) != input)
            Testing::fuzzFinding(kEntry, "a file that did not open was changed",
                                 QString::number(aside.size()));
        return 0;
    }
    int rows = list.rowCount();
    if (!aside.isEmpty()) {
        if (aside.size() != 1 || bytesOf(dir.filePath(aside[0])) != input)
            Testing::fuzzFinding(kEntry, "a damaged file was not kept as it was",
                                 aside.join(QLatin1Char(' ')));
        if (host->messages.ids() != QList<UINT>{InstrumentBar::IDS_LOG_MOVED_ASIDE} || rows != 1 ||
            !list.cellText(0, CEventLogListCtrl::DescriptionColumn).contains(aside[0]))
            Testing::fuzzFinding(kEntry, "a damaged file was kept aside without saying so",
                                 QString::number(rows));
    } else {
        if (!host->messages.ids().isEmpty())
            Testing::fuzzFinding(kEntry, "a log that opened gave a message",
                                 QString::number(host->messages.ids()[0]));
        if (rows > 0 && qint64(rows) * kEventRecordBytes > qint64(size))
            Testing::fuzzFinding(kEntry, "more events than the file can hold", QString::number(rows));
        list.Close();
        if (bytesOf(path) != input)
            Testing::fuzzFinding(kEntry, "reading a log changed its file", QString::number(rows));
        if (!list.Open(path) || list.rowCount() != rows)
            Testing::fuzzFinding(kEntry, "a log read twice lists otherwise",
                                 QString::number(list.rowCount()));
    }
    if (!list.AddEntry(QStringLiteral("appended")))
        return 0; // the log refused the write (no room for another event number): nothing changed
    list.Close();
    host->messages.clear();
    if (!list.Open(path) || list.rowCount() != rows + 1 || !host->messages.ids().isEmpty() ||
        asideFiles(QDir(dir.path())).size() != aside.size())
        Testing::fuzzFinding(kEntry, "an appended event is not listed next time",
                             QString::number(list.rowCount()));
    bool found = false;
    for (int row = 0; row < list.rowCount(); ++row)
        found =
            found || list.cellText(row, CEventLogListCtrl::DescriptionColumn) == QLatin1String("appended");
    if (!found)
        Testing::fuzzFinding(kEntry, "the appended event is missing", QString::number(list.rowCount()));
    list.Close();
    return 0;
}
