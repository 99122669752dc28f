// Fuzz entry point of the RS-232C block protocol's receiving side: the input is what the
// instrument sends, fed to the block receiver under settings the input chooses, and read by
// DeviceRead from a line that plays it. Nothing may crash; a message is never longer than the
// buffer it is read into, and nothing is written beyond it; and a message the receiver takes is
// made of intact blocks: the same data, encoded as blocks and fed, comes back the same.
//
// Input: byte 0 the settings (binary mode, "Max Length", "Retry"), byte 1 the capacity, then the
// instrument's bytes. Seeds: ORVEXA_FUZZ_WRITE_SEED=<folder>/any serialproto_blocks_fuzz_replay
// <any folder> 0.
#include "Spectro/Instruments/SerialProto/Protocol.h"
#include "Spectro/Instruments/SerialProto/SerialProto.h"
#include "Testing/FuzzLine.h"

#include "Platform/Registry/Registry.h"

#include <QByteArray>
#include <QFile>
#include <QFileInfo>
#include <QString>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

namespace {

namespace P = SerialProto::Protocol;

const char kEntry[] = "serialproto block protocol fuzz";
const QString kSettingsKey = QStringLiteral("Software\\Fuzz\\SerialProto");
constexpr int kPort = 8;
// What the line holds at once without the writer waiting for the reader.
constexpr size_t kLongestInput = 3000;

[[noreturn]] void finding(const char* what, const QString& detail)
{
    std::fprintf(stderr, "%s: %s: %s\n", kEntry, what, qPrintable(detail));
    std::abort();
}

struct Device {
    Device()
    {
        Platform::Registry::Key key;
        if (Platform::Registry::Key::localMachine().create(kSettingsKey + QStringLiteral("\\RSSettings"),
                                                           key) != ERROR_SUCCESS ||
            key.setDWord(QStringLiteral("Port"), kPort) != ERROR_SUCCESS ||
            key.setDWord(QStringLiteral("Receive Timeout"), 20) != ERROR_SUCCESS ||
            key.setDWord(QStringLiteral("Send Timeout"), 500) != ERROR_SUCCESS ||
            key.setDWord(QStringLiteral("Retry"), 3) != ERROR_SUCCESS)
            finding("the settings cannot be written", kSettingsKey);
        // The opening's check: ACK to the ENQ, which comes after the port's input is purged.
        std::thread instrument([this] {
            if (line.waitForHostByte(P::ENQ, 5000))
                line.play(QByteArray(1, P::ACK));
        });
        int error = 0;
        device = DeviceOpen(qPrintable(kSettingsKey), &error);
        instrument.join();
        if (!device)
            finding("the device cannot be opened", QString::number(error));
    }

    Testing::FuzzLine line{kEntry, kPort};
    DeviceHandle device = nullptr;
};

// The data, encoded as blocks with every block acknowledged, through the receiver.
void roundTrip(const std::string& data, std::uint32_t maxLength, bool binary)
{
    P::BlockReceiver receiver(maxLength, 3, binary, data.size());
    for (const std::string& block : P::encodeMessage(data, maxLength, binary))
        for (char c : block)
            receiver.feed(c);
    receiver.feed(P::EOT);
    if (!receiver.succeeded() || receiver.message() != data)
        finding("an encoded message does not come back", QString::number(data.size()));
}

// ORVEXA_FUZZ_WRITE_SEED=<file>: beside it, messages as an instrument sends them: one block in
// binary mode with DLE and ETX among the data, and three blocks in text mode.
void writeSeeds(const QString& path)
{
    const QString folder = QFileInfo(path).path();
    const std::string binaryData("\x00\x10\x03\x02\x7f reply", 10);
    const std::string textData(
        "AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA0123456789");
    const struct {
        const char* name;
        bool binary;
        const std::string& data;
    } seeds[] = {{"binary", true, binaryData}, {"text", false, textData}};
    for (const auto& seed : seeds) {
        // "Max Length" 32, "Retry" 3; a buffer of 200 bytes.
        std::string bytes{char((7 << 1) | (seed.binary ? 1 : 0)), char(200), P::ENQ};
        for (const std::string& block : P::encodeMessage(seed.data, 32, seed.binary))
            bytes += block;
        bytes += P::EOT;
        QFile file(folder + QLatin1Char('/') + QLatin1String(seed.name));
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes.data(), qint64(bytes.size())) < 0)
            finding("a seed cannot be written", file.fileName());
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (qEnvironmentVariableIsSet("ORVEXA_FUZZ_WRITE_SEED")) {
        writeSeeds(qEnvironmentVariable("ORVEXA_FUZZ_WRITE_SEED"));
        std::exit(0);
    }
    if (size < 2 || size > kLongestInput)
        return 0;
    const bool binary = data[0] & 1;
    const std::uint32_t maxLength = std::uint32_t(1 + (data[0] >> 1)) * 4;
    const std::uint32_t retry = 1 + data[0] % 5;
    const size_t capacity = data[1];
    const std::string bytes(reinterpret_cast<const char*>(data) + 2, size - 2);

    P::BlockReceiver receiver(maxLength, retry, binary, capacity);
    for (char c : bytes)
        if (receiver.feed(c).ended)
            break;
    receiver.timedOut();
    if (receiver.message().size() > capacity)
        finding("a message longer than its capacity", QString::number(receiver.message().size()));
    // Text mode carries no ETX or ETB as data.
    std::string message = bytes.substr(0, 300);
    if (!binary)
        std::erase_if(message, [](char c) { return c == P::ETX || c == P::ETB; });
    roundTrip(message, maxLength, binary);

    static Device* device = new Device; // lives to the end of the program, as the port's mapping does
    device->line.play(QByteArray::fromStdString(bytes));
    std::vector<BYTE> buffer(capacity + 16, 0x5A);
    const int n = DeviceRead(device->device, buffer.data(), int(capacity));
    if (n > int(capacity) ||
        std::any_of(buffer.begin() + qsizetype(capacity), buffer.end(), [](BYTE b) { return b != 0x5A; }))
        finding("a message overran the reader's buffer", QString::number(n));
    // What the instrument sent beyond the message is not the next input's.
    DeviceResetLine(device->device);
    return 0;
}
