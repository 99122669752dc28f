// Storage and file helpers the tests share.
#pragma once

#include "Platform/Storage/Storage.h"

#include <QFile>

namespace Testing {

// A new, empty compound storage in memory; null when it could not be made.
inline ComPtr<IStorage> memoryStorage()
{
    ComPtr<ILockBytes> bytes;
    ComPtr<IStorage> storage;
    if (FAILED(CreateILockBytesOnHGlobal(nullptr, TRUE, bytes.put()))
        || FAILED(StgCreateDocfileOnILockBytes(bytes.get(), STGM_CREATE | STGM_READWRITE | STGM_SHARE_EXCLUSIVE, 0,
                                               storage.put())))
        return {};
    return storage;
}

// The whole content of a stream of storage; empty when there is no such stream.
inline QByteArray streamBytes(IStorage* storage, const QString& name)
{
    QByteArray out;
    if (FAILED(ReadWholeStream(storage, name, quint64(1) << 31, &out)))
        return {};
    return out;
}

// Bytes written as hexadecimal text, spaces allowed between them ("01000000 0161").
inline QByteArray hexBytes(const char* text)
{
    return QByteArray::fromHex(QByteArray(text).replace(' ', ""));
}

// The whole content of a file; empty when it cannot be read.
inline QByteArray fileBytes(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace Testing
