// Parsing of the older photometric files from their bytes (no I/O: the fuzz entry drives it).
#include "Spectro/Photometric/Document/OlderFiles.h"

#include "Container/Interfaces/ITEVProgressMeter.h"
#include "Platform/CodePage/CodePage.h"
#include "Spectro/Photometric/Files/OlderSampleNames.h"

#include <QtEndian>
#include <cstring>

namespace Photometric {

namespace {

// A cursor over the file's bytes: every block is taken whole or not at all.
class ByteCursor {
public:
    // The cursor keeps a reference to the array, not a copy, so the bytes must outlive it.
    explicit ByteCursor(const QByteArray& bytes) : m_bytes(bytes) {}

    // Compares with what is left instead of adding size to the offset, so a huge size cannot
    // overflow. A negative size is refused, which also keeps the offset from moving back.
    bool has(qint64 size) const { return size >= 0 && size <= m_bytes.size() - m_offset; }
    // The next size bytes, or false when fewer are left.
    bool take(qint64 size, const char** block)
    {
        if (!has(size))
            return false;
        *block = m_bytes.constData() + m_offset;
        // The offset moves only once the block is known to fit, so a refused take leaves the
        // cursor where it was.
        m_offset += size;
        return true;
    }
    bool skip(qint64 size)
    {
        const char* block = nullptr;
        return take(size, &block);
    }
    bool u16(int* value)
    {
        const char* block = nullptr;
        if (!take(2, &block))
            return false;
        *value = qFromLittleEndian<quint16>(block);
        return true;
    }
    bool real(double* value)
    {
        const char* block = nullptr;
        if (!take(4, &block))
            return false;
        *value = realAt(block);
        return true;
    }
    // Widens the signed 32-bit integer to double, so a caller can store it in the same variable
    // that real() fills.
    bool int32(double* value)
    {
        const char* block = nullptr;
        if (!take(4, &block))
            return false;
        *value = qFromLittleEndian<qint32>(block);
        return true;
    }
    bool text(qint64 size, QString* value)
    {
        const char* block = nullptr;
        if (!take(size, &block))
            return false;
        *value = textOf(block, size);
        return true;
    }

