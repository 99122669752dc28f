/*
 * Plays the instrument's end of a serial link: it takes command blocks from the host, has the
 * model work out a response and sends that back under an ENQ, ACK, NAK and EOT handshake, with
 * faults injected on request. run() starts one exchange per ENQ, and serve() carries it from the
 * command block to the closing EOT. An ENQ that arrives in the middle ends the running exchange
 * and waits in m_pendingEnq for run() to take it up. Queued faults and the record of traffic are
 * shared under m_mutex, and comparing m_exchanges with m_completed shows whether an exchange is
 * still open.
 */
#include "Testing/InstrumentSim/SerialInstrument.h"

#include "Platform/Registry/Registry.h"
#include "Platform/Serial/SerialPort.h"
#include "Platform/Timer/TickClock.h"
#include "Spectro/Instruments/CmdLink32/Protocol.h"
#include "Testing/InstrumentSim/InstrumentLineClock.h"
#include "Testing/Pty/PtyPair.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <fcntl.h>
#include <memory>
#include <mutex>
#include <poll.h>
#include <sys/ioctl.h>
#include <thread>
#include <unistd.h>
#include <utility>
#include <vector>

namespace Testing::InstrumentSim {

namespace P = CmdLink32::Protocol;

namespace {

// How long the instrument chatters at most before it gives up on the host.
constexpr auto MaxChatter = std::chrono::seconds(30);
// The stray byte of a chattering line: printable, never a control character of the protocol.
constexpr char StrayByte = '~';
// A command block longer than this is garbage: the instrument answers it with NAK.
constexpr size_t MaxCommandBlock = 64;
// Resends of one reply block before the instrument gives the exchange up.
constexpr int MaxReplyResends = 50;

using Clock = std::chrono::steady_clock;

} // namespace

// What is left of the queued fault within one exchange. It lives outside sendReplyBlock() because
// the counts and flags must last over the resends of a block: the counters run down by one per
// send, the flags let their fault happen once.
struct SerialInstrument::Exchange {
    Fault fault;
    int badLeft = 0;
    int padLeft = 0;
    bool dropDone = false;
    bool extraDone = false;
    bool lineFaultDone = false; // flip, replace, break off, lost answer: first send only
};

SerialInstrument::SerialInstrument(SimOptions options)
    : m_options(std::move(options)), m_scale(m_options.delayScale), m_model(m_options.model)
{
}

SerialInstrument::~SerialInstrument()
{
    // run() uses the members of this object, so the line has to stop before they are destroyed.
    stop();
}

bool SerialInstrument::start()
{
    return m_line.start([this] { run(); });
}

void SerialInstrument::stop()
{
    // The hold goes first: a run() sitting in waitWhileHeld() looks at neither the stop descriptor
    // nor running(), and would not notice that the line is stopping.
    releaseHold();
    paceTickClock(false);
    m_line.stop();
}

void SerialInstrument::paceTickClock(bool on)
{
    // Switching on twice keeps the first clock, and switching off without one does nothing, so
    // stop() may be called again.
    if (on && !m_tickClock) {
        m_tickClock = std::make_unique<InstrumentLineClock>(*this);
        Platform::Timer::setTickClock(m_tickClock.get());
    } else if (!on && m_tickClock) {
        // Unless a test has put a clock of its own in since.
        if (&Platform::Timer::tickClock() == m_tickClock.get())
            Platform::Timer::setTickClock(nullptr);
        // A link's thread may have taken the clock just before (an instrument pulled while the
        // host waits for it): the clock lets go of this instrument and lives on with the process.
        m_tickClock->detach();
        static std::mutex retiredMutex;
        static std::vector<std::unique_ptr<InstrumentLineClock>> retired;
        std::lock_guard lock(retiredMutex);
        // Nothing takes clocks out of this list, so a pointer a link's thread still holds stays
        // valid while the process runs.
        retired.push_back(std::move(m_tickClock));
    }
}

QString SerialInstrument::slavePath() const
{
    return m_line.slavePath();
}

bool SerialInstrument::mapComPort(int n) const
{
    return m_line.mapComPort(n);
}

void SerialInstrument::queueFault(const Fault& fault)
{
    std::lock_guard lock(m_mutex);
    // Faults are served in the order queued, one per exchange. An exchange that finds the queue
    // empty runs with a default Fault.
    m_faults.push_back(fault);
}

void SerialInstrument::setCorruption(double probability, unsigned seed, CorruptionScope scope, int bits,
                                     bool onePerBlock)
{
    std::lock_guard lock(m_mutex);
    m_onePerBlock = onePerBlock;
    m_corruption = probability;
    // An xorshift state of 0 would stay 0 for good. A 32-bit seed cannot cancel the upper half of
    // the constant, so the state starts non-zero whatever the seed.
    m_rng = 0x9E3779B97F4A7C15ull ^ seed;
    m_scope = scope;
    // 1 to 8 keeps the divisor in corrupt() above zero and the flipped bit inside the byte.
    m_corruptBits = std::clamp(bits, 1, 8);
}

void SerialInstrument::setDelayScale(double scale)
{
    // pause() reads the scale once when it begins, so a pause already under way keeps its length.
    m_scale = scale;
}

void SerialInstrument::setGoneAfterPoints(long points, std::function<void()> gone)
{
    // The count runs on over several streams and starts anew only here.
    m_pointsSent = 0;
    m_options.goneAfterPoints = points;
    m_options.gone = std::move(gone);
}

std::vector<std::string> SerialInstrument::commands() const
{
    std::lock_guard lock(m_mutex);
    return m_commands;
}

std::string SerialInstrument::received() const
{
    std::lock_guard lock(m_mutex);
    return m_received;
}

void SerialInstrument::clearRecord()
{
    std::lock_guard lock(m_mutex);
    m_commands.clear();
    m_received.clear();
}

bool SerialInstrument::waitIdle(int timeoutMs) const
{
    // Every exchange the host began has ended (its last answer read), and nothing else is pending.
    return m_line.waitQuiet(timeoutMs, [this] { return m_idle && m_completed.load() == m_exchanges.load(); });
}

LineState SerialInstrument::lineState() const
{
    LineState s;
    s.bytesIn = m_bytesReceived.load();
    s.bytesOut = m_bytesSent.load();
    // Bytes the host has written but readByte() has not fetched count as traffic too, otherwise
    // the line would look quiet just before a request is served.
    const int fromHost = m_line.pendingFromHost();
    s.waiting = m_line.waiting() && fromHost == 0;
    // Between exchanges: waiting for the host's next ENQ, none taken but not yet served.
    s.quiet = m_idle && !m_pendingEnq && m_completed.load() == m_exchanges.load() && fromHost == 0 &&
              m_line.pendingToHost() == 0;
    return s;
}

void SerialInstrument::fallSilentAt(const std::string& command)
{
    std::lock_guard lock(m_mutex);
    // serve() compares this with the start of each command, so a prefix is enough. An empty string
    // matches nothing.
    m_silentAt = command;
}

void SerialInstrument::goneAt(const std::string& command)
{
    std::lock_guard lock(m_mutex);
    m_silentAt = command;
    // Same trigger as fallSilentAt(), but serve() also calls the `gone` callback when the command
    // comes.
    m_goneWhenSilent = true;
}

void SerialInstrument::speakAgain()
{
    std::lock_guard lock(m_mutex);
    // Clears the trigger as well as the silence, so a command that was still awaited no longer
    // sets it off.
    m_silentAt.clear();
    m_goneWhenSilent = false;
    m_silent = false;
}

Fault SerialInstrument::takeFault()
{
    std::lock_guard lock(m_mutex);
    if (m_faults.empty())
        return {};
    Fault f = m_faults.front();
    m_faults.pop_front();
    return f;
}

char SerialInstrument::corrupt(char byte, bool inBlock)
{
    std::lock_guard lock(m_mutex);
    // A byte let through here draws no random number, so the same seed hits the same places only
    // if the same bytes are offered in the same order.
    if (m_corruption <= 0 || (m_scope == CorruptionScope::Blocks && !inBlock))
        return byte;
    // xorshift64*: reproducible from the seed.
    auto next = [this] {
        m_rng ^= m_rng >> 12;
        m_rng ^= m_rng << 25;
        m_rng ^= m_rng >> 27;
        return m_rng * 0x2545F4914F6CDD1Dull;
    };
    // The top 53 bits times 2^-53 give a value from 0 up to but not including 1, so a probability
    // of 1 hits every byte offered.
    if (double(next() >> 11) * 0x1.0p-53 >= m_corruption)
        return byte;
    ++m_corrupted;
    // Flipping one bit always changes the byte, which lets callers detect a hit by comparing. With
    // m_corruptBits at 1 only the lowest bit can flip: '0' (0x30) becomes '1' (0x31).
    return char(byte ^ (1 << (next() % unsigned(m_corruptBits))));
}

// Hands out one byte, or Stopped or TimedOut. The line is read in pieces of up to 512 bytes, and
// the time-out counts only when the inbox is empty. The record keeps the bytes as they arrived,
// before corrupt() sees them.
int SerialInstrument::readByte(int timeoutMs)
{
    if (m_inboxPos >= m_inbox.size()) {
        m_inbox.clear();
        m_inboxPos = 0;
        char buf[512];
        const int n = m_line.receive(buf, int(sizeof buf), InstrumentLine::deadlineAfter(timeoutMs), &m_idle);
        if (n == InstrumentLine::ReceiveTimedOut)
            return TimedOut;
        if (n < 0)
            return Stopped;
        {
            std::lock_guard lock(m_mutex);
            m_received.append(buf, size_t(n));
        }
        m_bytesReceived += long(n);
        m_inbox.assign(buf, size_t(n));
        m_inboxAt = Clock::now();
    }
    const char c = m_inbox[m_inboxPos++];
    // Bytes that came in one burst are spread out again: at 1 ms per character, three bytes
    // fetched together at time t on a free line are handed out at t+1, t+2 and t+3 ms.
    if (m_options.baudRate > 0) {
        // The byte has reached the instrument once its character time on the line has passed.
        const auto arrival =
            std::max(m_inboxAt, m_rxLineFree) +
            std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(characterSeconds()));
        m_line.markWaiting(true);
        std::this_thread::sleep_until(arrival);
        m_line.markWaiting(false);
        m_rxLineFree = arrival;
    }
    // Without the cast a byte of 0x80 or more would come out negative where char is signed.
    return std::uint8_t(c);
}

