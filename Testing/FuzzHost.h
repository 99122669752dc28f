// What a fuzz entry point of a component stands on: a widget application over a registry and home
// of the run's own, and the input bytes opened as a compound file.
#pragma once

#include "Platform/Storage/Storage.h"
#include "Testing/RegistryAndHome.h"

#include <QApplication>
#include <QByteArray>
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

} // namespace Testing
