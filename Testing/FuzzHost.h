// What a fuzz entry point of a component stands on: a widget application over a registry and home
// of the run's own, and the input bytes opened as a compound file.
#pragma once

#include "Platform/Storage/Storage.h"
#include "Testing/FuzzReplay/MallocWatch.h"
#include "Testing/RegistryAndHome.h"
#include "Testing/StorageHelpers.h"

#include <QApplication>
#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMap>
#include <QScreen>
#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>

namespace Testing {

// Made on the first call, offscreen, with a temporary registry and home; later calls answer it.
inline QApplication* fuzzApplication(const char* programName)
{
    static QApplication* app = [programName] {
        static int argc = 1;
        static QByteArray name(programName);
        static char* argv[] = {name.data(), nullptr};
        qputenv("QT_QPA_PLATFORM", "offscreen");
        static QTemporaryDir dir;
        Testing::useRegistryAndHomeBelow(dir.path());
        return new QApplication(argc, argv);
    }();
    return app;
}

// Damaged input makes the readers warn on every turn: a fuzz run keeps Qt's messages to itself.
inline void quietQtMessages()
{
    qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString&) {});
}

// A finding of the entry point <entry>: said on stderr, then the program ends, so that the
// replay and libFuzzer both stop on that input.
[[noreturn]] inline void fuzzFinding(const char* entry, const char* what, const QString& detail)
{
    std::fprintf(stderr, "%s: %s: %s\n", entry, what, qPrintable(detail));
    std::abort();
}

// The input written whole into the file at <path> (its folder made when missing), for readers
// that open a file by name; a file that cannot be written is the entry's finding.
inline void writeFuzzInput(const char* entry, const QString& path, const uint8_t* data, size_t size)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
        file.write(reinterpret_cast<const char*>(data), qint64(size)) != qint64(size))
        fuzzFinding(entry, "the input cannot be written", path);
}

// The bytes opened for reading as a compound file; null when they are not one.
inline ComPtr<IStorage> fuzzCompoundFile(const QByteArray& bytes)
{
    ComPtr<ILockBytes> lock;
    ComPtr<IStorage> storage;
    if (FAILED(CreateILockBytesOnHGlobal(nullptr, TRUE, lock.put())))
        return {};
    ULONG written = 0;
    if (FAILED(lock->WriteAt(ULARGE_INTEGER{}, bytes.constData(), ULONG(bytes.size()), &written)) ||
        FAILED(StgOpenStorageOnILockBytes(lock.get(), nullptr, STGM_READ | STGM_SHARE_EXCLUSIVE, nullptr, 0,
                                          storage.put())))
        return {};
    return storage;
}

// The most a graph window keeps of itself, an image as large as the screen: a fixed cost of
// showing a document's graphs, whatever the input.
inline size_t screenImageBytes()
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    return screen ? 4 * size_t(screen->virtualSize().width()) * size_t(screen->virtualSize().height()) : 0;
}

// Runs load, watching the C allocator: a single request beyond what the input's bytes can describe
// (perBytes times its size, plus a fixed allowance for the reader's and Qt's own buffers) is a
// finding, the mark of a size or count taken from the input unchecked. Answers what load answers.
template <class Load>
auto boundedLoad(const char* entry, size_t inputSize, size_t perBytes, size_t allowance, Load load)
{
    startMallocWatch();
    auto result = load();
    const size_t largest = stopMallocWatch();
    if (largest > perBytes * inputSize + allowance)
        fuzzFinding(entry, "an allocation beyond the input's means",
                    QStringLiteral("%1 bytes from %2").arg(largest).arg(inputSize));
    return result;
}

// Once per run, when ORVEXA_FUZZ_WRITE_SEED names a file: `write` makes the entry's seed there.
template <class Write> void writeSeedOnRequest(Write write)
{
    static const bool done = [&] {
        if (qEnvironmentVariableIsSet("ORVEXA_FUZZ_WRITE_SEED"))
            write(qEnvironmentVariable("ORVEXA_FUZZ_WRITE_SEED"));
        return true;
    }();
    (void)done;
}

// A stored form as seeds: the compound file at `path` that `save` fills, and, when `stream` is
// named, that stream alone as the file `streamSeed` beside it (so mutations reach its records).
template <class Save>
void writeStorageSeeds(const char* entry, const QString& path, Save save, const QString& stream = {},
                       const QString& streamSeed = {})
{
    ComPtr<IStorage> storage;
    if (FAILED(StgCreateDocfile(path, STGM_CREATE | STGM_READWRITE | STGM_SHARE_EXCLUSIVE, storage.put())) ||
        FAILED(save(storage.get())) || FAILED(storage->Commit(0)))
        fuzzFinding(entry, "the seed cannot be written", path);
    if (stream.isEmpty())
        return;
    QFile data(QFileInfo(path).dir().filePath(streamSeed));
    if (!data.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
        data.write(streamBytes(storage.get(), stream)) <= 0)
        fuzzFinding(entry, "the stream seed cannot be written", data.fileName());
}

// Every stream of a storage and of the storages below it, by path ("Sub/Stream"), with its bytes:
// what a loaded form saves compared with what it saves once more.
inline QMap<QString, QByteArray> storageStreams(IStorage* storage, const QString& prefix = {})
{
    QMap<QString, QByteArray> out;
    ComPtr<IEnumSTATSTG> elements;
    if (!storage || FAILED(storage->EnumElements(0, nullptr, 0, elements.put())))
        return out;
    STATSTG st;
    while (elements->Next(1, &st, nullptr) == S_OK) {
        const QString name = statName(st);
        FreeStatName(st);
        if (st.type == STGTY_STREAM) {
            out.insert(prefix + name, streamBytes(storage, name));
        } else if (st.type == STGTY_STORAGE) {
            ComPtr<IStorage> sub;
            if (SUCCEEDED(storage->OpenStorage(olestr(name), nullptr, STGM_READ | STGM_SHARE_EXCLUSIVE,
                                               nullptr, 0, sub.put())))
                out.insert(storageStreams(sub.get(), prefix + name + QLatin1Char('/')));
        }
    }
    return out;
}

} // namespace Testing