// Sends all bytes, going on after a partial or interrupted write; false means that the descriptor
// failed.
bool SerialInstrument::write(const std::string& bytes)
{
    const bool paced = m_options.baudRate > 0;
    const auto character =
        std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(characterSeconds()));
    size_t done = 0;
    while (done < bytes.size()) {
        // A paced line hands over one byte per character time, each when it has been sent.
        size_t chunk = bytes.size() - done;
        if (paced) {
            // The bytes of one write follow each other without a gap, as a UART sends them; the
            // first starts when the line is free.
            chunk = 1;
            // Later bytes count from m_txLineFree and not from now, so a thread that wakes late
            // does not delay the rest: at 1 ms per character the tenth byte is still due 10 ms
            // after the start.
            const auto sent = (done == 0 ? std::max(Clock::now(), m_txLineFree) : m_txLineFree) + character;
            m_line.markWaiting(true);
            std::this_thread::sleep_until(sent);
            m_line.markWaiting(false);
            m_txLineFree = sent;
        }
        const ssize_t n = ::write(m_line.masterFd(), bytes.data() + done, chunk);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        done += size_t(n);
        m_bytesSent += long(n);
    }
    return true;
}

// Waits while the instrument is busy. Bytes the host sends meanwhile are ignored, except an ENQ,
// which begins a new exchange, and an ESC, which ends this one.
void SerialInstrument::holdBeforeBlock(long index)
{
    std::lock_guard lock(m_holdMutex);
    // serve() asks only before the second and later blocks of a stream, so an index of 0 holds
    // nothing.
    m_holdBefore = index;
}