    static double realAt(const char* at)
    {
        // The byte order is settled on the integer, then its bits are copied into a float; memcpy
        // avoids the alignment and aliasing trouble of a pointer cast.
        const quint32 bits = qFromLittleEndian<quint32>(at);
        float value = 0;
        std::memcpy(&value, &bits, sizeof value);
        return value;
    }
    // A NUL-terminated text inside its field; a field without a NUL is taken whole.
    static QString textOf(const char* at, qint64 size)
    {
        const void* nul = std::memchr(at, 0, std::size_t(size));
        const qint64 length = nul ? static_cast<const char*>(nul) - at : size;
        return Platform::decodeCodePage(QByteArray(at, length), Platform::legacyCodePage());
    }

private:
    const QByteArray& m_bytes;
    qint64 m_offset = 0;
};

quint16 u16At(const char* header, int offset)
{
    return qFromLittleEndian<quint16>(header + offset);
}
qint16 i16At(const char* header, int offset)
{
    return qFromLittleEndian<qint16>(header + offset);
}

// The file's offsets of a header that starts after the two-byte prefix.
struct Header {
    // Points at file offset 2, so the accessors subtract 2: u16(31) reads bytes 29 and 30 of the
    // block. They check no bounds; the block taken must cover the offset and stay alive.
    const char* bytes;
    int u16(int offset) const { return u16At(bytes, offset - 2); }
    int i16(int offset) const { return i16At(bytes, offset - 2); }
    double real(int offset) const { return ByteCursor::realAt(bytes + offset - 2); }
    QString text(int offset, int size) const { return ByteCursor::textOf(bytes + offset - 2, size); }
};

// The meter's position: whole header steps, then a running real position over the values.
class Progress {
public:
    explicit Progress(ITEVProgressMeter* meter) : m_meter(meter) {}
    void to(double position)
    {
        m_position = position;
        show();
    }
    void add(double step)
    {
        m_position += step;
        show();
    }
    double position() const { return m_position; }
    // The block being read, named when the file is refused.
    void enter(const char* block) { m_block = block; }
    const char* block() const { return m_block; }

private:
    void show()
    {
        const long whole = long(m_position);
        // Steps are often far below 1, so the meter is called only when the whole part of the
        // position changes.
        if (m_meter && whole != m_shown) {
            m_shown = whole;
            m_meter->SetPos(LONG(whole), nullptr);
        }
    }
    ITEVProgressMeter* m_meter;
    double m_position = 0;
    long m_shown = -1;
    // Holds until a reader enters its first block, so a file under two bytes or of an unknown kind
    // is reported under this name.
    const char* m_block = "the file kind";
};

// A value printed with "%.4e" and read back, in C conventions (five significant digits).
double rounded(double value)
{
    // 1.234567 becomes "1.2346e+00" and then 1.2346. Both QString calls use the C locale, so a
    // user's decimal comma changes nothing.
    return QString::number(value, 'e', 4).toDouble();
}

// Title, time, date and N of kinds 1, 3 and 4; positions 4 to 7.
bool readTail(ByteCursor& in, Progress& progress, OldFileData& data, int* count)
{
    // The four fields take 61 + 9 + 9 + 2 = 81 bytes without gaps. Each enter comes before its
    // read, so a short file is refused under the name of the field it ends in.
    progress.enter("the title");
    if (!in.text(61, &data.title))
        return false;
    progress.to(4);
    progress.enter("the time");
    if (!in.text(9, &data.timeText))
        return false;
    progress.to(5);
    progress.enter("the date");
    if (!in.text(9, &data.dateText))
        return false;
    progress.to(6);
    progress.enter("the sample count");
    if (!in.u16(count))
        return false;
    progress.to(7);
    return true;
}

bool isStandardsPath(const QString& path)
{
    // Only the text after the last dot counts: "run.std.txt" is not a standards file, and neither
    // is a path without a dot.
    const qsizetype dot = path.lastIndexOf(QLatin1Char('.'));
    return dot >= 0 && path.mid(dot + 1).compare(QLatin1String("STD"), Qt::CaseInsensitive) == 0;
}

bool readKind1(ByteCursor& in, const QString& path, Progress& progress, OldFileData& data)
{
    const char* block = nullptr;
    progress.enter("the header");
    if (!in.take(65, &block))
        return false;
    progress.to(3);
    const Header header{block};
    const int mode = header.u16(2);
    const int code = header.u16(31);
    // Codes 1 and 2 mean samples whatever the extension; for other codes the extension decides.
    // The result also selects how the concentrations are decoded below.
    data.standards = code == 1 || code == 2 ? false : isStandardsPath(path);
    // Mode 3 puts 8 more bytes between the header and the title; unless they are passed over, the
    // title and all after it would be read 8 bytes early.
    if (mode == 3 && !in.skip(8))
        return false;
    int count = 0;
    if (!readTail(in, progress, data, &count))
        return false;
    // Readings and concentrations take 8 bytes a sample: nothing is made for bytes not there.
    progress.enter("the readings");
    // This one check covers both loops below, which is why they ignore the results of real and
    // int32.
    if (!in.has(qint64(count) * 8))
        return false;
    // The tail ends at 7, so two passes over the samples share the remaining 93: 100 samples give
    // 0.465 a value. A count of 0 must not reach the division.
    const double step = count ? 93.0 / count / 2 : 0;
    QList<double> readings(count), concentrations(count);
    for (double& reading : readings) {
        in.real(&reading);
        progress.add(step);
    }
    for (double& concentration : concentrations) {
        if (data.standards)
            in.real(&concentration);
        else
            in.int32(&concentration);
        progress.add(step);
    }
    data.photometricMode = mode;
    data.slitIndex = header.u16(4);
    data.repeatsMinusOne = header.u16(18);
    data.unit = header.text(20, 11);
    data.wavelengthCount = 1;
    data.wavelengths = {header.real(6)};
    data.coefficients = {header.real(33), header.real(37), header.real(41), header.real(45)};
    data.orderIndex = header.u16(49) - 1;
    data.zeroInterception = header.u16(51) != 0;
    // Indexed by the code: 1 raw data, 2 K-factor, 3 single point, 4 multi point. Slot 0 only
    // fills the place, as the range test below already sends other codes to 0.
    static constexpr long kTypeByCode[] = {0, 3, 2, 1, 0};
    data.calibrationType = code >= 1 && code <= 4 ? kTypeByCode[code] : 0;
    data.formula = 0;
    data.noCalibration = code == 1;
    data.sampleCount = count;
    data.samples.reserve(count);
    for (int i = 0; i < count; ++i) {
        OldSampleRecord record;
        record.number = i + 1;
        record.readings = {readings[i]};
        record.concentration = concentrations[i];
        data.samples.append(record);
    }
    return true;
}

bool readKind3Or4(ByteCursor& in, int kind, Progress& progress, OldFileData& data)
{
    const char* block = nullptr;
    progress.enter("the header");
    if (!in.take(97, &block))
        return false;
    progress.to(3);
    const Header header{block};
    progress.enter("the wavelength count");
    const int wavelengths = header.u16(8);
    // Six is all that fits: the 4-byte wavelengths start at offset 10 and the formula code sits at
    // 10 + 6 x 4 = 34.
    if (wavelengths < 1 || wavelengths > 6)
        return false;
    const int formulaCode = header.i16(34);
    int count = 0;
    if (!readTail(in, progress, data, &count))
        return false;
    // With two wavelengths, a kind-4 sample takes 8 + 10 = 18 bytes when this holds and 8 + 4 = 12
    // when it does not.
    const bool extra = kind == 4 && formulaCode >= 4;
    // Readings, then a count and a concentration (kind 3) or a number, with a count and a factor
    // when the formula needs them (kind 4).
    const qint64 perSample = 4 * qint64(wavelengths) + (kind == 3 ? 6 : extra ? 10 : 4);
    progress.enter("the readings");
    if (!in.has(perSample * count))
        return false;
    QList<OldSampleRecord> samples(count);
    const double readingStep = count ? 46.5 / (double(count) * wavelengths) : 0;
    // The file holds the readings of all samples at the first wavelength, then at the second, and
    // so on. Appending in that order leaves each sample's list in wavelength order.
    for (int w = 0; w < wavelengths; ++w)
        for (OldSampleRecord& sample : samples) {
            double reading = 0;
            in.real(&reading);
            sample.readings.append(reading);
            progress.add(readingStep);
        }
    const int blocks = kind == 3 || extra ? 3 : 1;
    const double blockStep = count ? (100.0 - progress.position()) / blocks / count : 0;
    double value = 0;
    for (int i = 0; i < count; ++i) {
        // Kind 3 stores no sample numbers, so they are counted from 1 and this pass takes no
        // bytes, though it still counts as one of the three progress blocks.
        if (kind == 3)
            samples[i].number = i + 1;
        else if (in.int32(&value))
            samples[i].number = long(value);
        progress.add(blockStep);
    }
    if (blocks == 3) {
        for (int i = 0; i < count; ++i) {
            in.skip(2); // a count per sample, not used
            progress.add(blockStep);
        }
        for (int i = 0; i < count; ++i) {
            in.real(&value);
            if (kind == 3)
                samples[i].concentration = value; // a kind-4 factor is not used
            progress.add(blockStep);
        }
    }
    data.standards = kind == 3;
    data.repeatsMinusOne = header.u16(2);
    data.repeatInterval = header.u16(6);
    data.wavelengthCount = wavelengths;
    for (int w = 0; w < wavelengths; ++w)
        data.wavelengths.append(header.real(10 + 4 * w));
    // Codes 4, 5 and 6 become three-wavelength, ratio and difference; the rest become single.
    // Codes below 4 also mean no calibration, and since the code is signed, 0xFFFF is -1 and falls
    // there.
    data.formula = formulaCode == 4 ? 5 : formulaCode == 5 ? 1 : formulaCode == 6 ? 2 : 0;
    data.calibrationType = 0;
    data.noCalibration = formulaCode < 4;
    data.orderIndex = header.i16(38) - 1;
    data.zeroInterception = header.u16(40) != 0;
    data.coefficients = {header.real(42), header.real(46), header.real(50), header.real(54)};
    data.unit = header.text(84, 15);
    data.sampleCount = count;
    data.samples = samples;
    return true;
}

bool readKind12(ByteCursor& in, Progress& progress, OldFileData& data, OldStandardsList& list)
{
    const char* block = nullptr;
    progress.enter("the header");
    if (!in.take(126, &block))
        return false;
    progress.to(3);
    // A copy: the data types rewrite a few words of the header.
    QByteArray headerBytes(block, 126);
    // Header keeps a raw pointer into headerBytes, so it sees these rewrites only while the array
    // has a single owner: with a second QByteArray sharing the data, data() would detach and
    // header would go on reading the old bytes.
    auto setU16 = [&](int offset, quint16 value) { qToLittleEndian(value, headerBytes.data() + offset - 2); };
    const Header header{headerBytes.constData()};
    const int dataType = header.u16(8);
    const bool quantitation = dataType == 4 || (dataType >= 10 && dataType <= 14);
    progress.enter("the data type");
    if (dataType != 1 && dataType != 2 && !quantitation)
        return false;
    const int calibrationWord = header.u16(74);
    double kFactorK1 = header.real(76);
    double kFactorK0 = header.real(80);
    if (quantitation) {
        // Quantitation works at one wavelength. When word 48 is 2, the second wavelength word
        // (offset 18) is moved into the first place, so the common code below picks it up.
        setU16(14, 1);
        if (header.u16(48) == 2) {
            setU16(16, quint16(header.u16(18)));
            setU16(48, 0);
        }
        list.hasStandards = calibrationWord != 0;
        if (dataType == 14) {
            progress.enter("the K-factor divisor");
            const double divisor = header.real(108);
            // The divisor becomes a slope: 4 gives K1 = 0.25 with K0 = 0. Zero has no reciprocal,
            // so the file is refused.
            if (divisor == 0)
                return false;
            kFactorK1 = 1.0 / divisor;
            kFactorK0 = 0;
        }
    }
    progress.enter("the wavelength count");
    // Must be read after the rewrite above, which makes it 1 for quantitation. Eight 2-byte
    // wavelengths from offset 16 end at 32, where the unit starts.
    const int wavelengths = header.u16(14);
    if (wavelengths < 1 || wavelengths > 8)
        return false;
    progress.enter("the sample counts");
    // Both counts are signed, so 0xFFFF reads as -1 and is refused before any list is sized from
    // it.
    const int count = header.i16(114);
    const int standardCount = header.i16(116);
    if (count < 0 || standardCount < 0)
        return false;
    progress.to(4);
    data.dateText = QString::asprintf("%02d/%02d/%04d", quint8(headerBytes[42 - 2]),
                                      quint8(headerBytes[43 - 2]), header.u16(40));
    progress.to(5);
    data.timeText = QString::asprintf("%02d:%02d:%02d", quint8(headerBytes[44 - 2]),
                                      quint8(headerBytes[45 - 2]), quint8(headerBytes[46 - 2]))
                        .left(8);
    progress.to(6);
    const bool withStandards = quantitation && calibrationWord != 0;
    // Each sample takes a 4-byte number pair and 4 bytes a wavelength; standards add 4 skipped
    // bytes a sample and 8 a standard. Ten samples, one wavelength and five standards need 80 + 40
    // + 40 = 160 bytes.
    const qint64 needed = 4 * qint64(count) * (1 + wavelengths) +
                          (withStandards ? 4 * qint64(count) + 8 * qint64(standardCount) : 0);
    progress.enter("the samples");
    if (!in.has(needed))
        return false;
    QList<OldSampleRecord> samples(count);
    const double pairStep = count ? 23.5 / count : 0;
    for (OldSampleRecord& sample : samples) {
        int number = 0, code = 0;
        in.u16(&number);
        in.u16(&code);
        sample.number = ComposeOlderSampleId(number, code);
        progress.add(pairStep);
    }
    // The number pairs end at 29.5, leaving 70.5 for the readings, or half of that when the
    // standards' blocks follow.
    double readingStep = count ? (100.0 - progress.position()) / (double(count) * wavelengths) : 0;
    if (withStandards)
        readingStep /= 2;
    for (int w = 0; w < wavelengths; ++w)
        for (OldSampleRecord& sample : samples) {
            double reading = 0;
            in.real(&reading);
            sample.readings.append(reading);
            progress.add(readingStep);
        }
    double singlePointK0 = header.real(84);
    if (withStandards) {
        const double skipStep = count ? (100.0 - progress.position()) / 2 / count : 0;
        for (int i = 0; i < count; ++i) {
            in.skip(4);
            progress.add(skipStep);
        }
        const double standardStep = standardCount ? (100.0 - progress.position()) / (2.0 * standardCount) : 0;
        list.entries.resize(standardCount);
        for (int i = 0; i < standardCount; ++i) {
            list.entries[i].index = i + 1;
            in.real(&list.entries[i].reading);
            progress.add(standardStep);
        }
        for (OldStandardEntry& entry : list.entries) {
            in.real(&entry.concentration);
            progress.add(standardStep);
        }
        list.count = standardCount;
        // With one calibration point, the first standard's concentration replaces the header's K0,
        // but only when a standard is present.
        if (calibrationWord == 1 && standardCount > 0)
            singlePointK0 = list.entries.first().concentration;
    }
    const int instrument = header.u16(6);
    // The instrument code goes above the low byte: 9 gives 12 + 2304 = 2316, which
    // instrumentCode() and fileKind() split back into 9 and 12.
    data.kind = 12 + instrument * 256;
    data.standards = false;
    data.photometricMode = header.u16(2);
    data.slitIndex = header.u16(4);
    data.repeatsMinusOne = header.u16(12);
    data.wavelengthCount = wavelengths;
    // Wavelengths are stored in steps of 0.05 nm: 10930 is 546.5 nm.
    for (int w = 0; w < wavelengths; ++w)
        data.wavelengths.append(header.u16(16 + 2 * w) * 0.05);
    QByteArray unit(headerBytes.constData() + 32 - 2, 8);
    if (quantitation)
        unit.replace('\x0e', 'u');
    data.unit = ByteCursor::textOf(unit.constData(), unit.size());
    data.zeroInterception = header.u16(106) != 0;
    if (dataType == 1) {
        data.formula = 0;
        data.calibrationType = 2;
        data.hasCalibration = true;
        data.coefficients = {rounded(kFactorK0), rounded(kFactorK1), 0, 0};
    } else if (dataType == 2) {
        data.hasCalibration = true;
        // Words 1, 2 and 3 become difference, ratio and three-wavelength on raw data. Words 4 to 6
        // stay raw data but lose the calibration; any other word turns to multi point with the
        // single formula.
        const int formulaWord = header.u16(72);
        data.calibrationType = 3;
        data.formula = 0;
        if (formulaWord == 1)
            data.formula = 2;
        else if (formulaWord == 2)
            data.formula = 1;
        else if (formulaWord == 3)
            data.formula = 5;
        else if (formulaWord >= 4 && formulaWord <= 6)
            data.hasCalibration = false;
        else
            data.calibrationType = 0;
    } else {
        data.hasCalibration = true;
        data.formula = 0;
        const int order = header.u16(104);
        // The order is kept from 0, so 1 to 3 become 0 to 2; an order outside that range, or
        // another calibration word, falls back to 0.
        data.orderIndex =
            (calibrationWord == 1 || calibrationWord == 2) && order >= 1 && order <= 3 ? order - 1 : 0;
        if (calibrationWord == 0) {
            data.calibrationType = 2;
            data.coefficients = {rounded(kFactorK0), rounded(kFactorK1), 0, 0};
        } else if (calibrationWord == 1) {
            data.calibrationType = 1;
            data.coefficients = {rounded(singlePointK0), rounded(header.real(88)), 0, 0};
        } else if (calibrationWord == 2) {
            data.calibrationType = 0;
            data.coefficients = {header.real(84), header.real(88), header.real(92), header.real(96)};
        } else {
            data.calibrationType = 0;
        }
    }
    data.noCalibration = !data.hasCalibration;
    data.sampleCount = count;
    data.samples = samples;
    return true;
}

bool parse(const QByteArray& bytes, const QString& path, OldFileData& data, OldStandardsList& standards,
           Progress& progress)
{
    progress.to(1);
    ByteCursor in(bytes);
    const char* prefix = nullptr;
    if (!in.take(2, &prefix))
        return false;
    progress.to(2);
    // Byte 0 of the prefix is not looked at; byte 1 alone selects the reader.
    const int kind = quint8(prefix[1]);
    data.kind = kind;
    switch (kind) {
    case 1:
        return readKind1(in, path, progress, data);
    case 3:
    case 4:
        return readKind3Or4(in, kind, progress, data);
    case 12:
        return readKind12(in, progress, data, standards);
    default:
        return false;
    }
}

} // namespace

bool ParseOlderPhotometricFile(const QByteArray& bytes, const QString& path, OldFileData& data,
                               OldStandardsList& standards, ITEVProgressMeter* meter, QString* stoppedAt)
{
    // Only this flag is reset here. Pass a fresh OldFileData, because the readers of kinds 3, 4
    // and 12 append to its wavelength list.
    standards.hasStandards = false;
    Progress progress(meter);
    const bool read = parse(bytes, path, data, standards, progress);
    if (!read && stoppedAt)
        *stoppedAt = QString::fromLatin1(progress.block());
    return read;
}

} // namespace Photometric
