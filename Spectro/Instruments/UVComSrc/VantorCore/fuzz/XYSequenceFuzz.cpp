// Fuzz entry point of the X-Y stage sequence reader: any bytes in any legacy code page give a
// block or an error, never a crash or a hang; a block is well formed (count, size, check word, known
// commands, values within their ranges) and an error carries none.
#include "Spectro/Instruments/UVComSrc/VantorCore/XYSequence.h"

#include "Platform/CodePage/CodePage.h"

#include <QBuffer>

#include <cstdint>
#include <cstdlib>

namespace {

int word16(const QByteArray& b, qsizetype at)
{
    return (static_cast<unsigned char>(b[at]) << 8) | static_cast<unsigned char>(b[at + 1]);
}

int word32(const QByteArray& b, qsizetype at)
{
    return static_cast<int>((unsigned(word16(b, at)) << 16) | unsigned(word16(b, at + 2)));
}

void check(bool ok)
{
    if (!ok)
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // The legacy code page follows the first byte: Latin, Japanese (double-byte) or Chinese.
    static constexpr int CodePages[] = {1252, 932, 936};
    Platform::setLegacyCodePage(CodePages[size ? data[0] % 3 : 0]);
    QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    QBuffer file(&bytes);
    file.open(QIODevice::ReadOnly);
    const UVCom::XYSequenceParse p = UVCom::readXYSequence(file, QStringLiteral("fuzz.xys"));
    if (!p.ok()) {
        check(p.block.isEmpty() && p.records == 0);
        return 0;
    }
    const QByteArray& b = p.block;
    check(p.records >= 0 && p.records <= UVCom::XYSequenceMaxRecords);
    check(b.size() == qsizetype(p.records) * UVCom::XYSequenceRecordBytes + 6);
    check(word16(b, 0) == 0 && word16(b, 2) == p.records);
    check(UVCom::xySequenceCheckWord(b.left(b.size() - 2)) == word16(b, b.size() - 2));
    int axis = 0;
    for (int k = 0; k < p.records; ++k) {
        const qsizetype at = 4 + qsizetype(k) * UVCom::XYSequenceRecordBytes;
        const int code = word16(b, at), first = word32(b, at + 4), second = word32(b, at + 8);
        switch (code) {
        case UVCom::XYCommandAxisType:
        case UVCom::XYCommandSampleType:
            check((first == 0 || first == 1) && second == 0);
            if (code == UVCom::XYCommandAxisType)
                axis = first;
            break;
        case UVCom::XYCommandMove: {
            const UVCom::XYAxisLimits lim = UVCom::xyAxisLimits(axis);
            check(first >= lim.firstMin && first <= lim.firstMax && second >= lim.secondMin &&
                  second <= lim.secondMax);
            break;
        }
        case UVCom::XYCommandBase:
        case UVCom::XYCommandPlacement:
            check(first == 0 && second == 0);
            break;
        default:
            check(false);
        }
    }
    return 0;
}