void SerialInstrument::releaseHold()
{
    {
        std::lock_guard lock(m_holdMutex);
        // Blocks count from 0, so -1 matches none of them.
        m_holdBefore = -1;
    }
    m_holdChanged.notify_all();
}

void SerialInstrument::waitWhileHeld(long block)
{
    std::unique_lock lock(m_holdMutex);
    m_holdChanged.wait(lock, [this, block] { return m_holdBefore != block; });
}

// True means that the time has passed and the exchange goes on; false means that the host sent ENQ
// or ESC, or that the line stopped or failed, and the caller must leave the exchange.
bool SerialInstrument::pause(double instrumentSeconds)
{
    const double ms = instrumentSeconds * m_scale.load() * 1000.0;
    // Pauses below half a millisecond are skipped: 2 s at a scale of 0.0001 is 0.2 ms. Bytes
    // already in the inbox are then left for the next reader.
    if (ms < 0.5)
        return m_line.running();
    const auto deadline = Clock::now() + std::chrono::microseconds(static_cast<long long>(ms * 1000.0));
    for (;;) {
        // Also goes through bytes fetched before the pause began, so an ENQ that came early is not
        // missed.
        while (m_inboxPos < m_inbox.size()) {
            const char c = m_inbox[m_inboxPos++];
            if (c == P::ENQ) {
                m_pendingEnq = true;
                return false;
            }
            if (c == P::ESC) // the host ends the exchange: back to idle
                return false;
        }
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
        if (left <= 0)
            return true;
        pollfd fds[2] = {{m_line.masterFd(), POLLIN, 0}, {m_line.stopFd(), POLLIN, 0}};
        m_line.markWaiting(true);
        const int r = ::poll(fds, 2, int(left));
        m_line.markWaiting(false);
        if (r < 0 && errno == EINTR)
            continue;
        if (r < 0 || (fds[1].revents & POLLIN))
            return false;
        // readByte() is called to refill the inbox. It has also consumed the first byte, so the
        // position steps back for the loop to judge that byte.
        if (r > 0 && readByte() != Stopped)
            --m_inboxPos; // looked at by the loop above
    }
}

