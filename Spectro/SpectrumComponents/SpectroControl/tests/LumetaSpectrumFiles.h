// Hand-made earlier spectrum files for tests: built field by field, in both versions.
#pragma once

#include <QByteArray>
#include <QtEndian>

#include <gtest/gtest.h>

#include <bit>

namespace LumetaTesting {

// A file built field by field.
struct FileBytes {
    QByteArray bytes;
    FileBytes& i16(int v)
    {
        char raw[2];
        qToLittleEndian<qint16>(qint16(v), raw);
        bytes.append(raw, 2);
        return *this;
    }
    FileBytes& u16(int v)
    {
        char raw[2];
        qToLittleEndian<quint16>(quint16(v), raw);
        bytes.append(raw, 2);
        return *this;
    }
    FileBytes& f32(float v)
    {
        char raw[4];
        qToLittleEndian<quint32>(std::bit_cast<quint32>(v), raw);
        bytes.append(raw, 4);
        return *this;
    }
    FileBytes& zeros(int n)
    {
        bytes.append(QByteArray(n, '\0'));
        return *this;
    }
};

inline float yValue(int k)
{
    return 0.25f * float(k % 17) - 1.0f;
}

// Version 0: the 37-byte header with the mode, the first and the last X.
inline QByteArray versionZero(int mode, float first, float last, int n, int headerBytes = 37,
                              int valuesGiven = -1)
{
    FileBytes f;
    f.bytes.append('\1').append('\0');
    FileBytes header;
    header.i16(mode)
        .i16(1)
        .i16(2)
        .i16(0)
        .f32(first)
        .f32(last)
        .f32(100.0f)
        .zeros(4)
        .i16(0)
        .i16(1)
        .zeros(7)
        .i16(0);
    f.bytes.append(header.bytes.left(headerBytes));
    if (headerBytes < 37)
        return f.bytes;
    if (mode == 3)
        f.zeros(8);
    f.zeros(61 + 9 + 9).u16(n);
    for (int k = 0; k < (valuesGiven < 0 ? n : valuesGiven); ++k)
        f.f32(yValue(k));
    return f.bytes;
}

// Version 2: the 32-byte header with the mode, the X step, the count and the first X index.
inline QByteArray versionTwo(int mode, float step, int headerCount, int index, int n)
{
    FileBytes f;
    f.bytes.append('\0').append('\2');
    FileBytes header;
    header.i16(mode).zeros(20).f32(step).i16(headerCount).zeros(2).i16(index);
    EXPECT_EQ(header.bytes.size(), 32);
    f.bytes.append(header.bytes);
    if (mode == 3)
        f.zeros(8);
    f.zeros(79).u16(n);
    for (int k = 0; k < n; ++k)
        f.f32(yValue(k));
    return f.bytes;
}

} // namespace LumetaTesting
