// A serial-generation spectrophotometer on the master side of a pseudo-terminal: it speaks the
// framed protocol of CmdLink32/Protocol.h exactly as the instrument does, answers every command
// from an InstrumentModel, plays multi-block replies and long commands at the instrument's pace
// (times a delay scale), can inject faults per exchange and records what it received.
//
// The port under test opens slavePath(), or "COMn" after mapComPort(n) has written the serial
// port mapping (HKEY_CURRENT_USER\Software\Tessarin\Serial Ports, "COMn" = slave path).
#pragma once

#include "Testing/InstrumentSim/InstrumentModel.h"

#include "Testing/InstrumentSim/InstrumentLine.h"

#include <QString>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace Testing::InstrumentSim {

class InstrumentLineClock;

// Faults of one exchange (from the host's ENQ to the end of the answer).
struct Fault {
    bool ignoreEnq = false;      // no ACK to the host's ENQ
    int nakCommand = 0;          // answer the command block with NAK this many times, good or not
    bool silent = false;         // ACK the command, then answer nothing
    bool refuse = false;         // answer ESC instead of the reply
    bool bareEot = false;        // answer a bare EOT instead of data
    long blockIndex = 0;         // the reply block the following faults hit (0: the first)
    int badCheck = 0;            // send that block this many times with a wrong check character
    int dropByte = -1;           // leave out this byte of that block once (0 is the lead byte)
    int extraByte = -1;          // insert a '7' before this byte of that block once
    int payloadDelta = 0;        // < 0 cut the reply payload by so many characters, > 0 add so many '0'
    bool replacePayload = false; // answer `payload` instead of the model's reply payload
    std::string payload;
    int padBlock = 0; // send that block this many times with padLength '0's more (check intact)
    int padLength = 40;
    std::string echo; // a different greeting echo for this exchange
    // Line faults of that block, on its first send only:
    int flipByte = -1; // XOR flipMask into this byte (0 is the lead byte)
    std::uint8_t flipMask = 0;
    int replaceByte = -1; // send replaceWith in place of this byte (a parity error reads as NUL)
    char replaceWith = 0;
    // The instrument breaks off: it sends the block's first breakOffAt bytes, then breakOffWith
    // (EOT or ESC), and leaves the exchange.
    int breakOffAt = -1;
    char breakOffWith = 0x04;
    // The host's answer to that block is lost: the instrument waits giveUpMs for one, then gives
    // the exchange up with EOT.
    bool loseAnswer = false;
    int giveUpMs = 100;
    // After the ACK of the command, a stray byte every chatterMs instead of the answer, until the
    // host sends ESC or ENQ.
    int chatterMs = 0;
    // With nakCommand: once the NAKs are spent the instrument goes on waiting for the command
    // block, taking every byte (ENQ too) into it, until an ESC or halfDoneIdleMs without a byte.
    int halfDoneIdleMs = 0;
};

// Random corruption of bytes on the line: each byte in scope, in both directions, is hit with the
// given probability by flipping one of its six low bits. The check character catches every such
// change of a block byte (a flip of bit 6 or 7 is what the line's parity bit catches).
enum class CorruptionScope { Blocks, AllBytes };

struct SimOptions {
    double delayScale = 1.0; // every instrument delay is multiplied by this (0: none)
    // Paces the line as a real one at this rate (0: bytes pass at once): each byte the instrument
    // sends arrives after its character time (start, 7 data, parity, stop: 10 bits), and each
    // byte of the host's is acted on only once its character time has passed.
    int baudRate = 0;
    ModelOptions model;
    // The instrument goes away, as one unplugged mid-scan, once it has sent this many points of a
    // scan or time course (0: never): it sends nothing more and calls its `gone` callback.
    long goneAfterPoints = 0;
    std::function<void()> gone;
};

class SerialInstrument {
public:
    explicit SerialInstrument(SimOptions options = {});
    ~SerialInstrument();
    SerialInstrument(const SerialInstrument&) = delete;
    SerialInstrument& operator=(const SerialInstrument&) = delete;

    // Opens the pseudo-terminal and starts answering; false when no pty can be had.
    bool start();
    void stop(); // the tick clock paced by the instrument first
    // While on, the process's tick clock (Platform/Timer/TickClock.h) is an InstrumentLineClock
    // paced by this instrument: a link's time-outs run out while the instrument is silent, never
    // because its thread got no processor on a loaded machine. Turn it on while no link runs.
    void paceTickClock(bool on);
    QString slavePath() const;
    // Writes the serial-port mapping COMn -> slavePath() into the registry.
    bool mapComPort(int n) const;