// Returns ACK, NAK or ESC as read, Restart for an ENQ, or Stopped or TimedOut; other bytes are
// passed over. A negative time-out waits without limit.
int SerialInstrument::awaitHostAnswer(int timeoutMs)
{
    const auto deadline = Clock::now() + std::chrono::milliseconds(std::max(timeoutMs, 0));
    for (;;) {
        int wait = -1;
        if (timeoutMs >= 0) {
            // Rounded up, since 0.4 ms left would otherwise become 0 and end the wait early. The
            // deadline is fixed, so passed-over bytes do not extend it.
            wait = int(std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now()).count());
            if (wait <= 0)
                return TimedOut;
        }
        const int b = readByte(wait);
        if (b == Stopped || b == TimedOut)
            return b;
        // Corrupted before it is judged: an ACK that turns into a meaningless byte is passed over
        // and the wait goes on.
        const char c = corrupt(char(b), false);
        if (c == P::ENQ) {
            m_pendingEnq = true;
            return Restart;
        }
        if (c == P::NAK)
            ++m_naksReceived;
        if (c == P::ESC)
            ++m_escapesReceived;
        if (c == P::ACK || c == P::NAK || c == P::ESC)
            return c;
    }
}

bool SerialInstrument::chatter(int periodMs)
{
    const auto end = Clock::now() + MaxChatter;
    while (Clock::now() < end) {
        // A stray byte goes out after each period without a byte from the host; any byte that does
        // come starts the period again.
        const int b = readByte(periodMs);
        if (b == Stopped)
            return false;
        if (b == TimedOut) {
            if (!write(std::string(1, StrayByte)))
                return false;
            continue;
        }
        if (b == P::ESC)
            return true;
        if (b == P::ENQ) {
            m_pendingEnq = true;
            return true;
        }
    }
    ++m_chattersRunOut;
    return true;
}

