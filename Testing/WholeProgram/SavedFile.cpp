/*
 * Flattens a compound file into a map from stream path to bytes and decodes a history stream into
 * events. Both streamsOf overloads open the root read-only and hand one storage to a recursive
 * walk that fills the caller's map. A test picks a stream from that map, passes it to
 * historyEvents and may reduce the result with descriptions. A storage that cannot be opened adds
 * nothing and raises no error.
 */
#include "Testing/WholeProgram/SavedFile.h"

#include "Platform/Com/Activation.h"
#include "Platform/Storage/Storage.h"
#include "Testing/StorageHelpers.h"

#include <QDataStream>

#include <algorithm>

namespace WholeProgram {

namespace {

// Every stream below a compound file's storage, by its path ("Sample 1/Header"); empty when the
// file or the storage cannot be opened.
void collectStreams(IStorage* storage, const QString& prefix, QMap<QString, QByteArray>& out)
{
    ComPtr<IEnumSTATSTG> elements;
    if (FAILED(storage->EnumElements(0, nullptr, 0, elements.put())))
        return;
    STATSTG stat{};
    while (elements->Next(1, &stat, nullptr) == S_OK) {
        const QString name = fromOleStr(stat.pwcsName);
        // Next leaves the name's memory to the caller, so it is freed for each element, whatever
        // its type.
        CoTaskMemFree(stat.pwcsName);
        if (stat.type == STGTY_STREAM) {
            out.insert(prefix + name, Testing::streamBytes(storage, name));
        } else if (stat.type == STGTY_STORAGE) {
            ComPtr<IStorage> child;
            // Compound files require exclusive sharing for a nested storage; one that fails to
            // open is skipped and its siblings still collected.
            if (SUCCEEDED(storage->OpenStorage(olestr(name), nullptr, STGM_READ | STGM_SHARE_EXCLUSIVE,
                                               nullptr, 0, child.put())))
                collectStreams(child.get(), prefix + name + QLatin1Char('/'), out);
        }
    }
}

} // namespace

// Every stream of a compound file, by its path.
QMap<QString, QByteArray> streamsOf(const QString& file)
{
    QMap<QString, QByteArray> out;
    ComPtr<IStorage> root;
    if (SUCCEEDED(StgOpenStorage(file, STGM_READ | STGM_SHARE_DENY_NONE, root.put())))
        collectStreams(root.get(), QString(), out);
    return out;
}
QMap<QString, QByteArray> streamsOf(const QString& file, const QString& storageName)
{
    QMap<QString, QByteArray> out;
    ComPtr<IStorage> root, storage;
    if (SUCCEEDED(StgOpenStorage(file, STGM_READ | STGM_SHARE_DENY_NONE, root.put())) &&
        SUCCEEDED(root->OpenStorage(olestr(storageName), nullptr, STGM_READ | STGM_SHARE_EXCLUSIVE, nullptr,
                                    0, storage.put())))
        collectStreams(storage.get(), storageName + QLatin1Char('/'), out);
    return out;
}

QList<HistoryEvent> historyEvents(const QByteArray& stream)
{
    QDataStream in(stream);
    // QDataStream reads big-endian unless told otherwise.
    in.setByteOrder(QDataStream::LittleEndian);
    auto text = [&in] {
        quint8 shortLength = 0;
        in >> shortLength;
        quint32 length = shortLength;
        // Length bytes 05 mean 5; FF 2C 01 means 300; FF FF FF puts the length in the next four
        // bytes.
        if (shortLength == 0xFF) {
            quint16 wide = 0;
            in >> wide;
            length = wide;
            if (wide == 0xFFFF)
                in >> length;
        }
        // The cap of 1048576 bytes keeps a damaged length from allocating gigabytes.
        QByteArray bytes(qsizetype(std::min<quint32>(length, 1u << 20)), '\0');
        in.readRawData(bytes.data(), int(bytes.size()));
        return QString::fromLocal8Bit(bytes);
    };
    QList<HistoryEvent> events;
    while (!in.atEnd() && in.status() == QDataStream::Ok) {
        HistoryEvent e;
        qint32 status = 0;
        double date = 0.0;
        in >> e.number >> status;
        // Status and date are read only to reach the source field behind them.
        in.readRawData(reinterpret_cast<char*>(&date), sizeof date);
        in >> e.source;
        e.user = text();
        e.description = text();
        // An event cut off by the stream's end is dropped; earlier ones stay.
        if (in.status() != QDataStream::Ok)
            break;
        events << e;
    }
    return events;
}
QStringList descriptions(const QList<HistoryEvent>& events)
{
    QStringList out;
    for (const HistoryEvent& e : events)
        out << e.description;
    return out;
}

} // namespace WholeProgram
