#include "Container/Glue/GlueServices.h"
#include "Import/LegacyFiles/ByteOrder.h"
#include "Import/LegacyFiles/LegacyFiles.h"
#include "Platform/Base/UserData.h"
#include "Platform/CodePage/CodePage.h"

#include <QSaveFile>

#include <new>
#include <vector>

namespace LegacyFiles {

namespace {

// The meter of a write: begun before the first byte, ended on every path.
class WriteProgress {
public:
    WriteProgress() : m_meter(Glue::progressMeter())
    {
        if (m_meter) {
            m_meter->Begin(0, 10, QString());
            m_meter->StepIt(nullptr);
        }
    }
    ~WriteProgress()
    {
        if (m_meter)
            m_meter->End();
    }
    WriteProgress(const WriteProgress&) = delete;
    WriteProgress& operator=(const WriteProgress&) = delete;

private:
    ComPtr<ITEVProgressMeter> m_meter;
};

// A text of a fixed block, filled up with zero bytes (the last byte always zero).
QByteArray fixedText(const QByteArray& text, int blockBytes)
{
    QByteArray block = text.left(blockBytes - 1);
    block.append(QByteArray(blockBytes - block.size(), '\0'));
    return block;
}

QByteArray twoDigitFields(int a, int b, int c, char separator)
{
    return QString::asprintf("%02d%c%02d%c%02d", a, separator, b, separator, c).toLatin1();
}

bool writeBlock(QIODevice& file, const QByteArray& block)
{
    return file.write(block) == block.size();
}

} // namespace

BOOL WriteLumetaSpectrumFile(const QString& path, int mode, int speedIndex, int slitCode, int modelCode,
                             float start, float end, const QString& comment,
                             const TevUtil::CIntlDateTime& time, WORD count, const double* y)
{
    // A file of fewer than two points could not be read back; the count field holds up to 16,000.
    if (count < kMinPoints || count > kMaxWrittenPoints || !y)
        return FALSE;
    std::vector<float> values;
    try {
        values.resize(count);
    } catch (const std::bad_alloc&) {
        return FALSE;
    }
    for (int i = 0; i < count; ++i)
        values[size_t(i)] = float(y[i]);

    WriteProgress progress;
    QSaveFile file(path);
    // Unbuffered, so that every write answers for itself: the save file's commit does not see a
    // failed flush of buffered data.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        return FALSE;
    Platform::makeFilePrivate(file, path);

    SpectrumHeader header;
    header.mode = int16_t(mode);
    header.speedCode = int16_t(speedIndex + 1);
    header.slitCode = int16_t(slitCode);
    header.modelCode = int16_t(modelCode);
    header.start = start;
    header.end = end;

    QByteArray timeText, dateText;
    if (time.GetStatus() == TevUtil::CIntlDateTime::valid) {
        timeText = twoDigitFields(time.GetHour(), time.GetMinute(), time.GetSecond(), ':');
        dateText = twoDigitFields(time.GetMonth(), time.GetDay(), time.GetYear() % 100, '/');
    }
    const QByteArray commentBytes =
        Platform::encodeCodePage(comment, Platform::legacyCodePage(), kCommentBytes - 1);

    QByteArray packed(qsizetype(count) * 4, Qt::Uninitialized);
    for (int i = 0; i < count; ++i)
        qToLittleEndian<uint32_t>(std::bit_cast<uint32_t>(values[size_t(i)]), packed.data() + 4 * i);

    // An energy spectrum carries the block that its readers skip before the comment.
    const QByteArray energyBlock(mode == kEnergyMode ? kEnergyBlockBytes : 0, '\0');
    const bool written = writeBlock(file, QByteArray("\0\0", 2)) && WriteFileHeaderFields(file, header) &&
                         (energyBlock.isEmpty() || writeBlock(file, energyBlock)) &&
                         writeBlock(file, fixedText(commentBytes, kCommentBytes)) &&
                         writeBlock(file, fixedText(timeText, kTimeTextBytes)) &&
                         writeBlock(file, fixedText(dateText, kTimeTextBytes)) &&
                         Bytes::write(file, uint16_t(count)) && writeBlock(file, packed);
    if (!written || !file.flush() || file.error() != QFileDevice::NoError) {
        file.cancelWriting();
        return FALSE;
    }
    return file.commit() ? TRUE : FALSE;
}

} // namespace LegacyFiles