// Sends one block until the host accepts it. True means ACK, or ESC with `stopped` set; false
// means that the exchange is over and the caller must send nothing more.
bool SerialInstrument::sendReplyBlock(Exchange& ex, long index, const std::string& payload, bool& stopped)
{
    stopped = false;
    const std::string good = P::replyBlock(payload);
    for (int sends = 0; sends < MaxReplyResends; ++sends) {
        // Each send starts from the intact block, so the damage of one send does not carry into
        // the next.
        std::string wire = good;
        bool brokenOff = false;
        bool loseAnswer = false;
        if (index == ex.fault.blockIndex && !ex.lineFaultDone) {
            const Fault& f = ex.fault;
            ex.lineFaultDone = true;
            if (f.flipByte >= 0 && size_t(f.flipByte) < wire.size())
                wire[size_t(f.flipByte)] = char(wire[size_t(f.flipByte)] ^ char(f.flipMask));
            if (f.replaceByte >= 0 && size_t(f.replaceByte) < wire.size())
                wire[size_t(f.replaceByte)] = f.replaceWith;
            if (f.breakOffAt >= 0 && size_t(f.breakOffAt) < wire.size()) {
                wire = wire.substr(0, size_t(f.breakOffAt)) + f.breakOffWith;
                brokenOff = true;
            }
            loseAnswer = f.loseAnswer;
        }
        if (index == ex.fault.blockIndex) {
            // One of these faults at most per send, in this order. With padLeft 1 and badLeft 2
            // the first send is padded, the next two have a wrong check, and the fourth may lose
            // or gain a byte.
            if (ex.padLeft > 0) {
                --ex.padLeft;
                wire = P::replyBlock(payload + std::string(size_t(ex.fault.padLength), '0'));
            } else if (ex.badLeft > 0) {
                --ex.badLeft;
                // Steps the byte before the last by one within 0x40 to 0x7F: 0x45 becomes 0x46,
                // and 0x7F wraps to 0x40.
                wire[wire.size() - 2] = char(((wire[wire.size() - 2] + 1) & 0x3F) | 0x40);
            } else if (ex.fault.dropByte >= 0 && !ex.dropDone && size_t(ex.fault.dropByte) < wire.size()) {
                ex.dropDone = true;
                wire.erase(size_t(ex.fault.dropByte), 1);
            } else if (ex.fault.extraByte >= 0 && !ex.extraDone && size_t(ex.fault.extraByte) < wire.size()) {
                ex.extraDone = true;
                wire.insert(size_t(ex.fault.extraByte), 1, '7');
            }
        }
        bool hit = false;
        for (size_t i = 0; i < wire.size(); ++i) {
            if (hit && m_onePerBlock)
                break;
            // The last byte counts as outside the block, so with the Blocks scope the end of the
            // block stays intact.
            const char c = corrupt(wire[i], i + 1 < wire.size());
            hit = c != wire[i];
            wire[i] = c;
        }
        if (!write(wire))
            return false;
        ++m_blocksSent;
        if (brokenOff)
            return false; // the instrument has left the exchange
        if (loseAnswer) {
            // The host's first answer is read and dropped. If no further one comes within
            // giveUpMs, the instrument ends with EOT; in every case the exchange is over.
            const int lost = awaitHostAnswer();
            if (lost == Stopped || lost == Restart)
                return false;
            if (awaitHostAnswer(ex.fault.giveUpMs) == TimedOut) {
                // Never answered, as far as the instrument knows: it gives the exchange up.
                write(std::string(1, corrupt(P::EOT, false)));
                return false;
            }
            return false;
        }
        const int answer = awaitHostAnswer();
        if (answer == P::ACK)
            return true;
        if (answer == P::ESC) {
            stopped = true;
            return true;
        }
        // Only a NAK leads to a resend; a new ENQ, handed back as Restart, or a stopped line ends
        // the exchange.
        if (answer != P::NAK)
            return false;
    }
    return false;
}

