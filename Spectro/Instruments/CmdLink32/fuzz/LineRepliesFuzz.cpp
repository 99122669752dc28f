// Fuzz entry point of the serial-generation instruments' replies on the line: the input is what
// the instrument sends, read by the framed link's receivers (a reply, a block, the next block of a
// reply of several, each in a reply format the input chooses) or by one of the commands that take
// a value from a reply. Nothing may crash; a receiver answers at most its buffer's capacity and
// writes nothing beyond it. Each input starts from an empty line: what one leaves unread is gone
// before the next.
//
// Input: byte 0 chooses the reader; bytes 1 to 3 the format (kind, shortest, longest) or the
// buffer's capacity; the rest is the instrument's bytes.
// Seeds: ORVEXA_FUZZ_WRITE_SEED=<folder>/any cmdlink32_replies_fuzz_replay <any folder> 0.
#include "Spectro/Instruments/CmdLink32/Handle.h"
#include "Spectro/Instruments/CmdLink32/Link.h"
#include "Testing/FuzzLine.h"

#include "Platform/Serial/SerialPort.h"

#include <QByteArray>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <vector>

namespace {

using namespace CmdLink32;
namespace P = CmdLink32::Protocol;

const char kEntry[] = "cmdlink32 line replies fuzz";

[[noreturn]] void finding(const char* entry, const char* what, const QString& detail)
{
    std::fprintf(stderr, "%s: %s: %s\n", entry, what, qPrintable(detail));
    std::abort();
}
constexpr int kPort = 7;
// What the line holds at once without the writer waiting for the reader.
constexpr size_t kLongestInput = 3000;
// Short enough to run many inputs, long enough for a pseudo-terminal to pass the bytes on.
constexpr int kTimeoutMs = 20;

struct Line {
    Line()
    {
        // The greeting of the link's opening: ACK to the host's ENQ and block, then the echo.
        std::string greeting{P::ACK, P::ACK, P::ENQ};
        greeting += P::replyBlock(P::IdentificationText);
        greeting += P::EOT;
        line.play(QByteArray::fromStdString(greeting));
        int error = 0;
        link = OpenLink(kPort, &error);
        if (!link)
            finding(kEntry, "the link cannot be opened", QString::number(error));
        SetLinkTimeout(*link, kTimeoutMs);
        link->retryCount = 2;
        handle.link = link.get();
    }
    void purge()
    {
        static_cast<Platform::Serial::SerialPort*>(link->port)->purge(Platform::Serial::PURGE_RXCLEAR);
    }

