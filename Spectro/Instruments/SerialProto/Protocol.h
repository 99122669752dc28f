// The RS-232C block protocol of the newer-generation instruments, as bytes: control characters,
// the "RSSettings" value set, block layout and block check, and the receiver's state machine.
// Nothing here does I/O: serialproto and the instrument simulator both build on it.
//
// One transfer on the wire (the sender is the host for a request, the instrument for a reply):
// sender ENQ, receiver ACK, then blocks: STX, data (a DLE data byte doubled), [DLE when binary],
// ETB (more blocks follow) or ETX (last block), BCC (XOR of every byte after STX up to and
// including ETB/ETX). The receiver answers each block ACK, or NAK to have it sent again; a sender
// that hears nothing sends ENQ and the receiver repeats its last answer. The sender ends with EOT.
#pragma once

#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace SerialProto::Protocol {

inline constexpr char STX = 0x02;
inline constexpr char ETX = 0x03;
inline constexpr char EOT = 0x04;
inline constexpr char ENQ = 0x05;
inline constexpr char ACK = 0x06;
inline constexpr char DLE = 0x10;
inline constexpr char XON = 0x11;
inline constexpr char XOFF = 0x13;
inline constexpr char NAK = 0x15;
inline constexpr char ETB = 0x17;

// The "RSSettings" values with their defaults, in the order the record keeps them.
struct RsSettings {
    std::uint32_t port = 1;
    std::uint32_t baudRate = 9600;
    std::uint32_t dataBits = 8;
    std::uint32_t stopBits = 0; // 0 one, 1 one and a half, 2 two
    std::uint32_t parity = 0;   // 0 none, 1 odd, 2 even, 3 mark, 4 space
    std::uint32_t maxLength = 128;
    std::uint32_t retry = 5; // attempts, not repeats
    std::uint32_t binary = 1;
    std::uint32_t receiveTimeout = 30000; // ms
    std::uint32_t sendTimeout = 5000;     // ms
    std::uint32_t receiveQueueSize = 4096;
    std::uint32_t sendQueueSize = 1024;
};

// The registry value names, and where each lives in RsSettings, in the order DeviceClose writes
// them.
struct RsValue {
    const char* name;
    std::uint32_t RsSettings::*field;
};
inline constexpr RsValue RsValues[] = {
    {"Retry", &RsSettings::retry},
    {"Max Length", &RsSettings::maxLength},
    {"Port", &RsSettings::port},
    {"Baud Rate", &RsSettings::baudRate},
    {"Data", &RsSettings::dataBits},
    {"Stop Bits", &RsSettings::stopBits},
    {"Parity", &RsSettings::parity},
    {"Binary", &RsSettings::binary},
    {"Receive Timeout", &RsSettings::receiveTimeout},
    {"Send Timeout", &RsSettings::sendTimeout},
    {"Receive Que Size", &RsSettings::receiveQueueSize},
    {"Send Que Size", &RsSettings::sendQueueSize},
};

// Data bytes one block carries: "Max Length", or half of it in binary mode so that the doubled
// bytes always fit; at least 1.
inline int blockLimit(std::uint32_t maxLength, bool binary)
{
    const std::uint32_t limit = binary ? maxLength / 2 : maxLength;
    return limit < 1 ? 1 : limit > 0x10000 ? 0x10000 : int(limit);
}

// XOR of the bytes.
inline char xorOf(std::string_view bytes)
{
    std::uint8_t x = 0;
    for (char c : bytes)
        x ^= std::uint8_t(c);
    return char(x);
}

// One block on the wire.
inline std::string encodeBlock(std::string_view data, bool last, bool binary)
{
    std::string block;
    block.reserve(2 * data.size() + 4);
    block += STX;
    for (char c : data) {
        block += c;
        if (c == DLE)
            block += DLE;
    }
    if (binary)
        block += DLE;
    block += last ? ETX : ETB;
    block += xorOf(std::string_view(block).substr(1)); // a doubled DLE cancels itself
    return block;
}

