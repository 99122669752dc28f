// A newer-generation spectrophotometer's line on the master side of a pseudo-terminal. In the
// binary protocol it receives request records in the block protocol of SerialProto/Protocol.h
// (ACK to ENQ, each block answered ACK or NAK, its last answer repeated on ENQ, EOT) and sends the
// reply record that its RecordModel gives. It can start in the older framed protocol of
// CmdLink32/Protocol.h, where it answers the greeting and the identity query of
// CmdLink3/Protocol.h and changes to the binary protocol on the switch character; the record of
// group 0x3200 changes it back.
//
// It tells the protocols apart by the line speed the host set (read through the master): bytes
// sent at the other protocol's speed are ignored, as a real line would garble them. At equal
// speeds the framed side can be told to wait for the framed link's opening ESC (framedNeedsEsc),
// so that a binary opening (ENQ, EOT) goes unanswered there too.
#pragma once

#include "Platform/Base/WinTypes.h"
#include "Spectro/Instruments/CmdLink3/Protocol.h"

#include "Testing/InstrumentSim/InstrumentLine.h"

#include <QString>

#include <atomic>
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace Testing::InstrumentSim {

// The instrument behind the transport: one reply record (status word and payload) per request.
class RecordModel {
public:
    virtual ~RecordModel() = default;
    virtual std::string answer(const std::string& request) = 0;
};

// Records answered from a script: status 0 and no payload by default; the checks (operation 3) of
// a group answer its script word by word and then its final word; after a cancel (operation 2) of
// a group its checks answer the cancel word (0xFFF5 unless set) until its script is set anew.
class ScriptedRecords : public RecordModel {
public:
    void setChecks(std::uint16_t group, std::vector<std::uint16_t> words, std::uint16_t then = 0);
    void setCancelWord(std::uint16_t group, std::uint16_t word);
    // The whole reply record (status and payload) for every request of this group and operation.
    void setReply(std::uint16_t group, std::uint16_t operation, std::string reply);
    int checksAnswered(std::uint16_t group) const;
    // An acquisition's points, answered to scan-data requests (group 0x2500) in chunks of at most
    // the number asked: continuation 0 starts from the first point, 1 goes on.
    void setScanValues(std::vector<float> values);

    std::string answer(const std::string& request) override;

private:
    struct Script {
        std::deque<std::uint16_t> words;
        std::uint16_t then = 0;
        std::uint16_t cancelWord = 0xFFF5;
        bool cancelled = false;
        int answered = 0;
    };
    mutable std::mutex m_mutex;
    std::map<std::uint16_t, Script> m_scripts;
    std::map<std::uint32_t, std::string> m_replies;
    std::vector<float> m_scan;
    size_t m_scanPos = 0;
};

// Faults of the next binary transfer (a request received and its reply sent).
struct BinaryFault {
    bool ignoreEnq = false;  // no ACK to the host's opening ENQ
    int nakBlocks = 0;       // answer this many of the host's blocks NAK, good or not
    bool loseAnswer = false; // say nothing to the host's first block, once (the host asks with ENQ)
    bool silent = false;     // take the request, answer nothing
    int badBcc = 0;          // send reply blocks this many times with a wrong BCC
    int replyDelta = 0;      // < 0 cut so many bytes off the reply record, > 0 add so many zero bytes
    int overlong = 0;        // the first reply block carries "Max Length" + this many data bytes, once
    // Line faults of the transfer: the byte of the request at damageAt (0: the first byte after the
    // opening ENQ, so a block's DLE, ETX or the host's closing EOT) arrives XORed with damageMask.
    int damageAt = -1;
    std::uint8_t damageMask = 0;
    bool deafAfterHandshake = false; // ACK the opening ENQ, then take no notice of the host until it pauses
    // A stray byte on the line: sent strayDelayMs after a transfer that failed or got no reply
    // (silent), when the host has given up, or else just before the reply's ENQ.
    char stray = 0;
    int strayDelayMs = 0;
    int cutReply = -1; // after the reply's handshake send only this many bytes of its blocks, then nothing
    bool eotForReply = false; // EOT where the reply's first block should start
    int replyDelayMs = 0;     // the reply starts only this long after the request (a slow answer)
};

// Faults of the next framed exchange.
struct FramedFault {
    bool ignoreEnq = false; // no ACK to the host's ENQ
    std::string echo;       // a different greeting echo (empty: the right one)
    std::string identity;   // a different identity (empty: the instrument's own)
};

struct BinaryOptions {
    bool startFramed = false;
    DWORD framedBaud = 9600;
    DWORD binaryBaud = 19200;
    std::uint32_t maxLength = 128; // "Max Length" of the instrument's blocks
    std::uint32_t retry = 5;
    bool binary = true;            // transparent binary blocks
    bool framedNeedsEsc = false;
    std::string identity{CmdLink3::Protocol::ModelIdentity}; // the answer to the identity query
    int waitMs = 2000; // how long the instrument waits for the host inside a transfer
};

class BinaryInstrument {
public:
    enum class Mode { Framed, Binary };

    explicit BinaryInstrument(BinaryOptions options = {}, std::shared_ptr<RecordModel> model = {});
    ~BinaryInstrument();
    BinaryInstrument(const BinaryInstrument&) = delete;
    BinaryInstrument& operator=(const BinaryInstrument&) = delete;

    bool start();
    void stop();
    QString slavePath() const;
    bool mapComPort(int n) const;

    void queueFault(const BinaryFault& fault);
    void queueFramedFault(const FramedFault& fault);
    Mode mode() const { return m_mode.load(); }

    // What the instrument received: every request record, every framed command text, every byte
    // (at whatever speed it came).
    std::vector<std::string> requests() const;
    std::vector<std::string> framedCommands() const;
    std::string received() const;
    void clearRecord();
    long naksReceived() const { return m_naksReceived.load(); }
    long enqsReceived() const { return m_enqsReceived.load(); } // inside transfers the instrument sends
    long bytesIgnored() const { return m_ignored.load(); }      // sent at the other protocol's speed
    long transfers() const { return m_transfers.load(); }       // requests answered
    bool waitIdle(int timeoutMs = 2000) const;
    // The line as a clock sees it (InstrumentLine.h).
    using LineState = InstrumentSim::LineState;
    LineState lineState() const;
    // Random damage on the line: each byte, either way, has one of its eight bits flipped with this
    // probability (reproducible from the seed), at most one byte of a block, which the block check
    // always catches.
    void setCorruption(double probability, unsigned seed);
    long corruptedBytes() const { return m_corrupted.load(); }

    std::shared_ptr<RecordModel> model() const { return m_model; }
    ScriptedRecords* script() const { return dynamic_cast<ScriptedRecords*>(m_model.get()); }

private:
    enum : int { Stopped = -2, TimedOut = -4 };

    void run();
    void serveBinary(int first);
    void serveFramed(int first);
    bool sendReply(const std::string& reply, BinaryFault& fault);
    bool sendFramedReply(const std::string& payload);
    int readByte(int timeoutMs = -1);
    int awaitAnswer(int timeoutMs);
    bool write(const std::string& bytes);
    bool lineMatches(Mode mode) const;
    void corrupt(char* bytes, size_t n, bool received);
    void followFraming(char byte); // where the received bytes are in the block framing
    bool pause(int ms) const; // false when stopped

    BinaryOptions m_options;
    std::shared_ptr<RecordModel> m_model;
    InstrumentLine m_line;
    std::atomic<bool> m_idle{false};
    std::atomic<Mode> m_mode{Mode::Binary};
    bool m_framedAwake = false;

    std::string m_inbox;
    size_t m_inboxPos = 0;

    mutable std::mutex m_mutex;
    std::deque<BinaryFault> m_faults;
    std::deque<FramedFault> m_framedFaults;
    std::vector<std::string> m_requests;
    std::vector<std::string> m_framedCommands;
    std::string m_received;
    std::atomic<long> m_naksReceived{0}, m_enqsReceived{0}, m_ignored{0}, m_transfers{0};
    std::atomic<long> m_begun{0}, m_ended{0};
    std::atomic<long> m_bytesIn{0}, m_bytesOut{0};
    double m_corruption = 0;
    std::uint64_t m_rng = 0;
    bool m_spareReceived = false, m_spareSent = false;
    enum class Framing { Between, Data, AfterDle, Bcc };
    Framing m_receivedFraming = Framing::Between;
    std::atomic<long> m_corrupted{0};
};

} // namespace Testing::InstrumentSim
