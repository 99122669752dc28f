// Compound files in memory, their streams, and byte records built by hand for the curve
// control's storage tests.
#pragma once

#include "Platform/Storage/Storage.h"

#include <QtEndian>

#include <gtest/gtest.h>

#include <cstring>

namespace CurveViewTest {

// A new compound file in memory, open for writing.
inline ComPtr<IStorage> memoryStorage()
{
    ComPtr<ILockBytes> lock;
    ComPtr<IStorage> storage;
    EXPECT_EQ(CreateILockBytesOnHGlobal(nullptr, TRUE, lock.put()), S_OK);
    EXPECT_EQ(StgCreateDocfileOnILockBytes(lock.get(), STGM_CREATE | STGM_READWRITE | STGM_SHARE_EXCLUSIVE, 0,
                                           storage.put()),
              S_OK);
    return storage;
}

// The storage below parent by a path of names ("Reference List/Ref 0"); missing ones are made
// when asked.
inline ComPtr<IStorage> subStorage(IStorage* parent, const QString& path, bool create = false)
{
    ComPtr<IStorage> at(parent);
    for (const QString& name : path.split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
        ComPtr<IStorage> next;
        HRESULT hr = at->OpenStorage(olestr(name), nullptr, STGM_READWRITE | STGM_SHARE_EXCLUSIVE, nullptr, 0,
                                     next.put());
        if (FAILED(hr) && create)
            hr = at->CreateStorage(olestr(name), STGM_CREATE | STGM_READWRITE | STGM_SHARE_EXCLUSIVE, 0, 0,
                                   next.put());
        if (FAILED(hr))
            return {};
        at = next;
    }
    return at;
}

// "Standard/Original Data": the stream's storage path, then its name.
inline QByteArray streamBytes(IStorage* root, const QString& path)
{
    const int slash = path.lastIndexOf(QLatin1Char('/'));
    ComPtr<IStorage> at = subStorage(root, slash < 0 ? QString() : path.left(slash));
    QByteArray bytes;
    if (!at || FAILED(ReadWholeStream(at.get(), path.mid(slash + 1), 1 << 26, &bytes)))
        ADD_FAILURE() << "no stream " << path.toStdString();
    return bytes;
}

inline void putStream(IStorage* root, const QString& path, const QByteArray& bytes)
{
    const int slash = path.lastIndexOf(QLatin1Char('/'));
    ComPtr<IStorage> at = subStorage(root, slash < 0 ? QString() : path.left(slash), true);
    ASSERT_TRUE(at);
    ASSERT_EQ(WriteWholeStream(at.get(), path.mid(slash + 1), bytes), S_OK);
}

// Little-endian records written field by field.
class Bytes {
public:
    Bytes& i16(qint16 v) { return put(v); }
    Bytes& i32(qint32 v) { return put(v); }
    Bytes& f64(double v)
    {
        quint64 bits = 0;
        std::memcpy(&bits, &v, 8);
        return put(bits);
    }
    Bytes& raw(const QByteArray& b)
    {
        m_bytes += b;
        return *this;
    }
    operator QByteArray() const { return m_bytes; }
    QByteArray bytes() const { return m_bytes; }

private:
    template <class T> Bytes& put(T v)
    {
        char b[sizeof(T)];
        qToLittleEndian(v, b);
        m_bytes.append(b, sizeof(T));
        return *this;
    }
    QByteArray m_bytes;
};

} // namespace CurveViewTest