// A message as its blocks; an empty message is one empty block.
inline std::vector<std::string> encodeMessage(std::string_view data, std::uint32_t maxLength, bool binary)
{
    const size_t limit = size_t(blockLimit(maxLength, binary));
    std::vector<std::string> blocks;
    size_t pos = 0;
    do {
        const size_t n = std::min(limit, data.size() - pos);
        blocks.push_back(encodeBlock(data.substr(pos, n), pos + n == data.size(), binary));
        pos += n;
    } while (pos < data.size());
    return blocks;
}

// The receiving side of one transfer, after the opening ENQ was answered: fed the received bytes
// one by one, it says what to answer and when the transfer ends. Blocks that arrive intact are
// appended to the message, whose bytes beyond the capacity are dropped (the transfer is still
// acknowledged in full). Bad blocks (wrong BCC, more than "Max Length" data bytes) are answered
// with NAK; the attempts are counted over the whole message, and the transfer fails with
// RetriesExhausted once they reach "Retry".
class BlockReceiver {
public:
    enum class State { Idle, InBlock, AfterEtx, AfterEtb, Done, Ended };
    static constexpr int RetriesExhausted = 2;

    struct Step {
        char answer = 0; // byte to send now (ACK or NAK), 0 for none
        bool ended = false;
    };

    BlockReceiver(std::uint32_t maxLength, std::uint32_t retry, bool binary, size_t capacity)
        : m_maxLength(maxLength), m_retry(retry), m_binary(binary), m_capacity(capacity)
    {
    }

    Step feed(char byte)
    {
        switch (m_state) {
        case State::Idle:
        case State::Done:
            if (byte == EOT)
                return end();
            if (byte == ENQ)
                return {m_lastAnswer, false};
            if (m_state == State::Idle) {
                if (byte == STX) {
                    m_block.clear();
                    m_bcc = 0;
                    m_dlePending = false;
                    m_state = State::InBlock;
                } else if (byte == ETX || byte == ETB) {
                    m_lastAnswer = NAK; // sent at the next ENQ
                }
            }
            return {};
        case State::InBlock:
            if (byte == DLE && !m_dlePending) {
                m_bcc ^= std::uint8_t(byte);
                m_dlePending = true;
                return {};
            }
            if ((byte == ETX || byte == ETB) && (!m_binary || m_dlePending)) {
                m_bcc ^= std::uint8_t(byte);
                m_state = byte == ETX ? State::AfterEtx : State::AfterEtb;
                return {};
            }
            m_dlePending = false;
            if (m_block.size() >= m_maxLength)
                return refuse();
            m_bcc ^= std::uint8_t(byte);
            m_block += byte;
            return {};
        case State::AfterEtx:
        case State::AfterEtb: {
            if (std::uint8_t(byte) != m_bcc)
                return refuse();
            const size_t room = m_message.size() < m_capacity ? m_capacity - m_message.size() : 0;
            m_message.append(m_block, 0, std::min(room, m_block.size()));
            m_blocks++;
            m_lastAnswer = ACK;
            m_state = m_state == State::AfterEtx ? State::Done : State::Idle;
            return {ACK, false};
        }
        case State::Ended:
            return {0, true};
        }
        return {};
    }

    // A read that timed out ends the transfer.
    Step timedOut() { return end(); }

    State state() const { return m_state; }
    bool succeeded() const { return m_state == State::Ended && m_endedInDone; }
    int error() const { return m_error; }
    const std::string& message() const { return m_message; }
    int blocksReceived() const { return m_blocks; }
    int attempts() const { return m_attempts; }

private:
    Step end()
    {
        m_endedInDone = m_state == State::Done;
        m_state = State::Ended;
        return {0, true};
    }
    Step refuse()
    {
        if (m_attempts >= m_retry) {
            m_error = RetriesExhausted;
            m_state = State::Ended;
            return {0, true};
        }
        m_attempts++;
        m_lastAnswer = NAK;
        m_state = State::Idle;
        return {NAK, false};
    }

    std::uint32_t m_maxLength;
    std::uint32_t m_retry;
    bool m_binary;
    size_t m_capacity;
    State m_state = State::Idle;
    std::string m_block;
    std::string m_message;
    std::uint8_t m_bcc = 0;
    bool m_dlePending = false;
    char m_lastAnswer = ACK;
    std::uint32_t m_attempts = 1;
    int m_error = 0;
    int m_blocks = 0;
    bool m_endedInDone = false;
};

} // namespace SerialProto::Protocol
