// Little-endian fields of the file layout, read from and written to a device whole or not at all.
#pragma once

#include <QIODevice>
#include <QtEndian>

#include <bit>
#include <cstdint>
#include <cstring>

namespace LegacyFiles::Bytes {

template <typename T> bool read(QIODevice& file, T& value)
{
    unsigned char raw[sizeof(T)];
    if (file.read(reinterpret_cast<char*>(raw), sizeof(T)) != qint64(sizeof(T)))
        return false;
    if constexpr (std::is_same_v<T, float>)
        value = std::bit_cast<float>(qFromLittleEndian<uint32_t>(raw));
    else
        value = qFromLittleEndian<T>(raw);
    return true;
}

template <typename T> bool write(QIODevice& file, T value)
{
    unsigned char raw[sizeof(T)];
    if constexpr (std::is_same_v<T, float>)
        qToLittleEndian<uint32_t>(std::bit_cast<uint32_t>(value), raw);
    else
        qToLittleEndian<T>(value, raw);
    return file.write(reinterpret_cast<const char*>(raw), sizeof(T)) == qint64(sizeof(T));
}

// Fields inside a block already read.
template <typename T> T at(const QByteArray& block, int offset)
{
    const auto* raw = reinterpret_cast<const unsigned char*>(block.constData()) + offset;
    if constexpr (std::is_same_v<T, float>)
        return std::bit_cast<float>(qFromLittleEndian<uint32_t>(raw));
    else
        return qFromLittleEndian<T>(raw);
}

} // namespace LegacyFiles::Bytes
