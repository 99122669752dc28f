/*
 * Plays an instrument at the master end of a pseudo-terminal. run() waits for the host's ENQ and
 * serves one exchange at a time: in binary mode it receives a request in blocks, asks the record
 * model for the answer and sends that back in blocks; in framed mode it takes one NUL-ended
 * command. A successful protocol-change request leads to framed mode, and the switch character
 * leads back. Each exchange takes at most one queued fault, which bends its course. The fault
 * queues and the records of what arrived are shared with the test under m_mutex.
 */
#include "Testing/InstrumentSim/BinaryInstrument.h"

#include "Platform/Registry/Registry.h"
#include "Platform/Serial/SerialPort.h"
#include "Spectro/Instruments/CmdLink32/Protocol.h"
#include "Spectro/Instruments/SerialProto/Protocol.h"
#include "Testing/Pty/PtyPair.h"

#include <cerrno>
#include <chrono>
#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

namespace Testing::InstrumentSim {

namespace SP = SerialProto::Protocol;
namespace FP = CmdLink32::Protocol;
namespace RP = CmdLink3::Protocol;

namespace {

using Clock = std::chrono::steady_clock;

constexpr std::uint16_t ScanDataGroup = 0x2500;

// A framed command block longer than this is garbage.
constexpr size_t MaxFramedBlock = 64;

// A rate that is not listed gives B0, which no line set to a working speed equals, so
// lineMatches() then rejects what arrives.
speed_t speedConstant(DWORD baud)
{
    switch (baud) {
    case 1200: return B1200;
    case 2400: return B2400;
    case 4800: return B4800;
    case 9600: return B9600;
    case 19200: return B19200;
    case 38400: return B38400;
    case 57600: return B57600;
    case 115200: return B115200;
    default: return B0;
    }
}

std::uint32_t key(std::uint16_t group, std::uint16_t operation)
{
    // The group fills the high half and the operation the low half, so two different pairs never
    // share a key: group 0x2500 with operation 1 gives 0x25000001.
    return (std::uint32_t(group) << 16) | operation;
}

} // namespace

// ScriptedRecords ---------------------------------------------------------------------------

void ScriptedRecords::setChecks(std::uint16_t group, std::vector<std::uint16_t> words, std::uint16_t then)
{
    std::lock_guard lock(m_mutex);
    // A group can be scripted again: its queued words are replaced and an earlier cancel is
    // forgotten, while its cancel word and its count of answered checks stay.
    Script& s = m_scripts[group];
    s.words.assign(words.begin(), words.end());
    s.then = then;
    s.cancelled = false;
}

void ScriptedRecords::setCancelWord(std::uint16_t group, std::uint16_t word)
{
    std::lock_guard lock(m_mutex);
    m_scripts[group].cancelWord = word;
}

void ScriptedRecords::setReply(std::uint16_t group, std::uint16_t operation, std::string reply)
{
    std::lock_guard lock(m_mutex);
    // The reply is a whole record, status included, because answer() returns it as it stands. It
    // is not used up, and it goes before the scan data and the scripted checks.
    m_replies[key(group, operation)] = std::move(reply);
}

int ScriptedRecords::checksAnswered(std::uint16_t group) const
{
    std::lock_guard lock(m_mutex);
    const auto it = m_scripts.find(group);
    return it == m_scripts.end() ? 0 : it->second.answered;
}

void ScriptedRecords::setScanValues(std::vector<float> values)
{
    std::lock_guard lock(m_mutex);
    m_scan = std::move(values);
    m_scanPos = 0;
}

std::string ScriptedRecords::answer(const std::string& request)
{
    RP::Request r;
    if (!RP::parseRequest(request, r))
        return RP::replyRecord(RP::StatusUnknownCommand);
    std::lock_guard lock(m_mutex);
    // A fixed reply ends the call here, so a check or cancel answered this way changes neither the
    // script nor the count of answered checks.
    if (const auto it = m_replies.find(key(r.group, r.operation)); it != m_replies.end())
        return it->second;
    // Three 32-bit numbers are needed, of which the second and third are read: a 1 in the second
    // rewinds the scan, and the third is how many values are wanted. A shorter payload falls
    // through to the scripted groups.
    if (r.group == ScanDataGroup && r.operation == RP::OpGet && r.payload.size() >= 12) {
        if (RP::get32(r.payload.data() + 4) == 1)
            m_scanPos = 0;
        const auto asked = size_t(std::max(0, RP::get32(r.payload.data() + 8)));
        // With 10 values and 4 asked each time, the replies carry 4, 4 and 2 values from positions
        // 0, 4 and 8, and only the last has 1 at the start of its head. A negative count was
        // already raised to 0.
        const size_t n = std::min(asked, m_scan.size() - m_scanPos);
        std::string payload = RP::scanHead({m_scanPos + n >= m_scan.size() ? 1 : 0, std::int32_t(m_scanPos),
                                            std::int32_t(m_scan.size()), std::int32_t(n)});
        for (size_t i = 0; i < n; ++i)
            RP::putFloat(payload, m_scan[m_scanPos + i]);
        m_scanPos += n;
        return RP::replyRecord(RP::StatusOk, payload);
    }
    // A group that was never scripted gets a default script here, so its requests are answered
    // too.
    Script& s = m_scripts[r.group];
    if (r.operation == RP::OpCancel)
        s.cancelled = true;
    if (r.operation != RP::OpCheck)
        return RP::replyRecord(RP::StatusOk);
    s.answered++;
    // With words 1 and 2 and a following word of 3, the checks answer 1, 2, 3, 3 and so on. After
    // a cancel each check answers the cancel word and the queued words stay unused, until
    // setChecks() clears the cancel.
    std::uint16_t word = s.then;
    if (s.cancelled) {
        word = s.cancelWord;
    } else if (!s.words.empty()) {
        word = s.words.front();
        s.words.pop_front();
    }
    std::string payload;
    RP::put16(payload, word);
    return RP::replyRecord(RP::StatusOk, payload);
}

// BinaryInstrument --------------------------------------------------------------------------

BinaryInstrument::BinaryInstrument(BinaryOptions options, std::shared_ptr<RecordModel> model)
    : m_options(std::move(options)), m_model(model ? std::move(model) : std::make_shared<ScriptedRecords>()),
      m_mode(m_options.startFramed ? Mode::Framed : Mode::Binary)
{
}

BinaryInstrument::~BinaryInstrument()
{
    // run() works on this object's members, so the line is stopped before they are destroyed.
    stop();
}

bool BinaryInstrument::start()
{
    return m_line.start([this] { run(); });
}

void BinaryInstrument::stop()
{
    m_line.stop();
}

QString BinaryInstrument::slavePath() const
{
    return m_line.slavePath();
}

bool BinaryInstrument::mapComPort(int n) const
{
    return m_line.mapComPort(n);
}

void BinaryInstrument::queueFault(const BinaryFault& fault)
{
    std::lock_guard lock(m_mutex);
    // Faults are spent in the order they were queued, one for each ENQ that opens an exchange. A
    // port check of ENQ and EOT uses one up as well.
    m_faults.push_back(fault);
}

void BinaryInstrument::queueFramedFault(const FramedFault& fault)
{
    std::lock_guard lock(m_mutex);
    m_framedFaults.push_back(fault);
}

std::vector<std::string> BinaryInstrument::requests() const
{
    std::lock_guard lock(m_mutex);
    return m_requests;
}

std::vector<std::string> BinaryInstrument::framedCommands() const
{
    std::lock_guard lock(m_mutex);
    return m_framedCommands;
}

std::string BinaryInstrument::received() const
{
    std::lock_guard lock(m_mutex);
    return m_received;
}

void BinaryInstrument::clearRecord()
{
    std::lock_guard lock(m_mutex);
    m_requests.clear();
    m_framedCommands.clear();
    m_received.clear();
}

bool BinaryInstrument::waitIdle(int timeoutMs) const
{
    // Every exchange the host began has ended (its last answer read), and nothing else is pending.
    return m_line.waitQuiet(timeoutMs, [this] { return m_idle && m_begun.load() == m_ended.load(); });
}

BinaryInstrument::LineState BinaryInstrument::lineState() const
{
    LineState s;
    s.bytesIn = m_bytesIn.load();
    s.bytesOut = m_bytesOut.load();
    // Read once, so that both answers below are judged on the same number of unread host bytes.
    const int fromHost = m_line.pendingFromHost();
    s.waiting = m_line.waiting() && fromHost == 0;
    s.quiet = m_idle && m_begun.load() == m_ended.load() && fromHost == 0 && m_line.pendingToHost() == 0;
    return s;
}

void BinaryInstrument::setCorruption(double probability, unsigned seed)
{
    std::lock_guard lock(m_mutex);
    m_corruption = probability;
    // An xorshift state of 0 would stay 0 for good. The seed reaches only the low 32 bits, so the
    // constant's high half keeps the state from ever being 0.
    m_rng = 0x9E3779B97F4A7C15ull ^ seed;
}

void BinaryInstrument::corrupt(char* bytes, size_t n, bool received)
{
    std::lock_guard lock(m_mutex);
    if (m_corruption <= 0)
        return;
    // A block check catches one damaged byte, not two: once a byte is hit, the rest of its block
    // is spared. A block goes out in one write; one coming in is followed through its framing as
    // the receiver reads it, since a data byte may equal STX (its block runs on to ETX/ETB and the
    // BCC). xorshift64*: reproducible from the seed.
    auto next = [this] {
        m_rng ^= m_rng >> 12;
        m_rng ^= m_rng << 25;
        m_rng ^= m_rng >> 27;
        return m_rng * 0x2545F4914F6CDD1Dull;
    };
    bool& spare = received ? m_spareReceived : m_spareSent;
    if (!received)
        spare = false;
    for (size_t i = 0; i < n; ++i) {
        if (received && m_receivedFraming == Framing::Between && bytes[i] == SP::STX)
            spare = false;
        // The top 53 bits scaled by 2^-53 give a number from 0 up to but not including 1, so a
        // probability of 1 hits every byte that is not spared. A spared byte draws no number.
        if (!spare && double(next() >> 11) * 0x1.0p-53 < m_corruption) {
            // Exactly one bit is flipped, so a hit byte always differs from what it was.
            bytes[i] = char(bytes[i] ^ (1 << (next() % 8)));
            ++m_corrupted;
            spare = true;
        }
        // The framing follows the byte as damaged, since that is what readByte() hands on.
        if (received)
            followFraming(bytes[i]);
    }
}

void BinaryInstrument::followFraming(char byte)
{
    // The block rules of SP::BlockReceiver, without its checks: a block it refuses early or a
    // transfer that times out only keeps this "in a block" longer, which spares more, never less.
    switch (m_receivedFraming) {
    case Framing::Between:
        if (byte == SP::STX)
            m_receivedFraming = Framing::Data;
        break;
    case Framing::Data:
        // In binary transfers a bare ETX or ETB is data and ends the block only after a DLE. After
        // DLE DLE the state is Data again, so the second DLE does not escape the byte behind it.
        if (byte == SP::DLE && m_options.binary)
            m_receivedFraming = Framing::AfterDle;
        else if (!m_options.binary && (byte == SP::ETX || byte == SP::ETB))
            m_receivedFraming = Framing::Bcc;
        break;
    case Framing::AfterDle:
        m_receivedFraming = byte == SP::ETX || byte == SP::ETB ? Framing::Bcc : Framing::Data;
        break;
    case Framing::Bcc:
        m_receivedFraming = Framing::Between;
        break;
    }
}

bool BinaryInstrument::pause(int ms) const
{
    pollfd stop{m_line.stopFd(), POLLIN, 0};
    m_line.markWaiting(true);
    // Polling the stop descriptor instead of sleeping lets a stop cut the pause short, which then
    // answers false. A negative time is raised to 0 because poll would take it as a wait without
    // end.
    const bool timedOut = ::poll(&stop, 1, std::max(ms, 0)) == 0;
    m_line.markWaiting(false);
    return timedOut;
}

bool BinaryInstrument::lineMatches(Mode mode) const
{
    termios t{};
    // The master's descriptor shows the speed the host has set at its own end. If it cannot be
    // read, the line counts as not matching.
    if (::tcgetattr(m_line.masterFd(), &t) != 0)
        return false;
    const DWORD baud = mode == Mode::Framed ? m_options.framedBaud : m_options.binaryBaud;
    return ::cfgetospeed(&t) == speedConstant(baud);
}

int BinaryInstrument::readByte(int timeoutMs)
{
    // Bytes come in by the bufferful and are handed out singly. The cast keeps 0xFF at 255, so
    // that a data byte is never mistaken for the negative TimedOut or Stopped.
    if (m_inboxPos < m_inbox.size())
        return std::uint8_t(m_inbox[m_inboxPos++]);
    m_inbox.clear();
    m_inboxPos = 0;
    // The deadline is fixed before the loop, so bytes ignored for their speed do not prolong the
    // wait.
    const auto deadline = InstrumentLine::deadlineAfter(timeoutMs);
    for (;;) {
        char buf[512];
        const int n = m_line.receive(buf, int(sizeof buf), deadline, timeoutMs < 0 ? &m_idle : nullptr);
        if (n == InstrumentLine::ReceiveTimedOut)
            return TimedOut;
        if (n < 0)
            return Stopped;
        m_bytesIn += n;
        {
            std::lock_guard lock(m_mutex);
            // Recorded before the speed check and the corruption, so received() shows what the
            // host really sent, ignored bytes included.
            m_received.append(buf, size_t(n));
        }
        // Bytes at the other protocol's speed arrive as garbage: the instrument ignores them.
        if (!lineMatches(m_mode.load())) {
            m_ignored += long(n);
            continue;
        }
        m_inbox.assign(buf, size_t(n));
        corrupt(m_inbox.data(), m_inbox.size(), true);
        return std::uint8_t(m_inbox[m_inboxPos++]);
    }
}

// Bytes other than ACK and NAK are skipped. The time-out starts anew after each of them, so it
// limits the silence between bytes, not the whole wait.
int BinaryInstrument::awaitAnswer(int timeoutMs)
{
    for (;;) {
        const int c = readByte(timeoutMs);
        if (c < 0 || c == SP::ACK || c == SP::NAK)
            return c;
    }
}

bool BinaryInstrument::write(const std::string& sent)
{
    // The damage is done to a copy, so the caller's block stays good and a repeat starts from the
    // right bytes.
    std::string bytes = sent;
    corrupt(bytes.data(), bytes.size(), false);
    size_t done = 0;
    while (done < bytes.size()) {
        // A write may take only part of the bytes, so the loop goes on from where it stopped; an
        // interrupted call is simply made again.
        const ssize_t n = ::write(m_line.masterFd(), bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        m_bytesOut += long(n);
        done += size_t(n);
    }
    return true;
}

void BinaryInstrument::run()
{
    while (m_line.running()) {
        const int c = readByte();
        if (c == Stopped)
            return;
        if (m_mode == Mode::Binary) {
            if (c == SP::ENQ)
                serveBinary(c);
            continue;
        }
        // One ESC is enough for all later ENQs, until the next change from binary to framed mode
        // clears the flag.
        if (c == FP::ESC)
            m_framedAwake = true;
        else if (c == FP::ENQ && (m_framedAwake || !m_options.framedNeedsEsc))
            serveFramed(c);
    }
}

void BinaryInstrument::serveBinary(int)
{
    m_begun++;
    // Counts the end of the exchange on every way out. A return that missed it would leave the
    // begun and ended counts unequal, and waitIdle() would then never see the line at rest.
    struct EndGuard {
        std::atomic<long>& ended;
        ~EndGuard() { ended++; }
    } guard{m_ended};

    BinaryFault fault;
    {
        std::lock_guard lock(m_mutex);
        if (!m_faults.empty()) {
            fault = m_faults.front();
            m_faults.pop_front();
        }
    }
    if (fault.ignoreEnq)
        return;
    write(std::string(1, SP::ACK));
    if (fault.deafAfterHandshake) {
        // The host gets its ACK and then no more: its bytes are read and dropped until it has been
        // silent for waitMs or the line stops.
        while (readByte(m_options.waitMs) >= 0) {
        }
        return;
    }

    // Refusals forced by the fault do not spend the instrument's own attempts.
    SP::BlockReceiver receiver(m_options.maxLength, m_options.retry + std::uint32_t(std::max(fault.nakBlocks, 0)),
                               m_options.binary, 1u << 20);
    bool answerLost = false;
    for (int index = 0;; ++index) {
        const int c = readByte(m_options.waitMs);
        if (c == Stopped)
            return;
        SP::BlockReceiver::Step step;
        if (c == TimedOut) {
            step = receiver.timedOut();
        } else {
            char b = char(c);
            // The position counts from 0 at the first byte after the opening ENQ. Each time-out
            // takes a position too, since the index moves on with every turn of the loop.
            if (index == fault.damageAt)
                b = char(b ^ fault.damageMask);
            // The state is read before the byte is fed, because only then does it tell whether
            // this byte is the block check.
            const auto state = receiver.state();
            const bool atBcc = state == SP::BlockReceiver::State::AfterEtx || state == SP::BlockReceiver::State::AfterEtb;
            if (atBcc && fault.nakBlocks > 0) {
                b = char(~b); // refused, good or not
                fault.nakBlocks--;
            }
            // An ENQ between blocks is the host asking again; the same value inside a block is
            // data and is not counted.
            if (b == SP::ENQ && (state == SP::BlockReceiver::State::Idle || state == SP::BlockReceiver::State::Done))
                m_enqsReceived++;
            step = receiver.feed(b);
        }
        if (step.answer) {
            // Only one ACK is held back in an exchange. The receiver has already moved on as if it
            // was sent, so the host has to ask for it again.
            if (step.answer == SP::ACK && fault.loseAnswer && !answerLost)
                answerLost = true;
            else if (!write(std::string(1, step.answer)))
                return;
        }
        if (step.ended)
            break;
    }
    // A stray byte, once the host has given up on a transfer that failed.
    auto strayAfterFailure = [&] {
        if (fault.stray && pause(fault.strayDelayMs))
            write(std::string(1, fault.stray));
    };
    if (!receiver.succeeded()) {
        // The opening check of a port (ENQ, EOT), or a failed transfer.
        strayAfterFailure();
        return;
    }
    const std::string request = receiver.message();
    {
        std::lock_guard lock(m_mutex);
        m_requests.push_back(request);
    }
    // The model is asked even when the fault keeps the reply back, so a silent exchange still uses
    // up a scripted check word or moves the scan on.
    std::string reply = m_model->answer(request);
    if (fault.silent) {
        strayAfterFailure();
        return;
    }
    // A delta of -3 makes a 10-byte reply 7 bytes long, and a cut beyond its length leaves it
    // empty; a positive delta adds zero bytes. This comes before the reply is split into blocks,
    // so the record has the wrong length, not the framing.
    if (fault.replyDelta < 0)
        reply.resize(size_t(std::max<long>(0, long(reply.size()) + fault.replyDelta)));
    else if (fault.replyDelta > 0)
        reply.append(size_t(fault.replyDelta), '\0');
    if (fault.replyDelayMs > 0 && !pause(fault.replyDelayMs))
        return;
    if (fault.stray)
        write(std::string(1, fault.stray));
    if (!sendReply(reply, fault))
        return;
    m_transfers++;

    RP::Request r;
    // The mode changes only after the whole reply has gone out with an OK status. Changing it
    // earlier would make lineMatches() expect the framed speed while the host still acknowledges
    // at the binary one.
    if (RP::parseRequest(request, r) && r.group == RP::GroupProtocolChange && r.operation == RP::OpExecute &&
        reply.size() >= 2 && RP::get16(reply.data()) == RP::StatusOk) {
        m_framedAwake = false;
        m_mode = Mode::Framed;
    }
}

bool BinaryInstrument::sendReply(const std::string& reply, BinaryFault& fault)
{
    const std::uint32_t retry = m_options.retry;
    for (std::uint32_t attempts = 1;; ++attempts) {
        if (!write(std::string(1, SP::ENQ)))
            return false;
        const int c = awaitAnswer(m_options.waitMs);
        if (c == Stopped)
            return false;
        if (c == SP::ACK)
            break;
        // A NAK and silence count alike. With a retry of 3, the third ENQ without an ACK is
        // followed by EOT and the reply is given up.
        if (attempts >= retry) {
            write(std::string(1, SP::EOT));
            return false;
        }
    }
    const auto blocks = SP::encodeMessage(reply, m_options.maxLength, m_options.binary);
    if (fault.eotForReply) {
        write(std::string(1, SP::EOT));
        return false;
    }
    // The cut counts bytes on the wire over all blocks, framing included; 0 sends nothing. No EOT
    // follows, so the host is left waiting in the middle of the transfer.
    if (fault.cutReply >= 0) {
        std::string wire;
        for (const auto& b : blocks)
            wire += b;
        write(wire.substr(0, size_t(fault.cutReply)));
        return false;
    }
    for (size_t i = 0; i < blocks.size(); ++i) {
        // Built anew for each sending, so that the faults wear off: with badBcc at 2, the first
        // two sendings have a wrong check and the third is good. An overlong block goes out once
        // and comes before any bad check.
        auto wire = [&] {
            std::string w = blocks[i];
            if (fault.overlong > 0) {
                w = SP::encodeBlock(std::string(m_options.maxLength + std::uint32_t(fault.overlong), 'x'),
                                    i + 1 == blocks.size(), m_options.binary);
                fault.overlong = 0;
            } else if (fault.badBcc > 0) {
                w.back() = char(w.back() ^ 0x01);
                fault.badBcc--;
            }
            return w;
        };
        if (!write(wire()))
            return false;
        for (std::uint32_t attempts = 1;;) {
            const int c = awaitAnswer(m_options.waitMs);
            if (c == Stopped)
                return false;
            if (c == SP::ACK)
                break;
            if (c == SP::NAK)
                m_naksReceived++;
            // The count starts again for each block. With a retry of 3 and nothing but NAKs, a
            // block is sent three times before the EOT.
            if (attempts >= retry) {
                write(std::string(1, SP::EOT));
                return false;
            }
            attempts++;
            // NAK: the block again; silence: ask for the answer again.
            if (!write(c == SP::NAK ? wire() : std::string(1, SP::ENQ)))
                return false;
        }
    }
    return write(std::string(1, SP::EOT));
}

void BinaryInstrument::serveFramed(int)
{
    m_begun++;
    struct EndGuard {
        std::atomic<long>& ended;
        ~EndGuard() { ended++; }
    } guard{m_ended};

    FramedFault fault;
    {
        std::lock_guard lock(m_mutex);
        if (!m_framedFaults.empty()) {
            fault = m_framedFaults.front();
            m_framedFaults.pop_front();
        }
    }
    if (fault.ignoreEnq)
        return;
    write(std::string(1, FP::ACK));

    std::string block;
    for (std::uint32_t attempts = 1;;) {
        const int c = readByte(m_options.waitMs);
        if (c < 0)
            return;
        if (c != FP::NUL) {
            // The cap keeps bytes without a NUL from growing the block without end. What lies
            // beyond it is dropped, but reading goes on to the next NUL, where the check is made.
            if (block.size() < MaxFramedBlock)
                block += char(c);
            continue;
        }
        if (FP::blockCheckOk(block))
            break;
        // With a retry of 3, the first two bad blocks get a NAK and the third ends the exchange
        // without an answer.
        if (attempts++ >= m_options.retry)
            return;
        write(std::string(1, FP::NAK));
        block.clear();
    }
    write(std::string(1, FP::ACK));
    // The last byte is the block check, so it is left out of the text that is recorded and
    // compared.
    const std::string text = block.substr(0, block.size() - 1);
    {
        std::lock_guard lock(m_mutex);
        m_framedCommands.push_back(text);
    }
    const std::string greeting = std::string(1, 'A') + std::string(FP::IdentificationText);
    const std::string query = std::string(1, 'A') + std::string(RP::IdentityQuery);
    if (text == greeting) {
        sendFramedReply(fault.echo.empty() ? std::string(FP::IdentificationText) : fault.echo);
    } else if (text == query) {
        sendFramedReply(fault.identity.empty() ? m_options.identity : fault.identity);
    } else if (text == std::string(1, RP::SwitchCharacter)) {
        // The command already had its ACK at the framed speed. From here on only bytes at the
        // binary speed are taken.
        m_mode = Mode::Binary;
    } else {
        write(std::string(1, FP::ESC));
    }
}

bool BinaryInstrument::sendFramedReply(const std::string& payload)
{
    auto awaitFramed = [this] {
        for (;;) {
            const int c = readByte(m_options.waitMs);
            if (c < 0 || c == FP::ACK || c == FP::NAK)
                return c;
        }
    };
    // The roles turn round for the reply. Unlike in sendReply(), this ENQ is sent only once, and
    // anything but an ACK gives the reply up.
    if (!write(std::string(1, FP::ENQ)) || awaitFramed() != FP::ACK)
        return false;
    const std::string block = FP::replyBlock(payload);
    for (std::uint32_t attempts = 1;; ++attempts) {
        if (!write(block))
            return false;
        const int c = awaitFramed();
        if (c == FP::ACK)
            break;
        // Only a NAK brings the block again; silence or a stop ends the reply at once.
        if (c != FP::NAK || attempts >= m_options.retry)
            return false;
    }
    // The closing EOT needs an ACK here, whereas sendReply() is done once its EOT is written.
    return write(std::string(1, FP::EOT)) && awaitFramed() == FP::ACK;
}

} // namespace Testing::InstrumentSim