void SerialInstrument::run()
{
    while (m_line.running()) {
        int b;
        // This ENQ was already taken off the line, and out of the inbox, by the step that saw it,
        // so it must not be read or corrupted again.
        if (m_pendingEnq) {
            m_pendingEnq = false;
            b = P::ENQ;
        } else {
            b = readByte();
            if (b == Stopped)
                return;
            b = std::uint8_t(corrupt(char(b), false));
        }
        if (b != P::ENQ)
            continue;
        Exchange ex;
        ex.fault = takeFault();
        ex.badLeft = ex.fault.badCheck;
        ex.padLeft = ex.fault.padBlock;
        ++m_exchanges;
        serve(ex);
        // Reached however serve() returns, so the two counts agree again after an exchange that
        // broke off.
        ++m_completed;
    }
}

void SerialInstrument::serve(Exchange& ex)
{
    const Fault& fault = ex.fault;
    // No byte goes back, not even the ACK, but the queued fault has been used up by this ENQ.
    if (fault.ignoreEnq || m_silent)
        return;
    auto control = [this](char c) { return write(std::string(1, corrupt(c, false))); };
    if (!control(P::ACK))
        return;

    // The command block, received again after every NAK.
    std::string block;
    // Only good blocks use up the count: with nakCommand 2, two intact copies get NAK and the
    // third is accepted. A damaged copy gets NAK without counting.
    for (int nakLeft = fault.nakCommand;;) {
        block.clear();
        bool tooLong = false;
        bool blockHit = false;
        // Half-done: the NAKs are spent and the host has given up, but the instrument still waits
        // for the block and takes an ENQ into it.
        const bool halfDone = fault.halfDoneIdleMs > 0 && fault.nakCommand > 0 && nakLeft <= 0;
        for (;;) {
            const int r = readByte(halfDone ? fault.halfDoneIdleMs : -1);
            if (r == Stopped || r == TimedOut)
                return;
            if (r == P::ESC)
                return; // the host ends the exchange
            if (r == P::ENQ && !halfDone) {
                m_pendingEnq = true;
                return;
            }
            // NUL is tested after the corruption, so a byte that turns into NUL ends the block
            // early, and a NUL that is hit lets it run on.
            const char c = blockHit && m_onePerBlock ? char(r) : corrupt(char(r), r != P::NUL);
            blockHit = blockHit || c != char(r);
            if (c == P::NUL)
                break;
            // Surplus bytes are still read up to the NUL, so the NAK follows the whole block and
            // does not cut into it.
            if (block.size() < MaxCommandBlock)
                block += c;
            else
                tooLong = true;
        }
        // Two bytes are the least: one of text and the check. This also keeps text[0] below valid.
        const bool good = !tooLong && block.size() >= 2 && P::blockCheckOk(block);
        if (good && nakLeft <= 0)
            break;
        if (good)
            --nakLeft;
        if (!control(P::NAK))
            return;
    }
    const std::string text = block.substr(0, block.size() - 1);
    bool fallSilent = false, gone = false;
    {
        std::lock_guard lock(m_mutex);
        m_commands.push_back(text);
        // The trigger is cleared and works once, but m_silent stays set until speakAgain(). The
        // command is still recorded and acknowledged before the silence begins.
        if (!m_silentAt.empty() && text.compare(0, m_silentAt.size(), m_silentAt) == 0) {
            m_silentAt.clear();
            m_silent = fallSilent = true;
            gone = std::exchange(m_goneWhenSilent, false);
        }
    }
    if (!control(P::ACK))
        return;
    // Called after m_mutex is released, so the callback may use methods that take it.
    if (gone && m_options.gone)
        m_options.gone();
    // Silence, chatter and refusal leave before the model is asked, so an acknowledged command
    // then changes nothing in it.
    if (fault.silent || fallSilent)
        return;
    if (fault.chatterMs > 0) {
        chatter(fault.chatterMs);
        return;
    }
    if (fault.refuse) {
        control(P::ESC);
        return;
    }

    Response r;
    {
        // The lock is given back before the transfer, which may take long.
        std::lock_guard lock(m_modelMutex);
        r = m_model.handle(text);
    }
    if (!fault.echo.empty() && text[0] == 'A')
        r.payload = fault.echo;
    if (fault.replacePayload)
        r.payload = fault.payload;
    // Comes before the length changes: once the kind is Done, no payload is sent and they no
    // longer apply.
    if (fault.bareEot && (r.kind == Response::Data || r.kind == Response::Stream))
        r.kind = Response::Done;
    // A cut longer than the payload leaves it empty: 5 characters with a delta of -8 give 0.
    if (r.kind == Response::Data && fault.payloadDelta < 0)
        r.payload.resize(size_t(std::max<long>(0, long(r.payload.size()) + fault.payloadDelta)));
    if (r.kind == Response::Data && fault.payloadDelta > 0)
        r.payload.append(size_t(fault.payloadDelta), '0');

    // A NAK or ESC does not end this wait; only an ACK lets the reply start.
    auto awaitAckOfEnq = [this]() {
        for (;;) {
            const int a = awaitHostAnswer();
            if (a == P::ACK)
                return true;
            if (a == Stopped || a == Restart)
                return false;
        }
    };

    switch (r.kind) {
    case Response::None:
        // Reports go out without ENQ, block check or answer from the host, and count as bytes
        // outside a block for the corruption.
        for (const std::string& report : r.reports) {
            if (!pause(r.paceSeconds))
                return;
            std::string wire = report;
            for (char& c : wire)
                c = corrupt(c, false);
            if (!write(wire))
                return;
            ++m_reportsSent;
        }
        return;
    case Response::Refuse:
        control(P::ESC);
        return;
    case Response::Done:
        // Whatever the host answers to the EOT is accepted; waiting for it keeps the exchange open
        // until the host has reacted.
        if (pause(r.busySeconds) && control(P::EOT))
            awaitHostAnswer();
        return;
    case Response::Data: {
        if (!pause(r.busySeconds) || !control(P::ENQ) || !awaitAckOfEnq())
            return;
        bool stopped = false;
        // An ESC to this only block ends the exchange without an EOT, unlike in a stream.
        if (!sendReplyBlock(ex, 0, r.payload, stopped) || stopped)
            return;
        if (control(P::EOT))
            awaitHostAnswer();
        return;
    }
    case Response::Stream: {
        if (!pause(r.busySeconds) || !control(P::ENQ) || !awaitAckOfEnq())
            return;
        std::string payload = r.payload;
        // Block 0 is the payload that came with the response; for each later one next() fills in
        // the payload, or returns false at the end of the stream. The hold and the pace come
        // before next() is asked.
        for (long i = 0;; ++i) {
            if (i > 0) {
                waitWhileHeld(i);
                if (!pause(r.paceSeconds))
                    return;
                if (!r.next(i, payload))
                    break;
            }
            bool stopped = false;
            if (!sendReplyBlock(ex, i, payload, stopped))
                return;
            if (m_options.goneAfterPoints > 0 && ++m_pointsSent >= m_options.goneAfterPoints) {
                // Cleared before the callback, so it happens once. With a limit of 3 the
                // instrument goes after the host has answered the third block, without an EOT.
                m_options.goneAfterPoints = 0;
                if (m_options.gone)
                    m_options.gone();
                return;
            }
            if (stopped) {
                // Stopped by the host: confirm with EOT, which it may or may not read.
                control(P::EOT);
                return;
            }
        }
        if (control(P::EOT))
            awaitHostAnswer();
        return;
    }
    }
}

} // namespace Testing::InstrumentSim