    void queueFault(const Fault& fault); // for the next exchange not yet begun
    // The instrument falls silent at the next command block whose text begins with `command` (its
    // character, and parameters if given): it acknowledges that block, answers nothing, and
    // acknowledges no ENQ from then on, until speakAgain().
    void fallSilentAt(const std::string& command);
    // As fallSilentAt, then the instrument goes away (its options' `gone`), as one unplugged while
    // the host waits for its answer.
    void goneAt(const std::string& command);
    void speakAgain();
    bool isSilent() const { return m_silent.load(); }
    // Streamed replies stop before their block `index` (1: the one after the first), as an
    // instrument still busy would (the host's time-outs do not run), until releaseHold(); so a test
    // can look at the host between two blocks.
    void holdBeforeBlock(long index);
    void releaseHold();
    // Each hit flips one of the byte's `bits` low bits (6: what the check character sees; 8: any).
    // onePerBlock spares the rest of a block once one of its bytes was hit: the check character
    // and the reply formats catch any single change in a block, while two changes can cancel in
    // the check (a flip in the unexamined lead byte and one in a digit), which only a line's
    // parity sees and a pseudo-terminal has none.
    void setCorruption(double probability, unsigned seed, CorruptionScope scope = CorruptionScope::Blocks,
                       int bits = 6, bool onePerBlock = false);
    void setDelayScale(double scale);
    // The instrument goes away once it has sent this many more points of a stream (0: never) and
    // calls gone (on its own thread); set while no stream runs.
    void setGoneAfterPoints(long points, std::function<void()> gone = {});

    // What the instrument received: the text of every good command block (command character and
    // parameters), and every byte as it arrived (before corruption).
    std::vector<std::string> commands() const;
    std::string received() const;
    void clearRecord();
    // Waits until every exchange the host began has ended and the instrument waits for more.
    bool waitIdle(int timeoutMs = 2000) const;
    // The line as a clock sees it (InstrumentLine.h): quiet between exchanges. A pause of the
    // instrument's and the time a paced line takes count as waiting.
    LineState lineState() const;
    long naksReceived() const { return m_naksReceived.load(); }
    long escapesReceived() const { return m_escapesReceived.load(); }
    long blocksSent() const { return m_blocksSent.load(); }
    long corruptedBytes() const { return m_corrupted.load(); }
    long exchanges() const { return m_exchanges.load(); }
    // Chatters that ran their whole length: no ESC or ENQ of the host ended them.
    long chattersRunOut() const { return m_chattersRunOut.load(); }
    // Start-up reports written after "I" (each whole).
    long reportsSent() const { return m_reportsSent.load(); }
    // Bytes on the line both ways, for the time a paced line takes.
    long bytesSent() const { return m_bytesSent.load(); }
    long bytesReceived() const { return m_bytesReceived.load(); }
    double characterSeconds() const { return m_options.baudRate > 0 ? 10.0 / m_options.baudRate : 0.0; }

    // The model (lock it with modelLock() while the instrument runs).
    InstrumentModel& model() { return m_model; }
    std::mutex& modelLock() { return m_modelMutex; }

private:
    enum : int { Stopped = -2, Restart = -3, TimedOut = -4 };
    struct Exchange;

    void run();
    void serve(Exchange& ex);
    int readByte(int timeoutMs = -1); // next byte, Stopped, or TimedOut after timeoutMs (-1: none)
    bool write(const std::string& bytes);
    bool pause(double instrumentSeconds); // false when stopped or the host began a new exchange
    void waitWhileHeld(long block);
    int awaitHostAnswer(int timeoutMs = -1); // ACK, NAK or ESC; Restart on ENQ; Stopped; TimedOut
    bool chatter(int periodMs);              // stray bytes until ESC or ENQ; false when stopped
    bool sendReplyBlock(Exchange& ex, long index, const std::string& payload, bool& stopped);
    char corrupt(char byte, bool inBlock);
    Fault takeFault();

    SimOptions m_options;
    long m_pointsSent = 0; // of streams, while goneAfterPoints counts
    InstrumentLine m_line;
    std::atomic<bool> m_idle{false};
    std::atomic<double> m_scale{1.0};

    std::string m_inbox; // bytes read from the master, not yet handled
    size_t m_inboxPos = 0;
    std::chrono::steady_clock::time_point m_inboxAt;    // when the inbox was read
    std::chrono::steady_clock::time_point m_rxLineFree; // paced line: when the last host byte ended
    std::chrono::steady_clock::time_point m_txLineFree; // paced line: when the last own byte ends
    std::atomic<bool> m_pendingEnq{false};

    mutable std::mutex m_mutex; // faults, corruption, record
    std::deque<Fault> m_faults;
    std::string m_silentAt;        // fallSilentAt's command, until it came
    bool m_goneWhenSilent = false; // goneAt: the silence ends the instrument
    std::atomic<bool> m_silent{false};
    std::mutex m_holdMutex;
    std::condition_variable m_holdChanged;
    long m_holdBefore = -1;
    double m_corruption = 0;
    int m_corruptBits = 6;
    std::atomic<bool> m_onePerBlock{false};
    CorruptionScope m_scope = CorruptionScope::Blocks;
    std::uint64_t m_rng = 0;
    std::vector<std::string> m_commands;
    std::string m_received;
    std::atomic<long> m_naksReceived{0}, m_escapesReceived{0}, m_blocksSent{0}, m_corrupted{0},
        m_exchanges{0}, m_completed{0}, m_bytesSent{0}, m_bytesReceived{0}, m_reportsSent{0},
        m_chattersRunOut{0};

    std::mutex m_modelMutex;
    InstrumentModel m_model;
    std::unique_ptr<InstrumentLineClock> m_tickClock;
};

} // namespace Testing::InstrumentSim
