/*
 * Builds spectrum and time-course files in memory, puts them in a temporary folder and runs the
 * reader on them. A test sets fields of a file struct, bytes() lays them out in file order through
 * the chained appenders, write() saves the result and read() gathers the reader's outputs in one
 * Read. The string table is in scope for the life of the fixture, so the reader's labels and row()
 * resolve to the same texts.
 */
#include "LumetaFixture.h"

#include <QFile>
#include <QtEndian>

#include <bit>
#include <cstring>

namespace {

// The tests compare rows and messages with these literals, so a changed text also changes expected
// values.
const OrvexaStringEntry kTexts[] = {
    {21161, "Error opening the file!"},
    {21214, "Transmittance"},
    {21215, "Absorbance"},
    {21216, "Energy"},
    {21217, "Reflectance"},
    {21218, "Intensity"},
    {21229, "Measurement properties"},
    {21258, " to "},
    {21287, "Fast"},
    {21288, "Medium"},
    {21289, "Slow"},
    {21290, "Very slow"},
    {21291, "Slit width"},
    {21292, "Scan speed"},
    {21293, "Measuring mode"},
    {21294, "Sampling interval"},
    {21340, "Wavelength range (nm.)"},
    {21373, "Wavelength"},
    {21455, "METHOD_TEXT_PARAGRAPH"},
    {21456, "Instrument properties"},
    {21526, "Instrument type"},
    {21542, "Were these data measured with an RX-610?"},
    {21548, "RX-230 series"},
};

Platform::Resources::ResourceHandle testTexts()
{
    // Static, because the returned handle points at the module and must outlive the call.
    static const Platform::Resources::ResourceModule module(QStringLiteral("LegacyFilesTest"), kTexts);
    return &module;
}

} // namespace

Bytes& Bytes::u8(int v)
{
    m_data.append(char(uint8_t(v)));
    return *this;
}

// Keeps the low 16 bits, so a count of 40000 is stored as the bytes 40 9C.
Bytes& Bytes::i16(int v)
{
    char raw[2];
    qToLittleEndian<int16_t>(int16_t(v), raw);
    m_data.append(raw, 2);
    return *this;
}

Bytes& Bytes::i32(int32_t v)
{
    char raw[4];
    qToLittleEndian<int32_t>(v, raw);
    m_data.append(raw, 4);
    return *this;
}

Bytes& Bytes::f32(float v)
{
    char raw[4];
    qToLittleEndian<uint32_t>(std::bit_cast<uint32_t>(v), raw);
    m_data.append(raw, 4);
    return *this;
}

// A text that fills the block gets no closing zero; a longer one is cut.
Bytes& Bytes::text(const QByteArray& t, int size)
{
    QByteArray block = t.left(size);
    block.append(QByteArray(size - block.size(), '\0'));
    m_data.append(block);
    return *this;
}

Bytes& Bytes::zeros(int size)
{
    m_data.append(QByteArray(size, '\0'));
    return *this;
}

QByteArray SpectrumFile::bytes() const
{
    Bytes b;
    b.u8(rawFlag).u8(typeByte);
    b.i16(mode)
        .i16(speedCode)
        .i16(slitCode)
        .i16(7)
        .f32(start)
        .f32(end)
        .f32(100.0f)
        .i32(0)
        .i16(0)
        .i16(1)
        .zeros(7)
        .i16(0);
    if (mode == 3)
        b.text("ENERGY!!", 8);
    // The count lands at offset 2 + 37 + 61 + 9 + 9 = 118, or 126 with the energy block;
    // CorpusTest patches it there.
    b.text(comment, 61).text(timeText, 9).text(dateText, 9).i16(count);
    // A non-empty y must hold at least count values.
    for (int i = 0; i < count; ++i)
        b.f32(y.empty() ? float(i) * 0.001f : y[size_t(i)]);
    return b.data();
}

QByteArray TimeCourseFile::bytes() const
{
    Bytes b;
    b.u8(1).u8(typeByte);
    // Drops the RX-230 bit: 10 is laid out as type 2, 13 as type 5.
    const int type = typeByte & 7;
    if (type == 2) {
        b.i16(mode).i16(slitCode).f32(wavelength).zeros(14).f32(interval).zeros(2).i16(unit).i16(firstIndex);
        if (mode == 3)
            b.zeros(8);
    } else {
        b.i16(mode).i16(slitCode).f32(wavelength).zeros(14).i16(unit).zeros(2).i16(rangeUnit).zeros(14);
        b.f32(origin1)
            .f32(origin2)
            .f32(value1)
            .f32(rangeStart)
            .f32(rangeEnd)
            .zeros(16)
            .f32(value2)
            .f32(interval);
        b.zeros(17);
    }
    b.text("kinetics", 61).text("08:00:00", 9).text("01/02/03", 9).i16(count);
    for (int i = 0; i < count; ++i)
        b.f32(float(i));
    return b.data();
}

LumetaTest::LumetaTest() : m_strings(testTexts()) {}

void LumetaTest::SetUp()
{
    ASSERT_TRUE(m_dir.isValid());
}

QString LumetaTest::write(const QString& name, const QByteArray& bytes) const
{
    const QString path = m_dir.filePath(name);
    QFile file(path);
    // EXPECT, since ASSERT cannot be used in a function that returns a value.
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    EXPECT_EQ(file.write(bytes), bytes.size());
    return path;
}

QByteArray LumetaTest::contents(const QString& path) const
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

LumetaTest::Read LumetaTest::read(const QString& path, int filter)
{
    Read r;
    r.ok = LegacyFiles::ReadLumetaDataFile(path, r.x, r.y, &r.count, &r.mode, &r.time, &r.comment, &r.rawFlag,
                                           &r.labels, &r.values, filter, &r.timeCourse);
    return r;
}

QString LumetaTest::Read::row(unsigned labelId) const
{
    const QString label = Platform::Resources::loadString(labelId);
    const qsizetype index = labels.indexOf(label);
    // The marker lets a test tell a missing row from an empty value.
    return index < 0 || index >= values.size() ? QStringLiteral("<no row>") : values[index];
}
