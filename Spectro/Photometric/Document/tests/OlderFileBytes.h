// Older photometric files written byte for byte from their layouts, for the tests of the reader
// and of the conversion and for the benchmarks.
#pragma once

#include <QByteArray>
#include <QtEndian>

#include <cstring>
#include <utility>
#include <vector>

namespace OlderFileBytes {

// A file's bytes: a zeroed header whose fields are set at their offsets, then appended blocks.
struct Bytes {
    QByteArray data;
    explicit Bytes(int headerSize, int kind) : data(headerSize, '\0')
    {
        if (headerSize > 1)
            data[1] = char(kind);
    }
    // Narrows to 16 bits, so 0x8000 and 0xFFFF are stored as given. The two bytes at the offset
    // must already exist.
    Bytes& u16(int offset, int value)
    {
        qToLittleEndian(quint16(value), data.data() + offset);
        return *this;
    }
    Bytes& real(int offset, float value)
    {
        // The float's bit pattern is copied into an integer so that it can be stored little-endian
        // on a host of either byte order.
        quint32 bits = 0;
        std::memcpy(&bits, &value, sizeof bits);
        qToLittleEndian(bits, data.data() + offset);
        return *this;
    }
    // Copies the characters without a terminator. A shorter value ends at the header's zero fill;
    // one as long as its field runs straight into the next field.
    Bytes& text(int offset, const QByteArray& value)
    {
        std::memcpy(data.data() + offset, value.constData(), std::size_t(value.size()));
        return *this;
    }
    Bytes& append(const QByteArray& field, int size)
    {
        // Cuts or zero-pads to exactly the given size, so the blocks behind a text keep their
        // offsets whatever its length.
        data.append(field.left(size).leftJustified(size, '\0'));
        return *this;
    }
    Bytes& appendU16(int value)
    {
        // Grows the data first, because the setter writes only into bytes that exist.
        data.append(2, '\0');
        return u16(int(data.size()) - 2, value);
    }
    Bytes& appendReal(float value)
    {
        data.append(4, '\0');
        return real(int(data.size()) - 4, value);
    }
    Bytes& appendInt(qint32 value)
    {
        data.append(4, '\0');
        qToLittleEndian(value, data.data() + data.size() - 4);
        return *this;
    }
};

// Kind 1: 67 bytes of header; title, time, date, N, readings, concentrations.
inline Bytes kind1(int mode, int code, const std::vector<float>& readings,
                   const std::vector<float>& concentrations, bool realConcentrations)
{
    Bytes file(67, 1);
    file.u16(2, mode).u16(4, 2).real(6, 546.5f).u16(18, 2).text(20, "mg/l").u16(31, code);
    file.real(33, 0.5f).real(37, 2.0f).real(41, 0).real(45, 0).u16(49, 2).u16(51, 1);
    // In mode 3 eight more bytes stand between header and title, which moves everything from the
    // title on by eight.
    if (mode == 3)
        file.data.append(8, '\x7f');
    file.append("Iron batch", 61).append("12:30:05", 9).append("03/14/99", 9).appendU16(int(readings.size()));
    for (float reading : readings)
        file.appendReal(reading);
    // Both forms take four bytes, so the file's size doesn't tell them apart: 5 is stored either
    // as the integer 5 or as the bits of 5.0f.
    for (float concentration : concentrations)
        realConcentrations ? file.appendReal(concentration) : file.appendInt(qint32(concentration));
    return file;
}

// Kinds 3 and 4: 99 bytes of header; readings[w][i] is sample i at wavelength w.
inline Bytes kind34(int kind, int formulaCode, const std::vector<std::vector<float>>& readings,
                    int wavelengthCount = -1)
{
    // The first wavelength's row gives the sample count, so the rows must be equally long.
    const int count = readings.empty() ? 0 : int(readings.front().size());
    Bytes file(99, kind);
    // A wavelength count of zero or more replaces the true one in the header alone, which lets a
    // test contradict the blocks that follow.
    file.u16(2, 1).u16(6, 30).u16(8, wavelengthCount < 0 ? int(readings.size()) : wavelengthCount);
    // Six slots of four bytes fill offsets 10 to 33, right up to the formula code at 34, however
    // many wavelengths are in use.
    for (int w = 0; w < 6; ++w)
        file.real(10 + 4 * w, 400.0f + 10 * w);
    file.u16(34, formulaCode).u16(38, 3).u16(40, 0).real(42, 0.25f).text(84, "ppm");
    file.append("Nitrate", 61).append("08:00:00", 9).append("01/02/98", 9).appendU16(count);
    for (const auto& wavelength : readings)
        for (float reading : wavelength)
            file.appendReal(reading);
    for (int i = 0; i < count; ++i)
        kind == 3 ? file.appendU16(1) : file.appendInt(100 + i);
    // A kind 4 file with a formula code below 4 ends after its sample numbers. Kind 3 has its
    // 16-bit words already and adds just the reals: 1.5, 3.0, 4.5 for three samples.
    if (kind == 3 || formulaCode >= 4) {
        if (kind == 4)
            for (int i = 0; i < count; ++i)
                file.appendU16(1);
        for (int i = 0; i < count; ++i)
            file.appendReal(kind == 3 ? 1.5f * float(i + 1) : 1.0f);
    }
    return file;
}

// Describes a kind 12 file by its fields. Tests change them and then call bytes(), which derives
// counts and blocks from them, so later changes don't reach bytes already built.
struct Kind12 {
    int dataType = 1;
    int wavelengthCount = 1;
    int calibrationWord = 0;
    float kFactorK1 = 1.234567f, kFactorK0 = 0.5f, divisor = 2.5f;
    std::vector<std::pair<int, int>> pairs = {{23, 1}, {23, 99}, {23, 0}};
    std::vector<std::pair<float, float>> standards; // reading, concentration
    // The escape ends before the g, which is no hexadecimal digit, so the first byte is 0x0e and
    // "g/l" follows.
    QByteArray unit = "\x0eg/l";
    // A negative value means the true count; another value goes into the header while the blocks
    // keep their real length.
    int countField = -1, standardCountField = -1;

