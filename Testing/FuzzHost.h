// What a fuzz entry point of a component stands on: a widget application over a registry and home
// of the run's own, and the input bytes opened as a compound file.
#pragma once

#include "Platform/Storage/Storage.h"
#include "Testing/RegistryAndHome.h"

#include <QApplication>
#include <QByteArray>
#include <QTemporaryDir>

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
