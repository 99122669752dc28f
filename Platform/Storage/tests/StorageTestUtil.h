// Helpers shared by the storage tests.
#pragma once

#include "Platform/Storage/Storage.h"

#include <gtest/gtest.h>

#include <QByteArray>
#include <QtEndian>
#include <QString>

namespace StorageTest {

constexpr DWORD kCreate = STGM_CREATE | STGM_READWRITE | STGM_SHARE_EXCLUSIVE;
constexpr DWORD kOpenRead = STGM_READ | STGM_SHARE_EXCLUSIVE;
constexpr DWORD kOpenWrite = STGM_READWRITE | STGM_SHARE_EXCLUSIVE;

inline void writeStream(IStorage* stg, const QString& name, const QByteArray& bytes)
{
    ComPtr<IStream> s;
    // A fatal assertion returns from this helper only, so the calling test carries on after a
    // failed write.
    ASSERT_EQ(stg->CreateStream(olestr(name), kCreate, 0, 0, s.put()), S_OK) << qPrintable(name);
    ULONG written = 0;
    ASSERT_EQ(s->Write(bytes.constData(), ULONG(bytes.size()), &written), S_OK);
    ASSERT_EQ(written, ULONG(bytes.size()));
}

inline QByteArray readStream(IStorage* stg, const QString& name)
{
    ComPtr<IStream> s;
    const HRESULT hr = stg->OpenStream(olestr(name), nullptr, kOpenRead, 0, s.put());
    EXPECT_EQ(hr, S_OK) << qPrintable(name);
    // The failure is already recorded; the empty result looks the same as that of an empty stream.
    if (FAILED(hr))
        return {};
    STATSTG st;
    // Without the name, Stat allocates no string that would have to be freed here.
    EXPECT_EQ(s->Stat(&st, STATFLAG_NONAME), S_OK);
    QByteArray bytes(qsizetype(st.cbSize.QuadPart), '\0');
    ULONG got = 0;
    EXPECT_EQ(s->Read(bytes.data(), ULONG(bytes.size()), &got), S_OK);
    EXPECT_EQ(got, ULONG(bytes.size()));
    return bytes;
}

inline QByteArray pattern(qsizetype size, unsigned seed)
{
    QByteArray b(size, Qt::Uninitialized);
    // The same size and seed give the same bytes, and a shorter pattern is a prefix of a longer
    // one. Seed 0 starts from x = 1, which makes the first byte 60.
    quint32 x = seed * 2654435761u + 1;
    for (qsizetype i = 0; i < size; ++i) {
        x = x * 1664525u + 1013904223u;
        // The top byte is taken because the low bits of such a generator repeat after short
        // cycles.
        b[i] = char(x >> 24);
    }
    return b;
}

// Bytes of a compound file image.
inline quint32 get32(const QByteArray& b, qsizetype at)
{
    return qFromLittleEndian<quint32>(b.constData() + at);
}
inline void put32(QByteArray& b, qsizetype at, quint32 v)
{
    qToLittleEndian(v, b.data() + at);
}

// Offset of the directory entry with this name.
inline qsizetype entryOffset(const QByteArray& image, const QString& name)
{
    const QByteArray utf16(reinterpret_cast<const char*>(name.utf16()), name.size() * 2);
    // Entries are 128 bytes long and start with the name, counted from the end of the 512-byte
    // header. A hit at 1152 passes (640 % 128 is 0); one at 1154 leaves 2 and the search moves on.
    for (qsizetype at = image.indexOf(utf16); at >= 0; at = image.indexOf(utf16, at + 1))
        if ((at - 512) % 128 == 0)
            return at;
    return -1;
}
// Offset of the allocation-table slot of a sector (the table's first sector only).
inline qsizetype fatSlot(const QByteArray& image, quint32 sector)
{
    // Sector n starts at 512 + n x 512 and a slot takes 4 bytes. With the table in sector 0,
    // sector 5 has its slot at 532. The sector must be below 128, the slots one table sector
    // holds.
    return 512 + qsizetype(get32(image, 76)) * 512 + qsizetype(sector) * 4;
}

} // namespace StorageTest