    Bytes bytes() const
    {
        const int count = int(pairs.size());
        Bytes file(128, 12);
        file.u16(2, 2).u16(4, 3).u16(6, 9).u16(8, dataType).u16(12, 0).u16(14, wavelengthCount);
        // Stored in twentieths of a nanometre: 10000 / 20 = 500 and 10200 / 20 = 510. The eight
        // words end at offset 32, where the unit begins.
        for (int w = 0; w < 8; ++w)
            file.u16(16 + 2 * w, 10000 + 200 * w); // 500 nm, 510 nm, ...
        file.text(32, unit).u16(40, 2003).text(42, "\x05\x1f\x09\x08\x07");
        file.u16(74, calibrationWord).real(76, kFactorK1).real(80, kFactorK0).real(84, 0.125f).real(88, 3.0f);
        file.u16(104, 2).u16(106, 1).real(108, divisor);
        file.u16(114, countField < 0 ? count : countField)
            .u16(116, standardCountField < 0 ? int(standards.size()) : standardCountField);
        for (const auto& [number, code] : pairs)
            file.appendU16(number).appendU16(code);
        // Data types 1 and 2 store a reading per wavelength, the other types one per sample
        // whatever the wavelength count says.
        const int readingsPerSample = dataType == 1 || dataType == 2 ? wavelengthCount : 1;
        for (int w = 0; w < readingsPerSample; ++w)
            for (int i = 0; i < count; ++i)
                file.appendReal(float(w) + 0.1f * float(i));
        // The standards' block opens with one real per sample, then come all the standards'
        // readings and after them all their concentrations. A nonzero calibration word brings the
        // block even with no standards.
        if (!standards.empty() || calibrationWord != 0) {
            for (int i = 0; i < count; ++i)
                file.appendReal(-1);
            for (const auto& standard : standards)
                file.appendReal(standard.first);
            for (const auto& standard : standards)
                file.appendReal(standard.second);
        }
        return file;
    }
};

} // namespace OlderFileBytes