    Testing::FuzzLine line{kEntry, kPort};
    OwnedLink link;
    UVSystem handle;
};

using Receiver = int (*)(LinkRecord&, char*, int, int*, bool, const P::ReplyFormat&, TickWait*);
const Receiver kReceivers[] = {ReceiveReply, ReceiveBlock, ReceiveNextBlock};

// The commands that take a value from a reply, as the drivers call them.
const std::function<void(UVSystem*, std::uint8_t)> kCommands[] = {
    [](UVSystem* h, std::uint8_t) { CheckUVCommunication(h); },
    [](UVSystem* h, std::uint8_t) {
        short v = 0;
        GetUVSystemStatus(h, &v);
    },
    [](UVSystem* h, std::uint8_t) {
        int a = 0, b = 0;
        IsUVSystemInitialized(h, &a, &b);
    },
    [](UVSystem* h, std::uint8_t) {
        int v = 0;
        GetUVSystemType(h, &v);
    },
    [](UVSystem* h, std::uint8_t) {
        int v = 0;
        GetUVSystemLock(h, &v);
    },
    [](UVSystem* h, std::uint8_t) {
        BYTE v = 0;
        GetUVSlitProgram(h, &v);
    },
    [](UVSystem* h, std::uint8_t) {
        BYTE v = 0;
        GetUVSlitWidth(h, &v);
    },
    [](UVSystem* h, std::uint8_t) {
        BYTE v = 0;
        GetUVLightSource(h, &v);
    },
    [](UVSystem* h, std::uint8_t) {
        short v = 0;
        GetUVLightChangeWavelength(h, &v);
    },
    [](UVSystem* h, std::uint8_t) {
        short v = 0;
        GetUVScanWavelength(h, &v);
    },
    [](UVSystem* h, std::uint8_t) {
        int v = 0;
        GetUVWILampStatus(h, &v);
    },
    [](UVSystem* h, std::uint8_t a) {
        int v = 0;
        GetUVSystemIOStatus(h, WORD(a), &v);
    },
    [](UVSystem* h, std::uint8_t a) {
        double v = 0;
        GetUVLampUsedTime(h, BYTE(a % 3), &v);
    },
    [](UVSystem* h, std::uint8_t) {
        double v = 0;
        GetUVOneData(h, &v);
    },
    [](UVSystem* h, std::uint8_t) {
        double v = 0;
        ExecuteUVTMCMeasurement(h, &v);
    },
    [](UVSystem* h, std::uint8_t) {
        short v = 0;
        ExecuteUVBLCorrectionFine(h, &v);
    },
    [](UVSystem* h, std::uint8_t) {
        double v = 0;
        int more = 0;
        GetUVNextScanData(h, &v, &more, 0);
    },
    [](UVSystem* h, std::uint8_t) {
        short v = 0;
        int more = 0;
        GetUVNextWavelength(h, &v, &more, 0);
    },
    [](UVSystem* h, std::uint8_t) {
        BYTE v = 0;
        GetUVCellPosition(h, &v);
    },
    [](UVSystem* h, std::uint8_t) {
        BYTE v = 0;
        GetUVMultiCellType(h, &v);
    },
    [](UVSystem* h, std::uint8_t) {
        BYTE v = 0;
        GetUVSipperKeyStatus(h, &v);
    },
    [](UVSystem* h, std::uint8_t) {
        int v = 0;
        IsUVSipper2Initialized(h, &v);
    },
    [](UVSystem* h, std::uint8_t a) {
        // The buffer is exactly as long as asked: anything written beyond it is seen.
        std::vector<char> text(size_t(a) + 8, '\x5A');
        const int n = GetUVSystemInitStatus(h, text.data(), int(a));
        if (n > int(a) || std::any_of(text.begin() + a, text.end(), [](char c) { return c != '\x5A'; }))
            finding(kEntry, "the initialisation status overran its buffer", QString::number(n));
    },
};

// ORVEXA_FUZZ_WRITE_SEED=<file>: beside it, for each reader, a well-formed exchange: a reply
// (ENQ, block, EOT), a block and a next block, and for each command its acknowledgements and a
// reply of hexadecimal digits.
void writeSeeds(const QString& path)
{
    const QString folder = QFileInfo(path).path();
    const size_t receivers = std::size(kReceivers);
    for (size_t c = 0; c < receivers + std::size(kCommands); ++c) {
        std::string seed{char(c), char(P::ReplyFormat::Hex), 1, 40};
        if (c >= receivers)
            seed += std::string{P::ACK, P::ACK};
        if (c == 0 || c >= receivers)
            seed += P::ENQ;
        seed += P::replyBlock("00A1");
        seed += P::EOT;
        QFile file(QStringLiteral("%1/reader-%2").arg(folder).arg(c, 2, 10, QLatin1Char('0')));
        if (!file.open(QIODevice::WriteOnly) || file.write(seed.data(), qint64(seed.size())) < 0)
            finding(kEntry, "a seed cannot be written", file.fileName());
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (qEnvironmentVariableIsSet("ORVEXA_FUZZ_WRITE_SEED")) {
        writeSeeds(qEnvironmentVariable("ORVEXA_FUZZ_WRITE_SEED"));
        std::exit(0);
    }
    static Line* line = new Line; // lives to the end of the program, as the port's mapping does
    if (size < 4 || size > kLongestInput)
        return 0;
    const std::uint8_t choice = data[0];
    const QByteArray bytes(reinterpret_cast<const char*>(data) + 4, qsizetype(size - 4));
    line->purge();
    line->line.play(bytes);
    const size_t receivers = std::size(kReceivers);
    if (choice % (receivers + std::size(kCommands)) < receivers) {
        P::ReplyFormat format;
        format.kind = P::ReplyFormat::Kind(data[1] % 4);
        format.minLength = data[2];
        format.maxLength = data[3];
        const int capacity = data[3] % 64; // the buffer's length
        std::vector<char> buffer(size_t(capacity) + 8, '\x5A');
        int more = -1;
        TickWait deadline(kTimeoutMs * 4);
        const int n = kReceivers[choice % receivers](*line->link, buffer.data(), capacity, &more,
                                                     data[1] & 0x80, format, &deadline);
        if (n > capacity ||
            std::any_of(buffer.begin() + capacity, buffer.end(), [](char c) { return c != '\x5A'; }))
            finding(kEntry, "a block overran the receiver's buffer", QString::number(n));
    } else {
        kCommands[choice % (receivers + std::size(kCommands)) - receivers](&line->handle, data[1]);
    }
    line->link->lastError = 0;
    return 0;
}
